#ifndef PELUNE_SCENE_IPARTICLEAFFECTOR_H
#define PELUNE_SCENE_IPARTICLEAFFECTOR_H

#include "core/attributes/IAttributeExchangingObject.h"
#include "particles/classic/SParticle.h"

namespace pelune
{
namespace scene
{

//! Affector type numbers; they index ParticleAffectorTypeNames.
enum E_PARTICLE_AFFECTOR_TYPE
{
	EPAT_NONE = 0,
	EPAT_ATTRACT,
	EPAT_FADE_OUT,
	EPAT_GRAVITY,
	EPAT_ROTATE,
	EPAT_SCALE,
	EPAT_SPIN,
	EPAT_COUNT
};

//! "None", "Attract", "FadeOut", "Gravity", "Rotate", "Size", "Spin", then null.
extern const char* const ParticleAffectorTypeNames[];

//! Changes the classic node's particles once a frame. Reference counted.
class IParticleAffector : public virtual io::IAttributeExchangingObject
{
public:
	using io::IAttributeExchangingObject::deserializeAttributes;

	//! Changes count particles at time now (engine milliseconds).
	virtual void affect(u32 now, SParticle* particles, u32 count) = 0;
	virtual void setEnabled(bool enabled) { Enabled = enabled; }
	virtual bool getEnabled() const { return Enabled; }
	//! Reads this affector's values by position from startIndex; returns the first index not
	//! consumed.
	virtual s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr)
	{
		(void)startIndex;
		(void)in;
		(void)options;
		return 0;
	}
	virtual E_PARTICLE_AFFECTOR_TYPE getType() const = 0;
	//! A new affector of the same kind and values, with the state of a fresh one.
	virtual IParticleAffector* cloneAffector() const = 0;

protected:
	bool Enabled = true;
};

} // namespace scene
} // namespace pelune

#endif
