#ifndef SWFRT_BASE_RENDER_HANDLER_H
#define SWFRT_BASE_RENDER_HANDLER_H

#include "swfrt/base/player_allocated.h"
#include "swfrt/base/rgba.h"

namespace pelune
{
namespace video
{
class ITexture;
}
} // namespace pelune

namespace swfrt
{

class bitmap_info;
class image_rgb;
class image_rgba;
class membuf;
class player_context;
class render_cache;
class video_handler;
struct cxform;
struct matrix;
struct rect;

//! Blend ids a display object draws with: the SWF blend modes, then the renderer's own.
struct blend_mode
{
	enum id
	{
		NORMAL = 0,
		NORMAL_1 = 1,
		LAYER = 2,
		MULTIPLY = 3,
		SCREEN = 4,
		LIGHTEN = 5,
		DARKEN = 6,
		DIFFERENCE = 7,
		ADD = 8,
		SUBTRACT = 9,
		INVERT = 10,
		ALPHA = 11,
		ERASE = 12,
		OVERLAY = 13,
		HARDLIGHT = 14,
		//! Geometry of a clip mask being submitted.
		MASK_SUBMIT = 15,
		WIRE_FRAME = 16,
		COUNT = 17
	};
};

enum orientation_mode
{
	ORIENTATION_UP = 0,
	ORIENTATION_LEFT = 1,
	ORIENTATION_DOWN = 2,
	ORIENTATION_RIGHT = 3
};

//! The renderer a movie draws through. A frame is begin_display, any number of style, matrix,
//! colour transform, blend, mask and draw calls, then end_display. Geometry is given in shape
//! coordinates (twips) and drawn with the matrix and colour transform set last.
class render_handler : public player_allocated
{
public:
	enum bitmap_wrap_mode
	{
		WRAP_REPEAT = 0,
		WRAP_CLAMP = 1
	};

	enum buffer_mode
	{
		//! The vertex stream restarts after every draw.
		BUFFER_RESTART = 0,
		//! Drawn vertices stay in the stream until the frame ends.
		BUFFER_KEEP = 1
	};

	enum cursor_type
	{
		SYSTEM_CURSOR = 0,
		ACTIVE_CURSOR = 1
	};

	render_handler() : m_pixel_snapping(true) {}
	virtual ~render_handler() {}

	// Bitmaps; each returns a new bitmap with a reference count of 0.
	//! No pixels, 0x0.
	virtual bitmap_info* create_bitmap_info_empty() = 0;
	//! width x height alpha texels, rows packed; null data leaves them unset.
	virtual bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data) = 0;
	//! The image stays the caller's.
	virtual bitmap_info* create_bitmap_info_rgb(image_rgb* image) = 0;
	//! The image stays the caller's.
	virtual bitmap_info* create_bitmap_info_rgba(image_rgba* image) = 0;
	//! Wraps an engine texture, holding a reference to it.
	virtual bitmap_info* create_bitmap_info_texture(pelune::video::ITexture* texture) = 0;
	//! The image file at path as the engine's texture manager loads it; null when the renderer
	//! draws through no engine or the file gives no texture.
	virtual bitmap_info* create_bitmap_info_file(const char*) { return nullptr; }
	//! Takes the buffer (an encoded image file) over.
	virtual bitmap_info* create_bitmap_info_native(int width, int height, membuf* data) = 0;
	//! A bitmap that can be drawn into (set_target).
	virtual bitmap_info* create_bitmap_info_target(int width, int height) = 0;
	virtual video_handler* create_video_handler() = 0;

	//! Maps the frame rectangle (x0, x1, y0, y1 in twips) onto the viewport (pixels).
	virtual void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width,
		int viewport_height, float x0, float x1, float y0, float y1) = 0;
	virtual void end_display() = 0;
	virtual void set_blend_mode(blend_mode::id mode) = 0;
	//! Draws into a bitmap made by create_bitmap_info_target; null returns to the previous target.
	virtual void set_target(bitmap_info* target) = 0;
	virtual void clear_frame_buffer() = 0;
	virtual void read_frame_buffer(int x, int y, int width, int height, unsigned char* out) = 0;
	virtual void set_wire_frame(bool on) = 0;
	virtual void set_buffer_capacity(buffer_mode mode, int vertices) = 0;
	//! The context whose glyph caches are unlocked before each draw; null when the frame ends.
	virtual void set_context(player_context* context) = 0;
	//! Records the bitmap quads drawn from now on into the cache; null stops recording.
	virtual void set_render_cache(render_cache* cache) = 0;

	virtual void set_matrix(const matrix& m) = 0;
	virtual void set_cxform(const cxform& cx) = 0;

	//! One triangle strip of x, y float pairs with fill style 0.
	virtual void draw_mesh_strip(const void* coords, int vertex_count) = 0;
	virtual void draw_triangle_list(const void* coords, int vertex_count, const unsigned short* indices,
		int index_count) = 0;
	//! A polyline with the current line style.
	virtual void draw_line_strip(const void* coords, int vertex_count) = 0;
	//! Replays what a render cache recorded.
	virtual void draw(render_cache* cache) = 0;

	virtual void fill_style_disable(int side) = 0;
	//! The colour goes through the current colour transform now.
	virtual void fill_style_color(int side, const rgba& color) = 0;
	//! Texture coordinates are the matrix applied to a vertex, divided by the bitmap's size.
	virtual void fill_style_bitmap(int side, bitmap_info* bi, const matrix& m, bitmap_wrap_mode wrap) = 0;
	//! After fill_style_bitmap: false samples the bitmap's nearest texel (the non-smoothed fills).
	virtual void fill_style_smoothing(int, bool) {}
	virtual void line_style_disable() = 0;
	virtual void line_style_color(rgba color) = 0;
	//! In twips.
	virtual void line_style_width(float width) = 0;

	//! One textured quad: coords in the matrix's space, uv the texture rectangle.
	virtual void draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords, const rect& uv, rgba color) = 0;
	virtual void set_antialiased(bool on) = 0;

	// Clip masks: begin_submit_mask, the mask's geometry, end_submit_mask, the clipped
	// content, disable_mask; they nest.
	virtual void begin_submit_mask() = 0;
	virtual void end_submit_mask() = 0;
	virtual void disable_mask() = 0;

	//! Draws what is batched now.
	virtual void flush() {}
	virtual void set_cursor(cursor_type) {}
	//! Whether a rectangle (twips, after the matrix) meets the frame shown.
	virtual bool is_visible(const rect& bound) = 0;
	virtual void open() = 0;
	//! Lets go of every texture the renderer holds for drawing.
	virtual void reset() {}
	virtual void set_orientation(orientation_mode) {}
	virtual int get_orientation() { return 0; }
	//! Around a game callback that draws with the engine inside a movie.
	virtual void begin_display_callback() {}
	virtual void end_display_callback() {}

	//! Bitmap quad corners snap to whole pixels (text sets it per field).
	void set_pixel_snapping(bool on) { m_pixel_snapping = on; }
	bool get_pixel_snapping() const { return m_pixel_snapping; }

protected:
	bool m_pixel_snapping;
};

//! The installed renderer; null while none is, and callers then skip their drawing calls.
extern render_handler* s_render_handler;

} // namespace swfrt

#endif
