/*
 * Adds a replaceable box to the emitter interface and fixes the type number; the rest is left to
 * the implementing class.
 */
#ifndef PELUNE_SCENE_IPARTICLEBOXEMITTER_H
#define PELUNE_SCENE_IPARTICLEBOXEMITTER_H

#include "core/aabbox3d.h"
#include "particles/classic/IParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Emits inside an axis-aligned box.
class IParticleBoxEmitter : public IParticleEmitter
{
public:
	virtual void setBox(const core::aabbox3d<f32>& box) = 0;
	// Returned by reference: copy it to keep the value past a later setBox.
	virtual const core::aabbox3d<f32>& getBox() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_BOX; }
};

} // namespace scene
} // namespace pelune

#endif
