// The battle screen's commands: which flow states take them, how a skill opens a target
// selection, confirmation of a queued use, cancelling, run-away and the skill buttons.
#include <algorithm>

#include "BattleCommandFakes.h"
#include "game/actors/CEffect.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"


namespace
{

// Four fighters fill slots 0 to 3: Member, Ally, EnemyA, EnemyB. A target list such as slots({2})
// therefore means EnemyA. The tests send a command as a code plus an argument, and what the
// argument means depends on the code: a skill, an item, a slot or a position.
class BattleCommand : public bbtest::BbFourFixture
{
protected:
	// Compares pointers and stops at the first match. A fighter may hold several places in the
	// queue, so true only says that at least one is left.
	bool inWaitQueue(CCharacterLogic* fighter) const
	{
		const std::list<CCharacterLogic*>& queue = Database->m_listWaitQueue;
		return std::find(queue.begin(), queue.end(), fighter) != queue.end();
	}
};

} // namespace

// Uses skill selection as the probe. Skill 500 has target type 1, so a command that is taken moves
// the mode from 1 to 2 and picks one enemy, while a refused one leaves the mode at 1 and the list
// empty.
TEST_F(BattleCommand, OnlyTheReadyPlayAndResultStatesTakeCommands)
{
	skill(500, 1);
	const struct
	{
		GAME_STATE state;
		bool taken;
	} rows[] = {{GAME_STATE_PREPARATION, false}, {GAME_STATE_CUTSCENE, false}, {GAME_STATE_READY, true},
		{GAME_STATE_PLAY, true}, {GAME_STATE_CEREMONY, false}, {GAME_STATE_RESULT, true}, {GAME_STATE_GAMEOVER, false}};
	for (const auto& row : rows)
	{
		Manager->m_eGameState = row.state;
		// Both the mode here and the target list at the end of the loop are put back for each row;
		// otherwise a taken row would make the next refused one look taken.
		Manager->m_nSelectMode = static_cast<TargetMode>(1);
		command(0, 500);
		EXPECT_EQ(row.taken ? 2 : 1, static_cast<int>(Manager->m_nSelectMode)) << row.state;
		EXPECT_EQ(row.taken ? 1u : 0u, Manager->m_listTarget.size()) << row.state;
		Manager->m_listTarget.clear();
	}
}

TEST_F(BattleCommand, LeaveWorksInTheResultStateAndNowhereOutsideTheCommandStates)
{
	Manager->m_eGameState = GAME_STATE_PREPARATION;
	command(3, 0);
	EXPECT_EQ(GAME_STATE_PREPARATION, Manager->m_eGameState);
	Manager->m_eGameState = GAME_STATE_RESULT;
	command(3, 0);
	EXPECT_EQ(GAME_STATE_LEAVE, Manager->m_eGameState);
}

TEST_F(BattleCommand, TargetTypeChoosesTheModeAndTheFirstTargets)
{
	// One fighter is down on each side, so the rows can tell standing targets from fallen ones.
	// Type 1 has to skip slot 2 and give slot 3, type 6 finds slot 1, type 7 finds slot 2, and
	// type 5 takes all four whether they stand or not.
	kill(Ally);
	kill(EnemyA);
	// Slots: 0 member, 1 fallen ally, 2 fallen enemy, 3 enemy.
	const struct
	{
		int targetType;
		int mode;
		std::list<short> targets;
	} rows[] = {
		{0, 4, slots({0})},
		{1, 2, slots({3})},
		{2, 5, slots({0})},
		{3, 3, slots({3})},
		{4, 6, slots({3})},
		{5, 7, slots({0, 1, 2, 3})},
		{6, 9, slots({1})},
		{7, 8, slots({2})},
	};
	for (const auto& row : rows)
	{
		// Each row gets its own skill number, 600 plus the type, so a pending skill left over from
		// the row before cannot pass the check.
		skill(600 + row.targetType, row.targetType);
		Manager->m_nSelectMode = static_cast<TargetMode>(1);
		command(0, 600 + row.targetType);
		EXPECT_EQ(row.mode, static_cast<int>(Manager->m_nSelectMode)) << row.targetType;
		EXPECT_EQ(row.targets, Manager->m_listTarget) << row.targetType;
		EXPECT_EQ(0, Manager->m_nPendingCommand);
		EXPECT_EQ(600 + row.targetType, Manager->m_nPendingSkill);
		EXPECT_EQ(-1, Manager->m_nPendingItem);
	}
	// An unknown target type selects nobody and leaves the mode.
	skill(699, 12);
	Manager->m_nSelectMode = static_cast<TargetMode>(1);
	// The last row left slot 2 selected, so the empty list below shows that the old selection is
	// dropped even when the new skill selects nobody.
	command(0, 699);
	EXPECT_EQ(1, static_cast<int>(Manager->m_nSelectMode));
	EXPECT_TRUE(Manager->m_listTarget.empty());
}

// Opening the selection does not depend on finding a target. Code that uses the target list in
// mode 9 has to cope with an empty one.
TEST_F(BattleCommand, AFallenAllySkillWithNobodyDownSelectsNothingButOpensMode9)
{
	skill(606, 6);
	command(0, 606);
	EXPECT_EQ(9, static_cast<int>(Manager->m_nSelectMode));
	EXPECT_TRUE(Manager->m_listTarget.empty());
}

TEST_F(BattleCommand, BasicAttackAndItemTakeTheirSkillFromTheMemberAndTheItem)
{
	Member->m_CharInfo.BasicAttack = 2;
	skill(2, 1);
	// A leftover item from an earlier choice. The basic attack must reset it to -1, or the attack
	// would still carry item 77.
	Manager->m_nPendingItem = 77;
	command(11, 0);
	EXPECT_EQ(11, Manager->m_nPendingCommand);
	EXPECT_EQ(2, Manager->m_nPendingSkill);
	EXPECT_EQ(-1, Manager->m_nPendingItem);
	EXPECT_EQ(slots({2}), Manager->m_listTarget);

	// With code 12 the argument is the item number, not a skill number.
	command(12, 20001);
	EXPECT_EQ(12, Manager->m_nPendingCommand);
	EXPECT_EQ(20001, Manager->m_nPendingItem);
}

TEST_F(BattleCommand, RunAwayNeedsArgumentZeroAndAStandingMember)
{
	command(1, 1);
	EXPECT_FALSE(Member->m_bRunAway);
	EXPECT_EQ(0, UI.count("setRunAwayVisible"));

	command(1, 0);
	EXPECT_TRUE(Member->m_bRunAway);
	EXPECT_EQ(1, UI.count("setRunAwayVisible(1)"));

	// The accepted command above set the flag, so it is cleared first; the last check then shows
	// that a fallen member is refused.
	Member->m_bRunAway = false;
	kill(Member);
	command(1, 0);
	EXPECT_FALSE(Member->m_bRunAway);
}

// Code 5 confirms the first queued use of the fighter whose slot is the argument. The ready state
// takes skill selections, yet confirming needs the play state: the use and the queue place both
// stay.
TEST_F(BattleCommand, ConfirmOutsidePlayLeavesTheQueueAlone)
{
	GameCommon::SSKILL_USE use;
	use.SkillID = 500;
	use.Caster = 0;
	Member->m_ActionWaitListInUI.push_back(use);
	Database->m_listWaitQueue.push_back(Member);
	Manager->m_eGameState = GAME_STATE_READY;
	command(5, 0);
	EXPECT_EQ(1u, Member->m_ActionWaitListInUI.size());
	EXPECT_TRUE(inWaitQueue(Member));
}

TEST_F(BattleCommand, ConfirmDropsAUseWhoseItemRanOutWithoutActing)
{
	// With the inventory empty, item 20001 has run out. Skill 110 costs no MP, so the item is the
	// only reason for the use to be dropped.
	Singleton<CInventory>::GetInstance()->Clear_All();
	skill(110, 0);
	GameCommon::SSKILL_USE use;
	use.SkillID = 110;
	use.ItemID = 20001;
	use.Caster = 1;
	use.Targets = slots({1});
	Ally->m_ActionWaitListInUI.push_back(use);
	Ally->m_CharInfo.InWaitQueue = true;
	Database->m_listWaitQueue.push_back(Ally);

	command(5, 1);
	EXPECT_TRUE(Ally->m_ActionWaitListInUI.empty());
	EXPECT_FALSE(Ally->m_CharInfo.InWaitQueue);
	EXPECT_TRUE(Ally->m_WaitSkillUseList.empty());
}

TEST_F(BattleCommand, ConfirmDropsAUseTheFighterCannotPayForWithMP)
{
	// The skill costs 80 MP and the fighter has 50. Two identical uses are queued to show that one
	// confirm drops just one of them.
	skill(501, 1, 80);
	GameCommon::SSKILL_USE use;
	use.SkillID = 501;
	use.Caster = 1;
	use.Targets = slots({2});
	Ally->m_ActionWaitListInUI.push_back(use);
	Ally->m_ActionWaitListInUI.push_back(use);
	Database->m_listWaitQueue.push_back(Ally);

	command(5, 1);
	// One use dropped; the fighter keeps its place for the other.
	EXPECT_EQ(1u, Ally->m_ActionWaitListInUI.size());
	EXPECT_TRUE(inWaitQueue(Ally));
	EXPECT_TRUE(Ally->m_WaitSkillUseList.empty());

	// Not queued: nothing happens.
	Database->m_listWaitQueue.clear();
	command(5, 1);
	EXPECT_EQ(1u, Ally->m_ActionWaitListInUI.size());
}

TEST_F(BattleCommand, AnAffordableConfirmReservesTheUseAndLeavesOneQueuePlace)
{
	skill(502, 1, 20).States = {CCharacterLogic::STATE_ATTACK};
	GameCommon::SSKILL_USE use;
	use.SkillID = 502;
	use.Caster = 1;
	use.Targets = slots({2});
	Ally->m_ActionWaitListInUI.assign(2, use);
	// Ally holds two places for its two uses, with an enemy in between. Confirming takes the front
	// place and leaves the later one, so the queue becomes EnemyA, Ally and the enemy moves up.
	Database->m_listWaitQueue = {Ally, EnemyA, Ally};

	command(5, 1);
	EXPECT_EQ(1u, Ally->m_ActionWaitListInUI.size());
	EXPECT_EQ((std::list<CCharacterLogic*>{EnemyA, Ally}), Database->m_listWaitQueue);
	// The fighter carries it out at once and pays for it then.
	EXPECT_FLOAT_EQ(30.0f, Ally->m_CharInfo.Stat.MP);
}

TEST_F(BattleCommand, AConfirmedUseWhoseTargetFellTakesTheNextStandingOneOrIsDropped)
{
	skill(503, 1).States = {CCharacterLogic::STATE_ATTACK};
	GameCommon::SSKILL_USE use;
	use.SkillID = 503;
	use.Caster = 1;
	use.Targets = slots({2});
	// The first use tests the change of target and the second, confirmed once both enemies are
	// down, tests the drop.
	Ally->m_ActionWaitListInUI.assign(2, use);
	Database->m_listWaitQueue = {Ally};
	kill(EnemyA);

	command(5, 1);
	// The fighter may already have started the use within the same command, which moves it from
	// the waiting list to the current one. The sum accepts either place but still demands exactly
	// one use.
	ASSERT_EQ(1u, Ally->m_WaitSkillUseList.size() + Ally->m_CurrentSkillUseList.size());
	const GameCommon::SSKILL_USE& taken =
		Ally->m_CurrentSkillUseList.empty() ? Ally->m_WaitSkillUseList.front() : Ally->m_CurrentSkillUseList.front();
	EXPECT_EQ(slots({3}), taken.Targets) << "the other enemy";
	EXPECT_EQ(1u, Ally->m_ActionWaitListInUI.size());

	// With every enemy down the use goes, and the fighter leaves the wait queue.
	kill(EnemyB);
	// The first confirm put the fighter to work. Idle state, queue place and flag are set up again
	// so that the second confirm starts from the same position as the first.
	Ally->m_CurState = CCharacterLogic::STATE_IDLE;
	Database->m_listWaitQueue = {Ally};
	Ally->m_CharInfo.InWaitQueue = true;
	UI.Calls.clear();
	command(5, 1);
	EXPECT_TRUE(Ally->m_ActionWaitListInUI.empty());
	EXPECT_TRUE(Database->m_listWaitQueue.empty());
	EXPECT_FALSE(Ally->m_CharInfo.InWaitQueue);
}

// The counterpart of the test above: there a fallen enemy in slot 2 was replaced by slot 3,
// whereas here the fallen ally in slot 1 must stay the target, because the skill is meant for the
// fallen.
TEST_F(BattleCommand, AConfirmedUseOnAnAllyWhoFellKeepsItsTarget)
{
	// A revival (skill 112, which acts on the fallen) aimed at one ally, who has since fallen.
	skill(112, 0).States = {CCharacterLogic::STATE_ATTACK};
	GameCommon::SSKILL_USE use;
	use.SkillID = 112;
	use.Caster = 0;
	use.Targets = slots({1});
	Member->m_ActionWaitListInUI.assign(1, use);
	Database->m_listWaitQueue = {Member};
	kill(Ally);

	command(5, 0);
	ASSERT_EQ(1u, Member->m_WaitSkillUseList.size() + Member->m_CurrentSkillUseList.size());
	const GameCommon::SSKILL_USE& taken = Member->m_CurrentSkillUseList.empty() ? Member->m_WaitSkillUseList.front()
	                                                                            : Member->m_CurrentSkillUseList.front();
	EXPECT_EQ(slots({1}), taken.Targets) << "not moved to the member standing";
}

TEST_F(BattleCommand, CancelRemovesTheMatchingWaitQueueEntryOfTheMember)
{
	GameCommon::SSKILL_USE use;
	use.SkillID = 500;
	Member->m_ActionWaitListInUI.assign(2, use);
	Database->m_listWaitQueue = {Member, EnemyA, Member};
	Member->m_CharInfo.InWaitQueue = true;

	// The argument is a position among the member's own uses, counted from 0. Position 1 is the
	// second use and matches the member's second entry, the last in the queue, not EnemyA at queue
	// position 1.
	command(6, 1);
	EXPECT_EQ(1u, Member->m_ActionWaitListInUI.size());
	EXPECT_EQ((std::list<CCharacterLogic*>{Member, EnemyA}), Database->m_listWaitQueue);
	EXPECT_FALSE(Member->m_CharInfo.InWaitQueue);
}

// Each button lists name, number, MP cost, target type, a limit skill flag and the grey flag.
// Orders -3, 1, 5, 5 give 10, 8, 7, 9: skills 7 and 9 tie and keep the order of the record. Skill
// 2 is missing because it is the basic attack, although its order 0 would put it second.
TEST_F(BattleCommand, SkillButtonsLeaveOutTheBasicAttackAndFollowTheOrderStably)
{
	Member->m_CharInfo.Key = "bbtest_member";
	CCharacterInfo& record = Database->m_mapCharInfo["bbtest_member"];
	record.BasicAttack = 2;
	record.Skills = {2, 7, 8, 9, 10};
	skill(2, 1).Order = 0;
	skill(7, 1, 12).Order = 5;
	skill(8, 3, 30, 100.0f).Order = 1;
	skill(9, 0, 4).Order = 5;
	skill(10, 1).Order = -3;
	UI.Calls.clear();

	command(8, 0);
	// The last flag greys a skill out: skill 8 wants the full limit gauge.
	EXPECT_EQ("setSkillButton(skill10,10,0,1,0,0);setSkillButton(skill8,8,30,3,1,1);"
	          "setSkillButton(skill7,7,12,1,0,0);setSkillButton(skill9,9,4,0,0,0);",
		UI.take());
	// The gauge is now full, but with 10 MP skill 8 stays grey for its cost of 30. Skill 7 turns
	// grey at 12, and skill 9 at 4 is still affordable.
	Member->m_CharInfo.LimitGauge = 100;
	Member->m_CharInfo.Stat.MP = 10.0f;
	command(8, 0);
	EXPECT_EQ("setSkillButton(skill10,10,0,1,0,0);setSkillButton(skill8,8,30,3,1,1);"
	          "setSkillButton(skill7,7,12,1,0,1);setSkillButton(skill9,9,4,0,0,0);",
		UI.take())
		<< "short of MP";
	Member->m_CharInfo.Stat.MP = 50.0f;

	// The skills the member's items grant follow as their own sorted group.
	CPartySystem party;
	CPlayer* player = new CPlayer();
	// A granted skill the member has already is listed once.
	player->m_AddedSkills = {41, 9, 40};
	// Order -9 is lower than that of all the member's own skills, yet 40 comes after them: sorting
	// happens inside each group, and only there does 40 precede 41.
	skill(40, 1).Order = -9;
	skill(41, 1).Order = 2;
	party.AddPartyMembers("bbtest_member", player);
	Game.Party = &party;
	command(8, 0);
	EXPECT_EQ("setSkillButton(skill10,10,0,1,0,0);setSkillButton(skill8,8,30,3,1,0);"
	          "setSkillButton(skill7,7,12,1,0,0);setSkillButton(skill9,9,4,0,0,0);"
	          "setSkillButton(skill40,40,0,1,0,0);setSkillButton(skill41,41,0,1,0,0);",
		UI.take());
	// The party is a local object, so the game's pointer to it is cleared before it goes out of
	// scope.
	Game.Party = nullptr;
	party.ReleaseAll();
	Database->m_mapCharInfo.erase("bbtest_member");
}

TEST_F(BattleCommand, MostCodesStopTheSelectionMarkersAndConfirmNextAndLeaveKeepThem)
{
	const struct
	{
		int code;
		bool stopped;
	} rows[] = {{0, true}, {1, true}, {2, true}, {4, true}, {5, false}, {6, true}, {7, true}, {8, true}, {9, true},
		{10, false}, {13, true}, {42, true}};
	for (const auto& row : rows)
	{
		CEffect* marker = new CEffect();
		// This reference keeps the marker alive after the manager lets go of it, so its finished
		// flag can still be read below.
		CEffectRef held(marker);
		marker->Release();
		Manager->m_pMarkUpper[2] = held;
		Manager->m_eGameState = GAME_STATE_PLAY;
		command(row.code, 0);
		EXPECT_EQ(row.stopped, marker->m_bFinished) << row.code;
		// A stopped marker must have left its place, but the check allows that place to be empty
		// or to hold a new marker.
		EXPECT_EQ(row.stopped, Manager->m_pMarkUpper[2].get() != marker) << row.code;
		Manager->m_pMarkUpper[2].reset();
	}
}

// Sending code 9 twice returns to the starting value. Code 10 makes a single UI call, the unlock,
// and code 13 puts the selection back to mode 1.
TEST_F(BattleCommand, ControlModeFlipsAndNextMemberUnlocksTheButtons)
{
	command(9, 0);
	EXPECT_TRUE(Game.FullPartyControl);
	command(9, 0);
	EXPECT_FALSE(Game.FullPartyControl);
	UI.Calls.clear();
	command(10, 0);
	EXPECT_EQ("setLeftButtonDisable(0);", UI.take());
	command(13, 0);
	EXPECT_EQ(1, static_cast<int>(Manager->m_nSelectMode));
}

TEST_F(BattleCommand, ALimitBreakIsChosenOnlyWithAFullLimitGauge)
{
	skill(146, 3, 0, 100.0f);
	// The choice hangs on this state, since the test never fills the gauge number: 1 refuses the
	// skill and leaves mode and targets alone, 2 lets it open mode 3.
	Member->m_LimitBreakState = 1;
	Manager->m_nSelectMode = static_cast<TargetMode>(1);
	command(0, 146);
	EXPECT_EQ(1, static_cast<int>(Manager->m_nSelectMode));
	EXPECT_TRUE(Manager->m_listTarget.empty());
	Member->m_LimitBreakState = 2;
	command(0, 146);
	EXPECT_EQ(3, static_cast<int>(Manager->m_nSelectMode));
	EXPECT_EQ(146, Manager->m_nPendingSkill);
}

TEST_F(BattleCommand, LimitBreakIsThereOnlyForAFullCostSkillOtherThanTheBasicAttack)
{
	const struct
	{
		int basicCost;
		float otherCost;
		bool expected;
	} rows[] = {{0, 100.0f, true}, {100, 0.0f, false}, {0, 99.5f, false}};
	for (const auto& row : rows)
	{
		Member->m_CharInfo.BasicAttack = 2;
		Member->m_CharInfo.Skills = {2, 31};
		skill(2, 1, 0, float(row.basicCost));
		skill(31, 1, 0, row.otherCost);
		EXPECT_EQ(row.expected, Manager->IsExistLimitBreakSkill()) << row.otherCost;
	}
}
