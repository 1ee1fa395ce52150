/*
 * Works out how many primitives a stream's indices or vertices form, ignoring incomplete ones at
 * the end.
 */
#include "video/driver/CPrimitiveStream.h"

namespace pelune
{
namespace video
{

u32 CPrimitiveStream::getPrimitiveCount() const
{
	// Signed and 64 bits wide, so that a strip with too few vertices goes negative and ends as 0.
	const s64 n = IndexCount;
	s64 count;
	switch (PrimitiveType)
	{
	case EPT_POINTS:
	case EPT_LINE_LOOP: count = n; break;
	case EPT_LINE_STRIP: count = n - 1; break;
	case EPT_LINES: count = n / 2; break;
	case EPT_TRIANGLE_STRIP:
	case EPT_TRIANGLE_FAN: count = n - 2; break;
	case EPT_TRIANGLES: count = n / 3; break;
	case EPT_QUAD_STRIP: count = (n - 2) / 2; break;
	case EPT_QUADS: count = n / 4; break;
	default: count = 0; break;
	}
	return count > 0 ? static_cast<u32>(count) : 0;
}

} // namespace video
} // namespace pelune
