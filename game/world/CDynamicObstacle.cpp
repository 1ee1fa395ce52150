/*
 * Keeps a process-wide registry of living obstacles and attached worlds, so that switching and
 * attaching can come in either order. SetActive tells every attached world, and AttachWorld hands
 * a newcomer the obstacles already active. Worlds get a pointer to the obstacle's own triangle
 * vector, not a copy made here.
 */
#include "game/world/CDynamicObstacle.h"

#include <algorithm>

#include "game/world/CPhysicalWorld.h"

namespace
{

// Every living world holds the active obstacles' triangles, so each of them hears every
// switch: a world that is not told keeps pointers to triangles freed with their obstacle.
struct SObstacleRegistry
{
	std::vector<CDynamicObstacle*> live;
	std::vector<CPhysicalWorld*> worlds;
	unsigned nextKey = 1;
};

SObstacleRegistry& registry()
{
	// Built on first use, so an obstacle constructed during static initialisation finds it ready.
	static SObstacleRegistry r;
	return r;
}

} // namespace

CDynamicObstacle::CDynamicObstacle() : m_bActive(false), m_uKey(registry().nextKey++)
{
	m_uObjectType = GOT_DYNAMIC_OBSTACLE;
	registry().live.push_back(this);
}

CDynamicObstacle::~CDynamicObstacle()
{
	SetActive(false);
	std::vector<CDynamicObstacle*>& live = registry().live;
	live.erase(std::remove(live.begin(), live.end(), this), live.end());
	for (COctree::_Triangle* t : m_vecTriangles)
		delete t;
}

void CDynamicObstacle::CreateObstacle(const COctree::SMeshTree* node)
{
	MakeTrianglesList(node);
}

void CDynamicObstacle::MakeTrianglesList(const COctree::SMeshTree* node)
{
	if (!node)
		return;
	std::vector<COctree::_Triangle> triangles;
	COctree::ReadTriangles(*node, 0, triangles);
	m_vecTriangles.reserve(m_vecTriangles.size() + triangles.size());
	// Each record has its own allocation, so its address stays the same when a later call grows
	// the vector.
	for (const COctree::_Triangle& t : triangles)
		m_vecTriangles.push_back(new COctree::_Triangle(t));
}

void CDynamicObstacle::SetActive(bool active)
{
	// A repeated call ends here, so worlds hear only real changes of state.
	if (active == m_bActive)
		return;
	m_bActive = active;
	for (CPhysicalWorld* world : registry().worlds)
	{
		if (active)
			world->AddDynamicObstacle(m_uKey, &m_vecTriangles);
		else
			world->RemoveDynamicObstacle(m_uKey);
	}
}

void CDynamicObstacle::AttachWorld(CPhysicalWorld* world)
{
	std::vector<CPhysicalWorld*>& worlds = registry().worlds;
	// Attaching a world twice would hand it every active obstacle again; null is ignored.
	if (!world || std::find(worlds.begin(), worlds.end(), world) != worlds.end())
		return;
	worlds.push_back(world);
	for (CDynamicObstacle* o : registry().live)
	{
		if (o->m_bActive)
			world->AddDynamicObstacle(o->m_uKey, &o->m_vecTriangles);
	}
}

void CDynamicObstacle::DetachWorld(CPhysicalWorld* world)
{
	std::vector<CPhysicalWorld*>& worlds = registry().worlds;
	// Only the registry entry goes: the world gets no RemoveDynamicObstacle calls, and one that
	// was never attached changes nothing.
	worlds.erase(std::remove(worlds.begin(), worlds.end(), world), worlds.end());
}
