#ifndef KV_GAME_WORLD_CPHYSICSOBJECT_H
#define KV_GAME_WORLD_CPHYSICSOBJECT_H

#include "core/Types.h"
#include "core/vector3d.h"
#include "game/world/CAxisCollideObject.h"
#include "game/world/CNPCBattleInfo.h"
#include "game/world/IReferencePointer.h"

//! The collision part of every object that the collision world moves: its ellipsoid, its
//! position and the motion it asks for, and the per-frame state the world reads and writes.
//! The creator holds the first reference; the world takes one more while it holds the object.
class CPhysicsObject : public CAxisCollideObject, public IReferencePointer, public GameCommon::CNPCBattleInfo
{
public:
	enum
	{
		//! Swept against the level's triangles every frame.
		PHYSICS_COLLIDE_LEVEL = 0x1,
		PHYSICS_DEFAULT = 0x2,
		//! Both bits set: pushed out of overlapping objects.
		PHYSICS_PUSHABLE = 0x4,
		PHYSICS_PUSHABLE_BY_OTHERS = 0x8,
		//! Other objects are pushed out of this one.
		PHYSICS_PUSHES_OTHERS = 0x10
	};

	CPhysicsObject();
	~CPhysicsObject() override;

	//! The half-size x.
	float GetRadius() const override;
	//! Move direction and horizontal speed from the velocity.
	void PreUpdateCollide();
	//! Pushes the velocity away from every overlapping object that pushes.
	void OnAfterDynamciCollide() override;
	//! Takes the settled position and the averaged contact normal of a sweep.
	virtual void OnCollideUpdateResult(const pelune::core::vector3df& position, int count,
	                                   const pelune::core::vector3df& normal);

	pelune::s32 m_nFlags;
	//! The radii of the sweep's ellipsoid.
	pelune::core::vector3df m_vHalfSize;
	pelune::core::vector3df m_vPosition;
	//! Units per frame.
	pelune::core::vector3df m_vVelocity;
	//! A one-frame push that the owner adds to its velocity and clears.
	pelune::core::vector3df m_vPush;
	pelune::core::vector3df m_vLowCorner;
	pelune::core::vector3df m_vHighCorner;
	//! A constant acceleration that the owner applies each update.
	pelune::core::vector3df m_vSteadyForce;
	float m_fForceScale;
	//! The last non-zero tag of a level face the sweep touched.
	pelune::s32 m_nNaviGroup;
	pelune::core::vector3df m_vMoveDirection;
	float m_fHorizontalSpeed;
	pelune::core::vector3df m_vLastCollisionNormal;
	//! The radii of the object's last sweep; zero before the first. A body grown since (a rider
	//! mounting) where it does not fit is moved to the nearest place where it does.
	pelune::core::vector3df m_vSweptHalfSize;
	//! The world skips the sweep while it is set.
	bool m_bResting;
};

#endif
