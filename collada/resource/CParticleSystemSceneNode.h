#ifndef PELUNE_COLLADA_CPARTICLESYSTEMSCENENODE_H
#define PELUNE_COLLADA_CPARTICLESYSTEMSCENENODE_H

#include "collada/resource/IParticleSystemSceneNode.h"

namespace pelune
{
namespace collada
{

// The type the model factory returns; the particle library derives the working node.
class CParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
	using IParticleSystemSceneNode::IParticleSystemSceneNode;
};

} // namespace collada
} // namespace pelune

#endif
