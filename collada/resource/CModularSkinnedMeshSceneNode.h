#ifndef PELUNE_COLLADA_CMODULARSKINNEDMESHSCENENODE_H
#define PELUNE_COLLADA_CMODULARSKINNEDMESHSCENENODE_H

#include "collada/resource/CModularSkinnedMesh.h"
#include "collada/resource/CSkinnedMeshSceneNode.h"

namespace pelune
{
namespace collada
{

//! "daeM": shows a modular skinned mesh; the module of each category is an enumeration
//! attribute named after the category.
class CModularSkinnedMeshSceneNode : public CSkinnedMeshSceneNode
{
public:
	explicit CModularSkinnedMeshSceneNode(CModularSkinnedMesh* mesh);

	scene::E_SCENE_NODE_TYPE getType() const override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	u32 setCategoryModule(u32 category, s32 module) { return modular()->setCategoryModule(category, module, true); }
	u32 setCategoryModule(const char* category, const char* module)
	{
		return modular()->setCategoryModule(category, module, true);
	}
	CModularSkinnedMesh* modular() const { return static_cast<CModularSkinnedMesh*>(Mesh.get()); }
};

} // namespace collada
} // namespace pelune

#endif
