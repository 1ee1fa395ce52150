#ifndef PELUNE_SCENE_SKEYMAP_H
#define PELUNE_SCENE_SKEYMAP_H

#include "core/Types.h"

namespace pelune
{

//! What a bound key does to a first-person camera.
enum EKEY_ACTION : s32
{
	EKA_MOVE_FORWARD = 0,
	EKA_MOVE_BACKWARD,
	EKA_STRAFE_LEFT,
	EKA_STRAFE_RIGHT,
	EKA_JUMP_UP,
	//! The sixth key state; no binding reaches it.
	EKA_CROUCH,
	EKA_COUNT
};

//! One key binding: an action and the key code that triggers it.
struct SKeyMap
{
	s32 Action;
	s32 KeyCode;
};

} // namespace pelune

#endif
