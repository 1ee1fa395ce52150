/*
 * Sets up a scene camera from a model resource's camera record and aims it each time it registers
 * for drawing. The constructor takes the up axis, projection and clip distances from the records.
 * On registration the look-at point is taken from the target node if it is still valid, else from
 * a point ahead in the camera's own space, and the base camera does the rest. The target is
 * reference counted only when it is not one of the camera's ancestors.
 */
#include "collada/resource/CCameraSceneNode.h"

#include <cmath>

#include "collada/resource/CRootSceneNode.h"

namespace pelune
{
namespace collada
{

namespace
{

const f32 DegreesToRadians = 0.017453292f;
const u32 PerspectiveProjection = 0;
const f32 LookAhead = -100.0f;

//! The difference vector read as Euler angles in radians, as the resource's cameras always
//! took it; the view itself comes from the look-at point.
core::quaternion eulerQuaternion(const core::vector3d<f32>& angles)
{
	// Halved and evaluated in double precision; the result is narrowed to floats and then rescaled
	// to unit length if rounding moved it.
	const f64 hx = angles.X * 0.5, hy = angles.Y * 0.5, hz = angles.Z * 0.5;
	const f64 sx = std::sin(hx), cx = std::cos(hx);
	const f64 sy = std::sin(hy), cy = std::cos(hy);
	const f64 sz = std::sin(hz), cz = std::cos(hz);
	core::quaternion q;
	q.X = static_cast<f32>(sx * cy * cz - cx * sy * sz);
	q.Y = static_cast<f32>(cx * sy * cz + sx * cy * sz);
	q.Z = static_cast<f32>(cx * cy * sz - sx * sy * cz);
	q.W = static_cast<f32>(cx * cy * cz + sx * sy * sz);
	const f32 lengthSquared = q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W;
	if (lengthSquared != 1.0f && lengthSquared > 0.0f)
	{
		const f32 inverse = 1.0f / std::sqrt(lengthSquared);
		q.X *= inverse;
		q.Y *= inverse;
		q.Z *= inverse;
		q.W *= inverse;
	}
	return q;
}

} // namespace

CCameraSceneNode::CCameraSceneNode(const CColladaDatabase& database, const SCamera& camera)
	: scene::CCameraSceneNode(-1, core::vector3d<f32>(0.0f, 0.0f, 0.0f), core::vector3d<f32>(0.0f, 0.0f, 100.0f),
		  false),
	  collada::IObject(database, database.getText(camera.Id)), TargetNode(nullptr), TargetHeld(false),
	  Record(&camera), Root(nullptr)
{
	const SCollada* root = Database.getRoot();
	if (root)
		setUpFromAxis(root->UpAxis);
	setProjectionFromRecord();
	setNearValue(Record->Near);
	setFarValue(Record->Far);
}

CCameraSceneNode::~CCameraSceneNode()
{
	// The root lists this camera, so it must be told before the camera goes away.
	if (Root)
		Root->removeCamera(this);
	setTargetNode(nullptr);
}

scene::E_SCENE_NODE_TYPE CCameraSceneNode::getType() const
{
	return static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeType('d', 'a', 'e', 'c'));
}

void CCameraSceneNode::setUpFromAxis(u32 axis)
{
	// Axes 0, 1 and 2 mean X, Y and Z; another value keeps the up vector the base class has.
	if (axis > 2)
		return;
	core::vector3d<f32> up(0.0f, 0.0f, 0.0f);
	(&up.X)[axis] = 1.0f;
	setUpVector(up);
}

void CCameraSceneNode::setProjectionFromRecord()
{
	const f32 aspect = Record->AspectRatio;
	if (Record->Projection == PerspectiveProjection)
	{
		// Converts the recorded angle by way of the aspect ratio: 90 degrees at aspect 2 gives 2 *
		// atan(1 / 2), about 53.1 degrees or 0.927 radians.
		setFOV(2.0f * std::atan(std::tan(Record->FieldOfView * DegreesToRadians * 0.5f) / aspect));
		return;
	}
	IsOrthogonal = true;
	setAspectRatio(aspect);
	setMAG(Record->FieldOfView / aspect);
}

void CCameraSceneNode::setTargetNode(scene::ISceneNode* node)
{
	// Counting an ancestor would keep the subtree (and its file) alive for ever.
	const bool held = node && !isAncestorOrSelf(node);
	// The new node is grabbed before the old one is dropped, so setting the same target again
	// cannot destroy it in between.
	if (held)
		node->grab();
	if (TargetNode && TargetHeld)
		TargetNode->drop();
	TargetNode = node;
	TargetHeld = held;
}

scene::ISceneNode* CCameraSceneNode::liveTarget() const
{
	// An uncounted target may be gone already, so it is returned only while it is still found
	// among the ancestors. A null target yields null on either path.
	return TargetHeld || isAncestorOrSelf(TargetNode) ? TargetNode : nullptr;
}

const char* CCameraSceneNode::getTargetUID() const
{
	const char* target = Database.getText(Record->Target);
	return target ? target : "";
}

void CCameraSceneNode::faceTarget(scene::ISceneNode* target)
{
	// The target point is set before the camera's own position is refreshed, and the rotation
	// needs both.
	Target = target->getAbsolutePosition();
	updateAbsolutePosition(false);
	Rotation = eulerQuaternion(Target - getAbsolutePosition());
}

bool CCameraSceneNode::onRegisterSceneNode()
{
	if (scene::ISceneNode* target = liveTarget())
		faceTarget(target);
	else
	{
		core::vector3d<f32> ahead(0.0f, 0.0f, LookAhead);
		AbsoluteTransformation.transformVect(ahead);
		Target = ahead;
	}
	return scene::CCameraSceneNode::onRegisterSceneNode();
}

} // namespace collada
} // namespace pelune
