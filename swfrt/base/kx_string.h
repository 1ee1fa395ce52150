#ifndef SWFRT_BASE_KX_STRING_H
#define SWFRT_BASE_KX_STRING_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace swfrt
{

//! The player's string: zero-terminated bytes (UTF-8 by convention, unchecked), kept inline up
//! to 14 characters and on the player's heap beyond, with a cached case-insensitive hash.
class kx_string
{
public:
	kx_string();
	//! Null gives the empty string.
	kx_string(const char* text);
	kx_string(const char* data, int bytes);
	//! Copies the text and the cached hash (computing the source's first); the copy is not permanent.
	kx_string(const kx_string& other);
	kx_string(kx_string&& other) noexcept;
	~kx_string();

	kx_string& operator=(const kx_string& other);
	kx_string& operator=(kx_string&& other) noexcept;
	kx_string& operator=(const char* text);

	//! Length in bytes, without the terminator.
	int size() const { return is_inline() ? m_local_size - 1 : m_heap.size - 1; }
	int length() const { return size(); }
	bool empty() const { return size() == 0; }
	const char* c_str() const { return is_inline() ? m_local : m_heap.buffer; }
	//! Room for size() bytes and the terminator, for callers that fill a resized string.
	char* get_buffer() { return is_inline() ? m_local : m_heap.buffer; }
	char operator[](int i) const { return c_str()[i]; }

	//! Sets the length to n characters (new ones are zero); false when the heap gave no block,
	//! leaving the string as it was. Heap capacities are n + 1 rounded up to 16 bytes.
	bool resize(int n);

	kx_string& operator+=(const char* text);
	kx_string& operator+=(const kx_string& text);
	kx_string& operator+=(char c);
	//! Removes count bytes from start (clamped to the text).
	void erase(int start, int count);

	bool operator==(const kx_string& other) const;
	bool operator!=(const kx_string& other) const { return !(*this == other); }
	bool operator==(const char* text) const;
	bool operator!=(const char* text) const { return !(*this == text); }
	bool operator<(const kx_string& other) const;

	//! Case-insensitive hash (ASCII), signed 24-bit, computed once and cached.
	int get_hashi() const
	{
		if ((m_flags & k_hash_mask) == k_hash_mask)
			cache_hashi();
		// Sign-extend the 24 bits.
		return static_cast<int>((m_flags & k_hash_mask) ^ 0x800000u) - 0x800000;
	}
	//! Set on interned names of the player, which may be referenced without copying.
	bool is_permanent() const { return (m_flags & k_permanent_bit) != 0; }

	//! strcasecmp: negative, 0 or positive.
	static int stricmp(const char* a, const char* b);
	//! Whether stricmp answers 0 for the two texts, without a library call for texts of one size.
	static bool equal_nocase(const kx_string& a, const kx_string& b)
	{
		const int n = a.size();
		// Texts holding a zero byte end there for stricmp, whatever their sizes.
		if (n != b.size())
			return stricmp(a.c_str(), b.c_str()) == 0;
		const unsigned char* x = reinterpret_cast<const unsigned char*>(a.c_str());
		const unsigned char* y = reinterpret_cast<const unsigned char*>(b.c_str());
		// Names are mostly spelt alike.
		if (same_bytes(x, y, n))
			return true;
		for (int i = 0; i < n; ++i)
		{
			const unsigned c = x[i] | 0x20u;
			if (x[i] == y[i] ? x[i] == 0 : (c != (y[i] | 0x20u) || c - 'a' > 'z' - 'a'))
				return x[i] == y[i];
		}
		return true;
	}
	//! Whether the first n bytes of x and y are equal; up to 16 bytes without a library call,
	//! by two loads that may overlap and never reach past byte n - 1.
	static bool same_bytes(const unsigned char* x, const unsigned char* y, int n)
	{
		if (n > 16)
			return std::memcmp(x, y, static_cast<std::size_t>(n)) == 0;
		if (n >= 8)
			return load<uint64_t>(x) == load<uint64_t>(y) && load<uint64_t>(x + n - 8) == load<uint64_t>(y + n - 8);
		if (n >= 4)
			return load<uint32_t>(x) == load<uint32_t>(y) && load<uint32_t>(x + n - 4) == load<uint32_t>(y + n - 4);
		if (n >= 2)
			return load<uint16_t>(x) == load<uint16_t>(y) && x[n - 1] == y[n - 1];
		return n <= 0 || x[0] == y[0];
	}
	//! UTF-8 characters that begin in the first bytes of data (a character crossing the end counts).
	static int utf8_char_count(const char* data, int bytes);
	int utf8_length() const { return utf8_char_count(c_str(), size()); }
	//! Code point of the n-th character, 0 past the end.
	uint32_t utf8_char_at(int n) const;
	//! Characters [start, end).
	kx_string utf8_substring(int start, int end) const;
	//! Code points up to 255 are mapped (ASCII letters); larger ones stay as they are.
	kx_string utf8_to_lower() const;
	kx_string utf8_to_upper() const;
	void append_wide_char(uint32_t c);
	void append_wide_char(uint16_t c);
	//! Replaces *out with the UTF-8 form of a zero-terminated wide string, one code point a unit.
	static void encode_utf8_from_wchar(kx_string* out, const uint16_t* wide);
	static void encode_utf8_from_wchar(kx_string* out, const uint32_t* wide);

protected:
	void set_permanent() { m_flags |= k_permanent_bit; }

private:
	static const int k_local_bytes = 15;
	static const uint32_t k_hash_mask = 0xFFFFFFu;
	static const uint32_t k_permanent_bit = 1u << 24;

	struct heap_form
	{
		int size;
		int capacity;
		char* buffer;
	};

	template <typename T>
	static T load(const unsigned char* p)
	{
		T v;
		std::memcpy(&v, p, sizeof(T));
		return v;
	}
	bool is_inline() const { return m_local_size >= 0; }
	void invalidate_hash() const { m_flags |= k_hash_mask; }
	void cache_hashi() const;
	void copy_hash(const kx_string& other);
	void take(kx_string& other);
	void assign(const char* data, int bytes);
	void append(const char* data, int bytes);
	bool move_to_heap(int n);
	bool resize_heap(int n);
	void move_inline(int n);
	void release();
	template <typename T>
	static void encode_wide(kx_string* out, const T* wide);

	union
	{
		char m_local[k_local_bytes];
		heap_form m_heap;
	};
	//! Length + 1 while inline, -1 on the heap.
	int8_t m_local_size;
	//! Low 24 bits: the cached hash (all set: not computed); bit 24: permanent.
	mutable uint32_t m_flags;
};

//! The formatted text, at most 499 bytes.
kx_string string_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace swfrt

#endif
