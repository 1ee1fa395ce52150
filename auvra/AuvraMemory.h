#ifndef AUVRA_AUVRAMEMORY_H
#define AUVRA_AUVRAMEMORY_H

// Object creation and containers over the library's allocation hooks.

#include <deque>
#include <list>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "auvra/AuvraAlloc.h"

namespace auvra
{

//! A new T in a block from AuvraAlloc, or null when the block cannot be had.
template <typename T, typename... Args>
T* AuvraNew(Args&&... args)
{
	void* block = AuvraAlloc(sizeof(T));
	if (!block)
		return nullptr;
	return new (block) T(std::forward<Args>(args)...);
}

//! Runs the destructor only; the memory stays.
template <typename T>
void Destruct(T* object)
{
	object->~T();
}

//! Destructor, then AuvraFree; null is ignored.
template <typename T>
void AuvraDelete(T* object)
{
	if (!object)
		return;
	Destruct(object);
	AuvraFree(object);
}

//! Standard allocator over the hooks. Containers need a block or an exception, so an
//! exhausted heap throws std::bad_alloc as operator new would.
template <typename T>
struct AuvraAllocator
{
	typedef T value_type;

	AuvraAllocator() = default;
	template <typename U>
	AuvraAllocator(const AuvraAllocator<U>&) {}

	T* allocate(std::size_t n)
	{
		void* p = AuvraAlloc(n * sizeof(T));
		if (!p)
			throw std::bad_alloc();
		return static_cast<T*>(p);
	}
	void deallocate(T* p, std::size_t) { AuvraFree(p); }

	template <typename U>
	bool operator==(const AuvraAllocator<U>&) const { return true; }
	template <typename U>
	bool operator!=(const AuvraAllocator<U>&) const { return false; }
};

typedef std::basic_string<char, std::char_traits<char>, AuvraAllocator<char>> AuvraString;

template <typename T>
using AuvraVector = std::vector<T, AuvraAllocator<T>>;
template <typename T>
using AuvraList = std::list<T, AuvraAllocator<T>>;
template <typename T>
using AuvraDeque = std::deque<T, AuvraAllocator<T>>;
template <typename K, typename V, typename Less = std::less<K>>
using AuvraMap = std::map<K, V, Less, AuvraAllocator<std::pair<const K, V>>>;

} // namespace auvra

#endif
