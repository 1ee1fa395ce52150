#ifndef PELUNE_SCENE_CSCENENODEANIMATORCAMERAFPS_H
#define PELUNE_SCENE_CSCENENODEANIMATORCAMERAFPS_H

#include <vector>

#include "core/position2d.h"
#include "core/vector3d.h"
#include "scene/ISceneNodeAnimatorCameraFPS.h"

namespace pelune
{
namespace gui
{
class ICursorControl;
} // namespace gui

namespace scene
{

//! First-person camera: held keys move the camera along its look direction, sideways and
//! along its up vector; pointer offsets from the centre turn it, the pitch kept within 88
//! degrees of the horizon.
class CSceneNodeAnimatorCameraFPS : public ISceneNodeAnimatorCameraFPS
{
public:
	struct SCamKeyMap
	{
		s32 Action;
		s32 KeyCode;
	};

	//! moveSpeed is per second; a null or empty key map binds the arrows and J. The cursor
	//! control (may be null) is held with a reference.
	CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, f32 rotateSpeed, f32 moveSpeed, f32 jumpSpeed,
		const SKeyMap* keyMapArray, u32 keyMapSize, bool noVerticalMovement);
	~CSceneNodeAnimatorCameraFPS() override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	//! The construction settings, with the current move speed; bindings set later stay here.
	ISceneNodeAnimator* createClone() override;
	bool isEventReceiverEnabled() const override { return true; }
	bool onEvent(const SEvent& event) override;
	E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_FPS; }

	f32 getMoveSpeed() const override { return MoveSpeed; }
	void setMoveSpeed(f32 moveSpeed) override { MoveSpeed = moveSpeed; }
	f32 getRotateSpeed() const override { return RotateSpeed; }
	void setRotateSpeed(f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
	void setKeyMap(const SKeyMap* map, u32 count) override;
	void setVerticalMovement(bool allow) override { NoVerticalMovement = !allow; }

	void allKeysUp();
	const std::vector<SCamKeyMap>& getKeyMap() const { return KeyMap; }
	bool isKeyDown(s32 action) const { return action >= 0 && action < EKA_COUNT && CursorKeys[action]; }
	//! The look vector of the last frame (length 100).
	const core::vector3d<f32>& getTargetVector() const { return TargetVector; }

private:
	//! Yaw and pitch in degrees, each in [0, 360), of the camera's look vector.
	static void lookAngles(const core::vector3d<f32>& look, f32& yaw, f32& pitch);
	f32 clampPitch(f32 pitch) const;
	void turn(f32& yaw, f32& pitch);
	void move(ISceneNode* camera, f32 timeDiff, const core::vector3d<f32>& target, f32 yawRadians);

	gui::ICursorControl* CursorControl;
	f32 MaxVerticalAngle;
	f32 MoveSpeed;
	f32 RotateSpeed;
	f32 JumpSpeed;
	u32 LastAnimationTime;
	core::vector3d<f32> TargetVector;
	std::vector<SCamKeyMap> KeyMap;
	core::position2d<f32> CenterCursor;
	core::position2d<f32> CursorPos;
	bool CursorKeys[EKA_COUNT];
	bool FirstUpdate;
	bool NoVerticalMovement;
	//! A pointer position arrived by event and is not applied yet (used without a cursor
	//! control, which has no pointer to move back to the centre).
	bool CursorMoved;
	std::vector<SKeyMap> ConstructionKeyMap;
};

} // namespace scene
} // namespace pelune

#endif
