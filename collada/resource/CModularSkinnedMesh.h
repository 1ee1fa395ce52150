/*
 * Declares a skinned mesh built from interchangeable parts: slots hold the chosen modules, and a
 * separate list of render buffers is derived from them. Choosing a module or changing the slot
 * count alters the slots, and the update flag allows several changes to be made before one rebuild
 * through updateBuffer. Drawing code then works by buffer index, which is unrelated to the slot or
 * category number. The categories come from a resource record that the mesh points to and does not
 * copy.
 */
#ifndef PELUNE_COLLADA_CMODULARSKINNEDMESH_H
#define PELUNE_COLLADA_CMODULARSKINNEDMESH_H

#include <vector>

#include "collada/resource/ISkinnedMesh.h"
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

//! A character assembled from one selected module (a skinned mesh) per category. Modules
//! skinned on the CPU whose materials are equivalent share one output buffer, one draw;
//! GPU-skinned modules keep their own buffers.
class CModularSkinnedMesh : public ISkinnedMesh
{
public:
	// A slot. The defaults, Id -1 and a null Mesh, describe a slot with nothing selected.
	struct SModule
	{
		s32 Id = -1;
		boost::intrusive_ptr<ISkinnedMesh> Mesh;
	};
	struct SModularBuffer
	{
		boost::intrusive_ptr<scene::CMeshBuffer> MeshBuffer;
		boost::intrusive_ptr<video::CMaterial> Material;
		boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
		std::vector<u32, core::SAllocator<u32> > Modules;
		boost::intrusive_ptr<video::IBuffer> VertexData;
		bool OwnOutput = true;
	};
	static const char* const NotUsed;

	CModularSkinnedMesh(const CColladaDatabase& database, const SInstanceModularSkin& record, CRootSceneNode* root,
						s32 allocation, bool positionsFromProcessBuffers, video::IVideoDriver* driver);
	~CModularSkinnedMesh() override;

	// Record is followed without a null check, so it has to stay valid for as long as the mesh is
	// used.
	u32 getCategoryCount() const { return Record->CategoryCount; }
	const char* getCategoryName(u32 category) const;
	s32 getCategoryId(const char* name) const;
	u32 getCategoryModuleCount(u32 category) const;
	const char* getModuleName(u32 category, u32 module) const;
	//! The module's index inside the category that holds the name; -1 when none does.
	s32 getModuleId(u32 category, const char* name) const;
	// Answers -1 both for an empty slot and for one past the end; callers cannot tell the two
	// apart.
	s32 getCurrentModuleId(u32 slot) const { return slot < Modules.size() ? Modules[slot].Id : -1; }
	const char* getCurrentModuleName(u32 category) const;
	//! Out-of-range categories and modules select nothing; answers the rebuild's result.
	u32 setCategoryModule(u32 category, s32 module, bool update);
	u32 setCategoryModule(const char* category, const char* module, bool update);
	u32 setModuleCount(u32 count, bool update);
	// Counts slots, so empty ones are included.
	u32 getModuleCount() const { return static_cast<u32>(Modules.size()); }
	// Lends the pointer without adding a reference; the slot's own reference keeps the module
	// alive.
	const ISkinnedMesh* getModule(u32 slot) const { return slot < Modules.size() ? Modules[slot].Mesh.get() : nullptr; }

	E_MESH_TYPE getType() const override { return EMT_MODULAR_SKINNED; }
	boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
	// Follows the last regrouping, so a buffer index kept from before updateBuffer may name
	// another buffer or none.
	u32 getMeshBufferCount() const override { return static_cast<u32>(Buffers.size()); }
	boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(u32 index) const override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 index) const override;
	void setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
					 const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
	const core::aabbox3d<f32>& getBoundingBox() const override;

	void attach(scene::ISceneNode* node) override;
	void onAnimate(u32 timeMs) override;
	u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 index) override;
	void updateTechnique(u32 index) override;
	void skin(u32 index) override;
	bool needOutputBuffer() const override { return HasOutputBuffer; }
	void setIsSkinningEnabled(bool enabled) override;

	//! Regroups the modules and rebuilds every render buffer; 0 or the allocation failure.
	u32 updateBuffer(bool positionsFromProcessBuffers);

private:
	const SModuleCategory* category(u32 index) const;
	// The return type is qualified because the nested SModule would otherwise hide the resource
	// record of the same name.
	const collada::SModule* module(u32 category, u32 index) const;
	// Buffer 0 speaks for the whole mesh: the flag is true when that buffer is not ready.
	u32 rebuild() { return updateBuffer(!isProcessBufferReady(0)); }
	void group();
	u32 fill(SModularBuffer& buffer, bool positionsFromProcessBuffers);
	void skinMerged(SModularBuffer& buffer);

	const SInstanceModularSkin* Record;
	CRootSceneNode* Root;
	std::vector<SModule, core::SAllocator<SModule> > Modules;
	std::vector<SModularBuffer, core::SAllocator<SModularBuffer> > Buffers;
	bool ExactAllocation;
	// Mutable, as is BoxStale, so that the const getBoundingBox can refresh the box.
	mutable core::aabbox3d<f32> BoundingBox;
	bool HasOutputBuffer;
	mutable bool BoxStale;
	video::IVideoDriver* Driver;
};

} // namespace collada
} // namespace pelune

#endif
