/*
 * Turns a position, target, up vector and lens settings into projection and view matrices and a
 * culling frustum. Lens setters rebuild the projection at once, whereas the target and up vector
 * are merely stored. Registration then calls recalculateMatrices, which derives the view, the
 * product, the inverse and finally the planes and box, in that order because each step reads
 * earlier results. When the active camera is rendered, it passes projection and view to the
 * driver. Input events take a separate path to the attached animators.
 */
#include "scene/CCameraSceneNode.h"

#include <cmath>

#include <boost/container/small_vector.hpp>

#include "core/attributes/IAttributes.h"
#include "core/coreMath.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNodeAnimator.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace scene
{

namespace
{

typedef core::vector3d<f32> vector3df;

// Both vectors must have unit length, as the dot product is then the cosine of their angle. The
// absolute value also catches opposite directions, and the tolerance covers angles up to about
// 0.08 degrees.
bool isParallel(const vector3df& dir, const vector3df& up)
{
	const f32 d = std::fabs(dir.dotProduct(up));
	return d + 0.000001f >= 1.0f && d - 0.000001f <= 1.0f;
}

// A zero vector stays zero. If the target equals the position, the direction is therefore zero, is
// never parallel to up, and up is used as it is.
vector3df unit(vector3df v)
{
	const f32 n = v.dotProduct(v);
	return n != 0.0f ? v / std::sqrt(n) : v;
}

// The up vector for the look-at matrix: the camera's own unless it runs along the view,
// then tilted toward x, or toward z when the view itself runs along x.
vector3df lookAtUp(const vector3df& dir, const vector3df& up)
{
	if (!isParallel(dir, up))
		return up;
	const vector3df towardX(up.X + 0.5f, up.Y, up.Z);
	// The tilted vector is no longer of unit length, so it is normalised for the test alone. For
	// dir and up both (0,1,0), (0.5,1,0) gives a dot product of about 0.89 and is accepted. For
	// both (1,0,0), (1.5,0,0) is still parallel, so (1,0,0.5) is returned.
	if (!isParallel(dir, unit(towardX)))
		return towardX;
	return vector3df(up.X, up.Y, up.Z + 0.5f);
}

// Corner where the far plane meets planes a and b; false when they share no point.
bool farCorner(const core::plane3d<f32>& far, const core::plane3d<f32>& a, const core::plane3d<f32>& b,
	vector3df& corner)
{
	const f32 la = far.Normal.getLength();
	const f32 lb = a.Normal.getLength();
	const f32 c = far.Normal.dotProduct(a.Normal);
	// This is valid for unit normals, which recalculateViewArea provides before calling. Parallel
	// planes, or a plane whose normal is zero, bring det to 0 and give no corner.
	const f32 det = la * lb - c * c;
	if (std::fabs(det) < 0.00000001f)
		return false;
	const vector3df direction = far.Normal.crossProduct(a.Normal);
	// The point lies on both planes, and t slides it along their common line to plane b. Take
	// planes z = 10, y = 2 and x = -3 with normals (0,0,1), (0,1,0) and (-1,0,0): point is
	// (0,2,10), direction is (-1,0,0), t is 3 and the corner is (-3,2,10).
	const vector3df point =
		far.Normal * ((c * a.D - lb * far.D) / det) + a.Normal * ((c * far.D - la * a.D) / det);
	const f32 t2 = b.Normal.dotProduct(direction);
	if (t2 == 0.0f)
		return false;
	const f32 t = -(b.Normal.dotProduct(point) + b.D) / t2;
	corner = point + direction * t;
	return true;
}

} // namespace

CCameraSceneNode::CCameraSceneNode(s32 id, const core::vector3d<f32>& position, const core::vector3d<f32>& lookat,
	bool farToInfinity)
	: ICameraSceneNode(id, position, core::quaternion(), core::vector3d<f32>(1.0f, 1.0f, 1.0f)), Target(lookat),
	  UpVector(0.0f, 1.0f, 0.0f), MAG(1.0f), Fovy(core::PI / 2.5f), Aspect(4.0f / 3.0f), ZNear(1.0f),
	  ZFar(3000.0f), FarToInfinity(farToInfinity), InputReceiverEnabled(true)
{
	// A virtual call during construction reaches this class's version, not an override in a
	// derived class.
	recalculateProjectionMatrix();
	setAutomaticCulling(EAC_OFF);
}

// The given matrix lasts until the next recalculateProjectionMatrix, which any lens setter
// triggers. The flag decides which kind of matrix that call builds.
void CCameraSceneNode::setProjectionMatrix(const core::CMatrix4<f32>& projection, bool isOrthogonal)
{
	ViewArea.Matrices[SViewFrustum::EM_PROJECTION] = projection;
	IsOrthogonal = isOrthogonal;
}

void CCameraSceneNode::setNearValue(f32 value)
{
	ZNear = value;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarValue(f32 value)
{
	ZFar = value;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setAspectRatio(f32 aspect)
{
	Aspect = aspect;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setFOV(f32 fovy)
{
	Fovy = fovy;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarToInifinity(bool farToInfinity)
{
	FarToInfinity = farToInfinity;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setMAG(f32 mag)
{
	MAG = mag;
	recalculateProjectionMatrix();
}

// Orthographic mode is tested first, so FarToInfinity has no effect there. A MAG of 5 with an
// aspect of 4/3 gives a view volume about 13.3 wide and 10 high.
void CCameraSceneNode::recalculateProjectionMatrix()
{
	core::CMatrix4<f32>& projection = ViewArea.Matrices[SViewFrustum::EM_PROJECTION];
	if (isOrthogonal())
		core::buildProjectionMatrixOrtho(projection, 2.0f * MAG * Aspect, 2.0f * MAG, ZNear, ZFar);
	else if (FarToInfinity)
	{
		const f64 h = 1.0 / std::tan(static_cast<f64>(Fovy) / 2.0);
		f32 m[16] = {};
		m[0] = static_cast<f32>(h / Aspect);
		m[5] = static_cast<f32>(h);
		// Depth after the divide is (z - ZNear) / z: with ZNear 1 it is 0 at z = 1, 0.75 at z = 4,
		// and approaches 1 without reaching it. ZFar plays no part.
		m[10] = 1.0f;
		m[11] = 1.0f;
		m[14] = -ZNear;
		projection.setM(m);
	}
	else
		core::buildProjectionMatrixPerspectiveFov(projection, Fovy, Aspect, ZNear, ZFar);
}

void CCameraSceneNode::recalculateMatrices()
{
	const vector3df pos = getAbsolutePosition();
	const vector3df dir = unit(Target - pos);
	const vector3df up = lookAtUp(dir, unit(UpVector));
	core::CMatrix4<f32>* M = ViewArea.Matrices;
	core::buildCameraLookAtMatrix(M[SViewFrustum::EM_VIEW], pos, Target, up);
	M[SViewFrustum::EM_VIEW_PROJECTION] = M[SViewFrustum::EM_PROJECTION] * M[SViewFrustum::EM_VIEW];
	M[SViewFrustum::EM_VIEW_PROJECTION].setDefinitelyIdentityMatrix(false);
	// An identity matrix is its own inverse, so the copy is already right in that case and only
	// other views need the computation.
	M[SViewFrustum::EM_VIEW_INVERSE] = M[SViewFrustum::EM_VIEW];
	if (!M[SViewFrustum::EM_VIEW].getDefinitelyIdentityMatrix())
		M[SViewFrustum::EM_VIEW].getInverse(M[SViewFrustum::EM_VIEW_INVERSE]);
	recalculateViewArea();
}

// The planes come from the stored projection × view product, so recalculateMatrices must have
// refreshed it before they can follow a changed lens or view.
void CCameraSceneNode::recalculateViewArea()
{
	ViewArea.CameraPosition = getAbsolutePosition();
	const f32* m = ViewArea.Matrices[SViewFrustum::EM_VIEW_PROJECTION].pointer();
	core::plane3d<f32>* p = ViewArea.Planes;
	// Each plane combines rows of the product so that points inside give a value of at least 0.
	// The near plane uses the z row alone because depth starts at 0, not at -w.
	p[SViewFrustum::VF_FAR_PLANE] = core::plane3d<f32>(m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]);
	p[SViewFrustum::VF_NEAR_PLANE] = core::plane3d<f32>(m[2], m[6], m[10], m[14]);
	p[SViewFrustum::VF_LEFT_PLANE] = core::plane3d<f32>(m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]);
	p[SViewFrustum::VF_RIGHT_PLANE] = core::plane3d<f32>(m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]);
	p[SViewFrustum::VF_BOTTOM_PLANE] = core::plane3d<f32>(m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]);
	p[SViewFrustum::VF_TOP_PLANE] = core::plane3d<f32>(m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]);
	for (u32 i = 0; i < SViewFrustum::VF_PLANE_COUNT; ++i)
	{
		const f32 n = p[i].Normal.dotProduct(p[i].Normal);
		// With the far plane at infinity the z and w rows differ only in their constant, so the
		// far normal is zero and cannot be normalised.
		if (n == 0.0f)
			continue;
		// The negative scale turns the normals outward, so inside points end up negative. D is
		// scaled along with the normal to keep the plane in place: (0,0,1) with D = -1 becomes
		// (0,0,-1) with D = 1, and z = 5 gives -4.
		const f32 s = -1.0f / std::sqrt(n);
		p[i].Normal *= s;
		p[i].D *= s;
	}

	core::aabbox3d<f32>& box = ViewArea.BoundingBox;
	// The box starts at the camera position, so it covers the tip of the frustum as well as the
	// far corners.
	box.reset(ViewArea.CameraPosition);
	const core::plane3d<f32>& far = p[SViewFrustum::VF_FAR_PLANE];
	const SViewFrustum::E_PLANE sides[4][2] = {{SViewFrustum::VF_TOP_PLANE, SViewFrustum::VF_LEFT_PLANE},
		{SViewFrustum::VF_TOP_PLANE, SViewFrustum::VF_RIGHT_PLANE},
		{SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_LEFT_PLANE},
		{SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_RIGHT_PLANE}};
	for (const SViewFrustum::E_PLANE* side : sides)
	{
		vector3df corner(0.0f, 0.0f, 0.0f);
		// A corner that does not exist counts as the world origin, as happens for all four when
		// the far plane is at infinity.
		if (!farCorner(far, p[side[0]], p[side[1]], corner))
			corner.set(0.0f, 0.0f, 0.0f);
		box.addInternalPoint(corner);
	}
}

bool CCameraSceneNode::onRegisterSceneNode()
{
	// Changes made through setTarget and setUpVector reach the matrices here, ahead of the render
	// call that sends them.
	recalculateMatrices();
	if (SceneManager && SceneManager->getActiveCamera() == this)
		SceneManager->registerNodeForRendering(this, boost::intrusive_ptr<video::CMaterial>(), nullptr,
			ESNRP_CAMERA, nullptr, 0x7FFFFFFF);
	return true;
}

void CCameraSceneNode::render(void* data)
{
	(void)data;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	driver->setTransform(video::ETS_PROJECTION, ViewArea.Matrices[SViewFrustum::EM_PROJECTION]);
	driver->setTransform(video::ETS_VIEW, ViewArea.Matrices[SViewFrustum::EM_VIEW]);
}

bool CCameraSceneNode::onEvent(const SEvent& event)
{
	if (!InputReceiverEnabled)
		return false;
	// Handlers may add or remove animators while the event is offered, so the loop walks a copy,
	// and the references keep every entry alive until the end.
	boost::container::small_vector<ISceneNodeAnimator*, 4> animators(Animators.begin(), Animators.end());
	for (ISceneNodeAnimator* a : animators)
		a->grab();
	bool taken = false;
	for (ISceneNodeAnimator* a : animators)
		if (a->isEventReceiverEnabled() && a->onEvent(event))
		{
			// Leaving the loop rather than the method lets the drops below still run.
			taken = true;
			break;
		}
	for (ISceneNodeAnimator* a : animators)
		a->drop();
	return taken;
}

void CCameraSceneNode::remove()
{
	// Giving up the active role may release the last reference but the parent's.
	grab();
	if (SceneManager && SceneManager->getActiveCamera() == this)
		SceneManager->setActiveCamera(nullptr);
	ISceneNode::remove();
	// This may destroy the camera, so no member may be touched after it.
	drop();
}

// Changes only Aspect, so callers must rebuild the projection afterwards. A 1280 by 720 target
// gives about 1.78; a missing target or a height of 0 falls back to 4/3.
void CCameraSceneNode::setAspectFromDisplay()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	const video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
	if (target && target->getSize().Height > 0)
		Aspect = static_cast<f32>(target->getSize().Width) / static_cast<f32>(target->getSize().Height);
	else
		Aspect = 4.0f / 3.0f;
}

void CCameraSceneNode::onChangedSceneManager()
{
	// Another scene manager can bring another driver and render target, hence the new aspect
	// before the projection is rebuilt.
	setAspectFromDisplay();
	recalculateProjectionMatrix();
	recalculateViewArea();
}

void CCameraSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	out->addVector3d("Target", Target, false);
	out->addVector3d("UpVector", UpVector, false);
	out->addFloat("Fovy", Fovy, false);
	out->addFloat("Aspect", Aspect, false);
	out->addFloat("ZNear", ZNear, false);
	out->addFloat("ZFar", ZFar, false);
}

void CCameraSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	if (!in)
		return;
	Target = in->getVector3d("Target");
	UpVector = in->getVector3d("UpVector");
	Fovy = in->getFloat("Fovy");
	setAspectFromDisplay();
	ZNear = in->getFloat("ZNear");
	ZFar = in->getFloat("ZFar");
	// The fields above are assigned directly, so one rebuild covers them all. MAG and
	// FarToInfinity are not read here and keep their current values.
	recalculateProjectionMatrix();
	recalculateViewArea();
}

} // namespace scene
} // namespace pelune
