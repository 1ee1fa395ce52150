/*
 * Implements a node that is placed by a whole matrix: the matrix is stored as given and also split
 * into position, rotation and scale.
 */
#include "scene/CDummyTransformationSceneNode.h"

#include <cmath>

namespace pelune
{
namespace scene
{

namespace
{
// Reads the first three of a column's four values; a column of (0, 3, 4) gives 5.
f32 columnLength(const f32* m, u32 column)
{
	const f32* c = m + 4 * column;
	return static_cast<f32>(std::sqrt(static_cast<f64>(c[0] * c[0] + c[1] * c[1] + c[2] * c[2])));
}
} // namespace

CDummyTransformationSceneNode::CDummyTransformationSceneNode(s32 id) : IDummyTransformationSceneNode(id)
{
	setAutomaticCulling(EAC_OFF);
}

ISceneNode* CDummyTransformationSceneNode::clone()
{
	CDummyTransformationSceneNode* node = new CDummyTransformationSceneNode(getID());
	node->cloneMembers(this);
	node->RelativeTransformationMatrix = RelativeTransformationMatrix;
	node->Box = Box;
	return node;
}

void CDummyTransformationSceneNode::setRelativeTransformationMatrix(const core::CMatrix4<f32>& m)
{
	RelativeTransformationMatrix = m;
	const f32* p = m.pointer();
	// Elements 12 to 14 hold the translation, matching the column layout columnLength reads with
	// its step of four.
	setPosition(core::vector3d<f32>(p[12], p[13], p[14]));
	setRotation(core::quaternion(m));
	setScale(core::vector3d<f32>(columnLength(p, 0), columnLength(p, 1), columnLength(p, 2)));
}

} // namespace scene
} // namespace pelune
