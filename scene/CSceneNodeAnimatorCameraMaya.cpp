/*
 * Steers a camera around a target by mouse drags. onEvent() only records held buttons and the
 * pointer; animateNode() turns them into a zoom, a target and two angles, which place() writes to
 * the camera as position, target and up vector. Each kind of drag has a start point and a flag,
 * and its offset is added to a committed value that stays unchanged until the drag ends.
 * zoomStep() has to run before the other two steps, because panning and orbiting both test
 * Zooming.
 */
#include "scene/CSceneNodeAnimatorCameraMaya.h"

#include <cmath>

#include "core/plane3d.h"
#include "core/ICursorControl.h"
#include "scene/ICameraSceneNode.h"

namespace pelune
{
namespace scene
{

namespace
{

const f64 MayaDegreesPerRadian = 57.29577951308232;
const f64 MayaRadiansPerDegree = 0.017453292519943295;
const f32 MayaShortestZoom = 0.1f;
const f32 MayaStartZoom = 70.0f;

core::vector3d<f32> mayaNormalized(core::vector3d<f32> v)
{
	return v.normalize();
}

//! Where three frustum planes meet, (0,0,0) where they do not.
core::vector3d<f32> mayaCorner(const SViewFrustum& f, SViewFrustum::E_PLANE second, SViewFrustum::E_PLANE third)
{
	core::vector3d<f32> p(0.0f, 0.0f, 0.0f);
	if (!f.Planes[SViewFrustum::VF_FAR_PLANE].getIntersectionWithPlanes(f.Planes[second], f.Planes[third], p))
		p.set(0.0f, 0.0f, 0.0f);
	return p;
}

//! The angle of (x, y) in degrees as the orbit state counts it.
f64 mayaAngle2d(f64 x, f64 y)
{
	if (y == 0.0)
		return x < 0.0 ? 180.0 : 0.0;
	if (x == 0.0)
		return y < 0.0 ? 90.0 : 270.0;
	// The count runs against the usual counter-clockwise one: (1, 1) gives t = 45 and so 315,
	// while (1, -1) gives t = -45 and so 45. y = 0 has returned above, which keeps the division by
	// q defined.
	const f64 q = y / std::sqrt(x * x + y * y);
	const f64 t = std::atan(std::sqrt(1.0 - q * q) / q) * MayaDegreesPerRadian;
	if (x > 0.0)
		return y > 0.0 ? t + 270.0 : t + 90.0;
	return y < 0.0 ? 90.0 - t : 270.0 - t;
}

} // namespace

CSceneNodeAnimatorCameraMaya::CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursorControl, f32 rotateSpeed,
	f32 zoomSpeed, f32 translationSpeed)
	: CursorControl(cursorControl), Pos(0.0f, 0.0f, 0.0f), Zooming(false), Rotating(false), Translating(false),
	  ZoomSpeed(zoomSpeed), RotateSpeed(rotateSpeed), TranslateSpeed(translationSpeed), CurrentZoom(MayaStartZoom),
	  RotX(0.0f), RotY(0.0f), OldCamera(nullptr), MousePos(0.5f, 0.5f)
{
	// Without a control MousePos stays at (0.5, 0.5), so drag offsets come out as zero.
	if (CursorControl)
	{
		CursorControl->grab();
		MousePos = CursorControl->getRelativePosition();
	}
	allKeysUp();
}

CSceneNodeAnimatorCameraMaya::~CSceneNodeAnimatorCameraMaya()
{
	if (CursorControl)
		CursorControl->drop();
}

void CSceneNodeAnimatorCameraMaya::allKeysUp()
{
	for (bool& key : MouseKeys)
		key = false;
}

bool CSceneNodeAnimatorCameraMaya::onEvent(const SEvent& event)
{
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;
	switch (static_cast<s32>(event.MouseInput.Event))
	{
	case EMIE_LMOUSE_PRESSED_DOWN:
		MouseKeys[EMB_LEFT] = true;
		return true;
	case EMIE_RMOUSE_PRESSED_DOWN:
		MouseKeys[EMB_RIGHT] = true;
		return true;
	case EMIE_MMOUSE_PRESSED_DOWN:
		MouseKeys[EMB_MIDDLE] = true;
		return true;
	case EMIE_LMOUSE_LEFT_UP:
		MouseKeys[EMB_LEFT] = false;
		return true;
	case EMIE_RMOUSE_LEFT_UP:
		MouseKeys[EMB_RIGHT] = false;
		return true;
	case EMIE_MMOUSE_LEFT_UP:
		MouseKeys[EMB_MIDDLE] = false;
		return true;
	case EMIE_MOUSE_MOVED:
		// Without a cursor control the pointer keeps its last position.
		if (CursorControl)
			MousePos = CursorControl->getRelativePosition();
		return true;
	case 7:
	case 8:
		return false;
	default:
		return true;
	}
}

bool CSceneNodeAnimatorCameraMaya::zoomButtonsHeld() const
{
	return (MouseKeys[EMB_LEFT] && MouseKeys[EMB_RIGHT]) || MouseKeys[EMB_MIDDLE];
}

f32 CSceneNodeAnimatorCameraMaya::zoomStep()
{
	const f32 dragged = (ZoomStart.X - MousePos.X) * ZoomSpeed;
	if (zoomButtonsHeld())
	{
		if (!Zooming)
		{
			ZoomStart = MousePos;
			Zooming = true;
			return CurrentZoom;
		}
		// With CurrentZoom 70, ZoomSpeed 200 and a drag from X 0.5 to 0.6, dragged is -20 and the
		// camera shows 50. CurrentZoom stays 70 meanwhile, otherwise the offset would be added
		// again on each frame.
		const f32 live = CurrentZoom + dragged;
		return live < MayaShortestZoom ? MayaShortestZoom : live;
	}
	if (Zooming)
	{
		const f32 committed = CurrentZoom + dragged;
		// An offset that would make the zoom negative is dropped, and CurrentZoom keeps its value
		// from before the drag.
		if (committed >= 0.0f)
			CurrentZoom = committed;
	}
	Zooming = false;
	return CurrentZoom;
}

core::vector3d<f32> CSceneNodeAnimatorCameraMaya::panStep(const ICameraSceneNode& camera)
{
	const core::vector3d<f32>& up = camera.getUpVector();
	const core::vector3d<f32> tvectX = mayaNormalized(up.crossProduct(Pos - Target));
	const SViewFrustum& f = *camera.getViewFrustum();
	const core::vector3d<f32> farLeftDown = mayaCorner(f, SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_LEFT_PLANE);
	const core::vector3d<f32> farRightDown = mayaCorner(f, SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_RIGHT_PLANE);
	// An upside-down camera has its bottom frustum edge reversed; reversing e as well cancels this
	// out in tvectY.
	const core::vector3d<f32> e = up.Y > 0.0f ? Pos - Target : Target - Pos;
	const core::vector3d<f32> tvectY = mayaNormalized(e.crossProduct(farLeftDown - farRightDown));

	core::vector3d<f32> translate = OldTarget;
	const core::vector3d<f32> dragged = tvectX * ((TranslateStart.X - MousePos.X) * TranslateSpeed) +
		tvectY * ((TranslateStart.Y - MousePos.Y) * TranslateSpeed);
	if (MouseKeys[EMB_RIGHT] && !Zooming)
	{
		if (!Translating)
		{
			// The first frame only marks the start, since dragged was computed from an older
			// TranslateStart.
			TranslateStart = MousePos;
			Translating = true;
		}
		else
			translate += dragged;
		return translate;
	}
	if (Translating)
	{
		translate += dragged;
		OldTarget = translate;
	}
	Translating = false;
	return translate;
}

void CSceneNodeAnimatorCameraMaya::orbitStep(f32& rotX, f32& rotY)
{
	const f32 draggedX = (RotateStart.X - MousePos.X) * RotateSpeed;
	const f32 draggedY = (RotateStart.Y - MousePos.Y) * RotateSpeed;
	if (MouseKeys[EMB_LEFT] && !Zooming)
	{
		if (!Rotating)
		{
			RotateStart = MousePos;
			Rotating = true;
		}
		else
		{
			rotX = RotX + draggedX;
			rotY = RotY + draggedY;
		}
		return;
	}
	// Reached when the left button is up or when a zoom has taken over the drag. Clearing Rotating
	// below makes sure the offset is committed only once.
	if (Rotating)
	{
		RotX += draggedX;
		RotY += draggedY;
		rotX = RotX;
		rotY = RotY;
	}
	Rotating = false;
}

void CSceneNodeAnimatorCameraMaya::place(ICameraSceneNode& camera, const core::vector3d<f32>& translate, f32 zoom,
	f32 rotX, f32 rotY)
{
	Target = translate;
	// The camera starts on the X axis through the target, at the zoom distance. The tilt in XY
	// comes before the turn in XZ because the offset lies in the XY plane only until that turn.
	Pos.set(zoom + translate.X, translate.Y, translate.Z);
	Pos.rotateXYBy(rotY, Target);
	Pos.rotateXZBy(rotX, Target);

	core::vector3d<f32> up(0.0f, 1.0f, 0.0f);
	up.rotateXYBy(-rotY);
	// The half turn makes up for the negated tilt above, so up stays perpendicular to the line
	// from target to camera.
	up.rotateXZBy(rotX + 180.0);

	camera.setPosition(Pos);
	camera.setTarget(Target);
	camera.setUpVector(up);
}

void CSceneNodeAnimatorCameraMaya::animateNode(ISceneNode* node, u32 timeMs)
{
	(void)timeMs;
	if (!node || node->getType() != ESNT_CAMERA)
		return;
	ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(node);
	if (node != OldCamera)
	{
		// OldTarget is read from the camera only when the node changes. After that it decides what
		// place() sets, so a target set elsewhere on the same camera is overwritten.
		OldTarget = camera->getTarget();
		OldCamera = node;
	}
	Target = camera->getTarget();

	f32 rotX = RotX;
	f32 rotY = RotY;
	const f32 zoom = zoomStep();
	const core::vector3d<f32> translate = panStep(*camera);
	orbitStep(rotX, rotY);
	place(*camera, translate, zoom, rotX, rotY);
}

void CSceneNodeAnimatorCameraMaya::updateAnimationState()
{
	const core::vector3d<f32> d = Pos - Target;
	RotX = static_cast<f32>(mayaAngle2d(d.X, d.Z));
	const f64 r = RotX * MayaRadiansPerDegree;
	// Turns the offset back onto the X axis, leaving its horizontal length: d.X = 3 and d.Z = 4
	// give RotX of about 306.87 and x = 5.
	const f64 x = d.X * std::cos(r) - d.Z * std::sin(r);
	RotY = static_cast<f32>(-mayaAngle2d(x, d.Y));
	CurrentZoom = d.getLength();
}

ISceneNodeAnimator* CSceneNodeAnimatorCameraMaya::createClone()
{
	return new CSceneNodeAnimatorCameraMaya(CursorControl, RotateSpeed, ZoomSpeed, TranslateSpeed);
}

} // namespace scene
} // namespace pelune
