#include "game/actors/CCharacter.h"

#include <algorithm>
#include <cmath>

#include "core/quaternion.h"
#include "game/actors/CEffect.h"
#include "game/data/CObjectEventListener.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;

namespace
{

//! The fall speed is capped at this, or at the horizontal speed when that is larger.
const float CharacterFallLimit = 60.0f;
//! The shadow ray starts this far above the body's centre and reaches this far down.
const float CharacterShadowRayRise = 500.0f;
const float CharacterShadowRayLength = 2000.0f;
//! The shadow floats this far above the ground.
const float CharacterShadowLift = 5.0f;

} // namespace

void CCharacter::Update(unsigned dt)
{
	SyncMovementAnimation();
	GetActiveDetail()->UpdateAnim(static_cast<int>(dt));
	const u32 moved = UpdateMovement(dt, (m_uCharFlags & CF_BATTLE) != 0);
	UpdatePhysics(dt);
	RefreshVisual_Rot();
	if (moved & MOVE_RESULT_ARRIVED)
		CObjectEventListener::GetInstance()->OnMoveFinish(static_cast<IGameBase*>(this));
	scene::ISceneNode* node = GetMeshNode();
	if (!node)
		return;
	if ((node->isVisible() && !m_bResting) || (m_uCharFlags & CF_BATTLE))
		UpdateShadow();
}

void CCharacter::UpdatePhysics(unsigned dt)
{
	const float t = static_cast<float>(dt);
	const vector3df a = m_vPush + m_vSteadyForce * (t * 0.2f);
	vector3df v = (m_vMoveVelocity + a) * 0.9f;
	const float horizontal = std::sqrt(v.X * v.X + v.Y * v.Y);
	const float limit = std::max(horizontal, CharacterFallLimit);
	if (v.Z <= -limit)
		v.Z = -limit;
	if (std::fabs(a.X) < 1.0f && std::fabs(a.Y) < 1.0f && v.X * v.X + v.Y * v.Y < 0.5f)
		v.X = v.Y = 0.0f;
	m_vVelocity = v;
	m_vPush = vector3df(0, 0, 0);
	m_vMoveVelocity = v;
	// A resting body skips the sweep, which grounds the fall of a moving one: without this its
	// fall would build up and eat the length cap of the next push, and a slow push could never
	// wake it.
	if (m_bResting)
		m_vMoveVelocity.Z = 0.0f;
}

void CCharacter::OnCollideUpdateResult(const vector3df& centre, int hit, const vector3df& normal)
{
	CPhysicsObject::OnCollideUpdateResult(centre, hit, normal);
	m_vPos = vector3df(centre.X, centre.Y, centre.Z - m_fHeightOffset);
	m_vMoveVelocity = vector3df(m_vVelocity.X, m_vVelocity.Y, 0);
	RefreshVisual_Pos();
}

void CCharacter::SetPos(const vector3df& p)
{
	CMovement::SetPos(p);
	if (scene::ISceneNode* node = GetMeshNode())
		node->setPosition(p);
	m_vPosition = vector3df(p.X, p.Y, p.Z + m_fHeightOffset);
	m_bResting = false;
}

void CCharacter::SetBodyHalfSize(const vector3df& half)
{
	m_vHalfSize = half;
	m_fHeightOffset = half.Z;
}

void CCharacter::OnArriveInBattle()
{
	m_vPosition.X = m_vTargetPos.X;
	m_vPosition.Y = m_vTargetPos.Y;
	RefreshVisual_Pos();
}

void CCharacter::RefreshVisual_Pos()
{
	if (m_bVisualLock)
		return;
	if (scene::ISceneNode* node = GetMeshNode())
		node->setPosition(m_vPos);
}

void CCharacter::RefreshVisual_Rot()
{
	scene::ISceneNode* node = GetMeshNode();
	if (m_bVisualLock || !node)
		return;
	const float length = std::sqrt(m_vDir.X * m_vDir.X + m_vDir.Y * m_vDir.Y);
	if (length == 0.0f)
		return;
	const float heading = static_cast<float>(M_PI) + std::atan2(m_vDir.X / length, m_vDir.Y / length);
	node->setRotation(core::quaternion(0.0f, 0.0f, std::sin(heading / 2), std::cos(heading / 2)));
}

void CCharacter::UpdateShadow()
{
	scene::ISceneNode* shadow = m_Shadow ? m_Shadow->GetMeshNode() : nullptr;
	if (!shadow)
		return;
	const vector3df start = m_vPosition + vector3df(0, 0, CharacterShadowRayRise);
	const float height = shadow->getPosition().Z;
	CPhysicalWorld* world = GetPhysicalWorld();
	vector3df hit, normal;
	if (!world || !world->GetRayCollisionResult(start, vector3df(0, 0, -1), hit, CharacterShadowRayLength, &normal,
	                                            nullptr, nullptr, nullptr))
	{
		shadow->setPosition(vector3df(m_vPosition.X, m_vPosition.Y, height));
		return;
	}
	if (normal.Z >= 0.99999f)
		shadow->setRotation(core::quaternion());
	else
	{
		vector3df axis(normal.Y, -normal.X, 0);
		axis.normalize();
		const float angle = std::acos(std::max(-1.0f, std::min(1.0f, normal.Z)));
		const float s = std::sin(angle / 2);
		shadow->setRotation(core::quaternion(axis.X * s, axis.Y * s, axis.Z * s, std::cos(angle / 2)));
	}
	shadow->setPosition(hit + vector3df(0, 0, CharacterShadowLift));
}
