/*
 * Forwards the creation of bitmaps and video handlers to the installed renderer and supplies a
 * fallback when there is none: a placeholder for most bitmaps, null for file bitmaps and video
 * handlers. The handler is looked up anew on each creation call, so a placeholder made earlier
 * stays one after a renderer is installed. The mask rectangle is merely stored here for others to
 * read back.
 */
#include "swfrt/base/render_handler.h"

#include "swfrt/base/allocator.h"
#include "swfrt/base/bogus_bi.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/render.h"

namespace swfrt
{

render_handler* s_render_handler = nullptr;

namespace render
{

namespace
{

rect s_mask_bound;

bitmap_info* render_front_placeholder()
{
	return new (swf::MEMHINT_DEFAULT) bogus_bi();
}

} // namespace

bogus_bi::~bogus_bi() {}

bitmap_info* create_bitmap_info_native(int width, int height, membuf* data)
{
	if (s_render_handler)
		return s_render_handler->create_bitmap_info_native(width, height, data);
	// No handler took the buffer over, so it ends here; on either path the caller has given data
	// away.
	destructp(data);
	return render_front_placeholder();
}

bitmap_info* create_bitmap_info_texture(pelune::video::ITexture* texture)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_texture(texture) : render_front_placeholder();
}

bitmap_info* create_bitmap_info_file(const char* path)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_file(path) : nullptr;
}

bitmap_info* create_bitmap_info_rgba(image_rgba* image)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_rgba(image) : render_front_placeholder();
}

bitmap_info* create_bitmap_info_rgb(image_rgb* image)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_rgb(image) : render_front_placeholder();
}

bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data)
{
	return s_render_handler ? s_render_handler->create_bitmap_info_alpha(width, height, data)
							: render_front_placeholder();
}

bitmap_info* create_bitmap_info_empty()
{
	// These texels live on the stack, so the handler can read them only until the call below
	// returns.
	unsigned char texels[4] = {255, 0, 0, 0};
	return create_bitmap_info_alpha(2, 2, texels);
}

video_handler* create_video_handler()
{
	return s_render_handler ? s_render_handler->create_video_handler() : nullptr;
}

void set_mask_bound(const rect& bound)
{
	s_mask_bound = bound;
}

const rect* get_mask_bound()
{
	return &s_mask_bound;
}

} // namespace render
} // namespace swfrt
