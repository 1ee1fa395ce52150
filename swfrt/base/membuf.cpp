/*
 * Keeps a growable byte array whose used size and allocated capacity are tracked apart. append
 * goes through resize, which asks grown_capacity how much to take and reserve to take it; the size
 * changes only once the storage is there. A read-only buffer has capacity 0 and is turned away by
 * resize, reserve, shrink and assignment, so its bytes are neither changed nor freed here.
 */
#include "swfrt/base/membuf.h"

#include <climits>
#include <cstring>

#include "swfrt/base/allocator.h"
#include "swfrt/base/kx_string.h"

namespace swfrt
{

namespace
{

// Below this size the storage grows in 256-byte steps, as small buffers always have.
const int k_linear_growth_limit = 64 * 1024;
// Largest size whose storage, rounded up to 256 bytes, still fits an int.
const int k_max_size = INT_MAX - 255;

} // namespace

membuf::membuf() : m_size(0), m_capacity(0), m_data(nullptr), m_read_only(false) {}

// A null pointer or a size below 1 gives an empty buffer.
membuf::membuf(read_only_enum, const void* data, int size)
	: m_size(size > 0 && data ? size : 0), m_capacity(0), m_data(static_cast<unsigned char*>(const_cast<void*>(data))),
	  m_read_only(true)
{
}

membuf::membuf(const void* data, int size) : membuf()
{
	append(data, size);
}

membuf::membuf(const kx_string& text) : membuf()
{
	append(text);
}

// The copy owns its bytes even when other only wraps them; if the storage cannot be had, it is
// left empty.
membuf::membuf(const membuf& other) : membuf()
{
	append(other);
}

membuf::~membuf()
{
	if (!m_read_only && m_capacity != 0)
		free_internal(m_data, static_cast<std::size_t>(m_capacity));
}

membuf& membuf::operator=(const membuf& other)
{
	if (this == &other || m_read_only)
		return *this;
	if (resize(other.m_size) && other.m_size > 0)
		std::memmove(m_data, other.m_data, static_cast<std::size_t>(other.m_size));
	return *this;
}

bool membuf::operator==(const membuf& other) const
{
	return m_size == other.m_size && (m_size == 0 || std::memcmp(m_data, other.m_data, static_cast<std::size_t>(m_size)) == 0);
}

int membuf::capacity(int n)
{
	// For 257 this is 512 / 256 * 256 = 512. n must not exceed k_max_size, or the addition
	// overflows.
	return n <= 0 ? 256 : (n + 255) / 256 * 256;
}

bool membuf::reserve(int n)
{
	if (m_read_only || n < 0)
		return false;
	// Storage that is already big enough stays as it is and keeps its recorded size, so
	// that it is always freed.
	if (m_data && m_capacity >= n)
		return true;
	void* block = m_data
		? realloc_internal(m_data, static_cast<std::size_t>(n), static_cast<std::size_t>(m_capacity), swf::MEMHINT_DEFAULT)
		: malloc_internal(static_cast<std::size_t>(n), swf::MEMHINT_DEFAULT);
	if (!block)
		return false;
	m_data = static_cast<unsigned char*>(block);
	m_capacity = n;
	return true;
}

int membuf::grown_capacity(int new_size) const
{
	const int needed = capacity(new_size);
	// Above the upper bound, adding half the capacity again would leave the range that can be
	// rounded up in an int.
	if (m_capacity < k_linear_growth_limit || m_capacity > k_max_size / 3 * 2)
		return needed;
	// At capacity 65536, a request for 65537 bytes needs 65792 but gets 98304.
	const int geometric = capacity(m_capacity + m_capacity / 2);
	return geometric > needed ? geometric : needed;
}

bool membuf::resize(int new_size)
{
	if (m_read_only || new_size < 0 || new_size > k_max_size)
		return false;
	if (new_size != m_size && new_size > m_capacity && !reserve(grown_capacity(new_size)))
		return false;
	// A smaller size keeps the storage, and bytes gained by growing are not set here.
	m_size = new_size;
	return true;
}

bool membuf::append(const void* bytes, int n)
{
	if (n <= 0)
		return n == 0;
	const int old = m_size;
	// Written as a subtraction because old + n could overflow.
	if (n > k_max_size - old)
		return false;
	// The bytes may lie inside this buffer, whose storage resize can move.
	const bool inside = m_data && bytes >= m_data && bytes < m_data + m_size;
	const std::ptrdiff_t offset = inside ? static_cast<const unsigned char*>(bytes) - m_data : 0;
	if (!resize(old + n))
		return false;
	// A source inside the buffer is found again by its offset, since the block may have moved.
	std::memmove(m_data + old, inside ? m_data + offset : bytes, static_cast<std::size_t>(n));
	return true;
}

bool membuf::append(const kx_string& text)
{
	return append(text.c_str(), text.size());
}

bool membuf::append(const membuf& other)
{
	return append(other.m_data, other.m_size);
}

void membuf::shrink()
{
	if (m_read_only || m_capacity == m_size || !m_data)
		return;
	// An empty buffer gives its block back and returns to the state of a new one.
	if (m_size == 0)
	{
		free_internal(m_data, static_cast<std::size_t>(m_capacity));
		m_data = nullptr;
		m_capacity = 0;
		return;
	}
	void* block = realloc_internal(m_data, static_cast<std::size_t>(m_size), static_cast<std::size_t>(m_capacity), swf::MEMHINT_DEFAULT);
	if (!block)
		return;
	m_data = static_cast<unsigned char*>(block);
	m_capacity = m_size;
}

} // namespace swfrt
