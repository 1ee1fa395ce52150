#ifndef PELUNE_SCENE_IMESHCACHE_H
#define PELUNE_SCENE_IMESHCACHE_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SColor.h"
#include "core/dimension2d.h"
#include "scene/IAnimatedMesh.h"

namespace pelune
{
namespace video
{
class CImage;
class CMaterial;
class CMaterialVertexAttributeMap;
} // namespace video

namespace scene
{

//! Meshes loaded from files or generated, kept under a name so that the second request
//! for a name gets the same mesh.
class IMeshCache : public virtual IReferenceCounted
{
public:
	virtual void addMesh(const char* name, const boost::intrusive_ptr<IAnimatedMesh>& mesh) = 0;
	virtual void removeMesh(const IAnimatedMesh* mesh) = 0;
	//! Removes the entry whose frame 0 is mesh.
	virtual void removeMesh(const IMesh* mesh) = 0;
	virtual u32 getMeshCount() const = 0;
	virtual s32 getMeshIndex(const IAnimatedMesh* mesh) const = 0;
	virtual s32 getMeshIndex(const IMesh* mesh) const = 0;
	virtual boost::intrusive_ptr<IAnimatedMesh> getMeshByIndex(u32 index) const = 0;
	virtual boost::intrusive_ptr<IAnimatedMesh> getMeshByFilename(const char* name) const = 0;
	//! Texts stay valid until the cache next changes.
	virtual const char* getMeshFilename(u32 index) const = 0;
	virtual const char* getMeshFilename(const IAnimatedMesh* mesh) const = 0;
	virtual const char* getMeshFilename(const IMesh* mesh) const = 0;
	virtual bool setMeshFilename(u32 index, const char* name) = 0;
	virtual bool setMeshFilename(const IAnimatedMesh* mesh, const char* name) = 0;
	virtual bool setMeshFilename(const IMesh* mesh, const char* name) = 0;
	virtual bool isMeshLoaded(const char* name) const = 0;
	virtual void clear() = 0;
	//! Drops every mesh that only the cache holds.
	virtual void clearUnusedMeshes() = 0;

	// Generators: a cached name answers the cached mesh whatever the other arguments say.
	virtual boost::intrusive_ptr<IAnimatedMesh> addHillPlaneMesh(
		u32 mask, const char* name, const core::dimension2d<f32>& tileSize, const core::dimension2d<u32>& tileCount,
		const boost::intrusive_ptr<video::CMaterial>& material,
		const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap, f32 hillHeight,
		const core::dimension2d<f32>& hillCount, const core::dimension2d<f32>& textureRepeat) = 0;
	virtual boost::intrusive_ptr<IAnimatedMesh> addTerrainMesh(const char* name, video::CImage* texture,
															   video::CImage* heightmap,
															   const core::dimension2d<f32>& stretch, f32 maxHeight,
															   const core::dimension2d<s32>& blockSize) = 0;
	virtual boost::intrusive_ptr<IAnimatedMesh> addArrowMesh(u32 mask, const char* name, video::SColor shaftColor,
															 video::SColor headColor, u32 shaftSegments,
															 u32 headSegments, f32 height, f32 shaftHeight,
															 f32 shaftWidth, f32 headWidth) = 0;
	virtual boost::intrusive_ptr<IAnimatedMesh> addSphereMesh(u32 mask, const char* name, f32 radius,
															  u32 segmentsAround, u32 segmentsUp) = 0;
};

} // namespace scene
} // namespace pelune

#endif
