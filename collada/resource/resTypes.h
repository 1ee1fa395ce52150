#ifndef PELUNE_COLLADA_RESTYPES_H
#define PELUNE_COLLADA_RESTYPES_H

#include "core/ROffset.h"
#include "core/Types.h"

namespace pelune
{
namespace res
{

//! A reference to a NUL-terminated text whose u32 length precedes its first character.
typedef core::ROffset<char> String;

//! count records of T, one after the other, at Data.
template <class T>
struct vector
{
	s32 Count;
	core::ROffset<T> Data;
};

//! A word the file leaves 0 for the engine; what the engine keeps for it lives in the
//! file's slot table, keyed by the slot's address.
struct Slot
{
	u32 Reserved;
};

static_assert(sizeof(vector<char>) == 8, "vectors are count and reference");
static_assert(sizeof(Slot) == 4, "run-time slots are 4 bytes on disk");

} // namespace res
} // namespace pelune

#endif
