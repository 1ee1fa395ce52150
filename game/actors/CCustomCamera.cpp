/*
 * Holds an eye position and a front, up and right frame that callers move and turn. Turning
 * changes front alone, so ResetRot has to be called before right and up fit the new front again.
 */
#include "game/actors/CCustomCamera.h"

#include <cmath>

using pelune::core::vector3df;

CCustomCamera::CCustomCamera() : CCustomCamera(ECK_FREE) {}

CCustomCamera::CCustomCamera(pelune::s32 kind)
	: m_nKind(kind), m_vPos(0, 0, 0), m_vUp(0, 0, 1), m_vFront(0, 1, 0), m_vRight(1, 0, 0)
{
}

void CCustomCamera::SetPos(const vector3df& v) { m_vPos = v; }

void CCustomCamera::SetUp(const vector3df& v) { m_vUp = vector3df(v).normalize(); }

void CCustomCamera::SetDir(const vector3df& v) { m_vFront = vector3df(v).normalize(); }

// The direction is taken from the present position; a later move does not keep the camera aimed at
// the target.
void CCustomCamera::SetTargetPos(const vector3df& target) { SetDir(target - m_vPos); }

void CCustomCamera::SetRight(const vector3df& v) { m_vRight = vector3df(v).normalize(); }

void CCustomCamera::MoveFrontBack(float d) { m_vPos += m_vFront * d; }

void CCustomCamera::MoveLeftRight(float d) { m_vPos += m_vRight * d; }

void CCustomCamera::MoveUpDown(float d) { m_vPos.Z += d; }

void CCustomCamera::TurnLeftRight(float angle) { m_vFront = Turn(m_vFront, m_vUp, angle); }

void CCustomCamera::TurnUpDown(float angle) { m_vFront = Turn(m_vFront, m_vRight, angle); }

// Works as a quaternion rotation with half-angle terms and needs a unit axis. With v = (1,0,0),
// the z axis and a quarter turn, t is (0,-0.707,0), and the sum gives (0,-1,0).
vector3df CCustomCamera::Turn(const vector3df& v, const vector3df& axis, float angle)
{
	const float c = std::cos(angle * 0.5f);
	const vector3df q = axis * std::sin(angle * 0.5f);
	const vector3df t = v.crossProduct(q);
	return v + t * (2.0f * c) + t.crossProduct(q) * 2.0f;
}

void CCustomCamera::ResetRot()
{
	const vector3df worldUp(0, 0, 1);
	const vector3df side = m_vFront.crossProduct(worldUp);
	if (side.getLengthSQ() == 0)
	{
		// Looking straight up or down: z gives no side, so the previous right stays the
		// reference instead of collapsing the frame to zero vectors.
		const vector3df front = vector3df(m_vFront).normalize();
		// Removing the part of right that lies along front makes the two perpendicular. If nothing
		// is left, the whole frame stays unchanged.
		const vector3df right = m_vRight - front * m_vRight.dotProduct(front);
		if (front.getLengthSQ() == 0 || right.getLengthSQ() == 0)
			return;
		m_vFront = front;
		m_vRight = vector3df(right).normalize();
		m_vUp = m_vRight.crossProduct(m_vFront).normalize();
		return;
	}
	const vector3df b = side.crossProduct(m_vFront);
	// Front may have any length here, since each result is normalised; front itself comes last.
	m_vRight = m_vFront.crossProduct(b).normalize();
	m_vUp = m_vRight.crossProduct(m_vFront).normalize();
	m_vFront.normalize();
}
