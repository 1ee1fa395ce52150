#ifndef PELUNE_COLLADA_CMORPHINGMESH_H
#define PELUNE_COLLADA_CMORPHINGMESH_H

#include <vector>

#include "collada/resource/IMesh.h"
#include "collada/resource/SCollada.h"
#include "core/SAllocator.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace collada
{

class CRootSceneNode;

//! The mesh of a morph controller: positions (and normals) of a source mesh and weighted
//! targets blended into process buffers just before a buffer is drawn. Normalized morphs
//! give (1 - sum w) source + sum w target, relative ones source + sum w target.
class CMorphingMesh : public IMesh
{
public:
	struct SBuffer
	{
		boost::intrusive_ptr<scene::CMeshBuffer> MeshBuffer;
		boost::intrusive_ptr<video::CMaterial> Material;
		boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
	};
	struct STarget
	{
		boost::intrusive_ptr<IMesh> Mesh;
		f32 Weight;
	};

	CMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver, const SController& controller,
				  CRootSceneNode* root);
	~CMorphingMesh() override;

	E_MESH_TYPE getType() const override { return EMT_MORPHING; }
	boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
	u32 getMeshBufferCount() const override { return static_cast<u32>(Buffers.size()); }
	boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(u32 index) const override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 index) const override;
	void setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
					 const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
	const core::aabbox3d<f32>& getBoundingBox() const override;
	void setBoundingBox(const core::aabbox3d<f32>& box) override { (void)box; }

	void init(video::IVideoDriver* driver, bool flag) override;
	u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 index) override;
	void releaseProcessBuffer(video::IVideoDriver* driver, u32 index) override;

	//! Blends buffer index into its output streams.
	void morph(u32 index);
	//! Target k (0-based, as animation numbers them); ignored out of range.
	void setTargetWeight(u32 target, f32 weight);
	u32 getTargetCount() const { return Targets.empty() ? 0 : static_cast<u32>(Targets.size() - 1); }
	//! Where target k's weight lives, for animation to write; null out of range.
	f32* getTargetWeightAddress(u32 target) { return target + 1 < Targets.size() ? &Targets[target + 1].Weight : nullptr; }
	//! The root this mesh is listed in goes away first.
	void setRoot(CRootSceneNode* root) { Root = root; }

private:
	void instanciateMesh(video::IVideoDriver* driver);
	void makeOutput(u32 index, const scene::CMeshBuffer& source);
	bool blendAttribute(u32 index, video::E_VERTEX_ATTRIBUTE attribute);

	std::vector<SBuffer, core::SAllocator<SBuffer> > Buffers;
	std::vector<STarget, core::SAllocator<STarget> > Targets;
	const SMorph* Morph;
	CRootSceneNode* Root;
	u32 PendingMorph;
};

} // namespace collada
} // namespace pelune

#endif
