/*
 * Places a node so that it turns towards the active camera, and keeps its bounding boxes in step
 * with that. On an update the parent's transformation is split into position and frame,
 * faceCamera() derives a rotation from the frame, the two billboard axes and the camera, and the
 * product becomes the absolute transformation. The update also marks the transformed box as stale,
 * and the box is rebuilt when it is next asked for. Without a billboard record, a scene manager or
 * an active camera the plain node behaviour applies.
 */
#include "collada/resource/CBillboardSceneNode.h"

#include <algorithm>
#include <cmath>

#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"

namespace pelune
{
namespace collada
{

namespace
{

typedef core::vector3d<f32> v3;
typedef core::CMatrix4<f32> m4;

const u32 AboutAxisB = 2;
const u32 AgainstViewDirection = 2;
//! Axes A and B closer to parallel than this give no frame to turn.
const f32 SmallestDeterminant = 1e-6f;

// Takes a copy, because normalize() changes the vector it is called on.
v3 normalised(v3 v)
{
	return v.normalize();
}

v3 rotated(const m4& frame, const f32 (&axis)[3])
{
	v3 v(axis[0], axis[1], axis[2]);
	frame.rotateVect(v);
	return v;
}

//! A matrix with columns x, y and z (storage elements 0-2, 4-6 and 8-10).
m4 columns(const v3& x, const v3& y, const v3& z)
{
	m4 m(core::EM4CONST_NOTHING);
	f32* e = m.pointer();
	e[0] = x.X, e[1] = x.Y, e[2] = x.Z;
	e[4] = y.X, e[5] = y.Y, e[6] = y.Z;
	e[8] = z.X, e[9] = z.Y, e[10] = z.Z;
	e[15] = 1.0f;
	return m;
}

//! The rotation about unit axis by angle.
m4 aboutAxis(const v3& axis, f32 angle)
{
	// Goes through the half-angle quaternion (x, y, z, w). The sense is opposite to the right-hand
	// rule: 90 degrees about Z gives e[0] = 0 and e[1] = -1, which sends X to -Y. faceCamera()
	// picks the sign of its angle to suit this.
	const f32 s = std::sin(angle * 0.5f);
	const f32 w = std::cos(angle * 0.5f);
	const f32 x = axis.X * s, y = axis.Y * s, z = axis.Z * s;
	m4 r(core::EM4CONST_NOTHING);
	f32* e = r.pointer();
	e[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
	e[1] = 2.0f * x * y - 2.0f * w * z;
	e[2] = 2.0f * x * z + 2.0f * w * y;
	e[4] = 2.0f * x * y + 2.0f * w * z;
	e[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
	e[6] = 2.0f * y * z - 2.0f * w * x;
	e[8] = 2.0f * x * z - 2.0f * w * y;
	e[9] = 2.0f * y * z + 2.0f * w * x;
	e[10] = 1.0f - 2.0f * y * y - 2.0f * x * x;
	e[15] = 1.0f;
	return r;
}

//! Index of the unit axis v is exactly, or -1.
int unitAxis(const f32 (&v)[3])
{
	// The comparison is exact on purpose of the result being an index: (0, 1, 0) gives 1, while
	// (0, -1, 0) or a slightly tilted axis gives -1.
	for (int i = 0; i < 3; ++i)
		if (v[i] == 1.0f && v[(i + 1) % 3] == 0.0f && v[(i + 2) % 3] == 0.0f)
			return i;
	return -1;
}

f64 length(const v3& v)
{
	return std::sqrt(static_cast<f64>(v.X) * v.X + static_cast<f64>(v.Y) * v.Y + static_cast<f64>(v.Z) * v.Z);
}

} // namespace

CBillboardSceneNode::CBillboardSceneNode(const CColladaDatabase& database, const SNode* node)
	: CSceneNode(database, node), Billboard(node ? database.get(node->Billboard) : nullptr)
{
}

// Needs an active camera, which updateAbsolutePosition() has checked before the call. The parent
// frame must come without its translation.
m4 CBillboardSceneNode::faceCamera(const SBillboard& billboard, const m4& parentFrame, const v3& parentPosition) const
{
	const scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
	const f32* view = camera->getViewMatrix().pointer();
	// The second row of the view matrix is the camera's up direction in world space; the third row
	// is used the same way below.
	const v3 cameraUp(view[1], view[5], view[9]);

	const v3 a0 = normalised(rotated(parentFrame, billboard.AxisA));
	const v3 a1 = normalised(rotated(parentFrame, billboard.AxisB));
	// Builds a right-angled frame around A. With A = Z and B = Y, c is X and e is Y.
	const v3 c = normalised(a1.crossProduct(a0));
	const v3 e = normalised(a0.crossProduct(c));
	const v3 d = billboard.FacingReference == AgainstViewDirection
					 ? v3(-view[2], -view[6], -view[10])
					 : normalised(camera->getAbsolutePosition() - parentPosition);

	if (billboard.OrientationMode == AboutAxisB)
	{
		// f and g are the facing direction and axis A, each with its part along B removed, so the
		// angle between them is the turn about B alone.
		const v3 f = normalised(a1.crossProduct(d).crossProduct(a1));
		const v3 g = normalised(c.crossProduct(a1));
		// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
		f32 theta = std::acos(std::min(1.0f, std::max(-1.0f, f.dotProduct(g))));
		// When g to f is a right-handed turn about B the angle is negated, to match the sense of
		// aboutAxis().
		if (g.crossProduct(f).dotProduct(a1) >= 0.0f)
			theta = -theta;
		return aboutAxis(a1, theta);
	}

	const v3 r = normalised(d.crossProduct(cameraUp));
	const v3 u2 = normalised(r.crossProduct(d));
	// With d = Z and camera up = Y, r is -X and u2 is Y, so the target is the unit frame; hence
	// the minus sign on r.
	const m4 target = columns(-r, u2, d);
	const m4 frame = columns(c, e, a0);
	// A singular frame (axes A and B parallel) has the zero matrix as its inverse.
	m4 inverse(core::EM4CONST_NOTHING);
	if (!frame.getInverse(inverse))
		return m4(core::EM4CONST_NOTHING);
	// Undoes the current frame, then applies the target: A ends up along d, and e along u2.
	return target * inverse;
}

void CBillboardSceneNode::updateAbsolutePosition(bool recursive)
{
	const bool facing = Billboard && SceneManager && SceneManager->getActiveCamera();
	if (!facing)
	{
		CSceneNode::updateAbsolutePosition(recursive);
		return;
	}
	m4 parentFrame = Parent ? Parent->getAbsoluteTransformation() : m4();
	const v3 parentPosition = parentFrame.getTranslation();
	// The position is taken out first and put back on the left of the product, so the billboard
	// turns about its parent's position and not about the world origin.
	parentFrame.setTranslation(v3(0.0f, 0.0f, 0.0f));

	m4 placement;
	placement.setTranslation(parentPosition);
	AbsoluteTransformation = placement * faceCamera(*Billboard, parentFrame, parentPosition) * parentFrame *
							 getRelativeTransformation();
	// The matrix was assigned as a product, so a remembered identity state must not let later code
	// skip it.
	AbsoluteTransformation.setDefinitelyIdentityMatrix(false);
	Flags = (Flags & ~(scene::ESNF_RELATIVE_CHANGED | scene::ESNF_PARENT_CHANGED)) | scene::ESNF_ABSOLUTE_CHANGED |
			scene::ESNF_TRANSFORMED_BOX_STALE;
	// Children come after the node's own matrix, which they build on.
	if (recursive)
		for (scene::ISceneNode& child : ChildNodes)
			child.updateAbsolutePosition(true);
}

void CBillboardSceneNode::computeBoundingBox()
{
	CSceneNode::computeBoundingBox();
	// The half size is the longer distance from the origin to the two stored corners: (-1, -2, -2)
	// and (2, 3, 6) give 3 and 7, so the cube spans -7 to 7.
	const f32 l = static_cast<f32>(std::max(length(Box.MinEdge), length(Box.MaxEdge)));
	// Turning about B leaves the extent along B alone, so that side keeps its original bounds when
	// B is exactly a coordinate axis.
	const int kept = Billboard && Billboard->OrientationMode == AboutAxisB ? unitAxis(Billboard->AxisB) : -1;
	core::aabbox3d<f32> box(-l, -l, -l, l, l, l);
	if (kept >= 0)
	{
		(&box.MinEdge.X)[kept] = (&Box.MinEdge.X)[kept];
		(&box.MaxEdge.X)[kept] = (&Box.MaxEdge.X)[kept];
	}
	Box = box;
}

const core::aabbox3d<f32>& CBillboardSceneNode::getTransformedBoundingBox() const
{
	if (!(Flags & scene::ESNF_TRANSFORMED_BOX_STALE))
		return TransformedBoundingBox;
	const core::aabbox3d<f32>& box = getBoundingBox();
	if (!Parent)
		TransformedBoundingBox = box;
	else
	{
		const f32* m = Parent->getAbsoluteTransformation().pointer();
		const f32 low[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
		const f32 high[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
		f32 outLow[3], outHigh[3];
		// Starts from the translation and adds, per matrix element, the smaller product to the low
		// side and the larger to the high side. An element of -2 with bounds 1 and 3 adds -6 and
		// -2, so negative elements need no special case.
		for (u32 i = 0; i < 3; ++i)
		{
			outLow[i] = outHigh[i] = m[12 + i];
			for (u32 j = 0; j < 3; ++j)
			{
				const f32 a = m[i + 4 * j] * low[j];
				const f32 b = m[i + 4 * j] * high[j];
				outLow[i] += std::min(a, b);
				outHigh[i] += std::max(a, b);
			}
		}
		TransformedBoundingBox = core::aabbox3d<f32>(outLow[0], outLow[1], outLow[2], outHigh[0], outHigh[1],
			outHigh[2]);
	}
	Flags &= ~scene::ESNF_TRANSFORMED_BOX_STALE;
	return TransformedBoundingBox;
}

} // namespace collada
} // namespace pelune
