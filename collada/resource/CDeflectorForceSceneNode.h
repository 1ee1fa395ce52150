#ifndef PELUNE_COLLADA_CDEFLECTORFORCESCENENODE_H
#define PELUNE_COLLADA_CDEFLECTORFORCESCENENODE_H

#include "scene/ISceneNode.h"

namespace pelune
{
namespace collada
{
namespace particle_system
{

// The type the model factory returns; the particle library derives the working node.
class CDeflectorForceSceneNode : public scene::ISceneNode
{
};

} // namespace particle_system
} // namespace collada
} // namespace pelune

#endif
