// Action messages, item popups, damage totals and the result of a won battle.
#include "game/battle/CBattleManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

#include "game/actors/CBattleCamera.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CTextManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/GameCommon.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"
#include "scene/ISceneNode.h"
#include "video/material/CMaterial.h"

namespace
{

// Drops with this ID are money: ResultInit adds them to the purse instead of the bag.
const pelune::s32 kBbresGoldId = 40000;
const int kBbresPopupTime = 2000;
//! The third number of the result screen.
const pelune::s32 kBbresScreenValue = 50000;
const double kBbresBonus = 1.1;
// The largest 32-bit unsigned value, which a double holds exactly.
const double kBbresMaxUnsigned = 4294967295.0;

namespace battleresult
{

// Converting a double outside the target's range is undefined, so the limits are tested first.
// Negative values and NaN give 0, 2.9 gives 2, and anything from 4294967295 up gives the maximum.
// The negated test is what catches NaN.
pelune::u32 saturate(double value)
{
	if (!(value > 0.0))
		return 0;
	return value >= kBbresMaxUnsigned ? 0xFFFFFFFFu : pelune::u32(value);
}

// Rank 0 is the best and earns the most experience in ResultInit. The limits belong to the better
// rank: 60000 gives 0, 60001 gives 1 and 120001 gives 2.
int rankForTime(unsigned playTime) { return playTime <= 60000 ? 0 : (playTime <= 120000 ? 1 : 2); }

int rankForDamage(unsigned percent) { return percent <= 20 ? 0 : (percent <= 50 ? 1 : 2); }

//! The party member registered under the key, or null.
CPlayer* partyMember(IAppBase* app, const std::string& key)
{
	IGameBase* object = app && !key.empty() ? app->FindObject(key.c_str()) : nullptr;
	if (!object || object->GetObjectType() != GOT_PLAYER)
		return nullptr;
	return dynamic_cast<CPlayer*>(object);
}

// Undoes at once the material fog that EnableFog switches on in a level without fog of its own;
// UpdateFog does the same at the end of its fade.
void levelFogBack()
{
	IBattleGame* game = IBattleGame::Get();
	if (!game)
		return;
	CWorldMapManager* world = game->GetWorldMapManager();
	if (pelune::scene::ISceneNode* level = world ? world->GetLevelRoot() : nullptr)
		GameCommon::CallRecursively<pelune::scene::ISceneNode>(
			&GameCommon::_CallDisableMaterialFog<pelune::scene::ISceneNode>, nullptr, level);
}

} // namespace battleresult

} // namespace

void CBattleManager::AddActionMessage(const char* text, int ms)
{
	// Read before the push: a message is shown right away only if none was ahead of it. Otherwise
	// UpdateMessages shows it when its turn comes.
	const bool wasEmpty = m_dequeMessage.empty();
	SMessage message;
	message.nTime = ms;
	message.strText = text ? text : "";
	m_dequeMessage.push_back(message);
	IBattleUI* ui = IBattleUI::Get();
	if (wasEmpty && m_bUIActive && ui)
		ui->Battle_DisplayAction(true, m_dequeMessage.front().strText.c_str());
}

void CBattleManager::UpdateMessages(unsigned dt)
{
	IBattleUI* ui = IBattleUI::Get();
	if (m_bUIActive && !m_dequeMessage.empty())
	{
		SMessage& front = m_dequeMessage.front();
		// Time runs for the front message alone, so those behind it keep their full time. Time
		// left over when it expires is not taken from the next one.
		front.nTime -= int(dt);
		if (front.nTime < 1)
		{
			if (ui)
				ui->Battle_DisplayAction(false, "");
			m_dequeMessage.pop_front();
			if (ui && !m_dequeMessage.empty())
				ui->Battle_DisplayAction(true, m_dequeMessage.front().strText.c_str());
		}
	}

	// Runs after the queue has moved on, so the command call can appear in the same update in
	// which the last message ends.
	UpdateCommandCall();

	if (m_nPopupTime > 0)
		m_nPopupTime -= int(dt);
	else if (m_nPopupTime != -1)
	{
		if (m_bUIActive && ui)
			ui->setSkillNamePopupCutScean("", false);
		m_nPopupTime = -1;
	}
}

// Shows a prompt while the controlled member waits for orders, and touches the display only when
// the waiting state or the member changes. Queued messages take precedence: one arriving ends the
// wait, and the prompt is then not blanked, since the display belongs to the message.
void CBattleManager::UpdateCommandCall()
{
	IBattleUI* ui = m_bUIActive ? IBattleUI::Get() : nullptr;
	CCharacterManager* db = CCharacterManager::GetInstance();
	const CCharacterLogic* member = db->GetCharacterLogic(db->m_nControlIndex, TEAM_PLAYER);
	// A member who stands ready, or is struck while it stands so, with nothing queued or being chosen.
	const bool waits = ui && m_eGameState == GAME_STATE_PLAY && !m_bPaused && member && !member->IsFallen() &&
		member->m_CharInfo.Gauge >= member->m_CharInfo.GaugeMax && !member->m_CharInfo.InWaitQueue &&
		member->IsEmptyActionWaitListInUI() && !member->m_bRunAway && (member->GetKind() == CCharacterLogic::KIND_IDLE || member->GetKind() == CCharacterLogic::KIND_HITTED) &&
		!isChoosing(m_nSelectMode) && m_dequeMessage.empty();
	// The call names the member it is for: control passing to another waiting member renews it.
	const int slot = waits ? int(db->m_nControlIndex) : -1;
	if (waits == m_bCommandCall && slot == m_nCommandCallSlot)
		return;
	// Stored even without an interface. An inactive interface counts as not waiting, so the prompt
	// is shown again once the interface is back.
	m_bCommandCall = waits;
	m_nCommandCallSlot = slot;
	if (!ui)
		return;
	if (waits)
	{
		const CTextManager* texts = Singleton<CTextManager>::GetInstance();
		// Building a std::string from a null pointer is undefined, so a missing text becomes an
		// empty one.
		const auto text = [texts](pelune::u32 id) {
			const char* t = texts->GetStr(id);
			return std::string(t ? t : "");
		};
		const std::string call = member->m_CharInfo.Name + ": " + text(1829) + " / " + text(1830) + " / " + text(1831);
		ui->Battle_DisplayAction(true, call.c_str());
	}
	else if (m_dequeMessage.empty())
		ui->Battle_DisplayAction(false, "");
}

// Puts the items in the bag in any game state, but names them on screen only during play. The
// first uses the plain popup; later ones use the cut-scene popup and restart its timer.
void CBattleManager::GetItem(std::list<SDropItem>& items)
{
	IBattleUI* ui = m_bUIActive ? IBattleUI::Get() : nullptr;
	const CItemManager* table = Singleton<CItemManager>::GetInstance();
	bool first = true;
	for (const SDropItem& item : items)
	{
		if (m_eGameState == GAME_STATE_PLAY)
		{
			const std::string name = table->GetItemUIName(pelune::u32(item.ID));
			if (first)
			{
				if (ui)
					ui->setSkillNamePopup(name.c_str());
			}
			else
			{
				if (ui)
					ui->setSkillNamePopupCutScean(name.c_str(), true);
				m_nPopupTime = kBbresPopupTime;
			}
		}
		first = false;
		Singleton<CInventory>::GetInstance()->AddItemID(pelune::u32(item.ID), -1, pelune::u32(item.Count));
	}
}

void CBattleManager::ShowTotalDamage(int slot)
{
	CCharacterLogic* fighter = CCharacterManager::GetInstance()->GetCharacterLogic(pelune::s16(slot));
	IBattleUI* ui = m_bUIActive ? IBattleUI::Get() : nullptr;
	if (!fighter || !ui)
		return;
	// The fighter's own blows and those of the spirits it called, in this action.
	long long total = fighter->m_TotalDamage;
	for (const CCharacterLogic* summon : fighter->m_SummonList)
		if (summon)
			total += summon->m_TotalDamage;
	if (total <= 0)
		return;
	// Another fighter's action may have been named since: the total shows with its own.
	if (!fighter->m_TotalName.empty())
		ui->setSkillNamePopup(fighter->m_TotalName.c_str());
	// The sum is kept in long long because several totals together can pass the int range; it is
	// capped before the cast.
	ui->setTotalDamage(int(std::min<long long>(total, std::numeric_limits<int>::max())));
}

// A slot of -1 clears all slots. The summons are cleared too, because ShowTotalDamage adds their
// damage to their caller's.
void CBattleManager::ClearTotalDamage(int slot)
{
	const CCharacterManager* database = CCharacterManager::GetInstance();
	for (int s = 0; s < CCharacterManager::BattleSlots; ++s)
		if (slot == -1 || slot == s)
			if (CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(s)))
			{
				fighter->m_TotalDamage = 0;
				fighter->m_TotalName.clear();
				for (CCharacterLogic* summon : fighter->m_SummonList)
					if (summon)
						summon->m_TotalDamage = 0;
			}
}

// Settles the battle in a fixed order: ranks and highest level from the party, drops and
// experience from the enemies, experience into the fighters' records, records into the lasting
// party members, and last the gold and the result screen. Each step reads what the earlier ones
// left.
void CBattleManager::ResultInit()
{
	IBattleGame* game = IBattleGame::Get();
	if (CBattleCamera* camera = game ? game->GetBattleCamera() : nullptr)
		camera->StopShake();
	ReleaseBattleUI();
	IBattleUI* ui = IBattleUI::Get();
	if (ui)
		ui->OpenResultScreen();
	m_dequeMessage.clear();

	if (game && game->GetLevelFog().bOwnFog)
		SetToOriginalFog();
	else
		battleresult::levelFogBack();

	const int timeRank = battleresult::rankForTime(m_nPlayTime);
	CCharacterManager* database = CCharacterManager::GetInstance();
	const int partyNum = std::min<int>(database->m_nPartyNum, CCharacterManager::BattleSlots);
	// Party slots come first and enemy slots follow: three members and two enemies take 0 to 2 and
	// 3 to 4.
	const int all = std::min<int>(partyNum + database->m_nEnemyNum, CCharacterManager::BattleSlots);

	pelune::u32 maxHpSum = 0;
	pelune::u32 hpSum = 0;
	pelune::s32 highest = 0;
	for (int slot = 0; slot < partyNum; ++slot)
	{
		const CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		if (!fighter)
			continue;
		maxHpSum += fighter->m_CharInfo.Stat.MaxHP;
		// The running sum is cut to a whole number at each step: two members with 10.5 HP give 10,
		// then 20.
		hpSum = battleresult::saturate(double(hpSum) + double(fighter->m_CharInfo.Stat.HP));
		// Fallen members count towards the highest level too.
		highest = std::max(highest, fighter->m_CharInfo.Level);
	}
	// A party without maximum HP lost nothing; HP above the maximum counts as none lost.
	const pelune::u32 lost = maxHpSum > hpSum ? maxHpSum - hpSum : 0;
	// The product is formed in 64 bits because lost * 100 can pass 32. With 1000 maximum HP and
	// 790 left, 210 lost gives 21 percent, which is rank 1.
	const unsigned damagePercent = maxHpSum == 0 ? 0 : unsigned(std::uint64_t(lost) * 100 / maxHpSum);
	const int damageRank = battleresult::rankForDamage(damagePercent);

	std::vector<CCharacterInfo> monsters;
	std::list<SDropItem> drops;
	std::uint64_t droppedGold = 0;
	double totalExp = 0.0;
	for (int slot = partyNum; slot < all; ++slot)
	{
		const CCharacterLogic* enemy = database->GetCharacterLogic(pelune::s16(slot));
		if (!enemy)
			continue;
		monsters.push_back(enemy->m_CharInfo);
		// What was stolen from the enemy is in the bag already: it does not fall a second time,
		// and the items column, read as what the fallen left, does not name it.
		std::map<pelune::s32, pelune::s32> stolen;
		for (const SDropItem& item : enemy->m_StolenItems)
			stolen[item.ID] += item.Count;
		for (const SDropItem& entry : enemy->m_CharInfo.Drops)
		{
			// Chance is a percentage with two usable decimals: 2.5 makes the limit 250 out of
			// 10000.
			const pelune::u32 roll = getRand() % 10000;
			if (!(float(roll) < 100.0f * entry.Chance) || entry.Count <= 0)
				continue;
			SDropItem drop = entry;
			// A reference into the map, so the stolen count is used up across entries of the same
			// item. With 2 stolen and an entry of 3, one falls and a later entry falls in full.
			pelune::s32& taken = stolen[drop.ID];
			const pelune::s32 offset = std::min(taken, drop.Count);
			drop.Count -= offset;
			taken -= offset;
			if (drop.Count <= 0)
				continue;
			if (drop.ID == kBbresGoldId)
				droppedGold += pelune::u32(drop.Count);
			else
				drops.push_back(drop);
		}
		totalExp += double(enemy->m_CharInfo.Stat.EXP);
	}
	// Comes before the check for a standing member, so the items reach the bag even if the whole
	// party has fallen.
	GetItem(drops);

	bool expUp = false;
	bool moneyUp = false;
	for (int slot = 0; slot < partyNum; ++slot)
		if (const CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot)))
		{
			// One member with the condition is enough for the whole party, and several do not add
			// up.
			expUp = expUp || fighter->m_CharInfo.Stat.Conditions.IsDeBuffEnable("exp up");
			moneyUp = moneyUp || fighter->m_CharInfo.Stat.Conditions.IsDeBuffEnable("money up");
		}
	const double expFactor = expUp ? kBbresBonus : 1.0;
	const double goldFactor = moneyUp ? kBbresBonus : 1.0;

	// Every member has a line; a fallen one gains nothing.
	std::vector<SBattleResultLine> lines;
	// Holds the slot of the line at the same index. Empty slots get no line, so a line's index may
	// differ from its slot.
	std::vector<int> lineSlots;
	bool anyStanding = false;
	for (int slot = 0; slot < partyNum; ++slot)
	{
		CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		if (!fighter)
			continue;
		CCharacterInfo& record = fighter->m_CharInfo;
		const pelune::u32 before = record.Stat.EXP;
		pelune::u32 after = before;
		if (!fighter->IsFallen())
		{
			anyStanding = true;
			// Members below the highest level catch up: level 10 beside level 20 gets a factor of
			// 2. Level 0 is kept out of the division.
			const double f = record.Level == 0 ? 1.0 : std::max(1.0, double(float(highest) / float(record.Level)));
			const double b = totalExp * f;
			// Each rank adds 20, 10 or 0 percent. With b at 200, time rank 0 and damage rank 1,
			// the gain is 200 + 40 + 20 = 260, and "exp up" then makes it 286.
			const double gain = double(std::int64_t(b + b * (0.2 - 0.1 * timeRank) + b * (0.2 - 0.1 * damageRank)));
			after = battleresult::saturate(double(before) + gain * expFactor);
		}
		SBattleResultLine line;
		line.Name = record.Name;
		line.ExpBefore = before;
		line.MaxExp = record.Stat.MaxEXP;
		// Keeps the limit from before the gain, while MaxExp is replaced below once the member has
		// taken the experience.
		line.LevelUpExp = record.Stat.MaxEXP;
		line.Index = record.Index;
		// Above level 49 the line shows no gain. Otherwise the value is capped to fit a signed
		// 32-bit number. This concerns the line alone; the record takes the full result.
		line.ExpAfter = record.Level > 49 ? pelune::s32(before) : pelune::s32(std::min<pelune::u32>(after, 0x7FFFFFFFu));
		lines.push_back(line);
		lineSlots.push_back(slot);
		// Written after the line has been filled, and before the next loop, which passes this
		// value on to the party member.
		record.Stat.EXP = after;
	}

	for (int slot = 0; slot < partyNum; ++slot)
	{
		const CCharacterLogic* fighter = database->GetCharacterLogic(pelune::s16(slot));
		if (!fighter)
			continue;
		// A fighter without a party member of its key gives its values to nobody.
		CPlayer* member = battleresult::partyMember(m_pApp, fighter->m_CharInfo.Key);
		if (!member)
			continue;
		// Fractions are dropped and negative values become 0, so 0.4 HP is carried over as 0.
		member->SetHP(battleresult::saturate(fighter->m_CharInfo.Stat.HP));
		member->SetMP(battleresult::saturate(fighter->m_CharInfo.Stat.MP));
		member->SetEXP(fighter->m_CharInfo.Stat.EXP, false);
		// The next level shown is the one the member has reached with the battle's experience.
		for (std::size_t i = 0; i < lines.size(); ++i)
			if (lineSlots[i] == slot)
				lines[i].MaxExp = member->GetAbility().MaxEXP;
	}

	// With everyone fallen there is no gold, result screen or sound, though the values above have
	// already been handed over.
	if (!anyStanding)
		return;
	// The bonus raises the dropped gold only, so a fat purse cannot grow by a tenth each battle.
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	// A purse of 1000 with 200 dropped and "money up" becomes 1220; the sum stops at the 32-bit
	// maximum instead of wrapping.
	const pelune::u32 gold = battleresult::saturate(double(inventory->GetGold()) + double(droppedGold) * goldFactor);
	inventory->SetGold(gold, false);
	if (ui)
		ui->ShowResultVector(
			lines, gold, kBbresScreenValue, timeRank, damageRank, std::vector<SDropItem>(drops.begin(), drops.end()), monsters);
	IBattleSound::PlayBeat("sfx_BattleResult", false, false);
}
