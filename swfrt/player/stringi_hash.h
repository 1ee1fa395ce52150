#ifndef SWFRT_PLAYER_STRINGI_HASH_H
#define SWFRT_PLAYER_STRINGI_HASH_H

#include "swfrt/base/hash.h"
#include "swfrt/base/hash_functors.h"
#include "swfrt/base/kx_stringi.h"

namespace swfrt
{

//! A table keyed by names that compare without regard to case.
template <typename V>
using stringi_hash = hash<kx_stringi, V, stringi_hash_functor>;

} // namespace swfrt

#endif
