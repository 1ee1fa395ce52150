#ifndef PELUNE_COLLADA_CGRAVITYFORCESCENENODE_H
#define PELUNE_COLLADA_CGRAVITYFORCESCENENODE_H

#include "scene/ISceneNode.h"

namespace pelune
{
namespace collada
{
namespace particle_system
{

// stand-in until particle systems are built
class CGravityForceSceneNode : public scene::ISceneNode
{
};

} // namespace particle_system
} // namespace collada
} // namespace pelune

#endif
