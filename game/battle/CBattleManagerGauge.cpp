/*
 * Fills the fighters' action gauges, deals out queued turns one at a time and moves the player's
 * control between party members. WaitQueueCheck picks a fighter from the wait queue held by
 * CCharacterManager, waits out a delay kept in m_nDispatchPhase and m_fDispatchDelay, then starts
 * that fighter's command or its whole team's escape. The m_bRunAway flag on a fighter is the
 * escape request, which CallOffEscape and RunAwayCancel withdraw. Control changes go through
 * GiveControl, which keeps the control index, the AI types and the interface in step.
 */
#include "game/battle/CBattleManager.h"

#include "core/os.h"

#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleUI.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"

using namespace pelune;

namespace
{

//! The skill every standing member of a fleeing team runs.
const int kBgEscapeSkill = 169;

namespace battlegauge
{

bool paralysed(const CCharacterLogic* fighter)
{
	return fighter->m_CharInfo.Stat.Conditions.IsDeBuffEnable("Paralyze");
}

//! Removes the first queue entry of the fighter's slot.
void removeFromQueue(CCharacterManager* db, const CCharacterLogic* fighter)
{
	for (auto it = db->m_listWaitQueue.begin(); it != db->m_listWaitQueue.end(); ++it)
		if (*it && (*it)->m_Index == fighter->m_Index)
		{
			// The erase invalidates the iterator, so the loop must end here before its increment
			// runs.
			db->m_listWaitQueue.erase(it);
			return;
		}
}

//! Whether a fighter of the team has started running off.
bool anyoneRunning(CCharacterManager* db, TEAM_TYPE team, u16 count)
{
	for (u16 i = 0; i < count; ++i)
	{
		const CCharacterLogic* member = db->GetCharacterLogic(i, team);
		if (member && member->GetKind() == CCharacterLogic::KIND_RUNAWAY)
			return true;
	}
	return false;
}

} // namespace battlegauge

} // namespace

// Withdraws the team's escape request. m_bCanEscape decides only whether a warning is logged; the
// flags are cleared either way, and the buttons are touched for the player's team alone.
void CBattleManager::CallOffEscape(TEAM_TYPE team, u16 count)
{
	// Without the escape's states nobody runs; the request must not keep taking the turn.
	if (m_bCanEscape)
		os::Printer::logf(ELL_WARNING, "battle: escape skill %d starts nobody running; the escape is called off",
			kBgEscapeSkill);
	CCharacterManager* db = CCharacterManager::GetInstance();
	for (u16 i = 0; i < count; ++i)
		if (CCharacterLogic* member = db->GetCharacterLogic(i, team))
			member->m_bRunAway = false;
	if (m_bUIActive && team == TEAM_PLAYER)
		if (IBattleUI* ui = IBattleUI::Get())
		{
			ui->setRunAwayVisible(false);
			ui->setLeftButtonDisable(false);
		}
}

// An empty slot counts as not busy, so it never holds up WaitQueueCheck. Being struck, dead or out
// does not count as busy either; any other kind except idle does.
bool CBattleManager::IsBusy(const CCharacterLogic* fighter)
{
	if (!fighter)
		return false;
	const u32 kind = fighter->GetKind();
	return kind != CCharacterLogic::KIND_IDLE && kind != CCharacterLogic::KIND_HITTED &&
	       kind != CCharacterLogic::KIND_DEAD && kind != CCharacterLogic::KIND_OUT;
}

void CBattleManager::GaugeUpdate(CCharacterLogic* fighter, unsigned dt)
{
	if (IBattleGame::AppPaused() || !fighter || !fighter->m_bRecognized)
		return;
	const u32 kind = fighter->GetKind();
	if (kind == CCharacterLogic::KIND_LIMITBREAK || kind == CCharacterLogic::KIND_ATTACK ||
	    kind == CCharacterLogic::KIND_MOVEBEFOREATTACK || kind == CCharacterLogic::KIND_MOVEAFTERATTACK)
		return;
	CCharacterInfo& info = fighter->m_CharInfo;
	// A full gauge stops here by exact equality, which works because the clamp below stores
	// GaugeMax itself.
	if (info.Gauge == info.GaugeMax || battlegauge::paralysed(fighter))
		return;

	// dt is in milliseconds and GaugeSpeed is per second: a speed of 20 at battle speed 1 adds 1
	// in 50 ms. With a maximum of 100, a result of 100.5 is cut to 100, unless the fighter is
	// queued, when it stays 100.5.
	float gauge = info.Gauge + info.GaugeSpeed * IBattleGame::BattleSpeed() * static_cast<float>(dt) / 1000.0f;
	if (gauge > info.GaugeMax && !info.InWaitQueue)
		gauge = info.GaugeMax;
	info.Gauge = gauge;

	CCharacterManager* db = CCharacterManager::GetInstance();
	if (m_bUIActive && fighter->m_Team == TEAM_PLAYER && fighter->m_Index == static_cast<s16>(db->m_nControlIndex))
		if (IBattleUI* ui = IBattleUI::Get())
			ui->SetAction(static_cast<int>(gauge));
}

void CBattleManager::WaitQueueCheck()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	if (db->m_listWaitQueue.empty())
		return;

	// One busy fighter on either team holds back the whole queue, so actions do not start on top
	// of each other.
	bool quiet = true;
	for (s16 slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
		if (IsBusy(db->GetCharacterLogic(slot)))
			quiet = false;
	if (!quiet)
		return;

	// The first queued fighter in a slot that is not paralysed.
	CCharacterLogic* candidate = nullptr;
	// Queue order decides. A paralysed fighter is passed over but keeps its entry, and an entry
	// whose fighter no longer stands in a slot is skipped as well.
	for (CCharacterLogic* queued : db->m_listWaitQueue)
	{
		for (s16 slot = 0; slot < CCharacterManager::BattleSlots && !candidate; ++slot)
			if (queued && db->GetCharacterLogic(slot) == queued && !battlegauge::paralysed(queued))
				candidate = queued;
		if (candidate)
			break;
	}
	if (!candidate)
		return;

	// The first call with a candidate starts the delay, and later calls do nothing until the phase
	// is 2. The candidate is chosen afresh on each call, so a fighter paralysed during the delay
	// loses its place to the next one.
	if (m_nDispatchPhase == 0)
	{
		m_nDispatchPhase = 1;
		m_fDispatchDelay = 1000.0f;
		return;
	}
	if (m_nDispatchPhase != 2)
		return;
	// Back to 0, so the next turn has to wait out a delay of its own.
	m_nDispatchPhase = 0;

	if (candidate->m_bRunAway && !candidate->IsFallen())
	{
		battlegauge::removeFromQueue(db, candidate);
		const TEAM_TYPE own = candidate->m_Team;
		const TEAM_TYPE other = own == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER;
		const u16 ownNum = own == TEAM_PLAYER ? db->m_nPartyNum : db->m_nEnemyNum;
		const u16 otherNum = own == TEAM_PLAYER ? db->m_nEnemyNum : db->m_nPartyNum;
		bool opponentsAlive = false;
		for (u16 i = 0; i < otherNum; ++i)
		{
			CCharacterLogic* opponent = db->GetCharacterLogic(i, other);
			if (opponent && !opponent->IsFallen())
				opponentsAlive = true;
		}
		bool buttonHidden = false;
		for (u16 i = 0; i < ownNum; ++i)
		{
			CCharacterLogic* member = db->GetCharacterLogic(i, own);
			if (!member)
				continue;
			// Fallen members cannot run, and with no opponent standing there is nobody to run
			// from; in both cases the request is dropped.
			if (member->IsFallen() || !opponentsAlive)
			{
				member->m_CharInfo.InWaitQueue = false;
				member->m_bRunAway = false;
				if (!buttonHidden)
				{
					buttonHidden = true;
					if (m_bUIActive)
						if (IBattleUI* ui = IBattleUI::Get())
							ui->setRunAwayVisible(false);
				}
			}
			else
				member->ExecuteSkill(kBgEscapeSkill);
		}
		// The kinds are read after all the skill calls, so a single member who did start running
		// keeps the escape going.
		if (opponentsAlive && !battlegauge::anyoneRunning(db, own, ownNum))
			CallOffEscape(own, ownNum);
		return;
	}

	const bool fullParty = IBattleGame::FullPartyControl();
	const bool byScreen =
		candidate->m_Team == TEAM_PLAYER &&
		(fullParty || candidate->m_Index == static_cast<s16>(db->m_nControlIndex));
	// Actions chosen on the screen are announced once, guarded by m_bActionListPop. The fighter
	// stays in the queue here, unlike on the path below.
	if (byScreen && !candidate->IsEmptyActionWaitListInUI())
	{
		if (!candidate->m_bActionListPop)
		{
			candidate->m_bActionListPop = true;
			candidate->ActionListInUIPopEvent();
		}
		return;
	}
	// The entry goes before the command runs, and a fallen fighter loses it without acting.
	battlegauge::removeFromQueue(db, candidate);
	if (!candidate->IsFallen())
		candidate->OnExecuteCommand();
}

void CBattleManager::OnChangeCharacter()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const u16 count = db->m_nPartyNum;
	if (count == 0)
		return;
	const u16 a = db->m_nControlIndex;
	u16 b = a;
	// Tries the members after the current one, wrapping round, and the current one last: with
	// three members and control at 1 the order is 2, 0, 1. If nobody stands, control stays where
	// it is.
	for (u16 i = 1; i <= count; ++i)
	{
		const u16 next = static_cast<u16>((a + i) % count);
		CCharacterLogic* fighter = db->GetCharacterLogic(next, TEAM_PLAYER);
		if (fighter && !fighter->IsFallen())
		{
			b = next;
			break;
		}
	}
	GiveControl(b);
}

// A slot outside the party is ignored. Whether the fighter there still stands is not checked; that
// is left to the callers.
void CBattleManager::GiveControl(u16 slot)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	const u16 count = db->m_nPartyNum;
	if (slot >= count)
		return;
	db->m_nControlIndex = slot;
	for (u16 i = 0; i < count; ++i)
		if (CCharacterLogic* fighter = db->GetCharacterLogic(i, TEAM_PLAYER))
			fighter->m_AIType = i == slot ? AI_TYPE_PLAYER : AI_TYPE_AUTO;

	if (!m_bUIActive)
		return;
	IBattleUI* ui = IBattleUI::Get();
	CCharacterLogic* controlled = db->GetCharacterLogic(slot, TEAM_PLAYER);
	if (ui && controlled)
	{
		ui->setQueue(2, controlled->GetActionListInUI(), slot);
		ui->SetAction(static_cast<int>(controlled->m_CharInfo.Gauge));
	}
}

void CBattleManager::FollowPartyControl()
{
	const bool whole = IBattleGame::FullPartyControl();
	// Must be worked out before m_bWholePartyLed is overwritten: it is true only on the call where
	// full party control has just gone from on to off.
	const bool toLeader = m_bWholePartyLed && !whole;
	m_bWholePartyLed = whole;
	if (!toLeader)
		return;
	// Auto lit leads the others: the member the player handed the commands to is one of them now.
	CCharacterManager* db = CCharacterManager::GetInstance();
	const CCharacterLogic* leader = db->GetCharacterLogic(0, TEAM_PLAYER);
	if (db->m_nControlIndex != 0 && leader && !leader->IsFallen())
		GiveControl(0);
}

void CBattleManager::OnChangeTendency(short slot, int tendency)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	CCharacterLogic* fighter = db->GetCharacterLogic(static_cast<s16>(slot));
	if (!fighter)
		return;
	// The slot counts across both teams. A party member's choice is also kept by key in
	// m_mapTendency, the map Init reads tendencies from.
	fighter->m_CharInfo.Tendency = tendency;
	if (fighter->m_Team == TEAM_PLAYER)
		db->m_mapTendency[fighter->m_CharInfo.Key] = tendency;
}

void CBattleManager::RunAwayCancel()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	bool cancelled = false;
	for (s16 slot = 0; slot < CCharacterManager::BattleSlots; ++slot)
	{
		CCharacterLogic* fighter = db->GetCharacterLogic(slot);
		// A fighter already running off is past cancelling and keeps its flag.
		if (fighter && fighter->m_bRunAway && fighter->GetKind() != CCharacterLogic::KIND_RUNAWAY)
		{
			fighter->m_bRunAway = false;
			fighter->CancelAction();
			cancelled = true;
		}
	}
	if (cancelled && m_bUIActive)
		if (IBattleUI* ui = IBattleUI::Get())
		{
			ui->setRunAwayVisible(false);
			ui->setLeftButtonDisable(false);
		}
}
