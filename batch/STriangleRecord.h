#ifndef PELUNE_BATCH_STRIANGLERECORD_H
#define PELUNE_BATCH_STRIANGLERECORD_H

#include <map>
#include <vector>

#include "core/Types.h"
#include "core/aabbox3d.h"

namespace pelune
{

//! One triangle of a recorded draw: its number in the draw and its box.
struct STriangleRecord
{
	u32 Number;
	core::aabbox3d<f32> Box;

	core::vector3d<f32> getCenter() const { return (Box.MinEdge + Box.MaxEdge) * 0.5f; }
	f32 getCenter(s32 axis) const
	{
		return axis == 0 ? (Box.MinEdge.X + Box.MaxEdge.X) * 0.5f
						 : axis == 1 ? (Box.MinEdge.Y + Box.MaxEdge.Y) * 0.5f : (Box.MinEdge.Z + Box.MaxEdge.Z) * 0.5f;
	}
};

//! Records are the same triangle when their numbers are.
inline bool operator==(const STriangleRecord& a, const STriangleRecord& b)
{
	return a.Number == b.Number;
}

//! Whether the record's centre on axis lies strictly below plane.
inline bool lessThanPlane(const STriangleRecord& record, f32 plane, s32 axis)
{
	return record.getCenter(axis) < plane;
}

//! Squared distance between the record's centre and the box's centre.
inline f32 distanceKdTree(const STriangleRecord& record, const core::aabbox3d<f32>& box)
{
	return record.getCenter().getDistanceFromSQ(box.getCenter());
}

inline f32 distanceKdTree(const STriangleRecord& a, const STriangleRecord& b)
{
	return a.getCenter().getDistanceFromSQ(b.getCenter());
}

inline f32 distanceKdTree(const STriangleRecord& record, f32 plane, s32 axis)
{
	const f32 d = record.getCenter(axis) - plane;
	return d * d;
}

namespace video
{

//! Triangle numbers by cluster key; clusters are used in ascending key order.
typedef std::map<u32, std::vector<u32> > SClusterMap;

} // namespace video
} // namespace pelune

#endif
