// Measuring and drawing 10,000 characters of text in the GUI's built-in font.

#include <string>

#include <benchmark/benchmark.h>

#include "core/Initialization.h"
#include "gui/CGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

std::wstring text10k()
{
	std::wstring s;
	const wchar_t* line = L"The quick brown fox jumps over the lazy dog 0123456789 \u00e9\u00e8\u00e0!";
	// Whole copies of the line are appended until the length passes the target, and the resize
	// then cuts the excess. The line has 59 characters, so 170 copies give 10,030 and the last 30
	// are dropped.
	while (s.size() < 10000)
		s += line;
	s.resize(10000);
	return s;
}

struct SGui
{
	SGui()
	{
		pelune::init();
		Driver = video::createNullDriver(nullptr);
		Environment = new gui::CGUIEnvironment(nullptr, Driver, nullptr);
		Font = Environment->getBuiltInFont();
	}
	~SGui()
	{
		// The environment was built on the driver, so it is released first, and both go before
		// pelune::exit(). Font came from the environment and must not be used after this point.
		Environment->drop();
		Driver->drop();
		pelune::exit();
	}
	video::CNullDriver* Driver;
	gui::CGUIEnvironment* Environment;
	gui::IGUIFont* Font;
};

void BM_MeasureText(benchmark::State& state)
{
	SGui gui;
	const std::wstring text = text10k();
	for (auto _ : state)
		benchmark::DoNotOptimize(gui.Font->getDimension(text.c_str()));
	// Counts characters, not calls: each iteration adds 10,000 items, so the reported rate is
	// characters per second.
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MeasureText);

void BM_DrawText(benchmark::State& state)
{
	SGui gui;
	const std::wstring text = text10k();
	const core::rect<s32> area(0, 0, 1024, 600);
	for (auto _ : state)
		gui.Font->draw(text.c_str(), area, video::SColor(255, 255, 255, 255), false, false, &area);
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DrawText);

} // namespace

BENCHMARK_MAIN();
