/*
 * Stores a rectangle as two public corners and works out width, height, area and centre from them
 * on each call, so a changed corner takes effect at once. No constructor puts the corners in
 * order; isValid tells whether they are, and repair swaps them into order. The hit tests and
 * clipAgainst compare corners directly and therefore expect an ordered rectangle.
 */
#ifndef PELUNE_CORE_RECT_H
#define PELUNE_CORE_RECT_H

#include "core/Types.h"
#include "core/dimension2d.h"
#include "core/position2d.h"

namespace pelune
{
namespace core
{

//! Axis-aligned rectangle: upper-left corner (inclusive) and lower-right corner (exclusive).
template <class T>
class rect
{
public:
	constexpr rect() : UpperLeftCorner(0, 0), LowerRightCorner(0, 0) {}
	constexpr rect(T x, T y, T x2, T y2) : UpperLeftCorner(x, y), LowerRightCorner(x2, y2) {}
	constexpr rect(const position2d<T>& upperLeft, const position2d<T>& lowerRight)
		: UpperLeftCorner(upperLeft), LowerRightCorner(lowerRight)
	{
	}
	// The size becomes a corner here: position (10, 20) with size (30, 40) stores a lower-right
	// corner of (40, 60).
	constexpr rect(const position2d<T>& pos, const dimension2d<T>& size)
		: UpperLeftCorner(pos), LowerRightCorner(pos.X + size.Width, pos.Y + size.Height)
	{
	}

	constexpr bool operator==(const rect& o) const
	{
		return UpperLeftCorner == o.UpperLeftCorner && LowerRightCorner == o.LowerRightCorner;
	}
	constexpr bool operator!=(const rect& o) const { return !(*this == o); }

	constexpr rect operator+(const position2d<T>& p) const
	{
		return rect(UpperLeftCorner + p, LowerRightCorner + p);
	}
	constexpr rect operator-(const position2d<T>& p) const
	{
		return rect(UpperLeftCorner - p, LowerRightCorner - p);
	}
	rect& operator+=(const position2d<T>& p) { UpperLeftCorner += p; LowerRightCorner += p; return *this; }
	rect& operator-=(const position2d<T>& p) { UpperLeftCorner -= p; LowerRightCorner -= p; return *this; }

	constexpr T getWidth() const { return LowerRightCorner.X - UpperLeftCorner.X; }
	constexpr T getHeight() const { return LowerRightCorner.Y - UpperLeftCorner.Y; }
	// A positive area does not prove valid corners: (10, 10, 0, 0) gives -10 * -10 = 100.
	constexpr T getArea() const { return getWidth() * getHeight(); }
	constexpr dimension2d<T> getSize() const { return dimension2d<T>(getWidth(), getHeight()); }
	constexpr position2d<T> getCenter() const
	{
		// With s32 the halves are cut toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
		return position2d<T>((UpperLeftCorner.X + LowerRightCorner.X) / 2, (UpperLeftCorner.Y + LowerRightCorner.Y) / 2);
	}

	//! Upper-left edges inside, lower-right edges outside.
	constexpr bool isPointInside(const position2d<T>& p) const
	{
		return UpperLeftCorner.X <= p.X && UpperLeftCorner.Y <= p.Y && LowerRightCorner.X > p.X &&
		       LowerRightCorner.Y > p.Y;
	}

	constexpr bool isRectCollided(const rect& o) const
	{
		// Strict comparisons mean that rectangles sharing just an edge do not collide: X ranges 0
		// to 10 and 10 to 20 fail on 10 > 10.
		return LowerRightCorner.Y > o.UpperLeftCorner.Y && UpperLeftCorner.Y < o.LowerRightCorner.Y &&
		       LowerRightCorner.X > o.UpperLeftCorner.X && UpperLeftCorner.X < o.LowerRightCorner.X;
	}

	// Equal corners pass, so an empty rectangle such as the default one counts as valid.
	constexpr bool isValid() const { return LowerRightCorner.X >= UpperLeftCorner.X && LowerRightCorner.Y >= UpperLeftCorner.Y; }

	//! Cuts this rectangle down to its overlap with other; an empty overlap collapses it.
	void clipAgainst(const rect& other)
	{
		// The smaller lower-right and the larger upper-left edge win on each axis: 0 to 10 against
		// 5 to 20 leaves 5 to 10.
		if (other.LowerRightCorner.X < LowerRightCorner.X)
			LowerRightCorner.X = other.LowerRightCorner.X;
		if (other.LowerRightCorner.Y < LowerRightCorner.Y)
			LowerRightCorner.Y = other.LowerRightCorner.Y;
		if (other.UpperLeftCorner.X > UpperLeftCorner.X)
			UpperLeftCorner.X = other.UpperLeftCorner.X;
		if (other.UpperLeftCorner.Y > UpperLeftCorner.Y)
			UpperLeftCorner.Y = other.UpperLeftCorner.Y;
		// Must follow the four cuts above. Disjoint ranges leave the edges crossed, as 0 to 10
		// against 20 to 30 gives 20 to 10; pulling the upper-left edge back to 10 makes the width
		// 0 instead of negative.
		if (UpperLeftCorner.Y > LowerRightCorner.Y)
			UpperLeftCorner.Y = LowerRightCorner.Y;
		if (UpperLeftCorner.X > LowerRightCorner.X)
			UpperLeftCorner.X = LowerRightCorner.X;
	}

	//! Swaps corners so that the upper-left one is the smaller.
	void repair()
	{
		// Each axis is tested separately, since the corners may be reversed on just one of them.
		if (LowerRightCorner.X < UpperLeftCorner.X)
		{
			const T t = LowerRightCorner.X;
			LowerRightCorner.X = UpperLeftCorner.X;
			UpperLeftCorner.X = t;
		}
		if (LowerRightCorner.Y < UpperLeftCorner.Y)
		{
			const T t = LowerRightCorner.Y;
			LowerRightCorner.Y = UpperLeftCorner.Y;
			UpperLeftCorner.Y = t;
		}
	}

	//! Grows the rectangle to contain p.
	void addInternalPoint(const position2d<T>& p)
	{
		// A point beyond the lower-right corner ends up on that edge, which isPointInside treats
		// as outside. Start from a rectangle placed at the first point, because a default one also
		// keeps (0, 0) in the result.
		if (p.X > LowerRightCorner.X)
			LowerRightCorner.X = p.X;
		if (p.Y > LowerRightCorner.Y)
			LowerRightCorner.Y = p.Y;
		if (p.X < UpperLeftCorner.X)
			UpperLeftCorner.X = p.X;
		if (p.Y < UpperLeftCorner.Y)
			UpperLeftCorner.Y = p.Y;
	}

	position2d<T> UpperLeftCorner;
	position2d<T> LowerRightCorner;
};

typedef rect<f32> rectf;
typedef rect<s32> recti;

} // namespace core
} // namespace pelune

#endif
