#ifndef PELUNE_BATCH_BATCHUTILITIES_H
#define PELUNE_BATCH_BATCHUTILITIES_H

#include "core/Types.h"

namespace pelune
{
namespace video
{
class CMaterial;
class CPrimitiveStream;
} // namespace video

namespace core
{

//! Copies the elements both definitions have; always true.
bool copyParameter(video::CMaterial& destination, u16 destinationParameter, const video::CMaterial& source,
				   u16 sourceParameter);
//! Whether the two parameters hold the same value (exact floats, colorf within 1e-6).
bool compareParameter(const video::CMaterial& first, u16 firstParameter, const video::CMaterial& second,
					  u16 secondParameter);
//! Writes primitives [first, end) of source as rebased 16-bit triangles into the
//! destination's index buffer from destinationTriangle on. Unindexed sources take their
//! vertex range and count from delta plus their vertex start. Returns the bytes written for an unindexed source, 0
//! otherwise.
u32 overridePrimitiveStream(const video::CPrimitiveStream& source, u32 first, u32 end,
							video::CPrimitiveStream& destination, u32 destinationTriangle, s32 delta);

} // namespace core
} // namespace pelune

#endif
