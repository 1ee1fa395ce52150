#ifndef PELUNE_PS_PEMITTERMODEL_H
#define PELUNE_PS_PEMITTERMODEL_H

#include <memory>

#include "particles/IParticleContext.h"
#include "particles/PDomain.h"

namespace pelune
{
namespace ps
{

//! Places new particles in an emission domain (box, sphere or cylinder by "EmitterType")
//! under the system's world matrix.
template <class P>
class PEmitterModel : public virtual IParticleContext<P>
{
public:
	PEmitterModel() : Domain(new PDBox(pVec(-1, -1, -1), pVec(1, 1, 1)))
	{
		this->registerPParameter(EmitterType, "EmitterType");
		this->registerPParameter(RadiusLength, "RadiusLength");
		this->registerPParameter(Width, "Width");
		this->registerPParameter(Height, "Height");
	}

	//! Builds the domain of "EmitterType"; an unknown type keeps the domain there is.
	void initPEmitterModel() override
	{
		switch (EmitterType)
		{
		case 0:
			Domain.reset(new PDBox(Width, Height, RadiusLength));
			break;
		case 1:
			Domain.reset(new PDSphere(pVec(0, 0, 0), RadiusLength, 0.0f));
			break;
		case 2:
			Domain.reset(new PDCylinder(Height, RadiusLength));
			break;
		default:
			break;
		}
	}

	void initPPosition(P* first, P* end) override
	{
		if (first == end)
			return;
		if (const core::CMatrix4<f32>* world = this->getWorldMatrixPtr())
			Domain->transform(*world);
		PSRandom& random = *this->getPRand();
		for (P* p = first; p != end; ++p)
			p->position = Domain->generate(random);
	}

	const PDomain& getDomain() const { return *Domain; }

	s32 EmitterType = 0;
	f32 RadiusLength = 2.0f;
	f32 Width = 2.0f;
	f32 Height = 2.0f;

private:
	std::unique_ptr<PDomain> Domain;
};

} // namespace ps
} // namespace pelune

#endif
