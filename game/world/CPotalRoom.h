#ifndef KV_GAME_WORLD_CPOTALROOM_H
#define KV_GAME_WORLD_CPOTALROOM_H

#include <string>
#include <vector>

#include "core/aabbox3d.h"
#include "core/vector3d.h"

namespace pelune
{
namespace scene
{
class ISceneNode;
struct SViewFrustum;
} // namespace scene
} // namespace pelune

class CFrustumPotal;

//! A visibility room: a group of level nodes shown only while the camera or the player stands
//! in it, or sees into it through its portals.
class CPotalRoom
{
public:
	//! Builds the room's box from the model meshes under node.
	CPotalRoom(pelune::scene::ISceneNode* node, const char* name);
	virtual ~CPotalRoom();

	//! Shows the room once a pass and follows every portal that both cones see.
	void OnUpdatePVS(const pelune::core::vector3df& eye, const pelune::core::vector3df& dir, float fov, float aspect,
	                 const pelune::scene::SViewFrustum* narrow, const pelune::scene::SViewFrustum* view);
	//! Links a portal to the room; the box grows by the portal's.
	void AddPotal(CFrustumPotal* potal);

	bool m_bVisited;
	bool m_bActive;
	std::string m_strName;
	pelune::scene::ISceneNode* m_pNode;
	std::vector<CFrustumPotal*> m_vecPotals;
	pelune::core::aabbox3df m_Box;
};

#endif
