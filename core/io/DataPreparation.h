#ifndef PELUNE_IO_DATAPREPARATION_H
#define PELUNE_IO_DATAPREPARATION_H

#include <cstddef>

#include "core/Types.h"

namespace pelune
{
namespace io
{

//! Settings shared by the engine and the data-preparation tool (kvprep). This is
//! obfuscation of shipped data, not protection: the values are in every build.
namespace prep
{

//! Key byte the application passes when it loads the name map.
const u8 NameMapKey = 0xA7;

//! Six characters that end every restored name map.
const char NameMapMarker[] = "KVMAP!";
const std::size_t NameMapMarkerLength = 6;

//! Added by the read file to the bytes at positions 0 to 3 of a mapped file;
//! the tool subtracts them.
const u8 HeaderDelta[4] = { 0x3B, 0xC5, 0x71, 0x1E };

//! Restores a scrambled name map in place. The key must not be 0.
void descrambleNameMap(u8* data, std::size_t size, u8 key);

//! The inverse of descrambleNameMap. The key must not be 0.
void scrambleNameMap(u8* data, std::size_t size, u8 key);

//! Undoes the header change of a mapped file: buffer holds count bytes read at file
//! position pos; bytes at positions 0 to 3 are adjusted.
void restoreHeader(u8* buffer, long pos, std::size_t count);

//! Applies the header change to the first bytes of a whole file image (at least 4 bytes).
void changeHeader(u8* data, std::size_t size);

} // namespace prep
} // namespace io
} // namespace pelune

#endif
