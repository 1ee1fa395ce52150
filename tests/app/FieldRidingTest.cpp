// The rider by the demo field's people and things (the build's content, a new game, the HUD's own
// movie): over the TALK or USE that a villager or a save stone brings up, the square button keeps
// a way off the bird, and TALK still talks from the saddle.
#include <gtest/gtest.h>

#include <cmath>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/world/CSavePoint.h"
#include "menus/UI_GetItem.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;
using demofield::flat;

namespace
{

class FieldRiding : public demofield::WithFieldHud<demofield::DemoFieldAtPeace>
{
protected:
	void mount()
	{
		run("ZadozodRideZavera()");
		frame(Second);
		ASSERT_TRUE(Leader->m_bRiding);
	}
	bool shown(const char* button) { return menuTestClipShown(*Hud, (std::string("_root.") + button).c_str()); }
};

} // namespace

TEST_F(FieldRiding, ByAVillagerOrASaveStoneTheRiderCanGetOffAndStillTalk)
{
	CCharNPC* bram = object<CCharNPC>("bram");
	CSavePoint* stone = object<CSavePoint>("save1");
	ASSERT_NE(nullptr, bram);
	ASSERT_NE(nullptr, stone);
	ASSERT_NO_FATAL_FAILURE(mount());
	struct Case
	{
		const char* name;
		CPhysicsObject* thing;
		vector3df from;
		const char* button;
	};
	const Case cases[] = {{"Bram", bram, bram->m_vPos + vector3df(700, 0, 0), "talk_btn"},
	                      {"the save stone", stone, stone->m_vPosition + vector3df(0, -700, 0), "use_btn"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ASSERT_NO_FATAL_FAILURE(approach(c.from, c.thing));
		EXPECT_TRUE(shown(c.button)) << "the thing's own button shows";
		ASSERT_TRUE(shown("off_btn")) << "and a way off the bird beside it";
		EXPECT_EQ("OFF", menuTestFieldText(*Hud, "_root.off_btn.label_txt"));
		ASSERT_TRUE(menuTestPress(*Hud, "off_btn"));
		frame(Second);
		EXPECT_FALSE(Leader->m_bRiding) << "he got off there";
		EXPECT_FALSE(shown("off_btn")) << "on foot there is nothing to get off";
		EXPECT_TRUE(shown(c.button)) << "the thing's button stays";
		ASSERT_NO_FATAL_FAILURE(mount());
	}
	// Mounted by Bram, TALK talks.
	ASSERT_NO_FATAL_FAILURE(approach(bram->m_vPos + vector3df(700, 0, 0), bram));
	ASSERT_TRUE(shown("talk_btn"));
	ASSERT_TRUE(menuTestPress(*Hud, "talk_btn"));
	frame(2);
	EXPECT_EQ(static_cast<CCharacter*>(bram), State->m_pTalkNpc) << "the talk with Bram begins from the saddle";
	EXPECT_TRUE(Leader->m_bRiding);
}
