#ifndef PELUNE_COLLADA_CWINDFORCESCENENODE_H
#define PELUNE_COLLADA_CWINDFORCESCENENODE_H

#include "scene/ISceneNode.h"

namespace pelune
{
namespace collada
{
namespace particle_system
{

// stand-in until particle systems are built
class CWindForceSceneNode : public scene::ISceneNode
{
};

} // namespace particle_system
} // namespace collada
} // namespace pelune

#endif
