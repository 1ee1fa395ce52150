/*
 * Checks the helper steps around the filter engine on tiny buffers whose results can be worked out
 * by hand: sizing a region, reading pixels back, casting a shadow, blending, growing a destination
 * and choosing characters. The pixel steps are static calls on rasters that point into local
 * vectors. The read-back and cache tests need the singleton, so they call create(), work through
 * s_instance and call close() before they end. Their recording handler is constructed before
 * create() and lives past close(), and it shows what the engine asked of the renderer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TextLayoutTestSupport.h"
#include "swfrt/base/cxform.h"
#include "swfrt/player/generic_character.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/render/filters/filter_texture_cache.h"
#include "swfrt/render/filters/sqrt_table.h"

using swfrt::filter_texture_cache;

namespace
{

//! Answers every read-back with premultiplied BGRA pixels of its own.
class OffscreenReadHandler : public texttest::RecordingTextHandler
{
public:
	// Blue 10, green 20, red 30 and alpha 64 are distinct, so a swapped or missed channel shows up
	// in the result. The position is ignored; only the size decides how much is written, and out
	// must hold w * h * 4 bytes.
	void read_frame_buffer(int, int, int w, int h, unsigned char* out) override
	{
		for (int i = 0; i < w * h; ++i)
		{
			out[i * 4 + 0] = 10;
			out[i * 4 + 1] = 20;
			out[i * 4 + 2] = 30;
			out[i * 4 + 3] = 64;
		}
		++reads;
	}
	int reads = 0;
};

// Describes a tightly packed four-byte picture that starts offset bytes into buffer. The raster
// only points into the vector, so the vector must outlive it and must not be resized while it is
// in use.
swfrt::filter_engine::raster offscreenRaster(std::vector<uint8_t>& buffer, int offset, int w, int h)
{
	swfrt::filter_engine::raster r;
	r.m_pixels = buffer.data() + offset;
	r.m_width = w;
	r.m_height = h;
	r.m_pitch = w * 4;
	r.m_bytes_per_pixel = 4;
	return r;
}

} // namespace

TEST(FilterEngineOffscreen, RegionsAreWholePixelsInBlocksOfSixteen)
{
	struct Case
	{
		// Bounds are x min, x max, y min, y max in twentieths of a pixel. For -200 to 200 the
		// width is 400 / 20 = 20 pixels, rounded up to 32; 660 / 20 = 33 pixels of height round up
		// to 48. Empty and inverted bounds still give one block of 16.
		swfrt::rect bounds;
		int w, h;
	} cases[] = {{swfrt::rect(0, 400, 0, 300), 32, 16}, {swfrt::rect(0, 0, 0, 0), 16, 16},
		{swfrt::rect(-200, 200, 0, 660), 32, 48}, {swfrt::rect(0, -40, 0, 20), 16, 16}};
	for (const Case& c : cases)
	{
		int w = 0, h = 0;
		filter_texture_cache::region_size(c.bounds, w, h);
		EXPECT_EQ(w, c.w);
		EXPECT_EQ(h, c.h);
	}
}

TEST(FilterEngineOffscreen, ReadBackSwapsRedAndBlueAndUndoesThePremultiplication)
{
	// The table holds square roots scaled to bytes: 255 x sqrt(64 / 255) is 127.7, cut to 127. The
	// expected pixels below depend on this entry.
	EXPECT_EQ(swfrt::sqrt_table[64], 127);
	OffscreenReadHandler handler;
	filter_texture_cache::create();
	ASSERT_NE(filter_texture_cache::s_instance, nullptr);
	filter_texture_cache* engine = filter_texture_cache::s_instance;
	engine->read_frame_buffer(0, 0, 0, 0);
	EXPECT_EQ(handler.reads, 0) << "an empty rectangle reads nothing";
	engine->read_frame_buffer(3, 4, 1, 1);
	ASSERT_GE(engine->get_pixels().size(), 4);
	// 255 / 127 times each byte.
	EXPECT_EQ(engine->get_pixels()[0], 60);
	EXPECT_EQ(engine->get_pixels()[1], 40);
	EXPECT_EQ(engine->get_pixels()[2], 20);
	EXPECT_EQ(engine->get_pixels()[3], 128);
	// Alpha 255 leaves the values as they are, so only the swap of the first and third byte is
	// visible. Alpha 0 must not reach a division, and its three equal bytes stay 9.
	uint8_t opaque[8] = {1, 2, 3, 255, 9, 9, 9, 0};
	filter_texture_cache::unpremultiply(opaque, 2);
	EXPECT_EQ(opaque[0], 3);
	EXPECT_EQ(opaque[2], 1);
	EXPECT_EQ(opaque[4], 9) << "alpha 0 is only swapped";
	filter_texture_cache::close();
	EXPECT_EQ(filter_texture_cache::s_instance, nullptr);
}

TEST(FilterEngineOffscreen, AShadowThatWouldLandOutsideItsDestinationIsDropped)
{
	struct Case
	{
		// With angle 0 the shadow moves right, so distance 1 still lands in the two-pixel row and
		// 3 does not. An angle of a quarter turn moves it down one row instead. The values 1e9 and
		// NAN have no usable pixel offset and must write nothing.
		float distance;
		float angle;
		int written;
	} cases[] = {{1, 0, 1}, {3, 0, 0}, {-3, 0, 0}, {1e9f, 0, 0}, {NAN, 0, 0}, {1, 1.5707964f, 1}};
	for (const Case& c : cases)
	{
		// Guard bytes on both sides of a 2 x 2 destination.
		std::vector<uint8_t> source(16, 0), destination(16 + 64, 0xAB);
		// A single opaque pixel can cast at most one shadow pixel, which is why the expected count
		// is 0 or 1.
		source[3] = 255; // the top-left pixel only
		swfrt::filter_engine::params p;
		p.m_source = offscreenRaster(source, 0, 2, 2);
		// The 16 destination bytes lie at 32 to 47 of 80, which leaves 32 guard bytes on each
		// side.
		p.m_destination = offscreenRaster(destination, 32, 2, 2);
		for (int i = 32; i < 48; ++i)
			destination[i] = 0;
		swfrt::filter f;
		f.m_type = swfrt::filter::DROP_SHADOW;
		f.m_distance = c.distance;
		f.m_angle = c.angle;
		f.m_color[0] = 5;
		f.m_color[3] = 128;
		filter_texture_cache::apply_shadow(p, f);
		// Source alpha 255 with colour alpha 128 gives a shadow alpha of 128. The count is needed
		// besides the guards: a shift of 3 in a row of 2 would reach the last pixel of the second
		// row, which is still inside the buffer.
		int written = 0;
		for (int i = 32; i < 48; i += 4)
			written += destination[i + 3] == 128;
		EXPECT_EQ(written, c.written) << c.distance;
		for (int i = 0; i < 32; ++i)
			ASSERT_EQ(destination[i], 0xAB) << "before the destination, distance " << c.distance;
		for (int i = 48; i < 80; ++i)
			ASSERT_EQ(destination[i], 0xAB) << "after the destination, distance " << c.distance;
	}
}

TEST(FilterEngineOffscreen, BlendIsPremultipliedSourceOver)
{
	// The second source pixel has alpha 0 but colour 9. Added blindly it would turn 7 into 16, so
	// the expected 7 shows that such a pixel is passed over.
	std::vector<uint8_t> source = {100, 50, 0, 128, 9, 9, 9, 0};
	std::vector<uint8_t> destination = {200, 200, 200, 255, 7, 7, 7, 7};
	filter_texture_cache::blend(offscreenRaster(source, 0, 2, 1), offscreenRaster(destination, 0, 2, 1));
	EXPECT_EQ(destination[0], 199); // 100 + 200 x 127 / 255
	EXPECT_EQ(destination[1], 149);
	EXPECT_EQ(destination[2], 99);
	EXPECT_EQ(destination[3], 255) << "limited to 255";
	EXPECT_EQ(destination[4], 7) << "a transparent source pixel leaves the destination";
}

TEST(FilterEngineOffscreen, DestinationsGrowForTheShadowGlowAndBlur)
{
	swfrt::filter_engine::params p;
	p.m_source.m_width = 10;
	p.m_source.m_height = 8;
	swfrt::filter shadow;
	shadow.m_type = swfrt::filter::DROP_SHADOW;
	shadow.m_distance = 4;
	shadow.m_blur_x = shadow.m_blur_y = 3;
	filter_texture_cache::prepare(p, shadow);
	// The shadow's offset of 4 is moved back by half the blur, 3 / 2 = 1 in whole pixels, so that
	// the blur has room on both sides. The width takes the source, the offset and the whole blur:
	// 10 + 4 + 3 = 17.
	EXPECT_EQ(p.m_destination.m_x, 4 - 1);
	EXPECT_EQ(p.m_destination.m_y, 0 - 1);
	EXPECT_EQ(p.m_destination.m_width, 10 + 4 + 3);
	EXPECT_EQ(p.m_destination.m_height, 8 + 3);
	swfrt::filter glow;
	glow.m_type = swfrt::filter::GLOW;
	filter_texture_cache::prepare(p, glow);
	// The size is computed from the source again and not from the previous destination: 10 + 2 =
	// 12, not 17 + 2.
	EXPECT_EQ(p.m_destination.m_width, 12);
	EXPECT_EQ(p.m_destination.m_height, 10);
}

TEST(FilterEngineOffscreen, OnlyVisibleCharactersWithFiltersAreCollected)
{
	fonttest::FontPlayer fp;
	swfrt::smart_ptr<swfrt::character> plain(fp.player->create_generic_character(nullptr, nullptr, 1));
	swfrt::smart_ptr<swfrt::character> glowing(fp.player->create_generic_character(nullptr, nullptr, 2));
	swfrt::smart_ptr<swfrt::character> faded(fp.player->create_generic_character(nullptr, nullptr, 3));
	swfrt::effect fx;
	fx.m_filters.push_back(swfrt::filter());
	glowing->set_effect(fx);
	faded->set_effect(fx);
	swfrt::cxform transparent;
	// Clears the alpha multiplier, so this character has a filter but nothing to show. The plain
	// one is the opposite case, visible but without a filter.
	transparent.m_[3][0] = 0;
	faded->set_cxform(transparent);
	swfrt::array<swfrt::character*> out;
	for (swfrt::character* c : {plain.get_ptr(), glowing.get_ptr(), faded.get_ptr()})
		filter_texture_cache::collect_filtered_characters(c, out);
	ASSERT_EQ(out.size(), 1);
	EXPECT_EQ(out[0], glowing.get_ptr());

	texttest::RecordingTextHandler handler;
	filter_texture_cache::create();
	EXPECT_FALSE(filter_texture_cache::s_instance->display_cached(glowing.get_ptr())) << "nothing cached yet";
	EXPECT_TRUE(handler.bitmaps.empty());
	filter_texture_cache::close();
}

TEST(FilterEngineOffscreen, ACharacterWithoutBoundsGetsNoRegionAndIsNotRendered)
{
	fonttest::FontPlayer fp;
	swfrt::smart_ptr<swfrt::root> r = new (swf::MEMHINT_DEFAULT) swfrt::root(fp.player.get_ptr(), 100, 100);
	swfrt::smart_ptr<swfrt::character> empty(fp.player->create_generic_character(nullptr, nullptr, 1));
	swfrt::effect fx;
	fx.m_filters.push_back(swfrt::filter());
	empty->set_effect(fx);
	r->set_root_movie(empty.get_ptr());
	OffscreenReadHandler handler;
	filter_texture_cache::create();
	// The run still makes an entry for the character, since it has a filter, but the missing
	// bounds leave the entry's region null. Nothing is read back, and display_cached has to cope
	// with an entry that has no region.
	filter_texture_cache::s_instance->run(r.get_ptr());
	const filter_texture_cache::cache_infos* e = filter_texture_cache::s_instance->find(empty.get_ptr());
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->m_region, nullptr);
	EXPECT_EQ(handler.reads, 0);
	EXPECT_FALSE(filter_texture_cache::s_instance->display_cached(empty.get_ptr()));
	filter_texture_cache::close();
}
