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
	//! How many fighters a view from eye towards target shows beyond the margins of the frame.
	typedef std::function<int(const pelune::core::vector3df& eye, const pelune::core::vector3df& target)> ShotTest;
	//! With a test, every update keeps the eye on the near side of what stands between the
	//! rotation centre (raised by lift) and it; an empty test turns that off. With bodies, the
	//! eye also stays out of every body and sees the centre of each past the solid things: it
	//! comes in towards the rotation centre (and over a body in its way), or, where coming in
	//! would put a fighter out of the frame (with a shot test), rises or swings round the centre,
	//! as little as it must.
	void SetObstacleTest(ObstacleTest test, float lift, BodyList bodies = BodyList(), ShotTest shot = ShotTest());
	//! Whether an eye at eye looking at target stands clear (out of the solids and the bodies, in
	//! sight of every body) and shows every fighter in the frame; true without an obstacle test.
	bool ClearView(const pelune::core::vector3df& eye, const pelune::core::vector3df& target);
	//! Between updates (the fighters moved, the frame's margins changed): where the view leaves
	//! fighters out of the frame, moves it as an update's framing would; not while held. True when
	//! the pose changed.
	bool KeepFramed();
	//! The nearest place to eye, drawn back from target or raised about it, from which a view at
	//! target stands clear and shows every fighter in the frame: true and the place, or false when
	//! none does; eye itself without a shot test.
	bool FramedPlace(const pelune::core::vector3df& eye, const pelune::core::vector3df& target,
	                 pelune::core::vector3df& place);
	//! Whether something solid lies on the segment (false without an obstacle test).
	bool SolidBetween(const pelune::core::vector3df& from, const pelune::core::vector3df& to) const;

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
	//! What the eye meets at a place.
	struct SSight
	{
		//! Something solid stands between the raised rotation centre and it.
		bool blocked;
		//! It stands in a body (with the clearance round it).
		bool inBody;
		//! Bodies whose centre it does not see past the solid things.
		int hidden;
		//! Fighters the view from it shows beyond the frame's margins.
		int outOfShot;
	};
	//! The ways the eye moves clear: in towards the rotation centre, up about it, round it.
	enum EClearWay
	{
		ECW_NONE = -1,
		ECW_IN = 0,
		ECW_UP,
		ECW_LEFT,
		ECW_RIGHT,
		ECW_COUNT
	};

	//! Moves the eye ahead on its way when it stands in the solids or a body or does not see
	//! every body where its destination, moved clear, does.
	void keepClear();
	//! With a shot test, where the view leaves fighters out of the frame: the look point goes ahead
	//! on its way, else the eye goes ahead on its way or draws back, as far as it must. The
	//! fighters still out of the frame.
	int keepFramed();
	//! The view cut to its destination (moved clear) when that frames every fighter clear of the
	//! solids.
	void cutToGoal();
	//! The destination moved clear, found again when the destination, the look point, the
	//! centre or the bodies change.
	pelune::core::vector3df clearGoal();
	//! The nearest clear place to start along the ways (lastWay first, then in, then the least
	//! turn), looking at target, with what it meets; else the best place met.
	pelune::core::vector3df clearPlace(const pelune::core::vector3df& start, const pelune::core::vector3df& target,
	                                   EClearWay& lastWay, SSight& sight) const;
	//! reach: how far beyond the eye the way from the centre must be clear too.
	SSight sightFrom(const pelune::core::vector3df& at, float reach, const pelune::core::vector3df& target) const;
	//! Lower is clearer: of the solids, then the bodies, then the frame, then sight.
	static int rank(const SSight& sight);
	//! The same without the frame.
	static int unclear(const SSight& sight);
	//! at lifted over the tops of the bodies it stands in.
	pelune::core::vector3df overBodies(pelune::core::vector3df at) const;
	//! The place share of the way's whole reach along way from start (in: from inFrom).
	pelune::core::vector3df alongWay(EClearWay way, const pelune::core::vector3df& start,
	                                 const pelune::core::vector3df& inFrom, float share) const;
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
	ShotTest m_Shot;
	std::vector<pelune::core::aabbox3df> m_vecBodies;
	//! The way the destination last moved clear, tried first while it serves.
	EClearWay m_eGoalWay;
	//! The destination moved clear, and what it was found from.
	bool m_bGoalKnown;
	pelune::core::vector3df m_vGoal;
	SSight m_GoalSight;
	pelune::core::vector3df m_vGoalFrom;
	pelune::core::vector3df m_vGoalLook;
	pelune::core::vector3df m_vGoalCentre;
	std::vector<pelune::core::aabbox3df> m_vecGoalBodies;
	//! The last framed places searched for, by where they were searched from: a search from about
	//! the same place, looking about the same way, tries the place found then first, and one that
	//! found none finds none again.
	struct SFramedPlace
	{
		pelune::core::vector3df eye, target, place;
		bool found;
	};
	std::vector<SFramedPlace> m_vecFramedPlaces;
};

#endif
