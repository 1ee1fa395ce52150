/*
 * Builds a room's box from its meshes and portals, and spreads visibility from room to room.
 * OnUpdatePVS shows the room's node and hands the pass on to those portals that both frustums see.
 * The caller has to clear m_bVisited before a new pass, or the room stays as it is.
 */
#include "game/world/CPotalRoom.h"

#include "game/world/CFrustumPotal.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/PotalFrustum.h"
#include "scene/ISceneNode.h"

using namespace pelune;

CPotalRoom::CPotalRoom(scene::ISceneNode* node, const char* name)
	: m_bVisited(false), m_bActive(false), m_strName(name ? name : ""), m_pNode(node), m_Box(-1, -1, -1, 1, 1, 1)
{
	if (!node)
		return;
	node->updateAbsolutePosition(false);
	std::vector<scene::ISceneNode*> meshes;
	CLevelMeshTree::CollectMeshNodes(node, meshes);
	for (size_t i = 0; i < meshes.size(); ++i)
	{
		// Starting at a mesh's own origin drops the default box around zero, which stays only for
		// a room without meshes.
		if (i == 0)
			m_Box.reset(meshes[i]->getAbsolutePosition());
		const core::aabbox3df& box = meshes[i]->getTransformedBoundingBox();
		m_Box.addInternalPoint(box.MaxEdge);
		m_Box.addInternalPoint(box.MinEdge);
	}
}

CPotalRoom::~CPotalRoom() {}

void CPotalRoom::AddPotal(CFrustumPotal* potal)
{
	m_vecPotals.push_back(potal);
	m_Box.addInternalPoint(potal->m_Box.MaxEdge);
	m_Box.addInternalPoint(potal->m_Box.MinEdge);
}

void CPotalRoom::OnUpdatePVS(const core::vector3df& eye, const core::vector3df& dir, float fov, float aspect,
                             const scene::SViewFrustum* narrow, const scene::SViewFrustum* view)
{
	if (m_bVisited)
		return;
	// Set before the portals are followed, so that a path leading back into this room ends here.
	m_bVisited = true;
	if (m_pNode)
		m_pNode->setVisible(true);
	for (CFrustumPotal* potal : m_vecPotals)
	{
		if (PotalFrustum::Sees(*narrow, potal->m_Box) && PotalFrustum::Sees(*view, potal->m_Box))
			potal->OnUpdatePVS(eye, dir, fov, aspect, view);
	}
}
