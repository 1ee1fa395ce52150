/*
 * Holds a 2D segment as two public end points and derives length, middle and direction from them
 * on demand, so changing a point directly leaves nothing stale.
 */
#ifndef PELUNE_CORE_LINE2D_H
#define PELUNE_CORE_LINE2D_H

#include "core/Types.h"
#include "core/vector2d.h"

namespace pelune
{
namespace core
{

//! A 2D segment from start to end.
template <class T>
class line2d
{
public:
	constexpr line2d() : start(0, 0), end(1, 1) {}
	constexpr line2d(T xa, T ya, T xb, T yb) : start(xa, ya), end(xb, yb) {}
	constexpr line2d(const vector2d<T>& s, const vector2d<T>& e) : start(s), end(e) {}

	// Direction counts: a segment and its reverse compare unequal.
	constexpr bool operator==(const line2d& o) const { return start == o.start && end == o.end; }
	constexpr bool operator!=(const line2d& o) const { return !(*this == o); }

	void setLine(const vector2d<T>& s, const vector2d<T>& e) { start = s; end = e; }

	T getLength() const { return start.getDistanceFrom(end); }
	constexpr T getLengthSQ() const { return (end - start).getLengthSQ(); }
	// The ends are added before halving, so their sum must fit in T.
	constexpr vector2d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
	constexpr vector2d<T> getVector() const { return end - start; }

	vector2d<T> start;
	vector2d<T> end;
};

typedef line2d<f32> line2df;

} // namespace core
} // namespace pelune

#endif
