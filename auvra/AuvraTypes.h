#ifndef AUVRA_AUVRATYPES_H
#define AUVRA_AUVRATYPES_H

#include <cstdint>

namespace auvra
{

//! A free 32-bit word a caller keeps with a data source (-1 at creation).
typedef int32_t DataHandleUserData;
//! The same for an emitter.
typedef int32_t EmitterHandleUserData;

//! Flags of an asynchronous load: the low 16 bits are the load kind (0 plain, 1 copy the
//! stream into memory, 2 decode to raw PCM); bit 16 asks the loading utilities for an
//! asynchronous load.
typedef uint32_t AuvraSourceLoadingFlags;

const AuvraSourceLoadingFlags AUVRA_LOAD_PLAIN = 0;
const AuvraSourceLoadingFlags AUVRA_LOAD_MEMORY_COPY = 1;
const AuvraSourceLoadingFlags AUVRA_LOAD_RAW = 2;
const AuvraSourceLoadingFlags AUVRA_LOAD_ASYNC = 0x10000;

//! Audio groups are 0..31; group masks have bit g for group g.
const int kAuvraGroupCount = 32;

} // namespace auvra

#endif
