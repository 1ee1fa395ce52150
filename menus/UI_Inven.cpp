/*
 * Drives the equipment and status pages, and supplies the screen host's default answers from the
 * registered party and the game's tables. The screen asks the host for its data, apart from
 * shardRaise, which reads the party directly. m_nCurMember is a position in m_nMemberList, whose
 * values are roster numbers, and most methods start by turning one into the other. initInven has
 * to run first, because it fills that list. After that the movie's commands step through members,
 * list items and skills, and equip, each sending fresh values back to the movie.
 */
#include "menus/UI_Inven.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "game/data/CScriptManager.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/BonusValue.h"
#include "game/rpg/CItemEquipment.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "swfrt/player/as_value.h"

namespace
{

// A command from 20 to 49 means "equip", whichever number it is: the tab and row are read from the
// argument.
enum
{
	InvenClose = 0,
	InvenAutoEquip = 1,
	InvenFirstTab = 10,
	InvenLastTab = 13,
	InvenPrevMember = 14,
	InvenNextMember = 15,
	InvenDefaultSkills = 16,
	InvenCurrentSkills = 17,
	InvenFirstEquip = 20,
	InvenLastEquip = 49,
	InvenSound = 20000
};

// The position in this table is the argument position in "setStr". Position InvenTitleIndex holds
// 1015, the status title, which setStr replaces with 1017 in mode 0.
const pelune::u32 InvenTexts[26] = {1071, 1072, 1073, 1074, 1075, 1076, 1077, 1078, 1059, 1015, 2218, 2219, 2220,
	2221, 2579, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 2202};
const int InvenTitleIndex = 9;
const pelune::u32 InvenTextEquipmentTitle = 1017;
const pelune::u32 InvenTextEmptyName = 1028;
const pelune::u32 InvenTextEmptyDescription = 1029;
const pelune::u32 InvenTextAutoQuestion = 2197;
const pelune::u32 InvenTextYes = 377;
const pelune::u32 InvenTextNo = 378;
//! What the item buttons show in the two unused stat positions.
const int InvenItemSpare = 10;
//! The first item button id and the first skill button id.
const int InvenItemButtonBase = 20;
// Added to the row to give a skill button its id, so the third skill, row 2, gets 202.
const int InvenSkillButtonBase = 200;

//! A real value as a whole number, saturating; NaN is 0.
int invenWhole(double value)
{
	// Only NaN differs from itself. It has to go first, because every later comparison with it
	// would be false and it would reach the cast.
	if (!(value == value))
		return 0;
	// Converting a double outside int's range is undefined, so both ends are cut off before the
	// cast. Inside the range the fraction is dropped towards zero: 12.9 gives 12 and -12.9 gives
	// -12.
	if (value >= double(INT_MAX))
		return INT_MAX;
	if (value <= double(INT_MIN))
		return INT_MIN;
	return int(value);
}

//! A real value as an unsigned whole number; below zero and NaN are 0.
double invenUnsigned(float value)
{
	// Written as a negated test so that NaN, for which every comparison is false, also ends here.
	if (!(value > 0.0f))
		return 0.0;
	// As a float the limit rounds up to 4294967296, the first value an unsigned 32-bit number
	// cannot hold, so whatever passes on to the cast fits.
	return value >= 4294967295.0f ? 4294967295.0 : double(pelune::u32(value));
}

//! A decimal field of the movie's argument; false for a missing or malformed one.
bool invenParseField(const char*& text, long& out)
{
	if (!text)
		return false;
	char* end = nullptr;
	// strtol sets errno on overflow but does not reset it on success, so an old ERANGE would
	// otherwise refuse a good number.
	errno = 0;
	out = std::strtol(text, &end, 10);
	if (end == text || errno == ERANGE)
		return false;
	// The text moves past the number only on success, which lets the caller check the separator
	// there. A sign is accepted, so callers check the range themselves.
	text = end;
	return true;
}

CPlayer* invenMember(int roster)
{
	const CPartySystem* party = CPartySystem::GetGameParty();
	// The sign test keeps an empty entry's -1 from turning into a huge unsigned roster number.
	return party && roster >= 0 ? party->GetPartyMember(unsigned(roster)) : nullptr;
}

} // namespace

// The popup's answer function receives only a bool, so the screen that asked is remembered here
// until the answer or its destructor clears it.
UI_Inven* UI_Inven::s_pAsking = nullptr;

std::vector<int> UI_Inven::shardRaise(int roster)
{
	// The result has kStatCount entries even without a member or equipment, so setCharAbilityInfo
	// can index it unchecked.
	std::vector<int> raise(kStatCount, 0);
	const CPlayer* member = invenMember(roster);
	if (!member || !member->m_pEquipment)
		return raise;
	// The percent shards set in the weapon, the armour and the helmet, each taken of the
	// member's own figures at its level.
	for (const unsigned id : member->WornPercentShards())
	{
		const GameCommon::SCharStat bonus = member->PercentBonus(id);
		// The positions are those of GetIncDecItemValue; 7, 8 and 9 stay 0. Fractions are dropped
		// shard by shard, so two raises of 2.6 hit points show as 4, not 5.
		raise[0] += invenWhole(double(bonus.MaxHP));
		raise[1] += invenWhole(double(bonus.MaxMP));
		raise[2] += bonus.Attack;
		raise[3] += bonus.Defence;
		raise[4] += bonus.MagicAttack;
		raise[5] += bonus.MagicDefence;
		raise[6] += bonus.Critical;
		raise[10] += bonus.Evade;
	}
	return raise;
}

// The host's defaults for the screen: the registered party and the game's tables.

std::vector<std::string> IScreenHost::memberKeys() const
{
	// The party's order first, then any member it does not place.
	std::vector<std::string> keys;
	const CPartySystem* party = CPartySystem::GetGameParty();
	if (!party)
		return keys;
	// The order holds pointers while the key is found in the map, so each placed member is looked
	// up by its pointer. Empty places are skipped and a member placed twice is listed once.
	for (const CPlayer* placed : party->m_pPartyOrder)
		for (const auto& member : party->m_mapMember)
			if (placed && member.second == placed &&
			    std::find(keys.begin(), keys.end(), member.first) == keys.end())
				keys.push_back(member.first);
	for (const auto& member : party->m_mapMember)
		if (std::find(keys.begin(), keys.end(), member.first) == keys.end())
			keys.push_back(member.first);
	return keys;
}

int IScreenHost::charIndex(const std::string& key) const
{
	const CPartySystem* party = CPartySystem::GetGameParty();
	// Without a registered party a temporary one answers, so names and indices can still be
	// translated into each other.
	return party ? party->GetCharIndex(key.c_str()) : CPartySystem().GetCharIndex(key.c_str());
}

std::string IScreenHost::charKey(int roster) const
{
	if (roster < 0)
		return std::string();
	const CPartySystem* party = CPartySystem::GetGameParty();
	return party ? party->GetCharName(unsigned(roster)) : CPartySystem().GetCharName(unsigned(roster));
}

bool IScreenHost::hasMember(int roster) const { return invenMember(roster) != nullptr; }

GameCommon::SCharStat IScreenHost::ability(int roster) const
{
	const CPlayer* member = invenMember(roster);
	return member ? member->GetAbility() : GameCommon::SCharStat();
}

unsigned IScreenHost::level(int roster) const
{
	const CPlayer* member = invenMember(roster);
	return member ? member->m_Level : 0;
}

int IScreenHost::criticalDamagePercent() const
{
	CScriptManager* scripts = CScriptManager::GetInstance();
	// A result of -1 means that the script gave no usable factor; setCharAbilityInfo then shows
	// the record's own figure.
	if (!scripts)
		return -1;
	// A die of 0 is a sure critical: the answer is the factor the battle multiplies the hit by.
	const float factor = scripts->CallFunction_Return_va("CalculateCritical", false, "iid>", 0, 0, 0.0);
	if (!std::isfinite(factor) || factor <= 0.0f || factor > 1000.0f)
		return -1;
	// A factor of 1.5 becomes 150. Rounding rather than cutting keeps a float just below the
	// intended value from showing one percent less.
	return int(std::lround(double(factor) * 100.0));
}

unsigned IScreenHost::gold() const { return Singleton<CInventory>::GetInstance()->GetGold(); }

CItem IScreenHost::wornItem(int roster, unsigned tab) const
{
	const CPlayer* member = invenMember(roster);
	// Without a member or equipment the answer is a default item; callers tell an empty place by
	// an id of 0.
	return member && member->m_pEquipment ? member->GetEquipmentItem_UI(tab) : CItem();
}

std::vector<CItem> IScreenHost::equipList(int roster, unsigned tab) const
{
	const CPlayer* member = invenMember(roster);
	return member ? member->GetItemEquipList_Inven(tab) : std::vector<CItem>();
}

CItem IScreenHost::absoluteItem(int roster, unsigned id, unsigned serial) const
{
	const CPlayer* member = invenMember(roster);
	if (!member)
		return CItem();
	CItem item = member->SetStatPercentItem(id, serial);
	// Only a percent accessory raises figures; any other works through its option alone, so
	// the figures of its row are not the member's and the screen does not promise them.
	const unsigned code = id % 10000;
	// The last four digits decide. For id 23150 the code is 3150 and its remainder 150 is above
	// 99, so the figures are cleared; id 23050 leaves 50 and keeps them.
	if (code >= 3000 && code <= 3999 && code % 1000 > 99)
	{
		GameCommon::SCharStat& s = item.m_Stat;
		s.HP = s.MP = 0.0f;
		s.Attack = s.Defence = s.Accuracy = s.MagicAttack = s.MagicDefence = 0;
		s.Evade = s.Critical = s.CriticalDamage = 0;
	}
	return item;
}

bool IScreenHost::changeEquipment(int roster, unsigned id, unsigned tab)
{
	CPlayer* member = invenMember(roster);
	return member && member->m_pEquipment && member->ChangeEquipment(id, tab, true);
}

bool IScreenHost::autoEquip(int roster)
{
	CPlayer* member = invenMember(roster);
	if (!member || !member->m_pEquipment)
		return false;
	member->AutoChangeEquipmentAll();
	// True means that the member could be handled, not that any piece was changed.
	return true;
}

std::vector<int> IScreenHost::memberSkills(int roster) const
{
	const CPlayer* member = invenMember(roster);
	return member ? member->m_SkillList : std::vector<int>();
}

// On false, out is left as it was. Repeated skills are passed on here, and setSkillList drops
// them.
bool IScreenHost::recordSkills(const std::string& key, std::vector<int>& out) const
{
	const CCharacterManager* characters = CCharacterManager::GetInstance();
	const auto found = characters->m_mapCharInfo.find(key);
	if (found == characters->m_mapCharInfo.end())
		return false;
	const CCharacterInfo record = found->second;
	out.clear();
	// The basic attack is left out, so the page lists only the other skills of the record.
	for (pelune::s32 skill : record.Skills)
		if (skill != record.BasicAttack)
			out.push_back(skill);
	return true;
}

// On false both strings are left untouched, so setSkillList shows an unknown skill with empty
// texts instead of dropping it.
bool IScreenHost::skillTexts(int id, std::string& name, std::string& description) const
{
	const CCharacterManager* characters = CCharacterManager::GetInstance();
	const auto found = characters->m_mapSkillInfo.find(id);
	if (found == characters->m_mapSkillInfo.end())
		return false;
	name = found->second.Name;
	description = found->second.Description;
	return true;
}

std::string IScreenHost::displayName(const std::string& key) const
{
	const CCharacterManager* characters = CCharacterManager::GetInstance();
	const auto found = characters->m_mapCharInfo.find(key);
	return found == characters->m_mapCharInfo.end() ? std::string() : found->second.Name;
}

std::string IScreenHost::itemName(unsigned id) const
{
	return Singleton<CItemManager>::GetInstance()->GetItemUIName(id);
}

std::string IScreenHost::itemDescription(unsigned id) const
{
	return Singleton<CItemManager>::GetInstance()->GetItemUIDescription(id);
}

std::string IScreenHost::text(pelune::u32 id) const
{
	const char* value = CTextManager::GetInstance()->GetStr(id);
	// Building a string from a null pointer is undefined, so a missing text becomes an empty one.
	return value ? value : "";
}

void IScreenHost::reopenInGameMenu() { menuReopenInGameMenu(); }

// The screen.

UI_Inven::UI_Inven(const char* path)
	: m_bOpen(false), m_nCurMember(0), m_nMemberCount(0), m_nMode(0), m_nSkillKind(-1)
{
	// -1 marks an entry without a member, a value that invenMember turns into null.
	for (int& entry : m_nMemberList)
		entry = -1;
	if (path)
		Create(path);
}

UI_Inven::~UI_Inven()
{
	// An answer that comes after the screen is gone then finds null and does nothing.
	if (s_pAsking == this)
		s_pAsking = nullptr;
}

void UI_Inven::initInven(pelune::u32 mode)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotInven, 1);
	// Stored before setStr, which picks the title by it.
	m_nMode = mode;
	m_bOpen = true;
	m_nSkillKind = -1;
	InvokeASCallback("_root", "clearSkills", nullptr, 0);
	setStr();
	// Has to come before leaderEntry, which searches the list filled here.
	setPartyInfo();
	setCharAbilityInfo(leaderEntry());
	int none[kStatCount];
	for (int& value : none)
		value = kNoPreview;
	// Clears the differences left from an earlier visit, since no item is being compared yet.
	setCharInvenStateIncDec(none);
	if (mode == 0)
	{
		setWearItemVal();
		InvokeASCallback("_root", "initInven", nullptr, 0);
	}
	else if (mode == 1)
	{
		// The movie tells the two pages apart by the argument: none for equipment, 1 for status.
		swfrt::as_value one(1);
		InvokeASCallback("_root", "initInven", &one, 1);
	}
	// The page opens with the member's learned skills listed, not an empty space under the tabs.
	if (mode == 0 || mode == 1)
		setSkillList(0);
}

// Returns a position in the list, not a roster number: with the list 2, 0, 1 and a leader of
// roster 0 it gives 1. No leader, or one who is not listed, gives the first entry.
int UI_Inven::leaderEntry()
{
	IScreenHost& game = host();
	const std::string leader = game.leaderId();
	if (leader.empty())
		return 0;
	const int roster = game.charIndex(leader);
	for (int k = 0; k < m_nMemberCount; ++k)
		if (m_nMemberList[k] == roster)
			return k;
	return 0;
}

void UI_Inven::setStr()
{
	const IScreenHost& game = host();
	// The texts are kept here until the call is made, so the character pointers handed to the
	// values stay valid.
	std::vector<std::string> texts;
	for (pelune::u32 id : InvenTexts)
		texts.push_back(game.text(id));
	// The title names the screen the menu entry opened: equipment, or status.
	if (m_nMode == 0)
		texts[InvenTitleIndex] = game.text(InvenTextEquipmentTitle);
	swfrt::as_value values[26];
	for (int i = 0; i < 26; ++i)
		values[i] = texts[i].c_str();
	InvokeASCallback("_root", "setStr", values, 26);
}

void UI_Inven::setPartyInfo()
{
	const IScreenHost& game = host();
	// Emptied first, so a party that has become smaller leaves no old members behind.
	for (int& entry : m_nMemberList)
		entry = -1;
	const std::vector<std::string> keys = game.memberKeys();
	m_nMemberCount = keys.size() > std::size_t(kMaxMembers) ? kMaxMembers : int(keys.size());
	if (keys.size() > std::size_t(kMaxMembers))
		std::printf("UI_Inven: %u party members, the first %d listed\n", unsigned(keys.size()), kMaxMembers);
	for (int k = 0; k < m_nMemberCount; ++k)
		m_nMemberList[k] = game.charIndex(keys[k]);
	// The movie gets the count and then all kMaxMembers entries, with -1 in those past the count.
	swfrt::as_value values[1 + kMaxMembers];
	values[0] = m_nMemberCount;
	for (int k = 0; k < kMaxMembers; ++k)
		values[1 + k] = m_nMemberList[k];
	InvokeASCallback("_root", "setPartyInfo", values, 1 + kMaxMembers);
}

int UI_Inven::currentRoster() const { return getMemberEntry(m_nCurMember); }

void UI_Inven::setCharAbilityInfo(int index)
{
	if (index < 0 || index >= kMaxMembers)
	{
		std::printf("UI_Inven: member entry %d refused\n", index);
		return;
	}
	// Stored before the member is looked up, because currentRoster reads it.
	m_nCurMember = index;
	const IScreenHost& game = host();
	const int roster = currentRoster();
	if (!game.hasMember(roster))
		return;
	const GameCommon::SCharStat stat = game.ability(roster);
	const std::string name = game.displayName(game.charKey(roster));
	// The battle's rule, not the record's figure that no blow reads, sets a critical hit's damage.
	const int critical = game.criticalDamagePercent();
	const int criticalDamage = critical >= 0 ? critical : int(stat.CriticalDamage);
	// The order is the movie's. Gold is unsigned and goes as a double, which holds every 32-bit
	// value exactly where an int could turn negative.
	const swfrt::as_value values[19] = {roster, name.c_str(), int(game.level(roster)), double(stat.EXP),
		double(stat.MaxEXP), double(game.gold()), double(stat.MaxHP), double(stat.MaxMP), invenWhole(stat.HP),
		invenWhole(stat.MP), int(stat.Attack), int(stat.Defence), int(stat.MagicAttack), int(stat.MagicDefence),
		int(stat.Critical), criticalDamage, invenWhole(stat.HPRegen), invenWhole(stat.MPRegen),
		int(stat.Evade)};
	InvokeASCallback("_root", "setStatValue", values, 19);
	// What the shards add to the figures just shown, e.g. "ATK 32 (+6)".
	const std::vector<int> raise = shardRaise(roster);
	swfrt::as_value raised[kStatCount];
	for (int i = 0; i < kStatCount; ++i)
		raised[i] = raise[size_t(i)];
	InvokeASCallback("_root", "setStatRaise", raised, kStatCount);
}

void UI_Inven::setWearItemVal()
{
	// One movie function for each tab, in tab order; all four are sent so that an emptied place is
	// overwritten with the "empty" texts.
	static const char* const callbacks[kTabCount] = {"setInvenBtn0", "setInvenBtn1", "setInvenBtn2", "setInvenBtn3"};
	const IScreenHost& game = host();
	const int roster = currentRoster();
	for (int tab = 0; tab < kTabCount; ++tab)
	{
		const CItem worn = game.wornItem(roster, unsigned(tab));
		const std::string name = worn.m_nID ? game.itemName(worn.m_nID) : game.text(InvenTextEmptyName);
		const std::string description =
			worn.m_nID ? game.itemDescription(worn.m_nID) : game.text(InvenTextEmptyDescription);
		const swfrt::as_value values[2] = {name.c_str(), description.c_str()};
		InvokeASCallback("_root", callbacks[tab], values, 2);
	}
}

// Writes kStatCount differences, item minus what is worn: attack 40 against a worn 32 gives 8, and
// against 50 gives -10.
void UI_Inven::GetIncDecItemValue(int tab, const CItem& item, int* out) const
{
	if (!out)
		return;
	const IScreenHost& game = host();
	const int roster = currentRoster();
	CItem worn = tab >= 0 && tab < kTabCount ? game.wornItem(roster, unsigned(tab)) : CItem();
	GameCommon::SCharStat base;
	// The worn item goes through absoluteItem just as setItemList's candidates do, so both sides
	// are figures of the same member and kind.
	if (worn.m_nID)
		base = game.absoluteItem(roster, worn.m_nID, worn.m_nSerial).m_Stat;
	const GameCommon::SCharStat& c = item.m_Stat;
	out[0] = invenWhole(invenUnsigned(c.HP) - double(base.HP));
	out[1] = invenWhole(invenUnsigned(c.MP) - double(base.MP));
	// Each side is turned into an int before subtracting, so a weaker item gives a negative number
	// whatever type the fields have.
	out[2] = int(c.Attack) - int(base.Attack);
	out[3] = int(c.Defence) - int(base.Defence);
	out[4] = int(c.MagicAttack) - int(base.MagicAttack);
	out[5] = int(c.MagicDefence) - int(base.MagicDefence);
	out[6] = int(c.Critical) - int(base.Critical);
	out[7] = int(c.CriticalDamage) - int(base.CriticalDamage);
	// These two places keep evasion at position 10, in line with "setStatValue", which sends the
	// regeneration figures there.
	out[8] = 0;
	out[9] = 0;
	out[10] = int(c.Evade) - int(base.Evade);
}

// The array must hold kStatCount values.
void UI_Inven::setCharInvenStateIncDec(const int* values)
{
	if (!values)
		return;
	swfrt::as_value args[kStatCount];
	for (int i = 0; i < kStatCount; ++i)
		args[i] = values[i];
	InvokeASCallback("_root", "setStateValueIncDec", args, kStatCount);
}

void UI_Inven::setItemList(int tab)
{
	if (tab < 0 || tab >= kTabCount)
		return;
	const IScreenHost& game = host();
	const int roster = currentRoster();
	const std::vector<CItem> list = game.equipList(roster, unsigned(tab));
	for (std::size_t i = 0; i < list.size(); ++i)
	{
		// The list's own entry is used only for its id and serial; the figures shown are worked
		// out for this member.
		const CItem item = game.absoluteItem(roster, list[i].m_nID, list[i].m_nSerial);
		int preview[kStatCount];
		GetIncDecItemValue(tab, item, preview);
		const std::string name = game.itemName(list[i].m_nID);
		const std::string description = game.itemDescription(list[i].m_nID);
		const GameCommon::SCharStat& s = item.m_Stat;
		// Position 0 is the id, 1 the row, 2 and 3 the texts, 4 the button id, 5 to 15 the figures
		// and 16 onwards the differences. Row 3 gets button id 23. Equip later looks up a row
		// number in a freshly read list, so rows must keep the order of equipList.
		swfrt::as_value values[27] = {double(list[i].m_nID), int(i), name.c_str(), description.c_str(),
			int(i) + InvenItemButtonBase, invenUnsigned(s.HP), invenUnsigned(s.MP), int(s.Attack), int(s.Defence),
			int(s.MagicAttack), int(s.MagicDefence), int(s.Critical), int(s.CriticalDamage), InvenItemSpare,
			InvenItemSpare, int(s.Evade)};
		for (int k = 0; k < kStatCount; ++k)
			values[16 + k] = preview[k];
		InvokeASCallback("_root", "setItemButton", values, 27);
	}
}

void UI_Inven::setSkillList(int kind)
{
	const IScreenHost& game = host();
	const int roster = currentRoster();
	// The lines of the member shown before never stay under this member's.
	InvokeASCallback("_root", "clearSkills", nullptr, 0);
	// Remembered even when nothing can be listed below, so that stepping to another member brings
	// up the same kind. Any other value is stored as -1, meaning no list.
	m_nSkillKind = kind == 0 || kind == 1 ? kind : -1;
	std::vector<int> skills;
	if (kind == 1)
	{
		if (!game.hasMember(roster))
			return;
		// Kind 1 lists what the member has now, kind 0 what the character's record gives.
		skills = game.memberSkills(roster);
	}
	else if (kind == 0)
	{
		if (roster < 0 || !game.recordSkills(game.charKey(roster), skills))
			return;
	}
	else
		return;
	// A skill given twice (by the record and by a shard, or a record filled twice) shows once.
	std::vector<int> once;
	// The first appearance keeps its place: 5, 7, 5 becomes 5, 7. Rows and button ids are counted
	// after this, so they have no gaps.
	for (int id : skills)
		if (std::find(once.begin(), once.end(), id) == once.end())
			once.push_back(id);
	skills.swap(once);
	for (std::size_t c = 0; c < skills.size(); ++c)
	{
		std::string name;
		std::string description;
		game.skillTexts(skills[c], name, description);
		const swfrt::as_value values[5] = {int(c), skills[c], name.c_str(), description.c_str(),
			int(c) + InvenSkillButtonBase};
		InvokeASCallback("_root", "setSkillButton", values, 5);
	}
}

void UI_Inven::selectAutoEquip(bool yes)
{
	if (!yes)
		return;
	const int roster = currentRoster();
	if (!host().autoEquip(roster))
		std::printf("Not Find Player : %d\n", roster);
	// Reads the worn items again from the host, so the page shows what the change actually left on
	// the member.
	setWearItemVal();
}

void UI_Inven::popupAutoEquip(bool yes)
{
	UI_Inven* screen = s_pAsking;
	// Cleared before the answer is handled, so a question raised from there would keep its own
	// owner.
	s_pAsking = nullptr;
	if (screen)
		screen->selectAutoEquip(yes);
}

void UI_Inven::stepMember(int step)
{
	// Nobody to step through: no index to show and nothing to wrap around.
	if (m_nMemberCount <= 0)
		return;
	int next = m_nCurMember + step;
	// Wraps at both ends: with three members, a step of -1 from 0 goes to 2 and a step of 1 from 2
	// goes to 0.
	if (next < 0)
		next = m_nMemberCount - 1;
	else if (next >= m_nMemberCount)
		next = 0;
	// The list of items the member before could wear closes: its rows would equip them on this one.
	InvokeASCallback("_root", "clearItems", nullptr, 0);
	// Has to come before the next two calls, because it moves m_nCurMember and they work on the
	// current member.
	setCharAbilityInfo(next);
	setWearItemVal();
	if (m_nSkillKind >= 0)
		setSkillList(m_nSkillKind);
}

void UI_Inven::equip(const char* args)
{
	const char* text = args;
	long tab = 0;
	long index = 0;
	// The argument is "tab|row", so "1|3" means the fourth row of tab 1. A null text fails in the
	// first parse, before it is dereferenced, and ++text steps over the separator.
	if (!invenParseField(text, tab) || *text != '|' || !invenParseField(++text, index))
	{
		std::printf("UI_Inven: equip argument \"%s\" refused\n", args ? args : "");
		return;
	}
	if (tab < 0 || tab >= kTabCount || index < 0)
		return;
	IScreenHost& game = host();
	const int roster = currentRoster();
	// The list is read afresh and the row checked against it, since the movie's rows may be older
	// than the party's items.
	const std::vector<CItem> list = game.equipList(roster, unsigned(tab));
	if (std::size_t(index) >= list.size())
		return;
	// A refused change returns before anything is sent, so the page stays as it was.
	if (!game.changeEquipment(roster, list[std::size_t(index)].m_nID, unsigned(tab)))
		return;
	setWearItemVal();
	setCharAbilityInfo(m_nCurMember);
	// The list is made again: the item now worn leaves it, the one taken off comes back, and
	// every row's differences are against what is now worn.
	InvokeASCallback("_root", "clearItems", nullptr, 0);
	setItemList(int(tab));
}

void UI_Inven::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	const long code = std::strtol(command, nullptr, 10);
	if (code >= InvenFirstEquip && code <= InvenLastEquip)
	{
		equip(args);
		return;
	}
	if (code >= InvenFirstTab && code <= InvenLastTab)
	{
		// Command 12, for example, lists tab 2.
		setItemList(int(code - InvenFirstTab));
		return;
	}
	switch (code)
	{
	case InvenClose:
		if (MenuMgr* manager = MenuMgr::getInstance())
			manager->setUIProcessEnable(MenuMgr::SlotInven, 0);
		host().reopenInGameMenu();
		m_bOpen = false;
		break;
	case InvenAutoEquip:
	{
		IScreenHost& game = host();
		// Kept in locals so that the character pointers stay valid while setPopup runs.
		const std::string message = game.text(InvenTextAutoQuestion);
		const std::string yes = game.text(InvenTextYes);
		const std::string no = game.text(InvenTextNo);
		// Set before the question is raised, so the answer function can find this screen.
		s_pAsking = this;
		game.setPopup(popupAutoEquip, message.c_str(), yes.c_str(), no.c_str());
		break;
	}
	case InvenPrevMember:
		stepMember(-1);
		break;
	case InvenNextMember:
		stepMember(1);
		break;
	case InvenDefaultSkills:
		setSkillList(0);
		break;
	case InvenCurrentSkills:
		setSkillList(1);
		break;
	case InvenSound:
		UI_GetItem::playMenuSound("UI_Inven", args);
		break;
	default:
		break;
	}
}

void UI_Inven::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
