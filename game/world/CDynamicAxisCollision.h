#ifndef KV_GAME_WORLD_CDYNAMICAXISCOLLISION_H
#define KV_GAME_WORLD_CDYNAMICAXISCOLLISION_H

#include <vector>

#include "core/Types.h"
#include "game/world/RadixSort.h"

class CAxisCollideObject;

//! Finds, once per frame, the registered objects whose boxes overlap: sweep and prune on
//! the x axis over a radix sort that reuses the previous frame's order, with y and z tested
//! only where x intervals overlap. Every pair is reported to both objects.
class CDynamicAxisCollision
{
public:
	CDynamicAxisCollision();
	~CDynamicAxisCollision();

	//! Adds the object and its two end points; the caller registers an object once.
	void Register(CAxisCollideObject* object);
	//! Removes the object's first list entry and all of its end points, keeping the order.
	void EraseObject(CAxisCollideObject* object);
	void ReleaseAll();
	//! Sorts the end points; answers the order, ascending by value.
	const pelune::u32* Sort();
	//! One pass: clears every collision list, pairs the overlapping boxes, then calls every
	//! object's OnAfterDynamciCollide.
	void Update();

	int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
	int GetEndPointCount() const { return static_cast<int>(m_points.size()); }
	bool IsSorted() const { return m_bSorted; }

private:
	CDynamicAxisCollision(const CDynamicAxisCollision&) = delete;
	CDynamicAxisCollision& operator=(const CDynamicAxisCollision&) = delete;

	enum
	{
		POINT_START = 1,
		POINT_END = 2
	};

	struct SEndPoint
	{
		float value;
		pelune::u8 kind;
		CAxisCollideObject* object;
	};

	void refreshValues();
	void pairFrom(unsigned q);

	RadixSort m_sorter;
	// Grows with the objects, so that registration never runs out of room.
	std::vector<SEndPoint> m_points;
	std::vector<pelune::u32> m_order;
	std::vector<float> m_keys;
	int m_nBufferSize;
	bool m_bSorted;
	std::vector<CAxisCollideObject*> m_objects;
};

#endif
