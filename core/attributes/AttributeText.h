#ifndef PELUNE_IO_ATTRIBUTETEXT_H
#define PELUNE_IO_ATTRIBUTETEXT_H

#include "core/String.h"
#include "core/Types.h"

namespace pelune
{
namespace io
{
namespace detail
{

//! "%d".
core::stringc intToString(s32 v);
//! As a default-formatted stream writes a float: six significant digits, %g style.
core::stringc floatToString(f32 v);
//! Lowercase hex, high nibble first.
core::stringc bytesToHex(const void* data, s32 size);
//! Decodes hex into maxSize bytes (zeroed first); other characters read as 0.
void hexToBytes(const core::stringc& text, void* out, s32 maxSize);
//! atoi of text, saturated at the int range; 0 for null.
s32 textToInt(const char* text);
//! Value of a hexadecimal digit in either letter case, -1 for any other character.
int hexDigit(char c);
//! The first character at or after p that is not a space, tab, newline or carriage return.
const char* skipSpace(const char* p);
//! Copies text with its zero into out, cut to outSize characters.
void copyToBuffer(const core::stringc& text, char* out, s32 outSize);

} // namespace detail
} // namespace io
} // namespace pelune

#endif
