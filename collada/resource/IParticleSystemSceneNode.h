#ifndef PELUNE_COLLADA_IPARTICLESYSTEMSCENENODE_H
#define PELUNE_COLLADA_IPARTICLESYSTEMSCENENODE_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "collada/resource/IObject.h"
#include "scene/CMeshBuffer.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{

class CRootSceneNode;

//! Base of both particle-system families of model resources: ties a particle node to its
//! resource, to the root that owns the scene (with which it registers), to the materials of
//! its emitter instance and to the force nodes the instance names.
class IParticleSystemSceneNode : public scene::ISceneNode, public collada::IObject
{
public:
	typedef std::vector<boost::intrusive_ptr<video::CMaterial>, core::SAllocator<boost::intrusive_ptr<video::CMaterial> > >
		MaterialArray;

	//! Registers with the root (which may be null).
	IParticleSystemSceneNode(const CColladaDatabase& database, const res::vector<res::String>* forceNames,
		CRootSceneNode* root);
	//! Leaves the root, then releases the materials and the particle mesh.
	~IParticleSystemSceneNode() override;

	// A particle node adds no attributes of its own.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! Material i of the emitter instance (null past the end).
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override { return static_cast<u32>(Materials.size()); }
	//! Particle nodes are not cloned.
	scene::ISceneNode* clone() override { return nullptr; }

	//! Builds the particle system from the emitter record, with billboard bakers or mesh bakers.
	virtual void initParticleSystem(video::IVideoDriver* driver, bool billboards) = 0;
	virtual u32 getParticleCount() const = 0;
	virtual void* getParticleSystemParameter(const char* name) = 0;
	virtual void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) = 0;
	//! Prepares the system once the scene is complete.
	virtual void init() = 0;
	//! Binds the force nodes named in the force-name list, found under node.
	virtual void attach(scene::ISceneNode* node) = 0;

	//! Appended by scene construction, one per instance material.
	void addMaterial(const boost::intrusive_ptr<video::CMaterial>& material) { Materials.push_back(material); }
	const res::vector<res::String>* getForceNames() const { return ForceNames; }
	CRootSceneNode* getRoot() const { return Root; }
	//! The root calls this when it goes before the node.
	void detachRoot() { Root = nullptr; }
	bool isInitialised() const { return Initialised; }

protected:
	bool AxisLock[2];
	bool Oriented;
	bool EmitterSpaceAxes;
	boost::intrusive_ptr<scene::CMeshBuffer> ParticleMesh;
	u32 CurrentTime;
	const void* ViewMatrixParameter;
	const void* BoundingBoxParameter;
	const res::vector<res::String>* ForceNames;
	CRootSceneNode* Root;
	MaterialArray Materials;
	std::vector<scene::ISceneNode*, core::SAllocator<scene::ISceneNode*> > AttachedForces;
	bool Initialised;
};

} // namespace collada
} // namespace pelune

#endif
