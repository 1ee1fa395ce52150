#ifndef SWFRT_BASE_BITMAP_INFO_H
#define SWFRT_BASE_BITMAP_INFO_H

#include "swfrt/base/membuf.h"
#include "swfrt/base/ref_counted.h"

namespace pelune
{
namespace video
{
class ITexture;
}
} // namespace pelune

namespace swfrt
{

class image_rgb;
class image_rgba;

// stand-in until Flash rendering is built
//! A bitmap of a movie as the renderer will hold it. Until the renderer exists the pixels are
//! kept here, rows packed (3 or 4 bytes a pixel), so that loaded movies can be inspected.
class bitmap_info : public ref_counted
{
public:
	enum format
	{
		FORMAT_EMPTY,
		FORMAT_RGB,
		FORMAT_RGBA,
		FORMAT_NATIVE
	};

	bitmap_info() : m_format(FORMAT_EMPTY), m_width(0), m_height(0), m_texture(nullptr) {}

	int get_width() const { return m_width; }
	int get_height() const { return m_height; }
	format get_format() const { return m_format; }
	const membuf& get_data() const { return m_data; }
	void set_texture(pelune::video::ITexture* texture) { m_texture = texture; }
	pelune::video::ITexture* get_texture() const { return m_texture; }

	format m_format;
	int m_width;
	int m_height;
	membuf m_data;

private:
	pelune::video::ITexture* m_texture;
};

namespace render
{

// stand-in until Flash rendering is built
// The image stays the caller's; the native form takes the buffer over (and frees it).
bitmap_info* create_bitmap_info_empty();
bitmap_info* create_bitmap_info_rgb(image_rgb* image);
bitmap_info* create_bitmap_info_rgba(image_rgba* image);
bitmap_info* create_bitmap_info_native(int width, int height, membuf* data);

} // namespace render

} // namespace swfrt

#endif
