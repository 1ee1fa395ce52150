/*
 * Turns movement requests into a velocity and a facing. The setters choose a mode by setting its
 * bit and clearing those it conflicts with, and UpdateMovement then advances that mode once per
 * frame. While walking or pushed, only the velocity changes; the position is written on arrival or
 * by SetPos. The talk-position search uses a physical world shared by all instances, which has to
 * be registered beforehand to find any ground.
 */
#include "game/actors/CMovement.h"

#include <algorithm>
#include <cmath>

#include "game/world/CPhysicalWorld.h"

using namespace pelune;
using core::vector3df;

namespace
{
CPhysicalWorld* g_pMovementWorld = nullptr;

//! Half a step of the facing toward the direction u.
vector3df movementTurnHalfway(const vector3df& facing, const vector3df& u)
{
	vector3df mid = u + facing;
	// Straight back adds up to nothing: turn by the left side.
	if (mid.getLengthSQ() < 1e-6f)
		mid = vector3df(-facing.Y, facing.X, 0.0f);
	mid.normalize();
	// For unit vectors 90 degrees apart, mid lies at 45 degrees and the result at 22.5, so each
	// call closes a quarter of the remaining angle.
	vector3df out = mid * 0.5f + facing * 0.5f;
	out.normalize();
	return out;
}
} // namespace

CMovement::CMovement()
    : m_fSpeed(1.0f), m_fBaseSpeed(1.0f), m_fSpeedRatio(1.0f), m_fTurnRate(0.4f), m_uMoveMode(MOVE_STOP),
      m_fScriptSpeed(0.0f), m_uCharFlags(0)
{
}

CMovement::~CMovement() = default;

void CMovement::SetPhysicalWorld(CPhysicalWorld* world) { g_pMovementWorld = world; }

CPhysicalWorld* CMovement::GetPhysicalWorld() { return g_pMovementWorld; }

void CMovement::SetPos(const vector3df& p)
{
	m_vPos = p;
	// The target moves along with the position, so no old destination is left behind. A turn in
	// progress goes on.
	m_vTargetPos = p;
	m_uMoveMode &= ~static_cast<u32>(MOVE_PUSH | MOVE_TO_TARGET | MOVE_TO_TARGET_KEEP_DIR);
}

void CMovement::SetPosAdd(const vector3df& v)
{
	// While a script moves the character, pushes are ignored.
	if (m_uCharFlags & CHAR_FLAG_SCRIPT_MOVE)
		return;
	m_vPushDir = v;
	m_uMoveMode = (m_uMoveMode & ~static_cast<u32>(MOVE_STOP | MOVE_TO_TARGET | MOVE_TO_TARGET_KEEP_DIR | MOVE_TURN)) |
	              MOVE_PUSH;
}

void CMovement::SetDir(const vector3df& d)
{
	m_vDir = d;
	m_vTargetDir = d;
	// MOVE_TO_TARGET_KEEP_DIR is left set on purpose: UpdateMovement calls this in the middle of
	// such a walk, and clearing the bit would end it.
	m_uMoveMode &= ~static_cast<u32>(MOVE_PUSH | MOVE_TO_TARGET | MOVE_TURN);
}

void CMovement::StopMove() { m_uMoveMode = MOVE_STOP; }

void CMovement::MoveTo(const vector3df& p, bool)
{
	m_vTargetPos = p;
	m_uMoveMode = (m_uMoveMode & ~static_cast<u32>(MOVE_STOP | MOVE_PUSH | MOVE_TO_TARGET_KEEP_DIR | MOVE_TURN)) |
	              MOVE_TO_TARGET;
}

void CMovement::MoveToKeepDir(const vector3df& p, bool)
{
	m_vTargetPos = p;
	m_uMoveMode = (m_uMoveMode & ~static_cast<u32>(MOVE_STOP | MOVE_PUSH | MOVE_TO_TARGET | MOVE_TURN)) |
	              MOVE_TO_TARGET_KEEP_DIR;
}

void CMovement::DirTo(const vector3df& d)
{
	m_vTargetDir = d;
	m_uMoveMode = (m_uMoveMode & ~static_cast<u32>(MOVE_PUSH | MOVE_TO_TARGET | MOVE_TO_TARGET_KEEP_DIR)) | MOVE_TURN;
}

void CMovement::SetMoveStop(const vector3df& p)
{
	m_vTargetPos = p;
	m_uMoveMode = (m_uMoveMode & ~static_cast<u32>(MOVE_PUSH | MOVE_TO_TARGET | MOVE_TO_TARGET_KEEP_DIR | MOVE_TURN)) |
	              MOVE_STOP;
	// Unlike StopMove, this also ends script control, so the normal speed and pushes apply again.
	m_uCharFlags &= ~CHAR_FLAG_SCRIPT_MOVE;
}

void CMovement::SetSpeed(float speed, float base)
{
	m_fSpeed = speed;
	m_fBaseSpeed = base;
	// A base of zero or less gives the ratio 1 instead of a division by zero.
	m_fSpeedRatio = base > 0.0f ? speed / base : 1.0f;
}

bool CMovement::stepWalk(float step, bool battle, bool turn)
{
	// Height is left out of the distance, yet arrival copies the whole target, Z included.
	const vector3df d(m_vTargetPos.X - m_vPos.X, m_vTargetPos.Y - m_vPos.Y, 0.0f);
	const float length = d.getLength();
	if (length > step)
	{
		const vector3df u = d * (1.0f / length);
		// Each call adds a tenth of a step, and UpdateMovement later limits the sum to half a
		// step. With dt 20 and speed 1 the step is 20, so from rest in a straight line the
		// velocity grows 2, 4, 6, 8, 10 and then stays at 10.
		m_vMoveVelocity += u * (step * 0.1f);
		m_vMoveVelocity.Z = 0.0f;
		if (turn)
			m_vDir = movementTurnHalfway(m_vDir, u);
		return false;
	}
	// Arrival is exact: no tolerance beyond one frame's step.
	m_vPos = m_vTargetPos;
	if (battle)
	{
		// In battle the character stops dead; elsewhere the remaining velocity is halved on each
		// following idle update.
		m_vMoveVelocity = vector3df(0, 0, 0);
		OnArriveInBattle();
	}
	return true;
}

u32 CMovement::UpdateMovement(unsigned dt, bool battle)
{
	const float s = (m_uCharFlags & CHAR_FLAG_SCRIPT_MOVE) ? m_fScriptSpeed : m_fSpeed;
	const float t = static_cast<float>(dt);
	const float step = t * s;
	u32 result = 0;

	if (m_uMoveMode & MOVE_TO_TARGET)
	{
		if (stepWalk(step, battle, true))
		{
			m_uMoveMode = (m_uMoveMode & ~static_cast<u32>(MOVE_TO_TARGET)) | MOVE_STOP;
			result = MOVE_RESULT_ARRIVED;
		}
	}
	else if (m_uMoveMode & MOVE_TO_TARGET_KEEP_DIR)
	{
		if (battle && IsWalkingBackInBattle())
		{
			// A character walking back in battle faces away from the place it is heading for.
			vector3df away(m_vPos.X - m_vTargetPos.X, m_vPos.Y - m_vTargetPos.Y, 0.0f);
			away.normalize();
			SetDir(away);
		}
		if (stepWalk(step, battle, false))
		{
			m_uMoveMode = (m_uMoveMode & ~static_cast<u32>(MOVE_TO_TARGET_KEEP_DIR)) | MOVE_STOP;
			result = MOVE_RESULT_ARRIVED;
		}
	}
	else if (m_uMoveMode & MOVE_PUSH)
	{
		const vector3df p(m_vPushDir.X, m_vPushDir.Y, 0.0f);
		const float length = p.getLength();
		if (length > 0.0f)
		{
			const vector3df u = p * (1.0f / length);
			m_vDir = movementTurnHalfway(m_vDir, u);
			m_vMoveVelocity += u * (step * 0.1f);
		}
		else
		{
			m_uMoveMode = (m_uMoveMode & ~static_cast<u32>(MOVE_PUSH)) | MOVE_STOP;
			result = MOVE_RESULT_PUSH_END;
		}
		// A push lasts for one update. SetPosAdd has to be called again before the next one, or
		// the zero vector ends the push with MOVE_RESULT_PUSH_END.
		m_vPushDir = vector3df(0, 0, 0);
	}
	else
		m_vMoveVelocity *= 0.5f;

	const float cap = step * 0.5f;
	const float v = m_vMoveVelocity.getLength();
	// Since v is above a cap that is not negative for a non-negative speed, the division never
	// meets zero.
	if (v > cap)
		m_vMoveVelocity *= cap / v;

	if (m_uMoveMode & MOVE_TURN)
	{
		vector3df w = m_vTargetDir + m_vDir;
		// Opposite directions add up to nothing: the nudge picks a side to turn by.
		if (m_vTargetDir.dotProduct(m_vDir) < 0.99f)
		{
			w.X += 0.01f;
			w.Y += 0.01f;
		}
		w.normalize();
		// With the default rate 0.4 and a target 90 degrees away, w lies near 45 degrees and the
		// facing turns by about 18 in this update.
		m_vDir = w * m_fTurnRate + m_vDir * (1.0f - m_fTurnRate);
		m_vDir.normalize();
		if (w.dotProduct(m_vDir) >= 0.99f)
		{
			m_uMoveMode = 0;
			result |= MOVE_RESULT_TURNED;
		}
	}
	return result;
}

void CMovement::SetNpcTalkPos(float x, float y, float z, float dist)
{
	vector3df back(-m_vDir.X, -m_vDir.Y, 0.0f);
	// A facing with no horizontal part gives no direction to step back in, so the character stays
	// put.
	if (back.getLengthSQ() == 0.0f)
		return;
	back.normalize();
	const vector3df s = back * 10.0f;
	const vector3df target(x, y, z);
	vector3df p = m_vPos + s;
	const float d = (target - p).getLength();
	// A negative or non-finite distance keeps the place, as one already far enough does.
	if (!std::isfinite(dist) || dist < d)
		p = m_vPos;
	else if (dist > d)
	{
		// Counts steps of 10 units, at least two: a dist of 95 gives 10 steps, which puts p 100
		// units behind the present position.
		float k = std::max(2.0f, std::ceil(dist / 10.0f));
		if (10.0f * (k - 1.0f) >= dist && k > 2.0f)
			k -= 1.0f;
		p = m_vPos + s * k;
	}
	// The search starts 120 units above the chosen place. SetPos then also ends any walk or push.
	SetPos(GetNpcTalkPos(vector3df(p.X, p.Y, p.Z + 120.0f), target));
}

vector3df CMovement::GetNpcTalkPos(vector3df start, vector3df centre)
{
	// In radians; this is 27 degrees, so the eleven turns of one ring cover 297 degrees and never
	// come back to the starting point.
	static const double kTurn = 0.47123889803846897;
	const float c = static_cast<float>(std::cos(kTurn));
	const float sn = static_cast<float>(std::sin(kTurn));
	vector3df away = centre - start;
	// With start over centre there is no far side: search the rings from +x instead.
	if (away.X == 0.0f && away.Y == 0.0f)
		away = vector3df(1.0f, 0.0f, 0.0f);
	away.normalize();

	// The first pass circles at the start's own distance. Later passes begin on the far side of
	// centre, at 200 units and then 20 less each time, down to 40.
	vector3df q = start;
	for (int r = 200; r >= 20; r -= 20)
	{
		for (int i = 0; i < 11; ++i)
		{
			const float dx = q.X - centre.X;
			const float dy = q.Y - centre.Y;
			q.X = centre.X + c * dx - sn * dy;
			q.Y = centre.Y + sn * dx + c * dy;
			q.Z = centre.Z + 200.0f;
			// Without a world no candidate can be accepted, and the search ends at the fallback
			// beside centre.
			if (!g_pMovementWorld)
				continue;
			vector3df hit;
			vector3df normal;
			// The ray drops from 200 units above centre. Ground is accepted up to a slope of about
			// 72 degrees, where the normal's Z falls to 0.3.
			if (g_pMovementWorld->GetRayCollisionResult(q, vector3df(0, 0, -1), hit, 5000.0f, &normal, nullptr,
			                                            nullptr, nullptr) &&
			    normal.Z >= 0.3f)
			{
				q.Z = hit.Z;
				return q;
			}
		}
		q = centre + away * static_cast<float>(r);
	}
	// No ground was found on any ring: the result is a point slightly beside centre, at its
	// height.
	return vector3df(centre.X + 2.0f, centre.Y + 2.0f, centre.Z);
}
