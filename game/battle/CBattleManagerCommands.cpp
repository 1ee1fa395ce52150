// Battle commands: the battle screen's numbered commands, target-selection opening,
// confirmation of queued uses and the skill buttons.
#include "game/battle/CBattleManager.h"

#include <algorithm>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CTextManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "scene/ISceneNode.h"

namespace
{

//! A skill button entry sorted by the skill's Order.
struct SSkillSort
{
	int nSkill;
	int nOrder;
};

bool compare_skills(const SSkillSort& a, const SSkillSort& b) { return a.nOrder < b.nOrder; }

namespace battlecommands
{

//! Item skills take ids 104 to 142.
bool isItemSkill(int skill) { return skill >= 104 && skill <= 142; }

//! Removes the fighter's first entry of the wait queue.
void leaveQueue(std::list<CCharacterLogic*>& queue, CCharacterLogic* fighter)
{
	const auto entry = std::find(queue.begin(), queue.end(), fighter);
	if (entry != queue.end())
		queue.erase(entry);
}

//! A single-target use on an enemy that fell since it was queued takes the next standing
//! enemy (after it in slot order, then from the first); false when none stands. A use aimed
//! at the caster's own side keeps its target.
bool retarget(GameCommon::SSKILL_USE& use, SkillTarget column)
{
	if ((column != SkillTarget::Ally && column != SkillTarget::Opponent) || use.Targets.empty())
		return true;
	const CCharacterManager* database = CCharacterManager::GetInstance();
	const short fallen = use.Targets.front();
	const short party = short(database->m_nPartyNum);
	const bool partySide = fallen < party;
	if (partySide == (use.Caster < party))
		return true;
	const CCharacterLogic* target = database->GetCharacterLogic(fallen);
	if (target && !target->IsFallen())
		return true;
	const short first = partySide ? 0 : party;
	const short count = partySide ? party : short(database->m_nEnemyNum);
	for (short step = 1; step <= count; ++step)
	{
		const short slot = short(first + (fallen - first + step) % count);
		const CCharacterLogic* other = database->GetCharacterLogic(slot);
		if (other && !other->IsFallen())
		{
			use.Targets.assign(1, slot);
			return true;
		}
	}
	return false;
}

//! The battle line's word on a queued use that leaves the queue undone: the text of that id
//! with the use's name in place of its "%s".
void sayUseDropped(CBattleManager& battle, pelune::u32 text, const GameCommon::SSKILL_USE& use)
{
	const char* found = CTextManager::GetInstance()->GetStr(text);
	std::string line = found ? found : "";
	const std::string::size_type at = line.find("%s");
	if (at != std::string::npos)
		line.replace(at, 2, CCharacterLogic::UseName(use));
	if (!line.empty())
		battle.AddActionMessage(line.c_str(), 3000);
}

CCharacterLogic* isControlled()
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	return database->GetCharacterLogic(pelune::s16(database->m_nControlIndex));
}

//! Slots [first, end) of a team.
void teamRange(bool party, int& first, int& end)
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	const int partyNum = std::min<int>(database->m_nPartyNum, CCharacterManager::BattleSlots);
	first = party ? 0 : partyNum;
	end = party ? partyNum : std::min<int>(partyNum + database->m_nEnemyNum, CCharacterManager::BattleSlots);
}

//! Appends the team's slots holding a fighter whose fallen state equals fallen (or any,
//! with anyState); with firstOnly just the first.
void collect(std::list<short>& out, bool party, bool fallen, bool anyState, bool firstOnly)
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	int first = 0;
	int end = 0;
	teamRange(party, first, end);
	for (int slot = first; slot < end; ++slot)
	{
		const CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		if (!fighter || (!anyState && fighter->IsFallen() != fallen))
			continue;
		out.push_back(short(slot));
		if (firstOnly)
			return;
	}
}

void showMarker(const CEffectRef& marker, const pelune::core::vector3df& position)
{
	if (!marker)
		return;
	marker->SetPosition(position);
	if (pelune::scene::ISceneNode* mesh = marker->GetMeshNode())
		mesh->setVisible(true);
}

//! Appends the sorted buttons of a group of skills; the last flag marks a skill the member
//! cannot use now (its MP or its limit gauge falls short).
void skillButtons(const std::list<SSkillSort>& group, const CCharacterLogic& member)
{
	IBattleUI* ui = IBattleUI::Get();
	CCharacterManager* database = CCharacterManager::GetInstance();
	for (const SSkillSort& entry : group)
	{
		const SSkillInfo& skill = database->m_mapSkillInfo[entry.nSkill];
		const bool mpShort = float(skill.MPCost) > member.m_CharInfo.Stat.MP;
		const bool gaugeShort = skill.LimitCost > 0.0f && float(member.m_CharInfo.LimitGauge) < skill.LimitCost;
		if (ui)
			ui->setSkillButton(skill.Name.c_str(), entry.nSkill, skill.MPCost, skill.TargetType, skill.LimitCost == 100.0f,
				mpShort || gaugeShort);
	}
}

//! The skills of ids not listed yet and not the basic attack, sorted; the ids become listed.
std::list<SSkillSort> skillGroup(const std::vector<int>& ids, int basicAttack, std::set<int>& listed)
{
	CCharacterManager* database = CCharacterManager::GetInstance();
	std::list<SSkillSort> group;
	for (int id : ids)
		if (id != basicAttack && listed.insert(id).second)
			group.push_back(SSkillSort{id, database->m_mapSkillInfo[id].Order});
	group.sort(compare_skills);
	return group;
}

} // namespace battlecommands

} // namespace

void CBattleManager::OnBattleCommand(int command, std::vector<int>& arguments)
{
	if (m_eGameState != GAME_STATE_READY && m_eGameState != GAME_STATE_PLAY && m_eGameState != GAME_STATE_RESULT)
		return;
	const int argument = arguments.empty() ? 0 : arguments.front();
	CCharacterManager* database = CCharacterManager::GetInstance();

	if (command != 3 && command != 5 && command != 10)
		StopSelectMarkers();
	const bool keepsMarkers = command == 1 || command == 2 || command == 3 || command == 4 || command == 5 ||
	                          command == 8 || command == 10 || command == 13;
	if (!keepsMarkers)
		CreateSelectMarkers();

	CCharacterLogic* controlled = battlecommands::isControlled();
	const bool uiOn = m_bUIActive && IBattleUI::Get();
	int skill = 0;
	switch (command)
	{
	case 0:
	{
		// A limit break waits for a full limit gauge; the gauge is only paid when full.
		const auto chosen = database->m_mapSkillInfo.find(argument);
		if (chosen != database->m_mapSkillInfo.end() && chosen->second.LimitCost == 100.0f &&
		    (!controlled || controlled->m_LimitBreakState != 2))
			return;
		m_nPendingItem = -1;
		skill = argument;
		break;
	}
	case 1:
		if (argument == 0 && controlled && !controlled->IsFallen())
		{
			controlled->m_bRunAway = true;
			if (uiOn)
				IBattleUI::Get()->setRunAwayVisible(true);
		}
		return;
	case 2:
		if (m_eGameState == GAME_STATE_PLAY && !m_listTarget.empty())
			OnChangeTendency(m_listTarget.front(), argument);
		return;
	case 3:
		SetGameState(GAME_STATE_LEAVE);
		return;
	case 4:
		m_listTarget.assign(1, short(argument));
		return;
	case 5:
	{
		if (m_eGameState != GAME_STATE_PLAY)
			return;
		CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(argument));
		if (!fighter || fighter->IsFallen())
			return;
		fighter->m_bActionListPop = false;
		GameCommon::SSKILL_USE use;
		if (!fighter->GetSkillUseDataInActionListInUI(0, use))
			return;
		const SSkillInfo& info = database->m_mapSkillInfo[use.SkillID];
		std::list<CCharacterLogic*>& queue = database->m_listWaitQueue;
		if (!battlecommands::retarget(use, skillTargetOf(info.TargetType)))
		{
			// Nobody left to take it: the use is dropped with a word and the queue shows what remains.
			battlecommands::leaveQueue(queue, fighter);
			fighter->PopActionWaitListInUI();
			fighter->m_CharInfo.InWaitQueue = false;
			if (uiOn)
				IBattleUI::Get()->setQueue(3, fighter->GetActionListInUI(), 0);
			if (fighter->m_Team == TEAM_PLAYER)
				battlecommands::sayUseDropped(*this, 9922, use);
			return;
		}
		const bool mpCovers = float(info.MPCost) <= fighter->m_CharInfo.Stat.MP;
		const bool inStock =
			use.ItemID > 0 && Singleton<CInventory>::GetInstance()->GetItemIDCount(use.ItemID) > 0;
		const bool affordable = use.ItemID > 0 ? inStock : mpCovers;
		const bool queued = std::find(queue.begin(), queue.end(), fighter) != queue.end();
		if (!affordable)
		{
			if (!queued)
				return;
			// The use goes with a word; the commands after it keep their turn, which the
			// dispatch hands out afresh. Asking the screen for the next one from here would
			// confirm this same use again before it is gone.
			fighter->PopActionWaitListInUI();
			if (fighter->IsEmptyActionWaitListInUI())
			{
				battlecommands::leaveQueue(queue, fighter);
				fighter->m_CharInfo.InWaitQueue = false;
			}
			if (uiOn)
				IBattleUI::Get()->setQueue(3, fighter->GetActionListInUI(), 0);
			if (fighter->m_Team == TEAM_PLAYER)
				battlecommands::sayUseDropped(*this, use.ItemID > 0 ? 9921 : 9920, use);
			return;
		}
		if (battlecommands::isItemSkill(use.SkillID) && inStock)
			OnButtonAttackORSkillCommand(use);
		else if (mpCovers)
			OnButtonAttackORSkillCommand(use);
		battlecommands::leaveQueue(queue, fighter);
		fighter->PopActionWaitListInUI();
		if (!fighter->IsFallen() && (mpCovers || inStock))
			fighter->OnExecuteCommand();
		return;
	}
	case 6:
	{
		if (!controlled || controlled->IsEmptyActionWaitListInUI())
			return;
		controlled->CancelActionWaitListInUI(argument);
		std::list<CCharacterLogic*>& queue = database->m_listWaitQueue;
		int count = 0;
		for (auto entry = queue.begin(); entry != queue.end(); ++entry)
		{
			if (*entry != controlled)
				continue;
			if (count == argument)
			{
				controlled->m_CharInfo.InWaitQueue = false;
				queue.erase(entry);
				break;
			}
			++count;
		}
		return;
	}
	case 8:
	{
		if (!controlled)
			return;
		const CCharacterInfo& record = database->m_mapCharInfo[controlled->m_CharInfo.Key];
		// Each skill once: one the items grant as well shows in the first group.
		std::set<int> listed;
		const std::list<SSkillSort> own =
			battlecommands::skillGroup(std::vector<int>(record.Skills.begin(), record.Skills.end()), record.BasicAttack, listed);
		if (m_bUIActive)
			battlecommands::skillButtons(own, *controlled);
		CPartySystem* party = IBattleGame::Get() ? IBattleGame::Get()->GetParty() : nullptr;
		const CPlayer* member = party ? party->GetPartyMember(controlled->m_CharInfo.Key.c_str()) : nullptr;
		if (!member)
			return;
		const std::list<SSkillSort> added = battlecommands::skillGroup(
			std::vector<int>(member->m_AddedSkills.begin(), member->m_AddedSkills.end()), record.BasicAttack, listed);
		if (m_bUIActive)
			battlecommands::skillButtons(added, *controlled);
		return;
	}
	case 9:
		if (IBattleGame* game = IBattleGame::Get())
			game->SetFullPartyControl(!game->GetFullPartyControl());
		return;
	case 10:
		if (IBattleGame::FullPartyControl())
			OnChangeCharacter();
		if (uiOn)
			IBattleUI::Get()->setLeftButtonDisable(false);
		return;
	case 11:
		if (!controlled)
			return;
		m_nPendingItem = -1;
		skill = controlled->GetBasicAttack();
		break;
	case 12:
	{
		m_nPendingItem = argument;
		const CItem item = Singleton<CItemManager>::GetInstance()->GetItem(pelune::u32(argument));
		skill = database->m_mapSkillIndex[item.m_strSkill];
		break;
	}
	case 13:
		m_nSelectMode = TargetMode::Idle;
		return;
	default:
		return;
	}

	// Target selection for skill (codes 0, 11 and 12).
	m_listTarget.clear();
	const SSkillInfo& info = database->m_mapSkillInfo[skill];
	std::list<short> targets;
	switch (skillTargetOf(info.TargetType))
	{
	case SkillTarget::Ally:
		battlecommands::collect(targets, true, false, false, skill != kBondSkill);
		if (skill == kBondSkill)
		{
			// The bond's partner is another member: the first who stands beside the caster.
			targets.remove(short(database->m_nControlIndex));
			if (targets.size() > 1)
				targets.resize(1);
		}
		m_nSelectMode = TargetMode::Ally;
		break;
	case SkillTarget::Opponent:
		battlecommands::collect(targets, false, false, false, true);
		m_nSelectMode = TargetMode::Opponent;
		break;
	case SkillTarget::AllAllies:
		battlecommands::collect(targets, true, false, false, false);
		m_nSelectMode = TargetMode::AllAllies;
		break;
	case SkillTarget::AllOpponents:
		battlecommands::collect(targets, false, false, false, false);
		m_nSelectMode = TargetMode::AllOpponents;
		break;
	case SkillTarget::EitherSide:
		battlecommands::collect(targets, false, false, false, false);
		m_nSelectMode = TargetMode::Side;
		break;
	case SkillTarget::Everyone:
		battlecommands::collect(targets, true, false, true, false);
		battlecommands::collect(targets, false, false, true, false);
		m_nSelectMode = TargetMode::Everyone;
		break;
	case SkillTarget::FallenAlly:
		battlecommands::collect(targets, true, true, false, true);
		m_nSelectMode = TargetMode::FallenAlly;
		break;
	case SkillTarget::FallenOpponent:
		battlecommands::collect(targets, false, true, false, true);
		m_nSelectMode = TargetMode::FallenOpponent;
		break;
	default:
		break;
	}
	m_listTarget = targets;
	for (short slot : m_listTarget)
	{
		CCharacterLogic* fighter = database->GetCharacterLogic(slot);
		if (!fighter || slot < 0 || slot >= CCharacterManager::BattleSlots)
			continue;
		pelune::core::vector3df top = fighter->GetTop(false);
		top.Z += 100.0f;
		battlecommands::showMarker(m_pMarkUpper[slot], top);
		battlecommands::showMarker(m_pMarkFloor[slot], fighter->m_vPos);
	}
	m_nPendingCommand = command;
	m_nPendingSkill = skill;
}

void CBattleManager::OnButtonAttackORSkillCommand(GameCommon::SSKILL_USE use)
{
	if (CCharacterLogic* caster = CCharacterManager::GetInstance()->GetCharacterLogic(use.Caster))
		caster->OnAttackORSkillCommand(use);
}

void CBattleManager::OnButtonUseItemCommand(short target, unsigned value, int caster)
{
	CCharacterLogic* fighter = CCharacterManager::GetInstance()->GetCharacterLogic(pelune::s16(caster));
	if (!fighter)
		return;
	std::list<short> targets(1, target);
	fighter->OnUseItemCommand(targets, static_cast<unsigned short>(value));
}

bool CBattleManager::IsExistLimitBreakSkill()
{
	CCharacterLogic* controlled = battlecommands::isControlled();
	if (!controlled)
		return false;
	CCharacterManager* database = CCharacterManager::GetInstance();
	const int basic = controlled->GetBasicAttack();
	for (pelune::s32 id : controlled->GetTotalSkillList())
		if (id != basic && database->m_mapSkillInfo[id].LimitCost == 100.0f)
			return true;
	return false;
}
