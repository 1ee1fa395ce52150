/*
 * Holds items in a fixed slot array and moves units in and out of it. The calls that add by id,
 * name or copy settle on a slot through placeAt or placeAnywhere, which draw a serial where one is
 * due and end in Add. Counts change through ChangeItemCount, which also writes by way of Add and
 * clears a slot that reaches zero. An id of 0 marks an empty slot, and the search by id answers
 * the slot count on a miss, which the index checks refuse.
 */
#include "game/rpg/CInventory.h"

#include <algorithm>
#include <climits>

#include "core/os.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CTrophyProc.h"
#include "game/rpg/ItemId.h"

using pelune::u32;

namespace
{
const CItemManager& table() { return *Singleton<CItemManager>::GetInstance(); }
} // namespace

CInventory::CInventory() { CItem::SetSerialHolders(this); }

// The cap keeps loops up to m_nSlotCount inside m_Slots. Unlike the default constructor, this one
// does not register as the serial holder.
CInventory::CInventory(const u32& count) : m_nSlotCount(std::min(count, MaxSlots)) {}

CInventory::~CInventory()
{
	// Another inventory may have registered since, and its registration must stay.
	if (CItem::GetSerialHolders() == this)
		CItem::SetSerialHolders(nullptr);
	Clear_All();
}

bool CInventory::IsSerialHeld(u32 serial) const
{
	return IsSerialItem(serial) != 0 || Singleton<CItemShardManager>::GetInstance()->IsFindItem(serial) != 0;
}

void CInventory::SetGold(u32 amount, bool applyRate)
{
	// The scaled amount goes through float and loses its fraction: 15 at a rate of 1.5 gives 22.
	m_nGold = applyRate ? u32(float(amount) * m_fGoldRate) : amount;
}

void CInventory::Clear_All()
{
	for (u32 i = 0; i < m_nSlotCount; ++i)
		m_Slots[i].Clear();
	m_nGold = 0;
}

int CInventory::IsFull() const { return FindEmptySlot() < 0 ? 1 : 0; }

int CInventory::IsEmpty() const
{
	for (u32 i = 0; i < m_nSlotCount; ++i)
		if (m_Slots[i].m_nID != 0)
			return 0;
	return 1;
}

int CInventory::IsFindItem(u32 id) const { return GetItemIdToItemSlot(id) < m_nSlotCount ? 1 : 0; }

u32 CInventory::IsFindItemID(u32 id) const
{
	const u32 slot = GetItemIdToItemSlot(id);
	return slot < m_nSlotCount ? slot : NotFound;
}

u32 CInventory::IsFindItemName(std::string name) const
{
	for (u32 i = 0; i < m_nSlotCount; ++i)
		if (m_Slots[i].m_strName == name)
			return i;
	return NotFound;
}

bool CInventory::IsItemSlot(const int& index) const { return index >= 0 && isOccupied(u32(index)); }

u32 CInventory::GetItemIdToItemSlot(u32 id) const
{
	for (u32 i = 0; i < m_nSlotCount; ++i)
		if (m_Slots[i].m_nID == id)
			return i;
	return m_nSlotCount;
}

u32 CInventory::GetItemSlotToItemId(u32 index) const { return isSlot(index) ? m_Slots[index].m_nID : 0; }

int CInventory::FindEmptySlot() const
{
	// Empty slots have id 0, so the search by id finds the first one.
	const u32 slot = GetItemIdToItemSlot(0);
	return slot < m_nSlotCount ? int(slot) : -1;
}

u32 CInventory::emptySlots() const
{
	u32 n = 0;
	for (u32 i = 0; i < m_nSlotCount; ++i)
		n += m_Slots[i].m_nID == 0;
	return n;
}

u32 CInventory::GetItemSerial(u32 index) const { return isSlot(index) ? m_Slots[index].m_nSerial : 0; }

int CInventory::FindItemSlotFromSerial(u32 serial) const
{
	for (u32 i = 0; i < m_nSlotCount; ++i)
		if (m_Slots[i].m_nSerial == serial)
			return int(i);
	return -1;
}

int CInventory::IsSerialItem(u32 serial) const
{
	// Serial 0 means no serial and is shared by empty slots and consumables, so it must not count
	// as held.
	return serial != 0 && FindItemSlotFromSerial(serial) >= 0 ? 1 : 0;
}

int CInventory::GetItemIDToSerial(u32 serial) const
{
	// Runs over the whole array rather than the slots in use. Serial 0 matches the first slot
	// without a serial, which may be an empty one with id 0.
	for (const CItem& slot : m_Slots)
		if (slot.m_nSerial == serial)
			return int(slot.m_nID);
	return -1;
}

u32 CInventory::GetItemIDCount(int id) const
{
	u32 total = 0;
	for (u32 i = 0; i < m_nSlotCount; ++i)
		if (m_Slots[i].m_nID == u32(id))
			total += m_Slots[i].m_nCount;
	return total;
}

CItem CInventory::GetItem_Serial(u32 serial) const
{
	for (const CItem& slot : m_Slots)
		if (slot.m_nSerial == serial)
			return slot;
	return CItem();
}

std::unique_ptr<CItem> CInventory::GetInventoryItem(u32 index) const
{
	// The result is a copy and never null, so changing it leaves the slot as it was.
	if (!IsEmpty() && isSlot(index))
		return std::make_unique<CItem>(m_Slots[index]);
	return std::make_unique<CItem>();
}

int CInventory::Add(const CItem& item, int index)
{
	if (index < 0 || !isSlot(u32(index)))
		return 0;
	// Overwrites whatever the slot held; callers that must not lose a stack check the slot first.
	m_Slots[index] = item;
	CTrophyProc::GetInstance()->OnTrigger(2, item.m_nID, true);
	return 1;
}

// Applies a signed change to one stack. Going below zero fails and changes nothing, while going
// above the limit is cut: 95 plus 10 in a stack limited to 99 gives 99 and still succeeds.
int CInventory::ChangeItemCount(const u32& index, const int& delta)
{
	if (!isOccupied(index))
		return 0;
	CItem item = m_Slots[index];
	// The sum is taken in a wider type so that neither a large count nor a negative delta wraps.
	const long long count = (long long)item.m_nCount + delta;
	if (count < 0)
		return 0;
	item.m_nCount = u32(std::min<long long>(count, item.m_nStackLimit));
	Add(item, int(index));
	// Clearing also resets the id, name and serial; a count of 0 with the id left would still read
	// as occupied.
	if (item.m_nCount == 0)
		m_Slots[index].Clear();
	return 1;
}

int CInventory::placeAt(CItem item, u32 index, u32 count)
{
	if (!isSlot(index) || count == 0)
		return 0;
	const CItem& slot = m_Slots[index];
	if (slot.m_nID == item.m_nID)
	{
		// Checked here because ChangeItemCount would cut the surplus silently and report success.
		if ((unsigned long long)slot.m_nCount + count > slot.m_nStackLimit)
			return 0;
		return ChangeItemCount(index, int(count));
	}
	// A stack larger than its limit would break the slot; the caller keeps the item.
	if (slot.m_nID != 0 || count > item.m_nStackLimit)
		return 0;
	item.MakeSerial();
	item.m_nCount = count;
	return Add(item, int(index));
}

u32 CInventory::placeUnits(CItem item, u32 count)
{
	u32 placed = 0;
	for (; placed < count; ++placed)
	{
		const int slot = FindEmptySlot();
		if (slot < 0)
			break;
		item.m_nCount = 1;
		// MakeSerial leaves an existing serial alone, so without this reset each unit would repeat
		// the serial of the one before.
		item.m_nSerial = 0;
		item.MakeSerial();
		// Each unit enters its slot before the next draw, so a search for unheld serials already
		// sees it.
		Add(item, slot);
	}
	return placed;
}

// Places at most one stack in one slot and returns the units placed. A stack is joined only if it
// takes all of them: with a limit of 99, adding 20 to a stack of 90 opens an empty slot instead of
// filling the 9 free places.
u32 CInventory::placeStack(CItem item, u32 count)
{
	const u32 units = std::min(item.m_nStackLimit, count);
	for (u32 i = 0; i < m_nSlotCount; ++i)
	{
		const CItem& slot = m_Slots[i];
		if (slot.m_nID == item.m_nID && slot.m_nCount + units <= slot.m_nStackLimit)
			return ChangeItemCount(i, int(units)) ? units : 0;
	}
	const int empty = FindEmptySlot();
	if (empty < 0)
		return 0;
	item.MakeSerial();
	item.m_nCount = units;
	return Add(item, empty) ? units : 0;
}

// With a limit of 99, a stack of 90 and one empty slot give 9 + 99 = 108.
unsigned long long CInventory::stackRoom(const CItem& item) const
{
	unsigned long long room = 0;
	for (u32 i = 0; i < m_nSlotCount; ++i)
	{
		const CItem& slot = m_Slots[i];
		if (slot.m_nID == 0)
			room += item.m_nStackLimit;
		else if (slot.m_nID == item.m_nID && slot.m_nCount < slot.m_nStackLimit)
			room += slot.m_nStackLimit - slot.m_nCount;
	}
	return room;
}

int CInventory::placeStacked(const CItem& item, u32 count)
{
	for (u32 i = 0; i < m_nSlotCount && count > 0; ++i)
	{
		const CItem& slot = m_Slots[i];
		if (slot.m_nID != item.m_nID || slot.m_nCount >= slot.m_nStackLimit)
			continue;
		const u32 units = std::min(slot.m_nStackLimit - slot.m_nCount, count);
		ChangeItemCount(i, int(units));
		count -= units;
	}
	// The item's stacks are full by now, so each round opens an empty slot: of 100 units beside a
	// stack of 90, 9 went there and 91 go here.
	while (count > 0)
	{
		const u32 placed = placeStack(item, count);
		if (placed == 0)
			return 0;
		count -= placed;
	}
	return 1;
}

u32 CInventory::placeAnywhere(const CItem& item, u32 count, bool& dropped)
{
	dropped = false;
	if (count == 0)
		return 0;
	if (item.m_nStackLimit > 1)
		return placeStack(item, count);
	const u32 placed = placeUnits(item, count);
	if (placed < count)
	{
		dropped = true;
		pelune::os::Printer::logf(pelune::ELL_WARNING, "Inventory full: %u of %u units of item %u found no slot",
			count - placed, count, item.m_nID);
	}
	return placed;
}

int CInventory::addFromTable(const CItem& item, int index, u32 count)
{
	if (item.m_nID == 0)
		return 0;
	if (index >= 0)
		return placeAt(item, u32(index), std::min(item.m_nStackLimit, count));
	if (index != -1)
		return 0;
	// A negative count passed as unsigned becomes huge, -1 turning into 4294967295; it is refused
	// before it can fill the free slots.
	if (item.m_nStackLimit <= 1 && count > u32(INT_MAX))
		return 0;
	bool dropped = false;
	const u32 placed = placeAnywhere(item, count, dropped);
	// A stacking item succeeds once anything is placed, even if count exceeded one stack: 150
	// units at a limit of 99 place at most 99.
	if (item.m_nStackLimit > 1)
		return placed != 0 ? 1 : 0;
	return dropped ? 0 : 1;
}

int CInventory::AddItem(const CItem& item, int index, u32 count)
{
	if (item.m_nID == 0)
		return 0;
	// With a slot given, the amount is the item's own m_nCount; the count argument serves only the
	// search for a place.
	if (index >= 0)
		return placeAt(item, u32(index), item.m_nCount);
	return addFromTable(item, index, count);
}

int CInventory::AddItemID(u32 id, int index, u32 count)
{
	return id == 0 ? 0 : addFromTable(table().GetItem(id), index, count);
}

int CInventory::AddItemName(std::string name, int index, u32 count)
{
	return addFromTable(table().GetItem(name), index, count);
}

u32 CInventory::AddItemFromVendor(u32 id, u32 count)
{
	if (id == 0)
		return 0;
	const CItem item = table().GetItem(id);
	if (item.m_nID == 0)
		return 0;
	bool dropped = false;
	// The dropped flag is not needed, since the returned number already tells the caller about a
	// shortfall.
	return placeAnywhere(item, count, dropped);
}

int CInventory::AddItem_Load(u32 id, u32 count, u32 serial)
{
	CItem item = id == 0 ? CItem() : table().GetItem(id);
	if (item.m_nID == 0 || count == 0)
		return 0;
	item.m_nCount = std::min(item.m_nStackLimit, count);
	item.m_nSerial = serial;
	if (serial == 0)
		item.MakeSerial();
	const int empty = FindEmptySlot();
	if (empty < 0)
		return 0;
	// Consumables pass with serial 0, which never counts as held.
	if (IsSerialItem(item.m_nSerial))
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "Saved item %u repeats serial %u; it is left out", id,
			item.m_nSerial);
		return 0;
	}
	// Recorded so that later draws for this id skip the loaded serial.
	CItem::ReserveSerial(item.m_nSerial);
	return Add(item, empty);
}

int CInventory::RemoveItem(u32 index, u32 count)
{
	if (!isOccupied(index))
		return 0;
	const u32 held = m_Slots[index].m_nCount;
	if (held == 1)
		return ChangeItemCount(index, -1);
	if (held < count)
		return 0;
	return ChangeItemCount(index, -int(count));
}

int CInventory::RemoveItemSerial(u32 serial, u32 count)
{
	const int slot = FindItemSlotFromSerial(serial);
	return slot < 0 ? 0 : RemoveItem(u32(slot), count);
}

// An unknown id gives the slot count and id 0 gives an empty slot; RemoveItem refuses both.
int CInventory::RemoveItemID(u32 id, u32 count) { return RemoveItem(GetItemIdToItemSlot(id), count); }

// Takes the whole first stack with the item's id, whatever count or serial the argument carries.
int CInventory::RemoveItem(CItem& item)
{
	const u32 slot = GetItemIdToItemSlot(item.m_nID);
	if (item.m_nID == 0 || !isOccupied(slot))
		return 0;
	return ChangeItemCount(slot, -int(m_Slots[slot].m_nCount));
}

int CInventory::SwapItem(u32 a, u32 b)
{
	if (!isSlot(a) || !isSlot(b) || (m_Slots[a].m_nID == 0 && m_Slots[b].m_nID == 0))
		return 0;
	std::swap(m_Slots[a], m_Slots[b]);
	return 1;
}

int CInventory::UseItem(u32 index)
{
	if (!isOccupied(index) || m_Slots[index].m_nCount == 0)
		return 0;
	if (ItemId::IsKeptConsumable(m_Slots[index].m_nID))
		return 1;
	return ChangeItemCount(index, -1);
}

int CInventory::UseItemID(u32 id)
{
	const u32 slot = GetItemIdToItemSlot(id);
	return id != 0 && isOccupied(slot) ? UseItem(slot) : 0;
}
