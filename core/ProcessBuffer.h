#ifndef PELUNE_CORE_PROCESSBUFFER_H
#define PELUNE_CORE_PROCESSBUFFER_H

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>

#include "core/ILogger.h"
#include "core/Types.h"

namespace pelune
{
namespace core
{

// The scratch heap: a stack-like arena for short-lived work buffers. Blocks are carved
// upward; releasing the topmost block (and any free blocks under it) gives the space back.
// Requests that do not fit come from the ordinary allocator while the excess flag is set
// (its load-time value) and fail with null when it is cleared. Main thread only.

//! Granule of the heap: payloads are aligned to it and sizes are rounded up to it.
const std::size_t ProcessBufferGranule = 8;

//! A block of at least size bytes, or null (heap full and excess disabled, or no memory).
void* allocProcessBuffer(std::size_t size);
//! Returns a block from the heap or from the excess path; null is ignored.
void releaseProcessBuffer(void* block);

//! 0 done (or nothing to change), 1 refused because blocks are in use, 2 no memory.
s32 setProcessBufferHeapSize(std::size_t size);
//! Storage size in bytes (0 without storage).
std::size_t getProcessBufferHeapSize();
//! Largest payload the next block can take (negative when not even the tags fit).
std::ptrdiff_t getProcessBufferHeapAvailableMemory();

bool isProcessBufferHeapExcessEnabled();
void setProcessBufferHeapExcessEnabled(bool enabled);

//! Logs each block in use ("0x%08lx: %8d", address and payload size) and returns their count.
s32 dumpProcessBufferAllocations(ILogger* logger, ELOG_LEVEL level);

namespace detail
{
//! Registers the heap's start-up step once (set-up gives it 65536 bytes, tear-down frees it).
void registerProcessBufferHeapInit();
} // namespace detail

//! Sets the excess flag for a scope and restores the previous value.
class SScopedEnableProcessBufferHeapExcess
{
public:
	explicit SScopedEnableProcessBufferHeapExcess(bool enabled)
		: Saved(isProcessBufferHeapExcessEnabled())
	{
		setProcessBufferHeapExcessEnabled(enabled);
	}
	~SScopedEnableProcessBufferHeapExcess() { setProcessBufferHeapExcessEnabled(Saved); }

	SScopedEnableProcessBufferHeapExcess(const SScopedEnableProcessBufferHeapExcess&) = delete;
	SScopedEnableProcessBufferHeapExcess& operator=(const SScopedEnableProcessBufferHeapExcess&) = delete;

private:
	bool Saved;
};

//! Allocator for temporary containers over the scratch heap. Like every standard allocator
//! it throws std::bad_alloc instead of returning null.
template <typename T>
struct SProcessBufferAllocator
{
	static_assert(alignof(T) <= ProcessBufferGranule, "scratch heap blocks are 8-byte aligned");

	typedef T value_type;

	template <typename U>
	struct rebind
	{
		typedef SProcessBufferAllocator<U> other;
	};

	SProcessBufferAllocator() noexcept {}
	template <typename U>
	SProcessBufferAllocator(const SProcessBufferAllocator<U>&) noexcept {}

	T* allocate(std::size_t n)
	{
		if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
			throw std::bad_alloc();
		void* p = allocProcessBuffer(n * sizeof(T));
		if (!p)
			throw std::bad_alloc();
		return static_cast<T*>(p);
	}

	void deallocate(T* p, std::size_t) noexcept { releaseProcessBuffer(p); }
};

template <typename T, typename U>
inline bool operator==(const SProcessBufferAllocator<T>&, const SProcessBufferAllocator<U>&) noexcept { return true; }
template <typename T, typename U>
inline bool operator!=(const SProcessBufferAllocator<T>&, const SProcessBufferAllocator<U>&) noexcept { return false; }

//! Scoped owner of one scratch-heap block of T (plain data: nothing is constructed or destroyed).
template <typename T>
class SScopedProcessArray
{
	static_assert(std::is_trivially_destructible<T>::value, "scratch arrays hold plain data");
	static_assert(alignof(T) <= ProcessBufferGranule, "scratch heap blocks are 8-byte aligned");

public:
	SScopedProcessArray() noexcept : Block(nullptr) {}
	//! Takes ownership of a block from allocProcessBuffer (or null).
	explicit SScopedProcessArray(T* block) noexcept : Block(block) {}
	~SScopedProcessArray() { reset(); }

	SScopedProcessArray(SScopedProcessArray&& other) noexcept : Block(other.release()) {}
	SScopedProcessArray& operator=(SScopedProcessArray&& other) noexcept
	{
		reset(other.release());
		return *this;
	}
	SScopedProcessArray(const SScopedProcessArray&) = delete;
	SScopedProcessArray& operator=(const SScopedProcessArray&) = delete;

	//! Replaces the held block with a new one of count elements; false (and empty) on failure.
	bool allocate(std::size_t count)
	{
		reset();
		if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
			return false;
		Block = static_cast<T*>(allocProcessBuffer(count * sizeof(T)));
		return Block != nullptr;
	}

	//! Returns the held block to the heap and takes the given one.
	void reset(T* block = nullptr) noexcept
	{
		if (Block)
			releaseProcessBuffer(Block);
		Block = block;
	}

	//! Gives up ownership without releasing.
	T* release() noexcept
	{
		T* b = Block;
		Block = nullptr;
		return b;
	}

	T* get() const noexcept { return Block; }
	T& operator[](std::size_t i) const noexcept { return Block[i]; }
	explicit operator bool() const noexcept { return Block != nullptr; }

private:
	T* Block;
};

} // namespace core
} // namespace pelune

#endif
