// The desktop stand-in's OS operator behind the edit box: SDL's clipboard, in UTF-8.
#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "gui/CGUIEditBox.h"
#include "platform/CSdlOSOperator.h"
#include "tests/gui/WidgetFixture.h"
#include "tests/support/Requirement.h"

using namespace pelune;

namespace
{

class SdlClipboard : public test::GuiDriverFixture
{
protected:
	void SetUp() override
	{
		GuiDriverFixture::SetUp();
		// Must come before SDL starts its video; the final 0 keeps a driver already chosen in the
		// environment.
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		// Remembered so that TearDown() only quits a subsystem that did start.
		Video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
		KV_REQUIRE(Video) << "SDL's video subsystem does not start here: " << SDL_GetError();
		Operator = new platform::CSdlOSOperator();
		Environment = new gui::CGUIEnvironment(FileSystem, Driver, Operator);
	}
	// Runs in reverse order of creation: the environment goes before the operator it was given,
	// and both before SDL's video. The null checks cover a set-up that ended early.
	void TearDown() override
	{
		if (Environment)
			Environment->drop();
		if (Operator)
			Operator->drop();
		if (Video)
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
		GuiDriverFixture::TearDown();
	}
	void type(EKEY_CODE code, bool control)
	{
		Environment->postEventFromUser(test::keyEvent(code, true, 0, false, control));
	}

	bool Video = false;
	platform::CSdlOSOperator* Operator = nullptr;
	gui::CGUIEnvironment* Environment = nullptr;
};

} // namespace

TEST_F(SdlClipboard, CopyAndPasteGoThroughSdlInUtf8)
{
	gui::CGUIEditBox* box = static_cast<gui::CGUIEditBox*>(
		Environment->addEditBox(L"gr\u00fc\u00df \u20ac", core::rect<s32>(0, 0, 300, 30)));
	Environment->setFocus(box);
	type(KEY_KEY_A, true);
	type(KEY_KEY_C, true);
	// The returned buffer belongs to the caller and has to go back through SDL_free().
	char* text = SDL_GetClipboardText();
	ASSERT_NE(nullptr, text);
	EXPECT_EQ(std::string("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"), std::string(text));
	SDL_free(text);

	ASSERT_EQ(0, SDL_SetClipboardText("\xCE\xBB!"));
	// Moves the caret to the end and ends the select-all, so the paste appends instead of
	// replacing the text.
	type(KEY_END, false);
	type(KEY_KEY_V, true);
	EXPECT_STREQ(L"gr\u00fc\u00df \u20ac\u03bb!", box->getText());
}
