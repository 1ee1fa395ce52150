/*
 * Turns pointer and key events into first-person camera movement. onEvent just records the pointer
 * position and the held keys; animateNode, given the current time, reads the camera's look
 * direction, lets turn apply the pointer offset to yaw and pitch, and lets move shift the position
 * and target. The two sides share CursorPos, CursorMoved and CursorKeys. Angles are in degrees
 * until animateNode builds the new target vector, and time differences are in milliseconds.
 */
#include "scene/CSceneNodeAnimatorCameraFPS.h"

#include <cmath>

#include "core/ICursorControl.h"
#include "scene/ICameraSceneNode.h"

namespace pelune
{
namespace scene
{

namespace
{

const f64 FpsDegreesPerRadian = 57.29577951308232;
const f32 FpsRadiansPerDegree = 0.017453292f;
//! Maps touch pixels to relative pointer positions when no cursor control reports them.
const f32 FpsTouchCentreX = 320.0f;
const f32 FpsTouchCentreY = 240.0f;
const f32 FpsTouchWidth = 640.0f;
const f32 FpsTouchHeight = 480.0f;

const SKeyMap FpsDefaultKeys[] = {{EKA_MOVE_FORWARD, KEY_UP}, {EKA_MOVE_BACKWARD, KEY_DOWN},
	{EKA_STRAFE_LEFT, KEY_LEFT}, {EKA_STRAFE_RIGHT, KEY_RIGHT}, {EKA_JUMP_UP, 0x4A}};

f32 fpsWrapDegrees(f32 angle)
{
	if (angle < 0.0f)
		angle += 360.0f;
	if (angle >= 360.0f)
		angle -= 360.0f;
	return angle;
}

core::vector3d<f32> fpsNormalized(core::vector3d<f32> v)
{
	return v.normalize();
}

} // namespace

CSceneNodeAnimatorCameraFPS::CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, f32 rotateSpeed,
	f32 moveSpeed, f32 jumpSpeed, const SKeyMap* keyMapArray, u32 keyMapSize, bool noVerticalMovement)
	: CursorControl(cursorControl), MaxVerticalAngle(88.0f), MoveSpeed(moveSpeed / 1000.0f), RotateSpeed(rotateSpeed),
	  JumpSpeed(jumpSpeed), LastAnimationTime(0), TargetVector(0.0f, 0.0f, 0.0f), CenterCursor(0.0f, 0.0f),
	  CursorPos(0.0f, 0.0f), FirstUpdate(true), NoVerticalMovement(noVerticalMovement), CursorMoved(false)
{
	if (CursorControl)
		CursorControl->grab();
	allKeysUp();
	if (keyMapArray && keyMapSize)
	{
		// Kept for createClone. With the default keys it stays empty, and the clone's constructor
		// then falls back to the defaults too.
		ConstructionKeyMap.assign(keyMapArray, keyMapArray + keyMapSize);
		setKeyMap(keyMapArray, keyMapSize);
	}
	else
		setKeyMap(FpsDefaultKeys, sizeof(FpsDefaultKeys) / sizeof(FpsDefaultKeys[0]));
}

CSceneNodeAnimatorCameraFPS::~CSceneNodeAnimatorCameraFPS()
{
	if (CursorControl)
		CursorControl->drop();
}

void CSceneNodeAnimatorCameraFPS::allKeysUp()
{
	for (bool& key : CursorKeys)
		key = false;
}

void CSceneNodeAnimatorCameraFPS::setKeyMap(const SKeyMap* map, u32 count)
{
	KeyMap.clear();
	// Action later indexes CursorKeys, so bindings outside the known range are dropped. A null map
	// leaves no bindings.
	for (u32 i = 0; map && i < count; ++i)
		if (map[i].Action >= EKA_MOVE_FORWARD && map[i].Action <= EKA_JUMP_UP)
			KeyMap.push_back(SCamKeyMap{map[i].Action, map[i].KeyCode});
}

bool CSceneNodeAnimatorCameraFPS::onEvent(const SEvent& event)
{
	if (event.EventType == EET_MOUSE_INPUT_EVENT)
	{
		if (event.MouseInput.Event != EMIE_MOUSE_MOVED)
			return false;
		// Positions are relative, with 0.5 as the centre. Without a cursor control, a touch at X
		// 480 becomes (480 - 320) / 640 + 0.5 = 0.75.
		if (CursorControl)
			CursorPos = CursorControl->getRelativePosition();
		else
			CursorPos = core::position2d<f32>((static_cast<f32>(event.MouseInput.X) - FpsTouchCentreX) / FpsTouchWidth + 0.5f,
				(static_cast<f32>(event.MouseInput.Y) - FpsTouchCentreY) / FpsTouchHeight + 0.5f);
		CursorMoved = true;
		return true;
	}
	if (event.EventType == EET_KEY_INPUT_EVENT)
	{
		for (const SCamKeyMap& binding : KeyMap)
			if (binding.KeyCode == static_cast<s32>(event.KeyInput.Key))
			{
				CursorKeys[binding.Action] = event.KeyInput.PressedDown;
				return true;
			}
	}
	return false;
}

void CSceneNodeAnimatorCameraFPS::lookAngles(const core::vector3d<f32>& look, f32& yaw, f32& pitch)
{
	yaw = fpsWrapDegrees(static_cast<f32>(std::atan2(look.X, look.Z) * FpsDegreesPerRadian));
	const f64 horizontal = std::sqrt(static_cast<f64>(look.X) * look.X + static_cast<f64>(look.Z) * look.Z);
	// Pitch is 0 on the horizon, grows downwards and wraps upwards: look (0, 1, 1) gives 45 - 90 =
	// -45, returned as 315.
	pitch = fpsWrapDegrees(static_cast<f32>(std::atan2(horizontal, static_cast<f64>(look.Y)) * FpsDegreesPerRadian - 90.0));
}

f32 CSceneNodeAnimatorCameraFPS::clampPitch(f32 pitch) const
{
	// With a limit of 88 the allowed pitches are 0 to 88 and 272 to 360. A pitch of 100 becomes
	// 88; 200, being past 2 * 88 = 176, becomes 272.
	const f32 m = MaxVerticalAngle;
	if (pitch > 2.0f * m && pitch < 360.0f - m)
		return 360.0f - m;
	if (pitch > m && pitch < 360.0f - m)
		return m;
	return pitch;
}

void CSceneNodeAnimatorCameraFPS::turn(f32& yaw, f32& pitch)
{
	const bool moved = CursorControl ? (CursorPos.X != CenterCursor.X || CursorPos.Y != CenterCursor.Y) : CursorMoved;
	if (!moved)
		return;
	pitch = clampPitch(pitch - RotateSpeed * (0.5f - CursorPos.Y));
	yaw += (0.5f - CursorPos.X) * RotateSpeed;
	if (CursorControl)
	{
		// Back to the centre, so that the next offset is a new movement.
		CursorControl->setPosition(0.5f, 0.5f);
		// Read back, not assumed to be 0.5, because the cursor may land on a nearby pixel. The
		// value becomes CenterCursor, and a difference would count as movement.
		CursorPos = CursorControl->getRelativePosition();
	}
	// Without a cursor control nothing moves the pointer back: the offset of a touch is
	// taken once, when it arrives, not again every frame.
	CursorMoved = false;
	CenterCursor = CursorPos;
}

void CSceneNodeAnimatorCameraFPS::move(ISceneNode* camera, f32 timeDiff, const core::vector3d<f32>& target,
	f32 yawRadians)
{
	ICameraSceneNode* cam = static_cast<ICameraSceneNode*>(camera);
	core::vector3d<f32> pos = camera->getPosition();
	// With vertical movement off, the direction comes from yaw alone, so looking up or down does
	// not slow walking.
	core::vector3d<f32> direction = NoVerticalMovement
		? core::vector3d<f32>(100.0f * std::sin(yawRadians), 0.0f, 100.0f * std::cos(yawRadians))
		: target;
	direction.normalize();
	const core::vector3d<f32> step = direction * (timeDiff * MoveSpeed);
	if (CursorKeys[EKA_MOVE_FORWARD])
		pos += step;
	if (CursorKeys[EKA_MOVE_BACKWARD])
		pos -= step;

	const core::vector3d<f32>& up = cam->getUpVector();
	// Points to the left: up (0, 1, 0) and target (0, 0, 100) give (100, 0, 0). Normalizing it
	// makes strafing as fast as walking.
	core::vector3d<f32> strafe = up.crossProduct(target);
	if (NoVerticalMovement)
		strafe.Y = 0.0f;
	strafe = fpsNormalized(strafe) * (timeDiff * MoveSpeed);
	if (CursorKeys[EKA_STRAFE_LEFT])
		pos += strafe;
	if (CursorKeys[EKA_STRAFE_RIGHT])
		pos -= strafe;
	if (CursorKeys[EKA_JUMP_UP])
		pos += up * (timeDiff * JumpSpeed);

	camera->setPosition(pos);
	TargetVector = target;
	cam->setTarget(target + pos);
}

void CSceneNodeAnimatorCameraFPS::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node || node->getType() != ESNT_CAMERA)
		return;
	ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(node);
	// The first call takes the current time as its start, so timeDiff is 0 and held keys do not
	// move the camera yet.
	if (FirstUpdate)
	{
		if (CursorControl)
			CenterCursor = CursorPos = CursorControl->getRelativePosition();
		LastAnimationTime = timeMs;
		FirstUpdate = false;
	}
	const f32 timeDiff = static_cast<f32>(timeMs - LastAnimationTime);
	LastAnimationTime = timeMs;

	f32 yaw;
	f32 pitch;
	// The angles are derived from the camera on each call, so a target set elsewhere is taken
	// over.
	lookAngles(camera->getTarget() - camera->getAbsolutePosition(), yaw, pitch);
	turn(yaw, pitch);

	const f32 p = pitch * FpsRadiansPerDegree;
	const f32 y = yaw * FpsRadiansPerDegree;
	const core::vector3d<f32> target(100.0f * std::cos(p) * std::sin(y), -100.0f * std::sin(p),
		100.0f * std::cos(p) * std::cos(y));
	move(node, timeDiff, target, y);
}

ISceneNodeAnimator* CSceneNodeAnimatorCameraFPS::createClone()
{
	// The constructor divides the move speed by 1000, so it is multiplied back here.
	return new CSceneNodeAnimatorCameraFPS(CursorControl, RotateSpeed, MoveSpeed * 1000.0f, JumpSpeed,
		ConstructionKeyMap.data(), static_cast<u32>(ConstructionKeyMap.size()), NoVerticalMovement);
}

} // namespace scene
} // namespace pelune
