// The battle HUD on the game's own battle movie from the asset folder: every function the HUD
// calls is there, the fills reach the movie's fields and the movie's buttons bring a command
// round back to the battle.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rpg/CCharacterManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/FakeBattleHudSink.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

typedef FakeBattleHudSink BattleHudMovieBattle;

// Loads the battle movie afresh for each test. Calls go in through the HUD, and what the movie's
// buttons send back is collected as text in battle.log, so a test can check both directions.
class BattleHudMovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		startedFlash = menuTestStartFlash();
		manager.init();
		// Set before the movie loads; the limit-break marker test relies on it.
		battle.limitBreak = true;
		UI_Battle::setBattle(&battle);
		hud.Create((menuTestGameMovie("battle_ipad")).c_str());
		// A failed load ends the set-up here, and the test body is not run.
		ASSERT_TRUE(hud.Load(hud.m_swfPath, nullptr));
		// One step of the movie, so that its first frame has run before a test looks at its clips.
		hud.Update(40, true);
	}

	void TearDown() override
	{
		// The HUD class keeps the battle in a static pointer, which would outlive this fixture's
		// member. It is cleared before anything else goes.
		UI_Battle::setBattle(nullptr);
		hud.Unload();
		// Told whether SetUp was the one to start Flash, so that a player already running is not
		// ended here.
		menuTestFinishFlash(startedFlash);
	}

	// Looks up a named object on the movie's root; null when there is no root or no member of that
	// name.
	swfrt::as_object* clip(const char* name)
	{
		swfrt::character* root = hud.GetFlashRoot();
		swfrt::as_value value;
		if (!root || !root->get_member(swfrt::kx_stringi(name), &value))
			return nullptr;
		return value.to_object();
	}

	// Reads a field of a clip straight from the movie. A missing clip leaves the value undefined,
	// which one test below uses to show that a clip does not exist.
	swfrt::as_value member(const char* name, const char* field)
	{
		swfrt::as_value value;
		if (swfrt::as_object* object = clip(name))
			object->get_member(swfrt::kx_stringi(field), &value);
		return value;
	}

	std::string text(const char* name) { return member(name, "text").to_string(); }

	//! The text on a button's label.
	std::string label(const char* button)
	{
		// A button's label is an object of its own, so its text takes a second lookup.
		swfrt::as_value field = member(button, "label_txt");
		swfrt::as_value value;
		if (swfrt::as_object* object = field.to_object())
			object->get_member(swfrt::kx_stringi("text"), &value);
		return value.to_string();
	}

	//! The HUD's texts as the game's English table gives them (the test has no text table).
	void giveTexts()
	{
		// The movie tells the texts apart by position alone, so order and count must match what
		// its setStr expects.
		const char* rows[13] = {
			"Attack", "Skill", "Item", "Defend", "Escape", "Auto", "HP", "MP", "Limit", "Target", "Pause", "Resume", "Queue"};
		swfrt::as_value values[13];
		for (int i = 0; i < 13; ++i)
			values[i].set_string(rows[i]);
		hud.InvokeASCallback("_root", "setStr", values, 13);
	}

	// Calls the handler by name, without a mouse position, so whether the button is visible or can
	// be hit plays no part.
	void press(const char* button, const char* handler) { hud.InvokeASCallback(button, handler, nullptr, 0); }

	bool startedFlash = false;
	MenuMgr manager;
	BattleHudMovieBattle battle;
	// Declared last and so destroyed first, while the manager and the battle still exist.
	UI_Battle hud;
};

TEST_F(BattleHudMovieTest, MovieHoldsEveryFunctionTheHudCalls)
{
	// Names exactly as they are looked up. The blank at the end of "setHaveLimitBreak " is part of
	// the name; trimming it would ask for a different member.
	const char* functions[] = {"setLanguage", "setStr", "initSWF", "setWindButton", "SetAction", "visibleCharUI",
		"setCharLimitBreakGauge", "setCharHp", "setCharMp", "setAiTypeStr", "allhideCommond", "setTotTapScroll",
		"initTabButton", "setTotTapScrollItem", "setItemEnd", "completeSetItemButton", "updateMonsterList",
		"setCurrentCharIndex", "setQueue", "setPauseAni", "setRunAwayVisible", "setStateCommandBtn", "setSkillEnd",
		"completeSetSkillButton", "setFullPartyControlMode", "setHaveLimitBreak ", "setDamageTotal", "SetDamage",
		"setHeal", "showDodge", "showCritical", "setParalizeUI", "removeSilenceUI", "setSenseUI", "removeSenseUI",
		"setDetailSenseUI", "setSkillNamePopup", "setSkillNamePopupCutScean", "ShowAction", "HideAction",
		"initFlashEfFromCpp"};
	swfrt::character* root = hud.GetFlashRoot();
	ASSERT_NE(nullptr, root);
	for (const char* name : functions)
	{
		swfrt::as_value value;
		// A plain variable of the same name is not enough; the member has to be callable.
		EXPECT_TRUE(root->get_member(swfrt::kx_stringi(name), &value) && value.is_function()) << name;
	}

	// The limit-break marker answers the call by its path.
	EXPECT_FALSE(member("limit_mc", "_visible").to_bool());
	// The marker is hidden just before, so its appearance comes from this command.
	hud.OnFSCommand("27", "");
	EXPECT_TRUE(member("limit_mc", "_visible").to_bool());
}

TEST_F(BattleHudMovieTest, ButtonsBringACommandRoundBack)
{
	BattleHudFighter hero;
	hero.slot = 0;
	hero.name = "Ayla";
	hero.hp = 120;
	hero.maxHp = 150;
	// The fighters must be in the battle before SetFirstScreen, which fills the panels from them.
	battle.partyFighters = {hero};
	BattleHudFighter crab;
	crab.slot = 3;
	battle.enemies = {crab};

	hud.SetFirstScreen(2, false);
	EXPECT_EQ("Ayla", text("char0_name_txt"));
	EXPECT_TRUE(member("attack_btn", "_visible").to_bool());
	EXPECT_FALSE(member("win_btn", "_visible").to_bool());

	press("skill_tab_btn", "onRelease");
	// A command number followed by its arguments in brackets, here none. The log is emptied after
	// each step, so the next check sees that step alone.
	EXPECT_EQ("cmd 8 [];", battle.log);
	battle.log.clear();
	// The skill's number is 12 and its cost 8; the button sends the number back.
	hud.setSkillButton("Fire", 12, 8, 1, false, false);
	EXPECT_TRUE(member("list0_btn", "_visible").to_bool());

	press("list0_btn", "onRelease");
	EXPECT_EQ("cmd 0 [12];", battle.log);
	battle.log.clear();
	// Target buttons follow the enemies' slots: the crab in slot 3 has one, the empty slot 1 has
	// none.
	EXPECT_FALSE(member("target1_btn", "_visible").to_bool());
	EXPECT_TRUE(member("target3_btn", "_visible").to_bool());

	// A target needs both handlers, press and then release; the log is checked after the pair.
	press("target3_btn", "onPress");
	press("target3_btn", "onRelease");
	// The choice of slot 3 is sent with command 4 and confirmed with command 5, whose -1 names no
	// particular member.
	EXPECT_EQ("target 3;cmd 4 [3];cmd 5 [-1];", battle.log);
	battle.log.clear();

	// The first argument picks the number field, so fighter 0 shows 42 in dmg0_txt.
	hud.SetDamage(0, 42, 200, 200);
	EXPECT_EQ("42", text("dmg0_txt"));
	EXPECT_TRUE(member("dmg0_txt", "_visible").to_bool());
	press("pause_btn", "onRelease");
	EXPECT_EQ("pause 10;menu 2;", battle.log);
	EXPECT_TRUE(member("pause_mc", "_visible").to_bool());

	// The end screen takes away the commands and the party's names together.
	hud.SetEndScreen();
	EXPECT_FALSE(member("attack_btn", "_visible").to_bool());
	EXPECT_FALSE(member("char0_name_txt", "_visible").to_bool());
}

TEST_F(BattleHudMovieTest, AChosenEntryClosesTheList)
{
	press("skill_tab_btn", "onRelease");
	hud.setSkillButton("Fire", 12, 8, 1, false, false);
	hud.setSkillButton("Frost", 13, 8, 1, false, false);
	// Starts the list over, so the Fire that follows becomes list0 again and not a third entry.
	hud.OnFSCommand("24", "");
	hud.setSkillButton("Fire", 12, 8, 1, false, false);
	// Without an open list the check that it closes would prove nothing.
	ASSERT_TRUE(member("list_bg", "_visible").to_bool());
	battle.log.clear();
	press("list0_btn", "onRelease");
	EXPECT_EQ("cmd 0 [12];", battle.log);
	EXPECT_FALSE(member("list_bg", "_visible").to_bool());
	EXPECT_FALSE(member("list0_btn", "_visible").to_bool());
}

TEST_F(BattleHudMovieTest, PopupsStandWhollyOnTheStageWhereTheyAreSentAndFade)
{
	hud.SetFirstScreen(0, false);
	struct Box
	{
		double Left, Top, Right, Bottom;
	};
	// The position comes from the movie, while the size is passed in, since the check is about the
	// room a popup needs on the stage.
	auto box = [this](const char* name, double w, double h) {
		const double x = member(name, "_x").to_number();
		const double y = member(name, "_y").to_number();
		return Box{x, y, x + w, y + h};
	};
	// Screen points (1024 x 600) of struck fighters, corners included.
	const int points[][2] = {{0, 0}, {1023, 300}, {1023, 599}, {0, 599}, {512, 300}, {900, 150}};
	for (const auto& p : points)
	{
		SCOPED_TRACE(testing::Message() << "at " << p[0] << "," << p[1]);
		// Centres: as near the point as the placement (and the bands) let them be.
		const struct
		{
			const char* Clip;
			// Low and High limit the centre. DODGE is 86 wide, so its centre can go from 43 to 480
			// - 43 = 437. CRITICAL is 200 wide and ends at 380, but starts at 115 rather than 100.
			// A fighter at stage x 470 thus gets them centred at 437 and 380.
			double W, H, Low, High;
		} popups[] = {{"dodge_txt", 86, 32, 43, 437}, {"critical_txt", 200, 33, 115, 380}};
		hud.showDodge(p[0], p[1], 0);
		hud.showCritical(p[0], p[1], 0);
		int x = p[0], y = p[1];
		// Converts the screen point to stage units in place, hence the copies of p.
		manager.scaleXY(x, y);
		for (const auto& popup : popups)
		{
			SCOPED_TRACE(popup.Clip);
			const Box b = box(popup.Clip, popup.W, popup.H);
			EXPECT_TRUE(member(popup.Clip, "_visible").to_bool());
			EXPECT_GE(b.Left, 0.0);
			EXPECT_GE(b.Top, 0.0);
			EXPECT_LE(b.Right, 480.0) << "clipped at the right edge";
			EXPECT_LE(b.Bottom, 320.0);
			EXPECT_NEAR(std::max(popup.Low, std::min(double(x), popup.High)), (b.Left + b.Right) / 2, 1.0);
		}
	}
	// Same x, two heights: the difference in Top comes from the fighter's y alone.
	hud.showCritical(512, 500, 0);
	const Box low = box("critical_txt", 200, 33);
	hud.showCritical(512, 150, 0);
	EXPECT_LT(box("critical_txt", 200, 33).Top, low.Top) << "a higher fighter's CRITICAL stands higher";

	hud.SetDamage(1, 42, 600, 300);
	hud.setSkillNamePopup("Sword Strike");
	const double shownAt = member("dmg1_txt", "_y").to_number();
	// A single step must already move the number up; y grows downwards, so it gets smaller.
	hud.Update(40, true);
	EXPECT_LT(member("dmg1_txt", "_y").to_number(), shownAt) << "the number rises";
	// Steps of 40 add up to 3,200, enough for the popups to fade.
	for (int f = 0; f < 80; ++f)
		hud.Update(40, true);
	for (const char* clip : {"dmg1_txt", "dodge_txt", "critical_txt", "skill_txt"})
		EXPECT_FALSE(member(clip, "_visible").to_bool()) << clip << " faded away";
	// A new blow shows its number afresh.
	hud.SetDamage(1, 7, 600, 300);
	EXPECT_TRUE(member("dmg1_txt", "_visible").to_bool());
	// The field is used again after fading, so its alpha must be back at full and not where the
	// fade left it.
	EXPECT_NEAR(100, member("dmg1_txt", "_alpha").to_number(), 0.5);
}

TEST_F(BattleHudMovieTest, EscapeStaysWhenARunEndsAndTheActingMemberIsNamed)
{
	BattleHudFighter hero;
	hero.name = "Ayla";
	BattleHudFighter mate;
	mate.slot = 1;
	mate.name = "Brun";
	battle.partyFighters = {hero, mate};
	hud.SetFirstScreen(0, false);
	giveTexts();
	EXPECT_TRUE(member("runaway_btn", "_visible").to_bool());
	// While a run is pending the Stay button shows; taking the run back hides Stay and leaves
	// Escape.
	hud.setRunAwayVisible(true);
	EXPECT_TRUE(member("stay_btn", "_visible").to_bool()) << "a run asked for can be called off";
	hud.setRunAwayVisible(false);
	EXPECT_FALSE(member("stay_btn", "_visible").to_bool());
	EXPECT_TRUE(member("runaway_btn", "_visible").to_bool()) << "Escape is still there";

	EXPECT_EQ("> Ayla", text("current_txt"));
	EXPECT_TRUE(member("acting_mc", "_visible").to_bool());
	const double first = member("acting_mc", "_y").to_number();
	// No entries, mode 2 and member 1: the call makes Brun the acting member.
	hud.setQueue(2, std::vector<BattleHudQueued>(), 1);
	EXPECT_EQ("> Brun", text("current_txt"));
	// The marker stands 3 above the acting member's panel, and so moves down for the second
	// member.
	EXPECT_NEAR(member("char1_bg", "_y").to_number() - 3, member("acting_mc", "_y").to_number(), 0.5);
	EXPECT_GT(member("acting_mc", "_y").to_number(), first);

	// Auto: the button lit in its frame while the others fight by themselves; no second word
	// says it elsewhere.
	hud.OnFSCommand("25", "");
	EXPECT_TRUE(member("auto_mc", "_visible").to_bool());
	EXPECT_LE(member("auto_mc", "_x").to_number(), member("party_btn", "_x").to_number()) << "the frame is round Auto";
	// Together the four checks say that the frame encloses the button, taken as 70 wide and 24
	// high.
	EXPECT_GE(member("auto_mc", "_x").to_number() + member("auto_mc", "_width").to_number(),
		member("party_btn", "_x").to_number() + 70);
	EXPECT_LE(member("auto_mc", "_y").to_number(), member("party_btn", "_y").to_number());
	EXPECT_GE(member("auto_mc", "_y").to_number() + member("auto_mc", "_height").to_number(),
		member("party_btn", "_y").to_number() + 24);
	// Undefined here means that the movie has no such clip at all, not that it is hidden.
	EXPECT_TRUE(member("party_mode_txt", "_x").is_undefined()) << "a tag beside the gauge says Auto again";
	battle.fullControl = true;
	hud.OnFSCommand("25", "");
	EXPECT_FALSE(member("auto_mc", "_visible").to_bool());
	hud.SetEndScreen();
	EXPECT_FALSE(member("acting_mc", "_visible").to_bool());
}

TEST_F(BattleHudMovieTest, QueuedCommandIsConfirmedWhenItsTurnComes)
{
	// A queued command only shows (mode 0); when the battle takes it for the member's turn
	// (mode 1) the movie answers with the confirm for that member, else the turn never starts.
	std::vector<BattleHudQueued> queue(1);
	queue[0].skillId = 12;
	hud.setQueue(0, queue, 0);
	EXPECT_EQ("", battle.log);
	EXPECT_TRUE(member("queue1_btn", "_visible").to_bool());
	hud.setQueue(1, std::vector<BattleHudQueued>(), 2);
	// The same command 5 that a chosen target sends with -1; here it carries the member, 2.
	EXPECT_EQ("cmd 5 [2];", battle.log);
}

TEST_F(BattleHudMovieTest, SkillEntriesShowTheirCostAndGreyedOnesIgnoreTaps)
{
	// The tab as the game fills it; a chosen entry closes the list, so it is filled for each.
	auto fill = [this]() {
		hud.OnFSCommand("24", "");
		hud.setSkillButton("Fire", 12, 8, 1, false, false);
		// The fifth argument makes it a limit-break skill, labelled LB in place of a cost; the
		// sixth greys an entry, as Frost shows with an ordinary cost.
		hud.setSkillButton("Kestrel Dive", 30, 0, 1, true, true);
		hud.setSkillButton("Frost", 13, 40, 1, false, true);
	};
	const struct
	{
		const char* Button;
		const char* Label;
		double Alpha;
		const char* Log;
	} cases[] = {
		{"list0_btn", "Fire 8 MP", 100, "cmd 0 [12];"},
		{"list1_btn", "Kestrel Dive LB", 35, ""},
		{"list2_btn", "Frost 40 MP", 35, ""},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Button);
		// Tapping Fire in the first round closes the list, so the later rounds need it filled
		// again.
		fill();
		EXPECT_TRUE(member(c.Button, "_visible").to_bool());
		EXPECT_EQ(c.Label, label(c.Button));
		EXPECT_NEAR(c.Alpha, member(c.Button, "_alpha").to_number(), 0.5) << "greyed below full";
		// Emptied just before the tap, so that nothing the filling may have logged is taken for an
		// answer.
		battle.log.clear();
		press(c.Button, "onRelease");
		EXPECT_EQ(c.Log, battle.log) << "a greyed entry sends nothing";
	}
	// Three fills of three entries still show no fourth, so each fill starts from the beginning.
	EXPECT_FALSE(member("list3_btn", "_visible").to_bool());
}

TEST_F(BattleHudMovieTest, QueueBoxesAndButtonsShowWhatTheyAre)
{
	CCharacterManager* database = CCharacterManager::GetInstance();
	// The manager is shared by the whole program; the two entries made here are erased again
	// below, so that no later test finds them.
	database->m_mapSkillInfo[9801].Name = "Bite";
	database->m_mapSkillInfo[9802].Name = "";
	std::vector<BattleHudQueued> queue(2);
	queue[0].skillId = 9801;
	queue[1].skillId = 9802;
	hud.setQueue(0, queue, 0);
	EXPECT_EQ("Bite", label("queue1_btn"));
	EXPECT_EQ("9802", label("queue2_btn")) << "a skill without a name shows its number";
	EXPECT_TRUE(member("queue2_btn", "_visible").to_bool());
	EXPECT_FALSE(member("queue3_btn", "_visible").to_bool());
	// One left: the boxes move up and name it.
	hud.setQueue(3, std::vector<BattleHudQueued>(1, queue[0]), 0);
	EXPECT_EQ("Bite", label("queue1_btn"));
	EXPECT_FALSE(member("queue2_btn", "_visible").to_bool());
	database->m_mapSkillInfo.erase(9801);
	database->m_mapSkillInfo.erase(9802);

	// These labels show although this test never calls giveTexts.
	const std::pair<const char*, const char*> buttons[] = {{"next_btn", "Next"}, {"stay_btn", "Stay"},
		{"select_btn", "Back"}};
	for (const auto& b : buttons)
		EXPECT_EQ(b.second, label(b.first)) << b.first;
}

TEST_F(BattleHudMovieTest, EveryValueShowsWhatItIsAndTheGaugeIsABar)
{
	BattleHudFighter hero;
	hero.slot = 0;
	hero.name = "Ayla";
	hero.hp = 93;
	hero.maxHp = 120;
	hero.mp = 30;
	hero.maxMp = 40;
	hero.aiType = 2;
	battle.partyFighters = {hero};
	hud.SetFirstScreen(0, false);
	// HP, MP and Limit come from these texts; the movie puts them in front of the numbers set
	// below.
	giveTexts();
	hud.setCharacter_HP(0, hero.hp, hero.maxHp);
	hud.setCharacter_MP(0, hero.mp, hero.maxMp);
	hud.setAIType(0, hero.aiType);
	hud.setLimitBreakValue(0, 46);
	hud.OnFSCommand("25", "");
	EXPECT_EQ("HP 93/120", text("char0_hp_txt"));
	EXPECT_EQ("MP 30/40", text("char0_mp_txt"));
	EXPECT_EQ("Limit 46", text("char0_lb_txt"));
	EXPECT_FALSE(member("auto_mc", "_visible").to_bool()) << "alone, Auto leads nobody";
	// Two members are enough for the frame; the battle's control mode is unchanged, so the size of
	// the party alone decides here.
	battle.partyFighters = {hero, hero};
	hud.OnFSCommand("25", "");
	EXPECT_TRUE(member("auto_mc", "_visible").to_bool()) << "with a mate the others fight by themselves";
	hud.setTotalDamage(26);
	// The words before the sum are the game's text 9400, not loaded here.
	EXPECT_EQ(" 26", text("total_txt"));

	// The gauge's fill: its percentage of the bar, whatever the battle sends past full.
	const std::pair<int, double> gauges[] = {{0, 0}, {1, 1}, {75, 75}, {100, 100}, {130, 100}};
	for (const auto& g : gauges)
	{
		hud.SetAction(g.first);
		EXPECT_NEAR(g.second, member("action_fill_mc", "_xscale").to_number(), 0.01) << "gauge " << g.first;
	}
	EXPECT_TRUE(member("action_fill_mc", "_visible").to_bool());
}

TEST_F(BattleHudMovieTest, DamageNumbersStandOverTheFighterClearOfTheButtonsAndPanels)
{
	hud.SetFirstScreen(0, false);
	std::vector<BattleHudQueued> queue(3);
	// Three entries bring up the three queue boxes, so the numbers have to keep clear of them as
	// well.
	queue[0].skillId = queue[1].skillId = queue[2].skillId = 1;
	hud.setQueue(0, queue, 0);
	struct Box
	{
		double Left, Top, Right, Bottom;
	};
	auto box = [this](const char* name, double w, double h) {
		const double x = member(name, "_x").to_number();
		const double y = member(name, "_y").to_number();
		return Box{x, y, x + w, y + h};
	};
	// Measured once before the loop, with the sizes given here; the numbers are compared with
	// these fixed boxes.
	const std::pair<const char*, Box> hud_parts[] = {
		{"queue1_btn", box("queue1_btn", 120, 16)},
		{"queue2_btn", box("queue2_btn", 120, 16)},
		{"queue3_btn", box("queue3_btn", 120, 16)},
		{"pause_btn", box("pause_btn", 32, 32)},
		{"total_txt", box("total_txt", 200, 20)},
		{"action_gauge_txt", box("action_gauge_txt", 80, 12)},
		{"auto_mc", box("auto_mc", 74, 28)},
		{"command_bg", box("command_bg", 150, 88)},
		{"char0_bg", box("char0_bg", 150, 28)},
	};
	// Heads all over the 1024 x 600 screen, each a fighter of its own.
	const int heads[][2] = {{0, 0}, {200, 130}, {120, 380}, {300, 470}, {510, 300}, {640, 560}, {900, 90}, {1023, 599}};
	int slot = 0;
	for (const auto& head : heads)
	{
		SCOPED_TRACE(testing::Message() << "head at " << head[0] << "," << head[1]);
		// Six number fields serve eight heads, so the seventh and eighth use fields 0 and 1 again.
		const int fighter = slot++ % 6;
		// The first screen is set up anew before the fields come round again.
		if (fighter == 0)
			hud.SetFirstScreen(0, false);
		hud.SetDamage(fighter, 42, head[0], head[1]);
		const std::string name = "dmg" + std::to_string(fighter) + "_txt";
		const Box number = box(name.c_str(), 90, 13);
		int x = head[0];
		int y = head[1];
		manager.scaleXY(x, y);
		// The number is 90 wide, so 45 keeps its left edge on the stage. A head at stage x 460 has
		// its number centred at 390, from 345 to 435.
		EXPECT_NEAR(std::max(45, std::min(x, 390)), (number.Left + number.Right) / 2, 1.0)
			<< "centred over the head as far as the stage lets it";
		EXPECT_GE(number.Left, 0.0);
		EXPECT_LE(number.Right, 480.0);
		for (const auto& part : hud_parts)
		{
			const Box& b = part.second;
			// Strict on all four sides: a number that ends at 150 does not cover a part that
			// begins at 150.
			const bool overlaps =
				number.Left < b.Right && b.Left < number.Right && number.Top < b.Bottom && b.Top < number.Bottom;
			EXPECT_FALSE(overlaps) << name << " at " << number.Left << "," << number.Top << " covers " << part.first;
		}
	}
}

} // namespace
