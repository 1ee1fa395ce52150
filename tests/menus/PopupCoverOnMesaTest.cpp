// A question or a tutorial tip of the game's screens, drawn with the compiled movies through
// the menu manager on Mesa's OpenGL ES: the popup's plate hides the buttons under it (not a
// trace of their labels shows through), and a tap on it answers the popup, never the button
// under it.

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/IEventReceiver.h"
#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_Tutorial.h"
#include "swfrt/player/as_value.h"
#include "tests/support/GLContext.h"
#include "tests/support/GameMenusOnMesa.h"
#include "tests/support/MenuSlotsOnMesa.h"

namespace popupcover
{

typedef std::vector<int> Rgb;

//! The plate of the screens' buttons.
const Rgb ButtonPlate = {46, 84, 140};

//! A title with a saved game, so that New Game asks first; the pause menu's entries, counted
//! instead of opened; the questions go to the field HUD.
class CountingMenuLinks : public IScreenHost
{
public:
	int loadSaveHeaderVersion(int slot) override { return slot == 0 ? 1 : 0; }
	void setPopup(PopupAnswer answer, const char* message, const char* yes, const char* no) override
	{
		++questions;
		IScreenHost::setPopup(answer, message, yes, no);
	}
	void openInven(int) override { ++opened; }
	void openShard() override { ++opened; }
	void openItemUse() override { ++opened; }
	void openQuestLog() override { ++opened; }
	void openSaveSlots() override { ++opened; }
	void openPartyOrder() override { ++opened; }
	void openOptions() override { ++opened; }
	void openHelp() override { ++opened; }
	int opened = 0;
	int questions = 0;
};

struct Rect
{
	int x0, y0, x1, y1;
};

class PopupCoverOnMesa : public pelune::test::GameMenusOnMesa
{
protected:
	void SetUp() override
	{
		GameMenusOnMesa::SetUp();
		if (!staged() || HasFatalFailure())
			return;
		ASSERT_STREQ("Continue", CTextManager::GetInstance()->GetStr(990)) << "the game's English texts are read";
		MenuMgr::setScreenHost(&MenuLinks);
	}
	void releaseScene() override
	{
		MenuMgr::setScreenHost(nullptr);
		isMenuExitConfirmYes = 0;
		GameMenusOnMesa::releaseScene();
	}

	template <class Screen> Screen* slot(int index, const char* movie) { return menuTestSlot<Screen>(*Mgr, index, movie); }

	void draw()
	{
		menuTestDrawSlots(*Mgr, *Driver);
		Frame.assign(std::size_t(Width) * Height * 4, 0);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Frame.data());
	}
	Rgb at(int x, int y) const
	{
		const std::size_t k = (std::size_t(Height - 1 - y) * Width + std::size_t(x)) * 4;
		return {Frame[k], Frame[k + 1], Frame[k + 2]};
	}
	static bool near(const Rgb& a, const Rgb& b, int tolerance = 4)
	{
		for (int k = 0; k < 3; ++k)
			if (std::abs(a[k] - b[k]) > tolerance)
				return false;
		return true;
	}
	//! How many pixels of the rectangle differ from the colour.
	int strays(const Rect& r, const Rgb& colour) const
	{
		int count = 0;
		for (int y = r.y0; y <= r.y1; ++y)
			for (int x = r.x0; x <= r.x1; ++x)
				count += near(at(x, y), colour) ? 0 : 1;
		return count;
	}
	bool tap(int x, int y) { return menuTestTap(*Mgr, x, y); }
	static const int Width = pelune::test::GLContext::Width;
	static const int Height = pelune::test::GLContext::Height;
	CountingMenuLinks MenuLinks;
	std::vector<pelune::u8> Frame;
};

// The title's "Start a new game?" over Continue and Options, and the pause menu's "Quit to
// the title?" over Quests: where the plate lies over a button, the frame shows the
// plate alone, and a tap there reaches neither the button nor the answer.
TEST_F(PopupCoverOnMesa, AQuestionHidesTheButtonsUnderItAndTakesTheirTaps)
{
	UI_GetItem* hud = slot<UI_GetItem>(MenuMgr::SlotGetItem, "getItem_ipad");
	UI_MainMenu* title = slot<UI_MainMenu>(MenuMgr::SlotMainMenu, "mainMenu_ipad");
	UI_InGameMenu* menu = slot<UI_InGameMenu>(MenuMgr::SlotInGameMenu, "inGameMenu_ipad");
	ASSERT_TRUE(hud && title && menu);

	struct Case
	{
		const char* what;
		int opener_x, opener_y; // the button that asks
		Rect covered;           // a piece of another button's label under the plate, beside the answers
		int tap_x, tap_y;       // a tap on that piece
		int no_x, no_y;         // the question's No
	};
	const Case cases[] = {
		{"title: Continue under the question", 512, 216, {486, 262, 538, 296}, 512, 280, 650, 290},
		{"title: Options under the question", 512, 216, {360, 322, 660, 338}, 600, 330, 650, 290},
		{"pause menu: Quests under the question", 643, 470, {548, 322, 742, 338}, 643, 330, 650, 290},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		const bool onTitle = c.opener_y == 216;
		if (onTitle)
		{
			Mgr->setUIProcessEnable(MenuMgr::SlotInGameMenu, 0);
			title->init();
		}
		else
		{
			Mgr->setUIProcessEnable(MenuMgr::SlotMainMenu, 0);
			menu->initFromField();
		}
		for (int frame = 0; frame < 8; ++frame)
			draw();
		ASSERT_GT(strays(c.covered, ButtonPlate), 20) << "the button's label is drawn there";

		const Rgb underYes = at(300, 275);
		tap(c.opener_x, c.opener_y);
		draw();
		ASSERT_TRUE(near(at(300, 275), ButtonPlate)) << "the question's Yes is up";
		const Rgb plate = at(222, 70);
		EXPECT_EQ(0, strays(c.covered, plate)) << "the plate hides the label under it";

		EXPECT_TRUE(tap(c.tap_x, c.tap_y)) << "the popup takes the tap";
		EXPECT_FALSE(Mgr->isSlotRunning(MenuMgr::SlotOption)) << "no options screen opened";
		EXPECT_EQ(0, MenuLinks.opened) << "no pause menu entry opened";
		EXPECT_FALSE(Mgr->isSlotRunning(MenuMgr::SlotSaveLoad)) << "no load page opened";
		draw();
		EXPECT_TRUE(near(at(300, 275), ButtonPlate)) << "the question stays up";

		tap(c.no_x, c.no_y);
		draw();
		EXPECT_TRUE(near(at(300, 275), underYes)) << "No closes it";
	}
}

// A tip over the pause menu takes the taps on its plate: the button under it stays untouched.
TEST_F(PopupCoverOnMesa, ATapOnATipReachesNoButtonUnderIt)
{
	UI_Tutorial* tips = slot<UI_Tutorial>(MenuMgr::SlotTutorial, "tutorial_ipad");
	UI_InGameMenu* menu = slot<UI_InGameMenu>(MenuMgr::SlotInGameMenu, "inGameMenu_ipad");
	ASSERT_TRUE(tips && menu);
	menu->initFromField();
	draw();
	const std::pair<int, int> buttons[] = {{643, 120}, {643, 190}, {643, 260}, {643, 330}, {643, 400}, {643, 470},
		{872, 120}, {872, 190}, {872, 260}, {872, 330}, {872, 400}, {872, 550}};
	std::vector<Rgb> bare;
	for (const auto& b : buttons)
		bare.push_back(at(b.first, b.second));
	tips->init();
	tips->setPopup(true, "Your bag holds everything you have found.");
	draw();
	// Each menu button whose centre the tip hides gets a tap.
	int underTip = 0;
	for (std::size_t k = 0; k < bare.size(); ++k)
	{
		if (near(at(buttons[k].first, buttons[k].second), bare[k]))
			continue;
		++underTip;
		SCOPED_TRACE(buttons[k].first * 1000 + buttons[k].second);
		EXPECT_TRUE(tap(buttons[k].first, buttons[k].second)) << "the tip takes the tap";
		ASSERT_EQ(0, MenuLinks.opened + MenuLinks.questions) << "the menu under the tip answered it";
		EXPECT_TRUE(tips->getVisibleFlag(UI_Tutorial::FlagPopup)) << "the tip stays up";
		draw();
	}
	EXPECT_GT(underTip, 0) << "the tip covers some menu button";
}

} // namespace popupcover
