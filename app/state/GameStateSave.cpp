/*
 * Copies the running game into a numbered save slot and back, and fills the save/load screen from
 * the slots. KV_DoSave gathers header, member summaries, quests, items and name lists into one
 * SSaveSlotData and hands it to WriteSaveSlot at the end. KV_DoLoad reads the same structure and
 * then refills the live managers step by step. Its order matters: the party is rebuilt before
 * stats and equipment are given back, and the shard options wait for both items and shards. Saving
 * and loading must agree on the packing, such as item owners and race levels.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <lua.h>
}

#include "app/state/CTutorialManager.h"
#include "app/state/GameState.h"
#include "app/state/SaveSlot.h"
#include "app/links/ScreenLinks.h"
#include "app/state/TutorialFile.h"
#include "core/os.h"
#include "game/data/CScriptManager.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CTrophyProc.h"
#include "game/world/CNaviArrow.h"
#include "menus/MenuMgr.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_WorldMap.h"

using namespace pelune;

namespace
{
// Race and tendency names are written and read with this same limit instead of the full NameSize,
// because a race record uses the last byte of szName for its level.
const std::size_t SaveStateListedName = 30;
// Skill ids kept per member; with more than this, the first ten of the list are saved.
const unsigned SaveStateSkillCount = 10;

// The cast cuts toward zero, so 12.9 becomes 12 and -12.9 becomes -12; saved places lose their
// fraction.
s32 saveStateTruncate(f32 value) { return static_cast<s32>(value); }

// Zero, negative and NaN values all fail the comparison and give 0, since a float of -1 or below
// has no defined conversion to unsigned. 57.8 gives 57.
u32 saveStateStat(f32 value) { return value > 0.0f ? static_cast<u32>(value) : 0u; }

// owner is the wearer's roster index, or -1 for a carried item; KV_DoLoad branches on its sign.
// The shards are not taken from the item but looked up by its serial, so an item without a holder
// keeps three zero shard ids.
_SaveItem saveStateItem(const CItem& item, s16 owner)
{
	_SaveItem record;
	std::memset(&record, 0, sizeof(record));
	record.uID = item.m_nID;
	record.uSerial = item.m_nSerial;
	record.nOwner = owner;
	record.uCount = static_cast<u16>(item.m_nCount);
	const auto holder = Singleton<CItemShardManager>::GetInstance()->GetItemShard(item.m_nSerial);
	if (holder)
		for (u32 k = 0; k < 3; ++k)
			record.uShard[k] = holder->GetSlot(k).ID;
	return record;
}

//! The button text of a slot the loader refuses.
const u32 SaveStateDamagedText = 3472;
//! Chapters as the loading screen counts them: the first is 1.
const u32 SaveStateLastChapter = 99;

// Limits before adding, so a huge chapter cannot overflow the int: 0 shows as 1, 98 as 99, and 99
// or more as 100.
int saveStateShownChapter(u32 chapter) { return static_cast<int>(std::min(chapter, SaveStateLastChapter)) + 1; }

//! The world map's name of the region a level lies in (the scripts' table "WorldMapRegions",
//! level name = region), else of the level itself; "" when the map names neither.
std::string saveStatePlace(const std::string& level, const UI_WorldMap* map)
{
	if (!map)
		return "";
	std::string region = level;
	if (lua_State* L = CScriptManager::GetInstance()->GetState())
	{
		// Each push needs its pop: the global is popped whether or not it is a table, the field
		// just when it was looked up. A value left behind would pile up on the script state's
		// stack with every slot shown.
		lua_getglobal(L, "WorldMapRegions");
		if (lua_istable(L, -1))
		{
			lua_getfield(L, -1, level.c_str());
			// lua_type is asked because lua_isstring would also accept a number. The text is
			// copied into region before the pop, after which Lua may free it.
			if (lua_type(L, -1) == LUA_TSTRING)
				region = lua_tostring(L, -1);
			lua_pop(L, 1);
		}
		lua_pop(L, 1);
	}
	const char* name = map->getUiMapName(region.c_str());
	// An empty name counts as none, so the level's own name gets its turn as well.
	if (!name || !*name)
		name = map->getUiMapName(level.c_str());
	return name ? name : "";
}

// Race times, tendencies and world map states share this record; they differ in max, 30 for the
// first two and the whole name field for the last.
_SaveNameValue saveStateNameValue(const std::string& name, s32 value, std::size_t max)
{
	_SaveNameValue record;
	SetSaveFieldText(record.szName, sizeof(record.szName), name, max);
	record.nValue = value;
	return record;
}
} // namespace

// previous supplies the summaries of roster characters who are not in the party now; with null
// those entries keep the values data was made with. Returns false when the slot could not be
// written.
bool GameState::KV_DoSave(unsigned slot, const _KVSaveHeader* previous)
{
	SSaveSlotData data;
	_KVSaveHeader& h = data.Header;
	h.uGameSerial = m_uGameSerial;
	SetSaveFieldText(h.szLevelName, sizeof(h.szLevelName), m_strLevelName, _KVSaveHeader::LevelNameSize);
	// Without a field character the leader gives place and facing; with neither, the header keeps
	// its initial values.
	CPlayer* field = m_pFieldCharacter ? m_pFieldCharacter : m_PartySystem.m_pLeader;
	if (field)
	{
		h.nPos[0] = saveStateTruncate(field->m_vPos.X);
		h.nPos[1] = saveStateTruncate(field->m_vPos.Y);
		h.nPos[2] = saveStateTruncate(field->m_vPos.Z);
		h.fDir[0] = field->m_vDir.X;
		h.fDir[1] = field->m_vDir.Y;
		// The reader refuses a facing that is no direction: such a leader is saved facing +y.
		if (!std::isfinite(h.fDir[0]) || !std::isfinite(h.fDir[1]) || (h.fDir[0] == 0.0f && h.fDir[1] == 0.0f))
		{
			h.fDir[0] = 0.0f;
			h.fDir[1] = 1.0f;
		}
		h.bRiding = field->m_bRiding ? 1 : 0;
	}
	if (m_pNaviArrow)
	{
		h.bNaviShown = m_pNaviArrow->m_bVisible ? 1 : 0;
		h.nNaviTarget[0] = saveStateTruncate(m_pNaviArrow->m_vTargetPos.X);
		h.nNaviTarget[1] = saveStateTruncate(m_pNaviArrow->m_vTargetPos.Y);
		h.nNaviTarget[2] = saveStateTruncate(m_pNaviArrow->m_vTargetPos.Z);
	}
	h.uGold = Singleton<CInventory>::GetInstance()->GetGold();
	h.uBattleCount = m_nBattleCount;
	h.uSpareCount = m_nSpareCount;
	h.uBattleWinCount = m_nBattleWinCount;
	h.uRaceWinCount = m_nRaceWinCount;
	h.uDefeatedEnemyCount = m_nDefeatedEnemyCount;
	CQuestProc* quests = CQuestProc::GetInstance();
	h.uChapter = quests->GetCurrentChapter();
	// Names are stored in party order, while Summary below goes by roster index; the loader joins
	// the two through GetCharIndex. An empty place writes no name, and the loader passes over
	// empty names.
	for (unsigned p = 0; p < _KVSaveHeader::RosterSize; ++p)
		if (const CPlayer* member = m_PartySystem.m_pPartyOrder[p])
			SetSaveFieldText(h.szPartyName[p], _KVSaveHeader::PartyNameSize, member->m_Name,
				_KVSaveHeader::PartyNameSize - 1);
	h.uPlayTime = m_uPlayTime;

	CCharacterManager* characters = CCharacterManager::GetInstance();
	for (unsigned i = 0; i < _KVSaveHeader::RosterSize; ++i)
	{
		_SaveMemberSummary& summary = h.Summary[i];
		const CPlayer* member = m_PartySystem.GetPartyMember(i);
		if (!member)
		{
			// Without this copy, saving while a character is away would lose its level, experience
			// and skills.
			if (previous)
			{
				summary = previous->Summary[i];
				summary.uIndex = i;
			}
			continue;
		}
		summary.uIndex = i;
		summary.uLevel = static_cast<u8>(member->m_Level);
		summary.uExp = member->m_Stat.EXP;
		summary.uHP = saveStateStat(member->m_Stat.HP);
		summary.uMP = saveStateStat(member->m_Stat.MP);
		// Skills are read from the character table by name, not from the member, and KV_DoLoad
		// puts them back in that table. A character the table lacks saves none.
		const auto info = characters->m_mapCharInfo.find(member->m_Name);
		if (info != characters->m_mapCharInfo.end())
		{
			unsigned k = 0;
			for (auto id = info->second.Skills.begin(); id != info->second.Skills.end() && k < SaveStateSkillCount;
				 ++id)
				summary.uSkills[k++] = static_cast<u32>(*id);
		}
	}

	data.CompletedQuests = quests->GetCompletionLog();
	// Just the ids of running quests are kept; the loader adds each one again through AddQuest.
	for (const auto& quest : quests->GetActive())
		data.ActiveQuests.push_back(quest.first);

	for (unsigned i = 0; i < _KVSaveHeader::RosterSize; ++i)
	{
		const CPlayer* member = m_PartySystem.GetPartyMember(i);
		if (!member)
		{
			// A character out of the party has no equipment to ask for, so the records kept for
			// its roster index go into the slot unchanged.
			data.Items.insert(data.Items.end(), m_vecSavedEquip[i].begin(), m_vecSavedEquip[i].end());
			continue;
		}
		for (unsigned s = 0; s < 4; ++s)
		{
			const CItem item = member->GetEquipmentItem(s);
			if (item.m_nID != 0)
				data.Items.push_back(saveStateItem(item, static_cast<s16>(i)));
		}
	}
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	for (u32 index = 0; index < CInventory::MaxSlots; ++index)
	{
		const auto item = inventory->GetInventoryItem(index);
		// A null item and id 0 both mean an empty slot. The owner -1 sends the item to the
		// inventory on loading.
		if (item && item->m_nID != 0)
			data.Items.push_back(saveStateItem(*item, -1));
	}

	for (const auto& entry : m_mapRaceBestTime)
	{
		const int level = entry.first.second;
		// The level has one byte in the record. A level of 256 would come back as 0, so levels
		// outside 0 to 255 are logged and left out.
		if (level < 0 || level > 255)
		{
			os::Printer::logf(ELL_WARNING, "save: race %s level %d is not kept", entry.first.first.c_str(), level);
			continue;
		}
		_SaveNameValue record = saveStateNameValue(entry.first.first, entry.second, SaveStateListedName);
		// Set after the name, so the text cannot overwrite it. Where char is signed, level 200 is
		// held as -56, and the loader's cast through u8 makes it 200 again.
		record.szName[_SaveNameValue::NameSize - 1] = static_cast<char>(level);
		data.RaceTimes.push_back(record);
	}
	for (const auto& entry : characters->m_mapTendency)
		data.Tendencies.push_back(saveStateNameValue(entry.first, entry.second, SaveStateListedName));
	for (const auto& entry : m_mapOpenedBox)
	{
		_TreasureBoxInfo record;
		// The mask has to start without bits, because the loop below sets bits for opened boxes
		// and clears none.
		std::memset(&record, 0, sizeof(record));
		SetSaveFieldText(record.szLevelName, sizeof(record.szLevelName), entry.first, sizeof(record.szLevelName));
		// A box number the mask has no bit for is logged and dropped; the level's other boxes are
		// still saved.
		for (s32 box : entry.second)
			if (!SetSaveBoxBit(record.Mask, box))
				os::Printer::logf(ELL_WARNING, "save: box %d of %s has no bit and is not kept", box,
					entry.first.c_str());
		data.OpenedBoxes.push_back(record);
	}
	for (const auto& entry : m_mapWorldMapState)
		data.WorldMaps.push_back(saveStateNameValue(entry.first, entry.second, _SaveNameValue::NameSize));

	if (!WriteSaveSlot(slot, data))
	{
		os::Printer::logf(ELL_WARNING, "save: slot %u was not saved", slot);
		return false;
	}
	return true;
}

// An unreadable slot returns false before anything live is touched, so the running game goes on as
// it was. Past that point an unknown or repeated party name is logged and skipped, and the load
// still succeeds.
bool GameState::KV_DoLoad(unsigned slot)
{
	SSaveSlotData data;
	if (!ReadSaveSlot(slot, data))
		return false;
	const _KVSaveHeader& h = data.Header;
	// The slot's game replaces the live one's: nothing of the last game is added to it.
	ResetGameProgress();
	takeSlotHeader(h);
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	CItemShardManager* shards = Singleton<CItemShardManager>::GetInstance();
	// The slot replaces the live game's possessions rather than joining them.
	inventory->Clear_All();
	shards->Clear();
	inventory->SetGold(h.uGold, false);
	takeRecords(h);
	setRaceWinCount(h.uRaceWinCount);

	_TutorialInfo progress;
	std::memset(&progress, 0, sizeof(progress));
	GetTutorialState(m_uGameSerial, &progress);
	CTutorialManager* tutorials = CTutorialManager::GetInstance();
	// progress was zeroed, so a serial still 0 means no progress was filled in for this game, and
	// each tutorial then counts as completed. Otherwise a nonzero flag marks its tutorial as done.
	for (int id = 0; id < CTutorialManager::TutorialCount; ++id)
		tutorials->SetCompleted(id, progress.uSerial == 0 || progress.Flags[id] != 0);
	if (progress.uSerial == 0)
		tutorials->SetAllDone(true);
	// A level select turned the tutorials off; the loaded game's own flags decide again.
	tutorials->SetOff(false);
	// Last of the tutorial steps, so the refresh works from the loaded flags and the cleared off
	// switch.
	tutorials->ReFreshTutorialState();

	CQuestProc* quests = CQuestProc::GetInstance();
	quests->ClearAll();
	for (u32 id : data.CompletedQuests)
		quests->LoadCompleted(id);
	for (u32 id : data.ActiveQuests)
		quests->AddQuest(id);
	quests->ReProcessingCurrentStaus();
	// The saved chapter is applied after the quests are rebuilt, on top of whatever adding and
	// processing them did to it.
	quests->UpdateCurrentChapter(static_cast<s32>(h.uChapter));

	m_PartySystem.ReleaseAll();
	// The field character may be one of the members just released, so the pointer is dropped here
	// and set from the new leader once the party stands again.
	m_pFieldCharacter = nullptr;
	for (unsigned p = 0; p < _KVSaveHeader::RosterSize; ++p)
	{
		const std::string name = SaveFieldText(h.szPartyName[p], _KVSaveHeader::PartyNameSize);
		if (name.empty())
			continue;
		// Turns a party name into the roster index its summary is stored under: a character first
		// in the party but third in the roster takes its level from Summary[2]. A negative index
		// must not reach that array.
		const int index = m_PartySystem.GetCharIndex(name.c_str());
		if (index < 0)
		{
			os::Printer::logf(ELL_WARNING, "save: %s is no roster character", name.c_str());
			continue;
		}
		if (m_PartySystem.GetPartyMember(name.c_str()))
		{
			os::Printer::logf(ELL_WARNING, "save: %s is named twice in the party", name.c_str());
			continue;
		}
		// The same way in as every member: its body for the collision world, its speed and turn.
		AddPartyMember(name.c_str(), name.c_str(), h.Summary[index].uLevel);
	}
	m_pFieldCharacter = m_PartySystem.m_pLeader;
	for (unsigned i = 0; i < _KVSaveHeader::RosterSize; ++i)
		if (CPlayer* member = m_PartySystem.GetPartyMember(i))
		{
			const _SaveMemberSummary& summary = h.Summary[i];
			// Runs before the saved numbers go in, so the level's own values are the base and the
			// saved HP and MP have the last word.
			member->InitStatus(summary.uLevel);
			// Experience is raised but not lowered: if the level already gives 500 and the slot
			// holds 450, 500 stays.
			if (summary.uExp > member->m_Stat.EXP)
				member->SetEXP(summary.uExp, false);
			member->SetHP(summary.uHP);
			member->SetMP(summary.uMP);
		}

	CCharacterManager* characters = CCharacterManager::GetInstance();
	// Goes over the whole roster, so characters outside the party get their skills back too. Ten
	// zero ids mean that no skills were saved, and the table's own list is then left alone.
	for (unsigned i = 0; i < _KVSaveHeader::RosterSize; ++i)
	{
		const auto info = characters->m_mapCharInfo.find(m_PartySystem.GetCharName(i));
		const u32* skills = h.Summary[i].uSkills;
		if (info == characters->m_mapCharInfo.end() ||
			std::all_of(skills, skills + SaveStateSkillCount, [](u32 id) { return id == 0; }))
			continue;
		info->second.Skills.clear();
		for (unsigned k = 0; k < SaveStateSkillCount; ++k)
			if (skills[k])
				info->second.Skills.push_back(static_cast<s32>(skills[k]));
	}

	CItemManager* itemTable = Singleton<CItemManager>::GetInstance();
	for (const _SaveItem& item : data.Items)
	{
		if (item.uID == 0)
			continue;
		// The count is read as signed and held at 0 or above: a stored 65535 reads as -1 and
		// becomes 0.
		if (item.nOwner < 0)
			inventory->AddItem_Load(item.uID, static_cast<u32>(std::max<s16>(0, static_cast<s16>(item.uCount))),
				item.uSerial);
		else
		{
			// A worn item whose wearer is not in the party is handed to keepEquip instead of being
			// dropped.
			if (CPlayer* wearer = m_PartySystem.GetPartyMember(static_cast<unsigned>(item.nOwner)))
				wearer->AddItemToEquipment_Load(item.uID, item.uSerial);
			else
				keepEquip(item);
			CTrophyProc::GetInstance()->OnTrigger(2, item.uID, false);
		}
		CItem definition = itemTable->GetItem(item.uID);
		if (definition.m_nShardSlots == 0)
			continue;
		for (u32 k = 0; k < 3; ++k)
		{
			if (item.uShard[k] == 0)
				continue;
			// The first filled shard slot creates the holder if there is none yet. It is entered
			// under the saved serial, because shards are found by serial and the table's
			// definition does not carry this item's.
			if (!shards->IsFindItem(item.uSerial))
			{
				definition.m_nSerial = item.uSerial;
				shards->AddItem(definition);
			}
			shards->AddShardToSlot(item.uSerial, k, itemTable->GetItem(item.uShard[k]));
		}
	}
	// Waits for the whole item loop, since the options depend on both the worn items and the
	// shards put into them.
	for (CPlayer* member : m_PartySystem.m_pPartyOrder)
		if (member)
			for (unsigned s = 0; s < 3; ++s)
				member->UpdateShardOption(member->GetEquipmentItem(s).m_nSerial);

	for (const _SaveNameValue& record : data.RaceTimes)
	{
		const int level = static_cast<u8>(record.szName[_SaveNameValue::NameSize - 1]);
		setRaceBestTime(SaveFieldText(record.szName, SaveStateListedName), level, record.nValue);
	}
	// The slot holds every tendency the game had: it replaces the table's.
	characters->m_mapTendency.clear();
	for (const _SaveNameValue& record : data.Tendencies)
		characters->m_mapTendency[SaveFieldText(record.szName, SaveStateListedName)] = record.nValue;

	m_mapOpenedBox.clear();
	for (const _TreasureBoxInfo& record : data.OpenedBoxes)
	{
		const std::string level = SaveFieldText(record.szLevelName, sizeof(record.szLevelName));
		// A level gets its entry with the first set bit, so a record with an empty mask adds
		// nothing to the map.
		for (int box = 0; box < static_cast<int>(_TreasureBoxInfo::BoxCount); ++box)
			if (GetSaveBoxBit(record.Mask, box))
				m_mapOpenedBox[level].insert(box);
	}
	m_mapWorldMapState.clear();
	for (const _WorldMapInfo& record : data.WorldMaps)
		m_mapWorldMapState[SaveFieldText(record.szName, _SaveNameValue::NameSize)] = record.nValue;

	noteLoadedFromSave();
	return true;
}

// The parts of GameState clear their own data, and the tendencies are reset in the character
// manager. KV_DoLoad itself clears inventory, shards, quests and party after calling this.
void GameState::ResetGameProgress()
{
	SaveSlotsPart::reset();
	RacePart::reset();
	GameRecordsPart::reset();
	CCharacterManager::GetInstance()->ResetTendencies();
}

// Reads used slots twice: the header tells whether the slot is in use, the full read whether the
// loader would accept it. Without a menu manager or a save screen nothing happens.
void GameState::SetSaveUISetting()
{
	MenuMgr* menus = MenuMgr::getInstance();
	UI_SaveLoad* screen = menus ? static_cast<UI_SaveLoad*>(menus->getSaveLoad()) : nullptr;
	if (!screen)
		return;
	const UI_WorldMap* map = static_cast<const UI_WorldMap*>(menus->getWorldMap());
	for (unsigned slot = 0; slot < KV_SaveSlotCount; ++slot)
	{
		_KVSaveHeader header;
		KV_LoadHeader(slot, &header);
		if (header.uVersion == 0)
		{
			screen->setSaveLoadButton(false, static_cast<int>(slot), "", 0, "", 0, 0);
			continue;
		}
		// A slot the loader would refuse says so instead of its place.
		SSaveSlotData whole;
		// A refused slot still gets its button with chapter, play time and level from the header;
		// just the place text is replaced.
		const std::string place = ReadSaveSlot(slot, whole)
			? saveStatePlace(SaveFieldText(header.szLevelName, sizeof(header.szLevelName)), map)
			: std::string(CTextManager::GetInstance()->GetStr(SaveStateDamagedText));
		screen->setSaveLoadButton(true, static_cast<int>(slot), place.c_str(), saveStateShownChapter(header.uChapter),
			FormatPlayTime(header.uPlayTime).c_str(), GetSaveShownLevel(header), 1);
	}
}

void RegisterSaveSlotServices() { ScreenLinks::Register(); }
