#ifndef KV_TESTS_COLLADA_ANIMATION_ALLOCATEDBYTES_H
#define KV_TESTS_COLLADA_ANIMATION_ALLOCATEDBYTES_H

#include <cstddef>

namespace animtest
{

//! Bytes asked of the test binary's allocation hooks so far: what loading a file costs is
//! the difference across the load.
std::size_t allocatedBytes();

} // namespace animtest

#endif
