/*
 * Turns Flash drawing calls into coloured, textured vertices for the video driver. begin_display
 * saves the driver's transforms and state and sets up its own, and end_display puts the saved ones
 * back, so drawing belongs between the two. Fill and line styles are stored first and read by the
 * next draw call, which fills one shared scratch vertex array, offers the triangles to the mask
 * code and otherwise queues them in the batcher. Queued triangles are flushed before a change of
 * target, texture sampling or blend, because they are drawn with whatever state holds at that
 * time. Bitmap quads can also be recorded into a render cache and replayed later.
 */
#include "swfrt/render/handler/swfrt_render_handler_pelune.h"

#include <cmath>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "swfrt/base/allocator.h"
#include "swfrt/base/image_rgba.h"
#include "swfrt/base/log.h"
#include "swfrt/base/rect.h"
#include "swfrt/render/handler/bitmap_info_ogl.h"
#include "swfrt/render/tessellation/triangle_intersector.h"
#include "swfrt/render/text/render_cache.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IBuffer.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"

namespace swfrt
{

using namespace pelune;

const char* const render_handler_pelune::EFFECT_FILE = "swfrt_effects.bdae";
const char* const render_handler_pelune::EFFECT_NAME = "_1_-_Default-fx";

namespace
{

// Starting size of the scratch array. It also covers a mask run of 255 points plus one, so
// stamping masks never has to grow the array.
const int handler_scratch_vertices = 256;
const int handler_white_size = 4;

//! The blend ids the effect has a technique for; the others draw with blend id 0's material.
const struct
{
	int Blend;
	const char* Technique;
} handler_blend_techniques[] = {{blend_mode::NORMAL, "default"}, {blend_mode::NORMAL_1, "default"},
	{blend_mode::MULTIPLY, "multiply"}, {blend_mode::SCREEN, "screen"}, {blend_mode::OVERLAY, "overlay"},
	{blend_mode::MASK_SUBMIT, "default"}, {blend_mode::WIRE_FRAME, "default"}};

// Null when the resource file manager does not exist yet; load_materials then turns to the
// fallback renderer.
boost::intrusive_ptr<video::CMaterialRenderer> handler_effect_renderer(video::IVideoDriver* driver)
{
	if (!collada::CResFileManager::Inst)
		return nullptr;
	collada::CColladaDatabase database(render_handler_pelune::EFFECT_FILE, &collada::CColladaDatabase::DefaultFactory);
	return database.constructEffect(driver, render_handler_pelune::EFFECT_NAME, nullptr);
}

// Null when the driver has no material renderer manager or when creation yields the id 0xFFFF.
boost::intrusive_ptr<video::CMaterialRenderer> handler_fallback_renderer(video::IVideoDriver* driver)
{
	video::CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	if (!manager)
		return nullptr;
	const u16 id = manager->createMaterialRenderer(video::EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH);
	return id == 0xFFFF ? nullptr : manager->get(id);
}

// Applies the 2x3 matrix to a point. x and y are taken by value, so the outputs may be the very
// variables passed in; draw_triangles relies on that to transform vertices in place.
void handler_transform(const matrix& m, float x, float y, float& ox, float& oy)
{
	ox = m.m_[0][0] * x + m.m_[0][1] * y + m.m_[0][2];
	oy = m.m_[1][0] * x + m.m_[1][1] * y + m.m_[1][2];
}

// Snaps to multiples of 20 by integer division after adding half a step: 29 gives 39 / 20 = 1 and
// so 20, while 30 gives 40 / 20 = 2 and so 40. The fraction of v is cut off before that.
float handler_snap(float v)
{
	return static_cast<float>((static_cast<int>(v) + 10) / 20 * 20);
}

} // namespace

// The cast from void* checks nothing, so the pointer must have been made from an IVideoDriver*. A
// null driver gives a null handler.
render_handler* create_render_handler_pelune(void* driver)
{
	if (!driver)
		return nullptr;
	return new (swf::MEMHINT_DEFAULT) render_handler_pelune(static_cast<video::IVideoDriver*>(driver));
}

render_handler_pelune::render_handler_pelune(video::IVideoDriver* driver)
	: m_driver(driver), m_batcher(driver), m_has_effect(false), m_context(nullptr), m_render_cache(nullptr),
	  m_saved_batching(false), m_display_width(0), m_display_height(0), m_mask_level(0), m_mask_depth(0),
	  m_masks_this_frame(0), m_mask_work(0), m_mask_budget_told(false),
	  m_intersector(new (swf::MEMHINT_DEFAULT) triangle_intersector()), m_scratch(nullptr), m_scratch_capacity(0),
	  m_white(nullptr)
{
	// Holds the driver for the handler's lifetime; the drop() at the end of the destructor is its
	// counterpart.
	m_driver->grab();
	for (style& s : m_styles)
	{
		s.m_mode = MODE_DISABLED;
		s.m_color = rgba(255, 255, 255, 255);
		s.m_bitmap = nullptr;
		s.m_width = 0;
		s.m_smooth = true;
	}
	// The buffer starts with size 0 and no data. The streams are built on it next, and
	// ensure_scratch, which uses both, gives it its first storage.
	m_scratch_buffer = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true);
	m_scratch_streams = create_flash_vertex_streams(m_scratch_buffer);
	ensure_scratch(handler_scratch_vertices);
	load_materials();
}

render_handler_pelune::~render_handler_pelune()
{
	// Everything made from the driver is released before the driver itself is dropped. m_scratch
	// is not deleted here, since it points to the memory handed to the scratch buffer.
	m_scratch_streams = nullptr;
	m_scratch_buffer = nullptr;
	if (m_white)
		m_white->drop_ref();
	delete m_intersector;
	for (int i = 0; i < m_mask_stack.size(); ++i)
		delete m_mask_stack[i];
	m_driver->drop();
}

// Gives the batcher a material for each row of the blend table, from the effect file if it loads
// and else from the built-in renderer. The white bitmap comes last because its format depends on
// the material made for blend id 0.
void render_handler_pelune::load_materials()
{
	boost::intrusive_ptr<video::CMaterialRenderer> renderer = handler_effect_renderer(m_driver);
	m_has_effect = renderer != nullptr;
	if (m_has_effect)
	{
		for (const auto& row : handler_blend_techniques)
			m_batcher.createBlendModeMaterial(renderer, row.Blend, row.Technique);
	}
	else
	{
		log_error("%s has no effect \"%s\": the built-in fallback material draws\n", EFFECT_FILE, EFFECT_NAME);
		renderer = handler_fallback_renderer(m_driver);
		// The fallback's first technique serves each row, whatever technique name the row lists.
		// Without a renderer or a technique no material is created here.
		if (renderer && renderer->getTechniqueCount() > 0)
			for (const auto& row : handler_blend_techniques)
				m_batcher.createBlendModeMaterial(renderer, row.Blend, renderer->getTechnique(0).Name.c_str());
	}
	// Without a colour parameter an alpha texture would draw black: the fallback's white is RGBA.
	make_white_bitmap(m_batcher.getMaterialData(0).m_colour_param != 0xFFFF || !m_batcher.hasMaterial(0));
}

// Makes the small white texture that solid fills and lines are drawn with: white times the vertex
// colour is the vertex colour, so they can go through the same textured path as bitmaps.
void render_handler_pelune::make_white_bitmap(bool alpha)
{
	unsigned char texels[handler_white_size * handler_white_size * 4];
	for (unsigned char& t : texels)
		t = 255;
	if (alpha)
		m_white = bitmap_info_ogl::create_alpha(m_driver, handler_white_size, handler_white_size, texels);
	else
	{
		image_rgba image(handler_white_size, handler_white_size);
		// A row is 4 texels of 4 bytes, so 16 bytes are set. The validity test in the loop
		// condition keeps an image without storage from being written to.
		for (int y = 0; image.is_valid() && y < handler_white_size; ++y)
			for (int i = 0; i < handler_white_size * 4; ++i)
				scanline(&image, y)[i] = 255;
		m_white = bitmap_info_ogl::create_rgba(m_driver, &image);
	}
	// The handler keeps its own reference, given back in the destructor. Creation may have failed,
	// which is why white_texture checks for null too.
	if (m_white)
		m_white->add_ref();
}

video::ITexture* render_handler_pelune::white_texture()
{
	if (!m_white)
		return nullptr;
	m_white->layout();
	return m_white->get_texture();
}

// Bitmaps

bitmap_info* render_handler_pelune::create_bitmap_info_empty()
{
	return new (swf::MEMHINT_DEFAULT) bitmap_info_ogl(m_driver);
}

bitmap_info* render_handler_pelune::create_bitmap_info_alpha(int width, int height, unsigned char* data)
{
	return bitmap_info_ogl::create_alpha(m_driver, width, height, data);
}

bitmap_info* render_handler_pelune::create_bitmap_info_rgb(image_rgb* image)
{
	return bitmap_info_ogl::create_rgb(m_driver, image);
}

bitmap_info* render_handler_pelune::create_bitmap_info_rgba(image_rgba* image)
{
	return bitmap_info_ogl::create_rgba(m_driver, image);
}

bitmap_info* render_handler_pelune::create_bitmap_info_texture(video::ITexture* texture)
{
	return bitmap_info_ogl::create_texture(m_driver, texture);
}

// Null for a null path, for a driver without a texture manager and for a texture that could not be
// had, so callers must check the result.
bitmap_info* render_handler_pelune::create_bitmap_info_file(const char* path)
{
	video::CTextureManager* textures = m_driver && path ? m_driver->getTextureManager() : nullptr;
	const boost::intrusive_ptr<video::ITexture> texture(textures ? textures->getTexture(path) : nullptr);
	return texture ? create_bitmap_info_texture(texture.get()) : nullptr;
}

bitmap_info* render_handler_pelune::create_bitmap_info_native(int width, int height, membuf* data)
{
	return bitmap_info_ogl::create_native(m_driver, width, height, data);
}

bitmap_info* render_handler_pelune::create_bitmap_info_target(int width, int height)
{
	return bitmap_info_ogl::create_target(m_driver, width, height);
}

// Frames

void render_handler_pelune::set_flash_transforms()
{
	m_driver->setTransform(video::ETS_PROJECTION, m_flash_projection);
	m_driver->setTransform(video::ETS_VIEW, m_flash_view);
	m_driver->setTransform(video::ETS_WORLD, m_flash_world);
}

// Saves the driver's state, resets the per-frame mask bookkeeping and builds the transforms that
// take movie coordinates to the screen. The saved values live in single members, so a second call
// before end_display would overwrite them; the pairs must not nest.
void render_handler_pelune::begin_display(rgba, int viewport_x, int viewport_y, int viewport_width,
	int viewport_height, float x0, float x1, float y0, float y1)
{
	// Kept for is_visible. The bounds may be given in either order, so the absolute difference is
	// taken.
	m_display_width = std::fabs(x1 - x0);
	m_display_height = std::fabs(y1 - y0);
	m_saved_projection = m_driver->getTransform(video::ETS_PROJECTION);
	m_saved_view = m_driver->getTransform(video::ETS_VIEW);
	m_saved_world = m_driver->getTransform(video::ETS_WORLD);
	m_saved_batching = m_driver->getOption(video::EVDO_BATCHING);
	m_driver->getRenderState(m_saved_state);
	// The viewport comes in as position and size, but the rectangle wants two corners: x 10 with
	// width 100 becomes 10 to 110.
	if (video::IRenderTarget* target = m_driver->getCurrentRenderTarget())
		target->setViewport(core::rect<s32>(viewport_x, viewport_y, viewport_x + viewport_width,
			viewport_y + viewport_height));
	m_batcher.beginFrame();
	m_batcher.resetFrameState();
	m_driver->setOption(video::EVDO_BATCHING, false);
	m_driver->clearBuffers(2);

	// Masks start over each frame: depth 0 is the unmasked level and the first mask moves it to
	// 0.001. The triangle lists are emptied but stay allocated, so later frames reuse them.
	m_mask_level = 0;
	m_mask_depth = 0.0f;
	m_masks_this_frame = 0;
	m_mask_work = 0;
	m_mask_budget_told = false;
	for (int i = 0; i < m_mask_stack.size(); ++i)
		m_mask_stack[i]->resize(0);

	m_flash_projection = core::buildProjectionMatrixOrtho(2.0f, -2.0f, -1.0f, 1.0f);
	m_flash_view = core::CMatrix4<float>();
	const float w = x1 - x0, h = y1 - y0;
	// Maps x0..x1 and y0..y1 to -1..1. With x0 = 0 and x1 = 11000 the scale is 2 / 11000 and the
	// shift -1, so x = 0 goes to -1 and x = 11000 to 1. An empty range skips this step, which
	// would divide by zero.
	if (w != 0 && h != 0)
	{
		m_flash_view[0] = 2.0f / w;
		m_flash_view[5] = 2.0f / h;
		m_flash_view[10] = -1.0f;
		m_flash_view.setTranslation(core::vector3d<float>(-(x1 + x0) / w, -(y1 + y0) / h, 0.0f));
	}
	m_flash_world = core::CMatrix4<float>();
	set_flash_transforms();
}

void render_handler_pelune::end_display()
{
	// What is still queued was meant for the Flash transforms and state, so it has to be drawn
	// before the saved ones return.
	flush();
	m_driver->setTransform(video::ETS_PROJECTION, m_saved_projection);
	m_driver->setTransform(video::ETS_VIEW, m_saved_view);
	m_driver->setTransform(video::ETS_WORLD, m_saved_world);
	m_driver->setOption(video::EVDO_BATCHING, m_saved_batching);
	m_driver->setRenderState(m_saved_state);
}

// Sets the three matrices of the last begin_display on the driver again, so that drawing can go on
// after other code has changed the driver's transforms.
void render_handler_pelune::end_display_callback()
{
	set_flash_transforms();
}

void render_handler_pelune::set_context(player_context* context)
{
	m_context = context;
	m_batcher.setContext(context);
}

// Ignored while a mask is being submitted: MASK_SUBMIT is also how the other methods recognise a
// submission, and only end_submit_mask ends it.
void render_handler_pelune::set_blend_mode(blend_mode::id mode)
{
	if (m_batcher.getBlend() == blend_mode::MASK_SUBMIT)
		return;
	if (m_mask_level > 0)
	{
		// Content queued so far must be drawn while the mask test is still on, so the flush comes
		// before the mask state is switched off. The test is switched on again once the new blend
		// is set.
		flush();
		m_batcher.applyMaskState(BufferedRenderer::MASK_OFF);
	}
	if (mode != m_batcher.getBlend())
		flush();
	m_batcher.setBlend(mode);
	if (m_mask_level > 0)
		m_batcher.applyMaskState(BufferedRenderer::MASK_USE);
}

void render_handler_pelune::set_target(bitmap_info* target)
{
	// Triangles already queued belong to the target that is current now, so they are drawn before
	// it changes. Null pops the target pushed by an earlier call.
	flush();
	if (!target)
	{
		m_driver->popRenderTarget();
		return;
	}
	bitmap_info_ogl* bitmap = dynamic_cast<bitmap_info_ogl*>(target);
	if (bitmap && bitmap->get_render_target())
		m_driver->pushRenderTarget(boost::intrusive_ptr<video::IRenderTarget>(bitmap->get_render_target()));
}

// Edges count as inside, so a rectangle that merely touches the border of the display is visible.
bool render_handler_pelune::is_visible(const rect& r)
{
	return r.m_x_min <= m_display_width && r.m_x_max >= 0 && r.m_y_max >= 0 && r.m_y_min <= m_display_height;
}

// Styles

void render_handler_pelune::fill_style_disable(int side)
{
	if (side == LEFT_STYLE || side == RIGHT_STYLE)
		m_styles[side].m_mode = MODE_DISABLED;
}

void render_handler_pelune::fill_style_color(int side, const rgba& color)
{
	if (side != LEFT_STYLE && side != RIGHT_STYLE)
		return;
	style& s = m_styles[side];
	s.m_mode = MODE_COLOR;
	s.m_bitmap = m_white;
	s.m_bitmap_matrix.set_identity();
	// The colour transform is applied here and not at draw time, so a later change of m_cxform
	// does not reach a style already set.
	s.m_color = m_cxform.transform(color);
}

void render_handler_pelune::fill_style_bitmap(int side, bitmap_info* bi, const matrix& m, bitmap_wrap_mode wrap)
{
	if (side != LEFT_STYLE && side != RIGHT_STYLE)
		return;
	style& s = m_styles[side];
	s.m_mode = wrap == WRAP_REPEAT ? MODE_BITMAP_WRAP : MODE_BITMAP_CLAMP;
	s.m_bitmap = bi;
	s.m_bitmap_matrix = m;
	s.m_smooth = true;
	// A copy is clamped, leaving m_cxform as it is. Column 0 of the transform becomes the vertex
	// colour that tints the bitmap: a factor of 0.5 gives 127.5, cut to 127.
	cxform cx = m_cxform;
	cx.clamp();
	s.m_color = rgba(static_cast<uint8_t>(cx.m_[0][0] * 255), static_cast<uint8_t>(cx.m_[1][0] * 255),
		static_cast<uint8_t>(cx.m_[2][0] * 255), static_cast<uint8_t>(cx.m_[3][0] * 255));
}

void render_handler_pelune::fill_style_smoothing(int side, bool smooth)
{
	if (side == LEFT_STYLE || side == RIGHT_STYLE)
		m_styles[side].m_smooth = smooth;
}

void render_handler_pelune::line_style_color(rgba color)
{
	m_styles[LINE_STYLE].m_mode = MODE_COLOR;
	m_styles[LINE_STYLE].m_color = m_cxform.transform(color);
}

// Drawing

void render_handler_pelune::ensure_scratch(int n)
{
	// The array only ever grows. Growing replaces it with zeroed memory and copies nothing over,
	// so callers ask for the size they need before writing vertices and must not hold an older
	// m_scratch pointer across the call.
	if (n <= m_scratch_capacity)
		return;
	u8* vertices = new u8[static_cast<std::size_t>(n) * sizeof(Vertex)]();
	// The buffer and m_scratch share this memory: vertices written through m_scratch are what
	// draw_line_strip hands to the driver through the streams.
	m_scratch_buffer->reset(static_cast<u32>(n * sizeof(Vertex)), vertices, true);
	m_scratch = reinterpret_cast<Vertex*>(vertices);
	m_scratch_capacity = n;
	m_scratch_streams->updateStates(false);
}

// Makes the bitmap's texture current in the batcher. A null bitmap, or one that is not a
// bitmap_info_ogl, sets a null texture.
void render_handler_pelune::use_texture_of(bitmap_info* bi, int wrap, bool smooth)
{
	bitmap_info_ogl* bitmap = dynamic_cast<bitmap_info_ogl*>(bi);
	if (bitmap)
		bitmap->layout();
	video::ITexture* texture = bitmap ? bitmap->get_texture() : nullptr;
	if (texture && bitmap->sampling_changes(wrap, smooth))
	{
		// The batch samples with the texture's state when it is drawn: what it already holds
		// is drawn first.
		if (texture == m_batcher.getTexture())
			flush();
		bitmap->set_sampling(wrap, smooth);
	}
	m_batcher.setTexture(texture);
}

// The common path of strips and indexed lists. Coordinates are x, y pairs; texture coordinates are
// worked out from them before the movie matrix is applied, and the result goes to the mask code or
// the batcher. Only the left fill style is used.
void render_handler_pelune::draw_triangles(const float* coords, int n, const unsigned short* indices, int count,
	video::E_PRIMITIVE_TYPE type)
{
	const style& fill = m_styles[LEFT_STYLE];
	// A disabled fill paints nothing; a mask's shapes still stamp their area whatever their paint.
	const bool unpainted = fill.m_mode == MODE_DISABLED && m_batcher.getBlend() != blend_mode::MASK_SUBMIT;
	if (fill.m_color.m_a == 0 || unpainted || n <= 0 || !coords)
		return;
	// One index past the vertices drops the whole call, before anything is written or queued; with
	// n = 4 the largest index allowed is 3.
	for (int k = 0; indices && k < count; ++k)
		if (indices[k] >= n)
		{
			log_error("triangle index %d past the %d vertices given\n", indices[k], n);
			return;
		}
	ensure_scratch(n + 2);
	for (int i = 0; i < n; ++i)
	{
		m_scratch[i].m_x = coords[2 * i];
		m_scratch[i].m_y = coords[2 * i + 1];
		// Content is drawn at the depth of the current mask, since inside a mask only an equal
		// depth passes the test.
		m_scratch[i].m_z = m_mask_depth;
	}
	if (fill.m_mode == MODE_COLOR)
	{
		use_texture_of(fill.m_bitmap, -1, true);
		for (int i = 0; i < n; ++i)
			m_scratch[i].m_u = m_scratch[i].m_v = 0;
	}
	else if (fill.m_mode == MODE_BITMAP_WRAP || fill.m_mode == MODE_BITMAP_CLAMP)
	{
		use_texture_of(fill.m_bitmap, fill.m_mode == MODE_BITMAP_WRAP ? video::ETC_REPEAT : video::ETC_CLAMP_TO_EDGE,
			fill.m_smooth);
		// The fill matrix gives a position in bitmap pixels, and dividing by the size turns it
		// into a texture coordinate: pixel 32 of a 64 wide bitmap gives 0.5. A missing or
		// zero-sized bitmap gives 0 and avoids the division.
		const int bw = fill.m_bitmap ? fill.m_bitmap->get_width() : 0;
		const int bh = fill.m_bitmap ? fill.m_bitmap->get_height() : 0;
		const float iw = bw > 0 ? 1.0f / bw : 0.0f, ih = bh > 0 ? 1.0f / bh : 0.0f;
		for (int i = 0; i < n; ++i)
		{
			float u, v;
			handler_transform(fill.m_bitmap_matrix, m_scratch[i].m_x, m_scratch[i].m_y, u, v);
			m_scratch[i].m_u = u * iw;
			m_scratch[i].m_v = v * ih;
		}
	}
	for (int i = 0; i < n; ++i)
	{
		Vertex& v = m_scratch[i];
		v.m_r = fill.m_color.m_r;
		v.m_g = fill.m_color.m_g;
		v.m_b = fill.m_color.m_b;
		v.m_a = fill.m_color.m_a;
		// This has to come after the texture coordinates, because the fill matrix expects the
		// shape's own coordinates and they are overwritten here.
		handler_transform(m_matrix, v.m_x, v.m_y, v.m_x, v.m_y);
	}
	// True means the triangles were kept for a nested mask, which end_submit_mask stamps after
	// cutting it by its parent; queuing them here as well would stamp the uncut area. A
	// first-level mask returns false and is queued like normal content.
	if (process_mask_intersection(m_scratch, n, indices, count, type))
		return;
	if (!indices || count == 0)
		m_batcher.queueBuffer(m_scratch, n, type);
	else
		m_batcher.queueIndexedTriangles(m_scratch, n, indices, count);
}

void render_handler_pelune::draw_mesh_strip(const void* coords, int vertex_count)
{
	draw_triangles(static_cast<const float*>(coords), vertex_count, nullptr, 0, video::EPT_TRIANGLE_STRIP);
}

void render_handler_pelune::draw_triangle_list(const void* coords, int vertex_count, const unsigned short* indices,
	int index_count)
{
	draw_triangles(static_cast<const float*>(coords), vertex_count, indices, index_count, video::EPT_TRIANGLES);
}

// Draws one quad with the matrix and colour passed in, not with the stored styles, and records it
// when a render cache is set. A fully transparent quad is neither drawn nor recorded.
void render_handler_pelune::draw_bitmap(const matrix& m, bitmap_info* bi, const rect& coords, const rect& uv,
	rgba color)
{
	if (color.m_a == 0)
		return;
	float x[4], y[4];
	handler_transform(m, coords.m_x_min, coords.m_y_min, x[0], y[0]);
	handler_transform(m, coords.m_x_max, coords.m_y_min, x[1], y[1]);
	handler_transform(m, coords.m_x_min, coords.m_y_max, x[2], y[2]);
	// An affine matrix turns a rectangle into a parallelogram, so the fourth corner follows from
	// the other three: (0, 0), (100, 0) and (0, 50) give (100, 50).
	x[3] = x[1] + x[2] - x[0];
	y[3] = y[1] + y[2] - y[0];
	use_texture_of(bi, video::ETC_CLAMP, true);
	ensure_scratch(4);
	const float us[4] = {uv.m_x_min, uv.m_x_max, uv.m_x_min, uv.m_x_max};
	const float vs[4] = {uv.m_y_min, uv.m_y_min, uv.m_y_max, uv.m_y_max};
	for (int i = 0; i < 4; ++i)
	{
		Vertex& v = m_scratch[i];
		v.m_x = m_pixel_snapping ? handler_snap(x[i]) : x[i];
		v.m_y = m_pixel_snapping ? handler_snap(y[i]) : y[i];
		v.m_z = m_mask_depth;
		v.m_u = us[i];
		v.m_v = vs[i];
		v.m_r = color.m_r;
		v.m_g = color.m_g;
		v.m_b = color.m_b;
		v.m_a = color.m_a;
	}
	// Corners 0 to 3 are top left, top right, bottom left and bottom right in the source
	// rectangle's order; the two triangles share the edge from 1 to 2.
	static const unsigned short quad[6] = {0, 1, 2, 2, 1, 3};
	if (!process_mask_intersection(m_scratch, 4, quad, 6, video::EPT_TRIANGLES))
		m_batcher.queueIndexedTriangles(m_scratch, 4, quad, 6);
	if (!m_render_cache)
		return;
	// The record notes where its data begins, so it must be built before the positions and indices
	// are appended. Its indices stay 0 to 3, counted from its own first position and not from the
	// start of the cache.
	render_cache::record r = {bi, color, m_render_cache->m_positions.size(), 4, m_render_cache->m_indices.size(), 6};
	for (int i = 0; i < 6; ++i)
		m_render_cache->m_indices.push_back(quad[i]);
	for (int i = 0; i < 4; ++i)
	{
		// The stored positions are already transformed and snapped; draw(render_cache*) replays
		// them without applying a matrix.
		m_render_cache->m_positions.push_back(render_cache::position{m_scratch[i].m_x, m_scratch[i].m_y, m_scratch[i].m_z});
		m_render_cache->m_uvs.push_back(render_cache::uv{m_scratch[i].m_u, m_scratch[i].m_v});
	}
	m_render_cache->m_records.push_back(r);
}

void render_handler_pelune::draw_line_strip(const void* coords, int vertex_count)
{
	// The lines go straight to the driver instead of through the batcher, so queued triangles are
	// drawn first to keep the painting order.
	flush();
	if (!coords || vertex_count <= 0)
		return;
	const float a = m_matrix.m_[0][0], b = m_matrix.m_[0][1], c = m_matrix.m_[1][0], d = m_matrix.m_[1][1];
	// The lengths of the matrix rows are averaged as the scale, and 20 style units make one unit
	// of width: scale 1 and style width 40 give (1 + 1) * 40 * 0.5 / 20 = 2.
	float width = (std::fabs(std::sqrt(a * a + b * b)) + std::fabs(std::sqrt(c * c + d * d))) *
		m_styles[LINE_STYLE].m_width * 0.5f / 20.0f;
	// Written as a negated comparison so that NaN also ends up as 1, as does a style width of 0.
	if (!(width > 1.0f))
		width = 1.0f;
	m_batcher.useLineMaterial(width, white_texture());
	ensure_scratch(vertex_count);
	const float* xy = static_cast<const float*>(coords);
	const rgba& color = m_styles[LINE_STYLE].m_color;
	for (int i = 0; i < vertex_count; ++i)
	{
		Vertex& v = m_scratch[i];
		handler_transform(m_matrix, xy[2 * i], xy[2 * i + 1], v.m_x, v.m_y);
		v.m_z = m_mask_depth;
		v.m_u = v.m_v = 0;
		v.m_r = color.m_r;
		v.m_g = color.m_g;
		v.m_b = color.m_b;
		v.m_a = color.m_a;
	}
	m_scratch_streams->setVertexCount(static_cast<u32>(vertex_count));
	const video::CPrimitiveStream lines(nullptr, 0, static_cast<u32>(vertex_count), 0, static_cast<u32>(vertex_count),
		static_cast<video::E_INDEX_TYPE>(0xFF), video::EPT_LINE_STRIP);
	m_driver->draw(m_scratch_streams, lines, nullptr);
}

// Render caches

void render_handler_pelune::set_render_cache(render_cache* cache)
{
	m_render_cache = cache;
	if (cache)
		cache->clear();
}

void render_handler_pelune::draw(render_cache* cache)
{
	if (!cache)
		return;
	for (int r = 0; r < cache->m_records.size(); ++r)
	{
		const render_cache::record& rec = cache->m_records[r];
		// A record whose ranges do not lie within the cache's arrays is skipped, and the remaining
		// ones are still drawn.
		if (rec.m_first_position < 0 || rec.m_position_count <= 0 || rec.m_first_index < 0 || rec.m_index_count <= 0 ||
			rec.m_first_position + rec.m_position_count > cache->m_positions.size() ||
			rec.m_first_position + rec.m_position_count > cache->m_uvs.size() ||
			rec.m_first_index + rec.m_index_count > cache->m_indices.size())
			continue;
		use_texture_of(rec.m_bitmap, -1, true);
		ensure_scratch(rec.m_position_count);
		for (int i = 0; i < rec.m_position_count; ++i)
		{
			const render_cache::position& p = cache->m_positions[rec.m_first_position + i];
			const render_cache::uv& t = cache->m_uvs[rec.m_first_position + i];
			Vertex& v = m_scratch[i];
			v.m_x = p.m_x;
			v.m_y = p.m_y;
			// Inside a mask the recorded depth would fail the equal test, as masks may have been
			// counted differently when it was recorded, so the current mask depth replaces it.
			v.m_z = m_mask_level > 0 ? m_mask_depth : p.m_z;
			v.m_u = t.m_u;
			v.m_v = t.m_v;
			v.m_r = rec.m_color.m_r;
			v.m_g = rec.m_color.m_g;
			v.m_b = rec.m_color.m_b;
			v.m_a = rec.m_color.m_a;
		}
		const unsigned short* indices = &cache->m_indices[rec.m_first_index];
		bool fits = true;
		// Indices count from the record's first position, so each must be below its position
		// count; otherwise the record is skipped before anything is queued.
		for (int k = 0; k < rec.m_index_count; ++k)
			fits = fits && indices[k] < rec.m_position_count;
		if (!fits)
			continue;
		if (!process_mask_intersection(m_scratch, rec.m_position_count, indices, rec.m_index_count,
				video::EPT_TRIANGLES))
			m_batcher.queueIndexedTriangles(m_scratch, rec.m_position_count, indices, rec.m_index_count);
	}
}

} // namespace swfrt
