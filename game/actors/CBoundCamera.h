#ifndef KV_GAME_ACTORS_CBOUNDCAMERA_H
#define KV_GAME_ACTORS_CBOUNDCAMERA_H

#include <vector>

#include "core/aabbox3d.h"
#include "game/actors/CCustomCamera.h"

class CPhysicalWorld;

//! The field camera: it looks at a target (the controlled character) from a direction and
//! distance the player drags and pinches, eases every quantity toward its wanted value,
//! shifts the look point sideways, keeps look point and eye in front of level geometry and
//! slides along walls. The eye keeps far enough out for the whole figure (250 for the hero on
//! foot, more for a taller body such as the ridden bird). Only a wall of the level (a face of a
//! navigation group, or a camera block reaching high above one) holds it in nearer; a tree, a
//! rock or a prop's fence holds it no nearer than a body's length and a half. Held in without
//! room, the view rises over what holds it, or where no rise gives room swings round the body to
//! where it has; the frame looks from the eased eye at the look point. Easing factors are per update, not per millisecond.
class CBoundCamera : public CCustomCamera
{
public:
	static const pelune::core::vector3df vAxisZ;
	//! The turn about z (radians) a pixel of the player's sideways drag asks for: across the
	//! screen's width, a little less than half a turn.
	static constexpr float DragTurnPerPixel = 2.5f / 1024.0f;
	//! The tilt (radians) a pixel of the drag up or down asks for.
	static constexpr float DragTiltPerPixel = 1.0f / 100.0f;

	CBoundCamera();

	//! x: sideways shift of the look point; z: height shift; y unused.
	void SetFollowTargetOffset(const pelune::core::vector3df& offset) { m_vFollowOffset = offset; }
	//! Asks the next update for a full recomputation.
	void OnChanged();
	void SetViewDistance_Immediate(float distance);
	//! At least 150.
	void SetViewDistance(float distance);
	//! The wanted distance moves by delta within [150, 2000]; the current one eases after it.
	void AddViewDistance(float delta);
	void SetTargetPos_Immediate(const pelune::core::vector3df& target);
	void SetViewDirection_Immediate(const pelune::core::vector3df& direction);
	void SetTargetPos(const pelune::core::vector3df& target) override;
	//! The middle of the followed body: the eye also keeps a clear line to it, so that a wall
	//! low enough for the look point to see over does not hide the body below it.
	void SetBodyPos(const pelune::core::vector3df& body)
	{
		m_vBody = body;
		m_bHasBody = true;
	}
	void SetViewDirection(const pelune::core::vector3df& direction);
	//! Turns the wanted direction by pitch about the camera's right vector, then by yaw about
	//! z (radians), and normalises it. The player's drag: for a while the view does not swing
	//! round the body on its own, and then, until the body walks on, no further than a little
	//! off the way the drag left it.
	void AddDirectionValue(float yaw, float pitch);
	//! The per-frame step; without a world nothing is tested against the level's geometry.
	void Update(CPhysicalWorld* world);
	//! Solids the eye keeps out of besides the collision world (tree crowns, rocks): it stays
	//! in front of them as in front of a wall. A box around the look point is passed through.
	void SetEyeBlocks(std::vector<pelune::core::aabbox3df> blocks);
	const std::vector<pelune::core::aabbox3df>& GetEyeBlocks() const { return m_vecEyeBlocks; }
	//! Bodies that move (the villagers'), set each frame: the view rises over them, so that none
	//! stands between the eye and the hero; they never bring the eye in nearer.
	void SetEyeBodies(std::vector<pelune::core::aabbox3df> bodies);
	//! What the action button acts on (a villager, a lever), set each frame: once the hero stands,
	//! the view turns round him until it looks past his side at it, where the eye has room, so
	//! that his body does not hide it. Off after a drag until he walks on. Standing between the eye
	//! and him, the view rises over it as over a body, however near him.
	void SetFocus(const pelune::core::vector3df& point)
	{
		m_vFocus = point;
		m_bHasFocus = true;
		m_bTalk = false;
	}
	//! The one the hero talks to, set each frame of a talk: the view turns as to the focus, at once
	//! and also after a drag.
	void SetTalkFocus(const pelune::core::vector3df& point)
	{
		SetFocus(point);
		m_bTalk = true;
	}
	void ClearFocus()
	{
		m_bHasFocus = false;
		m_bTalk = false;
	}

	const pelune::core::vector3df& GetLookPoint() const { return m_vLookPoint; }
	const pelune::core::vector3df& GetWantedDirection() const { return m_vWantedDir; }
	const pelune::core::vector3df& GetCurrentDirection() const { return m_vCurDir; }
	const pelune::core::vector3df& GetSmoothedOffset() const { return m_vSmoothedOffset; }
	const pelune::core::vector3df& GetWallNormal() const { return m_vWallNormal; }
	float GetWantedDistance() const { return m_fWantedDist; }
	float GetCurrentDistance() const { return m_fCurDist; }
	bool IsDistanceEasing() const { return m_bDistEasing; }
	bool IsChanged() const { return m_bChanged; }

private:
	void gatherSolids();
	//! The solids the eye keeps out of: the blocks, with the bodies unless looking past them.
	const std::vector<pelune::core::aabbox3df>& solids() const { return m_bPastBodies ? m_vecEyeBlocks : m_vecSolids; }
	pelune::core::vector3df sideVector() const;
	void smoothOffset();
	//! The height shift the current distance asks for.
	float heightShift() const;
	void pullLookPointIn(CPhysicalWorld& world);
	//! The distance the eye eases to: the wanted one, but never nearer than the frame needs.
	float viewDistance() const;
	void easeDistance();
	pelune::core::vector3df holdBeforeObstacle(CPhysicalWorld* world);
	//! Where the line to the eye, reach long, passes within the band round a block (a tree, a rock, a
	//! body) grown by margin (over its top the band is over thick): the distance the eye comes in
	//! to, from outer at the band's edge to before the grown block where the line meets it; whether
	//! a block asks for one.
	bool bandHold(float reach, float outer, float margin, float band, float over, float& hold,
	              pelune::core::vector3df& normal) const;
	//! How far the eye may stand along direction before the level or an eye block, within wanted.
	float freeDistance(CPhysicalWorld* world, const pelune::core::vector3df& direction, float wanted) const;
	//! Held in nearer than the frame needs, the view rises until the eye has room; whether a rise
	//! gives it room.
	bool riseOverHold(CPhysicalWorld* world);
	//! Whether some rise would give the eye room but for the bodies.
	bool roomPastBodies(CPhysicalWorld* world);
	//! Turns the view about the body a step towards the side where the eye has room: the side
	//! chosen before (or by the last drag) while it has room, else the nearest.
	void swingToRoom(CPhysicalWorld* world);
	//! Whether the focus shows well inside the drawn view: near its middle, beside the hero's body
	//! rather than behind it, and on a clear line from the eye.
	bool focusShows(CPhysicalWorld* world) const;
	//! Turns the wanted view a step towards one that shows the focus beside the hero; whether it
	//! turned.
	bool turnToFocus(CPhysicalWorld* world);
	//! Turns the view a step that way when a turn that way gives the eye room; whether one does.
	bool swingSide(CPhysicalWorld* world, float sign);
	//! Whether the eased direction turned by yaw gives the eye room at one of the rises tried.
	bool roomAtSomeRise(CPhysicalWorld* world, float yaw);
	//! Turns the wanted direction one swing step about z, that way (the sign of a yaw); false when
	//! that would turn it too far off the way a drag left it.
	bool swingStep(float sign);
	//! Whether the eased direction turned by yaw and risen by rise gives the eye room, and a
	//! little either side of it.
	bool roomAt(CPhysicalWorld* world, float yaw, float rise);
	//! The distance the whole figure needs, from the height of the body's middle over its floor.
	void measureFigure(CPhysicalWorld* world);
	//! direction pitched up by rise (radians), no higher than the camera goes.
	static pelune::core::vector3df risen(const pelune::core::vector3df& direction, float rise);
	void smoothWallNormal(const pelune::core::vector3df& normal);
	void moveEye();
	//! front pitched no more than needed for the followed figure, feet to head, to show in the
	//! frame from eye.
	pelune::core::vector3df framed(const pelune::core::vector3df& eye, const pelune::core::vector3df& front) const;
	//! Whether an eye there would stand in an eye block, or one would lie between it and the
	//! look point.
	bool crossesBlock(const pelune::core::vector3df& eye) const;
	//! Whether the block stands between an eye there and both the body's middle and its drawn head.
	bool hidesFigure(const pelune::core::aabbox3df& block, const pelune::core::vector3df& eye) const;
	//! Held inside a tall body (the bird's), the eye comes out of it where no wall stands there.
	void keepOutOfBody(CPhysicalWorld& world);
	//! The distance within wanted at which the line from the body to the eye is clear.
	float clearOfBody(CPhysicalWorld& world, float wanted) const;
	float clearOfBody(CPhysicalWorld& world, const pelune::core::vector3df& direction, float wanted) const;
	//! The nearest entry into an eye block along the ray, with the face's normal; each block
	//! grown by margin on every side (by most of the start's gap from it when that is less).
	//! kinds: the blocks round walls, the others (trees, rocks, bodies), or both.
	enum BlockKinds
	{
		WallBlocks = 1,
		PropBlocks = 2,
		AllBlocks = 3
	};
	bool nearestBlock(const pelune::core::vector3df& start, const pelune::core::vector3df& direction, float length,
	                  float& distance, pelune::core::vector3df& normal, float margin = 0.0f, int kinds = AllBlocks) const;

	pelune::core::vector3df m_vWantedTarget;
	pelune::core::vector3df m_vWantedDir;
	float m_fWantedDist;
	pelune::core::vector3df m_vLookPoint;
	pelune::core::vector3df m_vCurDir;
	float m_fCurDist;
	bool m_bDistEasing;
	bool m_bChanged;
	pelune::core::vector3df m_vFollowOffset;
	pelune::core::vector3df m_vSmoothedOffset;
	pelune::core::vector3df m_vWallNormal;
	std::vector<pelune::core::aabbox3df> m_vecEyeBlocks;
	std::vector<pelune::core::aabbox3df> m_vecEyeBodies;
	//! The blocks and the bodies together.
	std::vector<pelune::core::aabbox3df> m_vecSolids;
	pelune::core::vector3df m_vBody;
	bool m_bHasBody = false;
	//! The floor under the body, measured each update.
	float m_fFloorZ = 0.0f;
	bool m_bHasFloor = false;
	//! How far the view is pitched up over the eased direction to give the eye room.
	float m_fRise = 0.0f;
	//! The nearest the eye comes while it has room: what the followed figure needs.
	float m_fFrame = 280.0f;
	//! Updates in a row at which no rise gave the eye room.
	int m_nHeldFrames = 0;
	//! Updates in a row at which the eye had room.
	int m_nRoomFrames = 0;
	//! The way the view swings round the body (+1 or -1, the sign of a yaw), 0 before a choice.
	float m_fSwingSide = 0.0f;
	//! Updates left in which a drag holds the swing off.
	int m_nDragFrames = 0;
	//! The way the last drag left the view, and where the target stood then: until it walks on,
	//! the swing keeps near that way.
	pelune::core::vector3df m_vDragDir;
	pelune::core::vector3df m_vDragTarget;
	bool m_bDragKept = false;
	//! The drag's recent part across and up or down, in pixels.
	float m_fDragAcross = 0.0f;
	float m_fDragUpDown = 0.0f;
	//! Whether a tree, a rock or a prop, not a wall, held the eye in at the last update.
	bool m_bPropHeld = false;
	pelune::core::vector3df m_vFocus;
	bool m_bHasFocus = false;
	bool m_bTalk = false;
	//! While set, the eye's room is measured as if no body stood in the way.
	bool m_bPastBodies = false;
	//! Updates in a row at which the target stood where it stood the update before.
	pelune::core::vector3df m_vStillTarget;
	int m_nStillFrames = 0;
};

#endif
