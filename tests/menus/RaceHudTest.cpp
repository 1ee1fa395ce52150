// The ride race HUD against a fake race and a movie written by swfwrite whose timeline
// functions write each call into the root's "calls" member.

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Race.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

std::string raceHudWriteMovie()
{
	// The number is how many arguments the recorder writes down. The 13 of setResult are the item,
	// its name, two flags and three times split into minutes, seconds and hundredths.
	const std::vector<std::pair<std::string, int>> functions = {{"init", 0}, {"setStr", 13}, {"setLanguage", 1},
		{"startCountdown", 0}, {"displayTime", 1}, {"displayFlag", 2}, {"setHandle", 1}, {"setSpeed", 1},
		{"displayFinish", 0}, {"setResult", 13}, {"hideAll", 0}, {"setPause", 1}, {"setExit", 0}};
	std::string actions;
	for (const auto& function : functions)
		actions += menuTestRecorder(function.first, function.second);
	return menuTestCompileMovie("race_hud", menuTestRecorderMovieText(actions, "0,9600,0,6400"));
}

// Stands in for the race. Calls that change something go to one log in order, so a test can check
// sequence as well as content; the three gauge factors are plain fields a test sets.
class RaceHudFakeGame : public IScreenHost
{
public:
	void setRacePause(bool pause) override { log += std::string("pause ") + (pause ? "1" : "0") + ";"; }
	void speedButtonPressed() override { log += "speed;"; }
	void setRaceState(int state) override { log += "state " + std::to_string(state) + ";"; }
	float getMaxSpeed() const override { return maxSpeed; }
	float getHandlingSense() const override { return sense; }
	float getSpeedMultiplier() const override { return multiplier; }
	void setJoystickShown(bool shown) override { log += std::string("joystick ") + (shown ? "1" : "0") + ";"; }
	void openInGameMenuFromRace() override { log += "menu;"; }

	// Emptying the log here lets the next expectation name just the calls made since the last
	// take.
	std::string take()
	{
		std::string text = log;
		log.clear();
		return text;
	}

	std::string log;
	float maxSpeed = 0.0f;
	float sense = 0.0f;
	float multiplier = 0.0f;
};

class RaceHudTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = raceHudWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		ASSERT_FALSE(s_movie.empty());
		manager.init();
		// The host is set through a static call and so is held outside this fixture; TearDown
		// takes it back before game is destroyed.
		MenuMgr::setScreenHost(&game);
		hud.Create(s_movie.c_str());
		ASSERT_TRUE(hud.Load(hud.m_swfPath, nullptr));
		hud.Update(40, true);
		// Drops whatever loading and the first update recorded, so a test starts from an empty
		// record.
		takeCalls();
	}

	void TearDown() override
	{
		MenuMgr::setScreenHost(nullptr);
		hud.Unload();
	}

	// Reads the movie's record and resets it to an empty text, so two takes in a row don't report
	// the same call twice.
	std::string takeCalls()
	{
		swfrt::character* root = hud.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value calls;
		root->get_member(swfrt::kx_stringi("calls"), &calls);
		const std::string text = calls.to_string();
		hud.SetMember("_root", "calls", "");
		return text;
	}

	static std::string s_movie;
	static bool s_startedFlash;

	MenuMgr manager;
	RaceHudFakeGame game;
	UI_Race hud;
};

std::string RaceHudTest::s_movie;
bool RaceHudTest::s_startedFlash = false;

TEST_F(RaceHudTest, TimeTexts)
{
	// Seconds and hundredths are padded to two digits, while the minutes are left out when zero
	// and otherwise unpadded: 0, 5, 7 gives 05.07 and 1, 5, 7 gives 1:05.07.
	hud.displayTime(0, 5, 7);
	hud.displayTime(1, 5, 7);
	hud.displayTime(12, 0, 99);
	EXPECT_EQ("displayTime(05.07);displayTime(1:05.07);displayTime(12:00.99);", takeCalls());
	// Out-of-range values from a broken timer still fit the buffer.
	EXPECT_STREQ("-2147483648.-2147483648",
		UI_Race::formatTime(std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min()));
}

TEST_F(RaceHudTest, ResultPanel)
{
	// 65432 ms is 1 min 5 s 43 hundredths, the rest being cut off. The negative record means none
	// yet, so the run's own time appears in the record's place too.
	hud.displayResult(65432, -1, 90000, 20001);
	const std::string calls = takeCalls();
	// The kind name depends on the item table; the rest is fixed.
	const std::size_t flags = calls.find(",true,true,1,5,43,1,5,43,1,30,0);");
	ASSERT_NE(std::string::npos, flags) << calls;
	EXPECT_EQ(0u, calls.find("setResult(20001,"));

	// The first flag is true for a missing or beaten record, the second for a time strictly under
	// the limit: 64999 against 64999 fails. The old record is replaced on the panel when both
	// hold, so 64999 against a record of 65000 still shows 1,5,0.
	const struct
	{
		int time;
		int record;
		int limit;
		const char* tail;
	} rows[] = {
		{65432, -10, 60000, "true,false,1,5,43,0,0,-1,1,0,0);"},
		{65432, 65000, 90000, "false,true,1,5,43,1,5,0,1,30,0);"},
		{64999, 65000, 64999, "true,false,1,4,99,1,5,0,1,4,99);"},
		// A finished run that beats the record is the best time itself.
		{60500, 65000, 90000, "true,true,1,0,50,1,0,50,1,30,0);"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.record);
		hud.displayResult(row.time, row.record, row.limit, -1);
		const std::string text = takeCalls();
		EXPECT_EQ(0u, text.find("setResult(-1,")) << text;
		EXPECT_NE(std::string::npos, text.find(row.tail)) << text;
	}
}

TEST_F(RaceHudTest, SteeringAndSpeedGauges)
{
	// The gauge is 50 plus steering times sense, kept within 1 to 100: 0.5 * 20 gives 60, and -1 *
	// 80 would give -30 but stops at 1. NaN rests in the middle.
	const struct
	{
		float steering;
		float sense;
		int value;
	} handles[] = {
		{0.0f, 30.0f, 50}, {-1.0f, 80.0f, 1}, {-1.0f, 50.0f, 1}, {1.0f, 80.0f, 100}, {0.5f, 20.0f, 60},
		{-0.99f, 50.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1.0f, 50}, {1e30f, 1e30f, 100},
	};
	for (const auto& row : handles)
		EXPECT_EQ(row.value, UI_Race::handleValue(row.steering, row.sense)) << row.steering << " " << row.sense;

	// Speed is capped by the maximum and cut to a whole number before the multiplier applies: 7.9
	// becomes 7, times 1.5 is 10.5, shown as 10. Huge products stop at the largest int.
	const struct
	{
		float speed;
		float multiplier;
		float maxSpeed;
		int value;
	} speeds[] = {
		{-3.0f, 2.0f, 10.0f, 0}, {25.0f, 2.0f, 10.5f, 20}, {7.9f, 1.5f, 10.0f, 10}, {5.0f, 0.0f, 10.0f, 0},
		{1e30f, 1e30f, 1e30f, 2147483647},
	};
	for (const auto& row : speeds)
		EXPECT_EQ(row.value, UI_Race::speedValue(row.speed, row.multiplier, row.maxSpeed)) << row.speed;

	game.sense = 25.0f;
	game.multiplier = 2.0f;
	game.maxSpeed = 30.0f;
	hud.setHandle(-1.0f);
	hud.setSpeed(40.0f);
	EXPECT_EQ("setHandle(25);setSpeed(60);", takeCalls());
	// Without a host there are no factors to ask for, so the gauges fall back to the middle and to
	// zero.
	MenuMgr::setScreenHost(nullptr);
	hud.setHandle(0.7f);
	hud.setSpeed(40.0f);
	EXPECT_EQ("setHandle(50);setSpeed(0);", takeCalls());
}

TEST_F(RaceHudTest, FscommandsReachTheRace)
{
	// Command 5 must pause before it opens the menu. Unknown numbers and text that is no number
	// reach nothing.
	const struct
	{
		const char* command;
		const char* log;
	} rows[] = {
		{"2", "speed;"}, {"3", "state 3;"}, {"4", "state 7;"}, {"5", "pause 1;menu;"}, {"0", ""}, {"6", ""},
		{"x", ""},
	};
	for (const auto& row : rows)
	{
		hud.OnFSCommand(row.command, "");
		EXPECT_EQ(row.log, game.take()) << row.command;
	}
	hud.OnFSCommand(nullptr, nullptr);
	EXPECT_EQ("", takeCalls());
}

TEST_F(RaceHudTest, PauseResumesTheRaceAndTheMovieFollows)
{
	// The host gets pause 0 for both arguments; the argument itself goes to the movie.
	hud.setPause(true);
	EXPECT_EQ("pause 0;", game.take());
	hud.setPause(false);
	EXPECT_EQ("pause 0;", game.take());
	EXPECT_EQ("setPause(true);setPause(false);", takeCalls());
}

TEST_F(RaceHudTest, InitAndExit)
{
	hud.init();
	EXPECT_EQ("joystick 0;", game.take());
	// Texts go in first, then the language, then the movie's own init, and the find calls pin that
	// order.
	const std::string calls = takeCalls();
	EXPECT_EQ(0u, calls.find("setStr(")) << calls;
	EXPECT_NE(std::string::npos, calls.find(");setLanguage(0);init();")) << calls;
	EXPECT_EQ(1, manager.getSlotState(MenuMgr::SlotRace).visible);

	hud.setStart();
	hud.displayFlag(2, 9);
	hud.displayFinish();
	hud.hideAll();
	EXPECT_EQ("startCountdown();displayFlag(2,9);displayFinish();hideAll();", takeCalls());

	// Leaving gives back the joystick that init hid.
	hud.setExit();
	EXPECT_EQ("setExit();", takeCalls());
	EXPECT_EQ("joystick 1;", game.take());
}

} // namespace
