/*
 * Runs the special battle actions of a fighter: calling a creature, morphing, stealing, full
 * synergy, script effects and changing the model. A summon is a second CCharacterLogic that
 * borrows the caller's slot index and place, gets one skill record and is kept in m_SummonList.
 * Morph and synergy come in start and end pairs that share flags, timers and saved values in the
 * fighter, so the end calls do nothing unless the start ran. Fighters are found through the
 * character manager by battle slot, party first and then enemies. Targets come from the target
 * pickers, which also overwrite the fighter's m_TargetList.
 */
#include "game/fighter/CCharacterLogic.h"

#include <algorithm>
#include <cstring>

#include "core/os.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/data/CResourceDic.h"
#include "game/data/CTextManager.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

namespace
{

// EventSteal takes one number from here for each drop entry it looks at, so changing how many
// entries are visited shifts the later rolls.
CFighterRandom g_SummonRandom;

const s32 SummonMorphTimeMs = 30000;
const s32 SummonFullSynergyTimeMs = 30000;
// Counts units over all targets of one use, not per target.
const int SummonStealCap = 2;
const u32 SummonStealMissText = 1845;
const int SummonStealMissMs = 3000;
// The ray starts 1000 above the given point and runs 10000 down, so it finds ground from 1000
// above the point to 9000 below it.
const float SummonBindRayHeight = 1000.0f;
const float SummonBindRayLength = 10000.0f;
//! A called creature draws from the places after the battle's two teams, one a caller's slot.
const u32 SummonFirstPlace = 16;

//! The attack state a summoned creature runs, by its name; 0 for none.
CHARACTER_STATE summonAttackState(const char* name)
{
	static const struct
	{
		const char* Name;
		CHARACTER_STATE State;
	} table[] = {{"agir", 0x0405004D}, {"vatn", 0x0405004E}, {"erda", 0x0405004F}, {"wendas", 0x04050050}};
	for (const auto& row : table)
		if (name && std::strcmp(name, row.Name) == 0)
			return row.State;
	return 0;
}

CCharacterManager* summonDatabase() { return CCharacterManager::GetInstance(); }

CCharacterLogic* summonFighterInSlot(int slot)
{
	// Slots run through the party and then the enemies: with 3 and 2 members, 0 to 4 are valid.
	// The check also turns the -1 of an unset synergy partner into null.
	CCharacterManager* db = summonDatabase();
	if (!db || slot < 0 || slot >= int(db->m_nPartyNum) + int(db->m_nEnemyNum))
		return nullptr;
	return db->GetCharacterLogic(s16(slot));
}

void summonShowNode(CCharacterLogic* c, bool visible) { c->ShowBody(visible); }

//! The mesh node named name below the fighter's model, or null.
scene::ISceneNode* summonBone(CCharacterLogic* c, const char* name)
{
	scene::ISceneNode* mesh = c->GetMeshNode();
	return mesh && name && *name ? mesh->getSceneNodeFromName(name) : nullptr;
}

scene::ISceneNode* summonSceneRoot(IAppBase* app)
{
	scene::CSceneManager* scene = app ? app->GetSceneManager() : nullptr;
	return scene ? scene->getRootSceneNode() : nullptr;
}

} // namespace

// Hides the caller's side, builds the creature, places it where the caller stands on the stage,
// and hands it one skill use before starting the skill. A null name returns before anything is
// hidden.
void CCharacterLogic::SummonMonster(const char* name, int skill)
{
	if (!name)
		return;
	CCharacterManager* db = summonDatabase();
	const int slots = db ? int(db->m_nPartyNum) + int(db->m_nEnemyNum) : 0;
	for (int slot = 0; slot < slots; ++slot)
		if (CCharacterLogic* c = db->GetCharacterLogic(s16(slot)))
			if (c->m_Team == m_Team)
			{
				summonShowNode(c, false);
				c->m_BuffManager.VisibleAllBuff(false);
			}

	CCharacterLogic* summon = new CCharacterLogic(m_pApp, name);
	// Its own dice follow the battle's seed, the caller's place and the moment of the call, as
	// the fighters' do, instead of the clock it was made at.
	const u32 playTime = m_pBattleManager ? u32(m_pBattleManager->m_nPlayTime) : 0u;
	// The product wraps at 32 bits, and as the multiplier is odd, two different play times give
	// two different values. With the same base seed, repeated calls by one caller therefore roll
	// differently. A caller at index 2 uses place 18.
	summon->SeedDecisions(CBattleManager::FighterSeed(SummonFirstPlace + u32(m_Index)) ^ (playTime * 2654435761u));
	CCharacterInfo record;
	if (db)
	{
		// A name without a record leaves the default record, and the creature is still made.
		auto found = db->m_mapCharInfo.find(name);
		if (found != db->m_mapCharInfo.end())
			record = found->second;
	}
	summon->SetCharInfo(record);
	// The creature carries the caller's slot index, the same one written as Caster in the use
	// record below.
	summon->m_Index = m_Index;
	const vector3df stage = m_pBattleManager ? m_pBattleManager->m_vStagePos : vector3df(0.0f, 0.0f, 0.0f);
	const float angle = m_pBattleManager ? m_pBattleManager->m_fStageAngle : 0.0f;
	summon->Init(AI_TYPE_AUTO, TEAM_PLAYER, stage, angle, true, true);

	// These follow Init, which was given the stage centre and angle, and put the creature at the
	// caller's own stage position and direction.
	summon->SetLocation(m_StageLocation, vector3df(0.0f, 0.0f, 1.0f));
	summon->SetDirection(m_vDir, true);
	summon->SetStageLocation(m_StageLocation);
	summon->m_StageDirection = m_vDir;

	GameCommon::SSKILL_USE use;
	use.SkillID = skill;
	use.ItemID = 0;
	use.Caster = m_Index;
	// Called on the caller, not on the creature, so sides are judged from the caller's team. It
	// also overwrites the caller's m_TargetList.
	GetAutoTargetID(use.Targets, skill);
	use.BonusPercent = 0;
	summon->m_CurrentSkillUseList.push_back(use);
	// The creature's strike, unless its skill's own states strike already: else it strikes twice.
	const CHARACTER_STATE attack = summonAttackState(name);
	const auto& skills = summonDatabase()->m_mapSkillInfo;
	const auto known = skills.find(skill);
	// For example, "agir" maps to 0x0405004D; if the skill's States already contain that value,
	// nothing more is queued. A name outside the table gives 0, which the next test rejects.
	const bool strikesAlready = known != skills.end() &&
		std::find(known->second.States.begin(), known->second.States.end(), attack) != known->second.States.end();
	if (attack && !strikesAlready)
		summon->m_CharacterStateQueue.push_back(attack);
	summon->ExecuteSkill(skill);
	// One record for the one strike; a skill that could not start took it away with its states.
	if (summon->m_CurrentSkillUseList.empty() && !summon->m_CharacterStateQueue.empty())
		summon->m_CurrentSkillUseList.push_back(use);

	m_SummonList.push_back(summon);
}

void CCharacterLogic::SetMorph()
{
	// A second morph would save the already halved stats as the base and halve the defences again,
	// so it is ignored while one runs.
	if (m_bMorph)
		return;
	m_bMorph = true;
	m_MorphTime = SummonMorphTimeMs;
	// The copy must be taken before the halving below, because MorphEnd works out from it how much
	// was removed.
	m_BaseStat = m_CharInfo.Stat;
	m_ScaleTime = 0;
	// Integer halving rounds down: 101 becomes 50, so 51 points are taken away.
	m_CharInfo.Stat.Defence = u16(m_CharInfo.Stat.Defence / 2);
	m_CharInfo.Stat.MagicDefence = u16(m_CharInfo.Stat.MagicDefence / 2);
}

void CCharacterLogic::MorphEnd()
{
	if (!m_bMorph)
		return;
	m_bMorph = false;
	m_MorphTime = 0;
	m_ScaleTime = 0;
	GameCommon::SCharStat& live = m_CharInfo.Stat;
	// A zero MaxHP marks a record without base values. Example: Defence 101 was halved to 50 and a
	// buff then raised it to 60; adding back the missing 51 gives 111.
	if (m_CharInfo.BaseStat.MaxHP == 0)
	{
		// No base block to rebuild from: give back what the morph took, keeping later changes.
		const u32 defence = u32(live.Defence) + (m_BaseStat.Defence - m_BaseStat.Defence / 2u);
		const u32 magic = u32(live.MagicDefence) + (m_BaseStat.MagicDefence - m_BaseStat.MagicDefence / 2u);
		// The sum is made in 32 bits and capped, since storing more than 65535 in the 16-bit field
		// would wrap to a small value.
		live.Defence = u16(defence > 0xFFFFu ? 0xFFFFu : defence);
		live.MagicDefence = u16(magic > 0xFFFFu ? 0xFFFFu : magic);
		return;
	}
	// The defences as the buffs now running make them, so that a buff that started or ended
	// during the morph is kept.
	CCharacterInfo unmorphed;
	// A scratch record gets just the base block and both buff sets, and OnChangeStat computes its
	// Stat. Only the two defences are copied back, so the live HP, MP and other stats stay as they
	// are.
	unmorphed.BaseStat = m_CharInfo.BaseStat;
	unmorphed.StatusBuffs = m_CharInfo.StatusBuffs;
	unmorphed.StatusBuffs2 = m_CharInfo.StatusBuffs2;
	unmorphed.OnChangeStat();
	live.Defence = unmorphed.Stat.Defence;
	live.MagicDefence = unmorphed.Stat.MagicDefence;
}

// Goes through the targets' drop lists, moves units won by a roll into one list, and hands that to
// the battle manager or shows the miss text. Each stolen unit is also noted in its target's
// m_StolenItems.
void CCharacterLogic::EventSteal(GameCommon::SSKILL_USE& use)
{
	std::list<SDropItem> stolen;
	int taken = 0;
	CCharacterManager* db = summonDatabase();
	for (const s16 slot : use.Targets)
	{
		CCharacterLogic* target = db ? db->GetCharacterLogic(slot) : nullptr;
		if (!target)
			continue;
		std::vector<SDropItem>& drops = target->m_DropItems;
		// The index has no step in the loop head: it advances when an entry is passed over or has
		// units left, and stays when an entry is erased, as the next one then slides into its
		// position.
		for (std::size_t i = 0; i < drops.size();)
		{
			// Value2 works as a percentage: a value of 5 needs a roll below 500 out of 10000. The
			// roll is drawn even for an entry with no units and after the cap is reached; at the
			// cap the next winning roll leaves this target's list.
			const u32 roll = g_SummonRandom.Next() % 10000u;
			if (!(float(roll) < 100.0f * drops[i].Value2 && drops[i].Count > 0))
			{
				++i;
				continue;
			}
			if (taken >= SummonStealCap)
				break;
			// One unit goes per entry and visit. The item is copied before a possible erase, and
			// its Count is set to 1 so the rest of the stack isn't handed out.
			--drops[i].Count;
			SDropItem item = drops[i];
			item.Count = 1;
			stolen.push_back(item);
			target->m_StolenItems.push_back(item);
			++taken;
			if (drops[i].Count <= 0)
				drops.erase(drops.begin() + std::ptrdiff_t(i));
			else
				++i;
		}
	}
	if (!m_pBattleManager)
		return;
	if (!stolen.empty())
		m_pBattleManager->GetItem(stolen);
	else if (CTextManager* texts = CTextManager::GetInstance())
		m_pBattleManager->AddActionMessage(texts->GetStr(SummonStealMissText), SummonStealMissMs);
}

void CCharacterLogic::SetFullSynergy(short partner)
{
	// Ending the running synergy first clears the old partner's flag, which would be lost once
	// m_SynergyPartner is overwritten.
	if (m_bFullSynergy)
		FullSynergyEnd();
	m_bFullSynergy = true;
	m_FullSynergyTime = SummonFullSynergyTimeMs;
	m_SynergyPartner = partner;
	if (CCharacterLogic* p = summonFighterInSlot(partner))
		p->m_bFullSynergyPartner = true;
}

void CCharacterLogic::FullSynergyEnd()
{
	if (!m_bFullSynergy)
		return;
	// The partner must be looked up before m_SynergyPartner becomes -1 below.
	if (CCharacterLogic* p = summonFighterInSlot(m_SynergyPartner))
		p->m_bFullSynergyPartner = false;
	m_bFullSynergy = false;
	m_FullSynergyTime = 0;
	m_SynergyPartner = -1;
}

// Repeats the partner's last skill with this fighter as the user, if that skill is marked for
// synergy. The early returns leave the synergy state as it was.
void CCharacterLogic::OnFullSynergyStart()
{
	CCharacterLogic* partner = summonFighterInSlot(m_SynergyPartner);
	if (!partner || partner->m_LastSkillUse.SkillID == 0)
		return;
	GameCommon::SSKILL_USE use = partner->m_LastSkillUse;
	// A basic attack is swapped for this fighter's own one, so the partner's weapon skill isn't
	// used.
	if (use.SkillID == partner->GetBasicAttack())
		use.SkillID = GetBasicAttack();
	// The partner's targets are dropped and picked afresh from this fighter's side.
	use.Targets.clear();

	CCharacterManager* db = summonDatabase();
	auto info = db->m_mapSkillInfo.find(use.SkillID);
	if (info == db->m_mapSkillInfo.end() || !info->second.Synergy)
		return;
	const TEAM_TYPE other = m_Team == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER;
	std::list<short> targets;
	switch (skillTargetOf(info->second.TargetType))
	{
	case SkillTarget::Ally: GetTargetID(use.SkillID, targets, m_Team, TargetPick::BySkill); break;
	case SkillTarget::Opponent: GetTargetID(use.SkillID, targets, other, TargetPick::BySkill); break;
	case SkillTarget::AllAllies: GetTargetID(use.SkillID, targets, m_Team, TargetPick::WholeSide); break;
	case SkillTarget::AllOpponents: GetTargetID(use.SkillID, targets, other, TargetPick::WholeSide); break;
	// Takes every slot including the fallen, unlike the GetTargetID cases, which remove them.
	case SkillTarget::Everyone:
		for (int slot = 0; slot < int(db->m_nPartyNum) + int(db->m_nEnemyNum); ++slot)
			targets.push_back(short(slot));
		break;
	default: break;
	}
	ExcuteSkillRightNow(targets, use.SkillID);
	m_bFullSynergy = false;
	m_SynergyPartner = -1;
}

void CCharacterLogic::SetSynergySkillList() {}

// Keeps X and Y of the point and takes the height from the ground below it; the point itself is
// not changed.
void CCharacterLogic::BindSynergyCharacter(vector3df& point)
{
	// A ray that hits nothing leaves the fighter at the origin.
	vector3df hit(0.0f, 0.0f, 0.0f);
	vector3df ground;
	CPhysicalWorld* world = CMovement::GetPhysicalWorld();
	if (world && world->GetRayCollisionResult(vector3df(point.X, point.Y, point.Z + SummonBindRayHeight),
	                                          vector3df(0.0f, 0.0f, -1.0f), ground, SummonBindRayLength, nullptr,
	                                          nullptr, nullptr, nullptr))
		hit = ground;
	SetPos(hit);
	summonShowNode(this, true);
	m_bSynergyBound = true;
	if (m_pBattleManager)
		m_pBattleManager->m_bSynergyActive = true;
}

void CCharacterLogic::UnBindSynergyCharacter()
{
	m_bSynergyBound = false;
	summonShowNode(this, true);
	// The position is restored before the direction, because GetDirToCharacter measures from the
	// fighter's position. Without an opponent it gives the stage direction.
	SetPos(m_StageLocation);
	SetDir(GetDirToCharacter(GetNearestEnemy(false)));
}

// Keeps at most one effect per key in the battle's map: a new one under the same key stops the old
// one first. That happens before the resource is looked up, so a missing resource still ends the
// old effect.
void CCharacterLogic::PlayEffect(const char* key, const char* resource, const char* bone, int loops)
{
	const std::string name = key ? key : "";
	if (m_pBattleManager)
	{
		auto playing = m_pBattleManager->m_mapEffect.find(name);
		if (playing != m_pBattleManager->m_mapEffect.end())
		{
			if (CEffect* old = playing->second.get())
			{
				// The old effect is told to finish before its reference leaves the map, since it
				// can't be reached by key afterwards.
				old->m_bFinished = true;
				old->m_nLoopCount = 0;
			}
			m_pBattleManager->m_mapEffect.erase(playing);
		}
	}
	const _CResourceElement* entry = resource ? CResourceDic::GetInstance()->GetResource(resource) : nullptr;
	if (!entry)
	{
		os::Printer::log("Script effect without a resource entry", resource ? resource : "", ELL_WARNING);
		return;
	}
	CEffect* effect = CEffectManager::GetInstance()->PlayEffect(entry->firstFile.c_str(), summonSceneRoot(m_pApp), this,
	                                                            loops, true, bone);
	if (!effect)
		return;
	// Copies the bone's current transformation once; without such a bone the effect stays where it
	// was created.
	if (scene::ISceneNode* node = summonBone(this, bone))
		if (scene::ISceneNode* effectNode = effect->GetMeshNode())
			effectNode->setAbsoluteTransformation(node->getAbsoluteTransformation());
	if (m_pBattleManager)
		m_pBattleManager->m_mapEffect[name] = CEffectRef(effect);
}

// The table turns the effect's name into a bone name. If the bone or the effect's node is absent,
// nothing moves.
void CCharacterLogic::SetEffectPos(CEffect* effect, const char* name)
{
	if (!effect || !name || !*name)
		return;
	const std::string bone = CLogicRefTable::GetPosNameFromEffectName(name);
	if (scene::ISceneNode* node = summonBone(this, bone.c_str()))
		if (scene::ISceneNode* effectNode = effect->GetMeshNode())
			effectNode->setAbsoluteTransformation(node->getAbsoluteTransformation());
}

void CCharacterLogic::ReloadMeshAndAnimator(const char* meshResource, const char* animationResource)
{
	const std::string mesh = meshResource ? meshResource : "";
	const std::string anim = animationResource ? animationResource : "";
	// During an event the names are only stored, because swapModel resets the animation and clears
	// the character at once. One request is held, so a later one replaces an earlier one.
	if (m_nEventDepth > 0)
	{
		m_bModelSwapPending = true;
		m_strPendingMesh = mesh;
		m_strPendingAnim = anim;
		return;
	}
	swapModel(mesh, anim);
}

void CCharacterLogic::swapModel(const std::string& meshResource, const std::string& animationResource)
{
	// Both entries are resolved before anything is torn down, so a failed lookup keeps the present
	// model.
	const _CResourceElement* mesh = CResourceDic::GetInstance()->GetResource(meshResource.c_str());
	const _CResourceElement* anim = CResourceDic::GetInstance()->GetResource(animationResource.c_str());
	if (!mesh || !anim || !m_pApp)
	{
		os::Printer::log("Character change without resource entries; the model stays", meshResource.c_str(),
		                 ELL_WARNING);
		return;
	}
	// The old node's transformation is saved before ClearAll and put on the new node after Init,
	// so the fighter doesn't jump when the model changes.
	core::CMatrix4<float> place;
	if (const scene::ISceneNode* node = GetMeshNode())
		place = node->getAbsoluteTransformation();
	ResetAnim();
	ClearAll();
	CCharacter::Init(m_pApp->GetVideoDriver(), m_pApp->GetColladaFactory(), m_pApp->GetSceneManager(),
	                 mesh->firstFile.c_str(), anim->secondFile.c_str(), true, 0, "");
	if (scene::ISceneNode* node = GetMeshNode())
		node->setAbsoluteTransformation(place);
}
