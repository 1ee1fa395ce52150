// The texture cache's cells: size rounding, guillotine splits, best fit among free regions,
// least-recently-stamped reuse and clearing on reset.

#include <gtest/gtest.h>

#include "swfrt/render/handler/swfrt_texture_cache.h"
#include "tests/support/RenderHandlerStub.h"

using swfrt::texture_cache;

namespace
{

// A free region by its top left cell and its size, counted in cells of 16 pixels.
struct CacheCell
{
	int Index, Width, Height;
	bool operator==(const CacheCell& o) const { return Index == o.Index && Width == o.Width && Height == o.Height; }
};

// Keeps the order of the cache's own list, so comparing the result also checks where the splits
// were put.
std::vector<CacheCell> availableCells(const texture_cache& cache)
{
	std::vector<CacheCell> out;
	for (int i = 0; i < cache.get_available_count(); ++i)
	{
		const texture_cache::region* r = cache.get_available(i);
		out.push_back({cache.get_region_index(r), r->m_width, r->m_height});
	}
	return out;
}

texture_cache::key cacheKey(uint8_t n)
{
	texture_cache::key k;
	k.m_bytes[0] = n;
	return k;
}

} // namespace

TEST(TextureCache, RequestsRoundUpToWholeCells)
{
	const struct
	{
		// Sizes go up to the next multiple of 16, as 17 to 32 and 33 to 48. Zero and negative
		// sizes still get one cell.
		int W, H, OutW, OutH;
	} cases[] = {{1, 16, 16, 16}, {17, 33, 32, 48}, {0, -5, 16, 16}, {32, 31, 32, 32}, {255, 1, 256, 16}};
	for (const auto& c : cases)
	{
		int w = c.W, h = c.H;
		texture_cache::get_region_size_requirement(w, h);
		EXPECT_EQ(c.OutW, w) << c.W;
		EXPECT_EQ(c.OutH, h) << c.H;
	}
}

TEST(TextureCache, AFreshCacheIsOneRegionAndARequestSplitsIt)
{
	// Has to be alive before the cache, which makes its bitmap through the current renderer
	// without being handed one.
	swfrttest::RenderHandlerStub renderer;
	texture_cache cache(256, 256, 1, false);
	// 256 pixels are 16 cells each way, and a cell's index is row * 16 + column.
	EXPECT_EQ((std::vector<CacheCell>{{0, 16, 16}}), availableCells(cache));
	texture_cache::region* r = cache.find_available_region(32, 16);
	ASSERT_NE(nullptr, r);
	EXPECT_EQ(0, cache.get_region_index(r));
	EXPECT_EQ(2, r->m_width);
	EXPECT_EQ(1, r->m_height);
	// Taking 2 x 1 cells at index 0 leaves the rest of that row, 14 x 1 from index 2, and the 15
	// rows below, from index 16.
	EXPECT_EQ((std::vector<CacheCell>{{2, 14, 1}, {16, 16, 15}}), availableCells(cache));
	EXPECT_EQ(0, cache.get_region_x(r));
	texture_cache::region* next = cache.find_available_region(16, 16);
	ASSERT_NE(nullptr, next);
	// The 14 x 1 strip is the narrower and lower of the two fits, and its index 2 lies at x = 2 *
	// 16 = 32.
	EXPECT_EQ(32, cache.get_region_x(next));
	EXPECT_EQ(0, cache.get_region_y(next));
	EXPECT_EQ(nullptr, cache.find_available_region(512, 16));
}

TEST(TextureCache, ANarrowerOrLowerFittingRegionReplacesTheChoiceAndIsSplit)
{
	swfrttest::RenderHandlerStub renderer;
	texture_cache cache(256, 256, 1, false);
	texture_cache::region* whole = cache.find_available_region(256, 256);
	ASSERT_NE(nullptr, whole);
	ASSERT_EQ(0, cache.get_available_count());
	// Splits of the whole leave 10 x 8, 16 x 8, 2 x 8 and 4 x 4 free, in that order.
	cache.subdivide_region(whole, 6, 8);
	cache.subdivide_region(whole, 4, 8);
	cache.subdivide_region(whole, 4, 4);
	EXPECT_EQ((std::vector<CacheCell>{{6, 10, 8}, {128, 16, 8}, {4, 2, 8}, {64, 4, 4}}), availableCells(cache));
	// 2 x 8 is narrower than 10 x 8, and 4 x 4 lower than 2 x 8: the last one is taken.
	texture_cache::region* r = cache.find_available_region(32, 32);
	ASSERT_NE(nullptr, r);
	EXPECT_EQ(64, cache.get_region_index(r));
	EXPECT_EQ(2, r->m_width);
	EXPECT_EQ(2, r->m_height);
	// Cutting 2 x 2 from the 4 x 4 at index 64 leaves 2 x 2 to the right at 66 and a full-width 4
	// x 2 below at 64 + 2 * 16 = 96.
	EXPECT_EQ((std::vector<CacheCell>{{6, 10, 8}, {128, 16, 8}, {4, 2, 8}, {66, 2, 2}, {96, 4, 2}}), availableCells(cache));
	// Then 2 x 8 is the narrowest fit for 2 x 6 and is split to 2 x 6 and 2 x 2 below.
	r = cache.find_available_region(32, 96);
	ASSERT_NE(nullptr, r);
	EXPECT_EQ(4, cache.get_region_index(r));
	// The two low regions cannot hold six rows. The 2 x 8 can, and its rest starts at 4 + 6 * 16 =
	// 100.
	EXPECT_EQ((std::vector<CacheCell>{{6, 10, 8}, {128, 16, 8}, {66, 2, 2}, {96, 4, 2}, {100, 2, 2}}), availableCells(cache));
}

TEST(TextureCache, TheLeastRecentlyStampedUsedRegionIsTakenBackFirstMetOnTies)
{
	swfrttest::RenderHandlerStub renderer;
	texture_cache cache(256, 256, 1, false);
	const uint64_t stamps[] = {7, 3, 3};
	texture_cache::region* regions[3];
	for (int i = 0; i < 3; ++i)
	{
		regions[i] = cache.find_available_region(16, 16);
		ASSERT_NE(nullptr, regions[i]);
		// Written directly so that two regions tie for the oldest stamp.
		regions[i]->m_timestamp = stamps[i];
		ASSERT_TRUE(cache.get_used_regions().add(cacheKey(static_cast<uint8_t>(i)), regions[i]));
	}
	// The first region stamped 3 in the map's own order.
	texture_cache::region* first_three = nullptr;
	for (auto it = cache.get_used_regions().begin(); it != cache.get_used_regions().end(); ++it)
		if (!first_three && it->second->m_timestamp == 3)
			first_three = it->second;
	const uint64_t before = cache.get_eviction_timestamp();
	for (int i = 0; i < 5; ++i)
		cache.stamp(regions[0]);
	// Puts 7 back whatever the stamping left there, so the choice stays between the two regions
	// stamped 3.
	regions[0]->m_timestamp = 7;
	texture_cache::region* taken = cache.find_used_region(16, 16);
	EXPECT_EQ(first_three, taken);
	// Taking a region back removes it from the used map and sets the eviction timestamp to the
	// cache's current one.
	EXPECT_EQ(2, cache.get_used_regions().size());
	EXPECT_NE(before, cache.get_eviction_timestamp());
	EXPECT_EQ(cache.get_timestamp(), cache.get_eviction_timestamp());
	// The two regions left are one cell each, too narrow for a request of two.
	EXPECT_EQ(nullptr, cache.find_used_region(32, 16));
}

TEST(TextureCache, ResetOfALockedAlphaCacheClearsEveryTexel)
{
	swfrttest::RenderHandlerStub renderer;
	texture_cache cache(128, 64, 1, false);
	unsigned char* texels = cache.lock_texels();
	ASSERT_NE(nullptr, texels);
	// 128 * 64 texels of one byte are 8192. Filling them with 7 first means that a zero found
	// later can only come from the reset.
	std::memset(texels, 7, 8192);
	const uint64_t stamp = cache.get_timestamp();
	cache.reset();
	EXPECT_EQ(stamp + 1, cache.get_eviction_timestamp());
	int cleared = 0;
	for (int i = 0; i < 8192; ++i)
		cleared += texels[i] == 0;
	EXPECT_EQ(8192, cleared);
	EXPECT_EQ((std::vector<CacheCell>{{0, 8, 4}}), availableCells(cache));
	// The single unlock counted below is this one, so reset kept the lock and the texel pointer
	// stayed usable.
	cache.unlock_texels();
	EXPECT_EQ(nullptr, cache.get_locked_texels());
	EXPECT_EQ(1, static_cast<swfrttest::StubBitmap*>(cache.get_bitmap())->unlocks);
}

TEST(TextureCache, CachesAreMadeThroughTheRendererInTheirKind)
{
	swfrttest::RenderHandlerStub renderer;
	const struct
	{
		int Bytes;
		bool Target;
		swfrttest::StubBitmap::Kind Kind;
	} cases[] = {{1, false, swfrttest::StubBitmap::ALPHA}, {4, false, swfrttest::StubBitmap::RGBA},
		{4, true, swfrttest::StubBitmap::TARGET}};
	for (const auto& c : cases)
	{
		// 20 by 40 is no whole number of cells, so the bitmap comes out as 32 by 48.
		texture_cache cache(20, 40, c.Bytes, c.Target);
		const swfrttest::StubBitmap* b = static_cast<swfrttest::StubBitmap*>(cache.get_bitmap());
		EXPECT_EQ(c.Kind, b->kind);
		EXPECT_EQ(32, b->width);
		EXPECT_EQ(48, b->height);
		// A fresh cache has been reset once: generation 1.
		EXPECT_EQ(1u, cache.get_eviction_timestamp());
	}
}
