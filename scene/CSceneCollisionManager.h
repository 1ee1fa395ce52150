#ifndef PELUNE_SCENE_CSCENECOLLISIONMANAGER_H
#define PELUNE_SCENE_CSCENECOLLISIONMANAGER_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

class CSceneManager;

// stand-in until the collision manager is built
class CSceneCollisionManager : public virtual IReferenceCounted
{
public:
	CSceneCollisionManager(CSceneManager* manager, video::IVideoDriver* driver) : Manager(manager), Driver(driver) {}

private:
	CSceneManager* Manager;
	video::IVideoDriver* Driver;
};

} // namespace scene
} // namespace pelune

#endif
