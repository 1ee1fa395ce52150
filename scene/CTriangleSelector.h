#ifndef PELUNE_SCENE_CTRIANGLESELECTOR_H
#define PELUNE_SCENE_CTRIANGLESELECTOR_H

#include <vector>

#include "core/SAllocator.h"
#include "core/vector3d.h"
#include "scene/ITriangleSelector.h"

namespace pelune
{
namespace scene
{

class IMesh;
class ISceneNode;

//! A flat list of a mesh's triangles, in the mesh's space or, baked, in the node's world
//! space. Unbaked queries move the box or segment into the stored space once by the node's
//! inverse world matrix and transform only what they write.
class CTriangleSelector : public ITriangleSelector
{
public:
	//! The triangle lists of the mesh; node may be null (and must outlive the selector).
	CTriangleSelector(const IMesh& mesh, const ISceneNode* node, bool bake);

	s32 getTriangleCount() const override { return static_cast<s32>(Triangles.size()); }
	void getTriangles(core::triangle3d<f32>* triangles, s32 arraySize, s32& outTriangleCount,
		const core::CMatrix4<f32>* transform) const override;
	void getTriangles(core::triangle3d<f32>* triangles, s32 arraySize, s32& outTriangleCount,
		const core::aabbox3d<f32>& box, const core::CMatrix4<f32>* transform) const override;
	void getTriangles(core::triangle3d<f32>* triangles, s32 arraySize, s32& outTriangleCount,
		const core::line3d<f32>& line, const core::CMatrix4<f32>* transform) const override;

	const std::vector<core::triangle3d<f32>, core::SAllocator<core::triangle3d<f32> > >& getStoredTriangles() const
	{
		return Triangles;
	}

private:
	//! The query's transform combined with the node's world matrix when it applies per query.
	core::CMatrix4<f32> combinedTransform(const core::CMatrix4<f32>* transform) const;
	//! The node's inverse world matrix when queries must move into the stored space.
	bool queryInverse(core::CMatrix4<f32>& inverse) const;
	static void write(core::triangle3d<f32>& out, const core::triangle3d<f32>& in, const core::CMatrix4<f32>& m);

	const ISceneNode* Node;
	std::vector<core::triangle3d<f32>, core::SAllocator<core::triangle3d<f32> > > Triangles;
	bool Bake;
};

} // namespace scene
} // namespace pelune

#endif
