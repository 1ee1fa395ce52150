#ifndef KV_GAME_WORLD_CAXISCOLLIDEOBJECT_H
#define KV_GAME_WORLD_CAXISCOLLIDEOBJECT_H

#include <vector>

#include "core/vector3d.h"
#include "game/world/IGameBase.h"

//! A game object with an axis-aligned box, and the objects whose boxes overlapped it in
//! the broad phase's last pass. The list holds neither ownership nor references.
class CAxisCollideObject : public IGameBase
{
public:
	CAxisCollideObject();
	~CAxisCollideObject() override;

	//! Appends the object, even when it is listed already.
	virtual void AddAABBCollideObj(CAxisCollideObject* other);
	//! Empties the list and releases its storage.
	virtual void ClearCollisionList();
	//! Called by the broad phase on every registered object after each pass.
	virtual void OnAfterDynamciCollide();
	virtual float GetRadius() const;

	const std::vector<CAxisCollideObject*>& GetCollisionList() const { return m_vecCollisionList; }

	pelune::core::vector3df m_vCenter;
	pelune::core::vector3df m_vHalfExtent;
	pelune::core::vector3df m_vMinEdge;
	pelune::core::vector3df m_vMaxEdge;

private:
	std::vector<CAxisCollideObject*> m_vecCollisionList;
};

#endif
