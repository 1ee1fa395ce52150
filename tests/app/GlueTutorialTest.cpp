// The tutorial library "TT" against the game: pointer events to the menus below the overlay,
// the overlay's pointer, popup and skip button, the active fighter, the inventory counts and
// the tutorial manager's completion and skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/state/CTutorialManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CInventory.h"
#include "menus/RenderFX.h"
#include "menus/UI_Splash.h"
#include "menus/UI_Tutorial.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

//! The race's tutorial, which the race state starts.
const int kGlueTutRace = CTutorialManager::RaceTutorial;

std::string glueTutMovie(const char* name) { return std::string(KV_ASSET_DIR) + "/data/swf/Menus/" + name; }

//! The tutorial manager's view of a game whose state a test sets; the scripts it starts are
//! the test's chunk.
class GlueTutHost : public CTutorialManager::IHost
{
public:
	int GetProcMode() const override { return ProcMode; }
	// The answers from here to GetFullPartyControl are fixed: no battle, no party, no open menu.
	// ProcMode is thus the one input a test changes to make a tutorial's condition hold or fail.
	pelune::u32 GetBattleCount() const override { return 0; }
	int GetBattlePhase() const override { return -1; }
	pelune::u32 GetGameSerial() const override { return 0; }
	bool IsLeaderChangeShown() const override { return false; }
	int GetPartyCount() const override { return 0; }
	bool IsVendorOpen() const override { return false; }
	bool IsInventoryShownNormal() const override { return false; }
	bool IsShardShown() const override { return false; }
	bool GetFullPartyControl() const override { return false; }
	void SetFullPartyControl(bool) override {}
	void SetOptionFullPartyControl(bool) override {}
	void ShowTutorialScreen() override {}
	void HideTutorialScreen(bool) override {}
	void SetMenuTutorialShown(bool) override {}
	void ResumeBattle() override {}
	void ResumeRace() override {}
	// The requested script name is ignored and the test's chunk runs in its place. The returned
	// handle is the one the tutorial manager hands back to StopScript.
	unsigned CallScript(const char*) override
	{
		return CScriptManager::GetInstance()->CallString(Script.c_str(), "glue_tutorial_script", true, nullptr);
	}
	// The handle is noted and the script is really stopped, so a test can check both the number of
	// stops and the host's running count.
	void StopScript(unsigned handle) override
	{
		Stopped.push_back(handle);
		CScriptManager::GetInstance()->StopScript(handle);
	}

	// A mode other than the race's 14, so the race tutorial's condition does not hold until a test
	// changes it.
	int ProcMode = 8;
	std::string Script;
	std::vector<unsigned> Stopped;
};

// Menus, the character manager, the tutorial manager and the race manager outlive a test. The
// fixture therefore notes each screen, skill and fighter it adds, and TearDown undoes them from
// these lists.
class GlueTutorial : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		if (HasFatalFailure())
			return;
		// The Flash layer has to be up before show() builds a movie, and it is finalized last,
		// after the screens and the base fixture are gone.
		RenderFX::InitializationParameters parameters;
		RenderFX::Initialize(parameters);
		// Some tests put a host of their own in place; the one kept here goes back in TearDown.
		SavedHost = CTutorialManager::GetInstance()->GetHost();
		// Several tests complete or skip the race tutorial in the same manager, so each test
		// begins with the tutorials initialized again.
		CTutorialManager::GetInstance()->InitTutorials();
	}
	void TearDown() override
	{
		CTutorialManager::GetInstance()->InitTutorials();
		CTutorialManager::SetHost(SavedHost);
		CCharacterManager* characters = CCharacterManager::GetInstance();
		// The slot is emptied before the fighters are released, or the character manager would
		// keep a pointer to a released object.
		characters->m_pCharacterLogic[1] = nullptr;
		characters->m_nControlIndex = 0;
		for (CCharacterLogic* logic : Fighters)
			logic->Release();
		// A skill can be listed several times, as fighters share ids; erasing a key that is
		// already gone does nothing.
		for (int skill : Skills)
			characters->m_mapSkillInfo.erase(skill);
		// Just one test creates a battle manager; for the others this deletes a null pointer,
		// which has no effect.
		delete State->m_pBattleMgr;
		State->m_pBattleMgr = nullptr;
		CZaveraRaceManager::GetInstance()->SetPause(false);
		// Screens with movies go before the Flash layer does.
		for (int slot : Shown)
			Menus.LoadSwf(slot);
		GameGlueFixture::TearDown();
		RenderFX::Finalize();
	}

	//! Builds the slot on a built movie and enables it.
	IMenuBase* show(int slot, const char* movie)
	{
		Menus.LoadSwf(slot);
		IMenuBase* screen = Menus.getSlot(slot);
		// An ASSERT cannot be used in a function that returns a value, so a missing screen is
		// reported here and the caller gets null.
		EXPECT_NE(nullptr, screen) << slot;
		if (!screen)
			return nullptr;
		// The movie is built before the slot is enabled, so the screen has a controller when
		// pointer events begin to reach it.
		screen->Create(glueTutMovie(movie).c_str());
		Menus.setUIProcessEnable(slot, 1);
		Shown.push_back(slot);
		return screen;
	}
	// The cast gives null both for a missing screen and for one of another type, so callers assert
	// on the result.
	UI_Tutorial* overlay() { return dynamic_cast<UI_Tutorial*>(show(MenuMgr::SlotTutorial, "tutorial_ipad.swf")); }
	// Controller 0 keeps the last pointer position, the button state (1 down, 0 up) and the
	// pressed button, which is how tests see what reached a screen.
	static RenderFX::Controller& controller(IMenuBase* screen) { return *screen->GetController(0); }

	//! A fighter in the current slot with these skills; the limit-break skill ids get a limit
	//! value of 100.
	CCharacterLogic* fighter(std::list<pelune::s32> skills, int basic, std::initializer_list<int> limitBreaks)
	{
		CCharacterLogic* logic = new CCharacterLogic();
		logic->m_CharInfo.Skills = skills;
		logic->m_CharInfo.BasicAttack = basic;
		// The index matches the slot the fighter is put in below.
		logic->m_Index = 1;
		CCharacterManager* characters = CCharacterManager::GetInstance();
		for (int skill : skills)
		{
			Skills.push_back(skill);
			// Each listed skill is first set to cost 0, which wipes a 100 left by an earlier
			// fighter with the same id; the limit breaks get their 100 afterwards, so the order of
			// the two loops matters.
			characters->m_mapSkillInfo[skill].LimitCost = 0.0f;
		}
		for (int skill : limitBreaks)
			characters->m_mapSkillInfo[skill].LimitCost = 100.0f;
		// The slot borrows the fighter; the test releases it.
		characters->m_pCharacterLogic[1] = logic;
		// One test builds several fighters in turn. Each replaces the last in slot 1, and this
		// list keeps the earlier ones until TearDown releases them.
		Fighters.push_back(logic);
		// Control index 1 makes this the fighter the tutorial functions act on; TearDown sets it
		// back to 0.
		characters->m_nControlIndex = 1;
		return logic;
	}

	CTutorialManager::IHost* SavedHost = nullptr;
	std::vector<int> Shown;
	std::vector<int> Skills;
	std::vector<CCharacterLogic*> Fighters;
};

} // namespace

TEST_F(GlueTutorial, TheLibraryHoldsItsTwentyNineFunctions)
{
	const char* const names[] = {"TutorialUIInit", "CursorClick", "CursorDown", "CursorUp", "CursorDragStart",
		"CursorDrop", "CursorSet", "CursorMove", "CursorHide", "FlashPointSet", "FlashPointHide", "PopupShow",
		"PopupHide", "IsVisiblePopup", "SetBattleIdle", "SetBattleFreeze", "CompleteTutorial", "GetBattleState",
		"IsActionEnd", "SetLimitBreakForce", "GetEventMousePos", "SkipButtonVisible", "SkipTutorial",
		"GetItemCount_Type", "GetLimitBreakIndex", "SetPauseRace", "SetSkipButtonMode", "GetInvenTabID",
		"GetShardTabID"};
	for (const char* name : names)
		EXPECT_EQ("function", text(std::string("type(TT.") + name + ")")) << name;
	// The name loop finds missing functions; this count finds extra entries, since whatever else
	// sits in the table raises it above 29.
	EXPECT_EQ(29.0f, number("(function() local n = 0 for _ in pairs(TT) do n = n + 1 end return n end)()"));
}

TEST_F(GlueTutorial, PointerEventsReachEveryEnabledScreenButTheJoystickAndTheOverlay)
{
	UI_Tutorial* tutorial = overlay();
	ASSERT_NE(nullptr, tutorial);
	IMenuBase* stick = show(MenuMgr::SlotJoystick, "joystick_ipad.swf");
	IMenuBase* hud = show(MenuMgr::SlotGetItem, "getItem_ipad.swf");
	IMenuBase* splash = show(MenuMgr::SlotSplash, "splash_ipad.swf");
	// The dialog is built by hand because show() would also enable it.
	Menus.LoadSwf(MenuMgr::SlotDialog);
	IMenuBase* dialog = Menus.getSlot(MenuMgr::SlotDialog);
	dialog->Create(glueTutMovie("dialog_ipad.swf").c_str()); // built, never enabled
	// It still goes on the list, so that TearDown handles it like the other screens with movies.
	Shown.push_back(MenuMgr::SlotDialog);

	struct Row
	{
		const char* call;
		int width, height;
		float x, y;
		int state;
	};
	// Screen points are unsigned integer quotients of the application's size.
	const Row rows[] = {
		{"TT.CursorDown(240, 160)", 1024, 600, 512.0f, 300.0f, 1},
		{"TT.CursorUp(240, 160)", 1024, 600, 512.0f, 300.0f, 0},
		{"TT.CursorDown(241.9, 161.9)", 1024, 600, 514.0f, 301.0f, 1},
		{"TT.CursorUp(1, 1)", 854, 480, 1.0f, 1.0f, 0},
		{"TT.CursorDown(100, 50)", 960, 640, 200.0f, 100.0f, 1},
		{"TT.CursorClick(240, 160)", 1024, 600, 512.0f, 300.0f, 0},
	};
	// Script coordinates lie on a 480 by 320 screen and are cut to integers before scaling. On
	// 1024 by 600, (241.9, 161.9) becomes (241, 161): 241 * 1024 / 480 = 514.1 gives 514, and 161
	// * 600 / 320 = 301.9 gives 301. On 854 by 480, (1, 1) gives 1.8 and 1.5, both cut to 1.
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.call);
		App->m_nWidth = row.width;
		App->m_nHeight = row.height;
		ASSERT_TRUE(run(row.call));
		// Both enabled screens get the event, not just one of them. A click ends in state 0
		// because its press is followed by a release.
		for (IMenuBase* screen : {hud, splash})
		{
			EXPECT_FLOAT_EQ(row.x, controller(screen).x);
			EXPECT_FLOAT_EQ(row.y, controller(screen).y);
			EXPECT_EQ(row.state, controller(screen).state);
		}
		// These controllers keep their initial zeros through all rows, so an event that reached
		// one of them would show here.
		for (IMenuBase* screen : {stick, dialog, static_cast<IMenuBase*>(tutorial)})
		{
			EXPECT_FLOAT_EQ(0.0f, controller(screen).x);
			EXPECT_EQ(0, controller(screen).state);
		}
	}
}

TEST_F(GlueTutorial, AClickPressesAndReleasesTheButtonUnderThePoint)
{
	UI_Splash* splash = dynamic_cast<UI_Splash*>(show(MenuMgr::SlotSplash, "splash_ipad.swf"));
	ASSERT_NE(nullptr, splash);
	splash->setEnableTouch();
	// (240, 250) is on the splash's touch button.
	ASSERT_TRUE(run("TT.CursorDown(240, 250)"));
	// The press has to find the button under the point; the screen's controller holds it until the
	// release.
	ASSERT_NE(nullptr, controller(splash).pressed.get_ptr());
	EXPECT_STREQ("touch_btn", controller(splash).pressed->get_name().c_str());
	ASSERT_TRUE(run("TT.CursorUp(240, 250)"));
	EXPECT_EQ(nullptr, controller(splash).pressed.get_ptr());

	// A release reaches the button only after a press: a lone release leaves the screen's
	// event result alone, a click's release clears it.
	splash->setEventResult(true);
	// The event result was set to true as a marker, so a release that wrongly acted on the button
	// would clear it.
	ASSERT_TRUE(run("TT.CursorUp(240, 250)"));
	EXPECT_TRUE(splash->getEventResult());
	ASSERT_TRUE(run("TT.CursorClick(240, 250)"));
	// The click brings its own press, so its release does reach the button and clears the marker.
	EXPECT_FALSE(splash->getEventResult());
	EXPECT_EQ(nullptr, controller(splash).pressed.get_ptr());
	EXPECT_EQ(0, controller(splash).state);
}

TEST_F(GlueTutorial, TheOverlaysPointerPopupAndSkipButton)
{
	UI_Tutorial* tutorial = overlay();
	ASSERT_NE(nullptr, tutorial);
	ASSERT_TRUE(run("TT.TutorialUIInit()"));
	EXPECT_TRUE(tutorial->getVisibleFlag(UI_Tutorial::FlagActive));
	EXPECT_EQ(0.0f, number("TT.IsVisiblePopup()"));

	ASSERT_TRUE(run("TT.PopupShow('Tap here')"));
	EXPECT_EQ(1.0f, number("TT.IsVisiblePopup()"));
	ASSERT_TRUE(run("TT.PopupHide()"));
	EXPECT_EQ(0.0f, number("TT.IsVisiblePopup()"));

	// The position is cut to integers: 100.7 becomes 100 and 50.2 becomes 50.
	ASSERT_TRUE(run("TT.CursorSet(100.7, 50.2)"));
	EXPECT_TRUE(tutorial->getVisibleFlag(UI_Tutorial::FlagCursor));
	EXPECT_EQ(100, tutorial->getCursorX());
	EXPECT_EQ(50, tutorial->getCursorY());
	// The move shows the pointer where it is; the movie carries it to the target.
	ASSERT_TRUE(run("TT.CursorHide() TT.CursorMove(300, 200)"));
	EXPECT_TRUE(tutorial->getVisibleFlag(UI_Tutorial::FlagCursor));
	EXPECT_EQ(100, tutorial->getCursorX());
	ASSERT_TRUE(run("TT.CursorHide()"));
	EXPECT_FALSE(tutorial->getVisibleFlag(UI_Tutorial::FlagCursor));

	// A drag presses the screens below at the pointer until the drop.
	IMenuBase* splash = show(MenuMgr::SlotSplash, "splash_ipad.swf");
	// The drag has no coordinates of its own and presses where CursorSet left the pointer: 240 on
	// the script's 480 wide screen is 512 on one of 1024.
	ASSERT_TRUE(run("TT.CursorSet(240, 250) TT.CursorDragStart()"));
	EXPECT_TRUE(tutorial->isDragging());
	EXPECT_EQ(1, controller(splash).state);
	EXPECT_FLOAT_EQ(512.0f, controller(splash).x);
	ASSERT_TRUE(run("TT.CursorDrop()"));
	EXPECT_FALSE(tutorial->isDragging());
	EXPECT_EQ(0, controller(splash).state);

	// Only modes 0 and 1 reach the skip button.
	struct Row
	{
		const char* call;
		bool flagAfter;
	};
	const Row rows[] = {{"TT.SetSkipButtonMode(2)", true}, {"TT.SetSkipButtonMode(-1)", true},
		{"TT.SetSkipButtonMode(1)", false}, {"TT.SetSkipButtonMode(0)", false}, {"TT.SkipButtonVisible(0)", false}};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.call);
		// The flag is raised before each call, and a call that reaches the skip button clears it,
		// with mode 1 as well as mode 0. A flag that is still set therefore means that the mode
		// was ignored.
		tutorial->setVisibleFlag(UI_Tutorial::FlagSkipSet, true);
		ASSERT_TRUE(run(row.call));
		EXPECT_EQ(row.flagAfter, tutorial->getVisibleFlag(UI_Tutorial::FlagSkipSet));
	}
}

TEST_F(GlueTutorial, TheActiveFightersLimitBreakAndActionEnd)
{
	struct Row
	{
		std::list<pelune::s32> skills;
		int basic;
		std::initializer_list<int> limitBreaks;
		float index;
	};
	// The index counts the skills without the basic attack and stops at the first limit break. {5,
	// 1, 6, 7} with basic attack 1 becomes 5, 6, 7, so skill 7 has index 2; {5, 7, 8} gives 1 for
	// skill 7 although 8 is a limit break too; with none left the answer is -1.
	const Row rows[] = {
		{{1, 7, 5}, 1, {7}, 0.0f},
		{{5, 1, 6, 7}, 1, {7}, 2.0f},
		{{5, 6}, 1, {}, -1.0f},
		{{1, 5}, 1, {1}, -1.0f}, // the basic attack is left out
		{{5, 7, 8}, 1, {7, 8}, 1.0f},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.index);
		fighter(row.skills, row.basic, row.limitBreaks);
		EXPECT_EQ(row.index, number("TT.GetLimitBreakIndex()"));
	}

	CCharacterLogic* logic = fighter({5}, 1, {});
	logic->m_CharInfo.LimitGauge = 10;
	logic->m_LimitBreakState = 1;
	ASSERT_TRUE(run("TT.SetLimitBreakForce(37.9)"));
	// The gauge goes from 10 to 100 and not to the 37.9 passed in, so the argument does not set
	// the amount.
	EXPECT_EQ(100, logic->m_CharInfo.LimitGauge);
	EXPECT_EQ(2, logic->m_LimitBreakState);

	struct StateRow
	{
		CHARACTER_STATE current, previous;
		float ended;
	};
	// An action has ended when the fighter is idle or walking home and came from another state.
	// Idle after idle gives 0, since no action came before it, and an attack under way gives 0 as
	// well.
	const StateRow states[] = {
		{CCharacterLogic::STATE_IDLE, CCharacterLogic::STATE_ATTACK, 1.0f},
		{CCharacterLogic::STATE_IDLE, CCharacterLogic::STATE_IDLE, 0.0f},
		{CCharacterLogic::STATE_WALK_HOME, CCharacterLogic::STATE_HITTED, 1.0f},
		{CCharacterLogic::STATE_ATTACK, CCharacterLogic::STATE_IDLE, 0.0f},
	};
	for (const StateRow& row : states)
	{
		SCOPED_TRACE(row.current);
		// The two fields are written directly, so no state change runs and the answer depends on
		// this pair alone.
		logic->m_CurState = row.current;
		logic->m_PrevState = row.previous;
		EXPECT_EQ(row.ended, number("TT.IsActionEnd()"));
	}
}

TEST_F(GlueTutorial, ItemCountsByTypeAndTheLeadersOwnWeapons)
{
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	// 12001 is added twice and makes two entries, while the single call below puts three of 21001
	// into one stack, which counts as one.
	for (pelune::u32 id : {12001u, 12001u, 12002u, 12003u, 11001u, 10001u})
		ASSERT_EQ(1, inventory->AddItemID(id, -1, 1)) << id;
	ASSERT_EQ(1, inventory->AddItemID(21001, -1, 3));

	struct Row
	{
		const char* leader;
		int type, subtype;
		float count;
	};
	const Row rows[] = {
		{"zadozod", 1, 2, 2.0f}, // the two short swords, not the bow nor the staff for all
		{"lysty", 1, 2, 1.0f},
		{"zadozod", 1, 1, 1.0f},
		{"zadozod", 1, 0, 1.0f},
		{"zadozod", 2, 0, 1.0f}, // one stack is one entry
		{"zadozod", 2, 7, 1.0f}, // the subtype only matters for type 1
		{"zadozod", 3, 0, 0.0f},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(std::string(row.leader) + " " + std::to_string(row.type) + "," + std::to_string(row.subtype));
		// For type 1 the answer depends on who leads: the same items give 2 for zadozod and 1 for
		// lysty with subtype 2.
		State->m_PartySystem.m_pLeader = std::string(row.leader) == "lysty" ? Second : Leader;
		EXPECT_EQ(row.count,
			number("TT.GetItemCount_Type(" + std::to_string(row.type) + ", " + std::to_string(row.subtype) + ")"));
	}
	State->m_PartySystem.m_pLeader = nullptr;
	EXPECT_EQ(0.0f, number("TT.GetItemCount_Type(1, 2)")) << "no leader owns nothing";
	State->m_PartySystem.m_pLeader = Leader;
}

TEST_F(GlueTutorial, BattleRaceAndApplicationSwitches)
{
	EXPECT_EQ(-1.0f, number("TT.GetBattleState()")) << "no battle";
	// Without a battle manager the freeze must pass without a script error.
	ASSERT_TRUE(run("TT.SetBattleFreeze(1)"));

	// TearDown deletes this manager and clears the pointer.
	State->m_pBattleMgr = new CBattleManager(App.get());
	EXPECT_EQ(0.0f, number("TT.GetBattleState()"));
	State->m_pBattleMgr->m_eGameState = GAME_STATE_PLAY;
	EXPECT_EQ(3.0f, number("TT.GetBattleState()"));
	// Any fraction other than zero would be lost if the value were cut to an integer; here 0.5
	// counts as on, unlike the flag of KV.SetZaveraDisregard, where -0.5 counts as 0.
	// SetBattleIdle treats 0.25 the same way below.
	ASSERT_TRUE(run("TT.SetBattleFreeze(0.5)"));
	EXPECT_TRUE(State->m_pBattleMgr->m_bPaused);
	ASSERT_TRUE(run("TT.SetBattleFreeze(0)"));
	EXPECT_FALSE(State->m_pBattleMgr->m_bPaused);

	ASSERT_TRUE(run("TT.SetBattleIdle(0.25)"));
	EXPECT_TRUE(App->m_bBattleIdle);
	ASSERT_TRUE(run("TT.SetBattleIdle(0)"));
	EXPECT_FALSE(App->m_bBattleIdle);

	ASSERT_TRUE(run("TT.SetPauseRace(1)"));
	EXPECT_TRUE(CZaveraRaceManager::GetInstance()->IsPaused());
	ASSERT_TRUE(run("TT.SetPauseRace(0)"));
	EXPECT_FALSE(CZaveraRaceManager::GetInstance()->IsPaused());
}

TEST_F(GlueTutorial, TheLastMenuPointerInScriptCoordinates)
{
	struct Row
	{
		int width, height, x, y;
		const char* shown;
	};
	const Row rows[] = {
		{1024, 600, 512, 300, "240 160"},
		{1024, 600, 100, 7, "46 3"},
		{960, 640, 960, 640, "480 320"},
	};
	// The scaling of the pointer events runs backwards here, again with the fraction cut. On 1024
	// by 600, 100 * 480 / 1024 = 46.9 gives 46, and 7 * 320 / 600 = 3.7 gives 3.
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.shown);
		App->m_nWidth = row.width;
		App->m_nHeight = row.height;
		CObjectEventListener::GetInstance()->m_nLastEventX = row.x;
		CObjectEventListener::GetInstance()->m_nLastEventY = row.y;
		// The function returns two numbers, and the wrapper joins them into one string, so a
		// single comparison covers both.
		EXPECT_EQ(row.shown, text("(function() local x, y = TT.GetEventMousePos() return x .. ' ' .. y end)()"));
	}
}

TEST_F(GlueTutorial, WithoutOverlayFighterOrMenusTheFunctionsAnswerTheirDefaults)
{
	// Slot 18 is empty and no fighter is current; the functions without results push none.
	struct Row
	{
		const char* expression;
		const char* shown;
	};
	// The two tab functions give back their argument. For a function without results, select('#',
	// ...) must count 0, so even a pushed nil would fail.
	const Row rows[] = {
		{"TT.IsVisiblePopup()", "0"},
		{"TT.IsActionEnd()", "0"},
		{"TT.GetLimitBreakIndex()", "-1"},
		{"TT.GetInvenTabID(3)", "3"},
		{"TT.GetShardTabID(2)", "2"},
		{"select('#', TT.CursorSet(1, 2))", "0"},
		{"select('#', TT.CursorMove(1, 2))", "0"},
		{"select('#', TT.CursorHide())", "0"},
		{"select('#', TT.CursorDragStart())", "0"},
		{"select('#', TT.CursorDrop())", "0"},
		{"select('#', TT.FlashPointSet(1, 2))", "0"},
		{"select('#', TT.FlashPointHide())", "0"},
		{"select('#', TT.PopupShow('x'))", "0"},
		{"select('#', TT.PopupHide())", "0"},
		{"select('#', TT.SkipButtonVisible(1))", "0"},
		{"select('#', TT.SetSkipButtonMode(1))", "0"},
		{"select('#', TT.SetLimitBreakForce(5))", "0"},
		{"select('#', TT.CompleteTutorial())", "0"},
	};
	for (const Row& row : rows)
		EXPECT_EQ(row.shown, text(row.expression)) << row.expression;

	// Arguments are checked before the missing overlay matters, so a wrong or missing one raises
	// an error here too.
	const char* const wrong[] = {"TT.CursorClick('a', 1)", "TT.CursorDown(1)", "TT.PopupShow()",
		"TT.GetItemCount_Type(1)", "TT.SetBattleIdle()", "TT.SetSkipButtonMode({})", "TT.GetInvenTabID()"};
	for (const char* chunk : wrong)
		EXPECT_NE(std::string::npos, error(chunk).find("bad argument")) << chunk;
}

TEST_F(GlueTutorial, ASkippedTutorialsScriptNeverContinuesAndIsStopped)
{
	GlueTutHost game;
	game.ProcMode = 14; // the race: tutorial 9
	game.Script = "glue_before = 1 TT.SkipTutorial() glue_after = 1";
	CTutorialManager::SetHost(&game);
	CTutorialManager* tutorials = CTutorialManager::GetInstance();
	// The counts below are compared with this baseline, so scripts that were already running do
	// not matter.
	const std::size_t running = host()->GetRunningCount();

	// Mode 14 meets the race tutorial's condition, so this update starts the tutorial and, through
	// the test's host, its script.
	tutorials->Update(33);
	ASSERT_EQ(kGlueTutRace, tutorials->GetActiveTutorial());
	frames(3);
	EXPECT_EQ("1", text("glue_before"));
	// SkipTutorial leaves a request and suspends the script. The tutorial manager acts on it at
	// its next update, so the script is still counted as running below.
	EXPECT_EQ(kGlueTutRace, tutorials->GetSkipRequest());
	EXPECT_EQ(running + 1, host()->GetRunningCount()) << "suspended, not finished";

	tutorials->Update(33);
	// The update found the request and stopped the script exactly once. The tutorial is no longer
	// active but does not count as completed.
	EXPECT_EQ(1u, game.Stopped.size());
	EXPECT_EQ(0, tutorials->GetActiveTutorial());
	EXPECT_FALSE(tutorials->IsCompleted(kGlueTutRace));
	frames(3);
	EXPECT_EQ(running, host()->GetRunningCount());
	EXPECT_EQ("nil", text("glue_after"));

	// While its condition holds the skipped tutorial does not come back; once it is gone the
	// request lapses after a second.
	for (int frame = 0; frame < 60; ++frame)
		tutorials->Update(33);
	// The 60 updates add up to 1980 ms, well over a second, so the request does not lapse while
	// the mode still meets the condition.
	EXPECT_EQ(0, tutorials->GetActiveTutorial());
	game.ProcMode = 8;
	// The time counts from when the condition is gone: after 600 ms the request is still there,
	// after 1200 ms it has lapsed.
	tutorials->Update(600);
	EXPECT_EQ(kGlueTutRace, tutorials->GetSkipRequest());
	tutorials->Update(600);
	EXPECT_EQ(0, tutorials->GetSkipRequest());
}

TEST_F(GlueTutorial, ASkipOutsideTheTutorialsStillEndsTheCaller)
{
	// A coroutine of the host that no manager stops stays suspended for good.
	const std::size_t running = host()->GetRunningCount();
	// This script is started directly on the host, so the tutorial manager has no handle with
	// which to stop it.
	ASSERT_NE(0u, start("TT.SkipTutorial() glue_after = 1"));
	frames(10, 500);
	EXPECT_EQ("nil", text("glue_after"));
	EXPECT_EQ(running + 1, host()->GetRunningCount());
	// A cut-scene skip releases the scripts' waits, not this one.
	host()->ReleaseWaits();
	frames(3);
	EXPECT_EQ("nil", text("glue_after"));
	EXPECT_EQ(running + 1, host()->GetRunningCount());
	// Outside a coroutine the call cannot suspend: it ends the chunk.
	EXPECT_NE("", error("TT.SkipTutorial() glue_after = 2"));
	// The failed chunk broke off at the skip, so the assignment after it did not run.
	EXPECT_EQ("nil", text("glue_after"));
}

TEST_F(GlueTutorial, CompletingTheActiveTutorial)
{
	GlueTutHost game;
	game.ProcMode = 14;
	// The script waits a frame so that the tutorial is seen active first.
	game.Script = "KV.WaitTime(0) TT.CompleteTutorial() glue_after = 1";
	CTutorialManager::SetHost(&game);
	CTutorialManager* tutorials = CTutorialManager::GetInstance();
	tutorials->Update(33);
	ASSERT_EQ(kGlueTutRace, tutorials->GetActiveTutorial());
	EXPECT_FALSE(tutorials->IsCompleted(kGlueTutRace));
	// These frames take the script past its wait. Unlike SkipTutorial, CompleteTutorial returns,
	// so the assignment behind it runs.
	frames(2);
	EXPECT_EQ("1", text("glue_after"));
	EXPECT_TRUE(tutorials->IsCompleted(kGlueTutRace));
	EXPECT_EQ(1, tutorials->GetCompleteCount(kGlueTutRace));
	// Completion takes effect inside the call: the tutorial is inactive before the manager's next
	// update.
	EXPECT_EQ(0, tutorials->GetActiveTutorial());
	tutorials->Update(33);
	// The mode is still 14, so the condition holds and it is the completion that keeps the
	// tutorial from starting.
	EXPECT_EQ(0, tutorials->GetActiveTutorial()) << "a completed tutorial does not start again";
}

TEST_F(GlueTutorial, TheTutorialScriptRunsAsACoroutine)
{
	UI_Tutorial* tutorial = overlay();
	ASSERT_NE(nullptr, tutorial);
	// The splash is an enabled screen below the overlay, there to receive the script's pointer
	// events.
	IMenuBase* splash = show(MenuMgr::SlotSplash, "splash_ipad.swf");
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	ASSERT_EQ(1, inventory->AddItemID(12001, -1, 1));
	// Two potions go into one stack, so the script's potion count is 1.
	ASSERT_EQ(1, inventory->AddItemID(21001, -1, 2));

	const std::string script = read(KV_SOURCE_DIR "/tests/fixtures/glue_tutorial.lua");
	ASSERT_FALSE(script.empty());
	const std::size_t running = host()->GetRunningCount();
	ASSERT_NE(0u, start(script));
	frames(20, 100);

	EXPECT_TRUE(tutorial->getVisibleFlag(UI_Tutorial::FlagActive));
	EXPECT_EQ(0.0f, number("glue_popup_after_hide"));
	EXPECT_EQ(1.0f, number("glue_popup_shown"));
	EXPECT_EQ(1.0f, number("glue_weapons"));
	EXPECT_EQ(1.0f, number("glue_potions"));
	// No fighter was made for this test, so the index is the default -1.
	EXPECT_EQ(-1.0f, number("glue_limit_index"));
	// The last position the splash saw is the centre, script point (240, 160) on 1024 by 600, and
	// state 0 below shows that the button was released.
	EXPECT_FLOAT_EQ(512.0f, controller(splash).x);
	EXPECT_FLOAT_EQ(300.0f, controller(splash).y);
	EXPECT_EQ(0, controller(splash).state);
	EXPECT_TRUE(App->m_bBattleIdle);
	EXPECT_EQ("reached", text("glue_stage"));
	// The script was not started by the tutorial manager, so nothing stops it after its skip and
	// it stays suspended, one above the baseline.
	EXPECT_EQ(running + 1, host()->GetRunningCount()) << "held at its skip";
}
