// Committing target lists, whole-group lists, touch picking and the bobbing floor marker.
#include <cmath>

#include "BattleCommandFakes.h"
#include "game/actors/CEffect.h"
#include "scene/ISceneNode.h"

using pelune::core::vector3df;

namespace
{

//! A scene node with a fixed box, standing in for a fighter's model.
class CBbTargetBoxNode : public pelune::scene::ISceneNode
{
public:
	explicit CBbTargetBoxNode(const pelune::core::aabbox3df& box) : Box(box) {}
	void render(void*) override {}
	const pelune::core::aabbox3df& getBoundingBox() const override { return Box; }

private:
	pelune::core::aabbox3df Box;
};

class BattleTarget : public bbtest::BbFourFixture
{
protected:
	//! Opens a selection as the battle screen's skill command does.
	void open(int mode, int pendingCommand = 0, int skillId = 700)
	{
		Manager->m_nSelectMode = static_cast<TargetMode>(mode);
		Manager->m_nPendingCommand = pendingCommand;
		Manager->m_nPendingSkill = skillId;
		Manager->m_nPendingItem = -1;
	}
	//! Gives the fighter a 100 x 100 x 200 model box at its position.
	void giveBox(CCharacterLogic* fighter)
	{
		CBbTargetBoxNode* node =
			new CBbTargetBoxNode(pelune::core::aabbox3df(vector3df(-50, -50, 0), vector3df(50, 50, 200)));
		node->setPosition(fighter->m_vPos);
		node->updateAbsolutePosition(false);
		fighter->SetMeshAndAnimator(node, nullptr);
	}
	//! The camera looks down the y axis; every fighter stands in its view with a model box,
	//! one behind the other: the member at 300, the ally at 900, enemy B at 700 and enemy A
	//! at 1500, so a touch in the middle of the screen crosses all four boxes.
	void lineUp()
	{
		Camera->setPosition(vector3df(0, 0, 100));
		Camera->setTarget(vector3df(0, 100, 100));
		Camera->updateAbsolutePosition(false);
		Camera->recalculateMatrices();
		Manager->m_vCameraPos = vector3df(0, 0, 100);
		Member->m_vPos = vector3df(0, 300, 0);
		Ally->m_vPos = vector3df(-10, 900, 0);
		EnemyB->m_vPos = vector3df(10, 700, 0);
		EnemyA->m_vPos = vector3df(0, 1500, 0);
		for (CCharacterLogic* fighter : {Member, Ally, EnemyA, EnemyB})
			giveBox(fighter);
	}
};

} // namespace

TEST_F(BattleTarget, GroupListsHoldTheLivingFightersOfTheAskedSide)
{
	kill(Ally);
	kill(EnemyB);
	const struct
	{
		int type;
		TEAM_TYPE team;
		std::list<short> expected;
	} rows[] = {
		{2, TEAM_PLAYER, slots({0})},
		{4, TEAM_ENEMY, slots({2})},
		{3, TEAM_PLAYER, slots({2})},
		{3, TEAM_ENEMY, slots({0})},
		{5, TEAM_PLAYER, slots({0, 2})},
	};
	for (const auto& row : rows)
	{
		Manager->m_listTarget.clear();
		open(6, 4);
		Manager->SelectTargetList(row.type, row.team);
		EXPECT_EQ(row.expected, Manager->m_listTarget) << row.type << "/" << row.team;
	}
	// Types without a group commit nothing.
	for (int type : {0, 1, 6})
	{
		Manager->m_listTarget.clear();
		open(6, 4);
		Manager->SelectTargetList(type, TEAM_PLAYER);
		EXPECT_TRUE(Manager->m_listTarget.empty()) << type;
		EXPECT_EQ(6, static_cast<int>(Manager->m_nSelectMode)) << type;
	}
}

TEST_F(BattleTarget, CommittingQueuesTheUseOnTheControlledMemberAndClosesTheSelection)
{
	skill(700, 1, 10);
	open(2);
	Manager->SelectedTarget(slots({3}));
	EXPECT_EQ(1, static_cast<int>(Manager->m_nSelectMode));
	ASSERT_EQ(1u, Member->m_ActionWaitListInUI.size());
	const GameCommon::SSKILL_USE& use = Member->m_ActionWaitListInUI.front();
	EXPECT_EQ(700, use.SkillID);
	EXPECT_EQ(slots({3}), use.Targets);
}

TEST_F(BattleTarget, AFallenChoiceIsReplacedOnlyInTheSingleTargetModes)
{
	skill(700, 1);
	kill(EnemyA);
	open(2, 4);
	Manager->SelectedTarget(slots({2}));
	EXPECT_EQ(slots({3}), Manager->m_listTarget);
	EXPECT_EQ(1, static_cast<int>(Manager->m_nSelectMode));

	// Mode 3 stays open when everyone chosen has fallen.
	Manager->m_listTarget.clear();
	open(3, 4);
	Manager->SelectedTarget(slots({2}));
	EXPECT_TRUE(Manager->m_listTarget.empty());
	EXPECT_EQ(3, static_cast<int>(Manager->m_nSelectMode));

	// Mode 8 is for the fallen.
	open(8, 4);
	Manager->SelectedTarget(slots({2}));
	EXPECT_EQ(slots({2}), Manager->m_listTarget);
}

TEST_F(BattleTarget, AFullQueueShowsTheQueueAndTheMessageAndQueuesNothing)
{
	skill(700, 1);
	GameCommon::SSKILL_USE use;
	use.SkillID = 1;
	Member->m_ActionWaitListInUI.assign(3, use);
	open(2);
	UI.Calls.clear();
	Manager->SelectedTarget(slots({3}));
	EXPECT_EQ(3u, Member->m_ActionWaitListInUI.size());
	EXPECT_EQ(1, static_cast<int>(Manager->m_nSelectMode));
	EXPECT_EQ(1, UI.count("setQueue(4,3,-1)"));
	EXPECT_EQ(1, UI.count("Battle_DisplayAction(1,"));
	ASSERT_EQ(1u, Manager->m_dequeMessage.size());
	EXPECT_EQ(3000, Manager->m_dequeMessage.front().nTime);
}

TEST_F(BattleTarget, ASkillRefusedForItsMPCostsNoLimitGaugeAndStaysOpen)
{
	skill(700, 1, 80, 100.0f);
	Member->m_CharInfo.LimitGauge = 100;
	Member->m_CharInfo.Stat.MP = 50.0f;
	open(2);
	Manager->SelectedTarget(slots({3}));
	EXPECT_EQ(100, Member->m_CharInfo.LimitGauge);
	EXPECT_TRUE(Member->m_ActionWaitListInUI.empty());
	EXPECT_EQ(2, static_cast<int>(Manager->m_nSelectMode));

	// Affordable: queued, and the gauge is left for the fighter to charge when it acts.
	Member->m_CharInfo.Stat.MP = 80.0f;
	Manager->SelectedTarget(slots({3}));
	EXPECT_EQ(100, Member->m_CharInfo.LimitGauge);
	EXPECT_EQ(1u, Member->m_ActionWaitListInUI.size());
	EXPECT_EQ(1, static_cast<int>(Manager->m_nSelectMode));
}

TEST_F(BattleTarget, ATouchPicksTheNearerOfTwoOverlappingEnemies)
{
	lineUp();
	skill(700, 1);

	// Mode 4 takes party members only: the member in front is hit and picked.
	open(4, 4);
	Manager->OnMouseLeftBtnUp(512, 300);
	EXPECT_EQ(slots({0}), Manager->m_listTarget);

	open(2, 4);
	UI.Calls.clear();
	Sound.Beats.clear();
	Manager->OnMouseLeftBtnUp(512, 300);
	EXPECT_EQ(slots({3}), Manager->m_listTarget);
	EXPECT_EQ("SetClickedPointXY(512,300);setQueue(0,2,0);setLeftButtonDisable(0);", UI.take());
	EXPECT_EQ(std::vector<std::string>{"UI_Confirm"}, Sound.Beats);

	// The group modes take the group of the picked fighter; mode 8 wants a fallen one.
	const struct
	{
		int mode;
		std::list<short> expected;
	} groups[] = {{3, slots({2, 3})}, {5, slots({0, 1})}, {6, slots({0, 1})}, {7, slots({0, 1, 2, 3})}, {8, slots({})}};
	for (const auto& row : groups)
	{
		Manager->m_listTarget.clear();
		Member->m_ActionWaitListInUI.clear();
		open(row.mode, 4);
		Manager->OnMouseLeftBtnUp(512, 300);
		EXPECT_EQ(row.expected, Manager->m_listTarget) << row.mode;
	}

	// A touch beside every box picks nothing.
	Manager->m_listTarget.clear();
	open(2, 4);
	Manager->OnMouseLeftBtnUp(0, 0);
	EXPECT_TRUE(Manager->m_listTarget.empty());
	EXPECT_EQ(2, static_cast<int>(Manager->m_nSelectMode));
}

TEST_F(BattleTarget, AFallenBodyInFrontDoesNotTakeATouchMeantForTheFighterBehind)
{
	lineUp();
	// A third enemy stands between enemy B and enemy A: the fallen B lies in front of it, and it
	// is not the first enemy (A is), so the touch cannot fall back on the first living one.
	CCharacterLogic* enemyC = addFighter(TEAM_ENEMY);
	enemyC->m_vPos = vector3df(-10, 1100, 0);
	giveBox(enemyC);
	skill(700, 1);

	// The nearer wolf lies fallen: an attack's touch goes through it to the standing one behind.
	kill(EnemyB);
	open(2, 4);
	Manager->OnMouseLeftBtnUp(512, 300);
	EXPECT_EQ(slots({enemyC->m_Index}), Manager->m_listTarget);
	EXPECT_EQ(4, enemyC->m_Index);
	EXPECT_EQ(1, static_cast<int>(Manager->m_nSelectMode));

	// A revival's touch goes through the standing member in front to the fallen one.
	kill(Ally);
	Manager->m_listTarget.clear();
	open(9, 4);
	Manager->OnMouseLeftBtnUp(512, 300);
	EXPECT_EQ(slots({1}), Manager->m_listTarget);
}

TEST_F(BattleTarget, TheFloorMarkerBobsWithA628msPeriodAndPeaksAt314ms)
{
	CEffect* floor = new CEffect();
	Manager->m_pMarkFloor[3] = CEffectRef(floor);
	floor->Release();
	Manager->m_listTarget = slots({3});
	Manager->m_bMarkerBob[3] = true;
	Manager->m_nMarkerTime[3] = 0;

	const struct
	{
		unsigned dt;
		unsigned time;
		float height;
	} steps[] = {{314, 1570, 100.0f}, {314, 3140, 0.16f}, {1, 0, 0.0f}, {157, 785, 70.7f}};
	for (const auto& step : steps)
	{
		Manager->UpdateMarkers(step.dt);
		EXPECT_EQ(step.time, Manager->m_nMarkerTime[3]);
		EXPECT_NEAR(step.height, Manager->m_fMarkerHeight[3], 0.05f);
	}

	// A marker that does not bob keeps its timer.
	Manager->m_bMarkerBob[3] = false;
	Manager->UpdateMarkers(100);
	EXPECT_EQ(785u, Manager->m_nMarkerTime[3]);

	// A finished marker is let go.
	floor->m_bFinished = true;
	Manager->UpdateMarkers(16);
	EXPECT_FALSE(Manager->m_pMarkFloor[3]);
}
