/*
 * Keeps a box, initially a point at the origin, and its overlap list; the pass hook and radius are
 * neutral defaults.
 */
#include "game/world/CAxisCollideObject.h"

CAxisCollideObject::CAxisCollideObject()
	: m_vCenter(0, 0, 0), m_vHalfExtent(0, 0, 0), m_vMinEdge(0, 0, 0), m_vMaxEdge(0, 0, 0)
{
}

CAxisCollideObject::~CAxisCollideObject() {}

void CAxisCollideObject::AddAABBCollideObj(CAxisCollideObject* other)
{
	m_vecCollisionList.push_back(other);
}

void CAxisCollideObject::ClearCollisionList()
{
	// Swapping with an empty vector frees the capacity, which clear() would keep.
	std::vector<CAxisCollideObject*>().swap(m_vecCollisionList);
}

void CAxisCollideObject::OnAfterDynamciCollide() {}

float CAxisCollideObject::GetRadius() const
{
	return 0.0f;
}
