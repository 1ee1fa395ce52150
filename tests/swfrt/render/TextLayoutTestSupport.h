#ifndef KV_TESTS_SWFRT_RENDER_TEXTLAYOUTTESTSUPPORT_H
#define KV_TESTS_SWFRT_RENDER_TEXTLAYOUTTESTSUPPORT_H

#include <string>
#include <vector>

#include "swfrt/base/matrix.h"

#include "FontTestSupport.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/render/fonts/font.h"

namespace texttest
{

//! Installs itself while it lives and keeps what text drawing asks for: each line strip with
//! the matrix and colour it was drawn with, and each bitmap.
class RecordingTextHandler : public swfrttest::RenderHandlerStub
{
public:
	struct Strip
	{
		swfrt::matrix m;
		swfrt::rgba color;
		std::vector<float> points;
	};
	struct Bitmap
	{
		swfrt::matrix m;
		swfrt::rect coords;
		swfrt::rect uv;
		swfrt::rgba color;
	};
	void set_matrix(const swfrt::matrix& m) override { current = m; }
	void line_style_color(swfrt::rgba c) override { color = c; }
	void draw_line_strip(const void* coords, int count) override;
	void draw_bitmap(const swfrt::matrix& m, swfrt::bitmap_info*, const swfrt::rect& coords, const swfrt::rect& uv,
		swfrt::rgba c) override
	{
		bitmaps.push_back({m, coords, uv, c});
	}
	void draw_mesh_strip(const void*, int) override { ++meshes; }
	swfrt::matrix current;
	swfrt::rgba color;
	std::vector<Strip> strips;
	std::vector<Bitmap> bitmaps;
	int meshes = 0;
};

//! A movie written by swfwrite with font 1 "Lay" (layout: ascent 900, descent 200, leading 0):
//! 'a', 'b' and 'e' with an acute accent advance 480, 'c' 500, the space 200, '!' 0; the
//! glyph outlines are empty, so the layout sees only advances. More body lines may follow.
struct LayoutFont
{
	explicit LayoutFont(const std::string& extra = "");
	swfrt::font* get() const;
	fonttest::FontPlayer fp;
	swfrt::smart_ptr<swfrt::movie_def_impl> movie;
};

} // namespace texttest

#endif
