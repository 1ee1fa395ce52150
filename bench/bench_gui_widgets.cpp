// Wrapping a 10,000-character label and rendering 500 distinct TrueType glyphs, one texture each.

#include <string>

#include <benchmark/benchmark.h>

#include "core/Initialization.h"
#include "gui/CGUIEnvironment.h"
#include "gui/IGUIStaticText.h"
#include "gui/IGUITTFont.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

// Times two text paths of the GUI without a window, on the null driver. Each benchmark builds its
// own SBenchGui, which starts the library, makes the driver and then the environment, and undoes
// this in reverse when it goes out of scope. The inputs are prepared before the timed loop, so
// only the label or font calls are measured.
const char* const BenchGuiFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::wstring benchGuiText10k()
{
	std::wstring s;
	const wchar_t* line = L"The quick brown fox jumps over the well-known lazy dog 0123456789\n";
	while (s.size() < 10000)
		s += line;
	// The line has 66 characters, so the loop stops after 152 copies at 10,032, and the cut makes
	// the length exact.
	s.resize(10000);
	return s;
}

struct SBenchGui
{
	SBenchGui()
	{
		pelune::init();
		Driver = video::createNullDriver(nullptr);
		Environment = new gui::CGUIEnvironment(nullptr, Driver, nullptr);
	}
	~SBenchGui()
	{
		// The environment was built on the driver, so it is released first.
		Environment->drop();
		Driver->drop();
		pelune::exit();
	}
	video::CNullDriver* Driver;
	gui::CGUIEnvironment* Environment;
};

void BM_StaticTextWrap10k(benchmark::State& state)
{
	SBenchGui gui;
	const std::wstring text = benchGuiText10k();
	gui::IGUIStaticText* label =
		gui.Environment->addStaticText(L"", core::rect<s32>(0, 0, 400, 600), false, true);
	for (auto _ : state)
	{
		label->setText(text.c_str());
		benchmark::DoNotOptimize(label->getTextHeight());
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StaticTextWrap10k);

void BM_TrueTypeFiveHundredGlyphs(benchmark::State& state)
{
	SBenchGui gui;
	std::wstring glyphs;
	for (wchar_t c = 0x21; glyphs.size() < 500; ++c)
		glyphs += c;
	u32 size = 12;
	for (auto _ : state)
	{
		// A new size each round, so that every glyph is rendered again.
		gui::IGUITTFont* font = gui.Environment->getTTFont(BenchGuiFontFile, size);
		if (!font)
		{
			state.SkipWithError("DejaVuSans.ttf cannot be opened");
			// SkipWithError does not leave the loop by itself.
			break;
		}
		benchmark::DoNotOptimize(font->getDimension(glyphs.c_str()));
		gui.Environment->removeTTFont(BenchGuiFontFile, size);
		// Sizes run from 12 to 40 and start over, 29 in all.
		size = size == 40 ? 12 : size + 1;
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs.size()));
}
BENCHMARK(BM_TrueTypeFiveHundredGlyphs);

} // namespace

BENCHMARK_MAIN();
