/*
 * Runs the sweep along x. Update empties the objects' lists, copies the current box edges into the
 * end points, sorts them into m_order and pairs from each start point in that order. Objects are
 * held as raw pointers, so each must be erased before it is destroyed.
 */
#include "game/world/CDynamicAxisCollision.h"

#include <algorithm>

#include "game/world/CAxisCollideObject.h"

using pelune::u32;

CDynamicAxisCollision::CDynamicAxisCollision() : m_nBufferSize(0), m_bSorted(false) {}

CDynamicAxisCollision::~CDynamicAxisCollision()
{
	ReleaseAll();
}

void CDynamicAxisCollision::Register(CAxisCollideObject* object)
{
	m_objects.push_back(object);
	const float x = object->m_vMinEdge.X;
	// Both values are provisional: refreshValues overwrites them in each Update.
	m_points.push_back(SEndPoint{x, POINT_START, object});
	m_points.push_back(SEndPoint{x, POINT_END, object});
}

void CDynamicAxisCollision::EraseObject(CAxisCollideObject* object)
{
	const std::vector<CAxisCollideObject*>::iterator it = std::find(m_objects.begin(), m_objects.end(), object);
	if (it != m_objects.end())
		m_objects.erase(it);
	m_points.erase(std::remove_if(m_points.begin(), m_points.end(),
	                              [object](const SEndPoint& p) { return p.object == object; }),
	               m_points.end());
}

void CDynamicAxisCollision::ReleaseAll()
{
	std::vector<CAxisCollideObject*>().swap(m_objects);
	std::vector<SEndPoint>().swap(m_points);
	std::vector<u32>().swap(m_order);
	std::vector<float>().swap(m_keys);
	m_nBufferSize = 0;
	m_bSorted = false;
}

const u32* CDynamicAxisCollision::Sort()
{
	const int n = static_cast<int>(m_points.size());
	bool fresh = false;
	// A changed count replaces both buffers; m_order is then all zeros and has to be filled
	// whatever order the sorter reports, hence fresh.
	if (n != m_nBufferSize)
	{
		m_nBufferSize = n;
		std::vector<u32>(n).swap(m_order);
		std::vector<float>(n).swap(m_keys);
		fresh = true;
	}
	for (int i = 0; i < n; ++i)
		m_keys[i] = m_points[i].value;

	const int r = m_sorter.Sort(m_keys.data(), static_cast<unsigned>(n));
	// On 0 the order is the identity; on 2 the sorter's ranks are copied; otherwise m_order still
	// holds, unless its buffer is new.
	if (r == 0)
	{
		for (int i = 0; i < n; ++i)
			m_order[i] = static_cast<u32>(i);
	}
	else if (fresh || r == 2)
	{
		std::copy(m_sorter.GetRanks(), m_sorter.GetRanks() + n, m_order.begin());
	}
	m_bSorted = true;
	return m_order.data();
}

void CDynamicAxisCollision::refreshValues()
{
	for (SEndPoint& p : m_points)
		p.value = p.kind == POINT_START ? p.object->m_vMinEdge.X : p.object->m_vMaxEdge.X;
}

// Pairs the object whose start is at order position q with every object that starts
// before its own end and overlaps it on y and z.
void CDynamicAxisCollision::pairFrom(unsigned q)
{
	const SEndPoint& start = m_points[m_order[q]];
	CAxisCollideObject* a = start.object;
	for (unsigned r = q + 1; r < m_order.size(); ++r)
	{
		const SEndPoint& f = m_points[m_order[r]];
		CAxisCollideObject* b = f.object;
		// Past its own start, the only other point of a is its end, so the x interval is over
		// here.
		if (b == a)
			break;
		// An end belongs to a box that started earlier and did its own pairing, so each pair is
		// found once. With A from 0 to 10 and B from 5 to 15, A finds B, while B meets only A's
		// end.
		if (f.kind != POINT_START)
			continue;
		if (a->m_vMaxEdge.Z >= b->m_vMinEdge.Z && a->m_vMinEdge.Z <= b->m_vMaxEdge.Z &&
		    a->m_vMaxEdge.Y >= b->m_vMinEdge.Y && a->m_vMinEdge.Y <= b->m_vMaxEdge.Y)
		{
			a->AddAABBCollideObj(b);
			b->AddAABBCollideObj(a);
		}
	}
}

void CDynamicAxisCollision::Update()
{
	// Every list is emptied before any pairing, because pairFrom writes to the lists of both
	// objects.
	for (CAxisCollideObject* o : m_objects)
		o->ClearCollisionList();
	refreshValues();
	Sort();
	for (unsigned q = 0; q < m_order.size(); ++q)
	{
		if (m_points[m_order[q]].kind == POINT_START)
			pairFrom(q);
	}
	for (CAxisCollideObject* o : m_objects)
		o->OnAfterDynamciCollide();
}
