#ifndef PELUNE_SCENE_CMESHCACHE_H
#define PELUNE_SCENE_CMESHCACHE_H

#include "scene/IMeshCache.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

// stand-in until the mesh cache is built
class CMeshCache : public IMeshCache
{
public:
	explicit CMeshCache(video::IVideoDriver* driver) : Driver(driver) {}

private:
	video::IVideoDriver* Driver;
};

} // namespace scene
} // namespace pelune

#endif
