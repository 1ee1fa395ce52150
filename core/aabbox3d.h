/*
 * Keeps an axis-aligned box as two corners, grows it point by point and tests it against points,
 * boxes and segments. The tests expect MinEdge not to exceed MaxEdge on any axis; the constructors
 * store corners as given, so swapped ones need repair() first. To bound a set of points, reset()
 * to the first one and add the others.
 */
#ifndef PELUNE_CORE_AABBOX3D_H
#define PELUNE_CORE_AABBOX3D_H

#include "core/Types.h"
#include "core/line3d.h"
#include "core/vector3d.h"

namespace pelune
{
namespace core
{

//! Axis-aligned box: MinEdge, then MaxEdge.
template <class T>
class aabbox3d
{
public:
	// The default box is a cube from -1 to 1, not an empty box, so points added without a reset()
	// are merged with that cube.
	constexpr aabbox3d() : MinEdge(-1, -1, -1), MaxEdge(1, 1, 1) {}
	constexpr aabbox3d(const vector3d<T>& min, const vector3d<T>& max) : MinEdge(min), MaxEdge(max) {}
	constexpr explicit aabbox3d(const vector3d<T>& p) : MinEdge(p), MaxEdge(p) {}
	constexpr aabbox3d(T minx, T miny, T minz, T maxx, T maxy, T maxz)
		: MinEdge(minx, miny, minz), MaxEdge(maxx, maxy, maxz)
	{
	}

	constexpr bool operator==(const aabbox3d& o) const { return MinEdge == o.MinEdge && MaxEdge == o.MaxEdge; }
	constexpr bool operator!=(const aabbox3d& o) const { return !(*this == o); }

	void reset(T x, T y, T z)
	{
		MaxEdge.set(x, y, z);
		MinEdge = MaxEdge;
	}
	void reset(const vector3d<T>& p) { MinEdge = MaxEdge = p; }
	void reset(const aabbox3d& b) { *this = b; }

	void addInternalPoint(const vector3d<T>& p) { addInternalPoint(p.X, p.Y, p.Z); }

	void addInternalPoint(T x, T y, T z)
	{
		// A NaN coordinate fails both comparisons of its axis and leaves that axis unchanged.
		if (x > MaxEdge.X) MaxEdge.X = x;
		if (y > MaxEdge.Y) MaxEdge.Y = y;
		if (z > MaxEdge.Z) MaxEdge.Z = z;
		if (x < MinEdge.X) MinEdge.X = x;
		if (y < MinEdge.Y) MinEdge.Y = y;
		if (z < MinEdge.Z) MinEdge.Z = z;
	}

	void addInternalBox(const aabbox3d& b)
	{
		// Two opposite corners bound the whole of b, so its other six need no adding.
		addInternalPoint(b.MaxEdge);
		addInternalPoint(b.MinEdge);
	}

	constexpr vector3d<T> getCenter() const { return (MinEdge + MaxEdge) / static_cast<T>(2); }
	constexpr vector3d<T> getExtent() const { return MaxEdge - MinEdge; }

	//! Inclusive of the faces.
	constexpr bool isPointInside(const vector3d<T>& p) const
	{
		return p.X >= MinEdge.X && p.X <= MaxEdge.X && p.Y >= MinEdge.Y && p.Y <= MaxEdge.Y &&
		       p.Z >= MinEdge.Z && p.Z <= MaxEdge.Z;
	}

	constexpr bool intersectsWithBox(const aabbox3d& o) const
	{
		return MinEdge.X <= o.MaxEdge.X && MinEdge.Y <= o.MaxEdge.Y && MinEdge.Z <= o.MaxEdge.Z &&
		       MaxEdge.X >= o.MinEdge.X && MaxEdge.Y >= o.MinEdge.Y && MaxEdge.Z >= o.MinEdge.Z;
	}

	//! Slab test of one axis for the segment start..end; narrows [tNear, tFar].
	static bool intersectsWithLine_impl_1d(T min, T max, T start, T end, T& tNear, T& tFar)
	{
		// Positions are fractions of the segment. For a slab 0..10 and a segment from -5 to 15, d
		// is 20, enter is 5 / 20 = 0.25 and exit is 15 / 20 = 0.75.
		const T d = end - start;
		T enter;
		T exit;
		if (end > start)
		{
			if (max < start || end < min)
				return false;
			enter = start < min ? (min - start) / d : 0;
			exit = max < end ? (max - start) / d : 1;
		}
		else
		{
			// This branch also takes start equal to end. Past this test such a point lies within
			// the slab, so neither division by d = 0 is reached and the range is 0 to 1.
			if (max < end || start < min)
				return false;
			enter = max < start ? (max - start) / d : 0;
			exit = end < min ? (min - start) / d : 1;
		}
		if (enter > tNear)
			tNear = enter;
		if (exit < tFar)
			tFar = exit;
		return tNear <= tFar;
	}

	//! Whether the segment start..end meets the box (X, Y, then Z slabs).
	bool intersectsWithLine(const vector3d<T>& start, const vector3d<T>& end) const
	{
		// The three axes narrow one shared range, so a later axis fails when its part does not
		// overlap what the earlier ones left.
		T tNear = 0;
		T tFar = 1;
		return intersectsWithLine_impl_1d(MinEdge.X, MaxEdge.X, start.X, end.X, tNear, tFar) &&
		       intersectsWithLine_impl_1d(MinEdge.Y, MaxEdge.Y, start.Y, end.Y, tNear, tFar) &&
		       intersectsWithLine_impl_1d(MinEdge.Z, MaxEdge.Z, start.Z, end.Z, tNear, tFar);
	}

	bool intersectsWithLine(const line3d<T>& line) const { return intersectsWithLine(line.start, line.end); }

	//! Swaps edges so that MinEdge holds the smaller value of each axis.
	void repair()
	{
		T t;
		if (MinEdge.X > MaxEdge.X) { t = MinEdge.X; MinEdge.X = MaxEdge.X; MaxEdge.X = t; }
		if (MinEdge.Y > MaxEdge.Y) { t = MinEdge.Y; MinEdge.Y = MaxEdge.Y; MaxEdge.Y = t; }
		if (MinEdge.Z > MaxEdge.Z) { t = MinEdge.Z; MinEdge.Z = MaxEdge.Z; MaxEdge.Z = t; }
	}

	vector3d<T> MinEdge;
	vector3d<T> MaxEdge;
};

typedef aabbox3d<f32> aabbox3df;

} // namespace core
} // namespace pelune

#endif
