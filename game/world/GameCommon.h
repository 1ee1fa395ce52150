#ifndef KV_GAME_WORLD_GAMECOMMON_H
#define KV_GAME_WORLD_GAMECOMMON_H

#include <vector>

#include "core/Types.h"

namespace pelune
{
namespace video
{
class CMaterial;
}
} // namespace pelune

//! Small helpers shared across the game. The tree walks take any scene-node class that
//! offers getChildren() (an ordered range of child pointers), getUserProperty(),
//! getMaterialCount() and getMaterial(i) (a material pointer).
namespace GameCommon
{

//! Calls fn on the node and then, depth first, on every node below it, whatever fn answers.
template <class Node>
void CallRecursively(bool (*fn)(Node*, void*), void* data, Node* node)
{
	fn(node, data);
	for (auto&& child : node->getChildren())
		CallRecursively(fn, data, &*child);
}

//! Selects the fogged variant (bit 0) of a material's technique, keeping bit 1, within the
//! renderer's techniques; additive materials (blend one, one) are left as they are.
void EnableMaterialFog(pelune::video::CMaterial& material);
//! Clears the fog bit of a material's technique.
void DisableMaterialFog(pelune::video::CMaterial& material);

//! Switches fog on in every material of the node (not its children); a tree walk callback.
template <class Node>
bool _CallEnableMaterialFog(Node* node, void*)
{
	for (pelune::u32 i = 0, n = node->getMaterialCount(); i < n; ++i)
	{
		// A material whose effect failed to load is left out.
		if (auto material = node->getMaterial(i))
			EnableMaterialFog(*material);
	}
	return true;
}

template <class Node>
bool _CallDisableMaterialFog(Node* node, void*)
{
	for (pelune::u32 i = 0, n = node->getMaterialCount(); i < n; ++i)
	{
		if (auto material = node->getMaterial(i))
			DisableMaterialFog(*material);
	}
	return true;
}

namespace detail
{
template <class Node>
void findTagged(Node* root, std::vector<Node*>& out, bool belowTagged)
{
	out.clear();
	if (!root)
		return;
	std::vector<Node*> stack(1, root);
	while (!stack.empty())
	{
		Node* node = stack.back();
		stack.pop_back();
		const bool tagged = node->getUserProperty() != nullptr;
		if (tagged)
			out.push_back(node);
		if (!tagged || belowTagged)
			for (auto&& child : node->getChildren())
				stack.push_back(&*child);
	}
}
} // namespace detail

//! The tagged nodes of a tree, the walk stopping at each; last children come first.
template <class Node>
void FindHasUserPropertyNodes(Node* root, std::vector<Node*>& out)
{
	detail::findTagged(root, out, false);
}

//! As FindHasUserPropertyNodes, also finding tagged nodes below tagged ones.
template <class Node>
void FindHasUserPropertyNodes_FullRecursive(Node* root, std::vector<Node*>& out)
{
	detail::findTagged(root, out, true);
}

//! Font paths ("ttf" endings) and every path when the engine file system is off lose
//! their folder; other paths come back as they are.
const char* getFileName(const char* path);

//! The angle of a direction in the ground plane, growing by a quarter turn from +x to -y,
//! -x and +y in turn, in [0, 2 pi); 0 for the null vector.
float getRadianFromVec2(float x, float y);

} // namespace GameCommon

#endif
