#ifndef PELUNE_SCENE_IMESHCACHE_H
#define PELUNE_SCENE_IMESHCACHE_H

#include "core/IReferenceCounted.h"

namespace pelune
{
namespace scene
{

// stand-in until the mesh cache is built
class IMeshCache : public virtual IReferenceCounted
{
};

} // namespace scene
} // namespace pelune

#endif
