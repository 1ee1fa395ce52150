/*
 * Declares the setters and getters for a target colour and a fade time; it stores nothing itself,
 * so the implementing class holds both values.
 */
#ifndef PELUNE_SCENE_IPARTICLEFADEOUTAFFECTOR_H
#define PELUNE_SCENE_IPARTICLEFADEOUTAFFECTOR_H

#include "core/SColor.h"
#include "core/vector3d.h"
#include "particles/classic/IParticleAffector.h"

namespace pelune
{
namespace scene
{

//! Fades particles towards a colour before they die.
class IParticleFadeOutAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_FADE_OUT; }
	virtual void setTargetColor(const video::SColor& color) = 0;
	// An f32 here, though createFadeOutParticleAffector takes whole u32 milliseconds.
	virtual void setFadeOutTime(f32 milliseconds) = 0;
	virtual const video::SColor& getTargetColor() const = 0;
	virtual f32 getFadeOutTime() const = 0;
};

} // namespace scene
} // namespace pelune

#endif
