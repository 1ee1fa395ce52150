#include "game/battle/CBattleManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "game/actors/CEffectManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "core/os.h"

using namespace pelune;

namespace
{

namespace battlestart
{

//! The party member registered under a name, or null.
CPlayer* findMember(IAppBase* app, const std::string& name, bool& anyObject)
{
	anyObject = false;
	if (!app)
		return nullptr;
	IGameBase* object = app->FindObject(name.c_str());
	if (!object)
		return nullptr;
	anyObject = true;
	if (object->GetObjectType() != GOT_PLAYER)
		return nullptr;
	return dynamic_cast<CPlayer*>(object);
}

//! How far above the stage's height the ray down that finds a fighter's ground starts: a stage
//! marker lies on the floor's top, and a hit at the very start of the ray does not count, so a
//! ray from there would find the floor's underside.
const float kGroundRayLift = 50.0f;

//! The ground height under p: the first of up to 999 rays down that hits, the first from a
//! little above p, each next 3000 higher.
core::vector3df findGround(core::vector3df p, core::vector3df& normal)
{
	normal = core::vector3df(0.0f, 0.0f, 1.0f);
	CPhysicalWorld* world = IBattleGame::PhysicsWorld();
	if (world)
	{
		p.Z += kGroundRayLift;
		const core::vector3df down(0.0f, 0.0f, -1.0f);
		for (int attempt = 0; attempt < 999; ++attempt)
		{
			core::vector3df hit;
			core::vector3df hitNormal(0.0f, 0.0f, 1.0f);
			if (world->GetRayCollisionResult(p, down, hit, 10000.0f, &hitNormal, nullptr, nullptr, nullptr))
			{
				p.Z = hit.Z;
				normal = hitNormal;
				return p;
			}
			p.Z += 3000.0f;
		}
	}
	p.Z = 0.0f;
	return p;
}

//! How far past its own radius a fighter's body keeps from the scenery when some facing allows
//! it: a trunk or a crown nearer than that stands against the body on the screen.
const float kBodyClearance = 60.0f;
//! The rings round a place that are searched for the scenery, this far apart, as far out as a
//! body's radius and its clearance; sixteen upright lines a ring (CBattleManager::PlaceLineFloor
//! to PlaceLineTop).
const float kRingStep = 10.0f;
const int kRingLines = 16;
const float kLineFloor = CBattleManager::PlaceLineFloor;
const float kLineTop = CBattleManager::PlaceLineTop;
const int kTurnStep = CBattleManager::PlaceTurnDegrees;
//! How far past its own radius a fighter's body stands from the scenery at the battle's start:
//! the battle's eye looks down across the stage, and a rock, a cairn or a fire nearer than that
//! is drawn against the body. A fighter short of it steps from its place in steps of
//! kNudgeStep, as far as kNudgeReach, along its row first, then back from the foe, then towards
//! it; it keeps
//! kNudgeSpacing from the other fighters' places, a fallen body's length.
const float kApartClearance = 150.0f;
const int kApartRingLines = 48;
//! A party member stepping back towards the battle's eye goes no farther than this room needs:
//! the eye is drawn back after him, into the scenery behind.
const float kBackClearance = 130.0f;
const float kNudgeStep = 20.0f;
const float kNudgeReach = 300.0f;
const float kNudgeSpacing = 250.0f;
const u16 kNudgeSlots = 8;

//! Each team's moves of its fighters from their places in this battle's formation.
core::vector3df s_nudges[2][kNudgeSlots];

void clearNudges()
{
	for (auto& team : s_nudges)
		for (core::vector3df& n : team)
			n = core::vector3df(0.0f, 0.0f, 0.0f);
}

//! The level's drawn scenery and its physics world.
class Scenery
{
public:
	explicit Scenery(std::shared_ptr<COctree> octree) : m_octree(std::move(octree)), m_world(IBattleGame::PhysicsWorld()) {}
	bool empty() const { return !m_octree && !m_world; }
	//! Whether something solid stands on the upright line over (x, y), from just over floor up.
	bool standsAt(float x, float y, float floor)
	{
		const core::vector3df top(x, y, floor + kLineTop), low(x, y, floor + kLineFloor);
		const float length = kLineTop - kLineFloor;
		core::vector3df point;
		if (m_world && m_world->GetRayCollisionResult(top, core::vector3df(0.0f, 0.0f, -1.0f), point, length, nullptr,
		                   nullptr, nullptr, nullptr))
			return true;
		if (!m_octree)
			return false;
		COctree::_Triangle triangle = {};
		return m_octree->getCollisionPoint(core::line3df(top, low), point, triangle, length) < length;
	}
	//! How far out from p the nearest solid stands, searched up to reach on rings of lines.
	float clearance(const core::vector3df& p, float floor, float reach, int lines = kRingLines)
	{
		if (standsAt(p.X, p.Y, floor))
			return 0.0f;
		for (float r = kRingStep; r <= reach; r += kRingStep)
			for (int k = 0; k < lines; ++k)
			{
				const float a = float(k) * 6.2831853f / float(lines);
				if (standsAt(p.X + r * std::cos(a), p.Y + r * std::sin(a), floor))
					return r - kRingStep;
			}
		return reach;
	}

private:
	std::shared_ptr<COctree> m_octree;
	CPhysicalWorld* m_world = nullptr;
};

//! A direction turned by degrees about the vertical.
core::vector3df turned(const core::vector3df& d, float degrees)
{
	const float a = degrees * 0.017453293f;
	return core::vector3df(d.X * std::cos(a) - d.Y * std::sin(a), d.X * std::sin(a) + d.Y * std::cos(a), d.Z);
}

//! The body's radius of the record of that name.
float bodyRadius(const std::string& name)
{
	const CCharacterManager* db = CCharacterManager::GetInstance();
	const auto found = db->m_mapCharInfo.find(name);
	const float radius = found != db->m_mapCharInfo.end() ? found->second.Radius : 0.0f;
	return radius > 0.0f ? radius : 40.0f;
}

//! The stage's facing turned, where it must be, so that every fighter's body keeps its room from
//! the scenery past its own radius; where no facing gives every body that room, the facing that
//! gives the most.
void keepBodiesClearOfScenery(CBattleManager& battle, const std::vector<std::string>& partyNames, u16 partyCount,
	const std::vector<std::string>& enemyNames, u16 enemyCount)
{
	if (battle.m_vStageDir.X == 0.0f && battle.m_vStageDir.Y == 0.0f)
		return;
	Scenery scenery(battle.Scenery());
	if (scenery.empty())
		return;
	// The least room any body has past its own radius for a facing.
	const auto leastRoom = [&](const core::vector3df& dir) {
		float least = kBodyClearance;
		for (int team = 0; team < 2; ++team)
		{
			const bool enemy = team == 1;
			const u16 count = enemy ? enemyCount : partyCount;
			const std::vector<std::string>& names = enemy ? enemyNames : partyNames;
			for (u16 i = 0; i < count && i < names.size(); ++i)
			{
				const float radius = bodyRadius(names[i]);
				const core::vector3df at = battle.StagePlace(dir, enemy, i, count, CBattleManager::StageRowDistance);
				least = std::min(least, scenery.clearance(at, battle.m_vStagePos.Z, radius + least) - radius);
			}
		}
		return least;
	};
	// The facing as it stands when every body has its room, else the least turn of it that gives
	// it, else the turn that gives the bodies the most room.
	core::vector3df best = battle.m_vStageDir;
	float bestRoom = -1e9f;
	for (int step = 0; step <= 180 / kTurnStep; ++step)
		for (int sign : {1, -1})
		{
			if ((step == 0 || step * kTurnStep == 180) && sign < 0)
				continue;
			const core::vector3df dir = turned(battle.m_vStageDir, float(sign * step * kTurnStep));
			const float room = leastRoom(dir);
			if (room >= kBodyClearance)
			{
				battle.m_vStageDir = dir;
				return;
			}
			if (room > bestRoom)
			{
				bestRoom = room;
				best = dir;
			}
		}
	battle.m_vStageDir = best;
}

//! Each fighter short of its room from the scenery at the chosen facing steps to the nearest
//! place that has it, off the others' places; one that has it keeps its place.
void stepBodiesOffScenery(CBattleManager& battle, const std::vector<std::string>& partyNames, u16 partyCount,
	const std::vector<std::string>& enemyNames, u16 enemyCount)
{
	Scenery scenery(battle.Scenery());
	if (scenery.empty())
		return;
	const core::vector3df dir = battle.m_vStageDir;
	std::vector<core::vector3df> taken;
	for (int team = 0; team < 2; ++team)
	{
		const u16 count = team == 1 ? enemyCount : partyCount;
		for (u16 i = 0; i < count; ++i)
			taken.push_back(battle.StagePlace(dir, team == 1, i, count, CBattleManager::StageRowDistance));
	}
	std::size_t slot = 0;
	for (int team = 0; team < 2; ++team)
	{
		const bool enemy = team == 1;
		const u16 count = enemy ? enemyCount : partyCount;
		const std::vector<std::string>& names = enemy ? enemyNames : partyNames;
		core::vector3df facing = enemy ? -dir : dir;
		facing.Z = 0.0f;
		facing.normalize();
		const core::vector3df along(-facing.Y, facing.X, 0.0f), back(-facing.X, -facing.Y, 0.0f);
		for (u16 i = 0; i < count; ++i, ++slot)
		{
			if (i >= names.size() || i >= kNudgeSlots)
				continue;
			const float radius = bodyRadius(names[i]);
			// Searched from the ground the fighter stands on: the stage's middle may stand above
			// it, over the top of a low thing such as a fire's ring.
			const auto roomAt = [&](const core::vector3df& p) {
				core::vector3df normal;
				return scenery.clearance(p, findGround(p, normal).Z, radius + kApartClearance, kApartRingLines) - radius;
			};
			const core::vector3df at = taken[slot];
			float bestHere = roomAt(at);
			if (bestHere >= kApartClearance)
				continue;
			core::vector3df move(0.0f, 0.0f, 0.0f);
			// A party member steps back towards the battle's eye only where no place along his row
			// or towards the foe has kBackClearance.
			const core::vector3df ways[] = {along, along * -1.0f, back, (along + back) * 0.7071f,
				(back - along) * 0.7071f, back * -1.0f, (along - back) * 0.7071f, (along + back) * -0.7071f};
			for (int pass = enemy ? 1 : 0; pass < 2 && bestHere < kApartClearance; ++pass)
			{
				const float enough = pass == 1 && !enemy ? kBackClearance : kApartClearance;
				for (float d = kNudgeStep; d <= kNudgeReach && bestHere < enough; d += kNudgeStep)
					for (const core::vector3df& way : ways)
					{
						if (pass == 0 && way.dotProduct(back) > 0.1f)
							continue;
						const core::vector3df p = at + way * d;
						bool crowded = false;
						for (std::size_t o = 0; o < taken.size(); ++o)
							if (o != slot && (taken[o] - p).getLength() < kNudgeSpacing)
								crowded = true;
						if (crowded)
							continue;
						const float room = roomAt(p);
						if (room > bestHere)
						{
							bestHere = room;
							move = way * d;
							if (room >= enough)
								break;
						}
					}
			}
			s_nudges[team][i] = move;
			taken[slot] = at + move;
		}
	}
}

} // namespace battlestart

} // namespace

CCharacterLogic* CBattleManager::createFighter(TEAM_TYPE team, u16 index, const std::string& name)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const CCharacterInfo record = db->m_mapCharInfo[name];
	CCharacterLogic* fighter = new CCharacterLogic(m_pApp, name.c_str());
	db->SetCharacterLogic(index, team, fighter);
	if (CPhysicalWorld* world = IBattleGame::PhysicsWorld())
		world->AddPhysicsObj(fighter);
	fighter->m_vSteadyForce = core::vector3df(0.0f, 0.0f, -9.8f);
	fighter->SetCharInfo(record);
	fighter->SeedDecisions(FighterSeed(static_cast<u32>(team) * 8u + index));
	return fighter;
}

void CBattleManager::Init(unsigned short partyCount, std::vector<std::string>& partyNames, unsigned short enemyCount,
                          std::vector<std::string>& enemyNames, core::vector3df stagePos, core::vector3df stageDir,
                          float stageDepth, bool canEscape, GameCommon::ENCOUNT_TYPE encount)
{
	// The battle's slots at most, and never more fighters than names.
	const u16 wantParty = partyCount, wantEnemy = enemyCount;
	partyCount = static_cast<u16>(std::min<std::size_t>({partyCount, partyNames.size(), static_cast<std::size_t>(CCharacterManager::BattleSlots)}));
	enemyCount = static_cast<u16>(
		std::min<std::size_t>({enemyCount, enemyNames.size(), static_cast<std::size_t>(CCharacterManager::BattleSlots - partyCount)}));
	if (partyCount != wantParty || enemyCount != wantEnemy)
		os::Printer::logf(ELL_WARNING, "Battle : %u party and %u enemies do not fit, using %u and %u", wantParty, wantEnemy,
		            partyCount, enemyCount);

	SeedBattle();
	m_bUIActive = true;
	m_bInBattle = true;
	m_fMarginLeft = 100.0f;
	m_fMarginRight = 50.0f;
	m_fMarginTop = 50.0f;
	m_fMarginBottom = 50.0f;
	m_vCameraPlacement = core::vector3df(-50.0f, 1000.0f, -200.0f);
	m_mapSwitch.clear();
	m_vCameraTarget = core::vector3df(0.0f, 0.0f, 0.0f);

	CCharacterManager* db = CCharacterManager::GetInstance();
	db->m_nControlIndex = 0;
	IBattleGame* game = IBattleGame::Get();
	if (game)
	{
		game->SwitchCamera(game->GetBattleCamera());
		game->SetSceneLightPosition(stagePos + core::vector3df(0.0f, 0.0f, 500.0f));
	}

	db->Init();
	db->m_nPartyNum = partyCount;
	db->m_nEnemyNum = enemyCount;
	m_eEncountType = encount;
	m_vStagePos = stagePos;
	m_vStageDir = stageDir;
	m_vStageDir.normalize();
	m_fStageDepth = stageDepth;
	m_pLevelScenery = LevelScenery();
	battlestart::clearNudges();
	TurnStageToOpenGround(partyCount, enemyCount);
	battlestart::keepBodiesClearOfScenery(*this, partyNames, partyCount, enemyNames, enemyCount);
	battlestart::stepBodiesOffScenery(*this, partyNames, partyCount, enemyNames, enemyCount);
	m_fStageAngle = stageDepth;

	core::vector3df ambient(0.0f, 0.0f, 0.0f);
	if (game)
	{
		u8 r = 0, g = 0, b = 0;
		game->GetLevelAmbient(r, g, b);
		ambient = core::vector3df(r / 255.0f, g / 255.0f, b / 255.0f);
	}
	const core::vector3df diffuse(1.0f, 1.0f, 1.0f);

	CAbilityLevelManager* levels = Singleton<CAbilityLevelManager>::GetInstance();
	u16 downCount = 0;
	for (u16 i = 0; i < partyCount; ++i)
	{
		const std::string& name = partyNames[i];
		CCharacterLogic* fighter = createFighter(TEAM_PLAYER, i, name);
		CCharacterInfo& info = fighter->m_CharInfo;
		bool anyObject = false;
		CPlayer* member = battlestart::findMember(m_pApp ? m_pApp : IAppBase::Get(), name, anyObject);
		if (!anyObject)
		{
			info.Level = 1;
			info.Stat = levels->GetAbilityLevel(name, 1);
			info.Stat.HP = static_cast<float>(info.Stat.MaxHP);
			info.Stat.MP = static_cast<float>(info.Stat.MaxMP);
			info.BaseStat = info.Stat;
		}
		else if (member)
		{
			info.Level = static_cast<s32>(member->m_Level);
			info.Stat = member->GetAbility();
			info.BaseStat = member->GetAbility();
			if (info.Stat.HP < 1.0f)
				++downCount;
			PrintPlayerStatus(name, &info);
			fighter->m_strWeaponName = member->m_strWeaponName;
			fighter->SetWeapon(name, true, nullptr);
		}
		info.Tendency = db->m_mapTendency[name];
		fighter->Init(i == db->m_nControlIndex ? AI_TYPE_PLAYER : AI_TYPE_AUTO, TEAM_PLAYER, m_vStagePos,
		              m_fStageDepth, encount != GameCommon::ENCOUNT_ENEMY_FIRST, false);
		char objectName[16];
		std::snprintf(objectName, sizeof objectName, "PLAYER%d", i);
		fighter->SetRegistBaseName(objectName);
		fighter->SetAmbientColor(ambient, diffuse);
	}

	if (partyCount > 0 && downCount == partyCount)
	{
		for (u16 i = 0; i < partyCount; ++i)
			if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER))
			{
				GameCommon::SCharStat& stat = fighter->m_CharInfo.Stat;
				stat.HP = static_cast<float>(stat.MaxHP / 2);
				stat.MP = static_cast<float>(stat.MaxMP / 2);
			}
	}

	m_bBossBattle = false;
	int finalBattle = 0;
	for (u16 i = 0; i < enemyCount; ++i)
	{
		CCharacterLogic* fighter = createFighter(TEAM_ENEMY, i, enemyNames[i]);
		CCharacterInfo& info = fighter->m_CharInfo;
		info.BaseStat = info.Stat;
		fighter->Init(AI_TYPE_AUTO, TEAM_ENEMY, m_vStagePos, m_fStageDepth,
		              encount != GameCommon::ENCOUNT_PARTY_FIRST, false);
		const s32 c = info.Index;
		if ((c > 80 && c < 110) || c == 30)
			m_bBossBattle = true;
		if (c == 105)
			finalBattle = 1;
		else if (c >= 106 && c <= 108)
			finalBattle = 2;
		else if (c == 109)
			finalBattle = 3;
		char objectName[16];
		std::snprintf(objectName, sizeof objectName, "ENEMY%d", i);
		fighter->SetRegistBaseName(objectName);
		fighter->SetAmbientColor(ambient, diffuse);
	}

	if (IBattleSound* sound = IBattleSound::Get())
	{
		const std::string current = sound->GetMusicName();
		if (!current.empty())
			m_strFieldMusic = current;
		sound->StopAmbient();
		const char* music = "Bgm_Fight";
		if (m_bBossBattle)
			music = finalBattle == 2 ? "Bgm_FinalBattle2"
			        : finalBattle == 3 ? "Bgm_FinalBattle3"
			        : finalBattle == 1 ? "Bgm_FinalBattle1"
			                           : "Bgm_Boss";
		sound->PlayMusicName(music, true, false);
	}

	for (u16 i = 0; i < partyCount; ++i)
		SetCharacterLocation(i, TEAM_PLAYER);
	for (u16 i = 0; i < enemyCount; ++i)
		SetCharacterLocation(i, TEAM_ENEMY);
	if (encount == GameCommon::ENCOUNT_ENEMY_FIRST)
	{
		for (u16 i = 0; i < enemyCount; ++i)
			if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_ENEMY))
				fighter->m_CharInfo.Gauge = fighter->m_CharInfo.GaugeMax / 2.0f;
	}
	else if (encount == GameCommon::ENCOUNT_PARTY_FIRST)
	{
		for (u16 i = 0; i < partyCount; ++i)
			if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER))
				fighter->m_CharInfo.Gauge = fighter->m_CharInfo.GaugeMax / 2.0f;
	}

	m_pOriginalCamera = IBattleGame::CurrentCamera();
	SetCameraLocation();
	SetGameState(GAME_STATE_PREPARATION);

	m_bPaused = false;
	for (int slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
	{
		m_pMarkUpper[slot].reset();
		m_pMarkFloor[slot].reset();
		m_pMarkExtra[slot].reset();
		m_nMarkerTime[slot] = 0;
		m_bMarkerBob[slot] = false;
	}
	m_nPlayTime = 0;
	m_bEndScreen = false;
	m_fTimeScale = 1.0f;
	m_fTimeCarry = 0.0f;
	m_nRotateDir = 1;

	CScriptManager::GetInstance()->CallFunction("CameraAngleInitialize", false, 0);
	if (m_pApp)
		m_CinematicCamera.LoadCameraAnim("data/3d/etc/pc_zadozod_cam.bdae", m_pApp->GetSceneManager(),
		                                 m_pApp->GetVideoDriver(), m_pApp->GetColladaFactory());

	m_bCanEscape = canEscape;
	m_bCanEvade = true;
	m_bSynergyActive = false;
	m_nPopupTime = -1;
	m_bFogActive = m_bFogClosing = m_bFogOpening = false;
	m_nFogDistance = 10000;
	m_fDispatchDelay = 0.0f;
	m_nDispatchPhase = 0;

	// Warm the effect pool: each effect plays once out of sight and returns to its pool.
	scene::CSceneManager* sceneManager = m_pApp ? m_pApp->GetSceneManager() : nullptr;
	scene::ISceneNode* root = sceneManager ? sceneManager->getRootSceneNode() : nullptr;
	if (root)
	{
		static const char* const warm[] = {"hit_crash", "critical_hit_crash01", "select_mark_upper",
		                                   "select_mark_floor"};
		for (const char* key : warm)
		{
			const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(key);
			if (!entry)
				continue;
			CEffect* effect = CEffectManager::GetInstance()->PlayEffect(entry->firstFile.c_str(), root, nullptr, 1,
			                                                            true, nullptr);
			if (!effect)
				continue;
			effect->SetPosition(core::vector3df(-9999.0f, -9999.0f, -9999.0f));
			effect->SetAnim(0, false);
			effect->m_nLoopCount = 1;
		}
	}

	m_bCameraAngleReady = false;
	m_HeldBeforeCall = SHeldView();
}

void CBattleManager::CreatePlayer(TEAM_TYPE team, int index, const char* name)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const int next = team == TEAM_ENEMY ? db->m_nEnemyNum : db->m_nPartyNum;
	// Only the team's next index, a free slot, and for the party no enemy in that slot.
	const bool fits = index == next && db->m_nPartyNum + db->m_nEnemyNum < CCharacterManager::BattleSlots &&
	                  (team == TEAM_ENEMY || db->m_nEnemyNum == 0);
	if (!fits || !name || (team != TEAM_PLAYER && team != TEAM_ENEMY))
	{
		os::Printer::logf(ELL_WARNING, "Battle : cannot add %s as fighter %d of team %d", name ? name : "(null)", index,
		            static_cast<int>(team));
		return;
	}
	// The count first, so that the slot of the new index exists.
	if (team == TEAM_ENEMY)
		db->m_nEnemyNum = static_cast<u16>(index + 1);
	else
		db->m_nPartyNum = static_cast<u16>(index + 1);

	CCharacterLogic* fighter = createFighter(team, static_cast<u16>(index), name);
	CCharacterInfo& info = fighter->m_CharInfo;
	bool anyObject = false;
	CPlayer* member = battlestart::findMember(m_pApp ? m_pApp : IAppBase::Get(), name, anyObject);
	if (!anyObject)
		info.BaseStat = info.Stat;
	else if (member)
	{
		info.Level = static_cast<s32>(member->m_Level);
		info.Stat = member->GetAbility();
		info.BaseStat = member->GetAbility();
	}
	if (team == TEAM_PLAYER)
		info.Tendency = db->m_mapTendency[name];

	if (team == TEAM_PLAYER && index == db->m_nControlIndex)
		fighter->Init(AI_TYPE_PLAYER, TEAM_PLAYER, m_vStagePos, m_fStageDepth, true, false);
	else
		fighter->Init(AI_TYPE_AUTO, team, m_vStagePos, m_fStageDepth, true, false);
	SetCharacterLocation(static_cast<u16>(index), team);
}

void CBattleManager::SetCharacterLocation(unsigned short teamIndex, TEAM_TYPE team)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const u16 slot = team == TEAM_ENEMY ? static_cast<u16>(db->m_nPartyNum + teamIndex) : teamIndex;
	SetCharacterLocation(slot, StageRowDistance, 0, true);
	CCharacterLogic* fighter = db->GetCharacterLogic(static_cast<s16>(slot));
	if (fighter && !fighter->m_bRecognized)
		fighter->SetDir(-fighter->m_StageDirection);
}

void CBattleManager::SetCharacterLocation(unsigned short slot, float distance, unsigned short angle, bool placeNow)
{
	(void)angle;
	CCharacterManager* db = CCharacterManager::GetInstance();
	CCharacterLogic* fighter = db->GetCharacterLogic(static_cast<s16>(slot));
	if (!fighter)
		return;
	const bool enemy = slot >= db->m_nPartyNum;
	const u16 teamIndex = enemy ? static_cast<u16>(slot - db->m_nPartyNum) : slot;

	core::vector3df facing = enemy ? -m_vStageDir : m_vStageDir;
	facing.normalize();
	core::vector3df normal;
	const core::vector3df p = battlestart::findGround(
		StagePlace(m_vStageDir, enemy, teamIndex, enemy ? db->m_nEnemyNum : db->m_nPartyNum, distance), normal);
	if (placeNow)
	{
		fighter->SetLocation(p, normal);
		fighter->SetDirection(facing, true);
		fighter->CharStateStart(fighter->m_CharInfo.Stat.HP <= 0.0f ? CCharacterLogic::STATE_OUT
		                                                              : CCharacterLogic::STATE_IDLE);
	}
	fighter->SetStageLocation(p);
	fighter->m_StageDirection = facing;
}

core::vector3df CBattleManager::StagePlace(const core::vector3df& dir, bool enemy, u16 teamIndex, u16 count,
	float distance) const
{
	core::vector3df facing = enemy ? -dir : dir;
	facing.normalize();
	const core::vector3df axis = enemy ? dir : -facing;
	const core::vector3df lateral(-facing.Y, facing.X, facing.Z);
	const float spacing = enemy && count == 2 ? 500.0f : 250.0f;
	const float offset = teamIndex * spacing - 250.0f;
	// This battle's formation keeps its fighters' steps off the scenery.
	const core::vector3df nudge = dir == m_vStageDir && teamIndex < battlestart::kNudgeSlots
		? battlestart::s_nudges[enemy ? 1 : 0][teamIndex] : core::vector3df(0.0f, 0.0f, 0.0f);
	return m_vStagePos + axis * distance + lateral * offset + nudge;
}

void CBattleManager::SetBattleStageLocation(core::vector3df position, float unused)
{
	(void)unused;
	m_vStagePos = position;
}
