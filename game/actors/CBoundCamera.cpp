#include "game/actors/CBoundCamera.h"

#include <algorithm>
#include <cmath>

#include "game/world/CPhysicalWorld.h"

using pelune::core::vector3df;

namespace
{

const float BoundCameraMinDistance = 150.0f;
const float BoundCameraMaxDistance = 2000.0f;
// Within this eye distance the side shift shrinks with the cube of the ratio.
const float BoundCameraNearRange = 500.0f;
const float BoundCameraRayReach = 200.0f;
const float BoundCameraLookWallGap = 80.0f;
const float BoundCameraEyeWallGap = 50.0f;
const float BoundCameraClosest = 10.0f;
const float BoundCameraWallLift = 10.0f;
// The nearest the eye comes to the look point while the view is free: nearer, the view's height
// no longer takes the whole figure from feet to the top of his head.
const float BoundCameraFrameDistance = 280.0f;
// The height of the followed body's middle over its floor that the distance above is made for (the
// hero on foot): a taller body (the ridden bird) needs the eye further out in proportion.
const float BoundCameraFigureHalf = 160.0f;
// A tree or a rock holds the eye no nearer than a body's length and a half (the hero is 180 tall),
// as a share of the frame's distance.
const float BoundCameraPropHold = 270.0f / 250.0f;
const float BoundCameraFigureReach = 2000.0f;
// Where no rise gives the eye room, the view swings round the body, by steps of 15 degrees either
// way, the nearest swing that has room first; the wanted view turns by at most 4 degrees a frame
// towards it, and the eased one follows.
const float BoundCameraSwingStep = 0.2618f;
const int BoundCameraSwingSteps = 12;
const float BoundCameraSwingRate = 0.0698f;
const int BoundCameraSwingWait = 12;
// Held in nearer than this share of the frame's distance, the eye is at the body: the swing
// waits only this many frames.
const float BoundCameraDeepHold = 0.5f;
const int BoundCameraDeepWait = 3;
// The eye counts as having room again, and the swing gives up its side, only after this many
// frames in a row with room: a frame's room at a wall's edge does not restart the wait.
const int BoundCameraRoomFrames = 6;
// A drag turns the view as the finger moves: the swing holds off this many frames after it.
const int BoundCameraDragFrames = 25;
// After a drag the swing keeps the view within 15 degrees of the way the drag left it (the cosine),
// until the followed body has walked this far from where it stood.
const float BoundCameraDragSwing = 0.966f;
const float BoundCameraDragWalk = 150.0f;
// Held in nearer than that, the view rises over what holds it, by steps of 5 degrees, eased by at
// most three steps a frame up and one down, up to 45 degrees above the level: steeper, the way
// ahead of the hero (a lever before him) leaves the top of the frame.
const float BoundCameraRiseStep = 0.0873f;
const int BoundCameraRiseSteps = 14;
const float BoundCameraRiseUp = 0.2618f;
const float BoundCameraRiseDown = 0.0873f;
const float BoundCameraHighestPitch = 0.7854f;
// The eye holds this far off an eye block besides the wall gap, also when the line to it only
// passes the block: a trunk beside the eye would fill a side of the view.
const float BoundCameraBlockMargin = 70.0f;
// A tree or a rock whose margin the line to the eye passes within this much more brings the eye in
// by the share of it the line is through: as the hero walks by it, the eye comes in step by step,
// and stands before the block by the time the line meets its margin.
const float BoundCameraBlockBand = 120.0f;
const float BoundCameraBlockBandAbove = 40.0f;
// The margin a villager's body keeps round it in place of a block's.
const float BoundCameraBodyMargin = 20.0f;
// The focus counts as a body this wide either side, as a share of the hero's point's height
// (a villager in a cloak or with a crook stands wider than the hero).
const float BoundCameraFocusWidth = 0.4f;
// The hero's chest stands over his floor by this share of his point's height.
const float BoundCameraChest = 0.75f;
// Before a block that hides the body from the eye past it, the eye stands only with this much room.
const float BoundCameraBeforeRoom = 25.0f;
// Before a prop's fence the eye comes in by at most this much a frame.
const float BoundCameraFenceRate = 60.0f;
// A point stands within a prop's fence where its faces stand this near it every way round.
const float BoundCameraFenceReach = 150.0f;
// The line to the eye is sampled this often for its nearest pass by a block.
const int BoundCameraBandSamples = 64;
// A body's half width as a share of its half height (the bird's 200 of 400, the hero's 80 of 160).
const float BoundCameraBodyWidth = 0.5f;
const float BoundCameraTallBody = 2.0f;
// Half the frame's height as an angle from the view's middle, a margin inside the field's 40.6
// degrees: the hero's feet and head are kept within it.
const float BoundCameraFrameHalfAngle = 0.30f;
// The drawn head stands over the followed body's point by this share of its height over the floor
// (the hero's hair at 182, his point at 160).
const float BoundCameraDrawnHead = 1.15f;
// With a focus, once the hero has stood still for 8 frames, the view turns round him, by at most
// 6 degrees a frame, until it looks past his side at it: off the line from it through him by
// enough for it to stand this far aside of him (at least 15 degrees, and 50 for one beside him),
// by at most 110 degrees, and with it within 25 degrees of the middle of the view, where the eye
// has about the most room, or about the room the whole figure needs. The goals are tried by
// steps of 15 degrees either side.
const float BoundCameraFocusAside = 100.0f;
const float BoundCameraFocusLeast = 0.2618f;
const float BoundCameraFocusNear = 0.8727f;
const float BoundCameraFocusMost = 1.9199f;
const float BoundCameraFocusSeen = 0.4363f;
const float BoundCameraFocusStep = 0.2618f;
const float BoundCameraFocusRate = 0.1047f;
const float BoundCameraFocusRoom = 50.0f;
const int BoundCameraFocusStill = 8;
// A focus further off than a few steps shows on the screen already: the view leaves it be.
const float BoundCameraFocusReach = 450.0f;
// The one the hero talks to, however far off, shows past his side: clear of his body (this far
// either side of his middle, as seen from where the eye stands) and within 17 degrees of the
// view's middle, the view turned by steps of 2.5 degrees, no more than 50 off the line from him
// through the hero.
const float BoundCameraTalkReach = 2000.0f;
const float BoundCameraTalkMost = 0.8727f;
const float BoundCameraTalkSeen = 0.2967f;
const float BoundCameraTalkClear = 80.0f;
const float BoundCameraTalkStep = 0.0436f;
// Riding a tall body (the bird), the one talked to shows past it where the line from the eye to
// him passes its middle by its half width and this much more, the view turned by up to as far as
// to a focus. The goals tried either side, at most.
const float BoundCameraTalkPast = 60.0f;
const int BoundCameraTurnGoals = 2 * 48;
// The focus counts as showing well inside the view, where the view is left as it is, within these
// angles of the drawn view's middle across and up or down (the screen's are about 32 and 20, the
// HUD's buttons stand at its edges), clear of the hero's body by this much either side of his
// middle, and on a clear line from the eye. Its point and one this far over it are tried.
const float BoundCameraShowsAcross = 0.44f;
const float BoundCameraShowsUpDown = 0.26f;
const float BoundCameraShowsClear = 80.0f;
const float BoundCameraShowsHigh = 120.0f;
// Held in by a tree or a rock, the drawn view looks down no steeper than this (54 degrees).
const float BoundCameraPropSteepest = 0.9425f;
// A drag tilts the view only where its part up or down is at least this share of its part across
// (in pixels, eased over the last few moves): a sideways drag drifts a little up or down.
const float BoundCameraDragTiltShare = 0.58f;
const float BoundCameraDragKeep = 0.6f;
// The wanted direction rises from the look point to the eye no higher than the highest pitch and
// no lower than this (radians): a drag up never takes the eye to the grass.
const float BoundCameraLowestPitch = 0.1745f;
// Held in near, the view rises until the eye stands at least this high over the floor under the
// body (over the hero's head): at the lowest pitch a near eye would stand in the grass.
const float BoundCameraEyeOverFloor = 190.0f;
// Nearer the look point than this, the view leans from the line to it towards the eased direction.
const float BoundCameraSteadyNear = 150.0f;

// A camera block taller than this stands round a wall, reaching high above it: it holds the eye as
// a wall does. A lower one (a tree, a rock) never brings the eye nearer than the figure needs.
const float BoundCameraWallBlockHeight = 1000.0f;
// A wall's ray passes through at most this many faces of props' fences on its way.
const int BoundCameraPropFaces = 4;

bool boundCameraRay(CPhysicalWorld& world, const vector3df& start, const vector3df& direction, float length,
                    vector3df& hit, vector3df* normal, int* tag = nullptr)
{
	return world.GetRayCollisionResult(start, direction, hit, length, normal, nullptr, nullptr, tag);
}

// The nearest face of a wall or a floor along the ray. A face of no navigation group (tag 0) is a
// prop's fence (a trunk, a post, the chest, the stall's counter): the ray passes through it.
bool boundCameraWallRay(CPhysicalWorld& world, const vector3df& start, const vector3df& direction, float length,
                        vector3df& hit, vector3df* normal)
{
	vector3df from = start;
	for (int pass = 0; pass <= BoundCameraPropFaces; ++pass)
	{
		const float left = length - from.getDistanceFrom(start);
		int tag = 0;
		if (left <= 0.0f || !boundCameraRay(world, from, direction, left, hit, normal, &tag))
			break;
		if (tag != 0)
			return true;
		from = hit + direction;
	}
	hit = start + direction * length;
	return false;
}

// Whether the point stands within a prop's fence (a fence has no top: the faces stand round it).
bool insideFence(CPhysicalWorld& world, const vector3df& point)
{
	for (const vector3df& way : {vector3df(1, 0, 0), vector3df(-1, 0, 0), vector3df(0, 1, 0), vector3df(0, -1, 0)})
	{
		vector3df hit;
		int tag = 0;
		if (!boundCameraRay(world, point, way, BoundCameraFenceReach, hit, nullptr, &tag) || tag != 0)
			return false;
	}
	return true;
}

} // namespace

const vector3df CBoundCamera::vAxisZ(0, 0, 1);

CBoundCamera::CBoundCamera()
	: CCustomCamera(ECK_FOLLOW), m_vWantedTarget(0, 0, 0), m_vWantedDir(0, 0, 0), m_fWantedDist(0),
	  m_vLookPoint(0, 0, 0), m_vCurDir(0, 0, 0), m_fCurDist(0), m_bDistEasing(true), m_bChanged(true),
	  m_vFollowOffset(120, 0, 0), m_vSmoothedOffset(0, 0, 0), m_vWallNormal(0, 0, 0)
{
}

void CBoundCamera::SetEyeBlocks(std::vector<pelune::core::aabbox3df> blocks)
{
	m_vecEyeBlocks = std::move(blocks);
	gatherSolids();
}

void CBoundCamera::SetEyeBodies(std::vector<pelune::core::aabbox3df> bodies)
{
	// A body that moved may free the way out: the eye eases back as after any change.
	const bool moved = bodies.size() != m_vecEyeBodies.size() ||
	                   !std::equal(bodies.begin(), bodies.end(), m_vecEyeBodies.begin(),
	                               [](const pelune::core::aabbox3df& a, const pelune::core::aabbox3df& b) {
		                               return a.MinEdge == b.MinEdge && a.MaxEdge == b.MaxEdge;
	                               });
	if (moved)
		OnChanged();
	m_vecEyeBodies = std::move(bodies);
	gatherSolids();
}

void CBoundCamera::gatherSolids()
{
	m_vecSolids = m_vecEyeBlocks;
	m_vecSolids.insert(m_vecSolids.end(), m_vecEyeBodies.begin(), m_vecEyeBodies.end());
}

void CBoundCamera::OnChanged()
{
	m_bChanged = true;
	m_bDistEasing = true;
}

void CBoundCamera::SetViewDistance_Immediate(float distance)
{
	m_fWantedDist = distance;
	m_fCurDist = distance;
	OnChanged();
}

void CBoundCamera::SetViewDistance(float distance)
{
	SetViewDistance_Immediate(std::max(distance, BoundCameraMinDistance));
}

void CBoundCamera::AddViewDistance(float delta)
{
	m_fWantedDist = std::clamp(m_fWantedDist + delta, BoundCameraMinDistance, BoundCameraMaxDistance);
	OnChanged();
}

void CBoundCamera::SetTargetPos_Immediate(const vector3df& target)
{
	m_vWantedTarget = target;
	m_vLookPoint = target;
	OnChanged();
}

void CBoundCamera::SetViewDirection_Immediate(const vector3df& direction)
{
	m_vWantedDir = direction;
	m_vCurDir = direction;
	OnChanged();
}

void CBoundCamera::SetTargetPos(const vector3df& target)
{
	if (!m_bChanged && !(target == m_vWantedTarget))
		OnChanged();
	m_vWantedTarget = target;
}

void CBoundCamera::SetViewDirection(const vector3df& direction)
{
	if (!m_bChanged && !(direction == m_vWantedDir))
		OnChanged();
	m_vWantedDir = direction;
}

void CBoundCamera::AddDirectionValue(float yaw, float pitch)
{
	// A new drag starts its measure afresh; the finger's part across and up or down, in pixels.
	if (m_nDragFrames == 0)
		m_fDragAcross = m_fDragUpDown = 0.0f;
	m_fDragAcross = m_fDragAcross * BoundCameraDragKeep + std::fabs(yaw) / DragTurnPerPixel;
	m_fDragUpDown = m_fDragUpDown * BoundCameraDragKeep + std::fabs(pitch) / DragTiltPerPixel;
	if (m_fDragUpDown < BoundCameraDragTiltShare * m_fDragAcross)
		pitch = 0.0f;
	if (pitch != 0)
		m_vWantedDir = Turn(m_vWantedDir, m_vRight, pitch);
	if (yaw != 0)
		m_vWantedDir = Turn(m_vWantedDir, vAxisZ, yaw);
	m_vWantedDir.normalize();
	// Whatever the drags add up to, the view keeps within its pitch.
	const vector3df flat(m_vWantedDir.X, m_vWantedDir.Y, 0.0f);
	const float across = flat.getLength();
	if (across > 1e-4f)
	{
		const float a = std::clamp(std::atan2(m_vWantedDir.Z, across), BoundCameraLowestPitch, BoundCameraHighestPitch);
		m_vWantedDir = (flat / across * std::cos(a) + vAxisZ * std::sin(a)).normalize();
	}
	// The way the player turned the view holds: the swing round the body turns it no further than
	// a little off it, until the followed body walks on.
	m_vDragDir = m_vWantedDir;
	m_vDragTarget = m_vWantedTarget;
	m_bDragKept = true;
	m_fSwingSide = 0.0f;
	m_nDragFrames = BoundCameraDragFrames;
	m_nHeldFrames = 0;
	OnChanged();
}

vector3df CBoundCamera::sideVector() const { return vector3df(-m_vWantedDir.Y, m_vWantedDir.X, 0).normalize(); }

void CBoundCamera::smoothOffset()
{
	vector3df offset = m_vFollowOffset;
	const float eye = m_vLookPoint.getDistanceFrom(m_vPos);
	if (eye < BoundCameraNearRange)
	{
		const float ratio = eye / BoundCameraNearRange;
		offset.X *= ratio * ratio * ratio;
	}
	// The height shift holds while the eye has room for the whole figure; held in nearer, the
	// look rises with the cube of the share towards the target, over the hero to the way ahead.
	// The current distance tells, not the eased eye, so that the look does not rise while the
	// eye eases out.
	if (m_fCurDist < m_fFrame)
	{
		const float ratio = std::max(m_fCurDist, 0.0f) / m_fFrame;
		offset.Z *= ratio * ratio * ratio;
	}
	m_vSmoothedOffset = m_vSmoothedOffset * 0.8f + offset * 0.2f;
}

float CBoundCamera::heightShift() const
{
	const float ratio = std::clamp(m_fCurDist / m_fFrame, 0.0f, 1.0f);
	return m_vFollowOffset.Z * ratio * ratio * ratio;
}

void CBoundCamera::pullLookPointIn(CPhysicalWorld& world)
{
	const vector3df shift = m_vLookPoint - m_vWantedTarget;
	const float length = shift.getLength();
	// A look point on the target has no direction to test along.
	if (length == 0)
		return;
	vector3df hit;
	if (!boundCameraRay(world, m_vWantedTarget, shift / length, length + BoundCameraRayReach, hit, nullptr))
		return;
	const float k = std::min((hit.getDistanceFrom(m_vWantedTarget) - BoundCameraLookWallGap) / length, 1.0f);
	m_vLookPoint = m_vWantedTarget + shift * k;
}

float CBoundCamera::viewDistance() const { return std::max(m_fWantedDist, m_fFrame); }

void CBoundCamera::measureFigure(CPhysicalWorld* world)
{
	m_fFrame = BoundCameraFrameDistance;
	m_bHasFloor = false;
	if (!world || !m_bHasBody)
		return;
	vector3df floor;
	if (!boundCameraRay(*world, m_vBody, vector3df(0, 0, -1), BoundCameraFigureReach, floor, nullptr))
		return;
	m_fFloorZ = floor.Z;
	m_bHasFloor = true;
	const float half = m_vBody.Z - floor.Z;
	if (half > BoundCameraFigureHalf)
		m_fFrame = BoundCameraFrameDistance * half / BoundCameraFigureHalf;
}

void CBoundCamera::easeDistance()
{
	if (!m_bDistEasing)
		return;
	const float wanted = viewDistance();
	// Out of a hold the eye steps back at once to where the whole figure shows (the eye's own
	// easing smooths the step), then eases on.
	m_fCurDist = std::max(m_fCurDist, m_fFrame);
	if (m_fCurDist < wanted)
		m_fCurDist = 0.9f * m_fCurDist + 0.1f * wanted;
	else
		m_fCurDist = 0.5f * m_fCurDist + 0.5f * wanted;
}

bool CBoundCamera::nearestBlock(const vector3df& start, const vector3df& direction, float length, float& distance,
                                vector3df& normal, float margin, int kinds) const
{
	bool found = false;
	distance = length;
	const std::vector<pelune::core::aabbox3df>& all = solids();
	for (size_t index = 0; index < all.size(); ++index)
	{
		const pelune::core::aabbox3df& block = all[index];
		// A villager's body asks for no trunk's margin: the view rises over him, not over the margin.
		const float m = index >= m_vecEyeBlocks.size() ? std::min(margin, BoundCameraBodyMargin) : margin;
		const vector3df grow(m, m, m);
		const bool wall = block.MaxEdge.Z - block.MinEdge.Z > BoundCameraWallBlockHeight;
		if (!(kinds & (wall ? WallBlocks : PropBlocks)) || block.isPointInside(start))
			continue;
		pelune::core::aabbox3df box(block.MinEdge - grow, block.MaxEdge + grow);
		if (box.isPointInside(start))
		{
			// A start within the margin: the block grows by most of the start's own gap.
			const vector3df gap(std::max({block.MinEdge.X - start.X, 0.0f, start.X - block.MaxEdge.X}),
			                    std::max({block.MinEdge.Y - start.Y, 0.0f, start.Y - block.MaxEdge.Y}),
			                    std::max({block.MinEdge.Z - start.Z, 0.0f, start.Z - block.MaxEdge.Z}));
			const float g = 0.9f * gap.getLength();
			box = pelune::core::aabbox3df(block.MinEdge - vector3df(g, g, g), block.MaxEdge + vector3df(g, g, g));
		}
		// The slabs: the ray enters the box at the latest of the three entries.
		float enter = 0.0f, leave = length;
		int axis = -1;
		const float from[3] = {start.X, start.Y, start.Z};
		const float along[3] = {direction.X, direction.Y, direction.Z};
		const float lo[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
		const float hi[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
		bool misses = false;
		for (int k = 0; k < 3 && !misses; ++k)
		{
			if (std::fabs(along[k]) < 1e-6f)
			{
				misses = from[k] < lo[k] || from[k] > hi[k];
				continue;
			}
			float a = (lo[k] - from[k]) / along[k], b = (hi[k] - from[k]) / along[k];
			if (a > b)
				std::swap(a, b);
			if (a > enter)
			{
				enter = a;
				axis = k;
			}
			leave = std::min(leave, b);
			misses = enter > leave;
		}
		if (misses || axis < 0 || enter >= distance)
			continue;
		// A line that only passes a tree's or a rock's margin right by its start (a crown beside the
		// hero), leaving it again before the eye could stand there, and misses the block itself: the
		// block shows beside the hero, not at the eye's side.
		if (!wall && m > 0.0f && leave < 2.0f * m && leave < length && !block.intersectsWithLine(start, start + direction * length))
			continue;
		distance = enter;
		float n[3] = {0, 0, 0};
		n[axis] = along[axis] > 0 ? -1.0f : 1.0f;
		normal = vector3df(n[0], n[1], n[2]);
		found = true;
	}
	return found;
}

float CBoundCamera::freeDistance(CPhysicalWorld* world, const vector3df& direction, float wanted) const
{
	float free = wanted;
	const float reach = wanted + BoundCameraRayReach;
	vector3df hit;
	if (world && boundCameraRay(*world, m_vLookPoint, direction, reach, hit, nullptr))
		free = std::min(free, hit.getDistanceFrom(m_vLookPoint) - BoundCameraEyeWallGap);
	float blockDistance = 0.0f;
	vector3df blockNormal;
	if (nearestBlock(m_vLookPoint, direction, reach, blockDistance, blockNormal, BoundCameraBlockMargin))
		free = std::min(free, blockDistance - BoundCameraEyeWallGap);
	if (world && m_bHasBody && free > BoundCameraClosest)
		free = std::min(free, clearOfBody(*world, direction, free));
	return std::max(free, BoundCameraClosest);
}

vector3df CBoundCamera::risen(const vector3df& direction, float rise)
{
	const vector3df flat(direction.X, direction.Y, 0.0f);
	const float across = flat.getLength();
	if (across < 1e-4f || rise <= 0.0f)
		return direction;
	const float a = std::min(std::atan2(direction.Z, across) + rise, BoundCameraHighestPitch);
	return (flat / across * std::cos(a) + vAxisZ * std::sin(a)).normalize();
}

bool CBoundCamera::riseOverHold(CPhysicalWorld* world)
{
	// The least rise that gives the eye room for the whole figure, or the one that gives it most.
	float needed = 0.0f, bestFree = freeDistance(world, m_vCurDir, m_fFrame);
	for (int step = 1; step <= BoundCameraRiseSteps && bestFree < m_fFrame; ++step)
	{
		const float rise = BoundCameraRiseStep * static_cast<float>(step);
		const float free = freeDistance(world, risen(m_vCurDir, rise), m_fFrame);
		if (free > bestFree + 1.0f)
		{
			bestFree = free;
			needed = rise;
		}
	}
	// A villager's body on the line to where the eye stands: the view rises until it passes over him.
	// The focus counts as a body of the hero's size, however near him it stands.
	std::vector<pelune::core::aabbox3df> bodies = m_vecEyeBodies;
	if (m_bHasFocus && m_bHasBody && m_bHasFloor && m_vBody.Z > m_fFloorZ)
	{
		const float tall = m_vBody.Z - m_fFloorZ, wide = BoundCameraFocusWidth * tall;
		bodies.emplace_back(vector3df(m_vFocus.X - wide, m_vFocus.Y - wide, m_fFloorZ),
		                    vector3df(m_vFocus.X + wide, m_vFocus.Y + wide, m_fFloorZ + BoundCameraDrawnHead * tall));
	}
	// The line runs from his chest, not from the look point, and passes over the body by the margin:
	// one close before him hides his body from an eye that sees the look point past her.
	vector3df chest = m_bHasBody ? m_vBody : m_vLookPoint;
	if (m_bHasBody && m_bHasFloor)
		chest.Z = m_fFloorZ + BoundCameraChest * (m_vBody.Z - m_fFloorZ);
	auto overBodies = [&](float rise) {
		const vector3df end = m_vLookPoint + risen(m_vCurDir, rise) * std::max(m_fCurDist, m_fFrame);
		const vector3df grow(0.0f, 0.0f, BoundCameraBodyMargin);
		return std::none_of(bodies.begin(), bodies.end(), [&](const pelune::core::aabbox3df& b) {
			if (b.isPointInside(m_vLookPoint) || b.isPointInside(chest))
				return false;
			return pelune::core::aabbox3df(b.MinEdge - grow, b.MaxEdge + grow).intersectsWithLine(chest, end);
		});
	};
	// Where no rise passes over him, the view rises as far as it goes: over his head at least.
	if (!bodies.empty() && !overBodies(needed))
		for (int step = 1; step <= BoundCameraRiseSteps; ++step)
		{
			const float rise = BoundCameraRiseStep * static_cast<float>(step);
			if (rise > needed && (overBodies(rise) || step == BoundCameraRiseSteps))
			{
				needed = rise;
				break;
			}
		}
	// Held in near, low over the floor: the view rises until the eye stands over his head.
	if (m_bHasFloor && m_fCurDist > BoundCameraClosest)
	{
		const float across = std::sqrt(m_vCurDir.X * m_vCurDir.X + m_vCurDir.Y * m_vCurDir.Y);
		const float over = (m_fFloorZ + BoundCameraEyeOverFloor - m_vLookPoint.Z) / m_fCurDist;
		if (across > 1e-4f && over > -1.0f)
		{
			const float pitch = std::asin(std::min(over, 1.0f));
			needed = std::max(needed, std::min(pitch, BoundCameraHighestPitch) - std::atan2(m_vCurDir.Z, across));
		}
	}
	// The rise eases, so that the view swings up and down rather than jumps.
	m_fRise = std::clamp(needed, m_fRise - BoundCameraRiseDown, m_fRise + BoundCameraRiseUp);
	return bestFree >= m_fFrame;
}

bool CBoundCamera::roomPastBodies(CPhysicalWorld* world)
{
	if (m_vecEyeBodies.empty())
		return false;
	m_bPastBodies = true;
	bool room = false;
	for (int step = 0; step <= BoundCameraRiseSteps && !room; ++step)
		room = freeDistance(world, risen(m_vCurDir, BoundCameraRiseStep * static_cast<float>(step)), m_fFrame) >= m_fFrame;
	m_bPastBodies = false;
	return room;
}

bool CBoundCamera::roomAt(CPhysicalWorld* world, float yaw, float rise)
{
	// Room also a half step either side: an opening as narrow as a doorway is no place to swing to.
	for (const float side : {0.0f, -0.5f, 0.5f})
		if (freeDistance(world, risen(Turn(m_vCurDir, vAxisZ, yaw + side * BoundCameraSwingStep), rise), m_fFrame) <
		    m_fFrame)
			return false;
	return true;
}

bool CBoundCamera::roomAtSomeRise(CPhysicalWorld* world, float yaw)
{
	for (int rise = 0; rise <= BoundCameraRiseSteps; rise += 3)
		if (roomAt(world, yaw, BoundCameraRiseStep * static_cast<float>(rise)))
			return true;
	return false;
}

bool CBoundCamera::swingStep(float sign)
{
	const vector3df turned = Turn(m_vWantedDir, vAxisZ, sign * BoundCameraSwingRate).normalize();
	if (m_bDragKept)
	{
		const vector3df a(turned.X, turned.Y, 0.0f), b(m_vDragDir.X, m_vDragDir.Y, 0.0f);
		const float across = a.getLength() * b.getLength();
		if (across > 1e-4f && a.dotProduct(b) < BoundCameraDragSwing * across)
			return false;
	}
	m_vWantedDir = turned;
	return true;
}

bool CBoundCamera::swingSide(CPhysicalWorld* world, float sign)
{
	// The nearest turn about the body that way at which a rise gives the eye room.
	for (int step = 1; step <= BoundCameraSwingSteps; ++step)
		if (roomAtSomeRise(world, sign * BoundCameraSwingStep * static_cast<float>(step)))
			return swingStep(sign);
	return false;
}

void CBoundCamera::swingToRoom(CPhysicalWorld* world)
{
	// The side once chosen holds until it has no room: the nearest side, chosen afresh each frame,
	// flips from one to the other as the hero moves.
	if (m_fSwingSide != 0.0f)
	{
		if (swingSide(world, m_fSwingSide))
			return;
		// No room that way: the other way becomes the side kept, so that the next frame does
		// not try the first again and swing the view back.
		if (swingSide(world, -m_fSwingSide))
			m_fSwingSide = -m_fSwingSide;
		else
			m_fSwingSide = 0.0f;
		return;
	}
	for (int step = 1; step <= BoundCameraSwingSteps; ++step)
		for (const float sign : {1.0f, -1.0f})
			if (roomAtSomeRise(world, sign * BoundCameraSwingStep * static_cast<float>(step)))
			{
				m_fSwingSide = sign;
				swingStep(sign);
				return;
			}
}

bool CBoundCamera::focusShows(CPhysicalWorld* world) const
{
	if (!m_bHasFocus || !m_bHasBody)
		return false;
	const vector3df front = m_vFront;
	const float level = std::sqrt(front.X * front.X + front.Y * front.Y);
	if (level < 1e-3f)
		return false;
	const vector3df heading(front.X / level, front.Y / level, 0.0f);
	const float pitch = std::atan2(front.Z, level);
	// The hero's middle as seen from the eye, across.
	const vector3df toBody = m_vBody - m_vPos;
	const float bodyAhead = toBody.X * heading.X + toBody.Y * heading.Y;
	const float bodyAcross = std::atan2(toBody.X * heading.Y - toBody.Y * heading.X, bodyAhead);
	const float bodyFlat = std::sqrt(toBody.X * toBody.X + toBody.Y * toBody.Y);
	for (const float high : {0.0f, BoundCameraShowsHigh})
	{
		const vector3df point = m_vFocus + vAxisZ * high, span = point - m_vPos;
		const float ahead = span.X * heading.X + span.Y * heading.Y;
		const float flat = std::sqrt(span.X * span.X + span.Y * span.Y);
		if (ahead < 1.0f)
			return false;
		const float across = std::atan2(span.X * heading.Y - span.Y * heading.X, ahead);
		const float upDown = std::atan2(span.Z, ahead) - pitch;
			if (std::fabs(across) > BoundCameraShowsAcross || std::fabs(upDown) > BoundCameraShowsUpDown)
			return false;
		// Beyond the hero, not behind his body.
		if (flat > bodyFlat && bodyAhead > 1.0f &&
		    std::fabs(across - bodyAcross) < std::atan2(BoundCameraShowsClear, std::max(bodyFlat, 1.0f)))
			return false;
		const float length = span.getLength();
		vector3df hit;
		if (world && length > BoundCameraEyeWallGap &&
		    boundCameraWallRay(*world, m_vPos, span / length, length - BoundCameraEyeWallGap, hit, nullptr))
			return false;
	}
	return true;
}

bool CBoundCamera::turnToFocus(CPhysicalWorld* world)
{
	// Only once the hero stands: turning under a walk would turn the way the stick leads him. In a
	// talk he stands, and the view turns to the one he talks to also after a drag.
	if (!m_bHasFocus ||
	    (!m_bTalk && (m_bDragKept || m_nDragFrames > 0 || m_nStillFrames < BoundCameraFocusStill)))
		return false;
	vector3df away(m_vWantedTarget.X - m_vFocus.X, m_vWantedTarget.Y - m_vFocus.Y, 0.0f);
	const vector3df flat(m_vWantedDir.X, m_vWantedDir.Y, 0.0f);
	const float awayLength = away.getLength(), flatLength = flat.getLength();
	const float reach = m_bTalk ? BoundCameraTalkReach : BoundCameraFocusReach;
	// The followed body's size over the hero's (the frame's distance grows with its height). A tall
	// one (the bird) stands long towards the one talked to as well as wide.
	const float size = std::max(m_fFrame / BoundCameraFrameDistance, 1.0f);
	const bool tall = size >= BoundCameraTallBody;
	const float pastBody =
	    BoundCameraBodyWidth * m_fFrame * BoundCameraFigureHalf / BoundCameraFrameDistance + BoundCameraTalkPast;
	const float most = m_bTalk ? std::min(BoundCameraTalkMost * size, BoundCameraFocusMost) : BoundCameraFocusMost;
	const float seenWithin = m_bTalk ? BoundCameraTalkSeen : BoundCameraFocusSeen;
	if (awayLength < 1.0f || awayLength > reach || flatLength < 1e-3f)
		return false;
	// Shown well inside the view already, the view is left as it is: turning to a new side for
	// each one in reach would turn the way the stick leads him every few steps.
	if (!m_bTalk && focusShows(world))
		return false;
	away /= awayLength;
	const float off = std::atan2(away.X * flat.Y - away.Y * flat.X, away.dotProduct(flat));
	const float z = std::clamp(m_vWantedDir.Z, -0.99f, 0.99f), across = std::sqrt(1.0f - z * z);
	auto at = [&](float angle) {
		const float c = std::cos(angle), s = std::sin(angle);
		return vector3df((away.X * c - away.Y * s) * across, (away.X * s + away.Y * c) * across, z);
	};
	const float want = viewDistance();
	const float least = std::clamp(std::asin(std::min(1.0f, BoundCameraFocusAside / awayLength)), BoundCameraFocusLeast,
	                               BoundCameraFocusNear);
	// The eye's room that way (none where it sees the focus only through a wall), and whether
	// the focus shows near enough the view's middle from there.
	auto room = [&](float angle, bool& seen, bool& centred) {
		const vector3df direction = at(angle);
		const float free = freeDistance(world, direction, want);
		// The one talked to shows as from where the eye stands once turned, as far out as it has room.
		const float shown = free;
		const vector3df eye = m_vLookPoint + direction * shown, span = m_vFocus - eye;
		const float length = span.getLength();
		const vector3df toLook(-direction.X, -direction.Y, 0.0f), toFocus(span.X, span.Y, 0.0f);
		const float lengths = toLook.getLength() * toFocus.getLength();
		const float within = lengths < 1e-3f ? 1.0f : toLook.dotProduct(toFocus) / lengths;
		if (m_bTalk)
		{
			const float clear = std::atan2(tall ? pastBody : BoundCameraTalkClear, shown);
			bool clearOfBody = within <= std::cos(clear);
			if (tall)
			{
				const float toFocusLength = toFocus.getLength();
				const vector3df toBody(m_vBody.X - eye.X, m_vBody.Y - eye.Y, 0.0f);
				clearOfBody = toFocusLength < 1e-3f || toFocusLength <= toBody.getLength() ||
				              std::fabs(toFocus.X * toBody.Y - toFocus.Y * toBody.X) / toFocusLength >= pastBody;
			}
			seen = std::fabs(angle) <= most && within >= std::cos(seenWithin) && clearOfBody;
			centred = seen && within >= std::cos(0.5f * (clear + seenWithin));
		}
		else
			centred = seen = std::fabs(angle) >= least && std::fabs(angle) <= most && within >= std::cos(seenWithin);
		vector3df hit;
		if (world && length > BoundCameraEyeWallGap &&
		    boundCameraWallRay(*world, eye, span / length, length - BoundCameraEyeWallGap, hit, nullptr))
			return 0.0f;
		return free;
	};
	bool seen = false, centred = false;
	const float here = room(off, seen, centred);
	if (centred && here >= want - 1.0f)
		return false;
	const float turnStep = m_bTalk ? BoundCameraTalkStep : BoundCameraFocusStep;
	const int count = static_cast<int>(most / turnStep + 0.01f);
	float goals[BoundCameraTurnGoals], rooms[BoundCameraTurnGoals], roomiest = here;
	bool seens[BoundCameraTurnGoals], centreds[BoundCameraTurnGoals];
	int n = 0;
	for (int i = 1; i <= count && n + 2 <= BoundCameraTurnGoals; ++i)
		for (const float sign : {1.0f, -1.0f})
		{
			goals[n] = sign * turnStep * static_cast<float>(i);
			rooms[n] = room(goals[n], seens[n], centreds[n]);
			roomiest = std::max(roomiest, rooms[n]);
			++n;
		}
	// Where the focus shows, about the room for the whole figure is enough.
	const float enough = std::min(want, roomiest) - BoundCameraFocusRoom;
	const float enoughSeen = std::min(enough, m_fFrame - BoundCameraFocusRoom);
	// Shown at the edge of where it counts as seen, the view turns on to a goal that shows the
	// one talked to nearer the middle, where there is one: the eased eye shows him a little off.
	bool nearer = false;
	for (int i = 0; i < n && !nearer; ++i)
		nearer = centreds[i] && rooms[i] >= enoughSeen;
	if (seen && here >= enoughSeen && (centred || !nearer))
		return false;
	// The nearest goal with room from which the focus shows (nearer the middle first), else the
	// nearest with room.
	float goal = off;
	int found = 0;
	for (int i = 0; i < n; ++i)
	{
		const int rank = centreds[i] && rooms[i] >= enoughSeen ? 3 : seens[i] && rooms[i] >= enoughSeen ? 2 : rooms[i] >= enough ? 1 : 0;
		if (rank == 0)
			continue;
		if (rank > found || (rank == found && std::fabs(goals[i] - off) < std::fabs(goal - off)))
		{
			goal = goals[i];
			found = rank;
		}
	}
	const float step = std::clamp(goal - off, -BoundCameraFocusRate, BoundCameraFocusRate);
	m_vWantedDir = at(off + step);
	return true;
}

vector3df CBoundCamera::holdBeforeObstacle(CPhysicalWorld* world)
{
	vector3df normal(0, 0, 0);
	if (!world && m_vecSolids.empty())
		return normal;
	const float wanted = viewDistance();
	const float reach = wanted + BoundCameraRayReach;
	vector3df hit;
	bool blocked = world && boundCameraWallRay(*world, m_vLookPoint, m_vCurDir, reach, hit, &normal);
	if (!blocked)
		normal = vector3df(0, 0, 0);
	float blockDistance = 0.0f;
	vector3df blockNormal;
	// A wall's block holds the eye as the wall's face does, without the margin a trunk asks for:
	// along a wall the eye keeps its distance.
	if (nearestBlock(m_vLookPoint, m_vCurDir, reach, blockDistance, blockNormal, 0.0f, WallBlocks) &&
	    (!blocked || blockDistance < hit.getDistanceFrom(m_vLookPoint)))
	{
		blocked = true;
		hit = m_vLookPoint + m_vCurDir * blockDistance;
		normal = blockNormal;
	}
	float free = blocked ? hit.getDistanceFrom(m_vLookPoint) - BoundCameraEyeWallGap : wanted;
	const float wallFree = free;
	// A tree, a rock or a prop's fence holds the eye before it, but never nearer than a body's
	// length and a half: only a wall brings it in closer.
	const float least = m_fFrame * BoundCameraPropHold;
	auto holdBeforeProp = [&](float distance, const vector3df& face) {
		const float before = std::max(distance - BoundCameraEyeWallGap, least);
		if (before < free)
		{
			free = before;
			normal = face;
		}
		blocked = blocked || before < wanted;
	};
	if (nearestBlock(m_vLookPoint, m_vCurDir, reach, blockDistance, blockNormal, BoundCameraBlockMargin, PropBlocks))
	{
		// Where the eye that far out would stand in the crown itself, it stands before it.
		const vector3df out = m_vLookPoint + m_vCurDir * std::max(blockDistance - BoundCameraEyeWallGap, least);
		float inner = 0.0f;
		vector3df innerNormal;
		// At the crown's side as well as in it: a trunk beside the eye fills a side of the view.
		bool beside = false, within = false;
		const vector3df m(BoundCameraBlockMargin / 2, BoundCameraBlockMargin / 2, 0.0f);
		// Past it, so that it hides the whole figure (a stall the line runs through), the eye stands
		// before it as in it once the body stands, where it has room there (a tree at his back has
		// none); walking by, the eye keeps its distance rather than jump in and out.
		const bool still = m_nStillFrames >= BoundCameraFocusStill;
		bool hides = false;
		for (const pelune::core::aabbox3df& b : solids())
			if (!b.isPointInside(m_vLookPoint))
			{
				hides = hides || (still && hidesFigure(b, out));
				if (pelune::core::aabbox3df(b.MinEdge - m, b.MaxEdge + m).isPointInside(out))
				{
					beside = true;
					within = within || b.isPointInside(out);
				}
			}
		const bool found = nearestBlock(m_vLookPoint, m_vCurDir, reach, inner, innerNormal, 0.0f, PropBlocks);
		if (!beside && hides && found && inner - BoundCameraEyeWallGap >= BoundCameraBeforeRoom)
			beside = within = true;
		if (beside && found && inner < least)
		{
			// Only at its side, the eye comes in a step a frame: a line that grazes the side for a
			// frame or two as the hero walks by does not pull the eye in and out again.
			const float before = std::max(inner - BoundCameraEyeWallGap, BoundCameraClosest);
			const float step = std::min(m_fCurDist, wanted) - BoundCameraFenceRate;
			const vector3df stepped = m_vLookPoint + m_vCurDir * step;
			const bool eases = !within && step > before &&
			                   std::none_of(solids().begin(), solids().end(), [&](const pelune::core::aabbox3df& b) {
				                   return !b.isPointInside(m_vLookPoint) && b.isPointInside(stepped);
			                   });
			free = std::min(free, eases ? step : before);
			normal = innerNormal;
			blocked = true;
		}
		else
			holdBeforeProp(blockDistance, blockNormal);
	}
	float band = 0.0f;
	vector3df bandNormal;
	// In a talk the hero stands: the eye stands out where the line to it is clear of the crowns.
	if (!(m_bTalk && m_bHasFocus) &&
	    bandHold(wanted, wanted, BoundCameraBlockMargin, BoundCameraBlockBand, BoundCameraBlockBandAbove, band, bandNormal))
		holdBeforeProp(band + BoundCameraEyeWallGap, bandNormal);
	vector3df propHit, propNormal;
	int tag = 0;
	if (world && boundCameraRay(*world, m_vLookPoint, m_vCurDir, std::min(reach, free + BoundCameraEyeWallGap), propHit,
	                            &propNormal, &tag) &&
	    tag == 0)
	{
		// A prop's fence (a post, the chest, the save stone) comes between: the eye comes in a
		// step a frame while it stands clear of the prop, and only then before it.
		const float h = propHit.getDistanceFrom(m_vLookPoint);
		const float step = std::min(m_fCurDist, wanted) - BoundCameraFenceRate;
		const bool eases = step > h && !insideFence(*world, m_vLookPoint + m_vCurDir * step);
		holdBeforeProp((eases ? step : h - BoundCameraEyeWallGap) + BoundCameraEyeWallGap, propNormal);
	}
	// A tree, a rock or a prop that the line swept into at once (the view turning, the hero walking
	// by it) brings the eye in a step a frame while the step stands clear of every solid and fence,
	// and no solid stands between it and the body.
	{
		const float step = std::min({m_fCurDist, wanted, wallFree}) - BoundCameraFenceRate;
		const vector3df stepped = m_vLookPoint + m_vCurDir * step;
		if (m_fCurDist > 0.0f && free < wallFree && step > free &&
		    std::none_of(solids().begin(), solids().end(),
		                 [&](const pelune::core::aabbox3df& b) {
			                 return !b.isPointInside(m_vLookPoint) &&
			                        (b.isPointInside(stepped) || (m_nStillFrames >= BoundCameraFocusStill && hidesFigure(b, stepped)));
		                 }) &&
		    !(world && insideFence(*world, stepped)))
			free = step;
	}
	m_bPropHeld = free < wallFree;
	if (blocked && m_fCurDist == 0)
		return normal;
	if (blocked && wanted > free)
	{
		// Given more room while still held, the eye eases out to it as it does once free (at once
		// only as far as the whole figure needs).
		const float held = std::max(free, BoundCameraClosest);
		m_fCurDist = held <= m_fCurDist ? held
		                                : std::min(held, std::max(0.9f * m_fCurDist + 0.1f * wanted, std::min(held, m_fFrame)));
		m_bDistEasing = false;
	}
	else if (!m_bDistEasing && m_fCurDist < wanted)
	{
		// Free again, the eye eases back out, also while the body stands still (just arrived, or
		// waiting by what held the eye in).
		m_bDistEasing = true;
	}
	// Turned by a drag, or round a body that stands, the line can swing into a tree or a rock at
	// once: however far that holds the eye out, the eye never stands in it, nor at its face with the
	// line to the look point through it, where the whole view would be its leaves. (Walking by one,
	// the eye comes in before it step by step above.)
	const bool swept = m_nDragFrames > 0 || m_bDragKept || m_nStillFrames >= BoundCameraFocusStill;
	const vector3df at = m_vLookPoint + m_vCurDir * m_fCurDist;
	const vector3df gap(BoundCameraEyeWallGap, BoundCameraEyeWallGap, BoundCameraEyeWallGap);
	const bool atFace = std::any_of(solids().begin(), solids().end(), [&](const pelune::core::aabbox3df& b) {
		return b.MaxEdge.Z - b.MinEdge.Z <= BoundCameraWallBlockHeight && !b.isPointInside(m_vLookPoint) &&
		       pelune::core::aabbox3df(b.MinEdge - gap, b.MaxEdge + gap).isPointInside(at);
	});
	float entry = 0.0f;
	vector3df entryNormal;
	if (swept && atFace && m_fCurDist > BoundCameraClosest &&
	    nearestBlock(m_vLookPoint, m_vCurDir, m_fCurDist, entry, entryNormal, 0.0f, PropBlocks))
	{
		m_fCurDist = std::min(m_fCurDist, std::max(entry - BoundCameraEyeWallGap, 0.5f * entry));
		m_bDistEasing = false;
		normal = entryNormal;
	}
	if (world && m_bHasBody)
	{
		// Worked out from the wanted distance, so that it holds still while the eye eases out.
		const float body = clearOfBody(*world, wanted);
		if (body < m_fCurDist)
			m_fCurDist = body;
		keepOutOfBody(*world);
	}
	return normal;
}

bool CBoundCamera::bandHold(float reach, float outer, float margin, float band, float over, float& hold,
                            vector3df& normal) const
{
	const float length = reach + BoundCameraEyeWallGap;
	hold = outer;
	bool found = false;
	for (const pelune::core::aabbox3df& block : solids())
	{
		if (block.MaxEdge.Z - block.MinEdge.Z > BoundCameraWallBlockHeight || block.isPointInside(m_vLookPoint))
			continue;
		// The line's nearest pass by the block grown by margin, as a share of the band (the band
		// above the block thinner: a line passing over a rock or a crown leaves it below the
		// view, one beside it would fill a side), and the first place along it within the margin.
		float nearest = 1.0f, at = 0.0f, within = -1.0f;
		vector3df toward;
		for (int i = 1; i <= BoundCameraBandSamples; ++i)
		{
			const float t = length * static_cast<float>(i) / static_cast<float>(BoundCameraBandSamples);
			const vector3df p = m_vLookPoint + m_vCurDir * t;
			const float gx = std::max({block.MinEdge.X - p.X, 0.0f, p.X - block.MaxEdge.X});
			const float gy = std::max({block.MinEdge.Y - p.Y, 0.0f, p.Y - block.MaxEdge.Y});
			const float below = std::max(block.MinEdge.Z - p.Z, 0.0f), above = std::max(p.Z - block.MaxEdge.Z, 0.0f);
			const vector3df beyond(std::max(gx - margin, 0.0f) / band, std::max(gy - margin, 0.0f) / band,
			                       std::max(below - margin, 0.0f) / band + std::max(above - margin, 0.0f) / over);
			const float g = beyond.getLength();
			if (g <= 0.0f && within < 0.0f)
				within = t;
			if (g < nearest)
			{
				nearest = g;
				at = t;
				toward = p - block.getCenter();
			}
		}
		if (nearest >= 1.0f)
			continue;
		// Through the margin the eye stands before where the line enters it.
		const float share = nearest;
		const float before = (within >= 0.0f ? within : at) - BoundCameraEyeWallGap;
		const float here = before + (outer - before) * share;
		if (here < hold)
		{
			hold = here;
			normal = toward.getLengthSQ() > 0.0f ? toward.normalize() : -m_vCurDir;
			found = true;
		}
	}
	return found;
}

void CBoundCamera::keepOutOfBody(CPhysicalWorld& world)
{
	// Only a body twice as tall as the hero on foot (the ridden bird) is wide enough to take the
	// eye in; the hero's own, measured a little tall over a step's edge, is not.
	if (m_fFrame < BoundCameraTallBody * BoundCameraFrameDistance)
		return;
	const float half = m_fFrame * BoundCameraFigureHalf / BoundCameraFrameDistance;
	const float radius = BoundCameraBodyWidth * half + BoundCameraEyeWallGap;
	const vector3df eye = m_vLookPoint + m_vCurDir * m_fCurDist;
	if (eye.Z > m_vBody.Z + half)
		return;
	// The distance along the direction at which the eye leaves the body's upright cylinder.
	const float ox = m_vLookPoint.X - m_vBody.X, oy = m_vLookPoint.Y - m_vBody.Y;
	const float a = m_vCurDir.X * m_vCurDir.X + m_vCurDir.Y * m_vCurDir.Y;
	if (a < 1e-4f)
		return;
	const float b = ox * m_vCurDir.X + oy * m_vCurDir.Y;
	const float c = ox * ox + oy * oy - radius * radius;
	const float disc = b * b - a * c;
	if (disc <= 0.0f)
		return;
	const float out = (-b + std::sqrt(disc)) / a;
	if (out <= m_fCurDist)
		return;
	// A wall of the level still holds it; a tree's crown gives way to the body.
	vector3df hit;
	if (boundCameraRay(world, m_vLookPoint, m_vCurDir, out + BoundCameraEyeWallGap, hit, nullptr))
		return;
	m_fCurDist = out;
}

float CBoundCamera::clearOfBody(CPhysicalWorld& world, float wanted) const { return clearOfBody(world, m_vCurDir, wanted); }

float CBoundCamera::clearOfBody(CPhysicalWorld& world, const vector3df& direction, float wanted) const
{
	float distance = wanted;
	for (int i = 0; i < 6 && distance > BoundCameraClosest; ++i)
	{
		const vector3df span = m_vLookPoint + direction * distance - m_vBody;
		const float length = span.getLength();
		vector3df hit;
		if (length < 1.0f || !boundCameraWallRay(world, m_vBody, span / length, length, hit, nullptr))
			break;
		// The eye comes in by the share of the line that lies before the hit.
		distance = std::max(BoundCameraClosest, distance * hit.getDistanceFrom(m_vBody) / length - BoundCameraEyeWallGap);
	}
	return distance;
}

void CBoundCamera::smoothWallNormal(const vector3df& normal)
{
	if (normal.dotProduct(m_vWallNormal) > 0)
		m_vWallNormal = (m_vWallNormal * 0.8f + normal * 0.2f).normalize();
	else
		m_vWallNormal = normal;
}

bool CBoundCamera::hidesFigure(const pelune::core::aabbox3df& block, const vector3df& eye) const
{
	const vector3df middle = m_bHasBody ? m_vBody : m_vLookPoint;
	vector3df head = middle;
	if (m_bHasBody && m_bHasFloor)
		head.Z = m_fFloorZ + BoundCameraDrawnHead * (m_vBody.Z - m_fFloorZ);
	return !block.isPointInside(middle) && !block.isPointInside(head) && block.intersectsWithLine(eye, middle) &&
	       block.intersectsWithLine(eye, head);
}

bool CBoundCamera::crossesBlock(const vector3df& eye) const
{
	const vector3df span = eye - m_vLookPoint;
	const float length = span.getLength();
	float distance = 0.0f;
	vector3df normal;
	for (const pelune::core::aabbox3df& box : solids())
		if (!box.isPointInside(m_vLookPoint) && box.isPointInside(eye))
			return true;
	return length > 0.0f && nearestBlock(m_vLookPoint, span / length, length, distance, normal);
}

void CBoundCamera::moveEye()
{
	const vector3df q = m_vLookPoint + m_vCurDir * m_fCurDist + m_vWallNormal * BoundCameraWallLift;
	vector3df eye = m_vPos;
	eye.X = 0.2f * eye.X + 0.8f * q.X;
	eye.Y = 0.2f * eye.Y + 0.8f * q.Y;
	eye.Z = 0.5f * eye.Z + 0.5f * q.Z;
	// The eye eases faster across than up and down: coming in before a block from high above
	// it, its eased place can cut through the block, though the wanted one stands before it.
	if (crossesBlock(eye))
		eye = q;
	// The eased eye looks at the look point: while it lags behind its wanted place (up and down
	// it eases slower), the view along the direction alone would leave the hero off the frame.
	// Near the look point its line swings round with every step he takes: there the view leans
	// to the eased direction, which turns smoothly.
	const vector3df toLook = m_vLookPoint - eye;
	const float near = toLook.getLength();
	vector3df front = -m_vCurDir;
	if (near > BoundCameraClosest)
	{
		const float k = std::min(1.0f, (near - BoundCameraClosest) / (BoundCameraSteadyNear - BoundCameraClosest));
		front = toLook / near * k + front * (1.0f - k);
	}
	SetDir(framed(eye, front));
	SetPos(eye);
	ResetRot();
}

vector3df CBoundCamera::framed(const vector3df& eye, const vector3df& front) const
{
	if (!m_bHasFloor)
		return front;
	const vector3df across(front.X, front.Y, 0.0f);
	const float level = across.getLength();
	if (level < 1e-3f)
		return front;
	// The figure's feet and drawn head (a little over the followed body's point), as heights seen
	// from the eye along the view's heading.
	const vector3df heading = across / level;
	const vector3df toFeet = vector3df(m_vBody.X, m_vBody.Y, m_fFloorZ) - eye;
	const float tall = BoundCameraDrawnHead * (m_vBody.Z - m_fFloorZ);
	const float ahead = std::max(toFeet.dotProduct(heading), 1.0f);
	const float low = std::atan2(toFeet.Z, ahead), high = std::atan2(toFeet.Z + tall, ahead);
	const float pitch = std::atan2(front.Z, level);
	// The least change of pitch that brings both into the frame's height. Where they do not fit
	// (the eye held in near, as by a cave's wall), his feet at the frame's foot and as much of his
	// head as then shows; held in so near that even his body's point leaves the frame with his
	// feet, that point at the top.
	const float body = std::atan2(toFeet.Z + (m_vBody.Z - m_fFloorZ), ahead);
	float wanted = high - low > 2.0f * BoundCameraFrameHalfAngle
	                         ? std::max(low + BoundCameraFrameHalfAngle, body - BoundCameraFrameHalfAngle)
	                         : std::clamp(pitch, high - BoundCameraFrameHalfAngle, low + BoundCameraFrameHalfAngle);
	// Held in near by a tree or a rock rather than a wall, the view keeps his chest rather than his
	// feet: looking down past this it would show the grass under him.
	if (m_bPropHeld)
		wanted = std::max(wanted, -BoundCameraPropSteepest);
	if (wanted == pitch)
		return front;
	return heading * std::cos(wanted) + vAxisZ * std::sin(wanted);
}

void CBoundCamera::Update(CPhysicalWorld* world)
{
	const vector3df side = sideVector();
	if (m_bChanged)
		smoothOffset();
	m_vLookPoint = m_vWantedTarget + side * m_vSmoothedOffset.X;
	m_vLookPoint.Z += m_vSmoothedOffset.Z;
	if (world)
		pullLookPointIn(*world);
	m_nStillFrames = m_vWantedTarget.getDistanceFrom(m_vStillTarget) < 1.0f ? m_nStillFrames + 1 : 0;
	m_vStillTarget = m_vWantedTarget;
	// The turn to the focus looks for room past the villagers: the rise takes the view over them.
	m_bPastBodies = true;
	const bool focusing = turnToFocus(world);
	m_bPastBodies = false;
	m_vCurDir = (m_vCurDir * 0.5f + m_vWantedDir * 0.5f).normalize();
	measureFigure(world);
	// Held in by villagers alone, the view does not swing round the hero: it would turn the way
	// the stick leads him as he walks past them.
	const bool held = (world || !m_vecSolids.empty()) && !riseOverHold(world);
	const bool room = !held || roomPastBodies(world);
	m_nRoomFrames = room ? m_nRoomFrames + 1 : 0;
	if (!room)
		++m_nHeldFrames;
	else if (m_nRoomFrames >= BoundCameraRoomFrames)
	{
		m_nHeldFrames = 0;
		if (m_nDragFrames == 0)
			m_fSwingSide = 0.0f;
	}
	if (m_bDragKept && m_vWantedTarget.getDistanceFrom(m_vDragTarget) > BoundCameraDragWalk)
		m_bDragKept = false;
	if (m_nDragFrames > 0)
	{
		--m_nDragFrames;
		m_nHeldFrames = 0;
	}
	// Held in nearer than the followed figure needs, whatever the rise, for longer than a walk
	// through a doorway takes (a few frames when the eye is at the body): the view swings round
	// the body to where the eye has room (along the wall behind the hero).
	const int wait = m_fCurDist < BoundCameraDeepHold * m_fFrame ? BoundCameraDeepWait : BoundCameraSwingWait;
	// Turning to the focus, the view turns to where the eye has room already; nor does it swing
	// while the focus shows well inside it, or while a tree or a rock holds the eye out far enough
	// for the whole figure as he walks (walked past, the view would turn the way the stick leads
	// him); once he stands, the view may swing off a crown over him.
	const bool framedByProp = m_bPropHeld && m_fCurDist >= m_fFrame - 1.0f && m_nStillFrames < BoundCameraFocusStill;
	if (m_bHasBody && m_nHeldFrames > wait && !focusing && !framedByProp && (m_bTalk || !focusShows(world)))
		swingToRoom(world);
	const vector3df eased = m_vCurDir;
	m_vCurDir = risen(eased, m_fRise);
	easeDistance();
	// Out of a hold the look comes down with the eye at once: the frame takes the whole figure
	// as soon as the eye has room for it.
	// The room is tested from the lowered look point: from the raised one the eye can have room
	// over a rock that the lowered one does not see past.
	const float shift = heightShift();
	if (m_fCurDist >= m_fFrame && shift < m_vSmoothedOffset.Z)
	{
		const vector3df raised = m_vLookPoint;
		m_vLookPoint.Z += shift - m_vSmoothedOffset.Z;
		if (world)
			pullLookPointIn(*world);
		if (freeDistance(world, m_vCurDir, m_fFrame) >= m_fFrame)
			m_vSmoothedOffset.Z = shift;
		else
			m_vLookPoint = raised;
	}
	// The villagers' bodies only raise the view over them (above): the eye does not come in before
	// one, which would bring it onto the hero's back where one stands close behind him.
	m_bPastBodies = true;
	smoothWallNormal(holdBeforeObstacle(world));
	moveEye();
	m_bPastBodies = false;
	m_vCurDir = eased;
	m_bChanged = false;
}
