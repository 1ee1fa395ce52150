#ifndef PELUNE_COLLADA_TRESOURCEPARTICLENODE_H
#define PELUNE_COLLADA_TRESOURCEPARTICLENODE_H

#include <algorithm>
#include <memory>
#include <vector>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/aabbox3d.h"
#include "core/SAllocator.h"
#include "particles/CForceSceneNode.h"
#include "particles/CParticleBillboardTemplate.h"
#include "particles/IForceHost.h"
#include "particles/IParticleSystem.h"
#include "particles/PRenderData.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "video/driver/IBuffer.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace collada
{

//! What the particle nodes of both resource families share: the particle system they own,
//! its box, the transparent pass, the draw through the driver's process buffer, the force
//! nodes they bind and the tracks of their materials. Base is the node class the model
//! factory knows.
template <class P, class Base>
class TResourceParticleNode : public Base, public IForceHost
{
public:
	typedef P Particle;
	typedef ps::IParticleSystem<P> System;

	TResourceParticleNode(const CColladaDatabase& database, const res::vector<res::String>* forceNames,
		CRootSceneNode* root)
		: Base(database, forceNames, root)
	{
	}
	~TResourceParticleNode() override
	{
		for (particle_system::CForceSceneNode* f : ForceNodes)
			f->forget(this);
	}

	//! Steps the system with the scene time in seconds, once the family has set what its
	//! system reads of the frame.
	void onAnimate(u32 timeMs) override
	{
		scene::ISceneNode::onAnimate(timeMs);
		if (!ParticleSystem)
			return;
		prepareStep();
		ParticleSystem->update(static_cast<f32>(timeMs) / 1000.0f);
	}

	void init() override
	{
		if (!ParticleSystem)
			return;
		bindMaterialTracks();
		bindFamilyTracks();
		bindMaterialAndReset();
		this->Initialised = true;
	}

	//! The family's shared quad mesh and index buffer.
	static CParticleBillboardTemplate& sharedTemplate()
	{
		// Never destroyed at exit: its buffers would outlive the driver's bookkeeping; the
		// engine's teardown releases them through deleteSharedBuffer.
		static CParticleBillboardTemplate* const shared = new CParticleBillboardTemplate();
		return *shared;
	}
	//! Releases the family's shared quad mesh and index buffer.
	static void deleteSharedBuffer() { sharedTemplate().release(); }

	System* getParticleSystem() const { return ParticleSystem.get(); }
	u32 getParticleCount() const override { return ParticleSystem ? ParticleSystem->getParticleCount() : 0; }
	void* getParticleSystemParameter(const char* name) override
	{
		return ParticleSystem ? ParticleSystem->getParameter(name) : nullptr;
	}

	bool onRegisterSceneNode() override
	{
		if (this->SceneManager && getParticleCount() > 0)
			this->SceneManager->registerNodeForRendering(this, this->getMaterial(0), nullptr, scene::ESNRP_TRANSPARENT,
				nullptr, 0x7FFFFFFF);
		return true;
	}

	//! The last frame's particles in the node's frame (one box shared by the family).
	const core::aabbox3d<f32>& getBoundingBox() const override
	{
		static core::aabbox3d<f32> box(-1, -1, -1, 1, 1, 1);
		if (!BoxParameter)
			return box;
		const core::CMatrix4<f32>& m = this->getAbsoluteTransformation();
		const core::vector3d<f32> t(m[12], m[13], m[14]);
		box = core::aabbox3d<f32>(BoxParameter->MinEdge - t, BoxParameter->MaxEdge - t);
		return box;
	}
	const core::aabbox3d<f32>& getTransformedBoundingBox() const override
	{
		return BoxParameter ? *BoxParameter : getBoundingBox();
	}

	void render(void*) override
	{
		video::IVideoDriver* driver = this->SceneManager ? this->SceneManager->getVideoDriver() : nullptr;
		if (!driver || !ParticleSystem)
			return;
		const scene::ICameraSceneNode* camera = this->SceneManager->getActiveCamera();
		if (ViewParameter)
			*ViewParameter = camera ? camera->getViewMatrix() : core::CMatrix4<f32>();
		driver->setTransform(video::ETS_WORLD, core::CMatrix4<f32>());
		const boost::intrusive_ptr<video::CVertexStreams>& streams = ParticleSystem->getRenderVertexStreams();
		const u32 vertices = ParticleSystem->getDrawableParticleCount() * ParticleSystem->verticesPerParticle();
		if (!streams || !vertices ||
			driver->getProcessBuffer(video::EPBT_POOLED, 0, vertices, AttributeMask, streams, nullptr, true) !=
				video::EDAR_READY)
			return;
		streams->updateStates(false);
		const ps::PRenderData* data = ParticleSystem->getRenderData(0);
		const boost::intrusive_ptr<video::CMaterial> material = this->getMaterial(0);
		if (material && ParticleSystem->hasColorAnimationTrack() && DiffuseParameter != 0xFFFF)
			material->setParameter(DiffuseParameter, 0, video::SColor(255, 255, 255, 255));
		driver->setMaterial(material, material ? material->getTechnique() : 0xFF);
		if (data->Primitives.IndexCount)
			driver->draw(data->Streams, data->Primitives, nullptr, nullptr);
		driver->releaseProcessBuffer(video::EPBT_POOLED, streams, 0, AttributeMask, nullptr);
	}

	//! Binds every force node listed by the instance: the children of type "daef" of the
	//! node of each name under root.
	void attach(scene::ISceneNode* root) override
	{
		const res::vector<res::String>* names = this->getForceNames();
		const res::String* list = names ? this->getDatabase().getArray(*names) : nullptr;
		for (s32 i = 0; root && list && i < names->Count; ++i)
		{
			const char* name = this->getDatabase().getText(list[i]);
			scene::ISceneNode* holder = name ? root->getSceneNodeFromUID(name) : nullptr;
			if (!holder)
				continue;
			for (scene::ISceneNode* child : holder->getChildren())
				if (child->getType() == static_cast<scene::E_SCENE_NODE_TYPE>(particle_system::CForceSceneNode::Type))
					if (auto* force = dynamic_cast<particle_system::CForceSceneNode*>(child))
						bindForce(force);
		}
	}

	void removeForce(const void* id) override
	{
		if (ParticleSystem)
			ParticleSystem->removePForce(id);
	}
	void forgetForceNode(particle_system::CForceSceneNode* node) override
	{
		ForceNodes.erase(std::remove(ForceNodes.begin(), ForceNodes.end(), node), ForceNodes.end());
	}
	void noteForceNode(particle_system::CForceSceneNode* node)
	{
		if (std::find(ForceNodes.begin(), ForceNodes.end(), node) == ForceNodes.end())
			ForceNodes.push_back(node);
	}

protected:
	//! The emitter's type and the sizes of its shape record at offset shape: the radius for
	//! types 0 to 2, the height for 2, width and height for 0.
	void copyEmitterShape(s32 type, u32 shape)
	{
		System& s = *ParticleSystem;
		s.setParameter("EmitterType", type);
		if (type >= 0 && type <= 2)
			s.setParameter("RadiusLength", shapeValue(shape, 0));
		if (type == 2)
			s.setParameter("Height", shapeValue(shape, 1));
		if (type == 0)
		{
			s.setParameter("Width", shapeValue(shape, 1));
			s.setParameter("Height", shapeValue(shape, 2));
		}
	}
	//! What both families' records hold alike: the emitter's shape, the particle count, the
	//! birth rate, the life and the spin phase.
	template <class R>
	void copyCommonRecord(const R& r)
	{
		System& s = *ParticleSystem;
		copyEmitterShape(r.EmitterType, r.Shape);
		s.setParameter("MaxParticles", r.MaxParticles);
		s.setParameter("BirthRate", r.BirthRate);
		s.setParameter("Life", r.Life);
		s.setParameter("LifeVariation", r.LifeVariation);
		s.setParameter("SpinPhase", r.SpinPhase);
		s.setParameter("SpinPhaseVariation", r.SpinPhaseVariation);
	}
	//! Value index of the shape record at offset shape; 0 without one.
	f32 shapeValue(u32 shape, u32 index) const
	{
		const f32* v = shape ? this->getDatabase().get(core::ROffset<f32>{shape + 4 * index}) : nullptr;
		return v ? *v : 0.0f;
	}

	virtual void bindForce(particle_system::CForceSceneNode* force) = 0;
	//! Before each step: what the family's system reads of the frame.
	virtual void prepareStep() = 0;
	//! At init, between the materials' tracks and the reset: the family's own tracks.
	virtual void bindFamilyTracks() {}

	//! The colour and texture tracks of every material (the last one's stay) and the data
	//! block they read, when the resource keeps its animations itself.
	void bindMaterialTracks()
	{
		const CColladaDatabase& db = this->getDatabase();
		const SCollada* root = db.getRoot();
		if (!ParticleSystem || !root || !db.getFile())
			return;
		const SAnimationSegment* segment = db.getAnimationSegment(0);
		if (const SAnimationData* data = segment ? db.getResidentAnimationData(segment) : nullptr)
			ParticleSystem->AnimationDatabase = data;
		for (u32 i = 0; i < this->getMaterialCount(); ++i)
		{
			const boost::intrusive_ptr<video::CMaterial> material = this->getMaterial(i);
			const char* target = material ? material->getName().c_str() : nullptr;
			if (!target)
				continue;
			const SAnimation* colour = nullptr;
			if (const char* parameter = diffuseParameterName(*material))
				colour = db.getAnimation(target, 86, parameter);
			if (!colour)
				colour = db.getAnimation(target, 25, static_cast<u8>(255));
			if (!colour)
				colour = db.getAnimation(target, 86, "__pelune_Diffuse_color");
			ParticleSystem->setParameter("DiffuseColorTrack", resolved(colour));
			const SResolvedAnimation* texture = resolved(db.getAnimation(target, 256, static_cast<u8>(255)));
			ParticleSystem->setParameter("TextureTransformTrack", texture);
			HasTextureTrack = texture != nullptr;
		}
	}

	//! Material 0 becomes the system's material and its diffuse parameter the one forced
	//! to white under a colour track; then the system resets.
	void bindMaterialAndReset()
	{
		if (!ParticleSystem)
			return;
		const boost::intrusive_ptr<video::CMaterial> material = this->getMaterial(0);
		const video::CMaterialRenderer* renderer = material ? material->getMaterialRenderer().get() : nullptr;
		DiffuseParameter = renderer ? renderer->getParameterID(video::ESPT_MATERIAL_DIFFUSE) : 0xFFFF;
		ParticleSystem->setParameter("RenderMaterial", material);
		ParticleSystem->init();
	}

	//! Gives the new system its output vertex buffer and, for billboards, the family's shared
	//! quad mesh and indices for maxParticles; attributes is the billboards' attribute mask.
	void connectOutput(video::IVideoDriver* driver, bool billboards, CParticleBillboardTemplate& shared,
		s32 maxParticles, u32 attributes)
	{
		Billboard = billboards;
		Driver = driver;
		if (driver)
			ParticleSystem->setParameter("OutVertexBuffer",
				driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true));
		if (billboards && shared.prepare(driver, maxParticles))
		{
			this->ParticleMesh = shared.getMesh();
			ParticleSystem->setParameter("OutIndexBuffer", shared.getIndexBuffer());
			AttributeMask = attributes;
		}
		ParticleSystem->setParameter("RenderMesh", this->ParticleMesh.get());
		lookUpFrameParameters();
	}

	//! The new particle mesh; a mesh drawn in place of billboards gives the system its 16-bit
	//! indices repeated for maxParticles. True in that case (the family sets its mask then).
	bool attachParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh, s32 maxParticles)
	{
		this->ParticleMesh = mesh;
		if (!ParticleSystem)
			return false;
		const bool meshOutput = !Billboard && mesh && mesh->VertexStreams;
		if (meshOutput)
		{
			const video::CPrimitiveStream& p = mesh->PrimitiveStream;
			const u16* indices = nullptr;
			video::SMapBufferRead read(p.IndexBuffer);
			if (read.Ptr && p.IndexType == video::EIT_16BIT && p.IndexBuffer->getSize() >= (p.Offset + p.IndexCount) * 2)
				indices = static_cast<const u16*>(read.Ptr) + p.Offset;
			ParticleSystem->setParameter("OutIndexBuffer",
				CParticleBillboardTemplate::makeIndices(Driver, indices, indices ? p.IndexCount : 0,
					mesh->VertexStreams->getVertexCount(), maxParticles));
		}
		ParticleSystem->setParameter("RenderMesh", mesh.get());
		return meshOutput;
	}

	//! The addresses read every frame.
	void lookUpFrameParameters()
	{
		ViewParameter = static_cast<core::CMatrix4<f32>*>(ParticleSystem->getParameter("ViewMatrix"));
		BoxParameter = static_cast<core::aabbox3d<f32>*>(ParticleSystem->getParameter("BBox"));
	}

	const SResolvedAnimation* resolved(const SAnimation* animation) const
	{
		return animation ? this->getDatabase().getResolvedAnimation(animation) : nullptr;
	}

	static const char* diffuseParameterName(const video::CMaterial& material)
	{
		const video::CMaterialRenderer* renderer = material.getMaterialRenderer().get();
		const u16 id = renderer ? renderer->getParameterID(video::ESPT_MATERIAL_DIFFUSE) : 0xFFFF;
		const video::SShaderParameterDef* def = id != 0xFFFF ? renderer->getParameterDefInternal(id) : nullptr;
		return def ? def->Name.c_str() : nullptr;
	}

	std::unique_ptr<System> ParticleSystem;
	video::IVideoDriver* Driver = nullptr;
	bool Billboard = true;
	u32 AttributeMask = 0x60003;
	u16 DiffuseParameter = 0xFFFF;
	bool HasTextureTrack = false;
	core::CMatrix4<f32>* ViewParameter = nullptr;
	const core::aabbox3d<f32>* BoxParameter = nullptr;
	std::vector<particle_system::CForceSceneNode*, core::SAllocator<particle_system::CForceSceneNode*> > ForceNodes;
};

} // namespace collada
} // namespace pelune

#endif
