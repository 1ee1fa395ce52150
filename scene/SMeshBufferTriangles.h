#ifndef PELUNE_SCENE_SMESHBUFFERTRIANGLES_H
#define PELUNE_SCENE_SMESHBUFFERTRIANGLES_H

#include <vector>

#include "core/SAllocator.h"
#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace scene
{

class CMeshBuffer;

//! The positions and 16-bit triangle indices of a mesh buffer, copied out of its buffers
//! with every read checked against their sizes: the input of the connectivity and the
//! shadow volumes.
struct SMeshBufferTriangles
{
	std::vector<core::vector3d<f32>, core::SAllocator<core::vector3d<f32> > > Positions;
	std::vector<u16, core::SAllocator<u16> > Indices;

	//! False (and a log line) when the buffer has no three-float positions, no 16-bit
	//! index list, or streams that reach past their buffers.
	bool read(const CMeshBuffer& buffer);
	//! Indices without the trailing ones that make no whole triangle.
	u32 getTriangleCount() const { return static_cast<u32>(Indices.size() / 3); }
};

} // namespace scene
} // namespace pelune

#endif
