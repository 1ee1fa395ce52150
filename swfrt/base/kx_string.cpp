/*
 * Keeps text in one of two forms sharing a union, inline bytes or a heap block, with the sign of
 * m_local_size telling which is active. Changes of length go through resize, which picks a helper
 * for each move between the forms. The case-insensitive hash is cached beside the text, and code
 * that changes bytes has to invalidate it or copy a matching one. The UTF-8 functions walk the
 * text one decoded character at a time and stop at a zero.
 */
#include "swfrt/base/kx_string.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "swfrt/base/allocator.h"
#include "swfrt/base/utf8.h"

namespace swfrt
{

namespace
{

// One less than the inline array, which also holds the terminator.
const int k_max_inline = 14;
// Longest text whose heap capacity still fits an int.
const int k_max_length = INT_MAX - 16;

// Rounds n characters plus the terminator up to a multiple of 16: 15 gives 16, while 16 gives 32.
int heap_capacity(int n)
{
	return (n + 16) & ~15;
}

// Single-byte case tables over codes 0 to 255. The player runs in the C locale, where only
// the ASCII letters have another case.
struct case_table
{
	uint16_t to[256];
	constexpr case_table(bool upper) : to()
	{
		for (int c = 0; c < 256; ++c)
		{
			const int from = upper ? 'a' : 'A';
			const bool letter = c >= from && c <= from + 25;
			to[c] = static_cast<uint16_t>(letter ? c + (upper ? -32 : 32) : c);
		}
	}
};

constexpr case_table k_lower_table(false);
constexpr case_table k_upper_table(true);

uint32_t map_case(const case_table& table, uint32_t c)
{
	return c < 256 ? table.to[c] : c;
}

// Runs from the last byte to the first and folds only A to Z, so texts differing in ASCII case
// hash alike: "a" and "A" both give (5381 * 33) ^ 97 = 177604.
uint32_t hash_text_nocase(const char* text, int bytes)
{
	uint32_t h = 5381;
	for (int i = bytes - 1; i >= 0; --i)
	{
		uint32_t c = static_cast<unsigned char>(text[i]);
		if (c >= 'A' && c <= 'Z')
			c += 32;
		h = (h * 33) ^ c;
	}
	return h;
}

// Has to agree with what encode_unicode_character writes, because encode_wide sizes its buffer
// from these counts. For example, 0x20AC counts as 3 bytes.
int encoded_length(uint32_t c)
{
	if (c < 0x80)
		return 1;
	if (c < 0x800)
		return 2;
	if (c < 0x10000)
		return 3;
	if (c < 0x200000)
		return 4;
	if (c < 0x4000000)
		return 5;
	return c < 0x80000000u ? 6 : 0;
}

} // namespace

// All hash bits set means that no hash is cached yet; the permanent bit starts clear.
kx_string::kx_string() : m_local_size(1), m_flags(k_hash_mask)
{
	m_local[0] = 0;
}

kx_string::kx_string(const char* text) : kx_string()
{
	if (text)
		assign(text, static_cast<int>(std::strlen(text)));
}

kx_string::kx_string(const char* data, int bytes) : kx_string()
{
	if (data && bytes > 0)
		assign(data, bytes);
}

kx_string::kx_string(const kx_string& other) : kx_string()
{
	assign(other.c_str(), other.size());
	copy_hash(other);
}

kx_string::kx_string(kx_string&& other) noexcept : kx_string()
{
	take(other);
}

kx_string::~kx_string()
{
	release();
}

kx_string& kx_string::operator=(const kx_string& other)
{
	if (this == &other)
		return *this;
	assign(other.c_str(), other.size());
	copy_hash(other);
	return *this;
}

kx_string& kx_string::operator=(kx_string&& other) noexcept
{
	if (this == &other)
		return *this;
	// The old block is freed first, because take overwrites the fields that refer to it.
	release();
	take(other);
	return *this;
}

kx_string& kx_string::operator=(const char* text)
{
	// Assigning the string's own text changes nothing, so the cached hash can stay.
	if (text == c_str())
		return *this;
	assign(text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0);
	invalidate_hash();
	return *this;
}

// Expects this string to own no heap block. A heap block changes owner without being copied, and
// the source is reset to the empty inline form so that its destructor does not free it. The hash
// moves along, but the permanent bit does not.
void kx_string::take(kx_string& other)
{
	if (other.is_inline())
		std::memcpy(m_local, other.m_local, sizeof(m_local));
	else
		m_heap = other.m_heap;
	m_local_size = other.m_local_size;
	m_flags = (m_flags & ~k_hash_mask) | (other.m_flags & k_hash_mask);
	other.m_local_size = 1;
	other.m_local[0] = 0;
	other.invalidate_hash();
}

void kx_string::copy_hash(const kx_string& other)
{
	// Computes the hash in the source if needed, so both strings end up with it cached.
	other.get_hashi();
	m_flags = (m_flags & ~k_hash_mask) | (other.m_flags & k_hash_mask);
}

// Leaves the cached hash alone: a caller whose string may already have one must invalidate or
// replace it afterwards.
void kx_string::assign(const char* data, int bytes)
{
	// The bytes may lie inside this string, whose buffer resize can move or free.
	if (bytes > 0 && data >= c_str() && data < c_str() + size())
	{
		// The copy has its own storage, so the nested call does not enter this branch again.
		const kx_string copy(data, bytes);
		assign(copy.c_str(), bytes);
		return;
	}
	if (resize(bytes))
		std::memmove(get_buffer(), data, static_cast<std::size_t>(bytes));
}

void kx_string::append(const char* data, int bytes)
{
	const int old = size();
	invalidate_hash();
	if (bytes <= 0)
		return;
	// The bytes may lie inside this string, whose buffer resize can move.
	if (data >= c_str() && data < c_str() + old)
	{
		const kx_string copy(data, bytes);
		append(copy.c_str(), bytes);
		return;
	}
	// Comparing with the remaining room avoids an int overflow in old + bytes. Text that does not
	// fit leaves the string's bytes unchanged.
	if (bytes <= k_max_length - old && resize(old + bytes))
		std::memcpy(get_buffer() + old, data, static_cast<std::size_t>(bytes));
}

// Chooses by current form and new length: growing from 14 to 15 characters moves the text to a
// 16-byte heap block, and shrinking back to 14 returns it inline. An unchanged length succeeds at
// once, and a length out of range fails. The cached hash is not touched.
bool kx_string::resize(int n)
{
	const int old = size();
	if (n < 0 || n > k_max_length || n == old)
		return n == old;
	if (is_inline() && n <= k_max_inline)
	{
		// Bytes behind the old end can be left over from a longer text, so they are cleared.
		if (n > old)
			std::memset(m_local + old, 0, static_cast<std::size_t>(n - old));
		m_local_size = static_cast<int8_t>(n + 1);
		m_local[n] = 0;
		return true;
	}
	if (is_inline())
		return move_to_heap(n);
	if (n > k_max_inline)
		return resize_heap(n);
	move_inline(n);
	return true;
}

bool kx_string::move_to_heap(int n)
{
	const int capacity = heap_capacity(n);
	char* buffer = static_cast<char*>(malloc_internal(static_cast<std::size_t>(capacity), swf::MEMHINT_DEFAULT));
	if (!buffer)
		return false;
	std::memset(buffer, 0, static_cast<std::size_t>(capacity));
	// The inline bytes, terminator included, must be copied before the heap fields are written,
	// since both occupy the same union storage.
	std::memcpy(buffer, m_local, static_cast<std::size_t>(m_local_size));
	m_heap.size = n + 1;
	m_heap.capacity = capacity;
	m_heap.buffer = buffer;
	m_local_size = -1;
	return true;
}

bool kx_string::resize_heap(int n)
{
	const int capacity = heap_capacity(n);
	// Lengths 16 to 31 share capacity 32, so changes within that range keep the block. A different
	// capacity reallocates, whether larger or smaller.
	if (capacity != m_heap.capacity)
	{
		void* buffer = realloc_internal(m_heap.buffer, static_cast<std::size_t>(capacity),
			static_cast<std::size_t>(m_heap.capacity), swf::MEMHINT_DEFAULT);
		if (!buffer)
			return false;
		m_heap.buffer = static_cast<char*>(buffer);
		m_heap.capacity = capacity;
	}
	const int old = m_heap.size - 1;
	if (n > old)
		std::memset(m_heap.buffer + old, 0, static_cast<std::size_t>(n - old));
	m_heap.size = n + 1;
	m_heap.buffer[n] = 0;
	return true;
}

void kx_string::move_inline(int n)
{
	// Pointer and capacity are saved first because the copy into the inline array overwrites them.
	// Here n is at most 14.
	char* buffer = m_heap.buffer;
	const int capacity = m_heap.capacity;
	std::memcpy(m_local, buffer, static_cast<std::size_t>(n));
	m_local[n] = 0;
	m_local_size = static_cast<int8_t>(n + 1);
	free_internal(buffer, static_cast<std::size_t>(capacity));
}

void kx_string::release()
{
	if (!is_inline())
		free_internal(m_heap.buffer, static_cast<std::size_t>(m_heap.capacity));
	m_local_size = 1;
	m_local[0] = 0;
}

kx_string& kx_string::operator+=(const char* text)
{
	if (text)
		append(text, static_cast<int>(std::strlen(text)));
	return *this;
}

kx_string& kx_string::operator+=(const kx_string& text)
{
	append(text.c_str(), text.size());
	return *this;
}

kx_string& kx_string::operator+=(char c)
{
	append(&c, 1);
	return *this;
}

void kx_string::erase(int start, int count)
{
	const int length = size();
	if (start < 0 || start >= length || count <= 0)
		return;
	if (count > length - start)
		count = length - start;
	char* text = get_buffer();
	// The tail moves down before the string shrinks, because resize may copy only the first bytes
	// back inline. Erasing 2 from position 1 of "abcdef" moves "def" and leaves "adef".
	std::memmove(text + start, text + start + count, static_cast<std::size_t>(length - start - count));
	resize(length - count);
	invalidate_hash();
}

bool kx_string::operator==(const kx_string& other) const
{
	// Compares by length and then all bytes, so zero bytes inside the text count here, unlike in
	// the strcmp comparisons below.
	return size() == other.size() && std::memcmp(c_str(), other.c_str(), static_cast<std::size_t>(size())) == 0;
}

bool kx_string::operator==(const char* text) const
{
	return std::strcmp(c_str(), text ? text : "") == 0;
}

bool kx_string::operator<(const kx_string& other) const
{
	return std::strcmp(c_str(), other.c_str()) < 0;
}

void kx_string::cache_hashi() const
{
	// A hash whose 24 bits all happen to be set looks uncomputed. It is then recalculated on each
	// request, with the same result of -1.
	m_flags = (m_flags & ~k_hash_mask) | (hash_text_nocase(c_str(), size()) & k_hash_mask);
}

int kx_string::stricmp(const char* a, const char* b)
{
	return strcasecmp(a, b);
}

int kx_string::utf8_char_count(const char* data, int bytes)
{
	if (bytes <= 0)
		return 0;
	const char* cursor = data;
	int count = 0;
	while (decode_next_unicode_character(&cursor) != 0)
	{
		++count;
		// The limit is tested after counting, so a two-byte character with a limit of 1 still
		// counts as one.
		if (cursor - data >= bytes)
			break;
	}
	return count;
}

uint32_t kx_string::utf8_char_at(int n) const
{
	const char* cursor = c_str();
	for (uint32_t c = decode_next_unicode_character(&cursor); c != 0; c = decode_next_unicode_character(&cursor))
	{
		// Zero or a negative n gives the first character.
		if (n-- <= 0)
			return c;
	}
	return 0;
}

kx_string kx_string::utf8_substring(int start, int end) const
{
	if (start == end)
		return kx_string();
	const char* cursor = c_str();
	const char* begin = start <= 0 ? cursor : nullptr;
	// The count is the number of characters decoded so far. For characters 1 to 3 of "abcd", the
	// start is marked after "a" and the loop stops after "c", giving "bc". An end below 1 or past
	// the text is never matched, so the piece runs to the end of the text.
	for (int count = 1;; ++count)
	{
		if (decode_next_unicode_character(&cursor) == 0)
			break;
		if (count == start)
			begin = cursor;
		if (count == end)
			break;
	}
	// The start stays null when the loop ends before reaching it, as with start 3 and end 1.
	if (!begin || begin >= cursor)
		return kx_string();
	return kx_string(begin, static_cast<int>(cursor - begin));
}

kx_string kx_string::utf8_to_lower() const
{
	kx_string result;
	const char* cursor = c_str();
	for (uint32_t c = decode_next_unicode_character(&cursor); c != 0; c = decode_next_unicode_character(&cursor))
		result.append_wide_char(map_case(k_lower_table, c));
	return result;
}

kx_string kx_string::utf8_to_upper() const
{
	kx_string result;
	const char* cursor = c_str();
	for (uint32_t c = decode_next_unicode_character(&cursor); c != 0; c = decode_next_unicode_character(&cursor))
		result.append_wide_char(map_case(k_upper_table, c));
	return result;
}

void kx_string::append_wide_char(uint32_t c)
{
	char bytes[8];
	int count = 0;
	encode_unicode_character(bytes, &count, c);
	append(bytes, count);
}

void kx_string::append_wide_char(uint16_t c)
{
	append_wide_char(static_cast<uint32_t>(c));
}

template <typename T>
void kx_string::encode_wide(kx_string* out, const T* wide)
{
	// The first pass adds up the encoded sizes plus one for the terminator, and the second writes
	// into the resized buffer. The units 0x41 and 0xE9 total 1 + 1 + 2 = 4, so the string gets
	// length 3.
	int total = 1;
	for (const T* w = wide; *w; ++w)
		total += encoded_length(*w);
	if (!out->resize(total - 1))
		return;
	char* buffer = out->get_buffer();
	int index = 0;
	for (const T* w = wide; *w; ++w)
		encode_unicode_character(buffer, &index, *w);
	buffer[index] = 0;
	// The bytes were written directly into the buffer, so a hash cached for the old text no longer
	// applies.
	out->invalidate_hash();
}

void kx_string::encode_utf8_from_wchar(kx_string* out, const uint16_t* wide)
{
	encode_wide(out, wide);
}

void kx_string::encode_utf8_from_wchar(kx_string* out, const uint32_t* wide)
{
	encode_wide(out, wide);
}

kx_string string_printf(const char* format, ...)
{
	char buffer[500];
	va_list args;
	va_start(args, format);
	// Longer output is cut to the buffer and still terminated, which the constructor needs to
	// measure it.
	std::vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	return kx_string(buffer);
}

} // namespace swfrt
