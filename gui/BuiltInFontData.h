#ifndef PELUNE_GUI_BUILTINFONTDATA_H
#define PELUNE_GUI_BUILTINFONTDATA_H

#include "core/Types.h"

namespace pelune
{
namespace gui
{

//! The built-in font "#DefaultFont": a 4-bit Windows bitmap of marker-framed glyphs,
//! made from DejaVu Sans Mono by tools/fontgen at build time.
extern const u8 BuiltInFontData[];
extern const u32 BuiltInFontDataSize;

} // namespace gui
} // namespace pelune

#endif
