// Commands of a fighter: the battle screen's queue, the reserved command, the turn that turns
// it into running states with its costs, immediate and reaction commands, the end of a
// command, and the MP and limit-gauge arithmetic.

#include <cstdio>
#include <string>
#include <vector>

#include "core/SColor.h"
#include "core/vector2d.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CQueueChain.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleUI.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "core/os.h"

using namespace pelune;

namespace
{

//! This file's copy of the battle generator.
CFighterRandom s_FbCommandsRandom;

// CanReserveActionWaitListInUI answers true while fewer than this many commands are queued.
// PushActionWaitListInUI does not test the limit itself, so the check is left to whoever pushes.
const int FbcmdUiListLimit = 3;
// Skill id written into the record that OnUseItemCommand builds.
const int FbcmdItemUseSkill = 104;
// A command with this id starts without a skill-name popup, both in OnExecuteCommand and in
// ExecuteSkill.
const int FbcmdRunAwaySkill = 169;
const int FbcmdCoverAllSkill = 86;
const int FbcmdSkillEndMenuEvent = 20002;

namespace fightercommands
{

CCharacterManager* manager() { return CCharacterManager::GetInstance(); }

//! The skill's record; an id without one reads as an empty record.
SSkillInfo& skillOf(int skill) { return manager()->m_mapSkillInfo[skill]; }

// Any value but TEAM_PLAYER maps to TEAM_PLAYER.
TEAM_TYPE other(TEAM_TYPE team) { return team == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER; }

bool condition(const CCharacterLogic& f, const char* name)
{
	return f.m_CharInfo.Stat.Conditions.IsDeBuffEnable(name);
}

//! The first command of a list cast by slot, or end.
std::list<GameCommon::SSKILL_USE>::iterator ownCommand(std::list<GameCommon::SSKILL_USE>& list, short slot)
{
	for (auto it = list.begin(); it != list.end(); ++it)
		if (it->Caster == slot)
			return it;
	return list.end();
}

//! The living members of a side, in team order.
std::list<short> livingSide(TEAM_TYPE team)
{
	// Slots number the party first and the enemies after it. With a party of 3, the enemy with
	// team index 1 gets slot 4. Fallen members and empty places are left out, so the list can be
	// empty.
	std::list<short> slots;
	CCharacterManager* m = manager();
	const int n = team == TEAM_PLAYER ? m->m_nPartyNum : m->m_nEnemyNum;
	for (int i = 0; i < n; ++i)
	{
		const CCharacterLogic* c = m->GetCharacterLogic(static_cast<u16>(i), team);
		if (c && !c->IsFallen())
			slots.push_back(static_cast<short>(team == TEAM_PLAYER ? i : m->m_nPartyNum + i));
	}
	return slots;
}

//! The limit break's steps and events, registered for the skill, into the fighter.
void loadLimitBreakScript(CCharacterLogic& f, int skill)
{
	CCharacterManager* m = manager();
	// Everything is reset before the lookups, so a skill without a registered name, steps or
	// events leaves nothing behind from the previous limit break.
	f.m_LimitBreakScript.clear();
	f.m_LimitBreakEvent.clear();
	f.m_ScriptData = SSCRIPT_DATA();
	const auto name = m->m_mapLimitBreakName.find(skill);
	if (name == m->m_mapLimitBreakName.end())
		return;
	const auto steps = m->m_mapScriptData.find(name->second);
	if (steps != m->m_mapScriptData.end())
		f.m_LimitBreakScript = steps->second;
	const auto events = m->m_mapEventData.find(name->second);
	if (events != m->m_mapEventData.end())
		f.m_LimitBreakEvent = events->second;
	// The step called "start" becomes the current one. Without it m_ScriptData stays the empty
	// value set above.
	const auto start = f.m_LimitBreakScript.find("start");
	if (start != f.m_LimitBreakScript.end())
		f.m_ScriptData = start->second;
}

// Only the state about to start is judged; a limit break further back in the queue does not count.
bool frontIsLimitBreak(const CCharacterLogic& f)
{
	return !f.m_CharacterStateQueue.empty() &&
	       CCharacterLogic::StateKind(f.m_CharacterStateQueue.front()) == CCharacterLogic::KIND_LIMITBREAK;
}

//! The negated limit-gauge cost, truncated; costs outside the int range are held at its ends.
int limitCharge(float cost)
{
	const float charge = -cost;
	// The comparison is negated so that a NaN cost also lands here instead of reaching the cast.
	// The bounds are the largest floats below 2^31 in magnitude, as casting a float outside the
	// int range is undefined. A cost of 100.7 gives -100.
	if (!(charge > -2147483520.0f))
		return -2147483647;
	if (charge >= 2147483520.0f)
		return 2147483647;
	return static_cast<int>(charge);
}

bool underPlayerHand(const CCharacterLogic& f)
{
	return f.m_Team == TEAM_PLAYER && f.m_Index == static_cast<short>(manager()->m_nControlIndex);
}

} // namespace fightercommands

} // namespace

// This list is what the player has lined up on the battle screen. It is separate from
// m_WaitSkillUseList, which holds the command reserved for the coming turn.
bool CCharacterLogic::IsEmptyActionWaitListInUI() const { return m_ActionWaitListInUI.empty(); }

bool CCharacterLogic::CanReserveActionWaitListInUI() const
{
	return m_ActionWaitListInUI.size() < static_cast<std::size_t>(FbcmdUiListLimit);
}

// Hands out the live list, not a copy. Changes made through the reference do not reach the screen
// until something calls setQueue.
std::list<GameCommon::SSKILL_USE>& CCharacterLogic::GetActionListInUI() { return m_ActionWaitListInUI; }

void CCharacterLogic::PushActionWaitListInUI(int skill, int item, std::list<short>& targets)
{
	GameCommon::SSKILL_USE use;
	use.SkillID = skill;
	use.ItemID = item;
	use.Caster = m_Index;
	use.Targets.assign(targets.begin(), targets.end());
	// The bonus depends on the element of the command queued just before, so it must be worked out
	// while back() is still that command, before the new one is pushed. The first command of a
	// queue has no predecessor and keeps the record's default bonus.
	if (!m_ActionWaitListInUI.empty())
	{
		const int last = fightercommands::skillOf(m_ActionWaitListInUI.back().SkillID).ElementType;
		const int next = fightercommands::skillOf(skill).ElementType;
		SElementEffect effect;
		if (Singleton<CQueueChain>::GetInstance()->GetElementEffect(last, next, effect))
			use.BonusPercent = effect.Value;
	}
	m_ActionWaitListInUI.push_back(use);
	if (IBattleUI* ui = battleUI())
		ui->setQueue(0, m_ActionWaitListInUI, use.BonusPercent);
}

// Drops the oldest command and returns false when there was none. Unlike pushing and cancelling,
// it does not refresh the screen.
bool CCharacterLogic::PopActionWaitListInUI()
{
	if (m_ActionWaitListInUI.empty())
		return false;
	m_ActionWaitListInUI.pop_front();
	os::Printer::logf(ELL_INFORMATION, "PopActionWaitListInUI CharName : %s m_ActionWaitListInUI : %d", m_CharInfo.Key.c_str(),
	            static_cast<int>(m_ActionWaitListInUI.size()));
	return true;
}

// Removes the command at position n, counted from 0. A position outside the list removes nothing,
// but the screen is still sent the current queue.
void CCharacterLogic::CancelActionWaitListInUI(int n)
{
	if (n >= 0 && static_cast<std::size_t>(n) < m_ActionWaitListInUI.size())
	{
		auto it = m_ActionWaitListInUI.begin();
		std::advance(it, n);
		// Cancelling a command of type 11 makes the limit break available again: state 2 is the
		// one ModifyLimitBreakGage gives to a gauge that has filled. Only the state and the
		// displayed value change; LimitGauge itself is not touched. The type is read before the
		// erase, which invalidates the iterator.
		if (GetSkillType(it->SkillID) == 11)
		{
			m_LimitBreakState = 2;
			if (IBattleUI* ui = battleUI())
				ui->setLimitBreakValue(m_Index, 100);
		}
		m_ActionWaitListInUI.erase(it);
	}
	if (IBattleUI* ui = battleUI())
		ui->setQueue(3, m_ActionWaitListInUI, n);
}

// Copies the command at position n into out; when it returns false, out is left as it was.
bool CCharacterLogic::GetSkillUseDataInActionListInUI(int n, GameCommon::SSKILL_USE& out)
{
	if (n < 0 || static_cast<std::size_t>(n) >= m_ActionWaitListInUI.size())
		return false;
	auto it = m_ActionWaitListInUI.begin();
	std::advance(it, n);
	out = *it;
	return true;
}

void CCharacterLogic::ActionListInUIPopEvent()
{
	// Works on a copy, so the screen is shown the queue without its front command while the real
	// list stays whole. The actual removal is done by PopActionWaitListInUI.
	std::list<GameCommon::SSKILL_USE> rest = m_ActionWaitListInUI;
	if (!rest.empty())
		rest.pop_front();
	// Only the fighter under control has its queue drawn; for the others the battle manager is
	// told with the fighter's slot.
	if (m_Index != static_cast<short>(fightercommands::manager()->m_nControlIndex))
	{
		if (m_pBattleManager)
		{
			std::vector<int> arguments{m_Index};
			m_pBattleManager->OnBattleCommand(5, arguments);
		}
	}
	else if (IBattleUI* ui = battleUI())
		ui->setQueue(1, rest, m_Index);
}

// Reserves a command for the turn, replacing the one reserved before. The record is taken by
// value, so one copied out of m_WaitSkillUseList outlives the clearing of that list.
void CCharacterLogic::OnAttackORSkillCommand(GameCommon::SSKILL_USE use)
{
	m_WaitCharacterStateQueue.clear();
	m_WaitSkillUseList.clear();
	const short partySize = static_cast<short>(fightercommands::manager()->m_nPartyNum);
	// The first target on the opposing side becomes the focus. With a party of 3, a party member
	// aiming at slots 1 and 4 focuses on 4. If all targets are on its own side, the old focus
	// stays.
	for (short target : use.Targets)
		if (m_Team == TEAM_PLAYER ? target >= partySize : target < partySize)
		{
			m_FocusTarget = target;
			break;
		}
	const int skill = use.SkillID;
	m_WaitSkillUseList.push_back(use);
	PushCharStatesInWaitCharacterStateQueue(skill);
}

// Reserves an item use in the same two lists as a skill, but queues STATE_USEITEM directly instead
// of deriving the states from the skill.
void CCharacterLogic::OnUseItemCommand(std::list<short>& targets, unsigned short)
{
	m_WaitCharacterStateQueue.clear();
	m_WaitSkillUseList.clear();
	GameCommon::SSKILL_USE use;
	use.SkillID = FbcmdItemUseSkill;
	use.Caster = m_Index;
	use.Targets.assign(targets.begin(), targets.end());
	m_WaitSkillUseList.push_back(use);
	m_WaitCharacterStateQueue.push_back(STATE_USEITEM);
}

// Turns the reserved command into running states. The command is first chosen or replaced (by the
// AI or by conditions), then moved to the running queue, and only then paid for and started. Each
// early return therefore happens before MP, gauge or items are spent.
void CCharacterLogic::OnExecuteCommand()
{
	InspectDiedChar();
	m_bStealTried = false;
	if (m_bStopAttack)
		return;

	const bool manualParty = IBattleGame::FullPartyControl();
	// Under full party control only enemies choose for themselves, and their choice replaces
	// whatever was waiting. Otherwise a fighter of the automatic type chooses only when nothing is
	// waiting, so a command already given to it is kept.
	if ((manualParty && m_Team == TEAM_ENEMY) ||
	    (!manualParty && m_AIType == AI_TYPE_AUTO && m_WaitCharacterStateQueue.empty()))
	{
		// A prepared m_NextSkill with targets goes before a fresh decision of the AI.
		const GameCommon::SSKILL_USE choice = !m_NextSkill.Targets.empty() ? m_NextSkill : GetAIAction();
		if (choice.Targets.empty() || choice.SkillID == 0)
		{
			// Without a target or a skill the turn is dropped: all four lists are emptied so that
			// no state is left without its record, or the reverse.
			m_CharacterStateQueue.clear();
			m_WaitCharacterStateQueue.clear();
			m_WaitSkillUseList.clear();
			m_CurrentSkillUseList.clear();
			return;
		}
		OnAttackORSkillCommand(choice);
	}

	const bool confusion = fightercommands::condition(*this, "Confusion");
	const bool berserk = fightercommands::condition(*this, "Berserk");
	const bool silence = fightercommands::condition(*this, "Silence");
	// Confusion outranks berserk, and berserk outranks silence, when several are active. The state
	// queues are emptied because they belong to the old skill, while the record is kept as the
	// base of the new command. Without a record the wait queue stays empty and the method returns
	// below.
	if (confusion || berserk || silence)
	{
		m_CharacterStateQueue.clear();
		m_WaitCharacterStateQueue.clear();
		const auto own = fightercommands::ownCommand(m_WaitSkillUseList, m_Index);
		if (own != m_WaitSkillUseList.end())
		{
			GameCommon::SSKILL_USE use = *own;
			const int oldType = GetSkillType(use.SkillID);
			const int basic = GetBasicAttack();
			if (confusion)
			{
				// A confused fighter draws at random among the skills it can pay for in MP and
				// that cost no limit gauge.
				std::vector<int> candidates;
				for (s32 skill : GetTotalSkillList())
				{
					const SSkillInfo& s = fightercommands::skillOf(skill);
					if (static_cast<float>(s.MPCost) <= m_CharInfo.Stat.MP && s.LimitCost == 0.0f)
						candidates.push_back(skill);
				}
				// The basic attack stands in when no skill qualifies, which also keeps the modulo
				// from dividing by zero.
				use.SkillID = candidates.empty() ? basic
				                                 : candidates[s_FbCommandsRandom.Next() % candidates.size()];
				GetChaosTargetID(use.SkillID, use.Targets);
			}
			else if (!silence)
			{
				use.SkillID = basic;
				GetChaosTargetID(use.SkillID, use.Targets);
			}
			else if (oldType != 12 && use.SkillID != basic)
			{
				use.SkillID = basic;
				use.Targets.clear();
				GetAutoTargetID(use.Targets, basic);
			}
			// A replacement that found nobody to aim at falls back to the basic attack and picks
			// once more.
			if (use.Targets.empty())
			{
				use.SkillID = basic;
				GetChaosTargetID(use.SkillID, use.Targets);
			}
			// The limit break was ordered but will not be carried out, so it is made available
			// again.
			if (oldType == 11 && GetSkillType(use.SkillID) != 11)
				m_LimitBreakState = 2;
			// Rebuilds the wait queue, emptied above, from the skill finally chosen.
			OnAttackORSkillCommand(use);
		}
	}
	else
	{
		const auto own = fightercommands::ownCommand(m_WaitSkillUseList, m_Index);
		if (own != m_WaitSkillUseList.end())
		{
			// Fighters may have fallen or risen since the command was reserved, so whole-side
			// skills get their targets listed anew. Other target types keep the targets they were
			// given.
			const SkillTarget type = skillTargetOf(fightercommands::skillOf(own->SkillID).TargetType);
			if (type == SkillTarget::AllAllies)
				own->Targets = fightercommands::livingSide(m_Team);
			else if (type == SkillTarget::AllOpponents)
				own->Targets = fightercommands::livingSide(fightercommands::other(m_Team));
		}
	}

	if (m_WaitCharacterStateQueue.empty())
		return;
	GameCommon::SSKILL_USE use;
	if (MoveStatesFromWaitQueueToCurrentQueue(use) == 0)
		return;

	const SSkillInfo& skill = fightercommands::skillOf(use.SkillID);
	const int type = GetSkillType(use.SkillID);
	// The item leaves the inventory only after the states have moved, so a turn that returned
	// above uses none up.
	if (type == 12 && use.ItemID >= 0)
		CInventory::GetInstance()->UseItemID(static_cast<u32>(use.ItemID));
	m_CharInfo.Gauge = 0.0f;
	m_CharInfo.InWaitQueue = false;
	IBattleUI* ui = battleUI();
	if (ui && fightercommands::underPlayerHand(*this))
		ui->SetAction(0);
	ModifyMP(-static_cast<float>(skill.MPCost));
	// The limit cost is charged only to an exactly full gauge. At 100 of 100, a cost of 100
	// empties it. A cost of 0 becomes a gain of 5 in ModifyLimitBreakGage and is clamped, so the
	// gauge stays full.
	if (m_CharInfo.LimitGauge == m_CharInfo.LimitGaugeMax)
		ModifyLimitBreakGage(fightercommands::limitCharge(skill.LimitCost));
	if (fightercommands::frontIsLimitBreak(*this))
	{
		// The script has to be in place before CharStateStart below starts the limit-break state.
		// State 1 is set explicitly because the charge above may have left the state at 2 when the
		// gauge remained full.
		fightercommands::loadLimitBreakScript(*this, use.SkillID);
		m_LimitBreakState = 1;
	}
	if (skill.CastFog && m_pBattleManager)
	{
		m_pBattleManager->EnableFog(video::SColor(0xFF000000u), core::vector2df(100.0f, 1500.0f), 0.6f,
		                            video::SColor(0xFF000000u));
		m_bFogOn = true;
	}
	// The running total is cleared before the first state starts, so it counts this command's hits
	// alone.
	if (m_pBattleManager)
		m_pBattleManager->ClearTotalDamage(m_Index);
	if (!m_CharacterStateQueue.empty())
		CharStateStart(m_CharacterStateQueue.front());
	ui = battleUI();
	if (use.SkillID != FbcmdRunAwaySkill)
	{
		m_TotalName = UseName(use);
		if (ui)
			ui->setSkillNamePopup(m_TotalName.c_str());
	}
	switch (type)
	{
	case 3:
	case 4:
	case 5:
	case 7:
	case 8:
	case 9:
	case 11:
	case 12:
		SendRecognizeToEnemy();
		break;
	default:
		break;
	}
}

// Starts a skill outside the turn logic, with no command record and no cost in MP or limit gauge.
// It does reset the action gauge and the waiting flag, as a turn does.
void CCharacterLogic::ExecuteSkill(int skill)
{
	PushCharStatesInWaitCharacterStateQueue(skill);
	if (m_WaitCharacterStateQueue.empty())
		return;
	for (CHARACTER_STATE state : m_WaitCharacterStateQueue)
		m_CharacterStateQueue.push_back(state);
	m_WaitCharacterStateQueue.clear();
	m_CharInfo.Gauge = 0.0f;
	m_CharInfo.InWaitQueue = false;
	CharStateStart(m_CharacterStateQueue.front());
	IBattleUI* ui = battleUI();
	if (ui && fightercommands::underPlayerHand(*this) && skill != FbcmdRunAwaySkill)
	{
		m_TotalName = fightercommands::skillOf(skill).Name;
		ui->setSkillNamePopup(m_TotalName.c_str());
	}
}

// Used for reactions such as the final attack and the cover-all skill. The command passes through
// the waiting lists, so it replaces a reserved one, but it keeps its record for OnSkillEnd. MP,
// limit gauge, action gauge and items are not touched. A fallen fighter does nothing.
void CCharacterLogic::ExcuteSkillRightNow(std::list<short>& targets, int skill)
{
	if (IsFallen())
		return;
	GameCommon::SSKILL_USE command;
	command.SkillID = skill;
	command.Caster = m_Index;
	command.Targets.assign(targets.begin(), targets.end());
	OnAttackORSkillCommand(command);
	GameCommon::SSKILL_USE use;
	if (MoveStatesFromWaitQueueToCurrentQueue(use) != 1 || m_CharacterStateQueue.empty())
		return;
	if (fightercommands::frontIsLimitBreak(*this))
		fightercommands::loadLimitBreakScript(*this, use.SkillID);
	CharStateStart(m_CharacterStateQueue.front());
}

// Closes the finished command and sets off what follows from it, in this order: the synergy
// partner, the target's counter, the fighter's own cover-all skill.
void CCharacterLogic::OnSkillEnd()
{
	m_bStealTried = false;
	// ModifyHP sets this flag when a lethal blow grants a last strike. Once that strike is over
	// only the death check remains, with no counter or further reaction.
	if (m_FinalAttack == 1)
	{
		m_FinalAttack = 0;
		InspectDiedChar();
		return;
	}

	// A command started without a record (ExecuteSkill) reacts to nothing: m_LastSkillUse
	// then still describes an older command.
	const auto own = fightercommands::ownCommand(m_CurrentSkillUseList, m_Index);
	const bool hadRecord = own != m_CurrentSkillUseList.end();
	if (hadRecord)
	{
		// The record is copied before the erase destroys it; the reactions below read the copy.
		m_LastSkillUse = *own;
		m_CurrentSkillUseList.erase(own);
	}

	if (m_bFullSynergyPartner)
	{
		CCharacterManager* m = fightercommands::manager();
		const int count = m->m_nPartyNum + m->m_nEnemyNum;
		for (int slot = 0; slot < count; ++slot)
		{
			// Wakes every fighter, on either side, that named this one as its synergy partner.
			CCharacterLogic* c = m->GetCharacterLogic(static_cast<s16>(slot));
			if (c && c->m_SynergyPartner == m_Index)
				c->OnFullSynergyStart();
		}
		m_bFullSynergyPartner = false;
	}

	// The end of a counter attack provokes none back: two fighters with "counter" would
	// otherwise trade counters for ever when neither can hurt the other.
	const bool endedCounter = m_bCounterAttack;
	m_bCounterAttack = false;

	// Only a command with exactly one target, on the other side, can be countered. The target
	// needs the "counter" condition, must not be paralyzed and must not be in a counter of its
	// own.
	if (hadRecord && !endedCounter && m_LastSkillUse.Targets.size() == 1)
	{
		const short slot = m_LastSkillUse.Targets.front();
		CCharacterLogic* target = fightercommands::manager()->GetCharacterLogic(static_cast<s16>(slot));
		if (target && target->m_Team != m_Team && fightercommands::condition(*target, "counter") && !target->m_bCounterAttack &&
		    !fightercommands::condition(*target, "Paralyze"))
		{
			if (m_pBattleManager)
				m_pBattleManager->ClearTotalDamage(slot);
			target->DoCounterAttack(m_Index);
		}
	}

	if (hadRecord && !m_bCoverAllUsed && fightercommands::condition(*this, "cover all"))
	{
		// Set before the cast, since the end of the cover-all skill comes back through this method
		// with a record of its own and would otherwise start it again.
		m_bCoverAllUsed = true;
		std::list<short> targets;
		GetTargetID(FbcmdCoverAllSkill, targets, m_Team,
		            skillTargetOf(fightercommands::skillOf(FbcmdCoverAllSkill).TargetType) != SkillTarget::Ally ? TargetPick::WholeSide
		                                                                                    : TargetPick::Caster);
		ExcuteSkillRightNow(targets, FbcmdCoverAllSkill);
	}

	InspectDiedChar();

	if (IBattleGame* game = IBattleGame::Get())
		game->OnFxMenuEvent(FbcmdSkillEndMenuEvent);
}

// Drops both the running and the reserved command and leaves the manager's wait queue, whose
// membership InWaitQueue has to match. The commands lined up on the screen in m_ActionWaitListInUI
// stay.
void CCharacterLogic::CancelAction()
{
	m_CharacterStateQueue.clear();
	m_WaitCharacterStateQueue.clear();
	m_CurrentSkillUseList.clear();
	m_WaitSkillUseList.clear();
	fightercommands::manager()->m_listWaitQueue.remove(this);
	m_CharInfo.InWaitQueue = false;
}

// Adds amount, negative for a cost, and holds the result between 0 and MaxMP. With 10 MP left, a
// cost of 25 leaves 0 and is not refused, so affordability has to be checked earlier.
void CCharacterLogic::ModifyMP(float amount)
{
	GameCommon::SCharStat& stat = m_CharInfo.Stat;
	stat.MP += amount;
	if (stat.MP < 0.0f)
		stat.MP = 0.0f;
	if (stat.MP > static_cast<float>(stat.MaxMP))
		stat.MP = static_cast<float>(stat.MaxMP);
	if (IBattleUI* ui = battleUI())
		if (m_Team == TEAM_PLAYER && !m_bSummoned)
			ui->setCharacter_MP(m_Index, static_cast<int>(stat.MP), static_cast<int>(stat.MaxMP));
}

void CCharacterLogic::UpdateStatusUI()
{
	IBattleUI* ui = battleUI();
	if (!ui || m_Team != TEAM_PLAYER || m_bSummoned)
		return;
	const GameCommon::SCharStat& stat = m_CharInfo.Stat;
	ui->setCharacter_HP(m_Index, static_cast<int>(stat.HP), static_cast<int>(stat.MaxHP));
	ui->setCharacter_MP(m_Index, static_cast<int>(stat.MP), static_cast<int>(stat.MaxMP));
}

void CCharacterLogic::ModifyLimitBreakGage(int amount)
{
	// Small gains count as at least 5, and that includes 0. Charges are negative and pass
	// unchanged. At 98 of 100, a gain of 3 becomes 5, and the sum of 103 is held at 100.
	if (amount >= 0 && amount <= 4)
		amount = 5;
	// Signed sums: a cost above the gauge empties it instead of wrapping past the maximum.
	const s64 maximum = m_CharInfo.LimitGaugeMax;
	s64 sum = static_cast<s64>(m_CharInfo.LimitGauge) + amount;
	if (sum < 0)
		sum = 0;
	if (sum < maximum)
	{
		m_CharInfo.LimitGauge = static_cast<s32>(sum);
		m_LimitBreakState = 1;
	}
	else
	{
		m_CharInfo.LimitGauge = static_cast<s32>(maximum);
		// Only state 1 moves on to 2 when the gauge is full; any other state is left as it is.
		if (m_LimitBreakState == 1)
			m_LimitBreakState = 2;
	}
	// A summoned creature shares its caller's slot: the panel keeps the caller's gauge.
	if (IBattleUI* ui = battleUI())
		if (m_Team == TEAM_PLAYER && !m_bSummoned)
			ui->setLimitBreakValue(m_Index, m_CharInfo.LimitGauge);
}

void CCharacterLogic::OnChangeTendency(short) {}

// The item's name goes before the skill's. A skill without a record or with an empty name is shown
// by its number.
std::string CCharacterLogic::UseName(const GameCommon::SSKILL_USE& use)
{
	if (use.ItemID > 0)
		return Singleton<CItemManager>::GetInstance()->GetItemUIName(static_cast<u32>(use.ItemID));
	// Searched with find, because skillOf would add an empty record for an unknown id.
	const std::map<int, SSkillInfo>& skills = fightercommands::manager()->m_mapSkillInfo;
	const auto found = skills.find(use.SkillID);
	return found != skills.end() && !found->second.Name.empty() ? found->second.Name : std::to_string(use.SkillID);
}
