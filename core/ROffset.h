#ifndef PELUNE_CORE_ROFFSET_H
#define PELUNE_CORE_ROFFSET_H

#include "core/Types.h"

namespace pelune
{
namespace core
{

//! A 4-byte reference to a T inside a relocatable file image, kept as the file stores it
//! (a file offset plus the file's base). Only a COffsetSpace turns it into an address, so
//! records stay byte-exact on a 64-bit host. 0 is the null reference.
template <class T>
struct ROffset
{
	u32 Value;

	bool isNull() const { return Value == 0; }
};

static_assert(sizeof(ROffset<char>) == 4, "references are 4 bytes on disk");

} // namespace core
} // namespace pelune

#endif
