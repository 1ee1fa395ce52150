/*
 * Allocates and releases the pixel block behind the image types.
 */
#include "swfrt/base/image_base.h"

#include <climits>

namespace swfrt
{

image_base::image_base(id_image type, int width, int height, int pitch)
	: m_type(type), m_data(nullptr), m_width(width), m_height(height), m_pitch(pitch)
{
	const long long bytes = static_cast<long long>(height) * pitch;
	if (width < 0 || height < 0 || pitch < 0 || bytes > INT_MAX)
		return;
	// An empty image still asks for one byte, so that null data can only mean failure.
	m_data = static_cast<uint8_t*>(malloc_internal(static_cast<std::size_t>(bytes > 0 ? bytes : 1), swf::MEMHINT_DEFAULT));
}

image_base::~image_base()
{
	free_internal(m_data, 0);
}

} // namespace swfrt
