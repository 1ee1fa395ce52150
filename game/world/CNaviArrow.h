#ifndef KV_GAME_WORLD_CNAVIARROW_H
#define KV_GAME_WORLD_CNAVIARROW_H

#include <string>

#include "core/vector3d.h"
#include "game/world/IAnimatedObject.h"

//! The guide arrow over the player: it eases its aim towards a target point, or towards the
//! position of a named object, and turns about the vertical axis to point there.
class CNaviArrow : public IAnimatedObject
{
public:
	//! Share of the target in the aim, per update.
	static constexpr float EASE = 0.1f;
	static constexpr float KEEP = 0.9f;

	CNaviArrow();
	~CNaviArrow() override;

	void SetVisible(bool visible);
	//! Also stops following a named object.
	void SetTargetPos(const pelune::core::vector3df& target);
	void SetTargetName(const char* name) { m_strTargetName = name ? name : ""; }
	//! Takes the position of the named object, when there is one.
	void UpdateTargetPos();
	//! How many times its model's size the arrow is drawn (1 as built); across, when given,
	//! scales its width apart from its length.
	void SetScale(float scale, float across = -1.0f)
	{
		m_fScale = scale;
		m_fAcross = across < 0.0f ? scale : across;
	}
	float GetScale() const { return m_fScale; }
	//! Eases the aim, places the arrow at position pointing from reference to the aim, drawn at
	//! its scale, and advances its animation; nothing while hidden or without a mesh.
	void Update(int dt, const pelune::core::vector3df& position, const pelune::core::vector3df& reference,
	            const pelune::core::vector3df& unused);

	//! The eased aim, shared by all arrows.
	static const pelune::core::vector3df& GetAim() { return s_vAim; }

	pelune::core::vector3df m_vTargetPos;
	std::string m_strTargetName;

private:
	float m_fScale = 1.0f;
	float m_fAcross = 1.0f;
	static pelune::core::vector3df s_vAim;
};

#endif
