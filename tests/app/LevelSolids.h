// The loaded level's meshes and the physics world's bodies as solid things that a test's
// segments meet: the trees' trunks and crowns, the stones, the hedge.
#pragma once

#include <gtest/gtest.h>

#include "app/state/GameState.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "scene/ISceneNode.h"

namespace apptest
{

//! A drawn body's box as it stands posed: the boxes of its parts on the bones together (flat
//! parts left out); any is set once one part is taken in.
inline void addDrawnBox(const pelune::scene::ISceneNode* node, pelune::core::aabbox3df& box, bool& any)
{
	const pelune::core::aabbox3df part = node->getTransformedBoundingBox();
	if (part.MaxEdge.X - part.MinEdge.X > 0.5f || part.MaxEdge.Y - part.MinEdge.Y > 0.5f)
	{
		if (any)
			box.addInternalBox(part);
		else
			box = part;
		any = true;
	}
	for (const pelune::scene::ISceneNode* child : node->getChildren())
		addDrawnBox(child, box, any);
}

class LevelSolids
{
public:
	//! Takes in the meshes under the state's level root.
	void build(GameState& state)
	{
		m_state = &state;
		ASSERT_NE(nullptr, state.m_pWorldMapMgr);
		pelune::scene::ISceneNode* root = state.m_pWorldMapMgr->GetLevelRoot();
		ASSERT_NE(nullptr, root);
		for (pelune::scene::ISceneNode* child : root->getChildren())
		{
			const CLevelMeshTree tree(child);
			m_octree.PushTriangles(tree.GetTree(), 0);
		}
		m_octree.ConstructOctree();
	}
	//! Whether something solid meets the segment.
	bool blocked(const pelune::core::vector3df& from, const pelune::core::vector3df& to)
	{
		pelune::core::vector3df point;
		COctree::_Triangle triangle = {};
		const float length = from.getDistanceFrom(to);
		if (m_octree.getCollisionPoint(pelune::core::line3df(from, to), point, triangle, length) < length)
			return true;
		pelune::core::vector3df direction = to - from;
		direction.normalize();
		return m_state && m_state->m_pPhysicsWorld &&
			m_state->m_pPhysicsWorld->GetRayCollisionResult(from, direction, point, length, nullptr, nullptr, nullptr,
				nullptr);
	}
	//! Inside a closed solid: every way out, within reach, passes through a face.
	bool enclosed(const pelune::core::vector3df& at)
	{
		const pelune::core::vector3df ways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
		for (const pelune::core::vector3df& way : ways)
			if (!blocked(at, at + way * 400.0f))
				return false;
		return true;
	}

private:
	GameState* m_state = nullptr;
	COctree m_octree;
};

} // namespace apptest
