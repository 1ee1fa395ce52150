#ifndef PELUNE_GUI_GUIRECT_H
#define PELUNE_GUI_GUIRECT_H

#include "core/rect.h"

namespace pelune
{
namespace gui
{

//! Inside the rectangle, all four edges included.
inline bool containsInclusive(const core::rect<s32>& r, const core::position2d<s32>& p)
{
	return p.X >= r.UpperLeftCorner.X && p.X <= r.LowerRightCorner.X && p.Y >= r.UpperLeftCorner.Y &&
		   p.Y <= r.LowerRightCorner.Y;
}

} // namespace gui
} // namespace pelune

#endif
