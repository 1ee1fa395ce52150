#ifndef KV_GAME_WORLD_CFRUSTUMPOTAL_H
#define KV_GAME_WORLD_CFRUSTUMPOTAL_H

#include <string>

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

class CPotalRoom;

//! A quad between two visibility rooms; the pass looks through it into the room on the far
//! side, narrowing the view to the quad when it is far away.
class CFrustumPotal
{
public:
	//! Beyond this distance the view is narrowed to the portal.
	static constexpr float NARROW_DISTANCE = 3000.0f;
	//! Below this |normal · dir| both sides are looked into.
	static constexpr float SIDE_THRESHOLD = 0.4f;

	//! Reads the quad from the first model mesh under node and hides the node.
	CFrustumPotal(pelune::scene::ISceneNode* node, const char* room1, const char* room2);
	virtual ~CFrustumPotal();

	void OnUpdatePVS(const pelune::core::vector3df& eye, const pelune::core::vector3df& dir, float fov, float aspect,
	                 const pelune::scene::SViewFrustum* view);

	//! "room1_room2_n", n from a counter of the process.
	std::string m_strName;
	pelune::core::vector3df m_vPosition;
	float m_fExtentA;
	float m_fExtentB;
	pelune::core::vector3df m_vNormal;
	pelune::core::vector3df m_vAxisB;
	pelune::core::vector3df m_vAxisA;
	CPotalRoom* m_pRoom1;
	CPotalRoom* m_pRoom2;
	std::string m_strRoom1;
	std::string m_strRoom2;
	pelune::core::aabbox3df m_Box;
	pelune::scene::ISceneNode* m_pNode;
	pelune::core::vector3df m_vCorners[4];

private:
	void readGeometry(pelune::scene::ISceneNode* node);
	void enterSides(bool side1, bool side2, const pelune::core::vector3df& eye, const pelune::core::vector3df& dir,
	                float fov, float aspect, const pelune::scene::SViewFrustum* narrow,
	                const pelune::scene::SViewFrustum* view);
	//! The half-angle between v and the direction to the point at distance extent along axis.
	float coneAngle(const pelune::core::vector3df& centre, const pelune::core::vector3df& eye,
	                const pelune::core::vector3df& v, float r, float extent, const pelune::core::vector3df& axis) const;
};

#endif
