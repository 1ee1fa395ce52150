#ifndef PELUNE_CORE_COMPUTEBOUNDINGBOX_H
#define PELUNE_CORE_COMPUTEBOUNDINGBOX_H

#include "core/EVertexAttributeValueType.h"
#include "core/Types.h"

namespace pelune
{
namespace core
{

template <class T> class aabbox3d;

//! The box of count positions read stride bytes apart from data, each of valueCount
//! components of the given type (the first min(valueCount, 3) are used, missing ones are 0).
//! Compared in the value type, converted to float without scaling. count 0 gives the zero
//! box; an unknown value type leaves box unchanged. The caller guarantees the range.
void computeBoundingBox(const void* data, video::E_VERTEX_ATTRIBUTE_VALUE_TYPE type, u32 valueCount, u32 stride,
	u32 count, aabbox3d<float>& box);

} // namespace core
} // namespace pelune

#endif
