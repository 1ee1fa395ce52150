#ifndef PELUNE_SCENE_ITRIANGLESELECTOR_H
#define PELUNE_SCENE_ITRIANGLESELECTOR_H

#include "core/CMatrix4.h"
#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "core/aabbox3d.h"
#include "core/line3d.h"
#include "core/triangle3d.h"

namespace pelune
{
namespace scene
{

//! The collision triangles of a node, queried whole, by box or by segment. Each query writes
//! at most arraySize triangles, in stored order, and reports how many it wrote; a null
//! transform means identity.
class ITriangleSelector : public virtual IReferenceCounted
{
public:
	virtual s32 getTriangleCount() const = 0;
	virtual void getTriangles(core::triangle3d<f32>* triangles, s32 arraySize, s32& outTriangleCount,
		const core::CMatrix4<f32>* transform) const = 0;
	//! The triangles not entirely on one side of the box on some axis.
	virtual void getTriangles(core::triangle3d<f32>* triangles, s32 arraySize, s32& outTriangleCount,
		const core::aabbox3d<f32>& box, const core::CMatrix4<f32>* transform) const = 0;
	//! The triangles the segment crosses strictly between its ends.
	virtual void getTriangles(core::triangle3d<f32>* triangles, s32 arraySize, s32& outTriangleCount,
		const core::line3d<f32>& line, const core::CMatrix4<f32>* transform) const = 0;
};

} // namespace scene
} // namespace pelune

#endif
