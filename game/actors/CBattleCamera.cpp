#include "game/actors/CBattleCamera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"

using pelune::core::vector3df;

namespace
{

const float BattleCameraDegToRad = 0.017453292f;
const float BattleCameraShakeMs = 350.0f;
const float BattleCameraShakeHeight = 15.0f;
const float BattleCameraSlowSpeed = 15.0f;
const float BattleCameraFastSpeed = 30.0f;
//! How far the eye stays in front of what it was pulled in by, and off a body.
const float BattleCameraClearance = 30.0f;
//! Places tried on the way in to the rotation centre, and halvings between the last hidden
//! and the first clear one.
const int BattleCameraClearSteps = 16;
const int BattleCameraClearHalvings = 5;
//! Rising and swinging round the centre go this many degrees at most, in this many steps; the
//! eye rises no higher than this over the centre.
const float BattleCameraRiseReach = 40.0f;
const float BattleCameraSwingReach = 40.0f;
const int BattleCameraTurnSteps = 8;
const float BattleCameraHighest = 80.0f;
//! Places tried on the look point's way when the glide leaves fighters out of the frame.
const int BattleCameraFrameSteps = 16;
//! How far the eye may draw back from the look point to frame them.
const float BattleCameraDrawBack = 400.0f;
//! A place that frames every fighter is looked for this far farther from the look point at most,
//! in this many steps, and raised about it by up to this many degrees, in steps of this much.
const float BattleCameraFrameReach = 800.0f;
const int BattleCameraFrameReachSteps = 8;
const float BattleCameraFrameRise = 30.0f;
const float BattleCameraFrameRiseStep = 10.0f;
//! A search for a framed place from within this of the last ones takes up what they found; this
//! many are kept.
const float BattleCameraFrameSame = 30.0f;
const std::size_t BattleCameraFrameKept = 4;

//! A body with the clearance round it.
pelune::core::aabbox3df grownBody(const pelune::core::aabbox3df& body)
{
	const vector3df margin(BattleCameraClearance, BattleCameraClearance, BattleCameraClearance);
	return pelune::core::aabbox3df(body.MinEdge - margin, body.MaxEdge + margin);
}

} // namespace

CBattleCamera::CBattleCamera()
	: CCustomCamera(ECK_BATTLE), m_vDestPos(0, 0, 0), m_vRotCenter(0, 0, 0), m_fRotSpeed(15.0f), m_fRotAccel(2.0f),
	  m_fPosEasing(0.04f), m_fTargetEasing(0.03f), m_vTarget(0, 0, 0), m_vDestTarget(0, 0, 0), m_fViewDist(0),
	  m_fShakeTime(0), m_bShaking(false), m_fHoldMs(0), m_fObstacleLift(0), m_eGoalWay(ECW_NONE), m_bGoalKnown(false), m_GoalSight{false, false, 0, 0}
{
}

void CBattleCamera::SetTargetPos(const vector3df& target) { m_vDestTarget = target; }

void CBattleCamera::MoveFrontBack(float d)
{
	m_vPos += m_vFront * d;
	m_vDestPos = m_vPos;
}

void CBattleCamera::SetDestination(const vector3df& target, float distance)
{
	m_fViewDist = distance;
	SetTargetPos(target);
}

void CBattleCamera::SetTargetPosImmediatly(const vector3df& target)
{
	m_vTarget = target;
	m_vDestTarget = target;
	m_vFront = (target - m_vPos).normalize();
	ResetRot();
}

void CBattleCamera::MoveToFrontDest(float d) { m_vDestPos += m_vFront * d; }

vector3df CBattleCamera::orbit(const vector3df& point, const vector3df& axis, float degrees) const
{
	return m_vRotCenter + Turn(point - m_vRotCenter, axis, degrees * BattleCameraDegToRad);
}

void CBattleCamera::AngleUpDown(float degrees)
{
	m_vDestTarget = m_vPos + Turn(m_vDestTarget - m_vPos, m_vRight, degrees * BattleCameraDegToRad);
}

void CBattleCamera::RotateLeftRight(float degrees, bool withTarget)
{
	const vector3df axis(0, 0, 1);
	m_vDestPos = orbit(m_vDestPos, axis, degrees);
	if (withTarget)
		SetTargetPos(orbit(m_vDestTarget, axis, degrees));
}

void CBattleCamera::RotateUpDown(float degrees, bool withTarget)
{
	const vector3df axis = m_vRight;
	m_vDestPos = orbit(m_vDestPos, axis, degrees);
	if (withTarget)
		SetTargetPos(orbit(m_vDestTarget, axis, degrees));
}

void CBattleCamera::StopShake()
{
	m_bShaking = false;
	m_fShakeTime = 0;
}

void CBattleCamera::SetViewDist(float distance)
{
	m_fViewDist = distance;
	SetPos(m_vTarget - m_vFront * distance);
	ResetRot();
}

void CBattleCamera::Init(const vector3df& target, const vector3df& position, const vector3df& direction)
{
	SetPos(position);
	SetDir(direction);
	SetTargetPos(target);
	ResetRot();
}

void CBattleCamera::SetFov(pelune::scene::CSceneManager* sceneManager, float fov)
{
	if (!sceneManager)
		return;
	pelune::scene::ISceneNode* node = sceneManager->getSceneNodeFromName("camera0", sceneManager->getRootSceneNode());
	if (auto* camera = dynamic_cast<pelune::scene::ICameraSceneNode*>(node))
		camera->setFOV(fov);
}

void CBattleCamera::AngleCalculate(float& angle, float dt)
{
	if (angle > 180.0f)
		angle -= 360.0f;
	const float magnitude = std::fabs(angle);
	const float gain = dt / 1000.0f * m_fRotAccel;
	if (magnitude > 90.0f)
		m_fRotSpeed = m_fRotSpeed < BattleCameraFastSpeed ? m_fRotSpeed + gain : BattleCameraFastSpeed;
	else if (magnitude < 30.0f)
		m_fRotSpeed = m_fRotSpeed > BattleCameraSlowSpeed ? m_fRotSpeed - gain : BattleCameraSlowSpeed;
	const float step = m_fRotSpeed * dt / 1000.0f;
	if (step > magnitude)
		angle = 0;
	else if (angle != 0)
		angle = angle > 0 ? step : -step;
}

void CBattleCamera::Hold(float ms)
{
	if (ms > m_fHoldMs)
		m_fHoldMs = ms;
}

void CBattleCamera::SetObstacleTest(ObstacleTest test, float lift, BodyList bodies, ShotTest shot)
{
	m_Obstacles = std::move(test);
	m_fObstacleLift = lift;
	m_Bodies = m_Obstacles ? std::move(bodies) : BodyList();
	m_Shot = m_Obstacles ? std::move(shot) : ShotTest();
	m_vecBodies.clear();
	m_eGoalWay = ECW_NONE;
	m_bGoalKnown = false;
	m_vecFramedPlaces.clear();
}

bool CBattleCamera::ClearView(const vector3df& eye, const vector3df& target)
{
	if (!m_Obstacles)
		return true;
	m_vecBodies.clear();
	if (m_Bodies)
		m_Bodies(m_vecBodies);
	const SSight sight = sightFrom(eye, 0.0f, target);
	return unclear(sight) == 0 && sight.outOfShot == 0;
}

bool CBattleCamera::KeepFramed()
{
	if (m_fHoldMs > 0 || !m_Shot)
		return false;
	const vector3df eye = m_vPos, target = m_vTarget;
	if (m_Obstacles)
	{
		m_vecBodies.clear();
		if (m_Bodies)
			m_Bodies(m_vecBodies);
	}
	// The destinations may have moved since the update: the view goes ahead towards, or cuts
	// to, where they now lead.
	clearGoal();
	if (keepFramed() > 0)
		cutToGoal();
	return !(eye == m_vPos) || !(target == m_vTarget);
}

void CBattleCamera::cutToGoal()
{
	const vector3df goal = m_bGoalKnown ? m_vGoal : m_vDestPos;
	if (m_Shot(goal, m_vDestTarget) == 0 && (!m_Obstacles || unclear(sightFrom(goal, 0.0f, m_vDestTarget)) == 0))
	{
		m_vPos = goal;
		m_vTarget = m_vDestTarget;
		m_vFront = (m_vTarget - m_vPos).normalize();
		ResetRot();
	}
}

bool CBattleCamera::FramedPlace(const vector3df& eye, const vector3df& target, vector3df& place)
{
	place = eye;
	if (!m_Shot)
		return true;
	const vector3df back = eye - target;
	const float length = back.getLength();
	const float flat = std::sqrt(back.X * back.X + back.Y * back.Y);
	if (!(length > 1.0f) || !(flat > 1.0f))
		return false;
	if (m_Obstacles)
	{
		m_vecBodies.clear();
		if (m_Bodies)
			m_Bodies(m_vecBodies);
	}
	const auto fits = [&](const vector3df& at) {
		// The frame first: it costs no rays.
		return m_Shot(at, target) == 0 && (!m_Obstacles || unclear(sightFrom(at, 0.0f, target)) == 0);
	};
	SFramedPlace* last = nullptr;
	for (SFramedPlace& kept : m_vecFramedPlaces)
		if (kept.eye.getDistanceFrom(eye) < BattleCameraFrameSame && kept.target.getDistanceFrom(target) < BattleCameraFrameSame)
			last = &kept;
	if (!last)
	{
		if (m_vecFramedPlaces.size() >= BattleCameraFrameKept)
			m_vecFramedPlaces.erase(m_vecFramedPlaces.begin());
		m_vecFramedPlaces.push_back(SFramedPlace{eye, target, eye, false});
	}
	else if (!last->found)
		return false;
	else if (fits(last->place + (eye - last->eye)))
	{
		place = last->place + (eye - last->eye);
		return true;
	}
	SFramedPlace& entry = last ? *last : m_vecFramedPlaces.back();
	entry = SFramedPlace{eye, target, eye, false};
	// The places drawn back and raised, nearest to eye first.
	const float up = std::atan2(back.Z, flat);
	std::vector<std::pair<float, vector3df>> places;
	for (float rise = 0.0f; rise <= BattleCameraFrameRise; rise += BattleCameraFrameRiseStep)
	{
		const float a = std::min(up + rise * BattleCameraDegToRad, BattleCameraHighest * BattleCameraDegToRad);
		const vector3df way(back.X / flat * std::cos(a), back.Y / flat * std::cos(a), std::sin(a));
		for (int step = 0; step <= BattleCameraFrameReachSteps; ++step)
		{
			const vector3df at =
				target + way * (length + BattleCameraFrameReach * float(step) / float(BattleCameraFrameReachSteps));
			places.emplace_back(at.getDistanceFrom(eye), at);
		}
	}
	std::stable_sort(places.begin(), places.end(),
		[](const std::pair<float, vector3df>& a, const std::pair<float, vector3df>& b) { return a.first < b.first; });
	for (const std::pair<float, vector3df>& at : places)
		if (fits(at.second))
		{
			place = at.second;
			entry.place = place;
			entry.found = true;
			return true;
		}
	return false;
}

bool CBattleCamera::SolidBetween(const vector3df& from, const vector3df& to) const
{
	vector3df hit;
	return m_Obstacles && m_Obstacles(from, to, hit);
}

CBattleCamera::SSight CBattleCamera::sightFrom(const vector3df& at, float reach, const vector3df& target) const
{
	SSight sight = {false, false, 0, 0};
	const vector3df from = m_vRotCenter + vector3df(0, 0, m_fObstacleLift);
	vector3df beyond = at - from;
	const float length = beyond.getLength();
	beyond = length > 0.0f ? at + beyond * (reach / length) : at;
	vector3df hit;
	sight.blocked = m_Obstacles(from, beyond, hit);
	for (const pelune::core::aabbox3df& body : m_vecBodies)
	{
		if (grownBody(body).isPointInside(at))
			sight.inBody = true;
		else if (m_Obstacles(body.getCenter(), at, hit))
			++sight.hidden;
	}
	sight.outOfShot = m_Shot ? m_Shot(at, target) : 0;
	return sight;
}

int CBattleCamera::rank(const SSight& sight)
{
	// Clear of the solids first, then of the bodies, then every fighter in the frame, then sight.
	return (sight.blocked ? 1000000 : 0) + (sight.inBody ? 100000 : 0) + sight.outOfShot * 1000 + sight.hidden;
}

vector3df CBattleCamera::overBodies(vector3df at) const
{
	// Each lift can bring the eye into a taller body above; one pass per body is enough.
	for (std::size_t pass = 0; pass < m_vecBodies.size(); ++pass)
	{
		bool lifted = false;
		for (const pelune::core::aabbox3df& body : m_vecBodies)
		{
			const pelune::core::aabbox3df grown = grownBody(body);
			if (grown.isPointInside(at))
			{
				at.Z = grown.MaxEdge.Z + 1.0f;
				lifted = true;
			}
		}
		if (!lifted)
			break;
	}
	return at;
}

vector3df CBattleCamera::alongWay(EClearWay way, const vector3df& start, const vector3df& inFrom, float share) const
{
	const vector3df from = m_vRotCenter + vector3df(0, 0, m_fObstacleLift);
	if (way == ECW_IN)
		return inFrom + (from - inFrom) * share;
	const vector3df v = start - from;
	if (way == ECW_LEFT || way == ECW_RIGHT)
	{
		const float a = (way == ECW_LEFT ? -1.0f : 1.0f) * share * BattleCameraSwingReach * BattleCameraDegToRad;
		const float c = std::cos(a), s = std::sin(a);
		return from + vector3df(v.X * c - v.Y * s, v.X * s + v.Y * c, v.Z);
	}
	const float flat = std::sqrt(v.X * v.X + v.Y * v.Y);
	if (!(flat > 1.0f))
		return start;
	const float up = std::min(std::atan2(v.Z, flat) + share * BattleCameraRiseReach * BattleCameraDegToRad,
		BattleCameraHighest * BattleCameraDegToRad);
	const float length = v.getLength();
	const float across = std::cos(up) * length / flat;
	return from + vector3df(v.X * across, v.Y * across, std::sin(up) * length);
}

vector3df CBattleCamera::clearPlace(const vector3df& start, const vector3df& target, EClearWay& lastWay,
	SSight& sight) const
{
	const SSight here = sightFrom(start, 0.0f, target);
	sight = here;
	if (!here.blocked && !here.inBody && here.hidden == 0)
	{
		lastWay = ECW_NONE;
		return start;
	}

	// A place that moving clear may take: out of the solids and the bodies, in sight of every
	// body, and no more fighters beyond the frame than from start.
	const auto fits = [&here](const SSight& s) {
		return !s.blocked && !s.inBody && s.hidden == 0 && s.outOfShot <= here.outOfShot;
	};
	vector3df best = start;

	// Coming in starts in front of what stands between the centre and the eye.
	const vector3df from = m_vRotCenter + vector3df(0, 0, m_fObstacleLift);
	vector3df inFrom = start;
	vector3df hit;
	if (here.blocked && m_Obstacles(from, start, hit))
	{
		const vector3df back = from - hit;
		const float room = back.getLength();
		// Right against the point among the fighters there is no room to stand clear.
		inFrom = room > BattleCameraClearance ? hit + back * (BattleCameraClearance / room) : from;
		const SSight clamped = sightFrom(inFrom, 0.0f, target);
		if (fits(clamped))
		{
			lastWay = ECW_IN;
			sight = clamped;
			return inFrom;
		}
		if (rank(clamped) < rank(sight))
		{
			best = inFrom;
			sight = clamped;
		}
	}

	// The first place along a way that fits, closed in on where the view clears so that the eye
	// does not jump a whole step; false when none does.
	const auto tryWay = [&](EClearWay way, vector3df& out, SSight& outSight) {
		const int steps = way == ECW_IN ? BattleCameraClearSteps : BattleCameraTurnSteps;
		// Moves that turn the eye keep the clearance from the solids beyond it.
		const float reach = way == ECW_IN ? 0.0f : BattleCameraClearance;
		for (int step = 1; step <= steps; ++step)
		{
			const vector3df on = alongWay(way, start, inFrom, float(step) / float(steps));
			SSight s = sightFrom(on, reach, target);
			vector3df at = on;
			if (s.inBody && way == ECW_IN)
			{
				at = overBodies(on);
				s = sightFrom(at, reach, target);
			}
			if (rank(s) < rank(sight))
			{
				best = at;
				sight = s;
			}
			if (!fits(s))
				continue;
			if (at == on)
			{
				float near = float(step - 1) / float(steps), far = float(step) / float(steps);
				for (int h = 0; h < BattleCameraClearHalvings; ++h)
				{
					const float middle = 0.5f * (near + far);
					const SSight m = sightFrom(alongWay(way, start, inFrom, middle), reach, target);
					if (fits(m))
					{
						far = middle;
						s = m;
					}
					else
						near = middle;
				}
				at = alongWay(way, start, inFrom, far);
			}
			out = at;
			outSight = s;
			return true;
		}
		return false;
	};

	// The way that served last, while it still does; else coming in; else the least turn.
	vector3df at;
	SSight atSight = here;
	if (lastWay != ECW_NONE && tryWay(lastWay, at, atSight))
	{
		sight = atSight;
		return at;
	}
	if (lastWay != ECW_IN && tryWay(ECW_IN, at, atSight))
	{
		lastWay = ECW_IN;
		sight = atSight;
		return at;
	}
	EClearWay chosen = ECW_NONE;
	vector3df chosenAt = best;
	SSight chosenSight = sight;
	float nearest = 0.0f;
	for (int w = ECW_UP; w < ECW_COUNT; ++w)
	{
		const EClearWay way = EClearWay(w);
		if (way == lastWay || !tryWay(way, at, atSight))
			continue;
		const float distance = at.getDistanceFrom(start);
		if (chosen == ECW_NONE || distance < nearest)
		{
			chosen = way;
			chosenAt = at;
			chosenSight = atSight;
			nearest = distance;
		}
	}
	lastWay = chosen;
	if (chosen == ECW_NONE)
		return best;
	sight = chosenSight;
	return chosenAt;
}

vector3df CBattleCamera::clearGoal()
{
	if (!m_Obstacles)
		return m_vDestPos;
	const bool same = m_bGoalKnown && m_vGoalFrom == m_vDestPos && m_vGoalLook == m_vDestTarget &&
		m_vGoalCentre == m_vRotCenter && m_vecGoalBodies.size() == m_vecBodies.size() &&
		std::equal(m_vecBodies.begin(), m_vecBodies.end(), m_vecGoalBodies.begin());
	if (!same)
	{
		m_vGoal = clearPlace(m_vDestPos, m_vDestTarget, m_eGoalWay, m_GoalSight);
		m_vGoalFrom = m_vDestPos;
		m_vGoalLook = m_vDestTarget;
		m_vGoalCentre = m_vRotCenter;
		m_vecGoalBodies = m_vecBodies;
		m_bGoalKnown = true;
	}
	return m_vGoal;
}

int CBattleCamera::unclear(const SSight& sight)
{
	return (sight.blocked ? 1000000 : 0) + (sight.inBody ? 100000 : 0) + sight.hidden;
}

void CBattleCamera::keepClear()
{
	if (!m_Obstacles)
		return;
	const int here = unclear(sightFrom(m_vPos, 0.0f, m_vTarget));
	const int there = unclear(m_GoalSight);
	// Clear, or on its way to a place no clearer than itself, the eye glides on.
	if (here == 0 || here <= there)
		return;
	// Else it skips ahead on its way to the first place as clear as where it goes, clear of the
	// solids by the clearance, so that it never stands behind a solid thing or in a body, nor
	// loses sight of a body the place it goes to sees.
	const vector3df start = m_vPos;
	const vector3df goal = m_vGoal;
	const auto asClear = [&](float share) {
		return unclear(sightFrom(start + (goal - start) * share, BattleCameraClearance, m_vTarget)) <= there;
	};
	for (int step = 1; step <= BattleCameraClearSteps; ++step)
	{
		if (!asClear(float(step) / float(BattleCameraClearSteps)))
			continue;
		float near = float(step - 1) / float(BattleCameraClearSteps), far = float(step) / float(BattleCameraClearSteps);
		for (int h = 0; h < BattleCameraClearHalvings; ++h)
		{
			const float middle = 0.5f * (near + far);
			if (asClear(middle))
				far = middle;
			else
				near = middle;
		}
		m_vPos = start + (goal - start) * far;
		return;
	}
	m_vPos = goal;
}

void CBattleCamera::Update(float dt)
{
	if (m_fHoldMs > 0)
	{
		// Held: no glide, no shake; what writes the destinations meanwhile is taken up after.
		m_fHoldMs = dt < m_fHoldMs ? m_fHoldMs - dt : 0;
		ResetRot();
		return;
	}
	// Kept out of the level, the eye glides to the nearest clear place to its destination.
	if (m_Obstacles)
	{
		m_vecBodies.clear();
		if (m_Bodies)
			m_Bodies(m_vecBodies);
	}
	const vector3df goal = clearGoal();
	const vector3df lastEye = m_vPos, lastTarget = m_vTarget;
	if (!(goal == m_vPos))
		m_vPos += (goal - m_vPos) * m_fPosEasing;
	if (m_vDestTarget.getDistanceFrom(m_vTarget) != 0)
		m_vTarget += (m_vDestTarget - m_vTarget) * m_fTargetEasing;
	m_vFront = (m_vTarget - m_vPos).normalize();
	if (m_bShaking)
	{
		m_fShakeTime += dt;
		if (m_fShakeTime < BattleCameraShakeMs)
			m_vPos += m_vUp * (BattleCameraShakeHeight * std::sin(m_fShakeTime));
		else
			StopShake();
	}
	keepClear();
	// Where nothing nearer frames them, the view cuts to its destination when that is clear;
	// else a glide towards a destination that leaves fighters out stays where it framed them.
	if (keepFramed() > 0)
	{
		cutToGoal();
		if (m_Shot(m_vPos, m_vTarget) > 0 && m_Shot(lastEye, lastTarget) == 0 &&
			(!m_Obstacles || unclear(sightFrom(lastEye, 0.0f, lastTarget)) == 0))
		{
			m_vPos = lastEye;
			m_vTarget = lastTarget;
		}
	}
	m_vFront = (m_vTarget - m_vPos).normalize();
	ResetRot();
}

int CBattleCamera::keepFramed()
{
	if (!m_Shot)
		return 0;
	int out = m_Shot(m_vPos, m_vTarget);
	if (out == 0)
		return 0;
	// The eye and the look point glide at their own paces, and the look can lag behind a turn
	// until fighters leave the frame: the look then goes ahead on its way as far as it must.
	const vector3df start = m_vTarget;
	const vector3df way = m_vDestTarget - start;
	for (int step = 1; step <= BattleCameraFrameSteps && out > 0 && way.getLength() > 0.0f; ++step)
	{
		const vector3df at = start + way * (float(step) / float(BattleCameraFrameSteps));
		const int there = m_Shot(m_vPos, at);
		if (there < out)
		{
			out = there;
			m_vTarget = at;
		}
	}
	if (out == 0)
	{
		m_vFront = (m_vTarget - m_vPos).normalize();
		ResetRot();
		return 0;
	}
	// Else the eye goes ahead on its way, or draws back from the look point, to the first place
	// that frames more of them and is no less clear than where it stands.
	const int here = m_Obstacles ? unclear(sightFrom(m_vPos, 0.0f, m_vTarget)) : 0;
	const auto asClear = [&](const vector3df& at) {
		return !m_Obstacles || unclear(sightFrom(at, BattleCameraClearance, m_vTarget)) <= here;
	};
	const vector3df eye = m_vPos;
	const vector3df ahead = (m_bGoalKnown ? m_vGoal : m_vDestPos) - eye;
	vector3df back = eye - m_vTarget;
	back.normalize();
	for (int way = 0; way < 2 && out > 0; ++way)
		for (int step = 1; step <= BattleCameraFrameSteps; ++step)
		{
			const float share = float(step) / float(BattleCameraFrameSteps);
			const vector3df at = way == 0 ? eye + ahead * share : eye + back * (share * BattleCameraDrawBack);
			if (way == 0 && !(ahead.getLength() > 0.0f))
				break;
			const int there = m_Shot(at, m_vTarget);
			if (there < out && asClear(at))
			{
				out = there;
				m_vPos = at;
				if (out == 0)
					break;
			}
		}
	m_vFront = (m_vTarget - m_vPos).normalize();
	ResetRot();
	return out;
}
