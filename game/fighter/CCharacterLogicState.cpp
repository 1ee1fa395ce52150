/*
 * Runs the fighter's state machine and its frame update. CharStateStart enters a state,
 * CharStateLoop works it each frame, and CharStateEnd closes it and lets GotoNextState take the
 * next one from m_CharacterStateQueue. The states of a skill are collected in
 * m_WaitCharacterStateQueue first, and MoveStatesFromWaitQueueToCurrentQueue joins them to the
 * running queue together with their skill uses. Handlers may start another state themselves, so
 * code that runs after one has to read m_CurState again.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "collada/animation/STriggeredEvent.h"
#include "scene/CSceneCollisionManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CTextManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CBuff.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/CFlyingObjectManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using pelune::core::vector3df;

namespace
{

//! The clip file of the battle's camera clips.
const char* const kFaStateCameraClipFile = "data/3d/etc/pc_zadozod_cam.bdae";
//! The battle line's word on Escape in a battle that cannot be fled, and how long it shows.
const pelune::u32 kFaStateCannotFleeText = 9940;
const int kFaStateCannotFleeMs = 3000;

namespace fighterstate
{

//! The model key of a fighter name in the camera-clip names.
std::string cameraModelKey(const std::string& name)
{
	// Variants of a fighter share the camera clips of one model, so "shadow_shira" looks for clips
	// named after "shira". A name not listed here is its own key.
	static const struct
	{
		const char* Name;
		const char* Key;
	} keys[] = {{"reinherz_boss", "reinherz"}, {"fox_master_boss", "fox_master"}, {"cyborg_boss", "cyborg"},
	            {"cyborg_memory", "cyborg"},   {"dark_zadozod", "zadozod"},      {"shadow_shira", "shira"},
	            {"gail_ice", "gail_boss"}};
	for (const auto& k : keys)
		if (name == k.Name)
			return k.Key;
	return name;
}

//! Unit vector of v; a zero vector stays zero.
vector3df unit(vector3df v) { return v.normalize(); }

//! Whether any fighter of the battle slots runs a limit break.
bool anyLimitBreak()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const int count = db->m_nPartyNum + db->m_nEnemyNum;
	for (int slot = 0; slot < count; ++slot)
	{
		const CCharacterLogic* f = db->GetCharacterLogic(static_cast<pelune::s16>(slot));
		if (f && f->GetKind() == CCharacterLogic::KIND_LIMITBREAK)
			return true;
	}
	return false;
}

//! Whether the cinematic camera's target (a node, or its integer handle) is mesh.
[[maybe_unused]] bool follows(pelune::scene::ISceneNode* target, pelune::scene::ISceneNode* mesh) { return target && target == mesh; }
template <class THandle>
bool follows(THandle handle, pelune::scene::ISceneNode* mesh)
{
	// The mesh address is converted to the handle's own type so that both sides have the same
	// width. A zero handle or a null mesh matches nothing.
	return handle != 0 && mesh && handle == static_cast<THandle>(reinterpret_cast<std::uintptr_t>(mesh));
}

//! Whether f sits in the battle's turn queue.
bool inTurnQueue(const CCharacterLogic* f)
{
	const std::list<CCharacterLogic*>& queue = CCharacterManager::GetInstance()->m_listWaitQueue;
	return std::find(queue.begin(), queue.end(), f) != queue.end();
}

} // namespace fighterstate

} // namespace

void CCharacterLogic::CharStateStart(CHARACTER_STATE state)
{
	// GetKind still gives the old state here, so this check must come before m_CurState changes. A
	// film that ends by itself sets m_bFilmFinishing and passes by, since it has already undone
	// its changes.
	if (GetKind() == KIND_LIMITBREAK && StateKind(state) != KIND_LIMITBREAK && !m_bFilmFinishing)
	{
		StateLimitBreakAbort();
		// Struck down during the film: the blow that ends it is the last.
		const pelune::u32 next = StateKind(state);
		if (m_CharInfo.Stat.HP <= 0.0f && m_FinalAttack != 1 && next != KIND_DEAD && next != KIND_OUT)
			state = STATE_DEAD;
	}
	// Every state starts its clock at zero. Reserved states and the limit-break film timeout are
	// measured on it.
	m_StateTime = 0;
	m_PrevState = m_CurState;
	m_CurState = state;
	// Looked up only now, because the state may have been replaced by STATE_DEAD above.
	const std::string animation = CLogicRefTable::GetStateTypeAnimation(state);

	// A running film owns the camera, so no fighter's state clip may take it over until that film
	// is finished.
	if (GetKind() != KIND_LIMITBREAK && !fighterstate::anyLimitBreak())
		startStateCamera(animation);

	switch (StateKind(state))
	{
	case KIND_IDLE: StateIdleStart(); break;
	case KIND_LIMITBREAK: StateLimitBreakStart(); break;
	case KIND_READY: StateReadyStart(); break;
	case KIND_ATTACK: StateAttackStart(); break;
	case KIND_DEFENSE: StateDefenseStart(); break;
	case KIND_MOVEBEFOREATTACK: StateMoveBeforeAttackStart(); break;
	case KIND_MOVEAFTERATTACK: StateMoveAfterAttackStart(); break;
	case KIND_CEREMONY: StateCeremonyStart(); break;
	case KIND_USEITEM: StateUseItemStart(); break;
	case KIND_EVADE: StateEvadeStart(); break;
	case KIND_HITTED: StateHittedStart(); break;
	case KIND_RUNAWAY: StateRunAwayStart(); break;
	case KIND_DEAD: StateDeadStart(); break;
	default: break;
	}

	// A limit-break step plays its own clip in StateLimitBreakStart. That call may even have ended
	// the film and started another state, whose animation must not be replaced here.
	if (StateKind(state) != KIND_LIMITBREAK)
		PlayAnimation(animation.c_str(), m_TargetList.empty() ? -1 : m_TargetList.front());
}

void CCharacterLogic::startStateCamera(const std::string& animation)
{
	if (!m_pBattleManager)
		return;
	CCinematicCameraObject& clips = m_pBattleManager->m_CinematicCamera.GetCameraObject();
	// The clip file is loaded on first use, by whichever fighter needs a state camera first.
	if (!clips.IsLoaded() && m_pApp)
		m_pBattleManager->m_CinematicCamera.LoadCameraAnim(kFaStateCameraClipFile, m_pApp->GetSceneManager(),
		                                                   m_pApp->GetVideoDriver(), m_pApp->GetColladaFactory());
	// A clip for the bare animation goes before one for the model. For animation "attack" and key
	// "cyborg_boss" the names tried are "cam_attack" and then "cam_cyborg_attack"; with neither
	// present the camera stays as it is.
	std::string clip = "cam_" + animation;
	if (clips.GetAnimIndexFromName(clip.c_str()) < 0)
	{
		clip = "cam_" + fighterstate::cameraModelKey(m_CharInfo.Key) + "_" + animation;
		if (clips.GetAnimIndexFromName(clip.c_str()) < 0)
			return;
	}
	if (!m_pBattleManager->PlaysStateFilm(clip))
		return;
	m_pBattleManager->SetToCinematicCamera(false);
	m_pBattleManager->SetAnimToCinematicCamera(GetMeshNode(), clip.c_str(), 1.0f);
}

// Works out destination, facing and clip speed from the current state and hands them to
// PlayAnimationSet. A state with no branch below stays in place, facing on, at clip speed 1.
void CCharacterLogic::PlayAnimation(const char* animation, short target)
{
	const vector3df position = m_vPos;
	vector3df destination = position;
	bool facing = true;
	float speed = 1.0f;
	const float moveSpeed = m_CharInfo.MoveSpeed;
	// Scales the clip to the pace of movement: a speed of 3 on a base of 2 plays it at 1.5. A base
	// of zero or less gives 1 and avoids the division.
	const auto ratio = [](float value, float base) { return base > 0.0f ? value / base : 1.0f; };
	const pelune::u32 kind = StateKind(m_CurState);
	const CHARACTER_STATE kindStep = StateKindStep(m_CurState);

	if (kind == KIND_ATTACK)
	{
		// In place, facing the target, at the clip's own speed.
	}
	else if (kind == KIND_MOVEAFTERATTACK)
	{
		const float distance = m_StageLocation.getDistanceFrom(position);
		// One walk back covers at most 90 times MoveSpeed. With MoveSpeed 2 and home 300 away the
		// fighter goes 180; from 100 away he goes the whole 100, and never past home.
		destination = position + fighterstate::unit(m_StageLocation - position) * std::min(distance, 90.0f * moveSpeed);
		m_MovedDistance = 0.0f;
		facing = false;
		const float walkBack = moveSpeed * 2.0f / 3.0f;
		SetSpeed(walkBack, -1.0f);
		speed = ratio(walkBack, m_CharInfo.ReturnAnimBase);
	}
	else if (kind == KIND_MOVEBEFOREATTACK)
	{
		// Without a target, or with the fighter as his own target, the destination stays his
		// present position.
		const CCharacterLogic* other =
			target >= 0 ? CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<pelune::s16>(target)) : nullptr;
		if (other && other != this)
		{
			const vector3df d = other->m_vPos - position;
			// Reach is measured between body edges. AttackReach 50 with radii 30 and 40 makes 120,
			// so a target 500 away means a run of 380, and one 100 away means no run.
			const float reach = static_cast<float>(m_CharInfo.AttackReach) + m_CharInfo.Radius + other->m_CharInfo.Radius;
			// A target already within reach is not walked away from.
			const float length = std::max(0.0f, d.getLength() - reach);
			destination = position + fighterstate::unit(d) * length;
			m_MovedDistance = length;
		}
		SetSpeed(moveSpeed, -1.0f);
		speed = ratio(moveSpeed, m_CharInfo.RunAnimBase);
	}
	else if (kindStep == STATE_RUN_OFF)
	{
		vector3df away = -m_StageDirection;
		if (away.getLength() > 0.0f)
			away.normalize();
		// Measured from home and not from where the fighter stands, so the end point is the same
		// wherever the flight begins. A zero stage direction makes it home itself.
		destination = m_StageLocation + away * 600.0f;
		SetSpeed(moveSpeed, -1.0f);
		speed = ratio(moveSpeed, m_CharInfo.RunAnimBase);
	}
	else if (m_CurState == STATE_ESCAPE_FAILED)
	{
		destination = m_StageLocation;
		SetSpeed(moveSpeed, -1.0f);
		speed = ratio(moveSpeed, m_CharInfo.RunAnimBase);
	}
	else if (kindStep == STATE_WALK_HOME)
	{
		destination = m_StageLocation;
		facing = false;
		// The walk home has a fixed pace that does not depend on MoveSpeed, and its clip keeps
		// speed 1.
		SetSpeed(0.625f, -1.0f);
	}
	PlayAnimationSet(destination, animation ? animation : "", facing, speed);
}

void CCharacterLogic::CharStateLoop(CHARACTER_STATE state, unsigned int ms)
{
	(void)state;
	// A fighter in the timed Out state has left the fight; neither the loop nor the end of a state
	// does anything for him. The current state decides this, not the argument.
	if (m_CurState == STATE_OUT_TIMED)
		return;
	switch (GetKind())
	{
	case KIND_IDLE: StateIdleLoop(ms); break;
	case KIND_LIMITBREAK: StateLimitBreakLoop(ms); break;
	case KIND_READY: StateReadyLoop(ms); break;
	case KIND_ATTACK: StateAttackLoop(ms); break;
	case KIND_DEFENSE: StateDefenseLoop(ms); break;
	case KIND_MOVEBEFOREATTACK: StateMoveBeforeAttackLoop(ms); break;
	case KIND_MOVEAFTERATTACK: StateMoveAfterAttackLoop(ms); break;
	case KIND_CEREMONY: StateCeremonyLoop(ms); break;
	case KIND_USEITEM: StateUseItemLoop(ms); break;
	case KIND_EVADE: StateEvadeLoop(ms); break;
	case KIND_HITTED: StateHittedLoop(ms); break;
	case KIND_RUNAWAY: StateRunAwayLoop(ms); break;
	case KIND_DEAD: StateDeadLoop(ms); break;
	default: break;
	}
}

void CCharacterLogic::CharStateEnd(CHARACTER_STATE state)
{
	(void)state;
	if (m_CurState == STATE_OUT_TIMED)
		return;
	// The camera goes back before the end handler runs, since that handler may start a state with
	// a camera clip of its own. It is left alone when it follows another fighter, and a film
	// returns it itself.
	if (GetKind() != KIND_LIMITBREAK && m_pBattleManager &&
	    fighterstate::follows(m_pBattleManager->GetCurCinematicCamTarget(), GetMeshNode()))
		m_pBattleManager->SetToOriginalCamera();

	switch (GetKind())
	{
	case KIND_IDLE: StateIdleEnd(); break;
	case KIND_LIMITBREAK: StateLimitBreakEnd(); break;
	case KIND_READY: StateReadyEnd(); break;
	case KIND_ATTACK: StateAttackEnd(); break;
	case KIND_DEFENSE: StateDefenseEnd(); break;
	case KIND_MOVEBEFOREATTACK: StateMoveBeforeAttackEnd(); break;
	case KIND_MOVEAFTERATTACK: StateMoveAfterAttackEnd(); break;
	case KIND_CEREMONY: StateCeremonyEnd(); break;
	case KIND_USEITEM: StateUseItemEnd(); break;
	case KIND_EVADE: StateEvadeEnd(); break;
	case KIND_HITTED: StateHittedEnd(); break;
	case KIND_RUNAWAY: StateRunAwayEnd(); break;
	case KIND_DEAD: StateDeadEnd(); break;
	default: break;
	}

	// The kind is read again because the handler may have moved on, as StateEvadeEnd does by going
	// idle. The kinds listed here do not advance the queue; doing so would replace the state just
	// chosen.
	switch (GetKind())
	{
	case KIND_IDLE:
	case KIND_LIMITBREAK:
	case KIND_RUNAWAY:
	case KIND_DEAD:
	case KIND_OUT: return;
	default: break;
	}
	// Outside of play the queue stands still and the fighter keeps his state.
	if (m_pBattleManager && m_pBattleManager->GetGameState() == GAME_STATE_PLAY)
		GotoNextState();
}

// The front of the queue is the state now running, so it is removed before the next one starts.
// With [A, B] queued, the end of A starts B, and the end of B goes idle and calls OnSkillEnd. A
// queue that was empty from the outset goes idle without that call, as no skill was finished.
void CCharacterLogic::GotoNextState()
{
	if (m_CharacterStateQueue.empty())
	{
		CharStateStart(STATE_IDLE);
		return;
	}
	m_CharacterStateQueue.pop_front();
	if (m_CharacterStateQueue.empty())
	{
		CharStateStart(STATE_IDLE);
		OnSkillEnd();
		return;
	}
	CharStateStart(m_CharacterStateQueue.front());
}

// Each time the clip wraps around it is reported as finished, through the same event callback that
// handles named animation events.
void CCharacterLogic::OnLoop()
{
	pelune::collada::STriggeredEvent event;
	event.Elapsed = 0;
	event.Name = "AnimEnd";
	EventsCallback(event);
}

void CCharacterLogic::AddToWaitCharacterQueue() { CCharacterManager::GetInstance()->m_listWaitQueue.push_back(this); }

void CCharacterLogic::PushCharStatesInWaitCharacterStateQueue(int skill)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const SSkillInfo& info = db->m_mapSkillInfo[skill];
	// Under "double_cut" the basic attack is queued twice: three states in the skill become six in
	// the queue. Other skills are queued once.
	const int repeats = m_CharInfo.Stat.Conditions.IsDeBuffEnable("double_cut") && skill == GetBasicAttack() ? 2 : 1;
	for (int r = 0; r < repeats; ++r)
		for (CHARACTER_STATE s : info.States)
		{
			const pelune::u32 kind = StateKind(s);
			// Idle is not queued, because GotoNextState goes idle by itself when the queue runs
			// out.
			if (kind == KIND_IDLE)
				continue;
			const bool animated = AnimationExistence(CLogicRefTable::GetStateTypeAnimation(s).c_str());
			// An enemy model without the clip falls back to the plain attack. The two move states
			// are exempt, since replacing them would lose the approach or the way back; party
			// members keep the state as it is.
			if (!animated && kind != KIND_MOVEBEFOREATTACK && kind != KIND_MOVEAFTERATTACK && m_Team == TEAM_ENEMY)
				m_WaitCharacterStateQueue.push_back(STATE_ATTACK);
			else
				m_WaitCharacterStateQueue.push_back(s);
		}

	// With nothing to perform, the skill uses are dropped as well, and the cleared flag lets
	// updateTurnQueue consider the fighter again.
	if (m_WaitCharacterStateQueue.empty())
	{
		m_CharacterStateQueue.clear();
		m_WaitSkillUseList.clear();
		m_CurrentSkillUseList.clear();
		m_CharInfo.InWaitQueue = false;
		return;
	}
	// A refused escape is taken back entirely: both state queues, both skill-use lists and the
	// flight flag are cleared, and the buttons are restored, so that the player can choose again.
	if (skill == 169 && m_pBattleManager && !m_pBattleManager->m_bCanEscape)
	{
		m_CharacterStateQueue.clear();
		m_WaitCharacterStateQueue.clear();
		m_WaitSkillUseList.clear();
		m_CurrentSkillUseList.clear();
		m_bRunAway = false;
		m_CharInfo.InWaitQueue = false;
		if (IBattleUI* ui = battleUI())
		{
			ui->setRunAwayVisible(false);
			ui->setLeftButtonDisable(false);
		}
		m_pBattleManager->AddActionMessage(Singleton<CTextManager>::GetInstance()->GetStr(kFaStateCannotFleeText),
			kFaStateCannotFleeMs);
	}
}

// Returns 0 when the action is dropped for want of a living target, otherwise 1. The use argument
// is filled only if this fighter has an entry of his own in the list; a result of 1 alone does not
// promise that.
int CCharacterLogic::MoveStatesFromWaitQueueToCurrentQueue(GameCommon::SSKILL_USE& use)
{
	m_CharacterStateQueue.insert(m_CharacterStateQueue.end(), m_WaitCharacterStateQueue.begin(),
	                             m_WaitCharacterStateQueue.end());
	m_WaitCharacterStateQueue.clear();
	m_CurrentSkillUseList.splice(m_CurrentSkillUseList.end(), m_WaitSkillUseList);

	auto own = std::find_if(m_CurrentSkillUseList.begin(), m_CurrentSkillUseList.end(),
	                        [this](const GameCommon::SSKILL_USE& u) { return u.Caster == m_Index; });
	if (own == m_CurrentSkillUseList.end())
		return 1;

	CCharacterManager* db = CCharacterManager::GetInstance();
	const auto fallen = [db](short slot) {
		const CCharacterLogic* f = db->GetCharacterLogic(static_cast<pelune::s16>(slot));
		return f && f->IsFallen();
	};
	// These two skills keep a fallen target; both checks below leave them alone.
	const bool actsOnFallen = own->SkillID == 80 || own->SkillID == 112;
	// A single opponent who fell while the action was waiting is replaced by the first standing
	// member of the same team.
	if (own->Targets.size() == 1 && !actsOnFallen && fallen(own->Targets.front()) &&
	    skillTargetOf(db->m_mapSkillInfo[own->SkillID].TargetType) == SkillTarget::Opponent)
	{
		const short t = own->Targets.front();
		// Party slots come before enemy slots: with three party members, slots 0 to 2 are the
		// party and slot 3 is the first enemy.
		const TEAM_TYPE team = t < db->m_nPartyNum ? TEAM_PLAYER : TEAM_ENEMY;
		const int count = team == TEAM_PLAYER ? db->m_nPartyNum : db->m_nEnemyNum;
		for (int i = 0; i < count; ++i)
		{
			const CCharacterLogic* f = db->GetCharacterLogic(static_cast<pelune::u16>(i), team);
			if (f && !f->IsFallen() && f != this)
			{
				own->Targets.assign(1, f->m_Index);
				break;
			}
		}
	}
	// Still fallen means that nobody could take the target's place, or that the skill is not aimed
	// at an opponent. The whole action is then given up.
	if (own->Targets.size() == 1 && !actsOnFallen && fallen(own->Targets.front()))
	{
		own->Targets.clear();
		m_CharacterStateQueue.clear();
		m_WaitCharacterStateQueue.clear();
		m_CurrentSkillUseList.clear();
		m_WaitSkillUseList.clear();
		return 0;
	}
	m_TargetList = own->Targets;
	use = *own;
	return 1;
}

void CCharacterLogic::Update(unsigned int ms)
{
	// The swap waits until no event callback is in progress, so the model is not exchanged while
	// one of its own events is being handled.
	if (m_bModelSwapPending && m_nEventDepth == 0)
	{
		m_bModelSwapPending = false;
		swapModel(m_strPendingMesh, m_strPendingAnim);
	}
	IBattleUI* ui = battleUI();
	if (ui && m_Index >= 0 && m_Index < CCharacterManager::BattleSlots && ui->isPopupTimerOn(m_Index))
		ui->setPopupTimer(m_Index, true, ui->getPopupTimer(m_Index) + static_cast<int>(ms));

	pelune::scene::ISceneNode* mesh = GetMeshNode();
	if (m_pAuraEffect && mesh)
		if (pelune::scene::ISceneNode* spine = mesh->getSceneNodeFromName("Bip01_Spine1"))
		{
			m_pAuraEffect->SetPosition(spine->getAbsolutePosition());
		}

	updateSummons(ms);
	updateMorphScale(ms);

	if (ui && m_bSensed)
	{
		// The time is tested before it is reduced. With 1000 left and frames of 400 ms the panel
		// is drawn at 1000, 600 and 200, and removed in the fourth frame.
		if (m_SenseTime < 1)
		{
			m_bSensed = false;
			ui->removeSenseUI(m_Index);
		}
		else
		{
			const pelune::core::position2d<pelune::s32> p = CBuff::ToScreen(m_pApp, GetTop(false));
			const GameCommon::SCharStat& s = m_CharInfo.Stat;
			ui->setSenseUI(m_Index, p.X, p.Y, static_cast<int>(s.HP), static_cast<int>(s.MaxHP), static_cast<int>(s.MP),
			               static_cast<int>(s.MaxMP));
			m_SenseTime -= static_cast<pelune::s32>(ms);
		}
	}

	if (m_bFullSynergy)
	{
		if (m_FullSynergyTime < 1)
			FullSynergyEnd();
		else
			m_FullSynergyTime -= static_cast<pelune::s32>(ms);
	}

	const pelune::u32 kind = GetKind();
	// These states end when the movement stops. A limit-break step belongs to them only if it is
	// not marked to end with its animation.
	const bool moving = kind == KIND_MOVEBEFOREATTACK || kind == KIND_MOVEAFTERATTACK ||
	                    StateKindStep(m_CurState) == STATE_WALK_HOME || (kind == KIND_LIMITBREAK && !m_ScriptData.AnimEnd);
	if (moving && m_uMoveMode == CMovement::MOVE_STOP)
		CharStateEnd(m_CurState);

	if (!IsFallen() && m_pBattleManager && m_pBattleManager->GetGameState() == GAME_STATE_PLAY)
	{
		const GameCommon::SCharStat& s = m_CharInfo.Stat;
		const float seconds = static_cast<float>(ms) / 1000.0f;
		// HP regeneration is in thousandths of the maximum per second, MP regeneration in
		// ten-thousandths. MaxHP 2000 with HPRegen 5 gives 5 HP in a frame of 500 ms.
		if (s.HPRegen != 0.0f)
			ModifyHP(static_cast<float>(s.MaxHP) * (s.HPRegen / 1000.0f) * seconds, false);
		if (s.MPRegen != 0.0f)
			ModifyMP(static_cast<float>(m_CharInfo.Stat.MaxMP) * (m_CharInfo.Stat.MPRegen / 10000.0f) * seconds);
	}

	// At most one reserved state starts per frame. Its value is copied and the entry erased before
	// CharStateStart, because a state's handlers may change this list; after that the iterator is
	// no longer valid, so the walk stops.
	for (auto it = m_ReserveStateList.begin(); it != m_ReserveStateList.end(); ++it)
		if (it->Time < m_StateTime)
		{
			const CHARACTER_STATE due = it->State;
			m_ReserveStateList.erase(it);
			CharStateStart(due);
			break;
		}

	CCharacter::Update(ms);
	// The clock moves on before CharStateLoop, so the loop handlers see a time that includes this
	// frame.
	m_StateTime += ms;
	if (m_pFlyingObjectManager)
		m_pFlyingObjectManager->Update(ms);
	m_BuffManager.Update(static_cast<int>(ms));
	CharStateLoop(m_CurState, ms);
	updateTurnQueue();
}

void CCharacterLogic::updateSummons(unsigned int ms)
{
	// Summons may leave the list during the walk, and the chain may add the next one.
	for (auto it = m_SummonList.begin(); it != m_SummonList.end();)
	{
		CCharacterLogic* summon = *it;
		if (summon)
			summon->Update(ms);
		// A summon that has gone idle has finished its act. It leaves the list before it is
		// released, so the list holds no pointer to a released fighter.
		if (!summon || summon->GetKind() == KIND_IDLE)
		{
			it = m_SummonList.erase(it);
			if (summon)
				summon->Release();
			// The chain value names the summon that comes next: 1 calls "vatn", 2 "erda" and 3
			// "wendas", each raising it by one. When the last of them leaves, 4 falls to the
			// default and resets the chain.
			switch (m_SummonChain)
			{
			case 1: SummonMonster("vatn", 48); m_SummonChain = 2; break;
			case 2: SummonMonster("erda", 50); m_SummonChain = 3; break;
			case 3: SummonMonster("wendas", 49); m_SummonChain = 4; break;
			default: m_SummonChain = 0; break;
			}
		}
		else
			++it;
		// Checked after the chain has had its chance to add a summon, so the fog goes and the team
		// and its buffs reappear only when no summon is left.
		if (m_SummonList.empty())
		{
			if (m_pBattleManager)
				m_pBattleManager->DisableFog();
			CCharacterManager* db = CCharacterManager::GetInstance();
			const int count = m_Team == TEAM_PLAYER ? db->m_nPartyNum : db->m_nEnemyNum;
			for (int i = 0; i < count; ++i)
				if (CCharacterLogic* mate = db->GetCharacterLogic(static_cast<pelune::u16>(i), m_Team))
				{
					mate->ShowBody(true);
					mate->m_BuffManager.VisibleAllBuff(true);
				}
		}
	}
}

void CCharacterLogic::updateMorphScale(unsigned int ms)
{
	// Kept from before MorphEnd, so the frame in which the morph runs out is still scaled as
	// morphed.
	const bool morphed = m_bMorph;
	if (morphed)
	{
		if (m_MorphTime < 1)
			MorphEnd();
		else
			m_MorphTime -= static_cast<pelune::s32>(ms);
	}
	if (m_ScaleTime < 4000)
		m_ScaleTime += static_cast<pelune::s32>(ms);
	else
		m_ScaleTime = 4000;

	pelune::scene::ISceneNode* mesh = GetMeshNode();
	if (!mesh)
		return;
	// One axis is enough to read, because the scale is set equally on all three.
	const float scale = mesh->getScale().Z;
	const float eased = static_cast<float>(m_ScaleTime) / 4000.0f;
	if (morphed)
	{
		if (scale > 0.3f)
		{
			// Shrinks from 1 towards 0.3 over 4000 ms; halfway, at 2000, the scale is 0.65.
			float s = 1.0f - 0.7f * eased;
			if (s < 0.3f)
			{
				s = 0.3f;
				m_ScaleTime = 0;
			}
			mesh->setScale(vector3df(s, s, s));
		}
	}
	else if (scale < 1.0f)
	{
		// Grows back along the same ramp: 0.475 at 1000 ms and full size at 4000, after which this
		// branch is no longer entered.
		const float s = std::min(1.0f, 0.3f + 0.7f * eased);
		mesh->setScale(vector3df(s, s, s));
	}
}

void CCharacterLogic::updateTurnQueue()
{
	// Once the fighter is out of the queue his flag is cleared, so that a full gauge can queue him
	// again.
	if (!fighterstate::inTurnQueue(this))
		m_CharInfo.InWaitQueue = false;
	if (!(m_CharInfo.GaugeMax <= m_CharInfo.Gauge) || m_CharInfo.InWaitQueue || IsFallen())
		return;
	IBattleGame* game = IBattleGame::Get();
	if (m_AIType == AI_TYPE_AUTO && game)
	{
		if (game->IsPausedByButton() && m_CharInfo.Index == 1)
			return;
		if (game->IsBattleIdle())
			return;
	}
	// Under full party control enemies queue on a full gauge alone, and party members need a
	// chosen action or a flight. Otherwise only a fighter of AI_TYPE_PLAYER has to wait for one.
	const bool waiting = !m_ActionWaitListInUI.empty() || m_bRunAway;
	const bool queue = IBattleGame::FullPartyControl() ? (m_Team == TEAM_ENEMY || waiting)
	                                                   : (m_AIType != AI_TYPE_PLAYER || waiting);
	if (!queue)
		return;
	AddToWaitCharacterQueue();
	// Set together with the entry in the queue; without it the next frame would add the same
	// fighter a second time.
	m_CharInfo.InWaitQueue = true;
}
