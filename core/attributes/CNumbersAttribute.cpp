/*
 * Keeps a fixed-length list of numbers and converts it to and from colours, vectors, rectangles,
 * matrices, text and arrays. IsFloat, set at construction, decides whether ValueF or ValueI is the
 * real store. Typed getters read through f and n, which convert to the wanted type. Typed setters
 * flatten their argument into a local array for setComponents, which rewrites the whole list
 * through put, so short input zeroes the rest and long input is cut.
 */
#include "core/attributes/CNumbersAttribute.h"

#include "core/StringConversions.h"
#include "core/attributes/AttributeMath.h"
#include "core/attributes/AttributeText.h"
#include "core/coreMath.h"
#include "core/fast_atof.h"

namespace pelune
{
namespace io
{

namespace
{

inline bool isNumberStart(char c) { return c == '-' || (c >= '0' && c <= '9'); }

} // namespace

CNumbersAttribute::CNumbersAttribute(const char* name, u32 count, bool isFloat, bool readOnly)
	: IAttribute(name, readOnly), Count(count), IsFloat(isFloat)
{
	// Only the real store gets its size here; the other vector stays empty until getFloatArray or
	// getIntArray needs it.
	if (IsFloat)
		ValueF.assign(Count, 0.f);
	else
		ValueI.assign(Count, 0);
}

// The range check lets a getter ask for more numbers than the list has: getVector3d on the pair 5,
// 7 gives 5, 7, 0.
f32 CNumbersAttribute::f(u32 i) const
{
	if (i >= Count)
		return 0.f;
	return IsFloat ? ValueF[i] : static_cast<f32>(ValueI[i]);
}

s32 CNumbersAttribute::n(u32 i) const
{
	if (i >= Count)
		return 0;
	return IsFloat ? core::truncateToInt(ValueF[i]) : ValueI[i];
}

// There is no range check here, so callers must keep i below Count, as the loops in this class do.
void CNumbersAttribute::put(u32 i, f32 v)
{
	if (IsFloat)
		ValueF[i] = v;
	else
		ValueI[i] = core::truncateToInt(v);
}

// Separate from the float overload so that an integer list stores large values exactly instead of
// passing them through f32.
void CNumbersAttribute::put(u32 i, s32 v)
{
	if (IsFloat)
		ValueF[i] = static_cast<f32>(v);
	else
		ValueI[i] = v;
}

// Reads values only below count, so a null pointer with count 0 is valid and zeroes the list. T(0)
// keeps the element type, which selects the matching put.
template <class T>
void CNumbersAttribute::putAll(const T* values, u32 count)
{
	for (u32 i = 0; i < Count; ++i)
		put(i, i < count ? values[i] : T(0));
}

void CNumbersAttribute::setComponents(const f32* values, u32 count) { putAll(values, count); }

void CNumbersAttribute::setComponents(const s32* values, u32 count) { putAll(values, count); }

s32 CNumbersAttribute::getColorInt()
{
	const video::SColor c = getColor();
	// Opaque red has alpha 255 and red 255, giving 255 + 65280 = 65535. A blue of 128 or more sets
	// the sign bit.
	return static_cast<s32>(c.getAlpha() | (c.getRed() << 8) | (c.getGreen() << 16) | (c.getBlue() << 24));
}

void CNumbersAttribute::setColorInt(s32 value)
{
	const u32 v = static_cast<u32>(value);
	// The list order is red, green, blue, alpha, while alpha sits in the lowest byte of the
	// integer. The factor is about 1/255, so a byte of 255 becomes about 1.
	const f32 c[4] = {((v >> 8) & 0xFF) * 0.003921569f, ((v >> 16) & 0xFF) * 0.003921569f,
		((v >> 24) & 0xFF) * 0.003921569f, (v & 0xFF) * 0.003921569f};
	setComponents(c, 4);
}

s32 CNumbersAttribute::getInt() { return n(0); }

f32 CNumbersAttribute::getFloat() { return f(0); }

// Tests the stored numbers without conversion, so a float list holding just 0.25 is true even
// though getInt gives 0.
bool CNumbersAttribute::getBool()
{
	for (u32 i = 0; i < Count; ++i)
		if (IsFloat ? ValueF[i] != 0.f : ValueI[i] != 0)
			return true;
	return false;
}

core::stringc CNumbersAttribute::getString()
{
	core::stringc s;
	for (u32 i = 0; i < Count; ++i)
	{
		if (i)
			s += ", ";
		s += IsFloat ? detail::floatToString(ValueF[i]) : detail::intToString(ValueI[i]);
	}
	return s;
}

// The qualified call uses this class's number list even where a derived class overrides getString.
core::stringw CNumbersAttribute::getStringW() { return core::stringc2stringw(CNumbersAttribute::getString()); }

video::SColorf CNumbersAttribute::getColorf()
{
	// Integer lists hold channels up to 255, so 255 is scaled to 1; float lists are passed on
	// unscaled. With fewer than four numbers the alpha reads as 0.
	const f32 scale = IsFloat ? 1.f : 1.f / 255.f;
	return video::SColorf(f(0) * scale, f(1) * scale, f(2) * scale, f(3) * scale);
}

video::SColor CNumbersAttribute::getColor()
{
	const video::SColorf c = getColorf();
	return video::SColor(core::toColorChannel(c.a), core::toColorChannel(c.r), core::toColorChannel(c.g),
		core::toColorChannel(c.b));
}

core::vector3d<f32> CNumbersAttribute::getVector3d() { return core::vector3d<f32>(f(0), f(1), f(2)); }
core::vector4d<f32> CNumbersAttribute::getVector4d() { return core::vector4d<f32>(f(0), f(1), f(2), f(3)); }
core::position2d<s32> CNumbersAttribute::getPosition() { return core::position2d<s32>(n(0), n(1)); }

// The pair 5, 7 gives both corners at 5, 7, a rectangle without area. With three numbers only the
// lower-right Y is repeated.
core::rect<s32> CNumbersAttribute::getRect()
{
	// A short list repeats its upper-left corner.
	return core::rect<s32>(n(0), n(1), Count > 2 ? n(2) : n(0), Count > 3 ? n(3) : n(1));
}

core::quaternion CNumbersAttribute::getQuaternion() { return core::quaternion(f(0), f(1), f(2), f(3)); }

core::CMatrix4<f32> CNumbersAttribute::getMatrix()
{
	core::CMatrix4<f32> m;
	// Bounded by both sizes: a longer list must not write past the 16 elements, and for a shorter
	// one the remaining elements keep what the default constructor gave them.
	for (u32 i = 0; i < Count && i < 16; ++i)
		m[i] = f(i);
	return m;
}

core::triangle3d<f32> CNumbersAttribute::getTriangle()
{
	return core::triangle3d<f32>(core::vector3d<f32>(f(0), f(1), f(2)), core::vector3d<f32>(f(3), f(4), f(5)),
		core::vector3d<f32>(f(6), f(7), f(8)));
}

core::vector2d<f32> CNumbersAttribute::getVector2d() { return core::vector2d<f32>(f(0), f(1)); }
core::vector2d<s32> CNumbersAttribute::getVector2di() { return core::vector2d<s32>(n(0), n(1)); }
core::vector3d<s32> CNumbersAttribute::getVector3di() { return core::vector3d<s32>(n(0), n(1), n(2)); }
core::vector4d<s32> CNumbersAttribute::getVector4di() { return core::vector4d<s32>(n(0), n(1), n(2), n(3)); }
core::line2d<f32> CNumbersAttribute::getLine2d() { return core::line2d<f32>(f(0), f(1), f(2), f(3)); }
core::line2d<s32> CNumbersAttribute::getLine2di() { return core::line2d<s32>(n(0), n(1), n(2), n(3)); }
core::line3d<f32> CNumbersAttribute::getLine3d() { return core::line3d<f32>(f(0), f(1), f(2), f(3), f(4), f(5)); }
core::line3d<s32> CNumbersAttribute::getLine3di() { return core::line3d<s32>(n(0), n(1), n(2), n(3), n(4), n(5)); }
core::dimension2d<s32> CNumbersAttribute::getDimension2d() { return core::dimension2d<s32>(n(0), n(1)); }

core::aabbox3d<f32> CNumbersAttribute::getBBox()
{
	return core::aabbox3d<f32>(core::vector3d<f32>(f(0), f(1), f(2)), core::vector3d<f32>(f(3), f(4), f(5)));
}

core::plane3d<f32> CNumbersAttribute::getPlane()
{
	return core::plane3d<f32>(core::vector3d<f32>(f(0), f(1), f(2)), f(3));
}

void CNumbersAttribute::setInt(s32 intValue)
{
	for (u32 i = 0; i < Count; ++i)
		put(i, intValue);
}

void CNumbersAttribute::setFloat(f32 floatValue)
{
	for (u32 i = 0; i < Count; ++i)
		put(i, floatValue);
}

void CNumbersAttribute::setString(const char* text)
{
	// Zeroes the list first, so null, empty or short text leaves no old numbers behind. The cast
	// picks the integer overload, as a plain 0 would fit both.
	setComponents(static_cast<const s32*>(0), 0);
	if (!text)
		return;
	const char* p = text;
	for (u32 i = 0; i < Count && *p; ++i)
	{
		// Skips separators and any other characters before a number, so "1.5, -2" in a list of
		// four gives 1.5, -2, 0, 0.
		while (*p && !isNumberStart(*p))
			++p;
		if (!*p)
			break;
		f32 v = 0.f;
		// Moves p past the number just read, so the next round starts at what follows it.
		p = core::fast_atof_move(p, v);
		put(i, v);
	}
}

void CNumbersAttribute::setColor(video::SColorf color)
{
	// An int list holds channels of 0 to 255.
	const f32 scale = IsFloat ? 1.f : 255.f;
	// In an integer list 0.5 becomes 127.5 and is stored as 127, because put truncates.
	const f32 c[4] = {color.r * scale, color.g * scale, color.b * scale, color.a * scale};
	setComponents(c, 4);
}

void CNumbersAttribute::setColor(video::SColor color)
{
	// An integer list takes the channels unchanged, which avoids the rounding of a trip through 0
	// to 1 and back.
	if (IsFloat)
	{
		const f32 c[4] = {static_cast<f32>(color.getRed() / 255.0), static_cast<f32>(color.getGreen() / 255.0),
			static_cast<f32>(color.getBlue() / 255.0), static_cast<f32>(color.getAlpha() / 255.0)};
		setComponents(c, 4);
	}
	else
	{
		const s32 c[4] = {static_cast<s32>(color.getRed()), static_cast<s32>(color.getGreen()),
			static_cast<s32>(color.getBlue()), static_cast<s32>(color.getAlpha())};
		setComponents(c, 4);
	}
}

void CNumbersAttribute::setVector2d(core::vector2d<f32> v)
{
	// The order written here must match the order getVector2d reads; the same holds for the other
	// typed setter and getter pairs.
	const f32 c[2] = {v.X, v.Y};
	setComponents(c, 2);
}

void CNumbersAttribute::setVector3d(const core::vector3d<f32>& v)
{
	const f32 c[3] = {v.X, v.Y, v.Z};
	setComponents(c, 3);
}

void CNumbersAttribute::setVector4d(const core::vector4d<f32>& v)
{
	const f32 c[4] = {v.X, v.Y, v.Z, v.W};
	setComponents(c, 4);
}

void CNumbersAttribute::setPosition(core::position2d<s32> v)
{
	const s32 c[2] = {v.X, v.Y};
	setComponents(c, 2);
}

void CNumbersAttribute::setRect(core::rect<s32> v)
{
	const s32 c[4] = {v.UpperLeftCorner.X, v.UpperLeftCorner.Y, v.LowerRightCorner.X, v.LowerRightCorner.Y};
	setComponents(c, 4);
}

void CNumbersAttribute::setQuaternion(core::quaternion v)
{
	const f32 c[4] = {v.X, v.Y, v.Z, v.W};
	setComponents(c, 4);
}

void CNumbersAttribute::setMatrix(core::CMatrix4<f32> v)
{
	f32 c[16];
	// Reading through a const reference selects the const operator[] of the matrix, although v is
	// a local copy that could be changed.
	for (u32 i = 0; i < 16; ++i)
		c[i] = static_cast<const core::CMatrix4<f32>&>(v)[i];
	setComponents(c, 16);
}

void CNumbersAttribute::setTriangle(core::triangle3d<f32> v)
{
	// Three numbers for each corner, in the order A, B, C that getTriangle expects.
	const f32 c[9] = {v.pointA.X, v.pointA.Y, v.pointA.Z, v.pointB.X, v.pointB.Y, v.pointB.Z, v.pointC.X, v.pointC.Y,
		v.pointC.Z};
	setComponents(c, 9);
}

void CNumbersAttribute::setVector2di(core::vector2d<s32> v)
{
	const s32 c[2] = {v.X, v.Y};
	setComponents(c, 2);
}

void CNumbersAttribute::setVector3di(const core::vector3d<s32>& v)
{
	const s32 c[3] = {v.X, v.Y, v.Z};
	setComponents(c, 3);
}

void CNumbersAttribute::setVector4di(const core::vector4d<s32>& v)
{
	const s32 c[4] = {v.X, v.Y, v.Z, v.W};
	setComponents(c, 4);
}

void CNumbersAttribute::setLine2d(core::line2d<f32> v)
{
	const f32 c[4] = {v.start.X, v.start.Y, v.end.X, v.end.Y};
	setComponents(c, 4);
}

void CNumbersAttribute::setLine2d(core::line2d<s32> v)
{
	// Passed on as integers, so an integer list keeps them exactly, while a float list converts
	// them in put.
	const s32 c[4] = {v.start.X, v.start.Y, v.end.X, v.end.Y};
	setComponents(c, 4);
}

void CNumbersAttribute::setLine3d(core::line3d<f32> v)
{
	const f32 c[6] = {v.start.X, v.start.Y, v.start.Z, v.end.X, v.end.Y, v.end.Z};
	setComponents(c, 6);
}

void CNumbersAttribute::setLine3d(core::line3d<s32> v)
{
	const s32 c[6] = {v.start.X, v.start.Y, v.start.Z, v.end.X, v.end.Y, v.end.Z};
	setComponents(c, 6);
}

void CNumbersAttribute::setDimension2d(core::dimension2d<s32> v)
{
	// Width and height take the places of X and Y, so getPosition on the same list returns them as
	// a point.
	const s32 c[2] = {v.Width, v.Height};
	setComponents(c, 2);
}

void CNumbersAttribute::setBBox(core::aabbox3d<f32> v)
{
	const f32 c[6] = {v.MinEdge.X, v.MinEdge.Y, v.MinEdge.Z, v.MaxEdge.X, v.MaxEdge.Y, v.MaxEdge.Z};
	setComponents(c, 6);
}

void CNumbersAttribute::setPlane(core::plane3d<f32> v)
{
	// The normal comes first and D last, as getPlane passes them to the plane's constructor.
	const f32 c[4] = {v.Normal.X, v.Normal.Y, v.Normal.Z, v.D};
	setComponents(c, 4);
}

core::array_f32 CNumbersAttribute::getFloatArray()
{
	if (IsFloat)
		return ValueF;
	// For an integer list ValueF is just working space, refilled on each call, so later changes to
	// ValueI cannot leave it out of date.
	ValueF.resize(Count);
	for (u32 i = 0; i < Count; ++i)
		ValueF[i] = static_cast<f32>(ValueI[i]);
	return ValueF;
}

core::array_s32 CNumbersAttribute::getIntArray()
{
	if (!IsFloat)
		return ValueI;
	// The reverse case: ValueI is rebuilt from the floats, each truncated, and ValueF stays the
	// real store.
	ValueI.resize(Count);
	for (u32 i = 0; i < Count; ++i)
		ValueI[i] = core::truncateToInt(ValueF[i]);
	return ValueI;
}

void CNumbersAttribute::setFloatArray(const core::array_f32& values)
{
	// The list never grows to fit the array: five values given to a list of four lose the last,
	// and an empty array zeroes it.
	setComponents(values.data(), static_cast<u32>(values.size()));
}

void CNumbersAttribute::setIntArray(const core::array_s32& values)
{
	setComponents(values.data(), static_cast<u32>(values.size()));
}

} // namespace io
} // namespace pelune
