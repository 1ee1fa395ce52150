#ifndef PELUNE_PS_IPARTICLESYSTEM_H
#define PELUNE_PS_IPARTICLESYSTEM_H

#include "particles/IParticleContext.h"

namespace pelune
{
namespace ps
{

//! The particle-system part of a composite: its own generator, reseeded at every reset so
//! that a system replays its particles, the world matrix it emits under, and the frame step.
template <class P>
class IParticleSystem : public virtual IParticleContext<P>
{
public:
	typedef IParticleContext<P> Context;

	IParticleSystem() : Random{123456789}, Seed(123456789), WorldMatrix(nullptr) {}

	PSRandom* getPRand() override { return &Random; }
	const core::CMatrix4<f32>* getWorldMatrixPtr() const override { return WorldMatrix; }
	void setWorldMatrixPtr(const core::CMatrix4<f32>* m) { WorldMatrix = m; }

	//! Restarts the random sequence and the clock and initialises every model.
	virtual void init()
	{
		Random.state = Seed;
		this->PreviousTime = this->Time = 0;
		this->DeltaTime = 0;
		this->initGenerationModel();
		this->initPSizeModel();
		this->initPColorModel();
		this->initPEmitterModel();
		this->initPMotionModel();
		this->initPForcesModel();
		this->initPSpinModel();
		this->initPLifeModel();
		this->initPRenderDataModel();
	}

	//! Advances to the absolute time t in seconds; a time before the last one resets first.
	virtual void update(f32 t)
	{
		if (t - this->Time < 0)
			init();
		this->PreviousTime = this->Time;
		this->Time = t;
		this->DeltaTime = this->Time - this->PreviousTime;
		const u32 firstNew = this->generateParticles();
		P* first = this->begin() + firstNew;
		P* end = this->end();
		this->initPLife(first, end);
		this->initPColor(first, end);
		this->initPSize(first, end);
		this->initPPosition(first, end);
		this->initPForces(first, end);
		this->initPMotion(first, end);
		this->initPSpin(first, end);
		this->initPRenderData(first, end);
		this->applyPLife(this->begin(), this->end());
		removeDead();
		this->applyPColor(this->begin(), this->end());
		this->applyPSize(this->begin(), this->end());
		this->applyPForces(this->begin(), this->end());
		this->applyPMotion(this->begin(), this->end());
		this->applyPSpin(this->begin(), this->end());
		this->applyPRenderData(this->begin(), this->end());
	}

	u32 getParticleCount() const { return static_cast<u32>(this->Particles.size()); }

private:
	static bool isDead(const P& p) { return p.age >= p.life || p.age < 0; }

	//! Each dead particle from the front takes the last live one from the back.
	void removeDead()
	{
		typename Context::ParticleArray& v = this->Particles;
		size_t live = v.size();
		size_t i = 0;
		while (i < live)
		{
			if (!isDead(v[i]))
			{
				++i;
				continue;
			}
			while (live > i + 1 && isDead(v[live - 1]))
				--live;
			if (live > i + 1)
				v[i] = v[live - 1];
			--live;
			++i;
		}
		v.resize(live);
	}

	PSRandom Random;
	s32 Seed;
	const core::CMatrix4<f32>* WorldMatrix;
};

} // namespace ps
} // namespace pelune

#endif
