#include "game/world/CPhysicsObject.h"

#include <algorithm>
#include <cmath>

using pelune::core::vector3df;

namespace
{

//! How far one body may come into another that it walks at: the two still touch.
const float PhysicsBodyContact = 8.0f;

} // namespace

CPhysicsObject::CPhysicsObject()
	: m_nFlags(PHYSICS_COLLIDE_LEVEL | PHYSICS_DEFAULT | PHYSICS_PUSHABLE), m_vLowCorner(-1, -1, -1),
	  m_vHighCorner(1, 1, 1), m_fForceScale(1.0f), m_nNaviGroup(0), m_fHorizontalSpeed(0), m_vSweptHalfSize(0, 0, 0), m_bResting(false)
{
}

CPhysicsObject::~CPhysicsObject() {}

float CPhysicsObject::GetRadius() const
{
	return m_vHalfSize.X;
}

void CPhysicsObject::PreUpdateCollide()
{
	m_vMoveDirection = vector3df(m_vVelocity.X, m_vVelocity.Y, 0);
	const double x = m_vVelocity.X, y = m_vVelocity.Y;
	m_fHorizontalSpeed = static_cast<float>(std::sqrt(x * x + y * y));
	if (m_fHorizontalSpeed > 0)
	{
		m_vMoveDirection.X = m_vMoveDirection.X / m_fHorizontalSpeed;
		m_vMoveDirection.Y = m_vMoveDirection.Y / m_fHorizontalSpeed;
	}
}

void CPhysicsObject::OnAfterDynamciCollide()
{
	const int bothPushable = PHYSICS_PUSHABLE | PHYSICS_PUSHABLE_BY_OTHERS;
	if (GetCollisionList().empty() || !(m_nFlags & PHYSICS_PUSHABLE))
		return;
	// A body that others push is pushed out of them; one that they do not push (a villager, a
	// monster) still stops at every body that pushes (the party's leader, a villager, a save
	// stone), so as not to walk on into it.
	const bool pushed = (m_nFlags & bothPushable) == bothPushable;
	float px = 0, py = 0;
	for (CAxisCollideObject* o : GetCollisionList())
	{
		const CPhysicsObject* other = dynamic_cast<const CPhysicsObject*>(o);
		if (!other || other == this || !(other->m_nFlags & PHYSICS_PUSHES_OTHERS))
			continue;
		const float dx = other->m_vCenter.X - m_vPosition.X;
		const float dy = other->m_vCenter.Y - m_vPosition.Y;
		const float g = std::sqrt(dx * dx + dy * dy);
		if (g == 0)
			continue;
		const float e = g - (other->GetRadius() + GetRadius());
		if (e < 0 && pushed)
		{
			px = px + e * dx / g;
			py = py + e * dy / g;
		}
		// The own motion towards the other ends at its body: one walking on at it would stand
		// in it, the push-out giving back only half the overlap each frame.
		const float nx = dx / g, ny = dy / g;
		const float towards = m_vVelocity.X * nx + m_vVelocity.Y * ny;
		const float room = std::max(e + PhysicsBodyContact, 0.0f);
		if (towards > room)
		{
			m_vVelocity.X = m_vVelocity.X - (towards - room) * nx;
			m_vVelocity.Y = m_vVelocity.Y - (towards - room) * ny;
		}
	}
	m_vVelocity.X = m_vVelocity.X + px * 0.5f;
	m_vVelocity.Y = m_vVelocity.Y + py * 0.5f;
}

void CPhysicsObject::OnCollideUpdateResult(const vector3df& position, int, const vector3df& normal)
{
	m_vPosition = position;
	m_vLastCollisionNormal = normal;
}
