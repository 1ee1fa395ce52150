/*
 * Sets up the battle driver, seeds its random draws, pauses it and tears a battle down.
 * Construction registers the object as current, clears the fighter slots and runs the start-up
 * scripts, while UnInit ends one battle and brings back the field's music and fog. The fighters
 * are held by the CCharacterManager singleton, so Release and UpdateCharacterStat walk its slots
 * by team and index. The generator's state is shared by the whole program; with a run's seed,
 * SeedBattle has to come before FighterSeed, which mixes the seed it stored.
 */
#include "game/battle/CBattleManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/actors/CAnimationHelper.h"
#include "game/battle/BattleGlue.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/CCharacterLogicSlots.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/GameCommon.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"
#include "scene/ISceneNode.h"
#include "video/material/CMaterial.h"
#include "core/RandomSeed.h"
#include "core/os.h"

#ifdef KV_DEVELOPER_BUILD
#include "game/data/Singleton.h"
#include "game/rpg/CItemManager.h"
#endif

using namespace pelune;

namespace
{

namespace battlemanager
{

//! The millisecond part of the time of day.
u32 initialSeed()
{
	const auto now = std::chrono::system_clock::now().time_since_epoch();
	// The remainder keeps the result between 0 and 999, whatever the date.
	return static_cast<u32>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}

// Filled during static initialisation, so getRand has a starting value even if SeedRand and
// SeedBattle are not called.
u32 g_nRandomSeed = initialSeed();
// Salts of the run's seed for the battle manager's own draws.
const u32 constructionSalt = 0xB0;
const u32 battleSalt = 0xB1;
// The seed SeedBattle gave the battle begun last.
u32 g_nBattleSeed = 0;

// ScriptInit runs these from top to bottom, so a script that relies on another's definitions has
// to stand below it.
const char* const startupScripts[] = {
	"data/script/battlescript/element_info.lua",
	"data/script/battlescript/char_info.lua",
	"data/script/battlescript/skill_info.lua",
	"data/script/battlescript/setcharinfo.lua",
	"data/script/battlescript/statedef.lua",
	"data/script/battlescript/cameraangle.lua",
	"data/script/battlescript/seteffects.lua",
	"data/script/battlescript/stateaninamedic.lua",
	"data/script/battlescript/setskillinfo.lua",
	"data/script/battlescript/ai_script/common_ai.lua",
	"data/script/battlescript/balance/damage.lua",
	"data/script/battlescript/balance/evade.lua",
	"data/script/battlescript/balance/critical.lua",
	"data/script/BattleMacro.lua",
};

//! Ends an effect: finished, no loops left; the hold is dropped.
void stopEffect(CEffectRef& effect)
{
	if (effect)
	{
		// Dropping the hold does not end an effect that something else still holds, so it is
		// marked as finished and out of loops first.
		effect->m_bFinished = true;
		effect->m_nLoopCount = 0;
	}
	effect.reset();
}

} // namespace battlemanager

} // namespace

u32 CBattleManager::getRand()
{
	// A linear congruential step; unsigned overflow wraps modulo 2^32 and is part of the method.
	// The upper 16 bits are returned because the low bits of such a generator repeat after short
	// periods. From state 0 the new state is 1013904223, and the result is 1013904223 >> 16 =
	// 15470.
	battlemanager::g_nRandomSeed = battlemanager::g_nRandomSeed * 1664525u + 1013904223u;
	return battlemanager::g_nRandomSeed >> 16;
}

void CBattleManager::SeedRand(u32 seed)
{
	battlemanager::g_nRandomSeed = seed;
}

u32 CBattleManager::GetRandSeed()
{
	// This is the full 32-bit state, not the last draw; handing it back to SeedRand continues the
	// sequence from the same point.
	return battlemanager::g_nRandomSeed;
}

void CBattleManager::SeedBattle()
{
	if (!RandomSeed::isSet())
		return;
	const u32 seed = RandomSeed::pickNext(battlemanager::battleSalt);
	std::srand(seed);
	// The remainder plus one lies between 1 and 2147483398, so it is positive and fits an s32. For
	// example, 4294967295 leaves 499 and gives 500.
	os::Randomizer::setSeed(static_cast<s32>(seed % 2147483398u) + 1);
	CFighterRandom::SeedAll(seed);
	battlemanager::g_nRandomSeed = seed;
	// Kept apart from g_nRandomSeed, which moves with each getRand, so that FighterSeed gives the
	// same answer however many draws came before it.
	battlemanager::g_nBattleSeed = seed;
}

u32 CBattleManager::FighterSeed(u32 place)
{
	// Adding one lets place 0 change the seed too. The multiplier is odd, so different places give
	// different products modulo 2^32, and fighters sharing one base seed start differently.
	const u32 mixed = (place + 1u) * 2246822519u;
	if (!RandomSeed::isSet())
		return battlemanager::initialSeed() ^ mixed;
	return battlemanager::g_nBattleSeed ^ mixed;
}

CBattleManager::CBattleManager(IAppBase* app)
	: m_vCameraPos(0.0f, 0.0f, 0.0f), m_vCameraPosBase(0.0f, 0.0f, 0.0f), m_vCameraLook(0.0f, 0.0f, 0.0f),
	  m_vCameraTarget(0.0f, 0.0f, 0.0f), m_vCameraTargetBase(0.0f, 0.0f, 0.0f), m_bCanEscape(true),
	  m_bFogActive(false), m_pSynergyAnim(nullptr), m_fMarginLeft(0.0f), m_fMarginRight(0.0f), m_fMarginTop(0.0f),
	  m_fMarginBottom(0.0f), m_vCameraPlacement(0.0f, 0.0f, 0.0f), m_bCanEvade(true), m_nMorphChance(0),
	  m_bSynergyActive(false), m_bBossBattle(false), m_bFogClosing(false), m_bFogOpening(false),
	  m_nFogDistance(0), m_bCameraAngleReady(false), m_bUIActive(false), m_pApp(app),
	  m_eGameState(GAME_STATE_PREPARATION), m_nStateTime(0), m_nPlayTime(0), m_nMarkerTime{}, m_bPaused(false),
	  m_bEndScreen(false), m_bMarkerBob{}, m_fMarkerHeight{}, m_vStagePos(0.0f, 0.0f, 0.0f),
	  m_vStageDir(0.0f, 0.0f, 0.0f), m_fStageDepth(0.0f), m_nSelectMode(TargetMode::None), m_nPendingCommand(0),
	  m_nPendingSkill(0), m_nPendingItem(-1), m_eEncountType(GameCommon::ENCOUNT_NORMAL), m_nOutcome(0),
	  m_pOriginalCamera(nullptr), m_vSavedCameraPos(0.0f, 0.0f, 0.0f), m_vSavedCameraFront(0.0f, 0.0f, 0.0f),
	  m_fTimeScale(1.0f), m_fTimeCarry(0.0f), m_nRotateDir(1), m_nCameraElevation(0), m_nCameraAzimuth(0), m_fAttackCamBack(500.0f),
	  m_fHitCamBack(1000.0f), m_fAttackCamSide(300.0f), m_fAttackCamHeight(175.0f), m_fAttackCamRotSpeed(0.4f),
	  m_fIdleRotSpeedLR(0.05f), m_fIdleRotSpeedUD(0.05f), m_nPopupTime(-1), m_nLastTilt(0), m_bInBattle(false),
	  m_fDispatchDelay(0.0f), m_nDispatchPhase(0), m_fStageAngle(0.0f)
{
	CCharacterLogicSlots::RegisterWithCharacterDatabase();
	CCharacterManager* db = CCharacterManager::GetInstance();
	// Both teams have three slots, indexed from 0 within the team.
	for (u16 i = 0; i < 3; ++i)
		db->ClearCharacterLogic(i, TEAM_PLAYER);
	for (u16 i = 0; i < 3; ++i)
		db->ClearCharacterLogic(i, TEAM_ENEMY);
	std::srand(RandomSeed::pick(static_cast<u32>(std::time(nullptr)), battlemanager::constructionSalt));

	// Must come before ScriptInit, because the battle scripts reach the manager through
	// GetCurrent.
	s_pCurrent = this;
	// "BL" unless an owner (a test) set its own opener.
	if (!s_pfnOpenLibrary)
		BattleGlue::Register();
	ScriptInit();

	// These assignments override the initialiser list: the morph chance becomes 40 instead of 0,
	// and the fog distance further down 10000 instead of 0.
	m_nMorphChance = 40;
	m_nPopupTime = -1;
	m_strFieldMusic.clear();
	m_bFogClosing = m_bFogOpening = false;
	m_nFogDistance = 10000;
	m_fDispatchDelay = 0.0f;
	m_nDispatchPhase = 0;
	m_bCameraAngleReady = false;
	m_bUIActive = false;
}

CBattleManager::~CBattleManager()
{
	// The fighters go while this object is still registered, so one that calls GetCurrent during
	// its UnInit can still find it.
	Release();
	// A manager constructed later, or chosen with SetCurrent, may have taken the place; its
	// registration is left alone.
	if (s_pCurrent == this)
		s_pCurrent = nullptr;
}

void CBattleManager::ScriptInit()
{
	// The library has to be open before the first script runs, since the scripts may call into it
	// while loading.
	if (s_pfnOpenLibrary)
		s_pfnOpenLibrary();
	CScriptManager* scripts = CScriptManager::GetInstance();
	for (const char* file : battlemanager::startupScripts)
		scripts->CallFile(file, false);
}

void CBattleManager::Release()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	// Both counts are read before anything is released, so the loop bounds stay fixed even if
	// releasing alters the database.
	const u16 partyNum = db->m_nPartyNum;
	const u16 enemyNum = db->m_nEnemyNum;
	for (u16 i = 0; i < partyNum && i < CCharacterManager::BattleSlots; ++i)
	{
		// UnInit needs the fighter still in its slot, so it precedes the release. An empty slot
		// skips UnInit but is still released.
		if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER))
			fighter->UnInit();
		db->ReleaseCharacterLogic(i, TEAM_PLAYER);
	}
	for (u16 i = 0; i < enemyNum && i < CCharacterManager::BattleSlots; ++i)
	{
		if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_ENEMY))
			fighter->UnInit();
		db->ReleaseCharacterLogic(i, TEAM_ENEMY);
	}
}

void CBattleManager::UnInit()
{
	m_bInBattle = false;
	Release();

	DisableFog();
	SetEndScreen();

	StopSelectMarkers();
	// The camera gives up the scenery before the manager drops its own shared hold on the octree.
	KeepCameraOutOfLevel(false);
	m_pLevelScenery.reset();

	// The clip camera may have been following a fighter that Release has just removed, so its
	// target is cleared.
	m_CinematicCamera.m_uFollowObject = 0;
	m_CinematicCamera.GetCameraObject().ClearAll();

	// Clearing the map would merely drop its holds; each effect is stopped first so that none
	// plays on after the battle.
	for (auto& entry : m_mapEffect)
		battlemanager::stopEffect(entry.second);
	m_mapEffect.clear();

	// With no field music stored, the music and ambient sound are left as they are.
	if (!m_strFieldMusic.empty())
	{
		if (IBattleSound* sound = IBattleSound::Get())
		{
			sound->StopMusicName();
			sound->PlayMusicName(m_strFieldMusic, true, false);
			sound->PlayAmbient(sound->GetAmbientName(), true, false);
		}
	}

	IBattleGame* game = IBattleGame::Get();
	// A level with its own fog gets it back; otherwise fog is switched off in the materials under
	// the level's root, if a world and root exist.
	if (game && game->GetLevelFog().bOwnFog)
		SetToOriginalFog();
	else if (game)
	{
		CWorldMapManager* world = game->GetWorldMapManager();
		if (world && world->GetLevelRoot())
			GameCommon::CallRecursively(&GameCommon::_CallDisableMaterialFog<scene::ISceneNode>, nullptr,
			                            world->GetLevelRoot());
	}
}

void CBattleManager::SetPause(bool pause, bool quiet)
{
	// Repeating the present state does nothing. Otherwise a second pause would store the menu tune
	// as the music to return to.
	if (pause == m_bPaused)
		return;
	m_bPaused = pause;
	// Done before the quiet check, so party members receive the fighters' HP and MP on a quiet
	// pause too.
	if (pause)
		UpdateCharacterStat();
	if (quiet)
		return;
	IBattleSound* sound = IBattleSound::Get();
	if (!sound)
		return;
	if (pause)
	{
		// A quiet pause does not reach this line, so pause and resume should be called with the
		// same quiet value for the right tune to return.
		m_strPausedMusic = sound->GetMusicName();
		sound->StopMusicName();
		sound->PlayMusicName("bgm_ingame_menu", true, false);
		sound->PauseBeat();
	}
	else
	{
		sound->Stop(sound->GetSoundMapID("bgm_ingame_menu"), false);
		sound->PlayMusicName(m_strPausedMusic, true, false);
		sound->ResumeBeat();
	}
}

void CBattleManager::UpdateCharacterStat()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	IAppBase* app = m_pApp ? m_pApp : IAppBase::Get();
	if (!app)
		return;
	for (u16 i = 0; i < db->m_nPartyNum && i < CCharacterManager::BattleSlots; ++i)
	{
		CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER);
		if (!fighter)
			continue;
		// The fighter's database key doubles as the name of its object in the world; members
		// without a player object are skipped.
		IGameBase* object = app->FindObject(fighter->m_CharInfo.Key.c_str());
		if (!object || object->GetObjectType() != GOT_PLAYER)
			continue;
		if (CPlayer* member = dynamic_cast<CPlayer*>(object))
		{
			const GameCommon::SCharStat& stat = fighter->m_CharInfo.Stat;
			// Fractions are cut off, so 57.9 becomes 57. Values of zero or below become 0, because
			// converting a negative float to unsigned is undefined.
			member->SetHP(stat.HP > 0.0f ? static_cast<unsigned>(stat.HP) : 0u);
			member->SetMP(stat.MP > 0.0f ? static_cast<unsigned>(stat.MP) : 0u);
		}
	}
}

#ifdef KV_DEVELOPER_BUILD
void CBattleManager::SetCheatSkill(bool on)
{
	static const char* const keys[] = {"zadozod", "lysty", "taric", "shira", "edmund", "cyborg", "fox_master",
	                                   "reinherz"};
	CCharacterManager* db = CCharacterManager::GetInstance();
	const CItemManager* items = Singleton<CItemManager>::GetInstance();
	IAppBase* app = m_pApp ? m_pApp : IAppBase::Get();
	for (const char* key : keys)
	{
		auto found = db->m_mapCharInfo.find(key);
		if (found == db->m_mapCharInfo.end())
			continue;
		std::list<s32>& skills = found->second.Skills;
		if (on)
		{
			// The member's own list is saved before it is cleared, as switching off restores from
			// this copy.
			m_mapCheatSkill[key] = std::list<int>(skills.begin(), skills.end());
			skills.clear();
			for (u32 id = 30000; id <= 39999; ++id)
			{
				const CItem item = items->GetItem(id);
				// An item that comes back with a different id than the one asked for is passed
				// over, as is one whose skill is "npt".
				if (item.m_nID != id || item.m_strSkill == "npt")
					continue;
				auto skill = db->m_mapSkillIndex.find(item.m_strSkill);
				if (skill != db->m_mapSkillIndex.end())
					skills.push_back(skill->second);
			}
		}
		else
		{
			// Without an earlier switch-on there is no saved list, and the member's skills stay
			// unchanged.
			auto saved = m_mapCheatSkill.find(key);
			if (saved != m_mapCheatSkill.end())
				skills.assign(saved->second.begin(), saved->second.end());
		}
		if (app)
		{
			// The database record is already changed here; a member present in the world must also
			// refresh to pick up the new list.
			IGameBase* object = app->FindObject(key);
			if (object && object->GetObjectType() == GOT_PLAYER)
				if (CPlayer* member = dynamic_cast<CPlayer*>(object))
					member->RefreshSkill();
		}
	}
	if (on)
		CScriptManager::GetInstance()->CallFile("data/script/battlescript/setcheatskill.lua", true);
}
#endif

void CBattleManager::PrintPlayerStatus(std::string name, const CCharacterInfo* info)
{
	if (!info)
		return;
	const GameCommon::SCharStat& s = info->Stat;
	os::Printer::logf(ELL_INFORMATION, "Player Name : %s , Level : %d", name.c_str(), info->Level);
	// Arguments to a printf-style call are not converted to match the format, so the maximum is
	// cast to int for %6d.
	os::Printer::logf(ELL_INFORMATION, "MaxHP : %6d , HP : %f", static_cast<int>(s.MaxHP), static_cast<double>(s.HP));
	os::Printer::logf(ELL_INFORMATION, "MaxMP : %6d , MP : %f", static_cast<int>(s.MaxMP), static_cast<double>(s.MP));
	os::Printer::logf(ELL_INFORMATION, "Attack : %4d , Defence : %4d , Accuracy : %4d , Evade : %4d", s.Attack, s.Defence, s.Accuracy,
	            s.Evade);
	os::Printer::logf(ELL_INFORMATION, "MagicAttack : %4d , MagicDefence : %4d , Critical : %4d , CriticalDamage : %4d", s.MagicAttack,
	            s.MagicDefence, s.Critical, s.CriticalDamage);
	const GameCommon::Element& e = s.Elements;
	const char* const names[] = {"Fire", "Water", "Wind", "Earth", "Life", "Void"};
	for (int i = 0; i < 6; ++i)
	{
		// Entries are looked up by name, so the printed order follows the names array and does not
		// depend on how the element table is laid out.
		const GameCommon::Element::SEntry& entry = e.Entries[GameCommon::Element::IndexOf(names[i])];
		os::Printer::logf(ELL_INFORMATION, "%s DamageUp : %3f , Halved : %3f , Absorb : %3f", names[i],
		                  static_cast<double>(entry.DamageUp), static_cast<double>(entry.Halved),
		                  static_cast<double>(entry.Absorb));
	}
}
