/*
 * Adds a mesh, a normal-direction switch with its modifier, and an every-vertex switch to the
 * emitter interface; an implementation must supply the base's pure operations as well.
 */
#ifndef PELUNE_SCENE_IPARTICLEMESHEMITTER_H
#define PELUNE_SCENE_IPARTICLEMESHEMITTER_H

#include <boost/intrusive_ptr.hpp>

#include "particles/classic/IParticleEmitter.h"
#include "scene/IMesh.h"

namespace pelune
{
namespace scene
{

//! Holds a mesh and its vertex bookkeeping; emits nothing.
class IParticleMeshEmitter : public IParticleEmitter
{
public:
	virtual void setMesh(const boost::intrusive_ptr<IMesh>& mesh) = 0;
	virtual void setUseNormalDirection(bool use) = 0;
	virtual void setNormalDirectionModifier(f32 modifier) = 0;
	virtual void setEveryMeshVertex(bool every) = 0;
	virtual const boost::intrusive_ptr<IMesh>& getMesh() const = 0;
	virtual bool isUsingNormalDirection() const = 0;
	virtual f32 getNormalDirectionModifier() const = 0;
	virtual bool getEveryMeshVertex() const = 0;
	// Pure like isUsingNormalDirection, so a concrete class defines both.
	virtual bool getUseNormalDirection() const = 0;
	virtual s32 getMBNumber() const = 0;
	// EPET_MESH is 4, the position of "Mesh" in ParticleEmitterTypeNames; the inherited version
	// would answer EPET_POINT.
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_MESH; }
};

} // namespace scene
} // namespace pelune

#endif
