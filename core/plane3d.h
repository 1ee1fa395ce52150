#ifndef PELUNE_CORE_PLANE3D_H
#define PELUNE_CORE_PLANE3D_H

#include <cmath>

#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace core
{

//! The plane Normal·p + D = 0.
template <class T>
class plane3d
{
public:
	constexpr plane3d() : Normal(0, 1, 0), D(0) {}
	constexpr plane3d(const vector3d<T>& normal, T d) : Normal(normal), D(d) {}
	constexpr plane3d(T nx, T ny, T nz, T d) : Normal(nx, ny, nz), D(d) {}
	plane3d(const vector3d<T>& point, const vector3d<T>& normal) { setPlane(point, normal); }
	plane3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c) { setPlane(a, b, c); }

	constexpr bool operator==(const plane3d& o) const { return Normal == o.Normal && D == o.D; }
	constexpr bool operator!=(const plane3d& o) const { return !(*this == o); }

	void setPlane(const vector3d<T>& point, const vector3d<T>& normal)
	{
		Normal = normal;
		D = -point.dotProduct(normal);
	}

	//! Through three points; the normal is normalize((b - a) × (c - a)).
	void setPlane(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
	{
		Normal = (b - a).crossProduct(c - a);
		Normal.normalize();
		D = -a.dotProduct(Normal);
	}

	//! Signed distance for a unit normal.
	constexpr T getDistanceTo(const vector3d<T>& p) const { return p.dotProduct(Normal) + D; }

	//! Point where the line linePoint + t·lineVect meets the plane; false when parallel.
	bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
	                             vector3d<T>& outIntersection) const
	{
		const T t2 = Normal.dotProduct(lineVect);
		if (t2 == 0)
			return false;
		const T t = -(Normal.dotProduct(linePoint) + D) / t2;
		outIntersection = linePoint + lineVect * t;
		return true;
	}

	//! Line shared with other, as a point and a direction; false when the planes are parallel.
	bool getIntersectionWithPlane(const plane3d& other, vector3d<T>& outLinePoint, vector3d<T>& outLineVect) const
	{
		// Squared lengths: the point c0·n0 + c1·n1 must satisfy both plane equations.
		const f64 n00 = Normal.getLengthSQ();
		const f64 n01 = Normal.dotProduct(other.Normal);
		const f64 n11 = other.Normal.getLengthSQ();
		const f64 det = n00 * n11 - n01 * n01;
		if (std::fabs(det) < 1e-08)
			return false;
		const f64 c0 = (n11 * -D + n01 * other.D) / det;
		const f64 c1 = (n00 * -other.D + n01 * D) / det;
		outLineVect = Normal.crossProduct(other.Normal);
		outLinePoint = Normal * static_cast<T>(c0) + other.Normal * static_cast<T>(c1);
		return true;
	}

	//! Point shared by this plane, o1 and o2; out is unchanged on failure.
	bool getIntersectionWithPlanes(const plane3d& o1, const plane3d& o2, vector3d<T>& outPoint) const
	{
		vector3d<T> linePoint;
		vector3d<T> lineVect;
		if (!getIntersectionWithPlane(o1, linePoint, lineVect))
			return false;
		return o2.getIntersectionWithLine(linePoint, lineVect, outPoint);
	}

	vector3d<T> Normal;
	T D;
};

typedef plane3d<f32> plane3df;

} // namespace core
} // namespace pelune

#endif
