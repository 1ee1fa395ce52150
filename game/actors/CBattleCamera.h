#ifndef KV_GAME_ACTORS_CBATTLECAMERA_H
#define KV_GAME_ACTORS_CBATTLECAMERA_H

#include <functional>
#include <vector>

#include "core/aabbox3d.h"

#include "game/actors/CCustomCamera.h"

namespace pelune
{
namespace scene
{
class CSceneManager;
} // namespace scene
} // namespace pelune

//! The camera of battles: the eye and the look point glide a fixed fraction of the way to
//! their destinations every update, orbit a rotation centre, and can shake for 350 ms.
//! Angles given in degrees.
class CBattleCamera : public CCustomCamera
{
public:
	CBattleCamera();

	//! Destination target = target.
	void SetTargetPos(const pelune::core::vector3df& target) override;
	//! Moves the eye itself and makes its new place the destination.
	void MoveFrontBack(float d) override;

	void SetDestination(const pelune::core::vector3df& target, float distance);
	void SetTargetPosImmediatly(const pelune::core::vector3df& target);
	void MoveToFrontDest(float d);
	//! Tilts the destination target about the eye.
	void AngleUpDown(float degrees);
	//! Orbits the destination position (and with withTarget the destination target) about
	//! the centre: about world z, or about the camera's right vector.
	void RotateLeftRight(float degrees, bool withTarget);
	void RotateUpDown(float degrees, bool withTarget);
	void DoShake() { m_bShaking = true; }
	void StopShake();
	bool IsShaking() const { return m_bShaking; }
	//! Places the eye at distance behind the target along front.
	void SetViewDist(float distance);
	void Init(const pelune::core::vector3df& target, const pelune::core::vector3df& position,
	          const pelune::core::vector3df& direction);
	//! Gives the engine camera "camera0" the vertical field of view (radians).
	static void SetFov(pelune::scene::CSceneManager* sceneManager, float fov);
	//! Replaces the remaining angle (degrees) with this frame's step, accelerating the
	//! rotation speed for wide turns and slowing it for narrow ones.
	void AngleCalculate(float& angle, float dt);
	//! dt in milliseconds.
	void Update(float dt);

	//! Keeps the eye and the look point where they are for ms more of updates (the longer of
	//! this and what is left of an earlier hold); ReleaseHold ends it at once.
	void Hold(float ms);
	void ReleaseHold() { m_fHoldMs = 0; }
	bool IsHeld() const { return m_fHoldMs > 0; }

	//! Clips the segment from a point among the fighters to the eye at the first solid thing
	//! it meets: true and the hit point when something lies on it.
	typedef std::function<bool(const pelune::core::vector3df& from, const pelune::core::vector3df& to,
	                           pelune::core::vector3df& hit)>
		ObstacleTest;
	//! Fills the list with the bodies (world boxes) of the fighters in the shot.
	typedef std::function<void(std::vector<pelune::core::aabbox3df>& bodies)> BodyList;
	//! With a test, every update keeps the eye on the near side of what stands between the
	//! rotation centre (raised by lift) and it; an empty test turns that off. With bodies, the
	//! eye also stays out of every body and sees the centre of each past the solid things,
	//! coming in towards the rotation centre (and over a body in its way) as far as it must.
	void SetObstacleTest(ObstacleTest test, float lift, BodyList bodies = BodyList());

	const pelune::core::vector3df& GetTarget() const { return m_vTarget; }
	const pelune::core::vector3df& GetDestTarget() const { return m_vDestTarget; }
	float GetViewDist() const { return m_fViewDist; }

	// Written directly by the battle manager and its scripts.
	pelune::core::vector3df m_vDestPos;
	pelune::core::vector3df m_vRotCenter;
	//! Degrees per second, and degrees per second per second.
	float m_fRotSpeed;
	float m_fRotAccel;
	//! Fractions of the remaining way covered per update.
	float m_fPosEasing;
	float m_fTargetEasing;

private:
	void keepClear();
	//! Of the bodies, how many have their centre hidden from at; -1 when at stands in one.
	int hiddenFrom(const pelune::core::vector3df& at) const;
	//! at lifted over the tops of the bodies it stands in.
	pelune::core::vector3df overBodies(pelune::core::vector3df at) const;
	pelune::core::vector3df orbit(const pelune::core::vector3df& point, const pelune::core::vector3df& axis,
	                              float degrees) const;

	pelune::core::vector3df m_vTarget;
	pelune::core::vector3df m_vDestTarget;
	float m_fViewDist;
	float m_fShakeTime;
	bool m_bShaking;
	float m_fHoldMs;
	ObstacleTest m_Obstacles;
	float m_fObstacleLift;
	BodyList m_Bodies;
	std::vector<pelune::core::aabbox3df> m_vecBodies;
};

#endif
