/*
 * Shows a modular mesh's selection to the attribute system as one enumeration per category, and
 * applies it back when attributes are read. Both directions run the base class first, then walk
 * the categories in index order, using the category index as the mesh's slot number.
 */
#include "collada/resource/CModularSkinnedMeshSceneNode.h"

#include <vector>

#include "collada/resource/CSceneNode.h"
#include "core/attributes/IAttributes.h"

namespace pelune
{
namespace collada
{

CModularSkinnedMeshSceneNode::CModularSkinnedMeshSceneNode(CModularSkinnedMesh* mesh)
	: CSkinnedMeshSceneNode(mesh, nullptr, -1, core::vector3d<f32>(0.0f, 0.0f, 0.0f), core::quaternion(),
							core::vector3d<f32>(1.0f, 1.0f, 1.0f))
{
}

scene::E_SCENE_NODE_TYPE CModularSkinnedMeshSceneNode::getType() const { return ESNT_COLLADA_MODULAR_SKIN; }

void CModularSkinnedMeshSceneNode::serializeAttributes(io::IAttributes* out,
													   io::SAttributeReadWriteOptions* options) const
{
	CSkinnedMeshSceneNode::serializeAttributes(out, options);
	const CModularSkinnedMesh* mesh = modular();
	if (!out || !mesh)
		return;
	for (u32 c = 0; c < mesh->getCategoryCount(); ++c)
	{
		std::vector<const char*> literals;
		for (u32 m = 0; m < mesh->getCategoryModuleCount(c); ++m)
			literals.push_back(mesh->getModuleName(c, m) ? mesh->getModuleName(c, m) : "");
		// NotUsed follows the modules so that their positions stay equal to the module ids: with 3
		// modules, ids 0 to 2 index them, NotUsed is at 3 and the terminating null at 4.
		literals.push_back(CModularSkinnedMesh::NotUsed);
		literals.push_back(nullptr);
		const s32 current = mesh->getCurrentModuleId(c);
		const char* name = mesh->getCategoryName(c);
		out->addEnum(name ? name : "", current < 0 ? CModularSkinnedMesh::NotUsed : literals[static_cast<u32>(current)],
					 literals.data());
	}
}

void CModularSkinnedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	CSkinnedMeshSceneNode::deserializeAttributes(in, options);
	CModularSkinnedMesh* mesh = modular();
	if (!in || !mesh)
		return;
	for (u32 c = 0; c < mesh->getCategoryCount(); ++c)
	{
		const char* name = mesh->getCategoryName(c);
		// A value that matches no module name becomes -1 and empties the category; without a value
		// the current selection stays.
		const char* value = name ? in->getEnum(name) : nullptr;
		if (value)
			mesh->setCategoryModule(c, mesh->getModuleId(c, value), true);
	}
}

} // namespace collada
} // namespace pelune
