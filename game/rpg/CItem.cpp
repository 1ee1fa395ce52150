/*
 * Fills and clears items and hands out the serials that tell single pieces apart. MakeSerial draws
 * from a block of 10000 numbers per id and records each draw in a set shared by all items, to
 * which ReserveSerial adds serials from elsewhere. When a block is used up, releaseUnheld asks the
 * registered holder which serials are still in use and frees the rest, so a serial should reach a
 * slot or shard holder before the next draw.
 */
#include "game/rpg/CItem.h"

#include <set>

#include "core/os.h"
#include "game/rpg/ISerialHolders.h"

namespace
{
//! Serials drawn in this run; holders are keyed by serial, so none may repeat.
std::set<pelune::u32>& drawnSerials()
{
	static std::set<pelune::u32> serials;
	return serials;
}

const ISerialHolders*& serialHolders()
{
	static const ISerialHolders* holders = nullptr;
	return holders;
}

const pelune::u32 SerialRange = 10000;

//! Forgets the drawn serials of the id that no item holds; false when every one is held.
bool releaseUnheld(pelune::u32 base)
{
	std::set<pelune::u32>& drawn = drawnSerials();
	const ISerialHolders* holders = serialHolders();
	bool released = false;
	for (std::set<pelune::u32>::iterator it = drawn.lower_bound(base); it != drawn.end() && *it < base + SerialRange;)
	{
		// With no holder registered, each drawn serial of the id counts as unheld.
		if (holders && holders->IsSerialHeld(*it))
			++it;
		else
		{
			// Erasing invalidates the iterator, so the loop goes on from the one returned.
			it = drawn.erase(it);
			released = true;
		}
	}
	return released;
}
} // namespace

CItem::CItem() { Clear(); }

CItem::CItem(pelune::u32 id, const std::string& name, pelune::u32 price, pelune::u32 hp, pelune::u32 mp,
	pelune::u32 attack, pelune::u32 defence, pelune::u32 accuracy, pelune::u32 magicAttack, pelune::u32 magicDefence,
	pelune::u32 evade, pelune::u32 critical, pelune::u32 criticalDamage, const std::string& owner, pelune::u32 slots,
	float element, pelune::u32 changeCondition, const std::string& skill, pelune::u32 sortKey, pelune::u32 spare,
	pelune::u32 count, pelune::u32 stackLimit, pelune::u32 serial)
{
	SetItemAll(id, name, price, hp, mp, attack, defence, accuracy, magicAttack, magicDefence, evade, critical,
		criticalDamage, owner, slots, element, changeCondition, skill, sortKey, spare, count, serial);
	// SetItemAll derives a limit from the id, so the explicit one must be set after it.
	m_nStackLimit = stackLimit;
}

void CItem::SetItemAll(pelune::u32 id, const std::string& name, pelune::u32 price, pelune::u32 hp, pelune::u32 mp,
	pelune::u32 attack, pelune::u32 defence, pelune::u32 accuracy, pelune::u32 magicAttack, pelune::u32 magicDefence,
	pelune::u32 evade, pelune::u32 critical, pelune::u32 criticalDamage, const std::string& owner, pelune::u32 slots,
	float element, pelune::u32 changeCondition, const std::string& skill, pelune::u32 sortKey, pelune::u32 spare,
	pelune::u32 count, pelune::u32 serial)
{
	m_Stat = GameCommon::SCharStat();
	m_Stat.HP = float(hp);
	m_Stat.MP = float(mp);
	// The stats from here on are stored in 16 bits; a value above 65535 wraps.
	m_Stat.Attack = pelune::u16(attack);
	m_Stat.Defence = pelune::u16(defence);
	m_Stat.Accuracy = pelune::u16(accuracy);
	m_Stat.Evade = pelune::u16(evade);
	m_Stat.Critical = pelune::u16(critical);
	m_Stat.CriticalDamage = pelune::u16(criticalDamage);
	m_Stat.MagicAttack = pelune::u16(magicAttack);
	m_Stat.MagicDefence = pelune::u16(magicDefence);
	m_nID = id;
	m_strName = name;
	m_nPrice = price;
	m_strOwner = owner;
	m_nShardSlots = slots;
	m_fElement = element;
	m_nChangeCondition = changeCondition;
	m_strSkill = skill;
	m_nSortKey = sortKey;
	m_nSpare = spare;
	m_nCount = count;
	m_nSerial = serial;
	// Ids 20000 to 29999 stack to 99; the rest, cleared items included, get a limit of 1.
	m_nStackLimit = id >= 20000 && id <= 29999 ? 99 : 1;
}

void CItem::Clear()
{
	SetItemAll(0, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", 0, 0.0f, 0, "", 0, 0, 0, 0);
}

void CItem::MakeSerial()
{
	if (m_nSerial != 0)
		return;
	const pelune::u32 kind = m_nID / 10000;
	// Only ids 1xxxx and 3xxxx get serials, and 13000 to 13999 are excepted.
	if ((kind == 1 && (m_nID % 10000) / 1000 == 3) || (kind != 1 && kind != 3))
		return;
	std::set<pelune::u32>& drawn = drawnSerials();
	// Id 12001 owns serials 120010000 to 120019999, so ids never share a block.
	const pelune::u32 base = m_nID * SerialRange;
	pelune::u32 candidate = base + pelune::u32(pelune::os::Randomizer::rand()) % SerialRange;
	// Past the first draw, walk on from it so a crowded id still ends.
	for (pelune::u32 tries = 0; drawn.count(candidate) != 0; ++tries)
	{
		// By now the whole block has been tried, so the search can go on only if unheld serials
		// are freed.
		if (tries == SerialRange)
		{
			if (!releaseUnheld(base))
			{
				pelune::os::Printer::log("Item serials exhausted for an id; no serial given", pelune::ELL_ERROR);
				return;
			}
			tries = 0;
		}
		// The step wraps inside the block: after 120019999 comes 120010000.
		candidate = base + (candidate - base + 1) % SerialRange;
	}
	drawn.insert(candidate);
	m_nSerial = candidate;
}

void CItem::ReserveSerial(pelune::u32 serial)
{
	if (serial != 0)
		drawnSerials().insert(serial);
}

void CItem::SetSerialHolders(const ISerialHolders* holders)
{
	serialHolders() = holders;
}

const ISerialHolders* CItem::GetSerialHolders()
{
	return serialHolders();
}
