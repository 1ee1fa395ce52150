/*
 * Serves scratch blocks by advancing Top through one array, and falls back on operator new[] when
 * the rest is too small and Excess is on. A released block has its tags negated: in the middle it
 * merges with free neighbours, at the top Top retracts over it. So free blocks never touch and the
 * block under Top is in use, which is why Top == Begin means empty. Space freed below Top is
 * reused only after Top has come down over it. Storage replaced while blocks are out joins the
 * Retired list, which release() searches before freeing a foreign pointer.
 */
#include "core/CProcessBufferHeap.h"

#include <cstdint>
#include <cstdio>

#include "core/MemoryHooks.h"
#include "core/ProcessBuffer.h"
#include "core/os.h"

namespace pelune
{
namespace core
{

static_assert(sizeof(s64) == ProcessBufferGranule, "one tag granule per header and footer");

CProcessBufferHeap::~CProcessBufferHeap()
{
	if (isInUse())
	{
		os::Printer::log("Destroying process buffer heap with allocated blocks:", ELL_ERROR);
		dump(os::Printer::getLogger(), ELL_ERROR);
	}
	// Storage that still holds blocks stays retired: other static objects may release theirs later.
	freeStorage();
}

void* CProcessBufferHeap::allocate(std::size_t size)
{
	const std::size_t g = sizeof(Granule);
	const std::size_t available = static_cast<std::size_t>(End - Top);
	// Checked before rounding, so that size + g - 1 below cannot overflow.
	if (size <= available * g)
	{
		// Payload rounded up to granules plus two tags: 20 bytes take 3 + 2 = 5 granules.
		const std::size_t n = (size + g - 1) / g + 2;
		if (n <= available)
		{
			Granule* header = Top;
			header[0] = static_cast<Granule>(n);
			header[n - 1] = static_cast<Granule>(n);
			Top += n;
			return header + 1;
		}
	}
	// Sizes beyond PTRDIFF_MAX are negative ints seen unsigned: no allocator can serve them.
	if (!Excess || size > static_cast<std::size_t>(PTRDIFF_MAX))
		return nullptr;
	return ::operator new[](size, memory::EMH_DEFAULT);
}

void CProcessBufferHeap::release(void* block)
{
	if (!block)
		return;
	Granule* p = static_cast<Granule*>(block);
	if (p < Begin || p >= End)
	{
		// Must come before the delete: a pointer into retired storage is not an allocation of its
		// own.
		if (!releaseRetired(p))
			::operator delete[](block, memory::EMH_DEFAULT);
		return;
	}

	Granule* header = p - 1;
	const Granule n = header[0];
	if (n < 2 || n > Top - header)
	{
		os::Printer::logf(ELL_ERROR, "Process buffer %p released twice or not allocated", block);
		return;
	}
	header[0] = -n;
	header[n - 1] = -n;

	// Only the block just released can leave a free footer under Top.
	if (Top[-1] < 0)
	{
		// The topmost block: retract over it and over a free block right under it.
		Top += Top[-1];
		// One step is enough, since merging leaves no two free blocks side by side.
		if (Top[-1] < 0)
			Top += Top[-1];
		return;
	}

	// In the middle: merge with free neighbours below and above (the sentinel stops at the bottom).
	Granule total = n;
	if (header[-1] < 0)
	{
		const Granule below = -header[-1];
		header -= below;
		total += below;
		header[0] = -total;
		header[total - 1] = -total;
	}
	// Still the granule after the released block: a merge below moved header down by as much as
	// total grew.
	Granule* next = header + total;
	if (next < Top && next[0] < 0)
	{
		const Granule m = -next[0];
		total += m;
		header[0] = -total;
		next[m - 1] = -total;
	}
}

s32 CProcessBufferHeap::setSize(std::size_t size, bool force)
{
	const std::size_t g = sizeof(Granule);
	// Rounds up without adding to size first, which could overflow.
	const std::size_t w = size / g + (size % g != 0);
	if (Storage)
	{
		if (w == static_cast<std::size_t>(End - Begin))
			return 0;
		if (isInUse() && !force)
			return 1;
		freeStorage();
	}
	if (w == 0)
		return 0;
	// Keeps (w + 1) * g, sentinel included, within size_t.
	if (w > static_cast<std::size_t>(-1) / g - 1)
		return 2;
	Storage = static_cast<Granule*>(::operator new[]((w + 1) * g, memory::EMH_DEFAULT));
	if (!Storage)
		return 2;
	Storage[0] = 0;
	Begin = Top = Storage + 1;
	End = Begin + w;
	return 0;
}

void CProcessBufferHeap::freeStorage()
{
	if (!Storage)
		return;
	SRetired* retired = nullptr;
	// With a null logger dump() only counts, giving the number of releases to wait for.
	if (isInUse())
		retired = new (memory::EMH_DEFAULT) SRetired{Storage, Begin, End, dump(nullptr, ELL_NONE), Retired};
	if (retired)
		Retired = retired;
	else
		::operator delete[](Storage, memory::EMH_DEFAULT);
	Storage = Begin = End = Top = nullptr;
}

bool CProcessBufferHeap::releaseRetired(Granule* p)
{
	// Walking the links instead of the nodes lets an emptied entry be cut out without tracking its
	// predecessor.
	for (SRetired** link = &Retired; *link; link = &(*link)->Next)
	{
		SRetired* r = *link;
		if (p < r->Begin || p >= r->End)
			continue;
		Granule* header = p - 1;
		if (header[0] < 2 || header[0] > r->End - header)
		{
			os::Printer::logf(ELL_ERROR, "Process buffer %p released twice or not allocated", static_cast<void*>(p));
			return true;
		}
		// Retired storage serves no new blocks, so marking the header is enough and nothing is
		// merged.
		header[0] = -header[0];
		if (--r->Live == 0)
		{
			*link = r->Next;
			::operator delete[](r->Storage, memory::EMH_DEFAULT);
			delete r;
		}
		return true;
	}
	return false;
}

std::size_t CProcessBufferHeap::getSize() const
{
	return static_cast<std::size_t>(End - Begin) * sizeof(Granule);
}

std::ptrdiff_t CProcessBufferHeap::getAvailableMemory() const
{
	// Leaves room for the two tags of one more block, so a full heap gives -16.
	return (End - Top) * static_cast<std::ptrdiff_t>(sizeof(Granule)) - 2 * static_cast<std::ptrdiff_t>(sizeof(Granule));
}

s32 CProcessBufferHeap::dump(ILogger* logger, ELOG_LEVEL level) const
{
	s32 count = 0;
	for (const Granule* header = Begin; header < Top;)
	{
		const Granule n = header[0];
		// A zero tag would never advance the walk.
		if (n == 0)
			break;
		if (n > 0)
		{
			++count;
			if (logger)
			{
				char line[64];
				// Prints the rounded payload, so a 20-byte request shows as 24.
				std::snprintf(line, sizeof(line), "0x%08lx: %8d", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(header + 1)),
					static_cast<int>((n - 2) * static_cast<Granule>(sizeof(Granule))));
				logger->log(line, level);
			}
			header += n;
		}
		else
		{
			header -= n;
		}
	}
	return count;
}

} // namespace core
} // namespace pelune
