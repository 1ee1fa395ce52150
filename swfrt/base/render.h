#ifndef SWFRT_BASE_RENDER_H
#define SWFRT_BASE_RENDER_H

// The front end of the render handler: bitmaps are made through the installed handler, or
// are placeholders (render::bogus_bi) while none is. Images and bytes passed in stay the
// caller's, except the native buffer, which the handler takes over (and which is freed here
// when no handler takes it).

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
class video_handler;
struct rect;

namespace render
{

bitmap_info* create_bitmap_info_native(int width, int height, membuf* data);
bitmap_info* create_bitmap_info_texture(pelune::video::ITexture* texture);
//! The handler's bitmap of an image file; null without a handler (no placeholder).
bitmap_info* create_bitmap_info_file(const char* path);
bitmap_info* create_bitmap_info_rgba(image_rgba* image);
bitmap_info* create_bitmap_info_rgb(image_rgb* image);
bitmap_info* create_bitmap_info_alpha(int width, int height, unsigned char* data);
//! A 2x2 alpha bitmap whose top-left texel is 255 and the others 0.
bitmap_info* create_bitmap_info_empty();

//! The handler's video handler; null without a handler.
video_handler* create_video_handler();

void set_mask_bound(const rect& bound);
//! The last rectangle given to set_mask_bound, all zero before any.
const rect* get_mask_bound();

} // namespace render
} // namespace swfrt

#endif
