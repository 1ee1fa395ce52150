#ifndef PELUNE_SCENE_CSCENENODELIFE_H
#define PELUNE_SCENE_CSCENENODELIFE_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace scene
{

//! Shared by a scene node and the handles that name it without holding it: the node ends
//! it when it is destroyed, and the handles outlive it to tell so.
class CSceneNodeLife : public IReferenceCounted
{
public:
	bool isAlive() const { return Alive; }
	void end() { Alive = false; }

private:
	bool Alive = true;
};

} // namespace scene
} // namespace pelune

#endif
