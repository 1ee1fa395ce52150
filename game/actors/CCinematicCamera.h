#ifndef KV_GAME_ACTORS_CCINEMATICCAMERA_H
#define KV_GAME_ACTORS_CCINEMATICCAMERA_H

#include "game/actors/CCinematicCameraObject.h"
#include "game/actors/CCustomCamera.h"

//! The camera of cut scenes, scripted views and battle clips. Animated, a camera clip drives
//! the pose; scripted, the eye moves at a set speed toward a wanted position, the look point
//! eases toward a target that may follow a field character, and a timed turn about z can run.
class CCinematicCamera : public CCustomCamera
{
public:
	CCinematicCamera();

	//! The wanted eye position of the scripted mode.
	void SetPos(const pelune::core::vector3df& v) override;
	//! Where the look point eases to.
	void SetTargetPos(const pelune::core::vector3df& target) override;

	//! Loads the camera model; whether one is loaded.
	bool LoadCameraAnim(const char* file, pelune::scene::CSceneManager* sceneManager,
	                    pelune::video::IVideoDriver* driver, pelune::collada::CColladaFactory* factory);
	//! Plays the clip once (null referenceNode keeps the reference placement).
	void DoAnimation(const char* clip, pelune::scene::ISceneNode* referenceNode, float speed);
	//! Back to the scripted mode, looking 1000 units ahead of the last pose.
	void StopAnimation();
	//! A turn about z by angle (radians) eased over the duration.
	void DoRotation(float angle, pelune::u32 durationMs);
	//! dt in milliseconds; the owner rebuilds the frame afterwards.
	void Update(int dt);

	bool IsAnimating() const { return m_bAnimating; }
	bool IsTurning() const { return m_uTurnDuration != 0; }
	const pelune::core::vector3df& GetWantedPos() const { return m_vWantedPos; }
	const pelune::core::vector3df& GetLookPoint() const { return m_vLookPoint; }
	const pelune::core::vector3df& GetTarget() const { return m_vTarget; }
	CCinematicCameraObject& GetCameraObject() { return m_CameraObject; }

	// Set by the level scripts and the game state.
	//! Units per 20 ms.
	float m_fPosSpeed;
	//! Fraction of the way per update.
	float m_fLookEasing;
	//! Game-object index of the followed character; 0 none.
	pelune::u32 m_uFollowObject;
	pelune::core::vector3df m_vFollowOffset;
	pelune::core::vector3df m_vFollowTargetOffset;
	pelune::core::vector3df m_vClipOffset;

private:
	void updateAnimated(int dt);
	void updateScripted(int dt);
	void turn(int dt);
	void follow();

	pelune::core::vector3df m_vWantedPos;
	pelune::core::vector3df m_vLookPoint;
	pelune::core::vector3df m_vTarget;
	bool m_bAnimating;
	pelune::u32 m_uTurnDuration;
	pelune::u32 m_uTurnElapsed;
	float m_fTurnAngle;
	float m_fTurnApplied;
	CCinematicCameraObject m_CameraObject;
};

#endif
