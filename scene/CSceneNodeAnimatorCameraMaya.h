#ifndef PELUNE_SCENE_CSCENENODEANIMATORCAMERAMAYA_H
#define PELUNE_SCENE_CSCENENODEANIMATORCAMERAMAYA_H

#include "core/position2d.h"
#include "core/vector3d.h"
#include "scene/ISceneNodeAnimatorCameraMaya.h"

namespace pelune
{
namespace gui
{
class ICursorControl;
} // namespace gui

namespace scene
{

class ICameraSceneNode;

//! Orbit camera of the modelling tools: the left button orbits about the target, the right
//! button pans the target, the middle button (or left and right together) zooms. Each drag
//! starts when its button goes down, follows the pointer live and commits when it goes up.
class CSceneNodeAnimatorCameraMaya : public ISceneNodeAnimatorCameraMaya
{
public:
	//! The cursor control (may be null) is held with a reference.
	CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursorControl, f32 rotateSpeed, f32 zoomSpeed,
		f32 translationSpeed);
	~CSceneNodeAnimatorCameraMaya() override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	bool isEventReceiverEnabled() const override { return true; }
	bool onEvent(const SEvent& event) override;
	E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_MAYA; }

	f32 getMoveSpeed() const override { return TranslateSpeed; }
	void setMoveSpeed(f32 moveSpeed) override { TranslateSpeed = moveSpeed; }
	f32 getRotateSpeed() const override { return RotateSpeed; }
	void setRotateSpeed(f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
	f32 getZoomSpeed() const override { return ZoomSpeed; }
	void setZoomSpeed(f32 zoomSpeed) override { ZoomSpeed = zoomSpeed; }

	//! Button 0 left, 1 middle, 2 right.
	bool isMouseKeyDown(s32 button) const { return button >= 0 && button < 3 && MouseKeys[button]; }
	void allKeysUp();
	//! Re-derives the committed orbit angles and zoom from the last position and target.
	void updateAnimationState();
	f32 getCurrentZoom() const { return CurrentZoom; }

private:
	enum E_MOUSE_BUTTON
	{
		EMB_LEFT = 0,
		EMB_MIDDLE = 1,
		EMB_RIGHT = 2
	};

	//! The zoom to show this frame; commits it when the zoom drag ends.
	f32 zoomStep();
	core::vector3d<f32> panStep(const ICameraSceneNode& camera);
	void orbitStep(f32& rotX, f32& rotY);
	void place(ICameraSceneNode& camera, const core::vector3d<f32>& translate, f32 zoom, f32 rotX, f32 rotY);
	bool zoomButtonsHeld() const;

	bool MouseKeys[3];
	gui::ICursorControl* CursorControl;
	core::vector3d<f32> Pos;
	bool Zooming;
	bool Rotating;
	bool Translating;
	f32 ZoomSpeed;
	f32 RotateSpeed;
	f32 TranslateSpeed;
	core::position2d<f32> RotateStart;
	core::position2d<f32> ZoomStart;
	core::position2d<f32> TranslateStart;
	f32 CurrentZoom;
	f32 RotX;
	f32 RotY;
	core::vector3d<f32> Target;
	core::vector3d<f32> OldTarget;
	ISceneNode* OldCamera;
	core::position2d<f32> MousePos;
};

} // namespace scene
} // namespace pelune

#endif
