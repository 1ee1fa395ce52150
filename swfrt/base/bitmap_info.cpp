#include "swfrt/base/bitmap_info.h"

#include <cstring>

#include "swfrt/base/allocator.h"
#include "swfrt/base/image_rgb.h"
#include "swfrt/base/image_rgba.h"

namespace swfrt
{
namespace render
{

namespace
{

bitmap_info* copy_rows(const image_base* image, int pixel_bytes, bitmap_info::format format)
{
	bitmap_info* info = new (swf::MEMHINT_DEFAULT) bitmap_info();
	if (!info || !image || !image->is_valid())
		return info;
	const int row = image->m_width * pixel_bytes;
	if (row == 0 || image->m_height == 0 || !info->m_data.resize(row * image->m_height))
		return info;
	info->m_format = format;
	info->m_width = image->m_width;
	info->m_height = image->m_height;
	uint8_t* out = static_cast<uint8_t*>(info->m_data.data());
	for (int y = 0; y < image->m_height; ++y)
		std::memcpy(out + static_cast<std::size_t>(row) * y, scanline(image, y), static_cast<std::size_t>(row));
	return info;
}

} // namespace

bitmap_info* create_bitmap_info_empty()
{
	return new (swf::MEMHINT_DEFAULT) bitmap_info();
}

bitmap_info* create_bitmap_info_rgb(image_rgb* image)
{
	return copy_rows(image, 3, bitmap_info::FORMAT_RGB);
}

bitmap_info* create_bitmap_info_rgba(image_rgba* image)
{
	return copy_rows(image, 4, bitmap_info::FORMAT_RGBA);
}

bitmap_info* create_bitmap_info_native(int width, int height, membuf* data)
{
	bitmap_info* info = new (swf::MEMHINT_DEFAULT) bitmap_info();
	if (info && data)
	{
		info->m_format = bitmap_info::FORMAT_NATIVE;
		info->m_width = width;
		info->m_height = height;
		info->m_data = *data;
	}
	destructp(data);
	return info;
}

} // namespace render
} // namespace swfrt
