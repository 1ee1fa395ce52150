/*
 * Assembles complete particle systems by passing PSManager a particle type and nine models. The
 * two families share PEmitterModel, PForcesModel and the render data template, and differ in the
 * other six. The models are matched by position, so their order here has to follow the parameters
 * of createParticleSystem.
 */
#ifndef PELUNE_PS_PSFAMILIES_H
#define PELUNE_PS_PSFAMILIES_H

#include "particles/ps/PColorModel.h"
#include "particles/PEmitterModel.h"
#include "particles/PForcesModel.h"
#include "particles/PGenerationModel.h"
#include "particles/PLifeModel.h"
#include "particles/ps/PMotionModel.h"
#include "particles/pnps/PNPSColorModel.h"
#include "particles/pnps/PNPSGenerationModel.h"
#include "particles/pnps/PNPSLifeModel.h"
#include "particles/pnps/PNPSMotionModel.h"
#include "particles/pnps/PNPSParticle.h"
#include "particles/pnps/PNPSSizeModel.h"
#include "particles/pnps/PNPSSpinModel.h"
#include "particles/PRenderDataBillboardModel.h"
#include "particles/PSManager.h"
#include "particles/ps/PSParticle.h"
#include "particles/ps/PSizeModel.h"
#include "particles/ps/PSpinModel.h"

namespace pelune
{
namespace ps
{

//! The four compositions: the first family and PNPS, each with billboard or mesh bakers.
struct PSFamilies
{
	// The bakers are chosen by a template argument, so the run-time flag needs two separate
	// instantiations. The system comes from a plain new and PSManager keeps no pointer to it, so
	// the caller has to manage its lifetime.
	static IParticleSystem<SParticle>* createFirst(bool billboards)
	{
		PSManager& m = PSManager::getInstance();
		if (billboards)
			return m.createParticleSystem<SParticle, PGenerationModel, PSizeModel, PColorModel, PEmitterModel,
				PMotionModel, PForcesModel, PSpinModel, PLifeModel, PRenderDataBillboardModel<SParticle, true> >();
		return m.createParticleSystem<SParticle, PGenerationModel, PSizeModel, PColorModel, PEmitterModel,
			PMotionModel, PForcesModel, PSpinModel, PLifeModel, PRenderDataBillboardModel<SParticle, false> >();
	}

	// PNPSParticle brings the texture rectangle and pivot that its overloads in the billboard
	// baker read.
	static IParticleSystem<PNPSParticle>* createPNPS(bool billboards)
	{
		PSManager& m = PSManager::getInstance();
		if (billboards)
			return m.createParticleSystem<PNPSParticle, PNPSGenerationModel, PNPSSizeModel, PNPSColorModel,
				PEmitterModel, PNPSMotionModel, PForcesModel, PNPSSpinModel, PNPSLifeModel,
				PRenderDataBillboardModel<PNPSParticle, true> >();
		return m.createParticleSystem<PNPSParticle, PNPSGenerationModel, PNPSSizeModel, PNPSColorModel,
			PEmitterModel, PNPSMotionModel, PForcesModel, PNPSSpinModel, PNPSLifeModel,
			PRenderDataBillboardModel<PNPSParticle, false> >();
	}
};

} // namespace ps
} // namespace pelune

#endif
