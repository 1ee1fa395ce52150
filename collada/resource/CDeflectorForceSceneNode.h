#ifndef PELUNE_COLLADA_CDEFLECTORFORCESCENENODE_H
#define PELUNE_COLLADA_CDEFLECTORFORCESCENENODE_H

#include "scene/ISceneNode.h"

namespace pelune
{
namespace collada
{
namespace particle_system
{

// stand-in until particle systems are built
class CDeflectorForceSceneNode : public scene::ISceneNode
{
};

} // namespace particle_system
} // namespace collada
} // namespace pelune

#endif
