#ifndef PELUNE_SCENE_IPARTICLEEMITTER_H
#define PELUNE_SCENE_IPARTICLEEMITTER_H

#include "core/SColor.h"
#include "core/attributes/IAttributeExchangingObject.h"
#include "core/vector3d.h"
#include "particles/classic/SParticle.h"

namespace pelune
{
namespace scene
{

//! Emitter type numbers; they index ParticleEmitterTypeNames. EPET_COUNT stands for none.
enum E_PARTICLE_EMITTER_TYPE
{
	EPET_POINT = 0,
	EPET_ANIMATED_MESH,
	EPET_BOX,
	EPET_CYLINDER,
	EPET_MESH,
	EPET_RING,
	EPET_SPHERE,
	EPET_COUNT
};

//! "Point", "AnimatedMesh", "Box", "Cylinder", "Mesh", "Ring", "Sphere", then null.
extern const char* const ParticleEmitterTypeNames[];

//! Makes the classic node's new particles. Reference counted.
class IParticleEmitter : public virtual io::IAttributeExchangingObject
{
public:
	using io::IAttributeExchangingObject::deserializeAttributes;

	//! Fills out with the particles due at now, elapsed milliseconds after the previous call,
	//! at most room of them (what the node can still hold); returns their number. The array
	//! stays the emitter's, valid until its next call.
	virtual s32 emitt(u32 now, u32 elapsed, SParticle*& out, u32 room) = 0;

	virtual void setDirection(const core::vector3d<f32>& direction) = 0;
	virtual void setMinParticlesPerSecond(u32 count) = 0;
	virtual void setMaxParticlesPerSecond(u32 count) = 0;
	virtual void setMinStartColor(const video::SColor& color) = 0;
	virtual void setMaxStartColor(const video::SColor& color) = 0;
	virtual const core::vector3d<f32>& getDirection() const = 0;
	virtual u32 getMinParticlesPerSecond() const = 0;
	virtual u32 getMaxParticlesPerSecond() const = 0;
	virtual const video::SColor& getMinStartColor() const = 0;
	virtual const video::SColor& getMaxStartColor() const = 0;

	//! Reads the emitter's values from the list; returns the index of the last one it read.
	virtual s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr)
	{
		(void)startIndex;
		(void)in;
		(void)options;
		return 0;
	}
	virtual E_PARTICLE_EMITTER_TYPE getType() const { return EPET_POINT; }

	virtual u32 getMinLifeTime() const = 0;
	virtual u32 getMaxLifeTime() const = 0;
	virtual s32 getMaxAngleDegrees() const = 0;
};

} // namespace scene
} // namespace pelune

#endif
