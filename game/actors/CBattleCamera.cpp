#include "game/actors/CBattleCamera.h"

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
	  m_fShakeTime(0), m_bShaking(false), m_fHoldMs(0), m_fObstacleLift(0)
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

void CBattleCamera::SetObstacleTest(ObstacleTest test, float lift, BodyList bodies)
{
	m_Obstacles = std::move(test);
	m_fObstacleLift = lift;
	m_Bodies = m_Obstacles ? std::move(bodies) : BodyList();
	m_vecBodies.clear();
}

int CBattleCamera::hiddenFrom(const vector3df& at) const
{
	int hidden = 0;
	for (const pelune::core::aabbox3df& body : m_vecBodies)
	{
		if (grownBody(body).isPointInside(at))
			return -1;
		vector3df hit;
		if (m_Obstacles(body.getCenter(), at, hit))
			++hidden;
	}
	return hidden;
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

void CBattleCamera::keepClear()
{
	if (!m_Obstacles)
		return;
	const vector3df from = m_vRotCenter + vector3df(0, 0, m_fObstacleLift);
	vector3df hit;
	if (m_Obstacles(from, m_vPos, hit))
	{
		const vector3df back = from - hit;
		const float room = back.getLength();
		// Right against the point among the fighters there is no room to stand clear.
		m_vPos = room > BattleCameraClearance ? hit + back * (BattleCameraClearance / room) : from;
	}
	if (!m_Bodies)
		return;
	m_vecBodies.clear();
	m_Bodies(m_vecBodies);
	const int hiddenHere = m_vecBodies.empty() ? 0 : hiddenFrom(m_vPos);
	if (hiddenHere == 0)
		return;

	// The first place on the way in that stands out of the bodies and sees them all; where a
	// body is in the way, over it, when nothing solid lies between there and the centre.
	const vector3df start = m_vPos;
	vector3df best = start;
	int bestHidden = hiddenHere;
	for (int step = 1; step <= BattleCameraClearSteps; ++step)
	{
		const vector3df on = start + (from - start) * (float(step) / float(BattleCameraClearSteps));
		int hidden = hiddenFrom(on);
		vector3df at = on;
		if (hidden < 0)
		{
			at = overBodies(on);
			hidden = m_Obstacles(from, at, hit) ? -1 : hiddenFrom(at);
		}
		if (hidden == 0 && at == on)
		{
			// Close in on where the view clears, so that the eye does not jump a whole step.
			vector3df near = start + (from - start) * (float(step - 1) / float(BattleCameraClearSteps));
			vector3df far = on;
			for (int h = 0; h < BattleCameraClearHalvings; ++h)
			{
				const vector3df middle = (near + far) * 0.5f;
				if (hiddenFrom(middle) == 0)
					far = middle;
				else
					near = middle;
			}
			at = far;
		}
		if (hidden >= 0 && (bestHidden < 0 || hidden < bestHidden))
		{
			best = at;
			bestHidden = hidden;
		}
		if (hidden == 0)
			break;
	}
	m_vPos = best;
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
	if (!(m_vDestPos == m_vPos))
		m_vPos += (m_vDestPos - m_vPos) * m_fPosEasing;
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
	m_vFront = (m_vTarget - m_vPos).normalize();
	ResetRot();
}
