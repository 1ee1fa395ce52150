#ifndef PELUNE_COLLADA_CSKINNEDMESH_H
#define PELUNE_COLLADA_CSKINNEDMESH_H

#include <memory>
#include <vector>

#include "collada/resource/IColladaSkinTechnique.h"
#include "collada/resource/ISkinnedMesh.h"
#include "collada/resource/SSkinBuffer.h"
#include "collada/resource/SSkinCache.h"
#include "collada/resource/SSkinData.h"
#include "core/SAllocator.h"

namespace pelune
{
namespace collada
{

class CRootSceneNode;

//! The mesh of a skin controller: every buffer of the source mesh gets an output buffer
//! with the skin's joint indices and weights, and per buffer the first technique the
//! material's shader supports applies the skin: bone texture, bone matrices, dual
//! quaternions, else the CPU.
class CSkinnedMesh : public ISkinnedMesh
{
public:
	enum E_TECHNIQUE
	{
		ET_TEXTURE = 0,
		ET_MATRIX,
		ET_QUATERNION,
		ET_SOFTWARE,
		ET_COUNT
	};

	CSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver, const SController& controller,
				 CRootSceneNode* root);
	~CSkinnedMesh() override;

	E_MESH_TYPE getType() const override { return EMT_SKINNED; }
	boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
	u32 getMeshBufferCount() const override { return static_cast<u32>(Buffers.size()); }
	boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(u32 index) const override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 index) const override;
	void setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
					 const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
	const core::aabbox3d<f32>& getBoundingBox() const override;

	void attach(scene::ISceneNode* node) override;
	void onAnimate(u32 timeMs) override;
	void init(video::IVideoDriver* driver, bool flag) override;
	u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 index) override;
	void releaseProcessBuffer(video::IVideoDriver* driver, u32 index) override;
	void updateTechnique(u32 index) override;
	void skin(u32 index) override;
	bool needOutputBuffer() const override;
	void setIsSkinningEnabled(bool enabled) override;
	core::CMatrix4<f32> getTransform(const core::CMatrix4<f32>& world) const override;

	//! Which technique buffer index uses (ET_COUNT before the first choice).
	E_TECHNIQUE getTechniqueKind(u32 index) const;
	const IMesh* getSourceMesh() const { return Source.get(); }
	detail::IColladaSkinTechnique* getTechnique(E_TECHNIQUE kind) const { return Techniques[kind].get(); }

private:
	void chooseTechnique(u32 index) const;
	//! The first technique, in order of preference, that serves a material technique.
	detail::IColladaSkinTechnique* techniqueFor(const video::CMaterialRenderer::STechnique& technique) const;
	static bool readsSkin(const video::CMaterialRenderer::STechnique& technique);
	void fallBack(SSkinBuffer& buffer, const video::CMaterialRenderer& renderer) const;
	static void useTechnique(SSkinBuffer& buffer, u8 rendererTechnique, detail::IColladaSkinTechnique* technique);
	void revalidate(u32 index);
	boost::intrusive_ptr<scene::CMeshBuffer> getSourceBuffer(u32 index) const;
	//! The influence records the source's buffers need, the most of them.
	u32 getSourceVertexCount() const;
	static video::IVideoDriver* rendererDriver(const SSkinBuffer& buffer, video::IVideoDriver* fallback);
	void instanciateMesh(video::IVideoDriver* driver, CRootSceneNode* root);

	SSkinData Skin;
	bool InitFlag;
	bool SourceProcessBufferHeld;
	mutable core::aabbox3d<f32> BoundingBox;
	mutable SSkinCache Cache;
	std::unique_ptr<detail::IColladaSkinTechnique> Techniques[ET_COUNT];
	mutable std::vector<SSkinBuffer, core::SAllocator<SSkinBuffer> > Buffers;
	boost::intrusive_ptr<IMesh> Source;
	scene::ISceneNode* Attached;
	video::IVideoDriver* Driver;
};

} // namespace collada
} // namespace pelune

#endif
