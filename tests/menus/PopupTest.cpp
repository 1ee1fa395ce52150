// The field HUD's buttons and popups: the screen over a movie written by swfwrite whose
// timeline functions write each call into the root's "calls" member, and over the game's own
// compiled HUD movie, whose buttons answer through the screen.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/matrix.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/FakeFieldHudGame.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Builds the recording movie from one generated function per name and hands back what the compile
// helper returns. The fixture uses that string as the movie path, and an empty one means the movie
// wasn't made. A HUD function the screen starts calling has to be added to this list, or its calls
// don't show up in the recorded text.
std::string popupWriteMovie()
{
	std::string actions;
	for (const char* name : {"setm_nLeftRightMode", "setButton", "setPauseBtn", "setPopup", "hidePopup",
			 "setsinglePopup", "hideSinglePopup", "setInfoPopup"})
		actions += menuTestRecorder(name, 20, "this");
	return menuTestCompileMovie("popup_recorder", menuTestRecorderMovieText(actions));
}

typedef FakeMenuHost PopupTestHost;
//! The game as the HUD sees it, recording what the HUD asks of it.
typedef FakeFieldHudGame PopupTestGame;

//! What the answer receivers were told, in order.
std::string g_PopupAnswers;
// The receivers are plain functions that get nothing but the answer, so the chained ones reach the
// screen through this pointer. It has to name the screen under test and is cleared before that
// screen is destroyed.
UI_GetItem* g_PopupScreen = nullptr;

// Appends instead of overwriting, so a receiver called twice or in the wrong order changes the
// compared text.
void popupAnswer(bool yes) { g_PopupAnswers += yes ? "yes;" : "no;"; }
// Writes a different word from popupAnswer, which is how a test tells which of two receivers was
// called.
void popupOtherAnswer(bool yes) { g_PopupAnswers += yes ? "other yes;" : "other no;"; }
void popupNotice() { g_PopupAnswers += "notice;"; }

//! Asks the next question from inside the answer, as a two-step confirmation does.
void popupChainedAnswer(bool yes)
{
	// Records first and asks second, so the log keeps the order in which the answers were given.
	g_PopupAnswers += yes ? "first yes;" : "first no;";
	g_PopupScreen->setPopup(popupAnswer, "Sure?", "Yes", "No");
}

void popupChainedNotice()
{
	g_PopupAnswers += "first notice;";
	g_PopupScreen->setsinglePopup(popupNotice, "Done", "OK");
}

// Shares one recording movie across the suite and gives each test its own manager, game, host and
// screen, since the screen remembers its last state and its receivers between calls.
class PopupTest : public ::testing::Test
{
protected:
	// Runs once per suite, not per test. PopupMovieTest inherits it, so the movie is written again
	// for that suite.
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = popupWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		// A fatal failure in SetUp keeps the test body from running, so no test works on an
		// unwritten movie.
		ASSERT_FALSE(s_movie.empty());
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
		// Fills the joystick slot, because joystickShown and the pause tests look the joystick up
		// through the manager.
		Mgr->LoadSwf(MenuMgr::SlotJoystick);
		// The side is a static option that outlives a test. It is reset here and again in
		// TearDown, so a test that moves the buttons to the other side can't change the
		// "setm_nLeftRightMode(0)" others expect.
		GameOption::setCustomizeJoystic(0);
		MenuMgr::setScreenHost(&Game);
		g_PopupAnswers.clear();
		Screen.reset(new UI_GetItem(s_movie.c_str()));
		g_PopupScreen = Screen.get();
		ASSERT_TRUE(Screen->Load(Screen->m_swfPath, nullptr));
		Screen->Update(40, true);
	}

	void TearDown() override
	{
		// Takes things down in reverse: the pointer before the screen it names, the screen before
		// its manager. The screen host is static and points at the fixture's own Game, so it must
		// be unset before that member goes.
		g_PopupScreen = nullptr;
		Screen.reset();
		MenuMgr::setScreenHost(nullptr);
		Mgr.reset();
		GameOption::setCustomizeJoystic(0);
	}

	//! The calls since the last look, with the unpassed parameters left out.
	std::string calls()
	{
		swfrt::character* root = Screen->GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value value;
		root->get_member(swfrt::kx_stringi("calls"), &value);
		std::string text = value.to_string();
		// Empties the record after reading it, so the next look holds only newer calls. Tests also
		// call this just to throw away what their preparation sent.
		Screen->SetMember("_root", "calls", "");
		// Two passes are needed. "hidePopup(undefined,undefined)" first loses the run after the
		// comma and becomes "hidePopup(undefined)"; the second pass then gives "hidePopup()". Only
		// trailing parameters go: an undefined with a passed value after it stays visible.
		text = std::regex_replace(text, std::regex("(,undefined)+\\)"), ")");
		return std::regex_replace(text, std::regex("\\(undefined\\)"), "()");
	}

	bool joystickShown() const
	{
		// A missing joystick, or another screen in its slot, makes the cast null and counts as not
		// shown. A test expecting false should therefore check first that the joystick exists.
		const UI_Joystick* joystick = dynamic_cast<const UI_Joystick*>(Mgr->Get_Joystic());
		return joystick && joystick->isShown();
	}

	// The expectations use three readings: 1000 in a new manager, 100 once the screen has been
	// shown, and 0 when the slot starts on its way to hiding.
	int slotCounter() const { return Mgr->getSlotState(MenuMgr::SlotGetItem).hideCounter; }

	static std::string s_movie;
	static bool s_startedFlash;
	// Host and Game are declared before Mgr and Screen, so they are destroyed after both, which
	// hold pointers to them.
	PopupTestHost Host;
	PopupTestGame Game;
	std::unique_ptr<MenuMgr> Mgr;
	std::unique_ptr<UI_GetItem> Screen;
};

std::string PopupTest::s_movie;
bool PopupTest::s_startedFlash = false;

TEST_F(PopupTest, ButtonStatesAreSentOnlyWhenTheStateChanges)
{
	struct Row
	{
		const char* name;
		std::vector<int> states;
		int side;
		const char* sent;
		int finalState;
	};
	// Each sent change is a pair, the side and then the button, and the button number differs from
	// the state: 5 sends -1, 0 sends 4, 1 sends 3, 3 sends 5 and 4 sends 6, while 2 stays 2. State
	// 7 has no button, so only the side goes out, yet it is remembered: the second 7 sends
	// nothing.
	const Row rows[] = {
		{"same state twice", {2, 2}, 0, "setm_nLeftRightMode(0);setButton(2);", 2},
		{"hidden then default", {5, 0}, 0, "setm_nLeftRightMode(0);setButton(-1);setm_nLeftRightMode(0);setButton(4);", 0},
		{"talk, spare, riding", {1, 3, 4}, 1,
			"setm_nLeftRightMode(1);setButton(3);setm_nLeftRightMode(1);setButton(5);setm_nLeftRightMode(1);setButton(6);",
			4},
		{"outside the table", {7, 7}, 0, "setm_nLeftRightMode(0);", 7},
		{"the start value", {-1}, 0, "", -1},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.name);
		// A new manager per row puts the slot counter back to its start, so the reading at the end
		// belongs to this row alone.
		Mgr.reset(new MenuMgr());
		Mgr->init();
		Mgr->setHost(&Host);
		GameOption::setCustomizeJoystic(row.side);
		// Local to the loop body, so it is destroyed before the next row replaces the manager it
		// was used with.
		UI_GetItem screen(s_movie.c_str());
		ASSERT_TRUE(screen.Load(screen.m_swfPath, nullptr));
		screen.Update(40, true);
		for (int state : row.states)
			screen.setState(state);
		swfrt::as_value value;
		// Read directly because calls() looks at the fixture's Screen, not at this one. One pass
		// of the pattern is enough, as both functions expected here are called with a value.
		screen.GetFlashRoot()->get_member(swfrt::kx_stringi("calls"), &value);
		EXPECT_EQ(row.sent, std::regex_replace(value.to_string(), std::regex("(,undefined)+\\)"), ")"));
		EXPECT_EQ(row.finalState, screen.getState());
		// A screen starts in state -1, so the last row's setState(-1) is no change: nothing is
		// shown and the counter keeps its 1000.
		EXPECT_EQ(row.states[0] == -1 ? 1000 : 100, slotCounter()) << "showing switches slot 21 on";
	}
}

TEST_F(PopupTest, HideAllKeepsTheStateSoTheSameStateStaysHidden)
{
	Screen->setState(2);
	Screen->showPauseButton(true);
	EXPECT_TRUE(Screen->isPauseButtonShown());
	calls();
	// Clears the buttons in the movie but leaves the stored state at 2. That is why the
	// setState(2) below counts as no change and sends nothing, while showDisableButton does bring
	// a button back.
	Screen->hideAll();
	EXPECT_EQ("setButton(-1);setPauseBtn(false);", calls());
	EXPECT_FALSE(Screen->isPauseButtonShown());
	EXPECT_EQ(2, Screen->getState());
	Screen->setState(2);
	EXPECT_EQ("", calls());
	Screen->showDisableButton();
	EXPECT_EQ("setm_nLeftRightMode(0);setButton(4);", calls());
}

TEST_F(PopupTest, FieldUiShowsTheJoystickButtonsAndLiftsThePause)
{
	// State 5 takes the buttons away first, so setFieldUI has something to restore: button 4 is
	// what state 0 sends.
	Screen->setState(5);
	calls();
	Screen->setFieldUI();
	EXPECT_EQ("setm_nLeftRightMode(0);setButton(4);setPauseBtn(true);", calls());
	EXPECT_EQ("pause off all;", Game.Log);
	EXPECT_TRUE(joystickShown());
	EXPECT_TRUE(Screen->isPauseButtonShown());
}

TEST_F(PopupTest, AnswersReachTheAskingCallbackOnce)
{
	Screen->setPopup(popupAnswer, "Leave the game?", "Yes", "No");
	EXPECT_EQ("setPopup(Leave the game?,Yes,No);", calls());
	EXPECT_EQ(100, slotCounter());
	Screen->OnFSCommand("8", "");
	// The second press finds no receiver, since answering uses up the stored one. A double tap
	// must not confirm twice.
	Screen->OnFSCommand("8", "");
	EXPECT_EQ("yes;", g_PopupAnswers);

	Screen->setPopup(popupAnswer, "a", "b", "c");
	Screen->OnFSCommand("9", "");
	Screen->OnFSCommand("9", "");
	EXPECT_EQ("yes;no;", g_PopupAnswers);

	// A new question replaces the stored receiver without calling it.
	Screen->setPopup(popupAnswer, "a", "b", "c");
	// The first receiver is dropped silently: only "other yes;" is added below, with neither a yes
	// nor a no for the replaced question.
	Screen->setPopup(popupOtherAnswer, "a", "b", "c");
	Screen->OnFSCommand("8", "");
	EXPECT_EQ("yes;no;other yes;", g_PopupAnswers);

	// The notice's button goes to the notice receiver only.
	Screen->setsinglePopup(popupNotice, "Saved", "OK");
	// Question and notice wait side by side with separate receivers. Command 10 uses up the
	// notice's, and the check on getAnswerCallback shows that the question's is still stored.
	Screen->setPopup(popupAnswer, "a", "b", "c");
	Screen->OnFSCommand("10", "");
	Screen->OnFSCommand("10", "");
	EXPECT_EQ("yes;no;other yes;notice;", g_PopupAnswers);
	EXPECT_EQ(UI_GetItem::AnswerCallback(popupAnswer), Screen->getAnswerCallback());

	// Hidden popups forget their receivers.
	Screen->setsinglePopup(popupNotice, "Saved", "OK");
	calls();
	// The question asked before command 10 is still unanswered here, so each hide call has a
	// receiver to forget.
	Screen->hideMultiPopup();
	Screen->hideSinglePopup();
	EXPECT_EQ("hidePopup();hideSinglePopup();", calls());
	Screen->OnFSCommand("8", "");
	Screen->OnFSCommand("10", "");
	EXPECT_EQ("yes;no;other yes;notice;", g_PopupAnswers);
}

TEST_F(PopupTest, AnswerWithoutAPopupDoesNothing)
{
	// The first three are the answer commands with no popup open. The rest, and the null command
	// below, must also pass without an answer, a host event or a call into the movie.
	for (const char* command : {"8", "9", "10", "11", "", "x"})
		Screen->OnFSCommand(command, "");
	Screen->OnFSCommand(nullptr, nullptr);
	EXPECT_EQ("", g_PopupAnswers);
	EXPECT_TRUE(Host.events.empty());
	EXPECT_EQ("", calls());
}

TEST_F(PopupTest, APopupOpenedByTheAnswerKeepsItsOwnReceiver)
{
	Screen->setPopup(popupChainedAnswer, "Sell?", "Yes", "No");
	Screen->OnFSCommand("8", "");
	EXPECT_EQ("first yes;", g_PopupAnswers);
	// The receiver has to be taken out of the screen before it is called. Clearing it after the
	// call would wipe the one the chained question has just stored, and the "9" below would be
	// lost.
	EXPECT_EQ(UI_GetItem::AnswerCallback(popupAnswer), Screen->getAnswerCallback());
	Screen->OnFSCommand("9", "");
	EXPECT_EQ("first yes;no;", g_PopupAnswers);

	Screen->setsinglePopup(popupChainedNotice, "Sold", "OK");
	Screen->OnFSCommand("10", "");
	// The notice path keeps the same order: the stored receiver is already the second notice's
	// when the first one returns.
	EXPECT_EQ(UI_GetItem::NoticeCallback(popupNotice), Screen->getNoticeCallback());
	Screen->OnFSCommand("10", "");
	EXPECT_EQ("first yes;no;first notice;notice;", g_PopupAnswers);
}

TEST_F(PopupTest, InfoPopupCarriesTheButtonText)
{
	Screen->setItemInfoPopup(true, "A small potion");
	// The comma before the bracket shows that a third text was passed and is empty. An unpassed
	// one would read "undefined" and be removed by calls(). Below, a null text arrives as an empty
	// string in the same way.
	EXPECT_EQ("setInfoPopup(true,A small potion,);", calls());
	EXPECT_EQ(100, slotCounter());
	Screen->setItemInfoPopup(false, nullptr);
	EXPECT_EQ("setInfoPopup(false,,);", calls());
}

TEST_F(PopupTest, PauseButtonOpensTheMenuOnlyInFieldPlay)
{
	struct Row
	{
		const char* name;
		bool fieldPlay;
	};
	// Both rows share one screen and manager, so each starts by putting back the joystick, the
	// log, the events and the state. The first row leaves state 5, a hidden joystick and a counter
	// of 0.
	for (const Row& row : {Row{"field play", true}, Row{"battle, race or cut scene", false}})
	{
		SCOPED_TRACE(row.name);
		Game.FieldPlay = row.fieldPlay;
		UI_Joystick* joystick = dynamic_cast<UI_Joystick*>(Mgr->Get_Joystic());
		ASSERT_TRUE(joystick);
		joystick->setShow(true);
		Game.Log.clear();
		Host.events.clear();
		// After the field play row this is a real change from 5 to 0, which shows the screen again
		// and brings the counter back to 100 for the second row.
		Screen->setState(0);
		Screen->showPauseButton(true);
		calls();
		Screen->OnFSCommand("7", "");
		// The flag drops in both rows without a setPauseBtn call among the recorded ones, so the
		// screen relies on the movie to hide its own pause button.
		EXPECT_FALSE(Screen->isPauseButtonShown());
		if (row.fieldPlay)
		{
			EXPECT_EQ(std::vector<int>{27}, Host.events);
			EXPECT_EQ("menu;", Game.Log);
			EXPECT_FALSE(joystickShown());
			EXPECT_EQ("setm_nLeftRightMode(0);setButton(-1);", calls());
			// Opening the menu leaves state 5, the one without buttons, so a later setState(0)
			// counts as a change and restores them.
			EXPECT_EQ(5, Screen->getState());
			EXPECT_EQ(0, slotCounter()) << "slot 21 counts down to its hiding";
		}
		else
		{
			EXPECT_TRUE(Host.events.empty());
			EXPECT_EQ("", Game.Log);
			EXPECT_TRUE(joystickShown());
			EXPECT_EQ("", calls());
			EXPECT_EQ(0, Screen->getState());
			EXPECT_EQ(100, slotCounter());
		}
	}
}

TEST_F(PopupTest, FieldButtonsSendTheirEventsAndDismountOnlyWhileRiding)
{
	Screen->OnFSCommand("2", "");
	Screen->OnFSCommand("3", "");
	EXPECT_EQ((std::vector<int>{1, 0}), Host.events);

	Screen->OnFSCommand("6", "");
	EXPECT_EQ("", Game.Log);
	Game.Riding = true;
	Screen->OnFSCommand("6", "");
	EXPECT_EQ("script ZadozodGetoffZavera;", Game.Log);

	// Without a game nothing is asked of it.
	MenuMgr::setScreenHost(nullptr);
	Screen->OnFSCommand("6", "");
	Screen->OnFSCommand("7", "");
	// Log and events still hold the earlier entries, so equal contents mean that neither command
	// added anything.
	EXPECT_EQ("script ZadozodGetoffZavera;", Game.Log);
	EXPECT_EQ((std::vector<int>{1, 0}), Host.events);
}

//! The game's compiled HUD movie: the contract the screen calls and the buttons' answers.
class PopupMovieTest : public PopupTest
{
protected:
	// The recorder's screen from the base fixture stays loaded beside the Hud. The pointer is
	// moved to the Hud, so a chained question opens in the movie being looked at.
	void SetUp() override
	{
		PopupTest::SetUp();
		Hud.reset(new UI_GetItem(KV_ASSET_DIR "/data/swf/Menus/getItem_ipad.swf"));
		g_PopupScreen = Hud.get();
		ASSERT_TRUE(Hud->Load(Hud->m_swfPath, nullptr));
		Hud->Update(40, true);
	}

	void TearDown() override
	{
		g_PopupScreen = nullptr;
		Hud.reset();
		PopupTest::TearDown();
	}

	// A clip that isn't found counts as hidden, so a misspelt name only fails where the clip is
	// expected to show.
	bool visible(const char* name) const
	{
		swfrt::character* clip = Hud->Find(name);
		return clip && clip->get_visible();
	}

	// Gives "(none)" for a missing clip, which keeps it apart from a clip whose member is empty.
	std::string member(const char* path, const char* name) const
	{
		swfrt::character* clip = Hud->Find(path);
		if (!clip)
			return "(none)";
		swfrt::as_value value;
		clip->get_member(swfrt::kx_stringi(name), &value);
		return value.to_string();
	}

	// Runs the button's handler directly, without a touch position, so it also works on a button
	// that is not shown.
	void release(const char* button) { Hud->InvokeASCallback(button, "onRelease", nullptr, 0); }

	std::unique_ptr<UI_GetItem> Hud;
};

TEST_F(PopupMovieTest, StartsWithEverythingHidden)
{
	for (const char* name : {"idle_mc", "talk_btn", "use_btn", "ride_btn", "off_btn", "pause_btn", "popup_bg",
			 "yes_btn", "no_btn", "single_bg", "ok_btn", "info_bg", "info_btn"})
		EXPECT_FALSE(visible(name)) << name;
}

TEST_F(PopupMovieTest, ButtonStatesShowTheirButton)
{
	struct Row
	{
		int state;
		const char* shown;
	};
	// Each state differs from the one before it, because a repeated state would send nothing.
	// States 0 and 3 send different numbers but show the same clip, and the empty name for 5
	// matches none of the four.
	const Row rows[] = {{1, "use_btn"}, {2, "talk_btn"}, {4, "ride_btn"}, {0, "idle_mc"}, {3, "idle_mc"}, {5, ""}};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.state);
		Hud->setState(row.state);
		for (const char* name : {"idle_mc", "talk_btn", "use_btn", "ride_btn"})
			EXPECT_EQ(std::string(name) == row.shown, visible(name)) << name;
	}
	GameOption::setCustomizeJoystic(1);
	// The side is sent together with a state change, so the option alone moves nothing and a new
	// state has to follow it.
	Hud->setState(2);
	swfrt::character* talk = Hud->Find("talk_btn");
	ASSERT_TRUE(talk);
	// Flash matrices hold positions in twips, 20 to a pixel: 24 pixels are 480 and 880 pixels are
	// 17600. The second check reads talk_btn while use_btn is the one shown, so hidden buttons
	// move too.
	EXPECT_FLOAT_EQ(24.0f * 20.0f, talk->get_matrix().m_[0][2]) << "the buttons move to the left";
	GameOption::setCustomizeJoystic(0);
	Hud->setState(1);
	EXPECT_FLOAT_EQ(880.0f * 20.0f, talk->get_matrix().m_[0][2]);
}

TEST_F(PopupMovieTest, ARiderKeepsAWayOffTheMountBesideTalkAndUse)
{
	struct Row
	{
		bool riding;
		int state;
		bool off;
	};
	// TALK (2) and USE (1) keep a small OFF over them while riding; the riding state's own
	// button is OFF already.
	const Row rows[] = {{true, 2, true}, {true, 1, true}, {true, 4, false}, {true, 0, false}, {true, 5, false},
	                    {false, 2, false}, {false, 1, false}, {true, 2, true}};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(::testing::Message() << "riding " << row.riding << ", state " << row.state);
		Game.Riding = row.riding;
		Hud->Update(40, true);
		Hud->setState(row.state);
		EXPECT_EQ(row.off, visible("off_btn"));
	}
	// Getting off hides it under the TALK that stays.
	Game.Riding = false;
	// No state is set in between, so Update alone has to notice that the riding has ended and,
	// further down, that it has begun again.
	Hud->Update(40, true);
	EXPECT_FALSE(visible("off_btn"));
	EXPECT_TRUE(visible("talk_btn"));
	Game.Riding = true;
	Hud->Update(40, true);
	ASSERT_TRUE(visible("off_btn"));
	Hud->hideAll();
	EXPECT_FALSE(visible("off_btn")) << "hidden with the other buttons";
	// hideAll keeps state 2, so another setState(2) would show nothing. Going to 1 is a change and
	// brings OFF back with USE.
	Hud->setState(1);
	ASSERT_TRUE(visible("off_btn"));
	Game.Log.clear();
	release("off_btn");
	EXPECT_EQ("script ZadozodGetoffZavera;", Game.Log);
	EXPECT_TRUE(Host.events.empty()) << "getting off neither talks nor uses";
	GameOption::setCustomizeJoystic(1);
	Hud->setState(2);
	const swfrt::character* off = Hud->Find("off_btn");
	ASSERT_TRUE(off);
	EXPECT_FLOAT_EQ(24.0f * 20.0f, off->get_matrix().m_[0][2]) << "it moves to the left with the others";
	GameOption::setCustomizeJoystic(0);
}

TEST_F(PopupMovieTest, QuestionButtonsAnswerAndAChainedQuestionStaysUp)
{
	Hud->setPopup(popupChainedAnswer, "Sell the sword?", "Yes", "No");
	EXPECT_TRUE(visible("popup_bg"));
	EXPECT_TRUE(visible("yes_btn"));
	EXPECT_EQ("Sell the sword?", member("popup_txt", "text"));
	EXPECT_EQ("No", member("no_btn.label_txt", "text"));

	// The handler runs the first answer, which asks the second question before the handler
	// returns. The first button must not close the popup after that, or the new question would
	// vanish.
	release("yes_btn");
	EXPECT_EQ("first yes;", g_PopupAnswers);
	EXPECT_TRUE(visible("popup_bg")) << "the second question is up";
	EXPECT_EQ("Sure?", member("popup_txt", "text"));

	release("no_btn");
	EXPECT_EQ("first yes;no;", g_PopupAnswers);
	EXPECT_FALSE(visible("popup_bg"));
	EXPECT_FALSE(visible("no_btn"));
}

TEST_F(PopupMovieTest, NoticeInfoAndPauseButtons)
{
	Hud->setsinglePopup(popupNotice, "Saved.", "OK");
	EXPECT_TRUE(visible("ok_btn"));
	EXPECT_EQ("Saved.", member("single_txt", "text"));
	release("ok_btn");
	EXPECT_EQ("notice;", g_PopupAnswers);
	EXPECT_FALSE(visible("single_bg"));

	Hud->setItemInfoPopup(true, "Heals 50 HP");
	EXPECT_TRUE(visible("info_bg"));
	EXPECT_EQ("Heals 50 HP", member("info_txt", "text"));
	release("info_btn");
	EXPECT_FALSE(visible("info_bg"));

	Hud->setState(0);
	Hud->showPauseButton(true);
	EXPECT_TRUE(visible("pause_btn"));
	release("pause_btn");
	EXPECT_EQ(std::vector<int>{27}, Host.events);
	EXPECT_EQ("menu;", Game.Log);
	EXPECT_FALSE(visible("pause_btn"));
	EXPECT_EQ(5, Hud->getState());

	// State 5 hides this button, but its handler still answers. Event 1 is added after the menu's
	// 27, as the events are not cleared in between.
	release("talk_btn");
	EXPECT_EQ((std::vector<int>{27, 1}), Host.events);
}

} // namespace
