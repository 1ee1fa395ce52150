/*
 * Stores animated meshes under lower-cased names and builds generated shapes on demand. The list
 * is kept sorted by name: adding and renaming sort it again, and lookup by name is a binary search
 * that depends on this order. Lookups by mesh pointer scan the list instead. The generators first
 * ask for the name and build only when it is not loaded.
 */
#include "scene/CMeshCache.h"

#include <algorithm>

#include "scene/GeometryCreators.h"
#include "scene/SAnimatedMesh.h"

namespace pelune
{
namespace scene
{

namespace
{

//! ASCII capitals only: no locale, bytes above 127 stay.
core::stringc meshCacheLowerName(const char* name)
{
	core::stringc lowered(name ? name : "");
	for (char& c : lowered)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c + 32);
	return lowered;
}

//! Bytes compared as signed values; a prefix sorts first.
bool meshCacheNameLess(const core::stringc& a, const core::stringc& b)
{
	const size_t common = std::min(a.size(), b.size());
	for (size_t i = 0; i < common; ++i)
	{
		// As signed values, bytes from 128 up sort before ASCII: 0xE9 is -23 and comes ahead of
		// 'a' at 97. Sorting and searching must share this rule, or the binary search misses
		// entries.
		const signed char x = static_cast<signed char>(a[i]);
		const signed char y = static_cast<signed char>(b[i]);
		if (x != y)
			return x < y;
	}
	return a.size() < b.size();
}

bool meshCacheEntryLess(const CMeshCache::MeshEntry& a, const CMeshCache::MeshEntry& b)
{
	return meshCacheNameLess(a.Name, b.Name);
}

} // namespace

CMeshCache::~CMeshCache() { clear(); }

void CMeshCache::sortEntries()
{
	if (Entries.size() < 2)
		return;
	// Heap sort is not stable, so entries with equal names may end up in either order.
	std::make_heap(Entries.begin(), Entries.end(), meshCacheEntryLess);
	std::sort_heap(Entries.begin(), Entries.end(), meshCacheEntryLess);
}

// Does not look for an existing entry: a name added twice is stored twice, and a lookup returns
// whichever sorts first. A null name is stored as the empty one.
void CMeshCache::addMesh(const char* name, const boost::intrusive_ptr<IAnimatedMesh>& mesh)
{
	MeshEntry entry;
	entry.Name = meshCacheLowerName(name);
	entry.Mesh = mesh;
	Entries.push_back(entry);
	sortEntries();
}

// Erasing keeps the others in order, so no new sort is needed, but later entries move down by one
// index. The caller checks the range.
void CMeshCache::removeAt(u32 index)
{
	Entries.erase(Entries.begin() + index);
}

void CMeshCache::removeMesh(const IAnimatedMesh* mesh)
{
	const s32 index = getMeshIndex(mesh);
	if (index >= 0)
		removeAt(static_cast<u32>(index));
}

void CMeshCache::removeMesh(const IMesh* mesh)
{
	const s32 index = findFrameZero(mesh);
	if (index >= 0)
		removeAt(static_cast<u32>(index));
}

s32 CMeshCache::getMeshIndex(const IAnimatedMesh* mesh) const
{
	if (!mesh)
		return -1;
	for (size_t i = 0; i < Entries.size(); ++i)
		if (Entries[i].Mesh.get() == mesh)
			return static_cast<s32>(i);
	return -1;
}

// Compares against the mesh that each entry returns for frame 0, so a mesh used only in another
// frame is not found. Entries without a mesh are skipped.
s32 CMeshCache::findFrameZero(const IMesh* mesh) const
{
	if (!mesh)
		return -1;
	for (size_t i = 0; i < Entries.size(); ++i)
		if (Entries[i].Mesh && Entries[i].Mesh->getMesh(0, 255, -1, -1).get() == mesh)
			return static_cast<s32>(i);
	return -1;
}

s32 CMeshCache::getMeshIndex(const IMesh* mesh) const { return findFrameZero(mesh); }

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::getMeshByIndex(u32 index) const
{
	return index < Entries.size() ? Entries[index].Mesh : boost::intrusive_ptr<IAnimatedMesh>();
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::getMeshByFilename(const char* name) const
{
	// A key with only the name filled in is enough, as the comparison reads nothing else.
	MeshEntry key;
	key.Name = meshCacheLowerName(name);
	auto at = std::lower_bound(Entries.begin(), Entries.end(), key, meshCacheEntryLess);
	// The search stops at the first name not less than the key, which need not be equal. With "a"
	// and "c" stored, "b" lands on "c"; since "b" is less than "c", the answer is empty.
	if (at == Entries.end() || meshCacheNameLess(key.Name, at->Name))
		return boost::intrusive_ptr<IAnimatedMesh>();
	return at->Mesh;
}

const char* CMeshCache::getMeshFilename(u32 index) const
{
	return index < Entries.size() ? Entries[index].Name.c_str() : nullptr;
}

const char* CMeshCache::getMeshFilename(const IAnimatedMesh* mesh) const
{
	const s32 index = getMeshIndex(mesh);
	// The text belongs to the entry, so the pointer should not be kept across a rename, a removal
	// or an added mesh.
	return index >= 0 ? Entries[static_cast<u32>(index)].Name.c_str() : nullptr;
}

const char* CMeshCache::getMeshFilename(const IMesh* mesh) const
{
	const s32 index = findFrameZero(mesh);
	return index >= 0 ? Entries[static_cast<u32>(index)].Name.c_str() : nullptr;
}

bool CMeshCache::rename(s32 index, const char* name)
{
	// A failed pointer lookup arrives here as -1, which is how the setMeshFilename overloads come
	// to return false.
	if (index < 0 || static_cast<u32>(index) >= Entries.size())
		return false;
	// Lower-cased like addMesh: lookups lower-case their key, so a capital would hide the entry.
	Entries[static_cast<u32>(index)].Name = meshCacheLowerName(name);
	// The new name may belong elsewhere in the order, so the index passed in may now refer to
	// another entry.
	sortEntries();
	return true;
}

bool CMeshCache::setMeshFilename(u32 index, const char* name)
{
	return index < Entries.size() && rename(static_cast<s32>(index), name);
}

bool CMeshCache::setMeshFilename(const IAnimatedMesh* mesh, const char* name)
{
	return rename(getMeshIndex(mesh), name);
}

bool CMeshCache::setMeshFilename(const IMesh* mesh, const char* name) { return rename(findFrameZero(mesh), name); }

// An entry stored with an empty mesh counts as not loaded.
bool CMeshCache::isMeshLoaded(const char* name) const { return getMeshByFilename(name) != nullptr; }

void CMeshCache::clear()
{
	Entries.clear();
	Entries.shrink_to_fit();
}

void CMeshCache::clearUnusedMeshes()
{
	u32 i = 0;
	while (i < Entries.size())
	{
		// A count of 1 means that only the cache holds the animated mesh. After a removal the next
		// entry slides into place i, so i advances only when the entry stays.
		if (Entries[i].Mesh && Entries[i].Mesh->getReferenceCount() == 1)
			removeAt(i);
		else
			++i;
	}
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::cacheGenerated(const char* name, const boost::intrusive_ptr<IMesh>& mesh)
{
	// A failed build is not cached, so a later call with the same name tries again.
	if (!mesh)
		return boost::intrusive_ptr<IAnimatedMesh>();
	boost::intrusive_ptr<SAnimatedMesh> animated(new SAnimatedMesh());
	animated->addMesh(mesh);
	// Comes after addMesh, so that the box takes in the mesh just added.
	animated->recalculateBoundingBox();
	addMesh(name, animated);
	return animated;
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::addHillPlaneMesh(
	u32 mask, const char* name, const core::dimension2d<f32>& tileSize, const core::dimension2d<u32>& tileCount,
	const boost::intrusive_ptr<video::CMaterial>& material,
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap, f32 hillHeight,
	const core::dimension2d<f32>& hillCount, const core::dimension2d<f32>& textureRepeat)
{
	if (!name)
		return boost::intrusive_ptr<IAnimatedMesh>();
	// The name alone decides: a loaded mesh is returned as it is, and the other arguments are
	// ignored.
	if (isMeshLoaded(name))
		return getMeshByFilename(name);
	return cacheGenerated(name, createHillPlaneMesh(mask, Driver, tileSize, tileCount, material, attributeMap,
													hillHeight, hillCount, textureRepeat));
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::addTerrainMesh(const char* name, video::CImage* texture,
																video::CImage* heightmap,
																const core::dimension2d<f32>& stretch, f32 maxHeight,
																const core::dimension2d<s32>& blockSize)
{
	if (!name)
		return boost::intrusive_ptr<IAnimatedMesh>();
	if (isMeshLoaded(name))
		return getMeshByFilename(name);
	return cacheGenerated(name, createTerrainMesh(texture, heightmap, stretch, maxHeight, Driver, blockSize, false));
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::addArrowMesh(u32 mask, const char* name, video::SColor shaftColor,
															 video::SColor headColor, u32 shaftSegments,
															 u32 headSegments, f32 height, f32 shaftHeight,
															 f32 shaftWidth, f32 headWidth)
{
	if (!name)
		return boost::intrusive_ptr<IAnimatedMesh>();
	if (isMeshLoaded(name))
		return getMeshByFilename(name);
	return cacheGenerated(name, createArrowMesh(mask, Driver, shaftSegments, headSegments, height, shaftHeight,
												shaftWidth, headWidth, shaftColor, headColor));
}

boost::intrusive_ptr<IAnimatedMesh> CMeshCache::addSphereMesh(u32 mask, const char* name, f32 radius,
															  u32 segmentsAround, u32 segmentsUp)
{
	if (!name)
		return boost::intrusive_ptr<IAnimatedMesh>();
	// Asking for "ball" with radius 10 and later with radius 5 returns the first sphere both
	// times; another size needs another name.
	if (isMeshLoaded(name))
		return getMeshByFilename(name);
	return cacheGenerated(name, createSphereMesh(mask, Driver, radius, segmentsAround, segmentsUp));
}

} // namespace scene
} // namespace pelune
