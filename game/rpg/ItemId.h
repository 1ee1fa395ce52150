#ifndef KV_GAME_RPG_ITEMID_H
#define KV_GAME_RPG_ITEMID_H

#include "core/Types.h"

//! What an item id says by itself: class id / 10000 (1 equipment, 2 consumable,
//! 3 shard) and sub-type (id mod 10000) / 1000 (for equipment 0 helmet, 1 armor,
//! 2 weapon, 3 accessory).
namespace ItemId
{
inline pelune::u32 Class(pelune::u32 id) { return id / 10000; }
inline pelune::u32 SubType(pelune::u32 id) { return (id % 10000) / 1000; }
inline bool IsEquipment(pelune::u32 id) { return Class(id) == 1; }
//! Ids 26000 to 28999: consumables used without being spent, never sold.
inline bool IsKeptConsumable(pelune::u32 id) { return id >= 26000 && id <= 28999; }
//! The screens' equipment tabs (0 weapons, 1 armors, 2 helmets, 3 accessories).
const pelune::u32 EquipmentTabs = 4;
//! The equipment sub-type a tab lists, or fallback past the tabs. The order swaps weapons
//! and helmets, so the same table turns a sub-type into its tab.
inline pelune::u32 TabSubType(pelune::u32 tab, pelune::u32 fallback)
{
	static const pelune::u32 SubTypes[EquipmentTabs] = {2, 1, 0, 3};
	return tab < EquipmentTabs ? SubTypes[tab] : fallback;
}
} // namespace ItemId

#endif
