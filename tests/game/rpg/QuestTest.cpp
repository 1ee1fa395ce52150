/*
 * Exercises quest definition, progress, completion and payment. A test registers quests, targets,
 * links, events and rewards first, then activates quests and raises triggers, and finally reads
 * the active map, the completion log, the purse, the started scripts or the untold payments. The
 * fixture swaps the script starter for a recorder that can also run a hook, which lets a test
 * re-enter the processor in the middle of a trigger. The processor belongs to each test, while
 * definitions, rewards and texts sit in singletons, so the fixture tests use quest ids of their
 * own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CQuestReward.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace
{

using Target = CQuestDictoinary::Target;

// Only the member that belongs to the kind is filled. The same target form serves as a quest's
// condition and as an event's trigger.
Target named(const std::string& name)
{
	Target t;
	t.kind = Target::Name;
	t.name = name;
	return t;
}

// The id counterpart of named(); the tests pair it with kind 9 (another quest completed) and kind
// 10 (a quest activated).
Target quest(pelune::u32 id)
{
	Target t;
	t.kind = Target::Id;
	t.id = id;
	return t;
}

CQuestDictoinary* dic() { return CQuestDictoinary::GetInstance(); }

//! A fresh processor of the test's own; event scripts are recorded (and may act).
class Quests : public rpgtest::Possessions
{
protected:
	// The recorder and the hook are statics that outlive a test, so both are reset here; otherwise
	// scripts of an earlier test would be compared too. The name is recorded before the hook runs,
	// which keeps Started() in start order even when the hook causes further scripts to start.
	void SetUp() override
	{
		Possessions::SetUp();
		Started().clear();
		OnStart() = nullptr;
		Proc.SetScriptStarter([](const char* script) {
			Started().push_back(script);
			if (OnStart())
				OnStart()(script);
		});
	}
	// Static because the lambda handed to SetScriptStarter captures nothing and so cannot reach a
	// fixture member.
	static std::vector<std::string>& Started()
	{
		static std::vector<std::string> started;
		return started;
	}
	typedef void (*Hook)(const char*);
	static Hook& OnStart()
	{
		static Hook hook = nullptr;
		return hook;
	}

	// Made anew with the fixture for each test, so active quests and the completion log do not
	// carry over.
	CQuestProc Proc;
};

// Gives the captureless hook a way to the running test's processor. It must be set before the
// trigger and reset to null afterwards, because Proc ends with its fixture.
CQuestProc* g_Reentered = nullptr;

} // namespace

TEST(QuestDictionary, FirstEntriesStayAndLastOnesReplace)
{
	// A local dictionary, so nothing here reaches the shared one. Quest 1 is present from
	// construction, with type 1 and no targets.
	CQuestDictoinary d;
	ASSERT_NE(d.GetQuest(1), nullptr);
	EXPECT_EQ(d.GetQuest(1)->type, 1u);
	EXPECT_TRUE(d.GetQuest(1)->targets.empty());

	d.Add(5);
	// Only the low bits are kept: 0x101 is read back as kind 1 and 0x10002 as count 2. The second
	// Add(5) must leave this target in place.
	d.AddTarget(5, 0x101, named("elder"), 0x10002);
	d.Add(5);
	ASSERT_EQ(d.GetQuest(5)->targets.size(), 1u);
	EXPECT_EQ(d.GetQuest(5)->targets[0].kind, 1);
	EXPECT_EQ(d.GetQuest(5)->targets[0].count, 2);
	// A target for a quest never added is dropped and does not create the quest.
	d.AddTarget(6, 1, named("nobody"), 1);
	EXPECT_EQ(d.GetQuest(6), nullptr);

	d.Add(7);
	// A title of 0 counts as not given, so the next call can still set 300. The body 150 is
	// already there and wins over 400, while the type takes the last value, 100.
	d.SetString(7, 2, 0, 150);
	d.SetString(7, 100, 300, 400);
	EXPECT_EQ(d.GetTitle(7), 300);
	EXPECT_EQ(d.GetBody(7), 150);
	EXPECT_EQ(d.GetQuest(7)->type, 100u);

	d.SetNaviTarget(7, "forest", "old_tree", 1, 2, 3);
	// The second call replaces the map and the position, but its empty target name leaves
	// "old_tree" standing.
	d.SetNaviTarget(7, "cave", "", 10, 0, 20);
	const auto* navi = d.GetNaviTarget(7);
	ASSERT_NE(navi, nullptr);
	EXPECT_EQ(navi->mapName, "cave");
	EXPECT_EQ(navi->targetName, "old_tree");
	EXPECT_EQ(navi->x, 10.0f);
	EXPECT_EQ(navi->z, 20.0f);

	// The two tables differ on duplicates: a map keeps the last quest given (4), a chapter the
	// first (8).
	d.MapOpen("north", 3);
	d.MapOpen("north", 4);
	d.ChapterMove(2, 8);
	d.ChapterMove(2, 9);
	EXPECT_EQ(d.GetMapOpenQuest("north"), 4u);
	EXPECT_EQ(d.GetChapterQuest(2), 8u);

	// One call records the link at both ends. Successors and predecessors are sets, so repeating
	// it adds nothing.
	d.SetLink(3, 4);
	d.SetLink(3, 4);
	EXPECT_EQ(d.GetLink(3)->successors, (std::set<pelune::u32>{4}));
	EXPECT_EQ(d.GetLink(4)->predecessors, (std::set<pelune::u32>{3}));
	EXPECT_TRUE(d.GetLink(3)->predecessors.empty());
}

TEST_F(Quests, TwoTalksCompleteACountTwoQuestAndPayOnce)
{
	dic()->Add(501);
	dic()->AddTarget(501, 1, named("village_elder"), 2);
	// Reward kind 1 is an amount of gold, kind 2 the id of an item.
	CQuestReward::GetInstance()->SetReward(501, 1, 500);
	CQuestReward::GetInstance()->SetReward(501, 2, 21001);
	dic()->RegEvent(0, 9, quest(501), "unused.lua");
	const pelune::u32 gold = CInventory::GetInstance()->GetGold();
	Proc.AddQuest(501);
	// The first talk only raises the counter to 1 of 2 and starts no script, hence the result 0.
	EXPECT_EQ(Proc.OnRaiseTrigger(RaiseTrigger(1, "village_elder")), 0);
	EXPECT_EQ(Proc.GetActive().at(501).progress[0], 1u);
	Proc.OnRaiseTrigger(RaiseTrigger(1, "village_elder"));
	EXPECT_FALSE(Proc.IsQuestHave(501));
	EXPECT_TRUE(Proc.IsQuestDone(501));
	EXPECT_EQ(Proc.GetCompletionLog(), (std::vector<pelune::u32>{501}));
	EXPECT_EQ(CInventory::GetInstance()->GetGold(), gold + 500);
	// The completion is also the last thing the trophy tracker heard: type 0 with the quest's id
	// as value.
	EXPECT_EQ(Trophies.Events.back().Type, 0);
	EXPECT_EQ(Trophies.Events.back().Value, 501u);
}

TEST_F(Quests, AQuestListedTwiceInOneTriggerCompletesAndPaysOnce)
{
	// A requested completion and a condition met by the same trigger used to pay twice.
	dic()->Add(511);
	dic()->AddTarget(511, 7, named("lever"), 1);
	CQuestReward::GetInstance()->SetReward(511, 1, 40);
	const pelune::u32 gold = CInventory::GetInstance()->GetGold();
	Proc.AddQuest(511);
	// The request is only queued here. The trigger that follows finds 511 both requested and with
	// its condition met, so two paths lead to one completion; the purse must grow by 40, not 80.
	Proc.DoQuestComplete(511);
	Proc.OnRaiseTrigger(RaiseTrigger(7, "lever"));
	EXPECT_EQ(CInventory::GetInstance()->GetGold(), gold + 40);
	EXPECT_EQ(Proc.GetCompletionLog(), (std::vector<pelune::u32>{511}));
}

TEST_F(Quests, AKindNineChainCompletesInTheSameCallAfterItsTarget)
{
	dic()->Add(521);
	dic()->Add(522);
	dic()->AddTarget(521, 8, named("stone"), 1);
	// Kind 9 waits for another quest's completion. The stone ends 521, which meets this condition
	// within the same call, so 522 follows it in the log.
	dic()->AddTarget(522, 9, quest(521), 1);
	CQuestReward::GetInstance()->SetReward(521, 1, 1);
	CQuestReward::GetInstance()->SetReward(522, 1, 2);
	Proc.AddQuest(521);
	Proc.AddQuest(522);
	Proc.OnRaiseTrigger(RaiseTrigger(8, "stone"));
	EXPECT_EQ(Proc.GetCompletionLog(), (std::vector<pelune::u32>{521, 522}));
}

TEST_F(Quests, ASuccessorWaitsForAllItsPredecessorsAndStartsItsActivationEvent)
{
	for (pelune::u32 id : {531u, 532u, 533u})
		dic()->Add(id);
	dic()->AddTarget(531, 6, named("town"), 1);
	dic()->AddTarget(532, 6, named("port"), 1);
	// Both links lead to 533. After "town" only 531 is done, so 533 stays out; "port" ends 532 and
	// activates it without an AddQuest call.
	dic()->SetLink(531, 533);
	dic()->SetLink(532, 533);
	// A kind 10 event that names its own quest runs when that quest becomes active.
	dic()->RegEvent(533, 10, quest(533), "quest533_start.lua");
	Proc.AddQuest(531);
	Proc.AddQuest(532);
	Proc.OnRaiseTrigger(RaiseTrigger(6, "town"));
	EXPECT_FALSE(Proc.IsQuestHave(533));
	Proc.OnRaiseTrigger(RaiseTrigger(6, "port"));
	EXPECT_TRUE(Proc.IsQuestHave(533));
	EXPECT_EQ(Started(), (std::vector<std::string>{"quest533_start.lua"}));
}

TEST_F(Quests, LinksInARingOfQuestsThatCompleteOnActivationEndAfterOneRound)
{
	// Each row gives the links of one ring and the completion log expected after a single round.
	const struct
	{
		std::vector<std::pair<pelune::u32, pelune::u32>> Links;
		std::vector<pelune::u32> Completed;
	} cases[] = {
		{{{941, 941}}, {941}},
		{{{942, 943}, {943, 942}}, {942, 943}},
		{{{944, 945}, {945, 946}, {946, 944}}, {944, 945, 946}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Links.front().first);
		CQuestProc proc;
		for (const auto& link : c.Links)
		{
			dic()->Add(link.first);
			// Each completes as soon as it is active.
			dic()->AddTarget(link.first, 10, quest(link.first), 1);
		}
		for (const auto& link : c.Links)
			dic()->SetLink(link.first, link.second);
		// With 942 and 943 linked both ways, activating 942 completes it and starts 943, whose
		// completion leads back to 942. The round must end there with two log entries, or the call
		// would never return.
		proc.AddQuest(c.Links.front().first);
		EXPECT_EQ(c.Completed, proc.GetCompletionLog());
		EXPECT_TRUE(proc.GetActive().empty());
		// A later completion starts the ring again, once.
		proc.AddQuest(c.Links.front().first);
		// Having been completed before does not block a later round: the ring of three logs 3
		// entries, then 6.
		EXPECT_EQ(2 * c.Completed.size(), proc.GetCompletionLog().size());
	}
}

TEST_F(Quests, RequestedCompletionsWaitForTheNextTrigger)
{
	dic()->Add(541);
	// A request for a quest that is not active is dropped by Update() and does not wait for a
	// later AddQuest.
	Proc.DoQuestComplete(541);
	Proc.Update();
	EXPECT_FALSE(Proc.IsQuestDone(541)) << "an inactive quest is not completed";
	Proc.AddQuest(541);
	// Now that the quest is active the request is kept, but the quest stays active until Update()
	// handles it.
	Proc.DoQuestComplete(541);
	EXPECT_TRUE(Proc.IsQuestHave(541));
	Proc.Update();
	EXPECT_TRUE(Proc.IsQuestDone(541));
}

TEST_F(Quests, EventNamesCompareWholeAndConditionNamesOverThirtyTwoCharacters)
{
	// The condition below shares the first 32 of these 40 characters and differs only in its tail,
	// so the full name still meets it.
	const std::string long40 = "abcdefghijklmnopqrstuvwxyz0123456789WXYZ";
	dic()->Add(551);
	dic()->AddTarget(551, 1, named(long40.substr(0, 32) + "-other-tail"), 1);
	// Event names must match as a whole: "guard" starts guard_plain.lua but not the script
	// registered for "guard_".
	dic()->RegEvent(551, 1, named("guard_"), "guard.lua");
	dic()->RegEvent(551, 1, named("guard"), "guard_plain.lua");
	Proc.AddQuest(551);
	EXPECT_EQ(Proc.OnRaiseTrigger(RaiseTrigger(1, "guard")), 1);
	EXPECT_EQ(Started(), (std::vector<std::string>{"guard_plain.lua"}));
	Proc.OnRaiseTrigger(RaiseTrigger(1, long40.c_str()));
	EXPECT_TRUE(Proc.IsQuestDone(551));
}

TEST_F(Quests, ScriptsThatChangeTheQuestsWhileTheyAreWalkedAreSafe)
{
	// A script run at once may add and complete quests while the trigger walks them.
	dic()->Add(561);
	dic()->Add(562);
	dic()->Add(563);
	dic()->AddTarget(561, 8, named("bell"), 1);
	dic()->RegEvent(561, 3, named("wolf"), "wolf.lua");
	dic()->RegEvent(563, 3, named("wolf"), "wolf_late.lua");
	// The hook adds a quest, forces another to complete and raises a nested trigger, all while the
	// outer "wolf" trigger is still being handled.
	g_Reentered = &Proc;
	OnStart() = [](const char* script) {
		if (std::string(script) == "wolf.lua")
		{
			g_Reentered->AddQuest(562);
			g_Reentered->DoQuestCompleteForce(563);
			// Completes (and removes) the very quest whose event is running.
			g_Reentered->OnRaiseTrigger(RaiseTrigger(8, "bell"));
		}
	};
	Proc.AddQuest(561);
	Proc.AddQuest(563);
	Proc.OnRaiseTrigger(RaiseTrigger(3, "wolf"));
	EXPECT_TRUE(Proc.IsQuestHave(562));
	EXPECT_TRUE(Proc.IsQuestDone(561));
	// wolf_late.lua is started although wolf.lua has already forced quest 563 to complete.
	EXPECT_EQ(Started(), (std::vector<std::string>{"wolf.lua", "wolf_late.lua"}));
	g_Reentered = nullptr;
}

TEST_F(Quests, AddingAnActiveQuestRestartsItsCounters)
{
	dic()->Add(571);
	dic()->AddTarget(571, 2, named("merchant"), 3);
	dic()->RegEvent(571, 10, quest(571), "again.lua");
	Proc.AddQuest(571);
	Proc.OnRaiseTrigger(RaiseTrigger(2, "merchant"));
	EXPECT_EQ(Proc.GetActive().at(571).progress[0], 1u);
	// Activating again sets the progress from 1 back to 0 and runs the activation event once more,
	// which makes two recorded scripts.
	Proc.AddQuest(571);
	EXPECT_EQ(Proc.GetActive().at(571).progress[0], 0u);
	EXPECT_EQ(Started().size(), 2u);
}

TEST_F(Quests, TheChapterFollowsTheLatestCompletedStart)
{
	dic()->Add(581);
	dic()->Add(582);
	dic()->ChapterMove(3, 581);
	dic()->ChapterMove(5, 582);
	Proc.DoQuestCompleteForce(581);
	Proc.DoQuestCompleteForce(582);
	// A value of 0 or more sets the chapter, while -1 works it out from the completed quests. Here
	// 5 replaces 2; further down the same 5 does not lower a chapter already at 6.
	Proc.UpdateCurrentChapter(2);
	Proc.UpdateCurrentChapter(-1);
	EXPECT_EQ(Proc.GetCurrentChapter(), 5u);
	Proc.UpdateCurrentChapter(6);
	Proc.UpdateCurrentChapter(-1);
	EXPECT_EQ(Proc.GetCurrentChapter(), 6u);
}

TEST_F(Quests, LoadingMarksKindNineConditionsOfCompletedQuests)
{
	dic()->Add(591);
	dic()->Add(592);
	dic()->AddTarget(592, 9, quest(591), 3);
	// Clearing does not leave an empty log of quests: quest 1 is active again afterwards.
	Proc.ClearAll();
	EXPECT_TRUE(Proc.IsQuestHave(1));
	Proc.LoadCompleted(591);
	Proc.AddQuest(592);
	// Quest 591 was loaded as completed before 592 became active, so its completion raised nothing
	// for 592. Reprocessing makes up for that with one mark, 1 of 3, and 592 stays open.
	Proc.ReProcessingCurrentStaus();
	EXPECT_EQ(Proc.GetActive().at(592).progress[0], 1u);
	EXPECT_TRUE(Proc.IsQuestHave(592));
	// Marks made while loading reach the trophy tracker as not live, which sets them apart from
	// events during play.
	EXPECT_FALSE(Trophies.Events.back().Live);
}

// What a completion put into the bag waits, once, to be told to the player: the gold added and
// the items that found room, not the EXP and not an item lost to a full bag.
TEST_F(Quests, WhatACompletionPutIntoTheBagWaitsToBeToldOnce)
{
	CQuestReward* rewards = CQuestReward::GetInstance();
	rewards->Clear();
	const struct
	{
		pelune::u32 Id;
		std::vector<CQuestReward::_tQuestRewardElement> Entries;
		bool FullBag;
	} quests[] = {
		{601, {{1, 500}, {2, 21001}, {3, 100}}, false},
		{602, {{2, 13001}, {1, 20}}, true},
		{603, {{3, 10}}, false},
	};
	for (const auto& q : quests)
	{
		dic()->Add(q.Id);
		dic()->AddTarget(q.Id, 8, named("stone"), 1);
		for (const auto& e : q.Entries)
			rewards->SetReward(q.Id, e.kind, e.value);
	}
	Proc.AddQuest(601);
	Proc.OnRaiseTrigger(RaiseTrigger(8, "stone"));
	// Leaves no free slot, so quest 602 can pay its 20 gold but not its ring.
	fillWithLetters(0);
	Proc.AddQuest(602);
	Proc.AddQuest(603);
	Proc.OnRaiseTrigger(RaiseTrigger(8, "stone"));
	EXPECT_EQ(0u, inventory()->GetItemIDCount(13001)) << "no room for the ring";

	const std::vector<CQuestReward::SPaid>& untold = rewards->GetUntold();
	ASSERT_EQ(2u, untold.size()) << "the EXP-only quest put nothing into the bag";
	EXPECT_EQ(601u, untold[0].questId);
	EXPECT_EQ(500u, untold[0].gold);
	EXPECT_EQ((std::vector<pelune::u32>{21001}), untold[0].items);
	EXPECT_EQ(602u, untold[1].questId);
	EXPECT_EQ(20u, untold[1].gold);
	EXPECT_TRUE(untold[1].items.empty()) << "the ring that found no room is not named";

	// The argument is the index to start from: entry 1 (602) is taken and 601 stays. A start past
	// the end, such as 5, gives an empty list.
	const std::vector<CQuestReward::SPaid> later = rewards->TakeUntold(1);
	ASSERT_EQ(1u, later.size());
	EXPECT_EQ(602u, later[0].questId);
	EXPECT_TRUE(rewards->TakeUntold(5).empty());
	const std::vector<CQuestReward::SPaid> first = rewards->TakeUntold(0, 1);
	ASSERT_EQ(1u, first.size());
	EXPECT_EQ(601u, first[0].questId);
	EXPECT_TRUE(rewards->GetUntold().empty()) << "each is told once";

	// A new game leaves nothing of the last one to tell.
	Proc.AddQuest(601);
	// Completing 601 again leaves one untold payment for ClearAll() to drop.
	Proc.OnRaiseTrigger(RaiseTrigger(8, "stone"));
	ASSERT_EQ(1u, rewards->GetUntold().size());
	Proc.ClearAll();
	EXPECT_TRUE(rewards->GetUntold().empty());
	rewards->Clear();
}

// A full purse stays full: the gold reward does not wrap round to a few coins.
TEST_F(Quests, AGoldRewardStopsAtAFullPurse)
{
	CQuestReward* rewards = CQuestReward::GetInstance();
	rewards->Clear();
	dic()->Add(611);
	dic()->AddTarget(611, 8, named("stone"), 1);
	rewards->SetReward(611, 1, 500);
	// Leaves room for 100 more. Adding all 500 in 32 bits would wrap round to 399.
	inventory()->SetGold(0xFFFFFFFFu - 100, false);
	Proc.AddQuest(611);
	Proc.OnRaiseTrigger(RaiseTrigger(8, "stone"));
	EXPECT_EQ(0xFFFFFFFFu, inventory()->GetGold());
	ASSERT_EQ(1u, rewards->GetUntold().size());
	EXPECT_EQ(100u, rewards->GetUntold()[0].gold) << "what was added";
	rewards->Clear();
}

// A quest that pays nothing is told once done when a battle won ends it (its result names no
// quest) or a script asks for its end (a member joining); a talk tells its own, and a quest
// without a title is not told.
TEST_F(Quests, AQuestThatPaysNothingIsToldWhenABattleWonEndsIt)
{
	CQuestReward* rewards = CQuestReward::GetInstance();
	rewards->Clear();
	// Index of the title's row in the text table. It must stay below kTextQuestDone: an equal
	// index would give the row to the notice's format, a larger one would never be written.
	const pelune::s32 boars = 3411;
	std::string rows = "id:text\tkey:text\ttext:text\n";
	// Writes all rows from 0 up so that a row's position equals its text index; rows not needed
	// here stay empty.
	for (pelune::u32 i = 0; i <= CQuestReward::kTextQuestDone; ++i)
	{
		const std::string text = i == CQuestReward::kTextQuestDone ? "Quest done: %s."
			: i == static_cast<pelune::u32>(boars)                 ? "The Boars of the Clearing"
			                                                       : "";
		rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + text + "\n";
	}
	table("TEXT_VALUE.she", rows);
	Singleton<CTextManager>::GetInstance()->Set(CTextManager::GetLanguageTable(0));
	const struct
	{
		pelune::u32 Id;
		pelune::s32 Title;
		pelune::u8 Kind;
		bool Requested;
		// Null means that no notice is expected.
		const char* Told;
	} cases[] = {
		{621, boars, 4, false, "Quest done: The Boars of the Clearing."},
		{622, boars, 1, false, nullptr},
		{623, boars, 4, true, "Quest done: The Boars of the Clearing."},
		{624, 0, 4, false, nullptr},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Id);
		dic()->Add(c.Id);
		if (c.Title)
			dic()->SetString(c.Id, 2, c.Title, c.Title);
		const std::string target = "target" + std::to_string(c.Id);
		dic()->AddTarget(c.Id, c.Kind, named(target), 1);
		Proc.AddQuest(c.Id);
		if (c.Requested)
		{
			// The trigger names another target, so the quest's own condition stays open and only
			// the request can end it.
			Proc.DoQuestComplete(c.Id);
			Proc.OnRaiseTrigger(RaiseTrigger(4, "elsewhere"));
		}
		else
			Proc.OnRaiseTrigger(RaiseTrigger(c.Kind, target.c_str()));
		// Checked first, since an empty list would also result from a quest that never completed.
		ASSERT_TRUE(Proc.IsQuestDone(c.Id));
		// Taking the notices also empties the list, so each case starts without those of the one
		// before.
		const std::vector<CQuestReward::SPaid> told = rewards->TakeUntold();
		if (!c.Told)
		{
			EXPECT_TRUE(told.empty());
			continue;
		}
		ASSERT_EQ(1u, told.size());
		EXPECT_EQ(c.Told, CQuestReward::QuestDoneNotice(told[0]));
	}

	// A notice of the game's own waits in turn and is told as it is written.
	rewards->TellInField("Taric joined the party.");
	rewards->TellInField("");
	ASSERT_EQ(1u, rewards->GetUntold().size()) << "an empty notice is not kept";
	EXPECT_EQ("Taric joined the party.", CQuestReward::QuestDoneNotice(rewards->GetUntold()[0]));
	rewards->Clear();
	// The text manager is shared, so these rows must not stay behind for other tests.
	Singleton<CTextManager>::GetInstance()->Clear();
}
