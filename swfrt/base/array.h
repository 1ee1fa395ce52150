#ifndef SWFRT_BASE_ARRAY_H
#define SWFRT_BASE_ARRAY_H

#include <new>
#include <type_traits>
#include <utility>

#include "swfrt/base/allocator.h"

namespace swfrt
{

//! A growable array on the player's heap. Growing past the capacity reserves half as much
//! again as asked for. Over a fixed buffer it never reallocates or frees the items.
template <typename T>
class array
{
public:
	array() : m_items(nullptr), m_size(0), m_capacity(0), m_fixed(false) {}
	//! Over storage of capacity elements that belongs to the caller.
	array(T* buffer, int capacity) : m_items(buffer), m_size(0), m_capacity(capacity), m_fixed(true) {}
	array(const array& other) : array() { *this = other; }
	array(array&& other) noexcept
		: m_items(other.m_items), m_size(other.m_size), m_capacity(other.m_capacity), m_fixed(other.m_fixed)
	{
		other.m_items = nullptr;
		other.m_size = other.m_capacity = 0;
		other.m_fixed = false;
	}
	~array() { release_buffer(); }

	array& operator=(const array& other)
	{
		if (this == &other)
			return *this;
		resize(0);
		if (!reserve_at_least(other.m_size))
			return *this;
		for (int i = 0; i < other.m_size; ++i)
			::new (static_cast<void*>(m_items + i)) T(other.m_items[i]);
		m_size = other.m_size;
		return *this;
	}

	int size() const { return m_size; }
	bool empty() const { return m_size == 0; }
	int capacity() const { return m_capacity; }
	T& operator[](int i) { return m_items[i]; }
	const T& operator[](int i) const { return m_items[i]; }
	T& back() { return m_items[m_size - 1]; }
	const T& back() const { return m_items[m_size - 1]; }
	T* begin() { return m_items; }
	T* end() { return m_items + m_size; }
	const T* begin() const { return m_items; }
	const T* end() const { return m_items + m_size; }

	//! False (and nothing added) when the array could not grow.
	bool push_back(const T& value)
	{
		if (m_size < m_capacity)
		{
			::new (static_cast<void*>(m_items + m_size)) T(value);
			++m_size;
			return true;
		}
		// value may be an element of this array, which the growth moves.
		T copy(value);
		if (!resize(m_size + 1))
			return false;
		m_items[m_size - 1] = std::move(copy);
		return true;
	}
	void pop_back() { resize(m_size - 1); }

	//! New elements are value-initialised, dropped ones destroyed. False when it could not grow.
	bool resize(int n)
	{
		if (n < 0)
			return false;
		if (n > m_capacity && !reserve_at_least(n))
			return false;
		for (int i = m_size; i < n; ++i)
			::new (static_cast<void*>(m_items + i)) T();
		for (int i = n; i < m_size; ++i)
			m_items[i].~T();
		m_size = n;
		return true;
	}

	//! The capacity becomes exactly n (0 frees the items); elements past n are destroyed.
	//! Nothing happens over a fixed buffer; false when the heap gave no block.
	bool reserve(int n)
	{
		if (m_fixed || n < 0)
			return false;
		if (n < m_size)
			resize(n);
		if (n == 0)
		{
			free_items();
			return true;
		}
		T* items = reallocate(n);
		if (!items)
			return false;
		m_items = items;
		m_capacity = n;
		return true;
	}

	//! Empties the array and frees the items it owns.
	void release_buffer()
	{
		resize(0);
		if (!m_fixed)
			free_items();
	}

private:
	bool reserve_at_least(int n)
	{
		if (n <= m_capacity)
			return true;
		return !m_fixed && reserve(n + (n >> 1));
	}

	T* reallocate(int n)
	{
		const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(n);
		const std::size_t old_bytes = sizeof(T) * static_cast<std::size_t>(m_capacity);
		if (std::is_trivially_copyable<T>::value)
			return static_cast<T*>(realloc_internal(m_items, bytes, old_bytes, swf::MEMHINT_DEFAULT));
		T* items = static_cast<T*>(malloc_internal(bytes, swf::MEMHINT_DEFAULT));
		if (!items)
			return nullptr;
		for (int i = 0; i < m_size; ++i)
		{
			::new (static_cast<void*>(items + i)) T(std::move(m_items[i]));
			m_items[i].~T();
		}
		free_internal(m_items, old_bytes);
		return items;
	}

	void free_items()
	{
		free_internal(m_items, sizeof(T) * static_cast<std::size_t>(m_capacity));
		m_items = nullptr;
		m_capacity = 0;
	}

	T* m_items;
	int m_size;
	int m_capacity;
	bool m_fixed;
};

} // namespace swfrt

#endif
