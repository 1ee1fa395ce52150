#ifndef KV_GAME_ACTORS_CMOVEMENT_H
#define KV_GAME_ACTORS_CMOVEMENT_H

#include "core/Types.h"
#include "core/vector3d.h"

class CPhysicalWorld;

//! The walking part of a character: position and facing, a walk toward a target at a speed,
//! a turn toward a wanted facing and one-frame pushes. Each frame it produces a velocity; the
//! owner hands that to the collision world, which moves the body. Distances of walks and
//! pushes are horizontal.
class CMovement
{
public:
	//! Bits of the mode word. A walk and a turn do not combine.
	enum
	{
		MOVE_STOP = 0x01,
		MOVE_PUSH = 0x02,
		MOVE_TO_TARGET = 0x04,
		MOVE_TO_TARGET_KEEP_DIR = 0x08,
		MOVE_TURN = 0x10
	};

	//! Bits of the answer of UpdateMovement.
	enum
	{
		MOVE_RESULT_ARRIVED = 0x02,
		MOVE_RESULT_PUSH_END = 0x04,
		MOVE_RESULT_TURNED = 0x08
	};

	//! The owner's flag of a scripted move: the scripted speed applies and pushes are ignored.
	static constexpr pelune::u32 CHAR_FLAG_SCRIPT_MOVE = 0x20;

	CMovement();
	virtual ~CMovement();

	//! Position and target = p; the walk and push bits are cleared.
	virtual void SetPos(const pelune::core::vector3df& p);
	//! A one-frame push; ignored during a scripted move.
	virtual void SetPosAdd(const pelune::core::vector3df& v);
	//! Facing and wanted facing = d; push, walk and turn bits cleared (the keep-facing walk stays).
	virtual void SetDir(const pelune::core::vector3df& d);
	virtual void StopMove();
	//! Walks to p, turning toward the walk.
	virtual void MoveTo(const pelune::core::vector3df& p, bool unused = false);
	//! Walks to p keeping the facing.
	virtual void MoveToKeepDir(const pelune::core::vector3df& p, bool unused = false);
	//! Turns toward d; stops a walk.
	virtual void DirTo(const pelune::core::vector3df& d);
	//! Stops with p as the target (the position stays) and ends a scripted move.
	virtual void SetMoveStop(const pelune::core::vector3df& p);

	//! Speed ratio = speed / base, or 1 when base is not above 0.
	void SetSpeed(float speed, float base);
	//! One frame of dt milliseconds; MOVE_RESULT_* bits.
	pelune::u32 UpdateMovement(unsigned dt, bool battle);

	//! Steps the character back from (x, y, z) so that it stands about dist away, on solid
	//! ground; a distance below 0 keeps its place before grounding.
	void SetNpcTalkPos(float x, float y, float z, float dist);
	//! A point on ground of slope at most about 72 degrees near centre, searched on rings
	//! around it; (centre.x + 2, centre.y + 2, centre.z) when there is none.
	static pelune::core::vector3df GetNpcTalkPos(pelune::core::vector3df start, pelune::core::vector3df centre);

	//! The collision world talk positions are grounded in (null: none, nothing is ground).
	static void SetPhysicalWorld(CPhysicalWorld* world);
	static CPhysicalWorld* GetPhysicalWorld();

	//! The feet.
	pelune::core::vector3df m_vPos;
	pelune::core::vector3df m_vTargetPos;
	//! Unit length once a turning step ran.
	pelune::core::vector3df m_vDir;
	pelune::core::vector3df m_vTargetDir;
	//! What the movement asks for this frame; the owner's physics link rewrites it.
	pelune::core::vector3df m_vMoveVelocity;
	float m_fSpeed;
	//! The speed at which the walking clips play at normal rate.
	float m_fBaseSpeed;
	float m_fSpeedRatio;
	//! Weight of the wanted facing in each turning step.
	float m_fTurnRate;
	pelune::u32 m_uMoveMode;
	pelune::core::vector3df m_vPushDir;
	float m_fScriptSpeed;
	//! The owner's flags; the movement reads and clears CHAR_FLAG_SCRIPT_MOVE.
	pelune::u32 m_uCharFlags;

protected:
	//! A walk ended in battle mode, position = target and velocity 0: the owner places its
	//! body and model there at once.
	virtual void OnArriveInBattle() {}
	//! Whether the owner walks backwards facing away from its target (a fighter's return
	//! after an attack); read in battle mode for the keep-facing walk.
	virtual bool IsWalkingBackInBattle() const { return false; }

private:
	//! The walk step of both walk modes; true on arrival.
	bool stepWalk(float step, bool battle, bool turn);
};

#endif
