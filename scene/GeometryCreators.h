#ifndef PELUNE_SCENE_GEOMETRYCREATORS_H
#define PELUNE_SCENE_GEOMETRYCREATORS_H

#include <boost/intrusive_ptr.hpp>

#include "core/SColor.h"
#include "core/Types.h"
#include "core/dimension2d.h"
#include "scene/CMesh.h"

namespace pelune
{
namespace video
{
class CImage;
class IVideoDriver;
} // namespace video

namespace scene
{

// Procedural meshes of one interleaved buffer (two for the arrow). mask selects the vertex
// attributes (Position always); Position, TexCoord0, Normal and Color0 are written, any
// other attribute of the mask is zero. A buffer of more than 65536 vertices takes 32-bit
// indices. Every triangle of non-zero area faces away from the solid.

//! A square in the xz plane facing +y.
boost::intrusive_ptr<CMesh> createPlaneMesh(u32 mask, video::IVideoDriver* driver, f32 size, video::SColor color);
//! 24 vertices, 36 indices.
boost::intrusive_ptr<CMesh> createCubeMesh(u32 mask, video::IVideoDriver* driver, f32 size);
//! Segments around and rings down, each at least 2 and their product at most 32767.
boost::intrusive_ptr<CMesh> createSphereMesh(u32 mask, video::IVideoDriver* driver, f32 radius, u32 segmentsAround,
	u32 rings);
//! Base ring on y = 0, apex at (apexX, length, 0); at least one segment.
boost::intrusive_ptr<CMesh> createConeMesh(u32 mask, video::IVideoDriver* driver, f32 radius, f32 length, u32 segments,
	video::SColor ringColor, video::SColor centreColor, f32 apexX);
//! Open or closed at the top; at least one segment.
boost::intrusive_ptr<CMesh> createCylinderMesh(u32 mask, video::IVideoDriver* driver, f32 radius, f32 length,
	u32 segments, video::SColor color, bool closeTop, f32 topX);
//! A cylinder shaft and a cone head above it.
boost::intrusive_ptr<CMesh> createArrowMesh(u32 mask, video::IVideoDriver* driver, u32 shaftSegments, u32 headSegments,
	f32 height, f32 shaftHeight, f32 shaftRadius, f32 headRadius, video::SColor shaftColor, video::SColor headColor);
//! A grid of W × H tiles centred on the origin, optionally shaped by sine hills; normals
//! point up on flat ground.
boost::intrusive_ptr<CMesh> createHillPlaneMesh(u32 mask, video::IVideoDriver* driver,
	const core::dimension2d<f32>& tileSize, const core::dimension2d<u32>& tileCount,
	const boost::intrusive_ptr<video::CMaterial>& material,
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap, f32 hillHeight,
	const core::dimension2d<f32>& hillCount, const core::dimension2d<f32>& textureRepeat);
//! Not built: always null.
boost::intrusive_ptr<CMesh> createTerrainMesh(video::CImage* texture, video::CImage* heightmap,
	const core::dimension2d<f32>& stretch, f32 maxHeight, video::IVideoDriver* driver,
	const core::dimension2d<s32>& defaultVertexBlockSize, bool debugBorders);

} // namespace scene
} // namespace pelune

#endif
