#ifndef KV_TESTS_CORE_ALLOCHOOKS_H
#define KV_TESTS_CORE_ALLOCHOOKS_H

#include <cstddef>

namespace pelune
{
namespace test
{

//! While alive, the test binary's allocation hooks return null for every request of at
//! least minSize bytes. Keep assertions outside its scope.
class ScopedAllocFailure
{
public:
	explicit ScopedAllocFailure(std::size_t minSize = 0);
	~ScopedAllocFailure();
};

//! Number of PeluneAlloc calls so far (both forms).
std::size_t allocCalls();
//! Number of debug-form calls so far and the last file and line passed.
std::size_t debugAllocCalls();
const char* lastDebugFile();
int lastDebugLine();

} // namespace test
} // namespace pelune

#endif
