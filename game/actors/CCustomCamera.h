#ifndef KV_GAME_ACTORS_CCUSTOMCAMERA_H
#define KV_GAME_ACTORS_CCUSTOMCAMERA_H

#include "core/Types.h"
#include "core/vector3d.h"
#include "game/world/IGameCamera.h"

//! The game's own camera pose: an eye position and the unit front, up and right vectors in
//! world space (z up). It is no scene node; the game state copies the pose of its current
//! camera into the engine's camera every frame.
class CCustomCamera : public IGameCamera
{
public:
	enum E_CAMERA_KIND : pelune::s32
	{
		ECK_FREE = 0,
		ECK_FOLLOW = 1,
		ECK_CINEMATIC = 2,
		ECK_BATTLE = 3
	};

	CCustomCamera();
	~CCustomCamera() override = default;

	//! Which camera this is; fixed at construction.
	pelune::s32 GetKind() const { return m_nKind; }

	virtual void SetPos(const pelune::core::vector3df& v);
	//! The next three store v normalised (a zero vector is stored as it is).
	virtual void SetUp(const pelune::core::vector3df& v);
	virtual void SetDir(const pelune::core::vector3df& v);
	//! Front = target - position, normalised.
	virtual void SetTargetPos(const pelune::core::vector3df& target);
	virtual void SetRight(const pelune::core::vector3df& v);
	pelune::core::vector3df GetPos() const override { return m_vPos; }
	pelune::core::vector3df GetFrontVec() const override { return m_vFront; }
	virtual pelune::core::vector3df GetUpVec() const { return m_vUp; }
	virtual pelune::core::vector3df GetRightVec() const { return m_vRight; }
	virtual void MoveFrontBack(float d);
	virtual void MoveLeftRight(float d);
	//! Along world z, whatever the pose.
	virtual void MoveUpDown(float d);
	//! Turns front about up (radians); up and right are kept.
	virtual void TurnLeftRight(float angle);
	//! Turns front about right (radians); up and right are kept.
	virtual void TurnUpDown(float angle);

	//! Rebuilds right = front x z and up perpendicular to front from front. A vertical front
	//! keeps the previous right (made perpendicular to front) and takes up from it.
	void ResetRot();

	//! The turn every camera uses: v rotated by -angle (radians) about the unit axis.
	static pelune::core::vector3df Turn(const pelune::core::vector3df& v, const pelune::core::vector3df& axis,
	                                    float angle);

protected:
	explicit CCustomCamera(pelune::s32 kind);

	const pelune::s32 m_nKind;
	pelune::core::vector3df m_vPos;
	pelune::core::vector3df m_vUp;
	pelune::core::vector3df m_vFront;
	pelune::core::vector3df m_vRight;
};

#endif
