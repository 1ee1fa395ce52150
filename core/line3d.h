/*
 * Holds a 3D segment as two public end points, with its measures computed afresh from them at each
 * call.
 */
#ifndef PELUNE_CORE_LINE3D_H
#define PELUNE_CORE_LINE3D_H

#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace core
{

//! A segment from start to end.
template <class T>
class line3d
{
public:
	constexpr line3d() : start(0, 0, 0), end(1, 1, 1) {}
	constexpr line3d(T xa, T ya, T za, T xb, T yb, T zb) : start(xa, ya, za), end(xb, yb, zb) {}
	constexpr line3d(const vector3d<T>& s, const vector3d<T>& e) : start(s), end(e) {}

	// Order matters, so swapping start and end gives a different segment.
	constexpr bool operator==(const line3d& o) const { return start == o.start && end == o.end; }
	constexpr bool operator!=(const line3d& o) const { return !(*this == o); }

	void setLine(const vector3d<T>& s, const vector3d<T>& e) { start = s; end = e; }

	T getLength() const { return start.getDistanceFrom(end); }
	constexpr T getLengthSQ() const { return (end - start).getLengthSQ(); }
	constexpr vector3d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
	// Not normalized: from (1, 1, 1) to (3, 1, 1) it is (2, 0, 0), its length being the segment's.
	constexpr vector3d<T> getVector() const { return end - start; }

	vector3d<T> start;
	vector3d<T> end;
};

typedef line3d<f32> line3df;

} // namespace core
} // namespace pelune

#endif
