#ifndef PELUNE_COLLADA_CPELUNENEWPARTICLESYSTEMSCENENODE_H
#define PELUNE_COLLADA_CPELUNENEWPARTICLESYSTEMSCENENODE_H

#include "collada/resource/IParticleSystemSceneNode.h"

namespace pelune
{
namespace collada
{

// stand-in until particle systems are built
class CPeluneNewParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
	using IParticleSystemSceneNode::IParticleSystemSceneNode;
};

} // namespace collada
} // namespace pelune

#endif
