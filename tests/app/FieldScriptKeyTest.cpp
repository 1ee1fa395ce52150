// The keyboard's script key in the field: only a developer build runs the test script with it.
#include <gtest/gtest.h>

#include <memory>

#include "app/state/GameState.h"
#include "core/SEvent.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{
namespace fieldscriptkeytest
{

void press(GameState& state, int code)
{
	SEvent event = {};
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = static_cast<EKEY_CODE>(code);
	event.KeyInput.PressedDown = true;
	state.onEvent(event);
}

} // namespace fieldscriptkeytest
} // namespace

TEST(FieldScriptKey, TheHKeyRunsTheTestScriptOnlyInADeveloperBuild)
{
	std::unique_ptr<GameState> state(new GameState());
	state->m_pApp = nullptr;
	state->m_chProcMode = PROC_FIELD;
	test::LogCapture log;
	// The script file is absent: a run that tries it says so in the log.
	fieldscriptkeytest::press(*state, 0x48);
#ifdef KV_DEVELOPER_BUILD
	EXPECT_TRUE(log.contains("scripttest.lua")) << log.text();
#else
	EXPECT_FALSE(log.contains("scripttest.lua")) << log.text();
#endif
}
