#ifndef SWFRT_RENDER_SWFRT_RENDER_HANDLER_PELUNE_H
#define SWFRT_RENDER_SWFRT_RENDER_HANDLER_PELUNE_H

#include <boost/intrusive_ptr.hpp>

#include "core/CMatrix4.h"
#include "swfrt/base/array.h"
#include "swfrt/base/cxform.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/point.h"
#include "swfrt/base/render_handler.h"
#include "swfrt/base/rgba.h"
#include "swfrt/render/handler/buffered_renderer.h"
#include "video/driver/SRenderState.h"

namespace pelune
{
namespace video
{
class CVertexStreams;
class IBuffer;
class IVideoDriver;
} // namespace video
} // namespace pelune

namespace swfrt
{

class bitmap_info_ogl;
class triangle_intersector;

//! The engine's render handler: every draw call becomes vertices transformed on the CPU and
//! batched by one BufferedRenderer, drawn with the materials of the effect "_1_-_Default-fx"
//! of "swfrt_effects.bdae" (one technique a blend mode). Without the effect the engine's
//! built-in textured blend type draws every blend mode. Clip masks stamp their own depth.
class render_handler_pelune : public render_handler
{
public:
	static const char* const EFFECT_FILE;
	static const char* const EFFECT_NAME;
	//! Mask depths stay below 3.0, the end of the projection's depth range.
	static const int MAX_MASKS_PER_FRAME = 2999;

	explicit render_handler_pelune(pelune::video::IVideoDriver* driver);
	~render_handler_pelune() override;
	render_handler_pelune(const render_handler_pelune&) = delete;
	render_handler_pelune& operator=(const render_handler_pelune&) = delete;

	bitmap_info* create_bitmap_info_empty() override;
	bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data) override;
	bitmap_info* create_bitmap_info_rgb(image_rgb* image) override;
	bitmap_info* create_bitmap_info_rgba(image_rgba* image) override;
	bitmap_info* create_bitmap_info_texture(pelune::video::ITexture* texture) override;
	//! Through the driver's texture manager.
	bitmap_info* create_bitmap_info_file(const char* path) override;
	bitmap_info* create_bitmap_info_native(int width, int height, membuf* data) override;
	bitmap_info* create_bitmap_info_target(int width, int height) override;
	video_handler* create_video_handler() override { return nullptr; }

	void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width, int viewport_height,
		float x0, float x1, float y0, float y1) override;
	void end_display() override;
	void set_blend_mode(blend_mode::id mode) override;
	void set_target(bitmap_info* target) override;
	void clear_frame_buffer() override {}
	void read_frame_buffer(int, int, int, int, unsigned char*) override {}
	void set_wire_frame(bool on) override { m_batcher.setWireFrame(on); }
	void set_buffer_capacity(buffer_mode mode, int vertices) override { m_batcher.setBufferCapacity(mode, vertices); }
	void set_context(player_context* context) override;
	void set_render_cache(render_cache* cache) override;

	void set_matrix(const matrix& m) override { m_matrix = m; }
	void set_cxform(const cxform& cx) override { m_cxform = cx; }

	void draw_mesh_strip(const void* coords, int vertex_count) override;
	void draw_triangle_list(const void* coords, int vertex_count, const unsigned short* indices,
		int index_count) override;
	void draw_line_strip(const void* coords, int vertex_count) override;
	void draw(render_cache* cache) override;

	void fill_style_disable(int side) override;
	void fill_style_color(int side, const rgba& color) override;
	void fill_style_bitmap(int side, bitmap_info* bi, const matrix& m, bitmap_wrap_mode wrap) override;
	void fill_style_smoothing(int side, bool smooth) override;
	void line_style_disable() override { m_styles[LINE_STYLE].m_mode = MODE_DISABLED; }
	void line_style_color(rgba color) override;
	void line_style_width(float width) override { m_styles[LINE_STYLE].m_width = width; }

	void draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords, const rect& uv, rgba color) override;
	void set_antialiased(bool) override {}

	void begin_submit_mask() override;
	void end_submit_mask() override;
	void disable_mask() override;

	void flush() override { m_batcher.flush(); }
	bool is_visible(const rect& bound) override;
	void open() override {}
	void reset() override { m_batcher.releaseTextures(); }
	void begin_display_callback() override { flush(); }
	void end_display_callback() override;

	//! Offered every batched submission after its vertices are built: true when the mask code
	//! took them (a nested mask being submitted) and they must not be queued.
	bool process_mask_intersection(Vertex* vertices, int count, const unsigned short* indices, int index_count,
		pelune::video::E_PRIMITIVE_TYPE type);

	const BufferedRenderer& get_batcher() const { return m_batcher; }
	//! Whether the materials come from the Flash effect (not the built-in fallback).
	bool has_effect() const { return m_has_effect; }
	int get_mask_level() const { return m_mask_level; }
	float get_mask_depth() const { return m_mask_depth; }
	//! The triangles (three points each) recorded for a mask level (1 and up).
	const array<point>* get_mask_triangles(int level) const;
	//! Pairs of triangles the nested masks of this frame have cost so far.
	long get_mask_work() const { return m_mask_work; }
	//! GLU unites and intersects a level while its triangles cross at most this many pairs.
	static constexpr long k_mask_glu_pairs = 4096;
	//! A level cut pair by pair may cost this many pairs for each of its and its parent's triangles.
	static constexpr long k_mask_pairs_per_triangle = 64;
	static constexpr long k_mask_pairs_per_frame = 1 << 20;
	bitmap_info_ogl* get_white_bitmap() const { return m_white; }

private:
	enum style_index
	{
		LEFT_STYLE = 0,
		RIGHT_STYLE = 1,
		LINE_STYLE = 2
	};

	enum style_mode
	{
		MODE_DISABLED = 0,
		MODE_COLOR = 1,
		MODE_BITMAP_WRAP = 2,
		MODE_BITMAP_CLAMP = 3
	};

	struct style
	{
		int m_mode;
		rgba m_color;
		bitmap_info* m_bitmap;
		matrix m_bitmap_matrix;
		float m_width;
		bool m_smooth;
	};

	void load_materials();
	void make_white_bitmap(bool alpha);
	void draw_triangles(const float* coords, int n, const unsigned short* indices, int count,
		pelune::video::E_PRIMITIVE_TYPE type);
	void ensure_scratch(int n);
	//! Lays the bitmap out, sets its sampling (wrap -1 leaves the wrap) and makes its texture the
	//! batch's.
	void use_texture_of(bitmap_info* bi, int wrap, bool smooth);
	pelune::video::ITexture* white_texture();
	//! Draws the triangles of a mask list at the current mask depth, in whole-triangle runs.
	void stamp_mask_triangles(const array<point>& triangles);
	//! Replaces the gathered triangles of the current (nested) level by their intersection
	//! with the parent level's area.
	void intersect_mask_level();
	//! The level's triangles cut by its parent's, pair by pair or, past the budget, by the
	//! parent's bounds only.
	void clip_mask_level(array<point>& level, const array<point>& parent);
	void set_flash_transforms();

	pelune::video::IVideoDriver* m_driver;
	BufferedRenderer m_batcher;
	bool m_has_effect;
	player_context* m_context;
	render_cache* m_render_cache;
	style m_styles[3];
	matrix m_matrix;
	cxform m_cxform;

	pelune::video::detail::driver::SRenderState m_saved_state;
	pelune::core::CMatrix4<float> m_saved_projection;
	pelune::core::CMatrix4<float> m_saved_view;
	pelune::core::CMatrix4<float> m_saved_world;
	pelune::core::CMatrix4<float> m_flash_projection;
	pelune::core::CMatrix4<float> m_flash_view;
	pelune::core::CMatrix4<float> m_flash_world;
	bool m_saved_batching;
	float m_display_width;
	float m_display_height;

	int m_mask_level;
	float m_mask_depth;
	int m_masks_this_frame;
	array<array<point>*> m_mask_stack;
	//! Per level: its list holds triangles that do not overlap (GLU made them).
	array<bool> m_mask_united;
	//! Pairs of triangles the nested masks of this frame have cost so far.
	long m_mask_work;
	bool m_mask_budget_told;
	array<point> m_mask_scratch;
	array<point> m_intersection;
	triangle_intersector* m_intersector;

	boost::intrusive_ptr<pelune::video::IBuffer> m_scratch_buffer;
	boost::intrusive_ptr<pelune::video::CVertexStreams> m_scratch_streams;
	Vertex* m_scratch;
	int m_scratch_capacity;
	bitmap_info_ogl* m_white;
};

//! A render handler over an engine video driver (a pelune::video::IVideoDriver).
render_handler* create_render_handler_pelune(void* driver);

} // namespace swfrt

#endif
