// The race HUD on the game's own race movie from the asset folder: the functions are there,
// the countdown ends in the racing command and the buttons reach the race.

#include <string>

#include <gtest/gtest.h>

#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Race.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Plays the race's part and writes the HUD's requests into one string, so a single comparison
// checks which were made, how often and in what order.
class RaceHudMovieGame : public IScreenHost
{
public:
	void setRacePause(bool pause) override { log += pause ? "pause;" : "resume;"; }
	void speedButtonPressed() override { log += "speed;"; }
	void setRaceState(int state) override { log += "state " + std::to_string(state) + ";"; }
	float getMaxSpeed() const override { return 50.0f; }
	float getHandlingSense() const override { return 40.0f; }
	float getSpeedMultiplier() const override { return 2.0f; }
	// Left out of the log on purpose: the tests compare the whole string, and joystick calls would
	// get between the entries they look for.
	void setJoystickShown(bool) override {}
	void openInGameMenuFromRace() override { log += "menu;"; }

	std::string log;
};

// Runs the HUD against the real movie, with the recording game as its screen host. Texts and
// visibility are read from the movie, and what the buttons do is read from the log.
class RaceHudMovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		startedFlash = menuTestStartFlash();
		manager.init();
		MenuMgr::setScreenHost(&game);
		hud.Create((menuTestGameMovie("race_ipad")).c_str());
		ASSERT_TRUE(hud.Load(hud.m_swfPath, nullptr));
		hud.Update(33, true);
	}

	void TearDown() override
	{
		// The host is unset before the movie is unloaded, and the movie goes before Flash is
		// finished.
		MenuMgr::setScreenHost(nullptr);
		hud.Unload();
		menuTestFinishFlash(startedFlash);
	}

	// Looks up twice, first the named object in the root and then its field. If either is missing
	// the value stays unset, so the helper never works on a null object.
	swfrt::as_value member(const char* name, const char* field)
	{
		swfrt::as_value value;
		swfrt::character* root = hud.GetFlashRoot();
		swfrt::as_value object;
		if (root && root->get_member(swfrt::kx_stringi(name), &object) && object.to_object())
			object.to_object()->get_member(swfrt::kx_stringi(field), &value);
		return value;
	}

	std::string text(const char* name) { return member(name, "text").to_string(); }

	bool startedFlash = false;
	MenuMgr manager;
	RaceHudMovieGame game;
	UI_Race hud;
};

// The HUD reaches these functions by name at run time, so the compiler can't notice a renamed one.
// Asking for is_function also rejects a clip or variable that happens to have the name.
TEST_F(RaceHudMovieTest, MovieHoldsEveryFunctionTheHudCalls)
{
	const char* functions[] = {"init", "setStr", "setLanguage", "startCountdown", "displayTime", "displayFlag",
		"setHandle", "setSpeed", "displayFinish", "setResult", "hideAll", "setPause", "setExit"};
	swfrt::character* root = hud.GetFlashRoot();
	ASSERT_NE(nullptr, root);
	for (const char* name : functions)
	{
		swfrt::as_value value;
		EXPECT_TRUE(root->get_member(swfrt::kx_stringi(name), &value) && value.is_function()) << name;
	}
}

TEST_F(RaceHudMovieTest, CountdownTimeFlagsButtonsAndResult)
{
	hud.InvokeASCallback("_root", "init", nullptr, 0);
	// Spur! shows only from the countdown's end: before it nothing lies under a popup.
	EXPECT_FALSE(member("speed_btn", "_visible").to_bool());
	EXPECT_TRUE(member("pause_btn", "_visible").to_bool());
	hud.setStart();
	EXPECT_EQ("3", text("count_txt"));
	// Stops at the first log entry. The limit of 100 steps lets a countdown that never ends fail
	// at the check below instead of looping forever. The button is looked at before each step, so
	// it isn't expected hidden after the step that starts the race.
	for (int frame = 0; frame < 100 && game.log.empty(); ++frame)
	{
		EXPECT_FALSE(member("speed_btn", "_visible").to_bool()) << frame;
		hud.Update(33, true);
	}
	EXPECT_EQ("state 3;", game.log);
	EXPECT_FALSE(member("count_txt", "_visible").to_bool());
	EXPECT_TRUE(member("speed_btn", "_visible").to_bool());
	game.log.clear();

	hud.displayTime(1, 5, 7);
	// Minutes are written as they are, while seconds and hundredths are filled to two digits: 1, 5
	// and 7 give "1:05.07".
	EXPECT_EQ("1:05.07", text("time_txt"));
	hud.displayFlag(2, 9);
	EXPECT_EQ("2 / 9", text("flag_txt"));

	hud.InvokeASCallback("speed_btn", "onRelease", nullptr, 0);
	hud.InvokeASCallback("pause_btn", "onRelease", nullptr, 0);
	// One press of the pause button makes two requests, and the race has to be paused before the
	// menu opens.
	EXPECT_EQ("speed;pause;menu;", game.log);
	game.log.clear();

	// Times are in milliseconds: 65432 is 1 minute, 5 seconds and 432 thousandths, shown as 43
	// hundredths. The -1 in second place stands for no earlier record, so the run's own time fills
	// the best time too.
	hud.displayResult(65432, -1, 90000, -1);
	EXPECT_EQ("1:05.43", text("result_time_txt"));
	EXPECT_EQ("1:05.43", text("result_record_txt")) << "a first finish is the best time";
	EXPECT_EQ("1:30.00", text("result_limit_txt"));
	EXPECT_TRUE(member("result_btn", "_visible").to_bool());
	// Spur! is hidden again once the result is up, as it was before the start.
	EXPECT_FALSE(member("speed_btn", "_visible").to_bool());
	hud.InvokeASCallback("result_btn", "onRelease", nullptr, 0);
	EXPECT_EQ("state 7;", game.log);
}

TEST_F(RaceHudMovieTest, ARunOutOfTimeSaysSoAndShowsNoTime)
{
	// setStr takes its texts by position, so the order of the words is part of the contract:
	// "Goal!" is second and "Time's up!" twelfth.
	swfrt::as_value texts[13];
	const char* words[13] = {"Flags", "Goal!", "Race Result", "Your time", "Best time", "Time limit", "Paused", "Time",
		"OK", "Spur!", "New best time!", "Time's up!", "No time is kept."};
	for (int i = 0; i < 13; ++i)
		texts[i].set_string(words[i]);
	hud.InvokeASCallback("_root", "init", nullptr, 0);
	hud.InvokeASCallback("_root", "setStr", texts, 13);
	// Time and remaining time add up to the limit of 90000 in both rows: 60000 with 30000 left is
	// a finish, 90000 with 0 left is a run out of time.
	const struct
	{
		int remaining;
		int time;
		const char* banner;
		const char* title;
		const char* shown;
		const char* note;
		const char* best;
	} cases[] = {{30000, 60000, "Goal!", "Race Result", "1:00.00", "New best time!", "1:00.00"},
		{0, 90000, "Time's up!", "Time's up!", "--:--.--", "No time is kept.", "--:--.--"}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.banner);
		// displayFinish gets no argument, so the banner has to follow from the time shown last:
		// 30000 becomes 30 seconds left and "Goal!", 0 becomes "Time's up!".
		hud.displayTime(0, c.remaining / 1000, 0);
		hud.displayFinish();
		EXPECT_TRUE(member("finish_txt", "_visible").to_bool());
		EXPECT_EQ(c.banner, text("finish_txt"));
		// No earlier record is passed in either row. The second row must therefore show dashes as
		// its best time and not the 1:00.00 left over from the first.
		hud.displayResult(c.time, -1, 90000, -1);
		EXPECT_EQ(c.title, text("result_title_txt"));
		EXPECT_EQ(c.shown, text("result_time_txt"));
		EXPECT_EQ(c.note, text("result_note_txt"));
		EXPECT_EQ(c.best, text("result_record_txt"));
	}
}

// The countdown's digits stand whole in the view and in its middle half, not in a corner.
TEST_F(RaceHudMovieTest, TheCountdownStandsInTheViewsMiddle)
{
	hud.InvokeASCallback("_root", "init", nullptr, 0);
	hud.setStart();
	ASSERT_TRUE(member("count_txt", "_visible").to_bool());
	const double x = member("count_txt", "_x").to_number(), y = member("count_txt", "_y").to_number();
	const double w = member("count_txt", "_width").to_number(), h = member("count_txt", "_height").to_number();
	EXPECT_GE(x, 0.0);
	EXPECT_GE(y, 0.0);
	// The view is taken as 1024 by 600. Position plus size must stay inside it, so no digit is cut
	// off at an edge.
	EXPECT_LE(x + w, 1024.0);
	EXPECT_LE(y + h, 600.0);
	EXPECT_GE(h, 120.0) << "the digits' height fits";
	// Tests the centre of the field and not its left edge, against a quarter and three quarters of
	// 1024. A field at 400 with a width of 200 has its centre at 500 and passes; the same field at
	// 0 has it at 100 and fails.
	const double middle = x + w / 2;
	EXPECT_GT(middle, 256.0) << "the countdown stands in the view's left quarter";
	EXPECT_LT(middle, 768.0);
}

} // namespace
