#ifndef KV_GAME_WORLD_CDYNAMICOBSTACLE_H
#define KV_GAME_WORLD_CDYNAMICOBSTACLE_H

#include <vector>

#include "game/world/COctree.h"
#include "game/world/IGameBase.h"

class CPhysicalWorld;

//! A piece of level geometry that can block the way or not (a gate, a barrier, a bridge).
//! While active it lends its triangles to the collision world's group 1 under a key of its
//! own, in every living world. An obstacle switched while no world lives reaches the world
//! when one is created.
class CDynamicObstacle : public IGameBase
{
public:
	CDynamicObstacle();
	//! Switched off first, so that the world never keeps pointers to freed triangles.
	~CDynamicObstacle() override;

	void CreateObstacle(const COctree::SMeshTree* node);
	//! Appends the triangles of the subtree's model meshes, each a record of its own.
	void MakeTrianglesList(const COctree::SMeshTree* node);
	void SetActive(bool active);

	bool IsActive() const { return m_bActive; }
	//! Unique among the obstacles of the process, from a counter.
	unsigned GetKey() const { return m_uKey; }
	const std::vector<COctree::_Triangle*>& GetTriangles() const { return m_vecTriangles; }

	//! A world that obstacles talk to from now on, besides the others; every active obstacle
	//! joins it.
	static void AttachWorld(CPhysicalWorld* world);
	//! Obstacles stop talking to the world.
	static void DetachWorld(CPhysicalWorld* world);

private:
	bool m_bActive;
	std::vector<COctree::_Triangle*> m_vecTriangles;
	unsigned m_uKey;
};

#endif
