#ifndef KV_TESTS_PARTICLES_CLASSICPARTICLEFIXTURE_H
#define KV_TESTS_PARTICLES_CLASSICPARTICLEFIXTURE_H

#include <gtest/gtest.h>

#include "core/os.h"
#include "particles/classic/CParticleSystemSceneNode.h"

namespace kvtest
{

using namespace pelune;
using namespace pelune::scene;

//! A node at the origin, a fixed random seed, and helpers that hold the creation references.
class ClassicParticles : public ::testing::Test
{
protected:
	void SetUp() override
	{
		os::Randomizer::setSeed(12345);
		node = new CParticleSystemSceneNode(true, -1, core::vector3d<f32>(), core::vector3d<f32>(),
			core::vector3d<f32>(1, 1, 1));
	}
	void TearDown() override { node->drop(); }

	void use(IParticleEmitter* emitter)
	{
		node->setEmitter(emitter);
		emitter->drop();
	}
	void use(IParticleAffector* affector)
	{
		node->addAffector(affector);
		affector->drop();
	}
	//! A point emitter of 10 particles a second living long, straight up.
	IParticleEmitter* steadyPoint(u32 life = 100000)
	{
		return node->createPointEmitter(core::vector3d<f32>(0, 1, 0), 10, 10, video::SColor(255, 255, 255, 255),
			video::SColor(255, 255, 255, 255), life, life, 0);
	}

	CParticleSystemSceneNode* node = nullptr;
};

//! One particle a call of its own, at a known place.
inline SParticle particleAt(f32 x, u32 birth, u32 death)
{
	SParticle p;
	p.position = core::vector3d<f32>(x, 0, 0);
	p.birthTime = birth;
	p.deathTime = death;
	return p;
}

} // namespace kvtest

#endif
