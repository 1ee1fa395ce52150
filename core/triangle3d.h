#ifndef PELUNE_CORE_TRIANGLE3D_H
#define PELUNE_CORE_TRIANGLE3D_H

#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace core
{

//! Three corners in order.
template <class T>
class triangle3d
{
public:
	constexpr triangle3d() {}
	constexpr triangle3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
		: pointA(a), pointB(b), pointC(c)
	{
	}

	constexpr bool operator==(const triangle3d& o) const
	{
		return pointA == o.pointA && pointB == o.pointB && pointC == o.pointC;
	}
	constexpr bool operator!=(const triangle3d& o) const { return !(*this == o); }

	void set(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
	{
		pointA = a;
		pointB = b;
		pointC = c;
	}

	//! (b - a) × (c - a), not normalised.
	constexpr vector3d<T> getNormal() const { return (pointB - pointA).crossProduct(pointC - pointA); }

	//! True when p1 and p2 lie on the same side of the line through a and b, or on it.
	constexpr bool isOnSameSide(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& a,
	                            const vector3d<T>& b) const
	{
		const vector3d<T> e = b - a;
		return e.crossProduct(p1 - a).dotProduct(e.crossProduct(p2 - a)) >= 0;
	}

	//! For a point in the triangle's plane: inside or on an edge.
	constexpr bool isPointInside(const vector3d<T>& p) const
	{
		return isOnSameSide(p, pointA, pointB, pointC) && isOnSameSide(p, pointB, pointA, pointC) &&
		       isOnSameSide(p, pointC, pointA, pointB);
	}

	vector3d<T> pointA;
	vector3d<T> pointB;
	vector3d<T> pointC;
};

typedef triangle3d<f32> triangle3df;

} // namespace core
} // namespace pelune

#endif
