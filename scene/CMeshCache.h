/*
 * Declares a store of named, shared animated meshes that can be searched by index, by name or by
 * mesh pointer, and that also offers calls to add generated shapes under a name. Everything rests
 * on one vector, Entries, and an index is a position in it. Adding, removing or renaming can move
 * entries, so an index holds good only until the next such call and has to be looked up again
 * afterwards.
 */
#ifndef PELUNE_SCENE_CMESHCACHE_H
#define PELUNE_SCENE_CMESHCACHE_H

#include <vector>

#include "core/SAllocator.h"
#include "core/String.h"
#include "scene/IMeshCache.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

//! Entries of a lower-cased name and a mesh, kept sorted by name (bytes compared as signed)
//! for a bisection lookup; every add and rename re-sorts with a heap sort.
class CMeshCache : public IMeshCache
{
public:
	struct MeshEntry
	{
		core::stringc Name;
		// A counted reference: the mesh lives at least as long as its entry, even when every other
		// holder has let go.
		boost::intrusive_ptr<IAnimatedMesh> Mesh;
	};

	explicit CMeshCache(video::IVideoDriver* driver) : Driver(driver) {}
	~CMeshCache() override;

	void addMesh(const char* name, const boost::intrusive_ptr<IAnimatedMesh>& mesh) override;
	void removeMesh(const IAnimatedMesh* mesh) override;
	void removeMesh(const IMesh* mesh) override;
	u32 getMeshCount() const override { return static_cast<u32>(Entries.size()); }
	// The result is signed while getMeshByIndex takes an unsigned index, so test it for a negative
	// value before passing it on; -1 would turn into 4294967295.
	s32 getMeshIndex(const IAnimatedMesh* mesh) const override;
	s32 getMeshIndex(const IMesh* mesh) const override;
	boost::intrusive_ptr<IAnimatedMesh> getMeshByIndex(u32 index) const override;
	boost::intrusive_ptr<IAnimatedMesh> getMeshByFilename(const char* name) const override;
	const char* getMeshFilename(u32 index) const override;
	const char* getMeshFilename(const IAnimatedMesh* mesh) const override;
	const char* getMeshFilename(const IMesh* mesh) const override;
	bool setMeshFilename(u32 index, const char* name) override;
	bool setMeshFilename(const IAnimatedMesh* mesh, const char* name) override;
	bool setMeshFilename(const IMesh* mesh, const char* name) override;
	bool isMeshLoaded(const char* name) const override;
	void clear() override;
	void clearUnusedMeshes() override;

	boost::intrusive_ptr<IAnimatedMesh> addHillPlaneMesh(
		u32 mask, const char* name, const core::dimension2d<f32>& tileSize, const core::dimension2d<u32>& tileCount,
		const boost::intrusive_ptr<video::CMaterial>& material,
		const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap, f32 hillHeight,
		const core::dimension2d<f32>& hillCount, const core::dimension2d<f32>& textureRepeat) override;
	boost::intrusive_ptr<IAnimatedMesh> addTerrainMesh(const char* name, video::CImage* texture,
													   video::CImage* heightmap, const core::dimension2d<f32>& stretch,
													   f32 maxHeight,
													   const core::dimension2d<s32>& blockSize) override;
	boost::intrusive_ptr<IAnimatedMesh> addArrowMesh(u32 mask, const char* name, video::SColor shaftColor,
													 video::SColor headColor, u32 shaftSegments, u32 headSegments,
													 f32 height, f32 shaftHeight, f32 shaftWidth,
													 f32 headWidth) override;
	boost::intrusive_ptr<IAnimatedMesh> addSphereMesh(u32 mask, const char* name, f32 radius, u32 segmentsAround,
													  u32 segmentsUp) override;

private:
	s32 findFrameZero(const IMesh* mesh) const;
	void removeAt(u32 index);
	bool rename(s32 index, const char* name);
	void sortEntries();
	boost::intrusive_ptr<IAnimatedMesh> cacheGenerated(const char* name, const boost::intrusive_ptr<IMesh>& mesh);

	std::vector<MeshEntry, core::SAllocator<MeshEntry> > Entries;
	// The constructor copies this pointer and takes no reference, so the driver has to outlive any
	// use the cache makes of it.
	video::IVideoDriver* Driver;
};

} // namespace scene
} // namespace pelune

#endif
