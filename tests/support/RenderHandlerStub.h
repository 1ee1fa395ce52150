/*
 * Stands in for the renderer: while a stub lives, the global s_render_handler points to it, and
 * code that asks the handler for a bitmap gets a StubBitmap tagged with the factory call that made
 * it. The alpha, RGB, RGBA and native factories copy their source bytes into the bitmap, so a test
 * can compare them after the source is gone; empty, texture and target bitmaps hold no bytes.
 * Drawing and state calls do nothing. The destructor puts the previous handler back, so nested
 * stubs must end in the reverse order of their creation.
 */
#ifndef KV_TESTS_SUPPORT_RENDERHANDLERSTUB_H
#define KV_TESTS_SUPPORT_RENDERHANDLERSTUB_H

// A render handler that draws nothing and makes bitmaps that keep the pixels they were made
// from, for tests of the code that loads or builds bitmaps.

#include <cstdint>
#include <cstring>
#include <vector>

#include "swfrt/base/allocator.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/image_rgb.h"
#include "swfrt/base/image_rgba.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/render_handler.h"

namespace swfrttest
{

//! What a bitmap was made from: pixels rows packed (1, 3 or 4 bytes a texel as given) or the
//! bytes of a native image file.
class StubBitmap : public swfrt::bitmap_info
{
public:
	enum Kind
	{
		EMPTY,
		ALPHA,
		RGB,
		RGBA,
		TEXTURE,
		NATIVE,
		TARGET
	};

	StubBitmap(Kind kind, int width, int height) : kind(kind), width(width), height(height) {}
	int get_width() const override { return width; }
	int get_height() const override { return height; }
	// Counts each call, even one that returns null because the bitmap holds no bytes, so a test
	// can compare locks with unlocks to check the pairing.
	unsigned char* lock() override
	{
		++locks;
		return pixels.empty() ? nullptr : pixels.data();
	}
	void unlock() override { ++unlocks; }

	void copyRows(const swfrt::image_base* image, int texelBytes)
	{
		// A null or invalid image leaves pixels empty, though the bitmap keeps the size it was
		// constructed with.
		if (!image || !image->is_valid())
			return;
		// Only texels are copied, not the padding at the end of a row: 5 RGB texels give 15 bytes
		// even where the pitch is 16.
		const std::size_t row = static_cast<std::size_t>(image->m_width) * texelBytes;
		for (int y = 0; y < image->m_height; ++y)
		{
			const uint8_t* line = swfrt::scanline(image, y);
			pixels.insert(pixels.end(), line, line + row);
		}
	}

	Kind kind;
	int width;
	int height;
	std::vector<uint8_t> pixels;
	int locks = 0;
	int unlocks = 0;
};

//! Draws nothing; installs itself as the render handler while it lives.
class RenderHandlerStub : public swfrt::render_handler
{
public:
	RenderHandlerStub() : previous(swfrt::s_render_handler) { swfrt::s_render_handler = this; }
	~RenderHandlerStub() override { swfrt::s_render_handler = previous; }

	swfrt::bitmap_info* create_bitmap_info_empty() override { return make(StubBitmap::EMPTY, 0, 0); }
	swfrt::bitmap_info* create_bitmap_info_alpha(int w, int h, unsigned char* data) override
	{
		StubBitmap* b = make(StubBitmap::ALPHA, w, h);
		// A negative size would become a huge count once cast to size_t, so such bitmaps stay
		// without bytes. Otherwise there is one byte a texel, 8 for 4 by 2, and null data gives as
		// many zeros.
		if (w > 0 && h > 0)
		{
			if (data)
				b->pixels.assign(data, data + static_cast<std::size_t>(w) * h);
			else
				b->pixels.assign(static_cast<std::size_t>(w) * h, 0);
		}
		return b;
	}
	swfrt::bitmap_info* create_bitmap_info_rgb(swfrt::image_rgb* image) override
	{
		StubBitmap* b = make(StubBitmap::RGB, image ? image->m_width : 0, image ? image->m_height : 0);
		b->copyRows(image, 3);
		return b;
	}
	swfrt::bitmap_info* create_bitmap_info_rgba(swfrt::image_rgba* image) override
	{
		StubBitmap* b = make(StubBitmap::RGBA, image ? image->m_width : 0, image ? image->m_height : 0);
		b->copyRows(image, 4);
		return b;
	}
	swfrt::bitmap_info* create_bitmap_info_texture(pelune::video::ITexture*) override
	{
		// The texture is not looked at, so the bitmap reports 0 by 0 whatever the texture's size.
		return make(StubBitmap::TEXTURE, 0, 0);
	}
	swfrt::bitmap_info* create_bitmap_info_native(int w, int h, swfrt::membuf* data) override
	{
		StubBitmap* b = make(StubBitmap::NATIVE, w, h);
		if (data)
		{
			const uint8_t* bytes = static_cast<const uint8_t*>(data->data());
			b->pixels.assign(bytes, bytes + data->size());
		}
		// The handler takes ownership of data and ends it here, which is why the bytes are copied
		// first; the caller must not touch data afterwards.
		swfrt::destructp(data);
		return b;
	}
	swfrt::bitmap_info* create_bitmap_info_target(int w, int h) override { return make(StubBitmap::TARGET, w, h); }
	swfrt::video_handler* create_video_handler() override { return nullptr; }

	void begin_display(swfrt::rgba, int, int, int, int, float, float, float, float) override {}
	void end_display() override {}
	void set_blend_mode(swfrt::blend_mode::id) override {}
	void set_target(swfrt::bitmap_info*) override {}
	void clear_frame_buffer() override {}
	void read_frame_buffer(int, int, int, int, unsigned char*) override {}
	void set_wire_frame(bool) override {}
	void set_buffer_capacity(buffer_mode, int) override {}
	void set_context(swfrt::player_context*) override {}
	void set_render_cache(swfrt::render_cache*) override {}
	void set_matrix(const swfrt::matrix&) override {}
	void set_cxform(const swfrt::cxform&) override {}
	void draw_mesh_strip(const void*, int) override {}
	void draw_triangle_list(const void*, int, const unsigned short*, int) override {}
	void draw_line_strip(const void*, int) override {}
	void draw(swfrt::render_cache*) override {}
	void fill_style_disable(int) override {}
	void fill_style_color(int, const swfrt::rgba&) override {}
	void fill_style_bitmap(int, swfrt::bitmap_info*, const swfrt::matrix&, bitmap_wrap_mode) override {}
	void line_style_disable() override {}
	void line_style_color(swfrt::rgba) override {}
	void line_style_width(float) override {}
	void draw_bitmap(const swfrt::matrix&, swfrt::bitmap_info*, const swfrt::rect&, const swfrt::rect&,
		swfrt::rgba) override
	{
	}
	void set_antialiased(bool) override {}
	void begin_submit_mask() override {}
	void end_submit_mask() override {}
	void disable_mask() override {}
	bool is_visible(const swfrt::rect&) override { return true; }
	void open() override {}

private:
	static StubBitmap* make(StubBitmap::Kind kind, int w, int h)
	{
		// The caller gets the only pointer to the bitmap, since the handler keeps no list of what
		// it made.
		return new (swf::MEMHINT_DEFAULT) StubBitmap(kind, w, h);
	}

	// Not owned; it must still be alive when the stub ends, because the destructor makes it
	// current again.
	swfrt::render_handler* previous;
};

} // namespace swfrttest

#endif
