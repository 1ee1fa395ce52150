// Ordering a 10,000-row table by one column, both ways.

#include <string>

#include <benchmark/benchmark.h>

#include "core/Initialization.h"
#include "core/os.h"
#include "gui/CGUIEnvironment.h"
#include "gui/IGUITable.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

struct SBenchTable
{
	SBenchTable()
	{
		pelune::init();
		Driver = video::createNullDriver(nullptr);
		Environment = new gui::CGUIEnvironment(nullptr, Driver, nullptr);
		Table = Environment->addTable(core::rect<s32>(0, 0, 400, 600));
		Table->addColumn(L"Name");
		Table->addColumn(L"Value");
		for (u32 r = 0; r < 10000; ++r)
		{
			Table->addRow(r);
			// Many equal keys, so the order of equal rows matters too.
			Table->setCellText(r, 0, std::to_wstring(os::Randomizer::rand() % 2500).c_str());
			Table->setCellText(r, 1, L"value");
		}
	}
	~SBenchTable()
	{
		Environment->drop();
		Driver->drop();
		pelune::exit();
	}
	video::CNullDriver* Driver;
	gui::CGUIEnvironment* Environment;
	gui::IGUITable* Table;
};

void BM_TableOrderRows10k(benchmark::State& state)
{
	SBenchTable bench;
	bool ascending = true;
	for (auto _ : state)
	{
		// Each round reverses the previous order, so every round moves every row.
		bench.Table->orderRows(0, ascending ? gui::EGOM_ASCENDING : gui::EGOM_DESCENDING);
		ascending = !ascending;
		benchmark::DoNotOptimize(bench.Table->getCellText(0, 0));
	}
	state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TableOrderRows10k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
