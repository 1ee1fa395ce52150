#ifndef PELUNE_GUI_GUIUTF8_H
#define PELUNE_GUI_GUIUTF8_H

#include "core/String.h"
#include "core/Types.h"

namespace pelune
{
namespace gui
{

//! Reads one character of zero-terminated UTF-8 text into code and returns the number of
//! bytes it took, 0 at the terminator. The lead byte gives the length; a sequence is cut
//! short at a zero byte, so the terminator is never passed. Continuation bytes are taken
//! as they come; an unknown lead byte gives code 0 and takes one byte.
u32 decodeUtf8(const char* text, u32& code);

//! Every character of text; characters that decode to 0 are left out.
core::stringw utf8ToWide(const char* text);
//! Characters above 0x10FFFF and surrogates become U+FFFD.
core::stringc wideToUtf8(const wchar_t* text, u32 length);

} // namespace gui
} // namespace pelune

#endif
