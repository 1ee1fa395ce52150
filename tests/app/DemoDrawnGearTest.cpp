// What the demo draws on its people and things (null driver, the build's content): the hero's
// sword slung on his back in the field and in his fist in a battle, clear of his body and legs
// either way, the ridge's lever swinging its knob across the screen of the player who pulls it
// from in front of its plinth, and Kestrel Dive taking the hero up to each wolf.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/CSwitchObject.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/DemoFieldFixture.h"

namespace
{

using namespace pelune;
using core::vector3df;

//! A box of the hero's model about its bone (content/models/make_models.py, Zadozod at scale 1).
struct SGearBodyPart
{
	const char* Bone;
	vector3df Centre, Half;
};

const SGearBodyPart gearHeroBody[] = {{"Bip01", {0, 0, 0}, {14, 9, 8}}, {"Bip01_Spine", {0, 0, 10}, {13, 8, 10}},
	{"Bip01_Spine1", {0, 0, 15}, {16, 10, 15}}, {"Bip01_Head", {0, 0, 12}, {10, 10, 12}},
	{"Bip01_L_Forearm", {0, 0, -14}, {5, 5, 14}}, {"Bip01_R_Forearm", {0, 0, -14}, {5, 5, 14}},
	{"Bip01_L_Hand", {0, 0, -11}, {4.5f, 4.5f, 11}}, {"Bip01_L_Thigh", {0, 0, -22}, {6.5f, 6.5f, 22}},
	{"Bip01_R_Thigh", {0, 0, -22}, {6.5f, 6.5f, 22}}, {"Bip01_L_Calf", {0, 0, -20}, {6, 6, 20}},
	{"Bip01_R_Calf", {0, 0, -20}, {6, 6, 20}}};

//! Points on the sword's blade and guard, in the world: the corners, edge middles and centre of
//! each box (the blade 3 x 1 x 25 half, 55 below the sword's node, the guard 8 x 2.5 x 1.5 at 29).
std::vector<vector3df> gearSwordPoints(scene::ISceneNode* sword)
{
	std::vector<vector3df> out;
	const struct
	{
		vector3df Centre, Half;
	} parts[] = {{{0, 0, -55}, {3, 1, 25}}, {{0, 0, -29}, {8, 2.5f, 1.5f}}};
	for (const auto& part : parts)
		for (int i = -1; i <= 1; ++i)
			for (int j = -1; j <= 1; ++j)
				for (int k = -1; k <= 1; ++k)
				{
					vector3df p = part.Centre + vector3df(i * part.Half.X, j * part.Half.Y, k * part.Half.Z) * 0.98f;
					sword->getAbsoluteTransformation().transformVect(p);
					out.push_back(p);
				}
	return out;
}

//! Where the sword's points stand in the hero's body: none inside a box of his body (the fist
//! that holds it left out), and whether all of the blade lies behind his chest.
::testing::AssertionResult gearSwordClear(scene::ISceneNode* mesh, const char* holdingBone, bool* behind)
{
	mesh->updateAbsolutePosition(true);
	scene::ISceneNode* sword = mesh->getSceneNodeFromName("short_sword");
	if (!sword)
		return ::testing::AssertionFailure() << "no sword in the hero's model";
	bool under = false;
	for (scene::ISceneNode* up = sword->getParent(); up && !under; up = up->getParent())
		under = up->getName() && std::string(up->getName()) == holdingBone;
	if (!under)
		return ::testing::AssertionFailure() << "the sword hangs under " << (sword->getParent() && sword->getParent()->getName() ? sword->getParent()->getName() : "?")
		                                     << ", not under " << holdingBone;
	const std::vector<vector3df> points = gearSwordPoints(sword);
	int inside = 0;
	std::string where;
	*behind = true;
	for (const SGearBodyPart& part : gearHeroBody)
	{
		scene::ISceneNode* bone = mesh->getSceneNodeFromName(part.Bone);
		if (!bone)
			return ::testing::AssertionFailure() << "no bone " << part.Bone;
		core::CMatrix4<f32> toBone;
		if (!bone->getAbsoluteTransformation().getInverse(toBone))
			return ::testing::AssertionFailure() << "the bone " << part.Bone << " has no inverse";
		for (const vector3df& p : points)
		{
			vector3df local = p;
			toBone.transformVect(local);
			const vector3df d = local - part.Centre;
			if (std::fabs(d.X) < part.Half.X && std::fabs(d.Y) < part.Half.Y && std::fabs(d.Z) < part.Half.Z)
			{
				if (inside++ == 0)
					where = part.Bone;
			}
			// Behind the chest: past its back face (+y, the face turned from where he looks).
			if (std::string(part.Bone) == "Bip01_Spine1" && local.Y < part.Half.Y)
				*behind = false;
		}
	}
	if (inside > 0)
		return ::testing::AssertionFailure() << inside << " of the sword's points inside his body, first in " << where;
	return ::testing::AssertionSuccess();
}

class DemoFieldGear : public demofield::DemoFieldAtPeace
{
protected:
	static constexpr int Second = demofield::Second;
};

// In the field, standing and walking, in the new game's meadow and on the ridge it leads to, the
// sword hangs on his back, all of it behind his chest and none of it in his legs.
TEST_F(DemoFieldGear, TheHerosSwordIsSlungOnHisBackClearOfHisLegs)
{
	ASSERT_EQ("zadozod", Leader->m_Name);
	for (const char* level : {"demo_field", "demo_ridge"})
	{
		if (std::string(level) == "demo_ridge")
		{
			ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
		}
		ASSERT_EQ(level, State->m_strCurrentLevel);
		for (bool walking : {false, true})
		{
			SCOPED_TRACE(::testing::Message() << level << (walking ? ", walking" : ", standing"));
			stick(0.0f, walking ? 1.0f : 0.0f);
			for (int f = 0; f < Second; ++f)
			{
				frame();
				bool behind = false;
				ASSERT_TRUE(gearSwordClear(Leader->GetMeshNode(), "Bip01_Spine1", &behind)) << "frame " << f;
				ASSERT_TRUE(behind) << "frame " << f << ": the blade behind his chest";
			}
		}
		stick(0.0f, 0.0f);
	}
}

//! Where the lever's red knob stands (content/models/make_models.py: 62 up the handle).
bool gearLeverKnob(CSwitchObject* lever, vector3df& out)
{
	scene::ISceneNode* mesh = lever ? lever->GetMeshNode() : nullptr;
	scene::ISceneNode* handle = mesh ? mesh->getSceneNodeFromName("handle") : nullptr;
	if (!handle)
		return false;
	mesh->updateAbsolutePosition(true);
	out = vector3df(0, 0, 62);
	handle->getAbsoluteTransformation().transformVect(out);
	return true;
}

// The player comes up to the lever from the south, from the cave's doorway (south-west of it) or
// from the west and pulls it: seen through the field's camera, the knob moves across the screen
// by its own size many times over.
TEST_F(DemoFieldGear, ThePulledLeversKnobSwingsAcrossThePlayersScreen)
{
	const vector3df froms[] = {vector3df(300, 850, 0), vector3df(100, 900, 0), vector3df(80, 1100, 0)};
	for (const vector3df& from : froms)
	{
		SCOPED_TRACE(::testing::Message() << "from " << from.X << ", " << from.Y);
		ASSERT_NO_FATAL_FAILURE(newGame());
		Leader->m_bDisregard = true;
		ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
		run("KV.AddQuest(QUEST_FIND_SATCHEL)");
		CSwitchObject* lever = object<CSwitchObject>("ridge_lever");
		ASSERT_NE(nullptr, lever);
		ASSERT_NO_FATAL_FAILURE(approach(from, lever));
		ASSERT_EQ(lever, State->m_pFocusObject);
		vector3df resting, pulled;
		ASSERT_TRUE(gearLeverKnob(lever, resting));
		const core::position2d<s32> before = screen(resting);
		State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
		frame(3 * Second);
		ASSERT_EQ(1, State->GetWorldMapState("ridge_gate")) << "the pull opened the gate";
		ASSERT_TRUE(gearLeverKnob(lever, pulled));
		// Where the knob showed before the pull against where it shows after it.
		const core::position2d<s32> after = screen(pulled);
		const float moved = std::hypot(float(before.X - after.X), float(before.Y - after.Y));
		std::printf("[ lever from %.0f, %.0f ] the knob moved %.0f px on the screen\n", from.X, from.Y, moved);
		EXPECT_GT(moved, 50.0f) << "the knob's swing on the screen, its own size about 10 px";
	}
}

class DemoBattleGear : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startBattle("demo_battle")); }
};

// In the battle, through the popup and the first seconds of play, the sword is in his right fist,
// its blade clear of his body and legs.
TEST_F(DemoBattleGear, TheHerosSwordIsInHisFistClearOfHisBody)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	bool behind = false;
	ASSERT_TRUE(gearSwordClear(Hero->GetMeshNode(), "Bip01_R_Hand", &behind));
	ASSERT_NO_FATAL_FAILURE(closePopup());
	for (int f = 0; f < 2 * Second; ++f)
	{
		frame();
		ASSERT_TRUE(gearSwordClear(Hero->GetMeshNode(), "Bip01_R_Hand", &behind)) << "frame " << f;
	}
}

// Kestrel Dive used in the first battle as the HUD uses it: through its film he goes up to each
// wolf in turn, sword in his fist, and strikes it, then comes home.
TEST_F(DemoBattleGear, KestrelDiveTakesHimSwordInFistToEachWolfInTurn)
{
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	CCharacterLogic* wolves[2] = {Db->GetCharacterLogic(0, TEAM_ENEMY), Db->GetCharacterLogic(1, TEAM_ENEMY)};
	ASSERT_TRUE(wolves[0] && wolves[1]);
	const s32 dive = 146;
	ASSERT_EQ("Kestrel Dive", Db->m_mapSkillInfo[dive].Name);
	Hero->m_CharInfo.LimitGauge = Hero->m_CharInfo.LimitGaugeMax;
	Hero->m_LimitBreakState = 2;
	std::list<short> targets = {wolves[0]->m_Index, wolves[1]->m_Index};
	Hero->PushActionWaitListInUI(dive, -1, targets);
	std::vector<int> confirm = {Hero->m_Index};
	Battle->OnBattleCommand(5, confirm);
	ASSERT_EQ(CCharacterLogic::KIND_LIMITBREAK, Hero->GetKind());
	const float hp[2] = {wolves[0]->m_CharInfo.Stat.HP, wolves[1]->m_CharInfo.Stat.HP};
	float nearest[2] = {1e9f, 1e9f};
	for (int f = 0; f < 20 * Second && Hero->GetKind() == CCharacterLogic::KIND_LIMITBREAK; ++f)
	{
		frame();
		for (int i = 0; i < 2; ++i)
			nearest[i] = std::min(nearest[i], std::hypot(Hero->m_vPos.X - wolves[i]->m_vPos.X, Hero->m_vPos.Y - wolves[i]->m_vPos.Y));
		bool behind = false;
		ASSERT_TRUE(gearSwordClear(Hero->GetMeshNode(), "Bip01_R_Hand", &behind)) << "frame " << f;
	}
	ASSERT_NE(CCharacterLogic::KIND_LIMITBREAK, Hero->GetKind()) << "the film ended";
	std::printf("[ dive ] nearest to the wolves %.0f and %.0f\n", nearest[0], nearest[1]);
	for (int i = 0; i < 2; ++i)
	{
		EXPECT_LT(nearest[i], 150.0f) << "he went up to wolf " << i;
		EXPECT_LT(wolves[i]->m_CharInfo.Stat.HP, hp[i]) << "wolf " << i << " was struck";
	}
	EXPECT_NEAR(Hero->m_StageLocation.X, Hero->m_vPos.X, 1.0f) << "home again";
	EXPECT_NEAR(Hero->m_StageLocation.Y, Hero->m_vPos.Y, 1.0f);
}

} // namespace
