// The screens' tab lists over a full inventory: 300 occupied slots of weapons, armors,
// helmets, accessories and consumables, every list sorted by sort key and copied out.
#include <benchmark/benchmark.h>

#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"

namespace
{

// Base ids, one per kind; the items of a kind are base + 1 to base + 60, such as 12001 to 12060.
const unsigned Kinds[] = {12000, 11000, 10000, 13000, 21000};

void fillTable()
{
	CItemManager* items = Singleton<CItemManager>::GetInstance();
	// The item table is a shared singleton, so it is filled only while empty.
	if (items->GetSize() != 0)
		return;
	for (unsigned base : Kinds)
		for (unsigned n = 1; n <= 60; ++n)
		{
			const unsigned id = base + n;
			CItem item;
			// Every third item is for "lysty" and the rest are for "All", 20 against 40 per kind.
			// Since 61 is prime, (n * 37) % 61 gives 60 different values in scrambled order: 37,
			// 13, 50 for n = 1, 2, 3.
			item.SetItemAll(id, "item name " + std::to_string(id), 100, 10, 5, 1, 2, 3, 4, 5, 6, 7, 8,
				n % 3 ? "All" : "lysty", n % 3, 0.0f, 0, "skill of an item " + std::to_string(id), (n * 37) % 61, 0,
				0, 0);
			items->AddItemTable(item);
		}
}

CInventory& fullInventory()
{
	static CInventory inventory;
	if (inventory.IsFull())
		return inventory;
	fillTable();
	// The kinds are interleaved (12001, 11001, 10001, 13001, 21001, 12002), so the items of one
	// tab are not added next to each other.
	for (unsigned n = 1; n <= 60; ++n)
		for (unsigned base : Kinds)
			inventory.AddItemID(base + n, -1, base == 21000 ? 50 : 1);
	return inventory;
}

void TabListsOfAFullInventory(benchmark::State& state)
{
	const CInventory& inventory = fullInventory();
	std::size_t listed = 0;
	for (auto _ : state)
		for (unsigned tab = 0; tab < 5; ++tab)
		{
			const std::vector<CItem> list = inventory.GetItemTypeLIst_Inven(tab, "All");
			// Summed over all tabs and iterations, hence the division by the iteration count for
			// the per-pass counter.
			listed += list.size();
			benchmark::DoNotOptimize(list.data());
		}
	state.counters["slots"] = double(CInventory::MaxSlots);
	state.counters["items listed per pass"] = double(listed) / double(state.iterations());
	state.SetItemsProcessed(std::int64_t(listed));
}
BENCHMARK(TabListsOfAFullInventory);

void WeaponTabOfOneCharacter(benchmark::State& state)
{
	const CInventory& inventory = fullInventory();
	for (auto _ : state)
	{
		const std::vector<CItem> list = inventory.GetItemTypeLIst_Inven(0, "lysty");
		benchmark::DoNotOptimize(list.data());
	}
}
BENCHMARK(WeaponTabOfOneCharacter);

} // namespace

BENCHMARK_MAIN();
