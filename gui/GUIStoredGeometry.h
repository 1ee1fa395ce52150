#ifndef PELUNE_GUI_GUISTOREDGEOMETRY_H
#define PELUNE_GUI_GUISTOREDGEOMETRY_H

#include "core/attributes/IAttributes.h"
#include "core/coreMath.h"
#include "core/rect.h"

namespace pelune
{
namespace gui
{

//! The largest coordinate, size or step a widget takes from stored attributes. GUI files are
//! outside input: the widgets add, subtract and multiply what they read (edges, paddings,
//! item heights times rows), which wraps near the ends of the 32-bit range. The typed getters
//! read a number from any kind of attribute (an int, a float, a text, a vector), so the bound
//! is kept where the widget reads the value, not by the kind that stored it.
const s32 StoredGeometryLimit = 1 << 14;

inline s32 boundedGeometry(s32 value) { return core::clamp(value, -StoredGeometryLimit, StoredGeometryLimit); }

//! A coordinate, size or step, by name or by index in the list.
inline s32 readGeometry(io::IAttributes* in, const char* name) { return boundedGeometry(in->getInt(name)); }
inline s32 readGeometry(io::IAttributes* in, s32 index) { return boundedGeometry(in->getInt(index)); }

inline core::position2d<s32> readPosition(io::IAttributes* in, const char* name)
{
	const core::position2d<s32> p = in->getPosition2d(name);
	return core::position2d<s32>(boundedGeometry(p.X), boundedGeometry(p.Y));
}

inline core::rect<s32> readRect(io::IAttributes* in, const char* name)
{
	const core::rect<s32> r = in->getRect(name);
	return core::rect<s32>(boundedGeometry(r.UpperLeftCorner.X), boundedGeometry(r.UpperLeftCorner.Y),
						   boundedGeometry(r.LowerRightCorner.X), boundedGeometry(r.LowerRightCorner.Y));
}

} // namespace gui
} // namespace pelune

#endif
