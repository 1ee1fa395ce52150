/*
 * Shows the party's worn items that have shard slots, the shards in the inventory and those
 * mounted in the chosen item, and mounts or removes shards on the movie's commands. A tab command
 * lists the items; an item command runs setItemInfo, which fills both shard views and keeps the
 * item's serial in m_nSelectSerial; the mount command then acts on that serial, so an item has to
 * be chosen first. The lists are rebuilt from party and inventory at each use, and only the page,
 * the selection and the shown flag are remembered.
 */
#include "menus/UI_Shard.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "game/data/CTextManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IPartyState.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/as_value.h"

namespace
{

// Tabs and items use ranges of commands: 10 to 13 are tabs 0 to 3, and setItemList gives button i
// the command 20 + i. The item handler takes tab and index from the arguments, not from the code.
enum
{
	kShardClose = 0,
	kShardMount = 1,
	kShardPageBack = 2,
	kShardPageOn = 3,
	kShardTabCounts = 4,
	kShardTabFirst = 10,
	kShardTabLast = 13,
	kShardItemFirst = 20,
	kShardItemLast = 34,
	kShardSound = 20000
};

//! Reads up to count numbers joined by '|'; the number read, -1 when a part is no number.
int shardParseNumbers(const char* text, long long* out, int count)
{
	if (!text)
		return 0;
	int read = 0;
	const char* p = text;
	while (read < count && *p)
	{
		char* end = nullptr;
		// strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a
		// good number.
		errno = 0;
		const long long value = std::strtoll(p, &end, 10);
		// "5||7" and "5x" give -1, since each part needs digits and must end at '|' or at the end
		// of the text. "5|" gives 1, and what follows the '|' after the last wanted number is not
		// read.
		if (end == p || errno == ERANGE || (*end && *end != '|'))
			return -1;
		out[read++] = value;
		p = *end ? end + 1 : end;
	}
	return read;
}

bool shardTabValid(int tab) { return tab >= 0 && tab < UI_Shard::kTabCount; }

std::string shardItemName(pelune::u32 id) { return Singleton<CItemManager>::GetInstance()->GetItemUIName(id); }

//! The member wearing the serial on the tab, first in party slot order.
CPlayer* shardWearer(int tab, pelune::u32 serial)
{
	// Serial 0 stands for no item; without this test it could match a member whose own serial
	// reads 0.
	if (!shardTabValid(tab) || serial == 0)
		return nullptr;
	for (int i = 0; i < IPartyState::PartySlots; ++i)
	{
		CPlayer* member = IPartyState::PartyMember(i);
		if (member && member->GetEquipmentSerial_UI(unsigned(tab)) == serial)
			return member;
	}
	return nullptr;
}

int shardRosterIndex(const std::string& key)
{
	if (const CPartySystem* party = CPartySystem::GetGameParty())
		return party->GetCharIndex(key.c_str());
	// Without a game party the name is looked up in a default roster, built once on first need and
	// then kept.
	static const CPartySystem roster;
	return roster.GetCharIndex(key.c_str());
}

} // namespace

const pelune::u32 UI_Shard::kTextIds[7] = {1075, 1076, 1077, 1078, 1031, 1016, 1059};
UI_Shard::UI_Shard(const char* path)
	: m_bShow(false), m_nCurrentPage(0), m_nSelectTab(0), m_nSelectIndex(0), m_nSelectSerial(0)
{
	if (path)
		Create(path);
}

void UI_Shard::callRoot(const char* name, const swfrt::as_value* args, int count)
{
	InvokeASCallback("_root", name, args, count);
}

void UI_Shard::initShard()
{
	setStr();
	callRoot("initShard", nullptr, 0);
	setItemList(0);
	setVisible(true);
	m_nCurrentPage = 0;
}

void UI_Shard::setStr()
{
	const CTextManager* texts = CTextManager::GetInstance();
	swfrt::as_value values[7];
	for (int i = 0; i < 7; ++i)
		values[i] = texts->GetStr(kTextIds[i]);
	callRoot("setStr", values, 7);
}

void UI_Shard::setVisible(bool show)
{
	swfrt::as_value value(show);
	callRoot("setShow", &value, 1);
	m_bShow = show;
}

// The list follows party slot order, and an item's place in it is the index setItemInfo takes.
// setItemInfo builds the list anew, so an index holds only while party and equipment stay the
// same.
std::vector<CItem> UI_Shard::GetShardEquipList(int tab) const
{
	std::vector<CItem> list;
	if (!shardTabValid(tab))
		return list;
	for (int i = 0; i < IPartyState::PartySlots; ++i)
	{
		const CPlayer* member = IPartyState::PartyMember(i);
		if (member && member->GetEquipmentShardSlots_UI(unsigned(tab)) != 0)
			list.push_back(member->GetEquipmentItem_UI(unsigned(tab)));
	}
	return list;
}

std::string UI_Shard::getInfoText(pelune::u32 id)
{
	const std::string description = Singleton<CItemManager>::GetInstance()->GetItemUIDescription(id);
	// An empty description comes back as a lone line break; only "npt" gives no text at all.
	return description == "npt" ? std::string() : description + "\n";
}

void UI_Shard::setItemList(int tab)
{
	const std::vector<CItem> list = GetShardEquipList(tab);
	swfrt::as_value count(int(list.size()));
	callRoot("setMaxScroll", &count, 1);
	callRoot("initScrollYFirst", nullptr, 0);
	for (size_t i = 0; i < list.size(); ++i)
	{
		const CItem& item = list[i];
		int ids[kSlotCount];
		getShardID(item.m_nSerial, ids);
		const swfrt::as_value values[10] = {true, int(i), double(item.m_nID), shardItemName(item.m_nID).c_str(),
			Singleton<CItemManager>::GetInstance()->GetItemUIDescription(item.m_nID).c_str(), int(i) + kShardItemFirst, ids[0],
			ids[1], ids[2], GetPlayerNameToItemSerial(item.m_nSerial).c_str()};
		callRoot("setItemButton", values, 10);
	}
}

void UI_Shard::getShardList(int page)
{
	const std::vector<CItem> shards = CInventory::GetInstance()->GetShardItemList();
	const int count = int(shards.size());
	if (page < 1)
		page = 1;
	// Rounds up: if the page size were 10, 21 shards would take 3 pages. No shards still make one
	// page. A page past the last goes to the first, while stepping back from page 1 stays there.
	int pages = count / kPageSize + (count % kPageSize ? 1 : 0);
	if (pages < 1)
		pages = 1;
	if (page > pages)
		page = 1;
	m_nCurrentPage = page;
	for (int h = 0; h < kPageSize; ++h)
	{
		const int entry = (page - 1) * kPageSize + h;
		if (entry < count)
		{
			const CItem& shard = shards[size_t(entry)];
			const swfrt::as_value values[7] = {true, h, shardItemName(shard.m_nID).c_str(),
				getInfoText(shard.m_nID).c_str(), double(shard.m_nID), double(shard.m_nSerial), entry};
			callRoot("setShardList", values, 7);
		}
		else
		{
			// Unused rows are sent as well, so a short page clears what a fuller one left in them.
			const swfrt::as_value values[7] = {false, h, "", "", -1, -1, -1};
			callRoot("setShardList", values, 7);
		}
	}
	swfrt::as_value length(count);
	callRoot("setShardListLengthNumber", &length, 1);
	const swfrt::as_value numbers[2] = {m_nCurrentPage, pages};
	callRoot("setSharListPageNum", numbers, 2);
}

void UI_Shard::setItemInfo(int tab, int index)
{
	m_nCurrentPage = 0;
	getShardList(1);
	m_nSelectTab = tab;
	m_nSelectIndex = index;
	const std::vector<CItem> list = GetShardEquipList(tab);
	if (index < 0 || size_t(index) >= list.size())
	{
		// Mount and remove must not go on acting on an item no longer shown.
		m_nSelectSerial = 0;
		return;
	}
	const CItem& item = list[size_t(index)];
	m_nSelectSerial = item.m_nSerial;
	// Kept in a local because mounted points into it during the loop. An item without a record
	// shows its slots as empty.
	const std::optional<CItemShard> holder = CItemShardManager::GetInstance()->GetItemShard(item.m_nSerial);
	for (int s = 0; s < kSlotCount; ++s)
	{
		// A slot has three outcomes: beyond the item's own slots it sends false, empty it sends
		// true with -1 for ID and serial, and filled it sends the shard's ID and serial. For an
		// item with two slots, s = 2 is the first to send false.
		const bool used = pelune::u32(s) < item.m_nShardSlots;
		const ItemShard* mounted = used && holder && holder->GetSlot(pelune::u32(s)).ID != 0 ? &holder->GetSlot(pelune::u32(s)) : nullptr;
		if (mounted)
		{
			const swfrt::as_value values[6] = {true, s, shardItemName(mounted->ID).c_str(),
				getInfoText(mounted->ID).c_str(), double(mounted->ID), double(mounted->Serial)};
			callRoot("setShardInfoSlot", values, 6);
		}
		else
		{
			const swfrt::as_value values[7] = {used, s, "", "", -1, -1, -1};
			callRoot("setShardInfoSlot", values, 7);
		}
	}
	const swfrt::as_value info[3] = {double(item.m_nID), getInfoText(item.m_nID).c_str(), shardItemName(item.m_nID).c_str()};
	callRoot("setShardInfo", info, 3);
}

void UI_Shard::setShardKindItemCnt()
{
	// These are flags, not counts: 1 when some member wears an item with shard slots on that tab,
	// else 0.
	const swfrt::as_value values[4] = {IsShardEquip(0), IsShardEquip(1), IsShardEquip(2), IsShardEquip(3)};
	callRoot("setHaveItemCnt", values, 4);
}

int UI_Shard::IsShardEquip(int tab) const
{
	if (!shardTabValid(tab))
		return 0;
	for (int i = 0; i < IPartyState::PartySlots; ++i)
	{
		const CPlayer* member = IPartyState::PartyMember(i);
		if (member && member->GetEquipmentShardSlots_UI(unsigned(tab)) != 0)
			return 1;
	}
	return 0;
}

void UI_Shard::getShardID(pelune::u32 serial, int ids[kSlotCount]) const
{
	const CItemShardManager* holders = CItemShardManager::GetInstance();
	for (int s = 0; s < kSlotCount; ++s)
		ids[s] = int(holders->GetShardSlotItemID(serial, pelune::u32(s)));
}

std::string UI_Shard::GetPlayerNameToItemSerial(pelune::u32 serial) const
{
	if (serial == 0)
		return std::string();
	for (int i = 0; i < IPartyState::PartySlots; ++i)
	{
		const CPlayer* member = IPartyState::PartyMember(i);
		if (!member)
			continue;
		// Accessories are not searched.
		for (unsigned tab = 0; tab < 3; ++tab)
		{
			if (member->GetEquipmentSerial_UI(tab) != serial)
				continue;
			// A member the roster does not know is shown by the key itself; otherwise index 2, for
			// example, picks text kTextMemberName + 2.
			const int index = shardRosterIndex(member->m_Name);
			if (index < 0)
				return member->m_Name;
			return CTextManager::GetInstance()->GetStr(kTextMemberName + pelune::u32(index));
		}
	}
	return std::string();
}

bool UI_Shard::AddShardItemEquip(int tab, int slot, pelune::u32 itemSerial, long long shardSerial)
{
	if (slot < 0 || slot >= kSlotCount)
	{
		std::printf("UI_Shard: shard slot %d refused\n", slot);
		return false;
	}
	// The range is tested before the serial is narrowed to 32 bits: 4294967297 would become 1 and
	// name another shard.
	if (shardSerial <= 0 || shardSerial > 0xffffffffLL ||
		CInventory::GetInstance()->GetItemIDToSerial(pelune::u32(shardSerial)) == -1)
		return false;
	CPlayer* member = shardWearer(tab, itemSerial);
	if (!member)
		return false;
	CItemShardManager* holders = CItemShardManager::GetInstance();
	// The first shard for an item finds no record of it yet, so one is added before the member is
	// asked to mount.
	if (!holders->IsFindItem(itemSerial))
		holders->AddItem(member->GetEquipmentItem_UI(unsigned(tab)));
	return member->AddMountShardToEquipment_UI(itemSerial, unsigned(slot), pelune::u32(shardSerial));
}

bool UI_Shard::RemoveShardItemEquip(int tab, int slot, long long currentShardSerial, pelune::u32 itemSerial)
{
	// setItemInfo sends -1 as the serial of an empty slot, so there is nothing to remove.
	if (currentShardSerial == -1)
		return false;
	if (slot < 0 || slot >= kSlotCount)
	{
		std::printf("UI_Shard: shard slot %d refused\n", slot);
		return false;
	}
	CPlayer* member = shardWearer(tab, itemSerial);
	if (!member || !CItemShardManager::GetInstance()->IsFindItem(itemSerial))
		return false;
	return member->RemoveShardToEquipment_UI(itemSerial, unsigned(slot));
}

// When tab 0 has no items, the first filled tab moves to the front and the tabs before it shift
// back by one. If tab 2 is the first filled, t = 0, 1, 2, 3 gives 2, 0, 1, 3. With tab 0 filled,
// or no tab filled, t stays as it is.
int UI_Shard::getshardTabID(int t) const
{
	if (!GetShardEquipList(0).empty())
		return t;
	int k = 0;
	for (int tab = 1; tab < kTabCount && !k; ++tab)
		if (!GetShardEquipList(tab).empty())
			k = tab;
	if (!k)
		return t;
	if (t == 0)
		return k;
	return k >= t ? t - 1 : t;
}

void UI_Shard::hideNotify()
{
	if (!GetPlayer())
		return;
	RenderFX::Cursor cursor;
	cursor.state = 1;
	UpdateCursor(cursor, 0);
	cursor.state = 0;
	UpdateCursor(cursor, 0);
	callRoot("hideNotify", nullptr, 0);
}

void UI_Shard::Update(int milliseconds, bool catchUp) { MenuFX::Update(milliseconds, catchUp); }

void UI_Shard::onMountCommand(const char* args)
{
	// slot, selector, (unused), shard serial, serial in the slot, tab, (unused)
	long long n[7];
	if (shardParseNumbers(args, n, 7) != 7)
	{
		std::printf("UI_Shard: command 1 wants seven numbers, got \"%s\"\n", args ? args : "");
		return;
	}
	// Slots -1 and kSlotCount pass here and are turned away by the slot checks of
	// AddShardItemEquip and RemoveShardItemEquip. The limits also make sure that slot and tab fit
	// an int.
	if (n[0] < -1 || n[0] > kSlotCount || n[5] < 0 || n[5] >= kTabCount)
	{
		std::printf("UI_Shard: command 1 slot %lld tab %lld refused\n", n[0], n[5]);
		return;
	}
	const int slot = int(n[0]);
	const long long selector = n[1];
	const long long shard = n[3];
	const int tab = int(n[5]);
	// Selector 0 with shard -1 removes; a positive shard mounts whatever the selector is.
	// "1|0|0|-1|77|2|0" empties slot 1 of the chosen item on tab 2, and "1|0|0|900|-1|2|0" mounts
	// shard 900 there. The item comes from m_nSelectSerial, so a tab on which nobody wears it
	// changes nothing.
	if (selector == 0 && shard == -1)
		RemoveShardItemEquip(tab, slot, n[4], m_nSelectSerial);
	else if (shard > 0)
		AddShardItemEquip(tab, slot, m_nSelectSerial, shard);
	else if (shard == 0 && selector != 0 && selector != -1)
		std::printf("Not Find ShardSerial = 0 \n");
}

void UI_Shard::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	const long code = std::strtol(command, nullptr, 10);
	if (code >= kShardTabFirst && code <= kShardTabLast)
	{
		setItemList(int(code - kShardTabFirst));
		return;
	}
	if (code >= kShardItemFirst && code <= kShardItemLast)
	{
		long long n[2];
		// Checked before narrowing to int. A tab or index that fits but matches no item still
		// reaches setItemInfo, which then drops the selection.
		if (shardParseNumbers(args, n, 2) != 2 || n[0] < -0x7fffffffLL || n[0] > 0x7fffffffLL || n[1] < -0x7fffffffLL ||
			n[1] > 0x7fffffffLL)
		{
			std::printf("UI_Shard: command %ld wants \"tab|index\", got \"%s\"\n", code, args ? args : "");
			return;
		}
		setItemInfo(int(n[0]), int(n[1]));
		return;
	}
	switch (code)
	{
	case kShardClose:
		if (MenuMgr* manager = MenuMgr::getInstance())
			manager->setUIProcessEnable(MenuMgr::SlotShard, 0);
		if (IScreenHost* links = linkedHost())
			links->reopenInGameMenu();
		m_bShow = false;
		break;
	case kShardMount:
		onMountCommand(args);
		break;
	case kShardPageBack:
		// getShardList keeps the page in range, so stepping past either end is allowed here.
		getShardList(m_nCurrentPage - 1);
		break;
	case kShardPageOn:
		getShardList(m_nCurrentPage + 1);
		break;
	case kShardTabCounts:
		setShardKindItemCnt();
		break;
	case kShardSound:
		UI_GetItem::playMenuSound("UI_Shard", args);
		break;
	default:
		break;
	}
}

void UI_Shard::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
