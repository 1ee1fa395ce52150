#ifndef KV_GAME_WORLD_CLEVELMESHTREE_H
#define KV_GAME_WORLD_CLEVELMESHTREE_H

#include <vector>

#include "core/Types.h"
#include "core/vector3d.h"
#include "game/world/COctree.h"

namespace pelune
{
namespace scene
{
class CMeshBuffer;
class IMesh;
class ISceneNode;
} // namespace scene
} // namespace pelune

//! A scene subtree read for collision and level building: copies of the three-float positions
//! and 16-bit triangle lists of the model meshes under a node, with each mesh node's absolute
//! transformation, as COctree::SMeshTree describes them. The copies keep the tree valid after
//! the buffers are unmapped.
class CLevelMeshTree
{
public:
	//! Reads the subtree of node (nothing when node is null).
	explicit CLevelMeshTree(pelune::scene::ISceneNode* node);

	const COctree::SMeshTree& GetTree() const { return m_tree; }

	//! True for the model mesh nodes of constructed model scenes.
	static bool IsModelMesh(const pelune::scene::ISceneNode* node);
	//! The model mesh nodes under node, node included, in stack order (last child first).
	static void CollectMeshNodes(pelune::scene::ISceneNode* node, std::vector<pelune::scene::ISceneNode*>& out);
	//! The positions of a buffer whose first stream holds three floats a vertex; false otherwise.
	static bool ReadPositions(const pelune::scene::CMeshBuffer& buffer, std::vector<pelune::core::vector3df>& out);
	//! The 16-bit indices of a triangle-list buffer; false when it has none of that kind.
	static bool ReadIndices(const pelune::scene::CMeshBuffer& buffer, std::vector<pelune::u16>& out);

private:
	CLevelMeshTree(const CLevelMeshTree&) = delete;
	CLevelMeshTree& operator=(const CLevelMeshTree&) = delete;

	std::vector<std::vector<pelune::core::vector3df> > m_positions;
	std::vector<std::vector<pelune::u16> > m_indices;
	COctree::SMeshTree m_tree;
};

#endif
