// The demo's limit breaks, from the build's asset folder: after global loading the character
// database holds each member's film read from the script pack, the member's limit-break skill
// binds it, and a battle of the demo (the member against two wolves) plays it through the
// command path: every step the film names, every clip in the member's battle model, down to
// "end", with hits that hurt the wolves, the screen's post effect the film turns on (Lysty's
// sepia) off again, and control handed back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/links/FlashHooks.h"
#include "app/state/GameState.h"
#include "app/MrtManager.h"
#include "app/links/SoundHost.h"
#include "platform/IPlatform.h"
#include "tests/app/DemoContentApp.h"
#include "tests/app/ScriptedPlatform.h"
#include "auvra/game/AuvraFileHooks.h"
#include "core/IDevice.h"
#include "game/actors/CCinematicCameraObject.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/data/VariableRes.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/ISceneNode.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{

namespace limitbreakcontent
{

//! The leader's limit-break skills: not the basic attack, cost 100, a LimitBreak state.
std::vector<s32> limitBreaks(CCharacterManager* db, const CCharacterInfo& leader)
{
	std::vector<s32> found;
	for (s32 id : leader.Skills)
	{
		if (id == leader.BasicAttack || db->m_mapSkillInfo.count(id) == 0)
			continue;
		const SSkillInfo& skill = db->m_mapSkillInfo[id];
		const bool limitState = std::any_of(skill.States.begin(), skill.States.end(),
			[](CHARACTER_STATE s) { return CCharacterLogic::StateKind(s) == CCharacterLogic::KIND_LIMITBREAK; });
		if (skill.LimitCost == 100.0f && limitState)
			found.push_back(id);
	}
	return found;
}

} // namespace limitbreakcontent

//! A member with a limit break: its key, the skill's name and the post effect its film shows
//! ("" for none).
struct SClbMember
{
	const char* Key;
	const char* SkillName;
	const char* PostEffect;
};

//! The application (null driver) in a fresh folder over the build's asset folder, taken
//! through global loading, which creates the character database and the battle manager.
class ContentLimitBreak : public apptest::DemoContentApp, public ::testing::WithParamInterface<SClbMember>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startDemo("content_limitbreak", "en"));
		State = GameState::GetInstance();
		ASSERT_NE(nullptr, State->m_pBattleMgr);
		Db = CCharacterManager::GetInstance();
		ASSERT_EQ(1u, Db->m_mapCharInfo.count(GetParam().Key));
		const std::vector<s32> skills = limitbreakcontent::limitBreaks(Db, Db->m_mapCharInfo[GetParam().Key]);
		ASSERT_EQ(1u, skills.size()) << "the member has one limit break";
		Skill = skills.front();
		ASSERT_EQ(1u, Db->m_mapLimitBreakName.count(Skill)) << "the battle scripts bind it to a film";
		Film = Db->m_mapLimitBreakName[Skill];
	}
	void TearDown() override
	{
		if (Started && State && State->m_pBattleMgr)
			State->m_pBattleMgr->UnInit();
		finishDemo();
	}

	//! The demo's battle: the member against two wolves, in play.
	void startBattle()
	{
		std::vector<std::string> party = {GetParam().Key};
		std::vector<std::string> enemies = {"wolf", "wolf"};
		CBattleManager* battle = State->m_pBattleMgr;
		battle->Init(1, party, 2, enemies, core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 1.0f, 0.0f),
			300.0f, true, GameCommon::ENCOUNT_NORMAL);
		Started = true;
		battle->SetGameState(GAME_STATE_PLAY);
		Leader = Db->GetCharacterLogic(0, TEAM_PLAYER);
		ASSERT_NE(nullptr, Leader);
		ASSERT_NE(nullptr, Leader->GetMeshNode()) << "the leader's battle model";
		for (u16 i = 0; i < 2; ++i)
		{
			Wolves[i] = Db->GetCharacterLogic(i, TEAM_ENEMY);
			ASSERT_NE(nullptr, Wolves[i]) << i;
		}
	}
	//! One frame of the fighters, the collision world and the effects.
	void frame(unsigned ms)
	{
		for (int slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
			if (CCharacterLogic* f = Db->GetCharacterLogic(static_cast<s16>(slot)))
				f->Update(ms);
		if (State->m_pPhysicsWorld)
			State->m_pPhysicsWorld->UpdateWorld(ms);
		CEffectManager::GetInstance()->Update(static_cast<int>(ms));
	}
	const std::map<std::string, SSCRIPT_DATA>& steps() { return Db->m_mapScriptData[Film]; }

	test::LogCapture Log;
	GameState* State = nullptr;
	CCharacterManager* Db = nullptr;
	s32 Skill = 0;
	std::string Film;
	bool Started = false;
	CCharacterLogic* Leader = nullptr;
	CCharacterLogic* Wolves[2] = {};
};

} // namespace

TEST_P(ContentLimitBreak, TheFilmChainsToItsEndWithTheMembersClipsAndTheDemosEffects)
{
	EXPECT_EQ(11, CCharacterLogic::GetSkillType(Skill)) << "an id of the limit-break range";
	EXPECT_EQ(GetParam().SkillName, Db->m_mapSkillInfo[Skill].Name);
	ASSERT_EQ(1u, Db->m_mapScriptData.count(Film)) << Film;
	const std::map<std::string, SSCRIPT_DATA>& film = steps();
	const int leaderType = Db->m_mapCharInfo[GetParam().Key].Index;

	// From "start" every next step exists, and the chain reaches "end" without a ring; no step
	// is left out of it.
	std::vector<std::string> chain;
	std::set<std::string> seen;
	for (std::string name = "start"; name != "end";)
	{
		ASSERT_EQ(1u, film.count(name)) << "a next step the film lacks: " << name;
		ASSERT_TRUE(seen.insert(name).second) << "a ring through " << name;
		chain.push_back(name);
		name = film.at(name).NextState;
	}
	EXPECT_EQ(film.size(), chain.size()) << "steps no chain reaches";
	EXPECT_GE(chain.size(), 3u);

	ASSERT_NO_FATAL_FAILURE(startBattle());
	const _CResourceElement* model = CResourceDic::GetInstance()->GetResource(GetParam().Key);
	ASSERT_NE(nullptr, model);
	CCinematicCameraObject camera;
	camera.Create("data/3d/etc/pc_zadozod_cam.bdae", App->getSceneMgr(), App->getDevice()->getVideoDriver(),
		App->getColladaFactory());
	ASSERT_TRUE(camera.IsLoaded());
	bool anyStrike = false;
	for (const std::string& name : chain)
	{
		SCOPED_TRACE(name);
		const SSCRIPT_DATA& step = film.at(name);
		EXPECT_EQ(TEAM_PLAYER, step.Who.Team);
		EXPECT_EQ(leaderType, step.Who.Index) << "the member acts in every step";
		EXPECT_FALSE(step.Anim.empty());
		EXPECT_TRUE(Leader->AnimationExistence(step.Anim.c_str())) << step.Anim << " in " << model->secondFile;
		anyStrike = anyStrike || step.Target.Team == TEAM_ENEMY;
		if (step.Target.Team == TEAM_ENEMY)
		{
			EXPECT_TRUE(step.Target.Index >= 111 && step.Target.Index <= 113) << step.Target.Index;
		}
		if (!step.CamAnim.empty())
		{
			EXPECT_TRUE(camera.SetCameraAnim(step.CamAnim.c_str(), 1.0f, false)) << step.CamAnim;
		}
		for (const SEFFECT_DATA& effect : step.Effects)
			EXPECT_NE(nullptr, CResourceDic::GetInstance()->GetResource(effect.Effect.c_str())) << effect.Effect;
	}
	EXPECT_TRUE(anyStrike) << "a step aimed at an enemy";
	// The blow of the leader's clips is the event "hit": the film answers it.
	const std::map<std::string, SANIMEVENT_DATA>& events = Db->m_mapEventData[Film];
	ASSERT_EQ(1u, events.count("hit"));
	for (const SEFFECT_DATA& effect : events.at("hit").Effects)
		EXPECT_NE(nullptr, CResourceDic::GetInstance()->GetResource(effect.Effect.c_str())) << effect.Effect;
}

TEST_P(ContentLimitBreak, AFullGaugeOffersTheSkillAndUsingItPlaysTheFilmAndHurtsTheWolves)
{
	ASSERT_NO_FATAL_FAILURE(startBattle());
	CBattleManager* battle = State->m_pBattleMgr;
	EXPECT_TRUE(battle->IsExistLimitBreakSkill()) << "the HUD's limit-break mark";
	const std::list<s32> offered = Leader->GetTotalSkillList();
	EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), Skill)) << "in the skill tab";

	Leader->m_CharInfo.LimitGauge = Leader->m_CharInfo.LimitGaugeMax;
	Leader->m_LimitBreakState = 2;
	const float hp[2] = {Wolves[0]->m_CharInfo.Stat.HP, Wolves[1]->m_CharInfo.Stat.HP};
	ASSERT_GT(hp[0], 0.0f);
	// The HUD's path: the skill queued with every enemy as target, then confirmed.
	std::list<short> targets = {Wolves[0]->m_Index, Wolves[1]->m_Index};
	Leader->PushActionWaitListInUI(Skill, -1, targets);
	std::vector<int> confirm = {Leader->m_Index};
	battle->OnBattleCommand(5, confirm);
	ASSERT_EQ(CCharacterLogic::KIND_LIMITBREAK, Leader->GetKind());
	EXPECT_EQ("start", Leader->m_ScriptData.Name);
	EXPECT_EQ(0, Leader->m_CharInfo.LimitGauge) << "the gauge is spent";

	std::vector<std::string> played = {"start"};
	std::set<std::string> postEffects;
	const auto notePostEffect = [&] {
		if (State->m_pPostEffect)
			postEffects.insert(State->m_pPostEffect->m_strName);
	};
	notePostEffect();
	for (int f = 0; f < 600 && Leader->GetKind() == CCharacterLogic::KIND_LIMITBREAK; ++f)
	{
		frame(33);
		notePostEffect();
		if (Leader->GetKind() == CCharacterLogic::KIND_LIMITBREAK && Leader->m_ScriptData.Name != played.back())
			played.push_back(Leader->m_ScriptData.Name);
	}
	EXPECT_NE(CCharacterLogic::KIND_LIMITBREAK, Leader->GetKind()) << "the film reached its end";
	// Each step ended by its own rule: no step ran into the film's time limits or a lost name.
	EXPECT_FALSE(Log.contains("Limit-break")) << Log.text();
	// Every step in order, but those aimed at a third enemy, which this battle of two lacks:
	// they are skipped at once.
	std::vector<std::string> chain;
	for (std::string name = "start"; name != "end" && steps().count(name) && chain.size() < 64;
		 name = steps().at(name).NextState)
		if (!(steps().at(name).Target.Team == TEAM_ENEMY && steps().at(name).Target.Index >= 113))
			chain.push_back(name);
	EXPECT_EQ(chain, played) << "every step played in order";
	for (int i = 0; i < 2; ++i)
		EXPECT_LT(Wolves[i]->m_CharInfo.Stat.HP, hp[i]) << "wolf " << i << " was hurt";
	EXPECT_NEAR(Leader->m_StageLocation.X, Leader->m_vPos.X, 1e-3f) << "back home";
	EXPECT_NEAR(Leader->m_StageLocation.Y, Leader->m_vPos.Y, 1e-3f);
	EXPECT_FALSE(battle->m_bFogActive);
	EXPECT_EQ(1.0f, battle->m_fTimeScale) << "the slow motion is undone by the film";
	EXPECT_TRUE(Leader->GetMeshNode()->isVisible());
	EXPECT_TRUE(Leader->m_CharacterStateQueue.empty()) << "control is handed back";
	EXPECT_EQ(0, Leader->m_CharInfo.LimitGauge) << "a limit break's own hits charge no gauge";
	const std::set<std::string> shown =
		*GetParam().PostEffect ? std::set<std::string>{GetParam().PostEffect} : std::set<std::string>{};
	EXPECT_EQ(shown, postEffects) << "the post effect of the film's steps";
	EXPECT_EQ(nullptr, State->m_pPostEffect) << "none is left on";
}

TEST_P(ContentLimitBreak, WithTheFirstWolfFallenTheFilmStillOpensAndStrikesTheOther)
{
	ASSERT_NO_FATAL_FAILURE(startBattle());
	CBattleManager* battle = State->m_pBattleMgr;
	Wolves[0]->m_CharInfo.Stat.HP = 0.0f;
	Wolves[0]->m_CurState = CCharacterLogic::STATE_OUT;
	ASSERT_TRUE(Wolves[0]->IsFallen());
	Leader->m_CharInfo.LimitGauge = Leader->m_CharInfo.LimitGaugeMax;
	Leader->m_LimitBreakState = 2;
	const float hp = Wolves[1]->m_CharInfo.Stat.HP;
	std::list<short> targets = {Wolves[1]->m_Index};
	Leader->PushActionWaitListInUI(Skill, -1, targets);
	std::vector<int> confirm = {Leader->m_Index};
	battle->OnBattleCommand(5, confirm);
	ASSERT_EQ(CCharacterLogic::KIND_LIMITBREAK, Leader->GetKind());
	EXPECT_EQ("start", Leader->m_ScriptData.Name) << "the opening is not aimed at the fallen wolf";
	EXPECT_TRUE(battle->m_bFogActive) << "the opening's fog";
	std::set<std::string> postEffects;
	for (int f = 0; f < 600 && Leader->GetKind() == CCharacterLogic::KIND_LIMITBREAK; ++f)
	{
		if (State->m_pPostEffect)
			postEffects.insert(State->m_pPostEffect->m_strName);
		frame(33);
	}
	EXPECT_NE(CCharacterLogic::KIND_LIMITBREAK, Leader->GetKind()) << "the film reached its end";
	EXPECT_LT(Wolves[1]->m_CharInfo.Stat.HP, hp) << "the standing wolf was hurt";
	const std::set<std::string> shown =
		*GetParam().PostEffect ? std::set<std::string>{GetParam().PostEffect} : std::set<std::string>{};
	EXPECT_EQ(shown, postEffects);
}

INSTANTIATE_TEST_SUITE_P(Members, ContentLimitBreak,
	::testing::Values(SClbMember{"zadozod", "Kestrel Dive", ""}, SClbMember{"lysty", "Wolfsbane Rite", "sepia"}),
	[](const ::testing::TestParamInfo<SClbMember>& info) { return std::string(info.param.Key); });
