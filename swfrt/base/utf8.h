#ifndef SWFRT_BASE_UTF8_H
#define SWFRT_BASE_UTF8_H

#include <cstddef>
#include <cstdint>

namespace swfrt
{

//! The next code point at *cursor, moving the cursor past its bytes. At the terminator it
//! returns 0 and leaves the cursor there; a malformed or overlong sequence gives 0xFFFD, with
//! the cursor on the first byte that did not belong to it.
uint32_t decode_next_unicode_character(const char** cursor);

//! Writes the UTF-8 form (1 to 6 bytes) at buffer[*index] and advances *index; the caller
//! gives room for 6 bytes. A code point with the top bit set writes nothing.
void encode_unicode_character(char* buffer, int* index, uint32_t code_point);

//! Copies source to target, turning a space before "!", ":", ";" or "?" into a no-break space
//! and a byte equal to marker into 0x11. Writes at most target_size bytes, the terminator
//! included, never cutting a no-break space in two; returns false when the text was cut.
bool format_utf_text(const char* source, char* target, std::size_t target_size, int marker);

} // namespace swfrt

#endif
