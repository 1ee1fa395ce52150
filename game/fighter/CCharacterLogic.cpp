/*
 * Builds a fighter, prepares it for a battle, takes it down again, and answers small questions
 * about its skills, team slot and chances. The order is construction, then SetCharInfo, then Init,
 * which reads the copied record for speed, stats, drops and the aura name. UnInit and the
 * destructor go through the same release helpers, and these null or empty what they let go, so the
 * destructor finds nothing left to release after UnInit. Drop rolls draw from one generator shared
 * by the fighters, while RandDecision draws from the fighter's own.
 */
#include "game/fighter/CCharacterLogic.h"

#include <string>

#include "core/os.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CResourceDic.h"
#include "game/fighter/CFlyingObjectManager.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using pelune::core::vector3df;

namespace
{

//! This file's copy of the battle generator.
CFighterRandom s_FaLogicRandom;

namespace fighterlogic
{

//! The party character registered in the game-object index under name, or null.
CPlayer* recordPartyCharacter(IAppBase* app, const std::string& name)
{
	if (!app || name.empty())
		return nullptr;
	IGameBase* object = app->FindObject(name.c_str());
	// A name that belongs to another kind of object gives null just like an unknown name, so
	// callers need only one test.
	if (!object || object->GetObjectType() != GOT_PLAYER)
		return nullptr;
	return dynamic_cast<CPlayer*>(object);
}

} // namespace fighterlogic

} // namespace

CCharacterLogic::CCharacterLogic() { constructCommon(); }

CCharacterLogic::CCharacterLogic(IAppBase* app, const char* name)
{
	// Must come before constructCommon, which passes m_pApp on to the buff manager.
	m_pApp = app;
	constructCommon();
	const std::string who = name ? name : "";
	SetCharacterName(who.c_str());
	const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(who.c_str());
	// A failure here or below does not throw: the fighter stays constructed and named but has no
	// model, which is why Init tests the mesh node before using it.
	if (!entry)
	{
		pelune::os::Printer::log("Fighter without a resource entry; no model", who.c_str(), pelune::ELL_ERROR);
		return;
	}
	if (!app)
	{
		pelune::os::Printer::log("Fighter without an application; no model", who.c_str(), pelune::ELL_ERROR);
		return;
	}
	if (!CCharacter::Init(app->GetVideoDriver(), app->GetColladaFactory(), app->GetSceneManager(),
	                      entry->firstFile.c_str(), entry->secondFile.c_str(), true, -1, who.c_str()))
		pelune::os::Printer::log("Fighter model could not be built", entry->firstFile.c_str(), pelune::ELL_ERROR);
}

void CCharacterLogic::constructCommon()
{
	m_uObjectType = GOT_CHARACTER_LOGIC;
	Clear();
	// Read once at construction; while this pointer is null, battleUI returns null and the fighter
	// touches no panels.
	m_pBattleManager = CBattleManager::GetCurrent();
	m_BuffManager.SetApp(m_pApp);
}

CCharacterLogic::~CCharacterLogic()
{
	m_BuffManager.RemoveAllBuff();
	m_BuffManager.Update(1);
	endAura();
	// Summons not given back by UnInit go with their summoner.
	releaseProjectilesAndSummons();
	ClearAnimation();
}

void CCharacterLogic::SetCharInfo(CCharacterInfo info)
{
	m_CharInfo.Level = info.Level;
	m_CharInfo.MoveSpeed = info.MoveSpeed;
	m_CharInfo.RunAnimBase = info.RunAnimBase;
	m_CharInfo.ReturnAnimBase = info.ReturnAnimBase;
	m_CharInfo.AttackReach = info.AttackReach;
	m_CharInfo.LimitGauge = info.LimitGauge;
	m_CharInfo.LimitGaugeMax = info.LimitGaugeMax;
	m_CharInfo.Stat = info.Stat;
	// Buff recomputations rebuild the live block from this base.
	m_CharInfo.BaseStat = info.Stat;
	m_CharInfo.GaugeMax = info.GaugeMax;
	m_CharInfo.Gauge = info.Gauge;
	m_CharInfo.GaugeSpeed = info.GaugeSpeed;
	m_CharInfo.Skills = info.Skills;
	m_CharInfo.Index = info.Index;
	m_CharInfo.Key = info.Key;
	m_CharInfo.Name = info.Name;
	m_CharInfo.Tendency = info.Tendency;
	m_CharInfo.ScriptValue = info.ScriptValue;
	m_CharInfo.Radius = info.Radius;
	m_CharInfo.BasicAttack = info.BasicAttack;
	m_CharInfo.Drops = info.Drops;
	m_CharInfo.HitSoundType = info.HitSoundType;
	m_CharInfo.SwooshSound = info.SwooshSound;
	m_CharInfo.AttackSound = info.AttackSound;
}

void CCharacterLogic::Init(CHARACTER_AI_TYPE aiType, TEAM_TYPE team, vector3df position, float angle, bool recognized,
                           bool summoned)
{
	(void)position;
	(void)angle;
	m_AIType = aiType;
	m_Team = team;
	m_nKind = aiType;
	m_bRecognized = recognized;
	m_bSummoned = summoned;
	m_bRecognizeSent = false;

	Clear();

	SetBodyHalfSize(vector3df(40.0f, 40.0f, 120.0f));
	SetPos(vector3df(0.0f, 0.0f, 0.0f));

	// A repeated Init replaces the projectile manager, so the old one has to be shut down and
	// deleted before the pointer is overwritten.
	if (m_pFlyingObjectManager)
	{
		m_pFlyingObjectManager->UnInit();
		delete m_pFlyingObjectManager;
	}
	m_pFlyingObjectManager = new CFlyingObjectManager();
	m_pFlyingObjectManager->Init(m_pApp);

	SetSpeed(m_CharInfo.MoveSpeed, -1.0f);
	m_nFlags &= ~(CPhysicsObject::PHYSICS_PUSHABLE_BY_OTHERS | CPhysicsObject::PHYSICS_PUSHES_OTHERS);
	m_MovedDistance = 0.0f;

	m_WaitCharacterStateQueue.clear();
	m_WaitSkillUseList.clear();
	m_FocusTarget = -1;
	m_LimitBreakState = 1;

	IBattleUI* ui = battleUI();
	// A summon carries its caller's slot in m_Index, so letting it through here would write its
	// values onto the caller's panel.
	const bool showPanels = team == TEAM_PLAYER && !summoned && ui;
	if (showPanels)
		ui->showCharacterUI(m_Index, true);
	if (IBattleGame::Get() && IBattleGame::Get()->IsCharacterShadowOn() && m_Shadow && m_Shadow->GetMeshNode())
		m_Shadow->GetMeshNode()->setScale(vector3df(1.0f, 1.0f, 1.0f));
	if (showPanels)
		ui->setLimitBreakValue(m_Index, m_CharInfo.LimitGauge);

	m_bFogOn = false;
	m_bCast = false;

	if (CPlayer* party = fighterlogic::recordPartyCharacter(m_pApp ? m_pApp : IAppBase::Get(), m_CharInfo.Key))
		party->RefreshSkill();

	m_bMorph = false;
	m_MorphTime = 0;
	// The battle's starting stats, kept apart from m_CharInfo.BaseStat, which SetCharInfo fills.
	m_BaseStat = m_CharInfo.Stat;

	m_bFullSynergy = false;
	m_bFullSynergyPartner = false;
	m_FullSynergyTime = 0;
	m_SynergyPartner = -1;

	// A second Init rolls afresh instead of piling a second set of drops on the first.
	m_DropItems.clear();
	m_StolenItems.clear();
	for (const SDropItem& drop : m_CharInfo.Drops)
	{
		// Chance is a percentage honoured to two decimals: 12.5 becomes a threshold of 1250, met
		// by rolls 0 to 1249 out of 0 to 9999. A chance of 0 never drops and 100 always does.
		const pelune::u32 roll = getRand() % 10000u;
		if (static_cast<float>(roll) < drop.Chance * 100.0f)
		{
			SDropItem rolled = drop;
			// Wide arithmetic: table values at the ends of the range must not overflow.
			const long long span = static_cast<long long>(drop.Value) - drop.Count;
			// Value is an exclusive upper bound. Count 2 with Value 5 gives a span of 3 and so a
			// result of 2, 3 or 4. When Value is not above Count the result is 1, whatever Count
			// says, and no second number is drawn, which shifts the later rolls of a seeded run.
			rolled.Count = span < 1 ? 1 : static_cast<pelune::s32>(drop.Count + static_cast<long long>(getRand()) % span);
			m_DropItems.push_back(rolled);
		}
	}

	m_bCounterAttack = false;
	m_bSensed = false;
	m_bPerfectMove = false;
	m_SenseTime = 0;
	m_Round = 0;
	m_SummonChain = 0;
	m_ScaleTime = 0;

	endAura();
	// The aura is optional and found by naming convention: a Key of "wolf" looks up "wolf_effect",
	// and without such an entry m_pAuraEffect stays null after endAura.
	const std::string auraName = m_CharInfo.Key + "_effect";
	if (const _CResourceElement* aura = CResourceDic::GetInstance()->GetResource(auraName.c_str()))
	{
		pelune::scene::CSceneManager* scene = m_pApp ? m_pApp->GetSceneManager() : nullptr;
		pelune::scene::ISceneNode* root = scene ? scene->getRootSceneNode() : nullptr;
		m_pAuraEffect =
			CEffectManager::GetInstance()->PlayEffect(aura->firstFile.c_str(), root, nullptr, -1, true, nullptr);
		pelune::scene::ISceneNode* mesh = GetMeshNode();
		pelune::scene::ISceneNode* spine = mesh ? mesh->getSceneNodeFromName("Bip01_Spine1") : nullptr;
		if (m_pAuraEffect && spine)
		{
			// The effect hangs from the scene root, not from the fighter, so it takes the spine's
			// world position. This places it once; nothing in Init makes it follow the bone.
			m_pAuraEffect->SetPosition(spine->getAbsolutePosition());
		}
	}

	m_bCoverAllUsed = false;
	m_TotalDamage = 0;
	m_FinalAttack = 0;
	m_bStealTried = false;
}

void CCharacterLogic::UnInit()
{
	releaseProjectilesAndSummons();
	endAura();
}

void CCharacterLogic::releaseProjectilesAndSummons()
{
	if (m_pFlyingObjectManager)
	{
		m_pFlyingObjectManager->UnInit();
		delete m_pFlyingObjectManager;
		m_pFlyingObjectManager = nullptr;
	}
	std::list<CCharacterLogic*> summons;
	// The list is emptied before any summon is released, so code that reaches m_SummonList during
	// a Release finds no half-released entries.
	summons.swap(m_SummonList);
	for (CCharacterLogic* summon : summons)
		if (summon)
			summon->Release();
}

IBattleUI* CCharacterLogic::battleUI() const
{
	return m_pBattleManager && m_pBattleManager->m_bUIActive ? IBattleUI::Get() : nullptr;
}

void CCharacterLogic::endAura()
{
	if (!m_pAuraEffect)
		return;
	// The effect belongs to the pool, so it is marked finished with no loops left instead of being
	// deleted. The pointer is dropped at once because the effect may not outlive that mark.
	m_pAuraEffect->m_bFinished = true;
	m_pAuraEffect->m_nLoopCount = 0;
	m_pAuraEffect = nullptr;
}

// Writes the state words directly, without CharStateStart or CharStateEnd, so no handler runs and
// no animation starts. The state queues and command lists are not touched; Init clears the waiting
// ones itself.
void CCharacterLogic::Clear()
{
	m_CurState = STATE_IDLE;
	m_PrevState = STATE_IDLE;
	m_StateTime = 0;
	m_bActionListPop = false;
	m_bSynergyBound = false;
}

// The stream is static, so a draw for one fighter moves the next number of the others; outcomes
// that must not depend on the others belong in RandDecision.
pelune::u32 CCharacterLogic::getRand() { return s_FaLogicRandom.Next(); }

void CCharacterLogic::SeedRand(pelune::u32 seed) { s_FaLogicRandom.Seed(seed); }

int CCharacterLogic::GetSkillType(int skill)
{
	struct SRange
	{
		int First, Last, Type;
	};
	// Both ends are inclusive and the ranges do not overlap, so their order does not matter. Skill
	// 100 falls in 91 to 101 and gives 9, while 70 lies in a gap and gives 0. StateAttackStart
	// relies on type 12 to decide that an item's stats are applied to the targets.
	static const SRange ranges[] = {{2, 4, 1},     {7, 12, 2},  {21, 68, 3},  {71, 72, 4},    {75, 77, 5},
	                                {80, 80, 10},  {83, 83, 7}, {86, 88, 8},  {91, 101, 9},   {104, 142, 12},
	                                {145, 167, 11}};
	for (const SRange& r : ranges)
		if (skill >= r.First && skill <= r.Last)
			return r.Type;
	return 0;
}

bool CCharacterLogic::RandDecision(float percent) { return static_cast<float>(m_Decisions.Next() % 100u) < percent; }

int CCharacterLogic::GetBasicAttack() const { return m_CharInfo.BasicAttack; }

pelune::s16 CCharacterLogic::GetTeamIndex() const
{
	if (m_Team == TEAM_PLAYER)
		return m_Index;
	// Enemy slots follow the party's: with 3 party members, slot 4 is enemy 1.
	return static_cast<pelune::s16>(m_Index - CCharacterManager::GetInstance()->m_nPartyNum);
}

std::list<pelune::s32> CCharacterLogic::GetTotalSkillList()
{
	// A party member's skills come from the player object as it stands now, not from the record
	// copied by SetCharInfo. Either way the caller gets its own copy, so editing the list changes
	// nothing on the fighter.
	if (CPlayer* party = fighterlogic::recordPartyCharacter(m_pApp ? m_pApp : IAppBase::Get(), m_CharInfo.Key))
		return std::list<pelune::s32>(party->m_SkillList.begin(), party->m_SkillList.end());
	return m_CharInfo.Skills;
}
