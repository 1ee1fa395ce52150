/*
 * Backs the engine's allocation hooks with malloc and free, counting calls and failing on demand.
 * Both PeluneAlloc forms end in one allocate function, which reads the failure switch set by
 * ScopedAllocFailure; the debug form first records its file and line. The state is plain globals
 * without locking, and the counters are never reset, so callers should compare differences.
 */
#include "tests/core/AllocHooks.h"

#include <cstdlib>

#include "core/MemoryHooks.h"

// The application's hooks replace the engine's defaults; these are the test binary's.
namespace
{
namespace allochooks {

bool Failing = false;
std::size_t FailFrom = 0;
std::size_t Calls = 0;
std::size_t DebugCalls = 0;
const char* DebugFile = nullptr;
int DebugLine = 0;

void* allocate(std::size_t size)
{
	++Calls;
	// Refused requests have already been counted. With FailFrom at 16, a request for 15 bytes
	// still succeeds.
	if (Failing && size >= FailFrom)
		return nullptr;
	return std::malloc(size);
}

} // namespace allochooks
} // namespace

void* PeluneAlloc(std::size_t size, pelune::memory::E_MEMORY_HINT) { return allochooks::allocate(size); }

void* PeluneAlloc(std::size_t size, pelune::memory::E_MEMORY_HINT, int, const char* file, int line)
{
	++allochooks::DebugCalls;
	allochooks::DebugFile = file;
	allochooks::DebugLine = line;
	return allochooks::allocate(size);
}

void PeluneFree(void* p) { std::free(p); }

namespace pelune
{
namespace test
{

ScopedAllocFailure::ScopedAllocFailure(std::size_t minSize)
{
	allochooks::FailFrom = minSize;
	allochooks::Failing = true;
}

ScopedAllocFailure::~ScopedAllocFailure() { allochooks::Failing = false; }

std::size_t allocCalls() { return allochooks::Calls; }
std::size_t debugAllocCalls() { return allochooks::DebugCalls; }
const char* lastDebugFile() { return allochooks::DebugFile; }
int lastDebugLine() { return allochooks::DebugLine; }

} // namespace test
} // namespace pelune
