// GetItem over a full-size item table: each lookup copies the whole record (strings and
// stat block), so this measures what the copying costs next to a bare map search.
#include <benchmark/benchmark.h>

#include "game/rpg/CItemManager.h"

namespace
{

CItemManager& table()
{
	static CItemManager items;
	if (items.GetSize() == 0)
		for (unsigned kind = 1; kind <= 3; ++kind)
			for (unsigned sub = 0; sub < 4; ++sub)
				for (unsigned n = 1; n <= 100; ++n)
				{
					const unsigned id = kind * 10000 + sub * 1000 + n;
					CItem item;
					item.SetItemAll(id, "item name " + std::to_string(id), 100, 10, 5, 1, 2, 3, 4, 5, 6, 7, 8,
						"All", 2, 1.25f, 0, "skill of an item " + std::to_string(id), n, 0, 0, 0);
					items.AddItemTable(item);
				}
	return items;
}

void GetItemCopies(benchmark::State& state)
{
	CItemManager& items = table();
	unsigned i = 0;
	for (auto _ : state)
	{
		const unsigned id = (i % 3 + 1) * 10000 + (i % 4) * 1000 + i % 100 + 1;
		CItem item = items.GetItem(id);
		benchmark::DoNotOptimize(item.m_nPrice);
		++i;
	}
	state.counters["items"] = double(items.GetSize());
}
BENCHMARK(GetItemCopies);

void GetItemChangeConditionNoCopy(benchmark::State& state)
{
	CItemManager& items = table();
	unsigned i = 0;
	for (auto _ : state)
	{
		const unsigned id = (i % 3 + 1) * 10000 + (i % 4) * 1000 + i % 100 + 1;
		benchmark::DoNotOptimize(items.GetItemChangeCondition(id));
		++i;
	}
}
BENCHMARK(GetItemChangeConditionNoCopy);

} // namespace

BENCHMARK_MAIN();
