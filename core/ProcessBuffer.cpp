/*
 * Puts one file-local heap behind the scratch-buffer functions and ties its storage to start-up
 * and shutdown. A load-time initialiser registers a step that gives the heap its storage when
 * called with true and takes it back when called with false.
 */
#include "core/ProcessBuffer.h"

#include "core/CProcessBufferHeap.h"
#include "core/Initialization.h"
#include "core/SSharedString.h"
#include "core/os.h"

namespace pelune
{
namespace core
{
namespace
{

// Constant-initialised, so it works for static initialisers of other files too.
CProcessBufferHeap Heap;

const std::size_t StartUpHeapSize = 65536;

void processBufferHeapStep(bool setUp)
{
	if (setUp)
	{
		// Failure is only logged and start-up goes on.
		if (Heap.setSize(StartUpHeapSize) == 2)
			os::Printer::log("No memory for the process buffer heap; scratch buffers come from the general heap", ELL_ERROR);
		return;
	}
	// The unforced call refuses with 1 while blocks are in use, so they can still be listed; the
	// dump has to come before the forced call.
	if (Heap.setSize(0) == 1)
	{
		os::Printer::log("Freeing process buffer heap would fail due to the following allocated blocks:", ELL_ERROR);
		Heap.dump(os::Printer::getLogger(), ELL_ERROR);
		os::Printer::log("Freeing anyways (at Pelune exit)", ELL_ERROR);
		Heap.setSize(0, true);
	}
}

} // namespace

void* allocProcessBuffer(std::size_t size) { return Heap.allocate(size); }
void releaseProcessBuffer(void* block) { Heap.release(block); }
s32 setProcessBufferHeapSize(std::size_t size) { return Heap.setSize(size); }
std::size_t getProcessBufferHeapSize() { return Heap.getSize(); }
std::ptrdiff_t getProcessBufferHeapAvailableMemory() { return Heap.getAvailableMemory(); }
bool isProcessBufferHeapExcessEnabled() { return Heap.isExcessEnabled(); }
void setProcessBufferHeapExcessEnabled(bool enabled) { Heap.setExcessEnabled(enabled); }
s32 dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL level) { return Heap.dump(logger, level); }

namespace detail
{

void registerProcessBufferHeapInit()
{
	static bool registered = false;
	if (!registered)
	{
		registered = true;
		// The interned-string heap is always the first step, whichever initialiser runs first.
		registerSharedStringHeapInit();
		registerInitStep(processBufferHeapStep, "process-buffer heap");
	}
}

namespace
{
// Runs the registration during static initialisation; if another initialiser has already called
// the function, its local flag makes this call do nothing.
const bool Registered = (registerProcessBufferHeapInit(), true);
}

} // namespace detail
} // namespace core
} // namespace pelune
