#ifndef KV_GAME_WORLD_IGAMECAMERA_H
#define KV_GAME_WORLD_IGAMECAMERA_H

#include "core/vector3d.h"

//! The game's current camera as the world reads it: where it is and where it looks.
class IGameCamera
{
public:
	virtual ~IGameCamera() = default;
	virtual pelune::core::vector3df GetPos() const = 0;
	//! A unit vector.
	virtual pelune::core::vector3df GetFrontVec() const = 0;
};

#endif
