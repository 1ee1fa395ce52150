#ifndef PELUNE_CORE_CPROCESSBUFFERHEAP_H
#define PELUNE_CORE_CPROCESSBUFFERHEAP_H

#include <cstddef>

#include "core/ILogger.h"
#include "core/Types.h"

namespace pelune
{
namespace core
{

//! The scratch heap behind allocProcessBuffer. Storage is an array of 8-byte granules;
//! each block is a header granule, the payload and a footer granule, both tags holding the
//! block's length in granules (negated while the block is free). A zero sentinel sits
//! just below the first block.
class CProcessBufferHeap
{
public:
	constexpr CProcessBufferHeap()
		: Storage(nullptr), Begin(nullptr), End(nullptr), Top(nullptr), Retired(nullptr), Excess(true)
	{
	}
	~CProcessBufferHeap();

	CProcessBufferHeap(const CProcessBufferHeap&) = delete;
	CProcessBufferHeap& operator=(const CProcessBufferHeap&) = delete;

	void* allocate(std::size_t size);
	void release(void* block);

	//! 0 done, 1 refused (blocks in use and not forced), 2 no memory.
	s32 setSize(std::size_t size, bool force = false);
	std::size_t getSize() const;
	std::ptrdiff_t getAvailableMemory() const;

	bool isExcessEnabled() const { return Excess; }
	void setExcessEnabled(bool enabled) { Excess = enabled; }

	s32 dump(ILogger* logger, ELOG_LEVEL level) const;

	//! True when the heap holds blocks in use.
	bool isInUse() const { return Top != Begin; }

private:
	typedef s64 Granule;

	//! Storage dropped while blocks were still held: kept until its last block comes back,
	//! so that late releases neither crash nor free foreign memory.
	struct SRetired
	{
		Granule* Storage;
		Granule* Begin;
		Granule* End;
		s32 Live;
		SRetired* Next;
	};

	void freeStorage();
	bool releaseRetired(Granule* p);

	Granule* Storage;
	Granule* Begin;
	Granule* End;
	Granule* Top;
	SRetired* Retired;
	bool Excess;
};

} // namespace core
} // namespace pelune

#endif
