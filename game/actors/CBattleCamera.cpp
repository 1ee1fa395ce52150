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
//! How far the eye stays in front of what it was pulled in by.
const float BattleCameraClearance = 30.0f;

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

void CBattleCamera::SetObstacleTest(ObstacleTest test, float lift)
{
	m_Obstacles = std::move(test);
	m_fObstacleLift = lift;
}

void CBattleCamera::keepClear()
{
	if (!m_Obstacles)
		return;
	const vector3df from = m_vRotCenter + vector3df(0, 0, m_fObstacleLift);
	vector3df hit;
	if (!m_Obstacles(from, m_vPos, hit))
		return;
	const vector3df back = from - hit;
	const float room = back.getLength();
	// Right against the point among the fighters there is no room to stand clear.
	m_vPos = room > BattleCameraClearance ? hit + back * (BattleCameraClearance / room) : from;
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
