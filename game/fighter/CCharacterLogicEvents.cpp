// The fighter's animation events: sounds, renamed events, summons, game speed, the end of a
// state, script effects, morphs, strikes, steals, the sense scan, buffs, projectiles and the
// hit events of a limit-break film; and the strike itself with evasion, damage and gauges.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <list>
#include <string>

#include "collada/animation/STriggeredEvent.h"
#include "core/aabbox3d.h"
#include "core/os.h"
#include "core/position2d.h"
#include "game/actors/CBattleCamera.h"
#include "game/actors/CCustomCamera.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/data/LuaGlue.h"
#include "game/data/CTextManager.h"
#include "game/fighter/CBuff.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/FighterArithmetic.h"
#include "game/fighter/CFlyingObjectManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

namespace
{
namespace events
{

//! Text ids of the battle messages.
const u32 kTextStealFailed = 1845;
// Shown when a target could be morphed but the chance roll failed.
const u32 kTextMorphFailed = 1848;
// Shown when the target is fallen or its type number lies above kLastMorphableType; no chance is
// rolled then.
const u32 kTextMorphRefused = 1849;
const int kMessageMs = 3000;
//! Character type numbers above this are bosses that cannot be morphed.
const s32 kLastMorphableType = 79;
const int kParalyzeBuff = 46;
// The double slash events take their skill row from this id, whatever command the fighter is
// executing.
const int kSkillDoubleSlash = 149;
//! Hits of this skill show no number and do not count toward the damage total.
const int kSkillSilent = 11;
// Compared with the whole state word, so another variant of the same state does not count as a
// double slash.
const CHARACTER_STATE kStateDoubleSlash = 0x04040001;
const s32 kSenseMs = 10000;
//! Renamed events may rename again; beyond this depth a loop in the script tables is assumed.
const int kMaxRenameDepth = 8;

// One counter shared by all fighters. It goes up just before a renamed event runs and down right
// after, so it is back at 0 once the outermost event has finished.
int s_renameDepth = 0;

// A text shorter than the prefix simply compares unequal, since compare clamps the length to what
// the text holds.
bool startsWith(const std::string& text, const char* prefix)
{
	return text.compare(0, std::strlen(prefix), prefix) == 0;
}

//! "1", "2" or "3" from the fighter's generator.
std::string digit() { return std::to_string(CCharacterLogic::getRand() % 3 + 1); }

scene::ISceneNode* sceneRoot(const CCharacterLogic& fighter)
{
	scene::CSceneManager* scene = fighter.m_pApp ? fighter.m_pApp->GetSceneManager() : nullptr;
	return scene ? scene->getRootSceneNode() : nullptr;
}

//! The first file of a resource entry, "" when there is none.
std::string modelFile(const std::string& resource)
{
	const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(resource.c_str());
	return entry ? entry->firstFile : std::string();
}

// Returns null when the resource has no file, so callers have to test the result before they place
// or scale the effect. Without an app or scene the effect gets a null parent node.
CEffect* playEffect(const CCharacterLogic& fighter, const std::string& resource, IGameBase* bound, int loops,
                    bool start)
{
	const std::string file = modelFile(resource);
	if (file.empty())
		return nullptr;
	return CEffectManager::GetInstance()->PlayEffect(file.c_str(), sceneRoot(fighter), bound, loops, start,
	                                                 nullptr);
}

//! A bone of the fighter's mesh, or null.
scene::ISceneNode* boneNode(const CCharacterLogic& fighter, const char* name)
{
	scene::ISceneNode* mesh = fighter.GetMeshNode();
	return mesh ? mesh->getSceneNodeFromName(name) : nullptr;
}

//! The unit XY direction from one fighter to another (zero when they coincide).
vector3df flatDirection(const CCharacterLogic& from, const CCharacterLogic& to)
{
	vector3df d(to.m_vPos.X - from.m_vPos.X, to.m_vPos.Y - from.m_vPos.Y, 0.0f);
	d.normalize();
	return d;
}

// Without a battle manager the message is dropped silently.
void message(const CCharacterLogic& fighter, u32 text)
{
	if (fighter.m_pBattleManager)
		fighter.m_pBattleManager->AddActionMessage(Singleton<CTextManager>::GetInstance()->GetStr(text),
		                                           kMessageMs);
}

void shakeCamera()
{
	// The kind test has to come before the cast, because another kind of camera can be the current
	// one.
	CCustomCamera* camera = IBattleGame::CurrentCamera();
	if (camera && camera->GetKind() == CCustomCamera::ECK_BATTLE)
		static_cast<CBattleCamera*>(camera)->DoShake();
}

//! The fighters of a team in team order.
std::list<CCharacterLogic*> team(TEAM_TYPE team)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const u16 count = team == TEAM_PLAYER ? db->m_nPartyNum : db->m_nEnemyNum;
	std::list<CCharacterLogic*> members;
	for (u16 i = 0; i < count; ++i)
		if (CCharacterLogic* f = db->GetCharacterLogic(i, team))
			members.push_back(f);
	return members;
}

//! The fighters in the target slots of use, in list order.
std::list<CCharacterLogic*> targets(const GameCommon::SSKILL_USE& use)
{
	// Slots without a fighter are skipped, so the result can be shorter than the target list or
	// empty.
	std::list<CCharacterLogic*> fighters;
	for (short slot : use.Targets)
		if (CCharacterLogic* f = CCharacterManager::GetInstance()->GetCharacterLogic(slot))
			fighters.push_back(f);
	return fighters;
}

//! The gauge gain of a strike, or -1 for none (a negative or undefined share). The amount
//! is truncated and held to what fills the gauge, so that the infinite share of a target
//! left at 0 HP fills it.
int limitGain(float share, const CCharacterLogic& receiver)
{
	// NaN arises from 0 damage on 0 HP and fails every comparison, so it needs a test of its own.
	if (std::isnan(share) || share < 0.0f)
		return -1;
	// With a gauge at 90 of 100 the room is 10, so a share of 25.7 gives 10 and a share of 7.5
	// gives 7. A full gauge gives 0, which still counts as a gain, unlike -1.
	const int room = receiver.m_CharInfo.LimitGaugeMax - receiver.m_CharInfo.LimitGauge;
	const int gain = LuaGlue::ToInt(share);
	return gain > room ? (room > 0 ? room : 0) : gain;
}

//! Projectile columns of the skill: per-target flag, flight distance, height (-1 on the ground)
//! and speed.
struct ProjectileColumns
{
	bool PerTarget = false;
	s32 Distance = 0;
	s32 Height = 0;
	float Speed = 0.0f;
};

ProjectileColumns projectileColumns(const SSkillInfo& skill)
{
	ProjectileColumns columns;
	columns.PerTarget = skill.PerTarget;
	columns.Distance = skill.ProjectileDistance;
	columns.Height = skill.ProjectileHeight;
	columns.Speed = skill.ProjectileSpeed;
	return columns;
}

//! The command the fighter is executing: its first one cast by itself, or null.
GameCommon::SSKILL_USE* currentAction(CCharacterLogic& fighter)
{
	// The result points into m_CurrentSkillUseList and is good only until that list changes, which
	// is why EventsCallback copies the command at once. Entries with another fighter as caster are
	// passed over.
	for (GameCommon::SSKILL_USE& use : fighter.m_CurrentSkillUseList)
		if (use.Caster == fighter.m_Index)
			return &use;
	return nullptr;
}

//! Hit spark on target: the size follows size, it sits on the spine or in front of the body.
void hitSpark(CCharacterLogic& attacker, CCharacterLogic& target, bool critical, float size,
              const vector3df& towardAttacker)
{
	// Created without starting, so that it can be scaled and placed before SetAnim runs it; it
	// does not appear at a wrong spot first.
	CEffect* spark = playEffect(attacker, critical ? "critical_hit_crash01" : "hit_crash", nullptr, 1, false);
	if (!spark)
		return;
	scene::ISceneNode* node = spark->GetMeshNode();
	if (node)
		node->setScale(vector3df(size, size, size));
	scene::ISceneNode* spine = boneNode(target, "Bip01_Spine1");
	if (spine && node)
		node->setAbsoluteTransformation(spine->getAbsoluteTransformation());
	else
	{
		// Without a spine bone the spark sits on the body's edge facing the attacker, at half
		// height. With radius 40, height 180 and the attacker along +X, that is 40 along X and 90
		// up from the target's position.
		vector3df at = target.m_vPos + towardAttacker * target.m_CharInfo.Radius;
		at.Z += target.GetHeight() * 0.5f;
		spark->SetPosition(at);
	}
	spark->SetAnim(0, false);
	spark->m_nLoopCount = 1;
}

//! Height of a fighter's mesh box, 0 without a mesh.
float boxHeight(const CCharacterLogic& fighter)
{
	scene::ISceneNode* mesh = fighter.GetMeshNode();
	if (!mesh)
		return 0.0f;
	const core::aabbox3df& box = mesh->getBoundingBox();
	return box.MaxEdge.Z - box.MinEdge.Z;
}

float boxBottom(const CCharacterLogic& fighter)
{
	scene::ISceneNode* mesh = fighter.GetMeshNode();
	return mesh ? mesh->getBoundingBox().MinEdge.Z : 0.0f;
}

//! The projectile of a skill: one per target, or one at a stage point for side-wide skills.
void launch(CCharacterLogic& fighter, const GameCommon::SSKILL_USE& use, const SSkillInfo& skill,
            OBJ_STATE kind, int hitCount, int loops, const std::string& file, const std::string& bone)
{
	// Chooses between two forms of AddFlyingObject: one that leaves the aim to the command's
	// targets, and one that flies to a computed point. The second needs a battle manager for the
	// stage and does nothing without one.
	if (!fighter.m_pFlyingObjectManager)
		return;
	const ProjectileColumns columns = projectileColumns(skill);
	// A negative count would wrap to a huge number in the unsigned 16-bit type, so it becomes 0.
	const u16 hits = static_cast<u16>(hitCount < 0 ? 0 : hitCount);
	const SkillTarget target = skillTargetOf(skill.TargetType);
	// The stage point is used only when the skill aims at a whole side and its row does not ask
	// for one projectile per target.
	if (columns.PerTarget || (target != SkillTarget::AllAllies && target != SkillTarget::AllOpponents))
	{
		fighter.m_pFlyingObjectManager->AddFlyingObject(use, kind, hits, columns.Speed, 0, static_cast<short>(loops),
		                                                file.c_str(), bone.c_str());
		return;
	}
	if (!fighter.m_pBattleManager)
		return;
	const vector3df& stage = fighter.m_pBattleManager->m_vStagePos;
	// The stage direction points to the enemy side. An enemy skill on its opponents and a player
	// skill on its allies both aim at the player side, so the direction is turned round for these
	// two.
	vector3df facing = fighter.m_pBattleManager->m_vStageDir;
	if ((fighter.m_Team == TEAM_ENEMY && target == SkillTarget::AllOpponents) ||
	    (fighter.m_Team == TEAM_PLAYER && target == SkillTarget::AllAllies))
		facing = -facing;
	const float d = static_cast<float>(columns.Distance);
	// For a stage at the origin facing +X, distance 300 and height 50 give the point (300, 0, 50),
	// or (-300, 0, 50) when turned round. A height of -1 is passed on as Z -1 and is not added to
	// the stage height.
	const float z = columns.Height == -1 ? -1.0f : stage.Z + d * facing.Z + static_cast<float>(columns.Height);
	const vector3df point(stage.X + d * facing.X, stage.Y + d * facing.Y, z);
	fighter.m_pFlyingObjectManager->AddFlyingObject(use, kind, hits, point, columns.Speed, 0,
	                                                static_cast<short>(loops), file.c_str(), bone.c_str());
}

//! The projectile events: kind and loops by the event's prefix.
void projectileEvent(CCharacterLogic& fighter, const std::string& name, const GameCommon::SSKILL_USE& action,
                     bool hasAction, OBJ_STATE kind, int loops)
{
	// The event name does three jobs below: it names the model resource, selects the launch bone
	// and is the key for counting the hits. A new projectile event therefore needs matching
	// entries under the same name.
	if (!hasAction || action.SkillID == 0)
		return;
	// Cast effects stay silent here, so the attack sound belongs only to the projectiles of a
	// basic attack.
	if (kind != OBJ_CAST && action.SkillID == fighter.GetBasicAttack())
		IBattleSound::PlayFile("sfx_" + fighter.m_CharInfo.AttackSound + "_attack.wav");
	std::string bone = CLogicRefTable::GetPosNameFromEffectName(name);
	if (bone.empty())
		bone = "cast_point01";
	const SSkillInfo& skill = CCharacterManager::GetInstance()->m_mapSkillInfo[action.SkillID];
	launch(fighter, action, skill, kind, fighter.GetEventCountFromEventName(name.c_str()), loops,
	            modelFile(name), bone);
}

//! The two bolts of the double slash, one per target of the fighter's target list.
void doubleSlash(CCharacterLogic& fighter, const std::string& name)
{
	// The same event names in any other state launch nothing.
	if (fighter.m_CurState != kStateDoubleSlash)
		return;
	const SSkillInfo& skill = CCharacterManager::GetInstance()->m_mapSkillInfo[kSkillDoubleSlash];
	// A command is built here from the fighter's own target list, not from the executing command,
	// and carries no damage bonus.
	GameCommon::SSKILL_USE use;
	use.SkillID = kSkillDoubleSlash;
	use.Caster = fighter.m_Index;
	use.Targets = fighter.m_TargetList;
	use.BonusPercent = 0;
	// The per-target form already sends one bolt to each target of the command.
	launch(fighter, use, skill, OBJ_FLY, fighter.GetEventCountFromEventName(name.c_str()), -1,
	            modelFile("double_slash"), name == "double_slash1" ? "cast_point01" : "cast_point02");
}

//! The buffs of the current command's skill, on their bearers by target mode.
void buffEvent(CCharacterLogic& fighter, const std::string& name, const GameCommon::SSKILL_USE& action)
{
	// Each buff of the skill chooses its bearers on its own, so one skill can strengthen its
	// caster and weaken the other side at once.
	const SSkillInfo& skill = CCharacterManager::GetInstance()->m_mapSkillInfo[action.SkillID];
	for (const SBuffInfo& buff : skill.Buffs)
	{
		auto give = [&](CCharacterLogic& bearer, bool chance) {
			// Paralysis takes its value as the chance of landing on each bearer.
			if (chance && buff.Kind == kParalyzeBuff &&
			    static_cast<int>(CCharacterLogic::getRand() % 100) > buff.Value)
				return;
			// The event name goes along with each buff, and the caster is taken from the command.
			bearer.m_BuffManager.AddBuff(fighter.m_pApp, action.SkillID, action.Caster, bearer.m_Index, buff,
			                             name.c_str());
		};
		// Mode 1 gives the buff to the caster, with no paralysis roll; mode 2 to the caster's
		// team; mode 3 to the other team; any other value to the targets of the command.
		const int mode = buff.Extra;
		if (mode == 1)
			give(fighter, false);
		else if (mode == 2 || mode == 3)
		{
			const TEAM_TYPE own = fighter.m_Team;
			const TEAM_TYPE other = own == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER;
			for (CCharacterLogic* f : team(mode == 2 ? own : other))
				give(*f, true);
		}
		else
			for (CCharacterLogic* f : targets(action))
				give(*f, true);
	}
}

//! The sense scan of one target: its panel and its element marks.
void senseScan(CCharacterLogic& fighter, CCharacterLogic& target)
{
	const core::position2d<s32> at = CBuff::ToScreen(fighter.m_pApp, target.GetTop(false));
	int marks[GameCommon::Element::Count];
	for (int i = 0; i < GameCommon::Element::Count; ++i)
	{
		// The first test wins. Halved 25 gives 1, Halved -30 gives -1, but Halved -30 with Absorb
		// 5 gives 1, and Halved 10 without Absorb gives 0.
		const GameCommon::Element::SEntry& e = target.m_CharInfo.Stat.Elements.Entries[i];
		marks[i] = e.Halved >= 20.0f || e.Absorb > 0.0f ? 1 : e.Halved <= -20.0f ? -1 : 0;
	}
	const GameCommon::SCharStat& stat = target.m_CharInfo.Stat;
	if (IBattleUI* ui = CBuff::GetBattleUI(&fighter))
	{
		const int hp = LuaGlue::ToInt(stat.HP), mp = LuaGlue::ToInt(stat.MP);
		ui->setSenseUI(target.m_Index, at.X, at.Y, hp, static_cast<int>(stat.MaxHP), mp, static_cast<int>(stat.MaxMP));
		ui->setSenseInfoPanel(target.m_CharInfo.Name.c_str(), hp, static_cast<int>(stat.MaxHP), mp,
		                      static_cast<int>(stat.MaxMP), marks);
	}
	// Set even when there is no battle UI to show the panel, so the target counts as sensed either
	// way.
	target.m_bSensed = true;
	target.m_SenseTime = kSenseMs;
}

//! A hit event of a limit-break film: its effects, then one strike on each of its targets.
void filmEvent(CCharacterLogic& fighter, const std::string& name, const GameCommon::SSKILL_USE& action)
{
	// A reference, so the target added further down is stored in the fighter's own record and goes
	// along when the record is copied to each target.
	SANIMEVENT_DATA& record = fighter.m_AnimEventData;
	std::string bone = CLogicRefTable::GetPosNameFromEffectName(name);
	if (bone.empty())
		bone = "cast_point01";
	for (const SEFFECT_DATA& e : record.Effects)
	{
		// An effect may be bound to another fighter, yet its mesh is still moved to the bone of
		// the fighter who plays the film.
		CCharacterLogic* bound = fighter.GetCharacterLogicFromCharType(e.Team, e.Index);
		CEffect* effect = playEffect(fighter, e.Effect, bound, e.Loop, true);
		scene::ISceneNode* at = boneNode(fighter, bone.c_str());
		if (effect && at && effect->GetMeshNode())
			effect->GetMeshNode()->setAbsoluteTransformation(at->getAbsoluteTransformation());
	}
	// A record without targets falls back to the target of the running script.
	if (record.TargetList.empty())
		record.TargetList.push_back(fighter.m_ScriptData.Target);
	SSkillInfo& skill = CCharacterManager::GetInstance()->m_mapSkillInfo[action.SkillID];
	// Passed to CalculateDamage as the hit count, in place of the number of hit events that an
	// ordinary attack passes.
	const int strikes = action.SkillID == 165 || action.SkillID == 145 ? 7 : action.SkillID == 158 ? 3 : 1;
	const std::string weapon = CCharacterLogic::WeaponClass(fighter.m_CharInfo.SwooshSound);
	// The loop walks a copy, so it stays valid if a strike changes the record while the targets
	// are being handled.
	const std::list<SSCRIPT_CHARACTER> targets = record.TargetList;
	for (const SSCRIPT_CHARACTER& ref : targets)
	{
		CCharacterLogic* t = fighter.GetCharacterLogicFromCharType(ref.Team, ref.Index);
		if (!t)
			continue;
		const vector3df toward = flatDirection(*t, fighter);
		const int d = fighter.CalculateDamage(fighter.m_Index, skill, t->m_Index, 1.0f, strikes, false);
		// The target gets the record before its HP changes, so whatever reacts to the damage
		// already finds the data of this hit.
		t->m_AnimEventData = fighter.m_AnimEventData;
		t->ModifyHP(-static_cast<float>(d), true);
		IBattleSound::PlaySoundAlias("sn_hit_" + weapon + "_" + t->m_CharInfo.HitSoundType + digit());
		fighter.m_TotalDamage = fighterAddSaturated(fighter.m_TotalDamage, d);
		if (fighter.m_pBattleManager)
			fighter.m_pBattleManager->ShowTotalDamage(fighter.m_Index);
		// A body of height 200 whose box starts at 0 gives a spark of size 0.4; a box that starts
		// at -50 gives 0.5.
		hitSpark(fighter, *t, false, (t->GetHeight() - boxBottom(*t)) / 500.0f, toward);
		fighter.SendRecognizeToEnemy();
	}
	// Targets brought to 0 HP by earlier film hits are not sent to the dead state here until the
	// event named final_attack arrives.
	if (name == "final_attack")
		fighter.InspectDiedChar();
}

} // namespace events
} // namespace

// Reduces the swing sound of a creature to a weapon class for which hit sounds are named; other
// names pass through unchanged. A "wolf" swing thus leads to an alias that starts with
// "sn_hit_edge_", followed by the target's hit sound type and a digit.
std::string CCharacterLogic::WeaponClass(const std::string& swing)
{
	if (swing == "golem" || swing == "ghost")
		return "fist";
	if (swing == "wolf" || swing == "laser" || swing == "wing")
		return "edge";
	if (swing == "imp" || swing == "centaur")
		return "blunt";
	return swing;
}

// Refuses NaN, infinity, 0 and negative ratios and leaves the running speed as it was; larger
// ratios than kMaxGameSpeed are cut down to it. Both cases are logged with the name of the content
// that asked.
void CCharacterLogic::SetGameSpeedFromContent(float ratio, const char* what)
{
	if (!std::isfinite(ratio) || ratio <= 0.0f)
	{
		os::Printer::logf(ELL_WARNING, "Game speed %g of \"%s\" refused", double(ratio), what ? what : "");
		return;
	}
	if (ratio > kMaxGameSpeed)
	{
		os::Printer::logf(ELL_WARNING, "Game speed %g of \"%s\" held at %g", double(ratio), what ? what : "",
		                  double(kMaxGameSpeed));
		ratio = kMaxGameSpeed;
	}
	if (m_pBattleManager)
		m_pBattleManager->m_fTimeScale = ratio;
}

// Runs one event through a fixed sequence: sounds, renamed events, camera, summons and speed, the
// end of a state, script effects, morphs, and then either film events or ordinary battle events. A
// name may match several steps, so a new step's place matters, as do the early returns, which skip
// everything after them.
void CCharacterLogic::EventsCallback(const collada::STriggeredEvent& event)
{
	// Events that arrive during a pause are dropped, not kept for later.
	if (m_pBattleManager && m_pBattleManager->m_bPaused)
		return;
	// Scripts run from here must not take the dispatching clip away (see ReloadMeshAndAnimator).
	struct DispatchDepth
	{
		// A count and not a flag, because renamed events enter this method again. The destructor
		// lowers it on every one of the early returns below.
		int& Depth;
		explicit DispatchDepth(int& depth) : Depth(depth) { ++Depth; }
		~DispatchDepth() { --Depth; }
	} dispatching(m_nEventDepth);
	// A std::string cannot be built from a null pointer, so an event without a name gets an empty
	// one.
	const std::string name = event.Name ? event.Name : "";
	CCharacterManager* db = CCharacterManager::GetInstance();
	GameCommon::SSKILL_USE* current = events::currentAction(*this);
	// A copy: the steps below may change the command list.
	GameCommon::SSKILL_USE action = current ? *current : GameCommon::SSKILL_USE();
	const bool hasAction = current != nullptr;
	// No command and a command with skill 0 both give 0 here, so rename rows for skill 0 apply in
	// either case.
	const int skillId = hasAction ? action.SkillID : 0;

	// Sounds.
	if (name == "swoosh")
		IBattleSound::PlaySoundAlias("Sound_" + m_CharInfo.SwooshSound + "_swoosh" + events::digit());
	else if (events::startsWith(name, "sn_") || events::startsWith(name, "Sound_"))
	{
		// These three names are completed for each target with its hit sound type. Only the Sound_
		// name also gets a digit: "Sound_Parry" becomes "Sound_Parry_", the type and a number from
		// 1 to 3. Without a command nothing is heard.
		if (name == "sn_hit_sword" || name == "sn_hit_mace" || name == "Sound_Parry")
		{
			if (hasAction)
				for (CCharacterLogic* t : events::targets(action))
				{
					std::string s = name + "_" + t->m_CharInfo.HitSoundType;
					if (events::startsWith(s, "Sound_"))
						s += events::digit();
					IBattleSound::PlaySoundAlias(s);
				}
		}
		else if (events::startsWith(name, "sn_run_step"))
		{
			// The step sound is left to a script, which receives the level name and the event
			// name; the level is empty when there is no battle game.
			const std::string level = IBattleGame::Get() ? IBattleGame::Get()->GetCurrentLevelName() : std::string();
			CScriptManager::GetInstance()->CallFunction_va("PlayerStepSound", true, "ss>", level.c_str(),
			                                               name.c_str());
		}
		else
		{
			os::Printer::logf(ELL_INFORMATION, "------------------> Sound Effect : %s", name.c_str());
			IBattleSound::PlaySoundAlias(name);
		}
	}

	// Renamed events run as events of their own; this one goes on.
	std::list<std::string> renames;
	// This table gives at most one new name per skill and event. The list after it can add several
	// more, each tied to a character key.
	auto map = CLogicRefTable::m_mapAnimationEventMap.find(skillId);
	if (map != CLogicRefTable::m_mapAnimationEventMap.end())
	{
		auto found = map->second.find(name);
		if (found != map->second.end())
			renames.push_back(found->second);
	}
	for (const SEVENT_TRANS& trans : CLogicRefTable::m_EventTransList)
		if (trans.SkillID == skillId && trans.CharKey == m_CharInfo.Key && trans.EventName == name)
			renames.push_back(trans.TransName);
	// All names are gathered before the first one runs, so events started from here cannot disturb
	// the walk through the tables.
	for (const std::string& rename : renames)
	{
		// At depth 8 the remaining names are dropped, but the current event still goes on with its
		// own steps.
		if (events::s_renameDepth >= events::kMaxRenameDepth)
		{
			os::Printer::logf(ELL_WARNING, "Animation event \"%s\" renames itself in a loop; \"%s\" is dropped",
			                  name.c_str(), rename.c_str());
			break;
		}
		collada::STriggeredEvent renamed = event;
		// The pointer refers to the text in the local list, which outlives the nested call.
		renamed.Name = rename.c_str();
		++events::s_renameDepth;
		EventsCallback(renamed);
		--events::s_renameDepth;
	}

	if (name == "cam_shake")
		events::shakeCamera();

	// Summons and specials.
	if (name == "x_summon")
	{
		SummonMonster("agir", 36);
		m_SummonChain = 1;
	}
	else if (name == "summon_agir")
		SummonMonster("agir", 36);
	else if (name == "summon_vatn")
		SummonMonster("vatn", 48);
	else if (name == "summon_erda")
		SummonMonster("erda", 50);
	else if (name == "summon_wendas")
		SummonMonster("wendas", 49);
	else if (events::startsWith(name, "slow_motion_"))
	{
		// 12 is the length of "slow_motion_", so the rest of the name should be a number in
		// percent.
		const char* digits = name.c_str() + 12;
		char* end = nullptr;
		// "slow_motion_50" reads as 50 and sets the speed to 0.5. A bare "slow_motion_", trailing
		// letters as in "slow_motion_50x", and NaN are refused by the test below.
		const double ratio = std::strtod(digits, &end);
		// A ratio of 0 would freeze the battle for good.
		if (end == digits || *end != '\0' || !(ratio > 0.0))
			os::Printer::logf(ELL_WARNING, "Animation event \"%s\" names no game speed; ignored", name.c_str());
		else
		{
			const double wanted = ratio / 100.0;
			// The cap keeps a huge or infinite number within the range of a float;
			// SetGameSpeedFromContent then cuts it to the real limit and logs it.
			SetGameSpeedFromContent(static_cast<float>(std::min(wanted, 1.0e30)), name.c_str());
			// The pitch is limited separately, because the speed is cut inside the other method
			// and its result is not returned.
			IBattleSound::SetPitch(static_cast<float>(std::min(wanted, double(kMaxGameSpeed))));
		}
	}
	else if (name == "detach_weapon")
		AttachWeapon(false);
	else if (name == "attach_weapon")
		AttachWeapon(true);

	if (name == "AnimEnd")
	{
		const u32 kind = GetKind();
		if (kind == KIND_LIMITBREAK)
		{
			// In a limit break the end of a clip ends the state only if the script has asked for
			// it. Otherwise the whole event stops here, script effects included.
			if (!m_ScriptData.AnimEnd)
				return;
			CharStateEnd(m_CurState);
		}
		else if (kind != KIND_MOVEBEFOREATTACK && kind != KIND_MOVEAFTERATTACK &&
		         StateKindStep(m_CurState) != STATE_WALK_HOME)
			CharStateEnd(m_CurState);
	}

	// Script effects.
	std::list<SCRIPT_EFFECT_INFO> effects;
	CLogicRefTable::GetEffectInfoFromEventName(name, effects);
	for (const SCRIPT_EFFECT_INFO& info : effects)
	{
		// Kind 2 plays on each target of the command and kind 1 on the fighter; rows of other
		// kinds play nothing.
		if (info.Kind == 2)
		{
			// Leaves the whole callback, so later effect rows and the steps after them are skipped
			// as well.
			if (!hasAction)
				return;
			for (CCharacterLogic* t : events::targets(action))
				if (CEffect* effect = events::playEffect(*this, info.EffectName, t, info.Loop, true))
					SetEffectPos(effect, info.EffectName.c_str());
		}
		else if (info.Kind == 1)
		{
			if (CEffect* effect = events::playEffect(*this, info.EffectName, this, info.Loop, true))
				SetEffectPos(effect, info.EffectName.c_str());
		}
	}

	if (name == "morph")
	{
		if (!hasAction)
			return;
		// Without a battle manager the chance is 0.
		const float chance = m_pBattleManager ? static_cast<float>(m_pBattleManager->m_nMorphChance) : 0.0f;
		for (CCharacterLogic* t : events::targets(action))
		{
			// Each target is judged and rolled by itself. Type 79 still gets a roll, type 80 gets
			// the refusal.
			if (!t->IsFallen() && t->m_CharInfo.Index <= events::kLastMorphableType)
			{
				if (RandDecision(chance))
					t->SetMorph();
				else
					events::message(*this, events::kTextMorphFailed);
			}
			else
				events::message(*this, events::kTextMorphRefused);
		}
	}
	else if (name == "weapon_visible_0")
		SetVisibleWeapon(false);
	else if (name == "weapon_visible_1")
		SetVisibleWeapon(true);

	// The kind is read afresh, since ending a state or a renamed event may have moved the fighter
	// to another state in the meantime.
	if (GetKind() == KIND_LIMITBREAK)
	{
		auto found = m_LimitBreakEvent.find(name);
		if (found != m_LimitBreakEvent.end())
		{
			m_AnimEventData = found->second;
			// Exactly -1 means that the record leaves the game speed alone.
			if (m_AnimEventData.GameRatio != -1.0f)
				SetGameSpeedFromContent(m_AnimEventData.GameRatio, name.c_str());
			// The sign carries the direction and the size carries the speed: -0.5 plays the clip
			// backwards at half speed.
			m_Anim.m_fSpeed = std::fabs(m_AnimEventData.AnimRatio);
			m_Anim.m_bReverse = m_AnimEventData.AnimRatio < 0.0f;
			events::filmEvent(*this, name, action);
		}
		else if (events::startsWith(name, "cast_"))
			events::projectileEvent(*this, name, action, hasAction, OBJ_CAST, 1);
		// None of the hit, steal, buff and projectile events below run during a limit break;
		// strikes come only from the film's own table.
		return;
	}

	if (name == "hit" || name == "steal" || name == "sense" || name == "explosion")
	{
		if (!hasAction)
			return;
		if (name == "hit")
			EventHit(action, true, GetEventCountFromEventName("hit"));
		else if (name == "explosion")
			EventHit(action, false, -1);
		else if (name == "steal")
		{
			// For a steal the Attack column of the skill is the chance of success in percent.
			if (RandDecision(static_cast<float>(db->m_mapSkillInfo[action.SkillID].Attack)))
				EventSteal(action);
			else
				events::message(*this, events::kTextStealFailed);
		}
		else
			for (CCharacterLogic* t : events::targets(action))
				events::senseScan(*this, *t);
	}
	else if (events::startsWith(name, "buff_"))
	{
		if (hasAction && skillId != 0)
			events::buffEvent(*this, name, action);
	}
	else if (events::startsWith(name, "cast_"))
		events::projectileEvent(*this, name, action, hasAction, OBJ_CAST, 1);
	else if (events::startsWith(name, "beam_"))
		events::projectileEvent(*this, name, action, hasAction, OBJ_BEAM, 1);
	else if (events::startsWith(name, "fly_"))
		events::projectileEvent(*this, name, action, hasAction, OBJ_FLY, -1);
	else if (events::startsWith(name, "throw_"))
		events::projectileEvent(*this, name, action, hasAction, OBJ_THROW, 1);
	else if (events::startsWith(name, "boomerang_"))
	{
		IBattleSound::PlaySoundAlias("Sound_" + m_CharInfo.SwooshSound + "_swoosh" + events::digit());
		events::projectileEvent(*this, name, action, hasAction, OBJ_BOOMERANG, -1);
	}
	else if (events::startsWith(name, "explode_"))
		events::projectileEvent(*this, name, action, hasAction, OBJ_EXPLODE, 1);
	else if (name == "double_slash1" || name == "double_slash2")
		events::doubleSlash(*this, name);
}

// Returns 1 if no target evaded and 0 as soon as one did. The strike flag separates a weapon hit
// from an explosion: a strike may play the attack sound and uses the weapon's hit sound, an
// explosion uses the one named by the skill. hitCount goes straight to CalculateDamage.
int CCharacterLogic::EventHit(GameCommon::SSKILL_USE& use, bool strike, int hitCount)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	SSkillInfo& skill = db->m_mapSkillInfo[use.SkillID];
	const GameCommon::DeBuff& conditions = m_CharInfo.Stat.Conditions;
	const bool basic = use.SkillID == GetBasicAttack();
	int result = 1;
	if (strike && basic && m_CharInfo.AttackSound != "shira")
		IBattleSound::PlayFile("sfx_" + m_CharInfo.AttackSound + "_attack.wav");
	const std::string weapon = CCharacterLogic::WeaponClass(m_CharInfo.SwooshSound);
	// A copy, because the command is also handed to EventSteal while the loop runs.
	const std::list<short> targets = use.Targets;
	for (short slot : targets)
	{
		CCharacterLogic* t = db->GetCharacterLogic(slot);
		if (!t)
			continue;
		const vector3df toward = events::flatDirection(*t, *this);
		// Only a basic attack can be critical; other skills use the neutral factor 1.
		const float critical = basic ? CalculateCritical() : 1.0f;
		// With DeathBlow a blow that is not critical misses. As other skills always have factor 1,
		// under this condition they miss too whenever evasion is enabled.
		const bool certainMiss = conditions.IsDeBuffEnable("DeathBlow") && critical == 1.0f;
		const bool evaded = CalculateEvade(use.SkillID, t->m_Index);
		// With evasion switched off, or without a battle manager, every blow lands, whatever the
		// two results above say.
		if ((evaded || certainMiss) && m_pBattleManager && m_pBattleManager->m_bCanEvade)
		{
			const core::position2d<s32> at = CBuff::ToScreen(m_pApp, t->GetHeadPos());
			if (IBattleUI* ui = battleUI())
				ui->showDodge(at.X, at.Y, t->m_Index);
			// Only an idle fighter plays the evasion, so an action in progress is not broken off;
			// the blow misses all the same.
			if (t->GetKind() == KIND_IDLE)
				t->CharStateStart(STATE_EVADE);
			result = 0;
		}
		else
		{
			if (!m_bStealTried && basic && conditions.IsDeBuffEnable("steal as well"))
			{
				// Set before the roll, so a failed attempt also uses up the try and further
				// targets or hits do not roll again while the flag stands.
				m_bStealTried = true;
				if (RandDecision(50.0f))
					EventSteal(use);
				else
					events::message(*this, events::kTextStealFailed);
			}
			// The order matters from here on: the bonus and the cut for allies have to be applied
			// before HP, absorption, gauges and the total use the number.
			int d = CalculateDamage(use.Caster, skill, t->m_Index, critical, hitCount, true);
			if (strike)
				IBattleSound::PlaySoundAlias("sn_hit_" + weapon + "_" + t->m_CharInfo.HitSoundType + events::digit());
			else if (skill.HitSound != "npt")
				IBattleSound::PlaySoundAlias("sn_hit_" + skill.HitSound + "_" + t->m_CharInfo.HitSoundType +
				                             events::digit());
			// A damage of 200 with a bonus of 50 percent becomes 300; if the target is on the
			// fighter's own team, a tenth of that, 30, remains.
			if (use.BonusPercent != 0)
				d = LuaGlue::ToInt(static_cast<float>(d) +
				                  static_cast<float>(d) * (static_cast<float>(use.BonusPercent) / 100.0f));
			// A confused or berserk fighter striking an ally.
			if (t->m_Team == m_Team)
				d = LuaGlue::ToInt(static_cast<float>(d) * (1.0f / 10.0f));
			t->ModifyHP(-static_cast<float>(d), use.SkillID != events::kSkillSilent);
			// A basic attack returns 5 percent of the damage as HP and, with the other condition,
			// 0.5 percent as MP: 300 damage gives 15 HP and 1.5 MP.
			if (basic && conditions.IsDeBuffEnable("HPAbsorb"))
				ModifyHP(static_cast<float>(d) * 5.0f / 100.0f, true);
			if (basic && conditions.IsDeBuffEnable("MPAbsorb"))
				ModifyMP(static_cast<float>(d) * 5.0f / 1000.0f);
			const float fd = static_cast<float>(d);
			// Measured against the HP left after the blow, so the gain grows as the target
			// weakens: 300 damage that leaves 150 HP gives 100, before the limit of the gauge.
			const int targetGain = events::limitGain(fd / t->m_CharInfo.Stat.HP * 50.0f, *t);
			if (targetGain >= 0)
				t->ModifyLimitBreakGage(targetGain);
			// This 11 is a skill type, not the skill id kSkillSilent that has the same value.
			if (GetSkillType(use.SkillID) != 11)
			{
				// The attacker's share is measured against the target's maximum: 300 damage on a
				// maximum of 1000 gives 7.5, cut to 7.
				const int ownGain = events::limitGain(fd / static_cast<float>(t->m_CharInfo.Stat.MaxHP) * 25.0f, *this);
				if (ownGain >= 0)
					ModifyLimitBreakGage(ownGain);
			}
			events::hitSpark(*this, *t, critical > 1.0f, events::boxHeight(*t) / 350.0f, toward);
			if (use.SkillID != events::kSkillSilent)
			{
				m_TotalDamage = fighterAddSaturated(m_TotalDamage, d);
				if (m_pBattleManager)
					m_pBattleManager->ShowTotalDamage(m_Index);
			}
		}
		// Runs for every target, also after an evasion; only the camera shake depends on no target
		// having evaded so far.
		if (use.SkillID == 2 && m_Team == TEAM_PLAYER)
		{
			if (result == 1)
				events::shakeCamera();
			CEffect* slash = events::playEffect(*this, "slash", nullptr, 1, true);
			scene::ISceneNode* cast = events::boneNode(*this, "cast_point01");
			if (slash && cast && slash->GetMeshNode())
				slash->GetMeshNode()->setAbsoluteTransformation(cast->getAbsoluteTransformation());
		}
	}
	SendRecognizeToEnemy();
	int attacks = 0;
	for (CHARACTER_STATE state : m_CharacterStateQueue)
		if (StateKind(state) == KIND_ATTACK)
			++attacks;
	const bool hitsAhead = GetCurEventCountFromEventName("hit") == 0 && GetEventCountFromEventName("hit") > 0;
	const bool flightsAhead = GetCurEventCountFromEventName("fly") == 0 && GetEventCountFromEventName("fly") > 0;
	// Deaths are settled here only when exactly one attack state is queued and the counts of hit
	// or fly events fit. Until then a target at 0 HP is not sent to the dead state by this method,
	// so the following blows of a combination still find it standing.
	if (attacks == 1 && (hitsAhead || flightsAhead))
		InspectDiedChar();
	return result;
}

void CCharacterLogic::DoCounterAttack(short target)
{
	// Set before the skill is started, so that the attack is already marked as a counter when it
	// begins.
	m_bCounterAttack = true;
	std::list<short> targets(1, target);
	ExcuteSkillRightNow(targets, GetBasicAttack());
}

void CCharacterLogic::InspectDiedChar()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const int count = db->m_nPartyNum + db->m_nEnemyNum;
	for (int slot = 0; slot < count; ++slot)
	{
		CCharacterLogic* f = db->GetCharacterLogic(static_cast<s16>(slot));
		// Fallen fighters are passed over so that their death does not start again, and one whose
		// m_FinalAttack is 1 is spared for now.
		if (f && !f->IsFallen() && f->m_CharInfo.Stat.HP <= 0.0f && f->m_FinalAttack != 1)
			f->CharStateStart(STATE_DEAD);
	}
}
