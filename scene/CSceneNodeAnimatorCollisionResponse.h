#ifndef PELUNE_SCENE_CSCENENODEANIMATORCOLLISIONRESPONSE_H
#define PELUNE_SCENE_CSCENENODEANIMATORCOLLISIONRESPONSE_H

#include "scene/ISceneNodeAnimatorCollisionResponse.h"

namespace pelune
{
namespace scene
{

class CSceneManager;

//! Each frame sweeps the node's movement since the last frame, plus gravity that grows while
//! the node falls, through the collision manager's ellipsoid slide, and puts the node where
//! the slide allows; a camera's target follows the correction.
class CSceneNodeAnimatorCollisionResponse : public ISceneNodeAnimatorCollisionResponse
{
public:
	//! gravityPerSecond is stored per frame (× 0.001); the world (may be null) is held with a
	//! reference.
	CSceneNodeAnimatorCollisionResponse(CSceneManager* sceneManager, ITriangleSelector* world, ISceneNode* object,
		const core::vector3d<f32>& ellipsoidRadius, const core::vector3d<f32>& gravityPerSecond,
		const core::vector3d<f32>& ellipsoidTranslation, f32 slidingSpeed);
	~CSceneNodeAnimatorCollisionResponse() override;

	//! "Radius", "Gravity" (per frame), "Translation", "AnimateCameraTarget".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_COLLISION_RESPONSE; }

	bool isFalling() const override { return Falling; }
	void setEllipsoidRadius(const core::vector3d<f32>& radius) override { Radius = radius; }
	core::vector3d<f32> getEllipsoidRadius() const override { return Radius; }
	void setGravity(const core::vector3d<f32>& gravity) override { Gravity = gravity; }
	core::vector3d<f32> getGravity() const override { return Gravity; }
	void setEllipsoidTranslation(const core::vector3d<f32>& translation) override { Translation = translation; }
	core::vector3d<f32> getEllipsoidTranslation() const override { return Translation; }
	void setWorld(ITriangleSelector* world) override;
	ITriangleSelector* getWorld() const { return World; }

	//! Binds the animator to the node; the frame times start again with the next frame.
	void setNode(ISceneNode* node);
	void setSlidingSpeed(f32 slidingSpeed) { SlidingSpeed = slidingSpeed; }
	f32 getSlidingSpeed() const { return SlidingSpeed; }
	void setAnimateCameraTarget(bool animate) { AnimateCameraTarget = animate; }
	bool getAnimateCameraTarget() const { return AnimateCameraTarget; }

private:
	//! The scene time that the frames count from is taken from the first frame, not from
	//! the engine clock: the two clocks need not agree.
	void seedTimes(u32 timeMs);

	core::vector3d<f32> LastPosition;
	core::vector3d<f32> Radius;
	core::vector3d<f32> Gravity;
	core::vector3d<f32> Translation;
	ITriangleSelector* World;
	ISceneNode* Object;
	CSceneManager* SceneManager;
	u32 LastTime;
	u32 FallingStartTime;
	f32 SlidingSpeed;
	bool Falling;
	bool IsCamera;
	bool AnimateCameraTarget;
	bool TimesSeeded;
};

} // namespace scene
} // namespace pelune

#endif
