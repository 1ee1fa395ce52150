// CJK glyphs through the FreeType glyph texture cache at the game's size (1024 x 1024 alpha
// texture, 24-pixel text from the Japanese font): a working set that fits (every request after
// the first round is a hit), one that overflows the texture (every request reclaims the oldest
// region and renders), and the glow variant that overflows too.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "swfrt/base/rect.h"
#include "swfrt/render/fonts/face_entity.h"
#include "swfrt/render/fonts/fontfile.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_texture_cache.h"
#include "tests/support/RenderHandlerStub.h"

namespace
{

class ChurnBitmap : public swfrttest::StubBitmap
{
public:
	ChurnBitmap(int w, int h) : StubBitmap(ALPHA, w, h) { pixels.resize(static_cast<size_t>(w) * h); }
	unsigned char* lock() override { return pixels.data(); }
};

class ChurnRenderHandler : public swfrttest::RenderHandlerStub
{
public:
	swfrt::bitmap_info* create_bitmap_info_alpha(int w, int h, unsigned char*) override
	{
		return new (swf::MEMHINT_DEFAULT) ChurnBitmap(w, h);
	}
};

bool churnFontFile(const char*, bool, bool, char* out, int outSize)
{
	const std::string path = std::string(KV_BINARY_DIR) + "/run/app/native/data/japanese.TTF";
	if (static_cast<int>(path.size()) >= outSize)
		return false;
	std::memcpy(out, path.c_str(), path.size() + 1);
	return true;
}

void churn(benchmark::State& state, int glow)
{
	ChurnRenderHandler handler;
	swfrt::register_fontfile_callback(churnFontFile);
	{
		swfrt::glyph_provider provider(1024, 1024, true, 1.0f);
		swfrt::face_entity* face = provider.get_face_entity("Menu", false, false);
		if (!face)
		{
			state.SkipWithError("japanese.TTF is not in the asset folder: build kv_fonts");
			return;
		}
		swfrt::glyph_texture_cache::filter_info filter;
		filter.m_glow = static_cast<uint8_t>(glow);
		const int distinct = static_cast<int>(state.range(0));
		int next = 0;
		for (auto _ : state)
		{
			swfrt::rect region;
			provider.get_texture_cache()->get_glyph_region(static_cast<uint16_t>(0x4E00 + next), face, 24, filter, region);
			benchmark::DoNotOptimize(region);
			next = (next + 1) % distinct;
		}
		state.SetItemsProcessed(state.iterations());
	}
	swfrt::register_fontfile_callback(nullptr);
}

void GlyphChurnPlain(benchmark::State& state)
{
	churn(state, 0);
}

void GlyphChurnGlow(benchmark::State& state)
{
	churn(state, 2);
}

} // namespace

BENCHMARK(GlyphChurnPlain)->Arg(500)->Arg(4000);
BENCHMARK(GlyphChurnGlow)->Arg(4000);
BENCHMARK_MAIN();
