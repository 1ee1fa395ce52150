// The render front end: bitmaps through the installed handler, placeholders without one.

#include <gtest/gtest.h>

#include "swfrt/base/bogus_bi.h"
#include "swfrt/base/image_rgba.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/render.h"
#include "swfrt/base/smart_ptr.h"
#include "tests/support/RenderHandlerStub.h"

using namespace swfrt;

TEST(RenderFrontEnd, WithoutAHandlerEveryFactoryGivesAnEmptyPlaceholder)
{
	// The placeholders appear just while no handler is installed, so the test stops here if one
	// was left behind.
	ASSERT_EQ(nullptr, s_render_handler);
	image_rgba image(4, 4);
	unsigned char texels[4] = {1, 2, 3, 4};
	// The factories get usable input as well as a null texture; without a handler the outcome is
	// the same, and the sizes passed in (4 x 4, 2 x 2, 8 x 8) do not reach the placeholder.
	smart_ptr<bitmap_info> made[] = {render::create_bitmap_info_rgba(&image), render::create_bitmap_info_empty(),
		render::create_bitmap_info_alpha(2, 2, texels), render::create_bitmap_info_texture(nullptr),
		render::create_bitmap_info_native(8, 8, new (swf::MEMHINT_DEFAULT) membuf("abc", 3))};
	for (const smart_ptr<bitmap_info>& b : made)
	{
		ASSERT_NE(nullptr, b.get_ptr());
		EXPECT_NE(nullptr, dynamic_cast<render::bogus_bi*>(b.get_ptr()));
		EXPECT_EQ(0, b->get_width());
		EXPECT_EQ(0, b->get_height());
		EXPECT_EQ(0, b->get_internal_width());
		EXPECT_EQ(0, b->get_internal_height());
		EXPECT_EQ(nullptr, b->lock());
		EXPECT_FALSE(b->is_layout());
		// The array's smart_ptr is the sole owner. One placeholder shared by the five entries
		// would show a count of 5.
		EXPECT_EQ(1, b->get_ref_count());
	}
	EXPECT_EQ(nullptr, render::create_video_handler());
	// An image file needs an engine behind the handler: no placeholder stands for it.
	EXPECT_EQ(nullptr, render::create_bitmap_info_file("bg.png"));
}

TEST(RenderFrontEnd, TheEmptyBitmapIsTwoByTwoAlphaWithOneOpaqueTexel)
{
	swfrttest::RenderHandlerStub renderer;
	smart_ptr<bitmap_info> b = render::create_bitmap_info_empty();
	// The cast is unchecked: it holds because the stub installed above makes StubBitmap objects,
	// and would be wrong for a bogus_bi placeholder.
	const swfrttest::StubBitmap* s = static_cast<swfrttest::StubBitmap*>(b.get_ptr());
	EXPECT_EQ(swfrttest::StubBitmap::ALPHA, s->kind);
	EXPECT_EQ(2, s->width);
	EXPECT_EQ(2, s->height);
	// One alpha byte a texel, so 2 x 2 gives four bytes, the first one opaque.
	EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 0}), s->pixels);
	EXPECT_EQ(nullptr, render::create_video_handler());
}

TEST(RenderFrontEnd, FactoriesForwardToTheInstalledHandler)
{
	swfrttest::RenderHandlerStub renderer;
	image_rgba image(3, 1);
	smart_ptr<bitmap_info> rgba = render::create_bitmap_info_rgba(&image);
	EXPECT_EQ(swfrttest::StubBitmap::RGBA, static_cast<swfrttest::StubBitmap*>(rgba.get_ptr())->kind);
	EXPECT_EQ(3, rgba->get_width());
	smart_ptr<bitmap_info> native = render::create_bitmap_info_native(5, 6, new (swf::MEMHINT_DEFAULT) membuf("abc", 3));
	EXPECT_EQ(swfrttest::StubBitmap::NATIVE, static_cast<swfrttest::StubBitmap*>(native.get_ptr())->kind);
	// The three bytes of the membuf arrive as they are, though the size says 5 x 6: the front end
	// does not match native data against width and height.
	EXPECT_EQ(3u, static_cast<swfrttest::StubBitmap*>(native.get_ptr())->pixels.size());
	EXPECT_EQ(6, native->get_height());
}

TEST(RenderFrontEnd, TheMaskBoundIsTheLastOneSet)
{
	// The bound is state of the render front end, not of a handler, so no stub is needed. The
	// zeros expected next hold as long as nothing in the process has set a bound before.
	const rect* bound = render::get_mask_bound();
	EXPECT_EQ(0, bound->m_x_min);
	EXPECT_EQ(0, bound->m_y_max);
	render::set_mask_bound(rect(1, 2, 3, 4));
	render::set_mask_bound(rect(5, 6, 7, 8));
	// The second call replaces the first rather than merging with it: a union of the two
	// rectangles would keep 1 as the left edge.
	EXPECT_EQ(5, render::get_mask_bound()->m_x_min);
	EXPECT_EQ(8, render::get_mask_bound()->m_y_max);
}
