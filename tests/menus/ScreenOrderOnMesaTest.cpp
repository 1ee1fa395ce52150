// The game's own screens drawn together through the menu manager on Mesa's OpenGL ES, in
// slot order: what lies over what on the frame, and where a touch lands.

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/IEventReceiver.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_Race.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_Tutorial.h"
#include "menus/UI_Vender.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/GLContext.h"
#include "tests/support/MenuSlotsOnMesa.h"
#include "tests/support/RunFolderOnMesa.h"
#include "tests/support/ScopedScreenHost.h"

namespace screenorder
{

std::string answers;
void answer(bool yes) { answers += yes ? "yes;" : "no;"; }

typedef std::vector<int> Rgb;

//! The menu manager with the game's compiled movies in its slots, drawn over a magenta clear.
class ScreenOrderOnMesa : public pelune::test::RunFolderOnMesa
{
protected:
	ScreenOrderOnMesa() : RunFolderOnMesa(FlashEffects) {}

	void SetUp() override
	{
		RunFolderOnMesa::SetUp();
		if (!staged())
			return;
		RenderFX::InitializationParameters parameters;
		parameters.videoDriver = Driver;
		RenderFX::Initialize(parameters);
		Mgr.reset(new MenuMgr());
		Mgr->setHost(&Host);
		Mgr->init();
		answers.clear();
	}
	void releaseScene() override
	{
		Mgr.reset();
		if (swfrt::s_render_handler || RenderFX::s_default_context)
			RenderFX::Finalize();
	}

	//! Builds the slot's screen over the game's movie of that name; null when it cannot load.
	template <class Screen> Screen* slot(int index, const char* movie) { return menuTestSlot<Screen>(*Mgr, index, movie); }

	void draw()
	{
		menuTestDrawSlots(*Mgr, *Driver);
	}
	static Rgb at(int x, int y)
	{
		pelune::u8 px[4] = {};
		glReadPixels(x, pelune::test::GLContext::Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
		return {px[0], px[1], px[2]};
	}
	static bool near(const Rgb& a, const Rgb& b)
	{
		for (int k = 0; k < 3; ++k)
			if (a[k] - b[k] > 4 || b[k] - a[k] > 4)
				return false;
		return true;
	}
	//! A press and a release; whether a screen took either.
	bool tap(int x, int y) { return menuTestTap(*Mgr, x, y); }

	FakeMenuHost Host;
	std::unique_ptr<MenuMgr> Mgr;
};

TEST_F(ScreenOrderOnMesa, AConversationKeepsTheFieldHudOffItsBox)
{
	UI_Joystick* stick = slot<UI_Joystick>(MenuMgr::SlotJoystick, "joystick_ipad");
	UI_GetItem* hud = slot<UI_GetItem>(MenuMgr::SlotGetItem, "getItem_ipad");
	UI_Dialog* dialog = slot<UI_Dialog>(MenuMgr::SlotDialog, "dialog_ipad");
	ASSERT_TRUE(stick && hud && dialog);
	stick->setShow(true);
	hud->setState(GameCommon::UI_BUTTON_USE);
	draw();
	const Rgb talk = at(940, 520);
	const Rgb pause = at(990, 76);
	EXPECT_FALSE(near(talk, {255, 0, 255})) << "the talk button is up";
	EXPECT_FALSE(near(pause, {255, 0, 255})) << "the pause button is up";

	// A talk that a script starts in the middle of the field.
	dialog->setDialogMode(1);
	dialog->setShow(true);
	draw();
	const Rgb box = at(700, 520);
	EXPECT_FALSE(near(box, {255, 0, 255})) << "the conversation box is drawn";
	EXPECT_TRUE(near(at(940, 520), box)) << "no talk button over the box";
	EXPECT_TRUE(near(at(150, 540), box)) << "no stick plate under the box";
	EXPECT_TRUE(near(at(990, 76), {255, 0, 255})) << "no pause button beside the skip button";
	EXPECT_FALSE(stick->isShown());
	EXPECT_EQ(GameCommon::UI_BUTTON_HIDDEN, hud->getState());
}

TEST_F(ScreenOrderOnMesa, AQuestionLiesOverTheInformationItAsksAboutAndTakesTheTouch)
{
	UI_GetItem* hud = slot<UI_GetItem>(MenuMgr::SlotGetItem, "getItem_ipad");
	ASSERT_TRUE(hud);
	hud->setItemInfoPopup(true, "Heals 50 HP");
	draw();
	const Rgb info = at(372, 290);
	hud->setPopup(answer, "Drink it?", "Yes", "No");
	draw();
	const Rgb yes = at(300, 300);
	const Rgb no = at(740, 300);
	EXPECT_FALSE(near(yes, info)) << "the yes button shows over the information box";
	EXPECT_TRUE(near(yes, {46, 84, 140})) << yes[0] << "," << yes[1] << "," << yes[2];
	EXPECT_TRUE(near(no, {90, 60, 60})) << no[0] << "," << no[1] << "," << no[2];

	swfrt::character* modal = hud->Find("modal_btn");
	EXPECT_TRUE(modal && modal->get_visible()) << "the popup's touch cover is up";
	EXPECT_TRUE(tap(500, 120)) << "a tap beside the buttons is taken by the popup, not passed below";
	EXPECT_EQ("", answers);
	tap(300, 300);
	EXPECT_EQ("yes;", answers) << "the touch reaches the question, not the box under it";

	// A notice that follows an answer lies over both.
	hud->setPopup(answer, "Drink it?", "Yes", "No");
	hud->setsinglePopup(nullptr, "Done.", "OK");
	draw();
	EXPECT_TRUE(near(at(420, 300), {46, 84, 140})) << "the notice's button";
	EXPECT_FALSE(near(at(300, 300), {46, 84, 140})) << "the notice's panel hides the yes button";
}

// A question asked while a talk runs leaves the talk's line readable beside it; a notice or an
// information box over the talk ("Taric joined the party."), or a question over a talk that
// has ended, covers the box like the rest of the scene.
TEST_F(ScreenOrderOnMesa, APopupLeavesTheConversationLineReadableOnlyWhenItAsksAboutIt)
{
	UI_GetItem* hud = slot<UI_GetItem>(MenuMgr::SlotGetItem, "getItem_ipad");
	UI_Dialog* dialog = slot<UI_Dialog>(MenuMgr::SlotDialog, "dialog_ipad");
	ASSERT_TRUE(hud && dialog);
	const std::vector<std::pair<int, int>> points = {{100, 380}, {500, 430}, {500, 470}, {900, 560}};
	struct Case
	{
		const char* what;
		bool info, question, notice, ended;
		bool readable;
	};
	const Case cases[] = {
		{"a question over the talk", false, true, false, false, true},
		{"the join notice over the next line", true, false, false, false, false},
		{"a notice over the talk", false, false, true, false, false},
		{"a question about the information over the talk", true, true, false, false, false},
		{"a question over an ended talk", false, true, false, true, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		hud->setItemInfoPopup(false, "");
		hud->hideMultiPopup();
		hud->hideSinglePopup();
		dialog->setDialogMode(1);
		dialog->setCharName("Taric");
		dialog->initPage("Listen... They smelled the smoke. Here they come!");
		dialog->setShow(true);
		for (int frame = 0; frame < 4; ++frame)
			draw();
		std::vector<Rgb> alone;
		for (const auto& p : points)
			alone.push_back(at(p.first, p.second));
		if (c.ended)
			dialog->EndDialog();
		if (c.info)
			hud->setItemInfoPopup(true, "Taric joined the party.");
		if (c.question)
			hud->setPopup(answer, "Join?", "Yes", "No");
		if (c.notice)
			hud->setsinglePopup(nullptr, "Saved.", "OK");
		draw();
		draw();
		int uncovered = 0;
		for (std::size_t k = 0; k < points.size(); ++k)
			uncovered += near(at(points[k].first, points[k].second), alone[k]) ? 1 : 0;
		EXPECT_EQ(c.readable ? int(points.size()) : 0, uncovered) << "points of the box left as they were";
	}
}

TEST_F(ScreenOrderOnMesa, TheRaceHudStaysOffThePauseMenu)
{
	UI_InGameMenu* menu = slot<UI_InGameMenu>(MenuMgr::SlotInGameMenu, "inGameMenu_ipad");
	UI_Race* race = slot<UI_Race>(MenuMgr::SlotRace, "race_ipad");
	ASSERT_TRUE(menu && race);
	menu->initFromRace();
	draw();
	const std::vector<std::pair<int, int>> points = {{512, 530}, {990, 40}, {512, 40}, {990, 350}};
	std::vector<Rgb> alone;
	for (const auto& p : points)
		alone.push_back(at(p.first, p.second));
	menu->OnFSCommand("3", "");

	// The race runs, its pause button opens the menu.
	Mgr->setUIProcessEnable(MenuMgr::SlotRace, 1);
	swfrt::as_value shown(true);
	race->InvokeASCallback("_root", "showRace", &shown, 1);
	draw();
	EXPECT_FALSE(near(at(512, 530), alone[0])) << "the race's speed button is up";
	menu->initFromRace();
	for (int frame = 0; frame < 8; ++frame)
		draw();
	for (std::size_t k = 0; k < points.size(); ++k)
		EXPECT_TRUE(near(at(points[k].first, points[k].second), alone[k]))
			<< "the menu at " << points[k].first << "," << points[k].second << " is not covered";
	EXPECT_FALSE(Mgr->isSlotRunning(MenuMgr::SlotRace)) << "nor does the race take its touches";

	menu->OnFSCommand("3", "");
	EXPECT_TRUE(Mgr->isSlotRunning(MenuMgr::SlotRace)) << "back in the race, the HUD is back";
}

// Each channel of the pixel is at most three quarters of the bare one: the screen under a
// popup is dimmed there, so no button beside the plate looks as if it could be pressed.
static bool dimmed(const Rgb& now, const Rgb& bare)
{
	for (int k = 0; k < 3; ++k)
		if (now[k] * 4 > bare[k] * 3)
			return false;
	return true;
}

// The questions and the tip that a person met over the screens they ask about: beside the
// plate, every button of the screen under it is dimmed; closing the popup brings it back.
TEST_F(ScreenOrderOnMesa, APopupDimsTheButtonsBesideItsPlate)
{
	UI_GetItem* hud = slot<UI_GetItem>(MenuMgr::SlotGetItem, "getItem_ipad");
	UI_MainMenu* title = slot<UI_MainMenu>(MenuMgr::SlotMainMenu, "mainMenu_ipad");
	UI_SaveLoad* saves = slot<UI_SaveLoad>(MenuMgr::SlotSaveLoad, "saveLoad_ipad");
	UI_Vender* shop = slot<UI_Vender>(MenuMgr::SlotVender, "vender_ipad");
	UI_InGameMenu* menu = slot<UI_InGameMenu>(MenuMgr::SlotInGameMenu, "inGameMenu_ipad");
	UI_Tutorial* tips = slot<UI_Tutorial>(MenuMgr::SlotTutorial, "tutorial_ipad");
	ASSERT_TRUE(hud && title && saves && shop && menu && tips);

	enum Opener
	{
		Title,
		SaveSlots,
		Shop,
		PauseMenu,
		Field
	};
	struct Case
	{
		const char* what;
		Opener screen;
		bool tip; // the tutorial's tip, else the field HUD's question
		std::vector<std::pair<int, int>> beside; // buttons of the screen beside the plate
	};
	const Case cases[] = {
		{"title: Start a new game? over Options", Title, false, {{400, 356}, {400, 400}, {950, 45}, {880, 545}}},
		{"save slots: Load this game? over the slot row", SaveSlots, false, {{150, 258}, {870, 258}, {512, 550}}},
		{"shop: the first tip beside Buy", Shop, true, {{730, 328}, {920, 328}, {100, 558}, {300, 150}}},
		{"pause menu: Quit to the title? over Quests", PauseMenu, false, {{900, 120}, {643, 470}, {870, 550}}},
		{"field: Call the mount? beside the field buttons", Field, false, {{976, 48}, {940, 500}}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		for (int s : {MenuMgr::SlotMainMenu, MenuMgr::SlotSaveLoad, MenuMgr::SlotVender, MenuMgr::SlotInGameMenu})
			Mgr->setUIProcessEnable(s, 0);
		hud->showPauseButton(false);
		hud->setState(GameCommon::UI_BUTTON_HIDDEN);
		for (int frame = 0; frame < 8; ++frame)
			draw();
		switch (c.screen)
		{
		case Title:
			title->init();
			break;
		case SaveSlots:
			Mgr->setUIProcessEnable(MenuMgr::SlotSaveLoad, 1);
			saves->initLoad(0);
			for (int k = 0; k < 4; ++k)
				saves->setSaveLoadButton(true, k, "Aldmere", 1, "0:12", 3, 0);
			break;
		case Shop:
			shop->initVender(nullptr);
			break;
		case PauseMenu:
			menu->initFromField();
			break;
		case Field:
			hud->setState(GameCommon::UI_BUTTON_NONE);
			hud->showPauseButton(true);
			break;
		}
		draw();
		std::vector<Rgb> bare;
		for (const auto& p : c.beside)
		{
			bare.push_back(at(p.first, p.second));
			ASSERT_FALSE(near(bare.back(), {255, 0, 255})) << p.first << "," << p.second << " shows the screen";
		}
		if (c.tip)
		{
			tips->init();
			tips->setPopup(true, "Choose what to buy, then press Buy.");
		}
		else
			hud->setPopup(answer, "Are you sure?", "Yes", "No");
		draw();
		for (std::size_t k = 0; k < bare.size(); ++k)
		{
			const Rgb now = at(c.beside[k].first, c.beside[k].second);
			EXPECT_TRUE(dimmed(now, bare[k])) << c.beside[k].first << "," << c.beside[k].second << ": " << now[0]
											  << "," << now[1] << "," << now[2] << " from " << bare[k][0] << ","
											  << bare[k][1] << "," << bare[k][2];
		}
		if (c.tip)
			tips->setPopup(false, nullptr);
		else
			hud->hideMultiPopup();
		draw();
		for (std::size_t k = 0; k < bare.size(); ++k)
			EXPECT_TRUE(near(at(c.beside[k].first, c.beside[k].second), bare[k])) << "the popup takes its dimming away";
		if (c.tip)
			Mgr->setUIProcessEnable(MenuMgr::SlotTutorial, 0);
	}
}

// The pause menu's Leave asks "Quit to the title?": the button that asked is drawn unlit under
// the question, and a tap beside the plate lights no button of the menu under it.
TEST_F(ScreenOrderOnMesa, APopupLeavesTheButtonsUnderItUnlit)
{
	UI_GetItem* hud = slot<UI_GetItem>(MenuMgr::SlotGetItem, "getItem_ipad");
	UI_InGameMenu* menu = slot<UI_InGameMenu>(MenuMgr::SlotInGameMenu, "inGameMenu_ipad");
	ASSERT_TRUE(hud && menu);
	menu->initFromField();
	for (int frame = 0; frame < 8; ++frame)
		draw();
	// Status, Items and Map stand right of the plate; Leave, below it.
	const Rgb leaveBare = at(643, 470);
	const Rgb statusBare = at(900, 120);
	ASSERT_TRUE(near(statusBare, at(900, 190))) << "two unlit buttons of one colour";

	tap(643, 470);
	draw();
	ASSERT_TRUE(hud->getAnswerCallback() != nullptr || near(at(372, 290), {46, 84, 140})) << "the question is up";
	const Rgb statusUnder = at(900, 120);
	const Rgb leave = at(643, 470);
	for (int k = 0; k < 3; ++k)
	{
		// Leave as dimmed as the untouched Status: its face is not lit by the tap that asked.
		const int expected = statusBare[k] ? leaveBare[k] * statusUnder[k] / statusBare[k] : 0;
		EXPECT_NEAR(expected, leave[k], 6) << "channel " << k << " of Leave";
	}

	tap(900, 120);
	draw();
	EXPECT_TRUE(near(at(900, 120), at(900, 190))) << "Status stays unlit under the question: " << at(900, 120)[2]
												  << " against " << at(900, 190)[2];
	EXPECT_TRUE(near(at(900, 120), statusUnder)) << "and as dim as before the tap";

	// A drag from beside the plate across Map reaches no button either.
	pelune::SEvent event;
	event.EventType = pelune::EET_MOUSE_INPUT_EVENT;
	event.MouseInput.ID = 1;
	event.MouseInput.X = 1000;
	event.MouseInput.Y = 200;
	event.MouseInput.Event = pelune::EMIE_LMOUSE_PRESSED_DOWN;
	Mgr->onEvent(event);
	event.MouseInput.X = 900;
	event.MouseInput.Y = 260;
	event.MouseInput.Event = pelune::EMIE_MOUSE_MOVED;
	EXPECT_TRUE(Mgr->onEvent(event)) << "the popup takes the move";
	draw();
	EXPECT_TRUE(near(at(900, 260), at(900, 190))) << "Map stays unlit under the dragged pointer";
	event.MouseInput.Event = pelune::EMIE_LMOUSE_LEFT_UP;
	EXPECT_TRUE(Mgr->onEvent(event)) << "and the release";
	draw();
	EXPECT_TRUE(near(at(900, 260), at(900, 190))) << "and after the release";
	EXPECT_TRUE(hud->getAnswerCallback() != nullptr) << "the question is still up";
}

//! A title whose save slots hold a game or not, and the race's pause, counted.
class OrderLinks : public IScreenHost
{
public:
	int loadSaveHeaderVersion(int) override { return saved ? 4 : 0; }
	void openLoadPage() override { ++loadPages; }
	void setRacePause(bool pause) override { racePaused = racePaused || pause; }
	void openInGameMenuFromRace() override { ++raceMenus; }
	bool saved = false;
	int loadPages = 0;
	bool racePaused = false;
	int raceMenus = 0;
};

// Without a save the title keeps Continue in its place between New Game and Options, dimmed,
// and a tap on it opens nothing; with one it is lit like New Game and opens the load page.
TEST_F(ScreenOrderOnMesa, TheTitleWithoutASaveShowsContinueDimmedAndDeafInItsPlace)
{
	UI_MainMenu* title = slot<UI_MainMenu>(MenuMgr::SlotMainMenu, "mainMenu_ipad");
	ASSERT_TRUE(title);
	OrderLinks links;
	ScopedScreenHost useHost(&links);
	const Rgb background = {14, 22, 40};
	for (bool saved : {false, true})
	{
		SCOPED_TRACE(saved ? "a save" : "no save");
		links.saved = saved;
		links.loadPages = 0;
		title->init();
		for (int frame = 0; frame < 4; ++frame)
			draw();
		const Rgb newGame = at(360, 196);
		const Rgb continuePlate = at(360, 258);
		const Rgb options = at(360, 320);
		ASSERT_TRUE(near(newGame, options)) << "two lit buttons of one colour";
		EXPECT_FALSE(near(continuePlate, background)) << "Continue stands in its place";
		if (saved)
			EXPECT_TRUE(near(continuePlate, newGame)) << "lit";
		else
			EXPECT_TRUE(dimmed(continuePlate, newGame)) << continuePlate[0] << "," << continuePlate[1] << ","
														<< continuePlate[2];
		tap(512, 278);
		EXPECT_EQ(saved ? 1 : 0, links.loadPages);
	}
	Mgr->setUIProcessEnable(MenuMgr::SlotMainMenu, 0);
}

// The first race's tip lies over the race HUD like every other popup: the pause button beside
// its plate is dimmed, and a tap on it leaves the race running.
TEST_F(ScreenOrderOnMesa, ATipOverTheRaceDimsAndShieldsTheRaceHud)
{
	UI_Race* race = slot<UI_Race>(MenuMgr::SlotRace, "race_ipad");
	UI_Tutorial* tips = slot<UI_Tutorial>(MenuMgr::SlotTutorial, "tutorial_ipad");
	ASSERT_TRUE(race && tips);
	OrderLinks links;
	ScopedScreenHost useHost(&links);
	race->init();
	for (int frame = 0; frame < 4; ++frame)
		draw();
	const Rgb pause = at(950, 22);
	ASSERT_FALSE(near(pause, {255, 0, 255})) << "the race's pause button is drawn";
	tips->init();
	tips->setPopup(true, "Ride through the flags before the time runs out.");
	draw();
	EXPECT_TRUE(dimmed(at(950, 22), pause)) << "the tip's backdrop lies over the race HUD";
	tap(950, 22);
	EXPECT_FALSE(links.racePaused) << "the race under the tip took the tap";
	EXPECT_EQ(0, links.raceMenus);
	EXPECT_TRUE(tips->getVisibleFlag(UI_Tutorial::FlagPopup)) << "the tip stays up";

	tips->setPopup(false, nullptr);
	draw();
	EXPECT_TRUE(near(at(950, 22), pause)) << "closed, the HUD is bare again";
	tap(950, 22);
	EXPECT_TRUE(links.racePaused) << "and its pause answers";
	Mgr->setUIProcessEnable(MenuMgr::SlotTutorial, 0);
	Mgr->setUIProcessEnable(MenuMgr::SlotRace, 0);
}

// A finger holds the stick pushed to the right when the chest's notice comes up: the stick lets
// go (no deflection, the knob back in the middle) and the finger's further moves walk nobody.
TEST_F(ScreenOrderOnMesa, AStickHeldWhenAPopupOpensLetsGo)
{
	UI_Joystick* stick = slot<UI_Joystick>(MenuMgr::SlotJoystick, "joystick_ipad");
	UI_GetItem* hud = slot<UI_GetItem>(MenuMgr::SlotGetItem, "getItem_ipad");
	ASSERT_TRUE(stick && hud);
	stick->setShow(true);
	hud->setState(GameCommon::UI_BUTTON_NONE);
	for (int frame = 0; frame < 4; ++frame)
		draw();
	const Rgb knobAtRest = at(151, 465);

	pelune::SEvent event;
	event.EventType = pelune::EET_MOUSE_INPUT_EVENT;
	event.MouseInput.ID = 3;
	event.MouseInput.X = 150;
	event.MouseInput.Y = 465;
	event.MouseInput.Event = pelune::EMIE_LMOUSE_PRESSED_DOWN;
	Mgr->onEvent(event);
	draw();
	event.MouseInput.Event = pelune::EMIE_MOUSE_MOVED;
	event.MouseInput.X = 240;
	Mgr->onEvent(event);
	draw();
	draw();
	ASSERT_GT(stick->GetMovedJoysticX(), 0.3f) << "the stick walks the party to the right";
	ASSERT_FALSE(near(at(151, 465), knobAtRest)) << "the knob follows the finger";

	hud->setItemInfoPopup(true, "Found Potion.");
	draw();
	draw();
	EXPECT_EQ(0.0f, stick->GetMovedJoysticX());
	EXPECT_EQ(0.0f, stick->GetMovedJoysticY());
	EXPECT_EQ(-1, Mgr->m_nJoystickTouchID) << "the finger is no longer the stick's";
	event.MouseInput.X = 60;
	event.MouseInput.Y = 400;
	Mgr->onEvent(event);
	draw();
	EXPECT_EQ(0.0f, stick->GetMovedJoysticX()) << "the finger's moves under the popup walk nobody";

	// The notice read and closed, the finger still down: the knob rests in the middle.
	hud->setItemInfoPopup(false, nullptr);
	for (int frame = 0; frame < 8; ++frame)
		draw();
	event.MouseInput.X = 240;
	event.MouseInput.Y = 465;
	Mgr->onEvent(event);
	draw();
	EXPECT_TRUE(near(at(151, 465), knobAtRest)) << "the knob is back in the middle";
	EXPECT_EQ(0.0f, stick->GetMovedJoysticX());
	event.MouseInput.Event = pelune::EMIE_LMOUSE_LEFT_UP;
	Mgr->onEvent(event);
	draw();
	EXPECT_EQ(0.0f, stick->GetMovedJoysticX());
	stick->setShow(false);
}

} // namespace screenorder
