// A particle node of a model's scene with nothing to simulate, for the tests of its root's
// registry.
#pragma once

#include "collada/resource/IParticleSystemSceneNode.h"
#include "core/aabbox3d.h"
#include "scene/CMeshBuffer.h"

namespace pelune
{
namespace test
{

//! Its id is "Fire"; it draws, simulates and attaches nothing.
class CStubParticleNode : public collada::IParticleSystemSceneNode
{
public:
	using collada::IParticleSystemSceneNode::IParticleSystemSceneNode;
	void render(void*) override {}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	const char* getUID() const override { return "Fire"; }
	void initParticleSystem(video::IVideoDriver*, bool) override {}
	u32 getParticleCount() const override { return 0; }
	void* getParticleSystemParameter(const char*) override { return nullptr; }
	void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>&) override {}
	void init() override {}
	void attach(scene::ISceneNode*) override {}
	core::aabbox3d<f32> Box;
};

} // namespace test
} // namespace pelune
