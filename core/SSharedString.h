#ifndef PELUNE_CORE_SSHAREDSTRING_H
#define PELUNE_CORE_SSHAREDSTRING_H

#include <cstddef>
#include <cstring>
#include <functional>

#include "core/Types.h"

namespace pelune
{
namespace core
{
namespace detail
{

struct SSharedStringHeapEntry
{
	//! One interned text: a count of SSharedString holders followed by the characters.
	struct SData
	{
		s32 ReferenceCount;

		const char* getText() const { return reinterpret_cast<const char*>(this + 1); }

		//! The block of the text, or null for an empty/null text (or no heap, or no memory
		//! when creating, both logged). A created block comes back with count 0.
		static SData* get(const char* text, bool create);
		//! Removes the block from the heap (when the heap still knows it) and frees it.
		static void release(SData* block);
	};
	static_assert(sizeof(SData) == 4, "the text follows the count directly");
};

//! Registers the heap's start-up step once; callers whose tear-down releases interned
//! strings call it before registering their own step.
void registerSharedStringHeapInit();

// Inspection for tests.
bool isSharedStringHeapActive();
std::size_t getSharedStringCount();
std::size_t getSharedStringBucketCount();

} // namespace detail

//! An interned string: equal texts share one reference-counted block, so comparing two
//! SSharedStrings compares one pointer. Needs the heap (set up by pelune::init()).
class SSharedString
{
public:
	typedef detail::SSharedStringHeapEntry::SData SData;

	SSharedString() noexcept : Data(nullptr) {}
	SSharedString(const char* text) : Data(SData::get(text, true)) { grabData(); }
	SSharedString(const SSharedString& other) noexcept : Data(other.Data) { grabData(); }
	SSharedString(SSharedString&& other) noexcept : Data(other.Data) { other.Data = nullptr; }
	~SSharedString() { dropData(); }

	SSharedString& operator=(const char* text)
	{
		SData* d = SData::get(text, true);
		if (d)
			++d->ReferenceCount;
		dropData();
		Data = d;
		return *this;
	}
	SSharedString& operator=(const SSharedString& other) noexcept
	{
		if (other.Data)
			++other.Data->ReferenceCount;
		dropData();
		Data = other.Data;
		return *this;
	}
	SSharedString& operator=(SSharedString&& other) noexcept
	{
		if (this != &other)
		{
			dropData();
			Data = other.Data;
			other.Data = nullptr;
		}
		return *this;
	}

	//! The text, or null for the empty string.
	const char* c_str() const noexcept { return Data ? Data->getText() : nullptr; }
	bool empty() const noexcept { return Data == nullptr; }
	const SData* getData() const noexcept { return Data; }

	bool operator==(const SSharedString& o) const noexcept { return Data == o.Data; }
	bool operator!=(const SSharedString& o) const noexcept { return Data != o.Data; }
	//! Byte-wise text order (the empty string first).
	bool operator<(const SSharedString& o) const noexcept
	{
		return Data != o.Data && std::strcmp(Data ? Data->getText() : "", o.Data ? o.Data->getText() : "") < 0;
	}

private:
	void grabData() noexcept
	{
		if (Data)
			++Data->ReferenceCount;
	}
	void dropData() noexcept
	{
		if (Data && --Data->ReferenceCount == 0)
			SData::release(Data);
	}

	SData* Data;
};

} // namespace core
} // namespace pelune

namespace std
{
template <>
struct hash<pelune::core::SSharedString>
{
	size_t operator()(const pelune::core::SSharedString& s) const noexcept
	{
		return std::hash<const void*>()(s.getData());
	}
};
} // namespace std

#endif
