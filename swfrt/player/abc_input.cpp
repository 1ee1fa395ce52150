/*
 * Decodes the number, string and index encodings of a byte code block and stops at its end. Reads
 * pass through a check against the bytes left, and the first fault sets m_failed for good. From
 * then on results are 0 or empty, so a caller can read several fields in a row and test failed()
 * once. Counts and indices are checked here, before they size or address a table.
 */
#include "swfrt/player/abc_input.h"

#include "swfrt/base/kx_string.h"
#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/stream.h"

namespace swfrt
{

abc_input::abc_input(stream* in, int end) : m_in(in), m_end(end), m_failed(false) {}

void abc_input::fail(const char* what, uint32_t value)
{
	if (!m_failed)
		log_error("abc: %s (%u) at byte %d\n", what, value, position());
	m_failed = true;
}

int abc_input::position() const
{
	return m_in->get_position();
}

// Never negative, so the casts to unsigned in the size checks keep their meaning even when the
// stream stands past the end.
int abc_input::bytes_left() const
{
	const int left = m_end - position();
	return left > 0 ? left : 0;
}

bool abc_input::take(int n)
{
	if (m_failed)
		return false;
	if (n > bytes_left())
	{
		fail("block ends inside a record; bytes wanted", static_cast<uint32_t>(n));
		return false;
	}
	return true;
}

uint8_t abc_input::u8()
{
	if (!take(1))
		return 0;
	const uint8_t b = m_in->read_u8();
	if (m_in->is_at_end())
		fail("input ends early; bytes wanted", 1);
	return m_failed ? 0 : b;
}

uint16_t abc_input::u16()
{
	// The low byte is read in a statement of its own, which fixes the order: 0x10 then 0x00 gives
	// 16.
	const uint16_t low = u8();
	return static_cast<uint16_t>(low | (u8() << 8));
}

// Seven bits per byte, lowest first, with the top bit set when more follow: 0xAC 0x02 gives 0x2C +
// (2 << 7) = 300. A failed read gives 0, which also ends the loop.
uint32_t abc_input::u30()
{
	uint32_t value = 0;
	for (int i = 0; i < 5; ++i)
	{
		const uint32_t b = u8();
		value |= (b & 0x7F) << (7 * i);
		if (!(b & 0x80))
			break;
	}
	return m_failed ? 0 : value;
}

double abc_input::d64()
{
	if (!take(8))
		return 0.0;
	const double d = m_in->read_double();
	return m_failed ? 0.0 : d;
}

void abc_input::string(kx_string* out)
{
	const uint32_t length = u30();
	if (length > static_cast<uint32_t>(bytes_left()))
		fail("string longer than the bytes left", length);
	if (m_failed)
	{
		*out = "";
		return;
	}
	m_in->read_string_with_length(static_cast<int>(length), out);
}

void abc_input::bytes(int n, membuf* out)
{
	if (n < 0 || !take(n) || !out->resize(n))
	{
		// When take has already failed the input, this call logs nothing more; it matters for a
		// negative n or a failed resize.
		fail("code bytes not readable", static_cast<uint32_t>(n));
		out->resize(0);
		return;
	}
	if (n > 0 && m_in->read_bytes(out->data(), n) != n)
		fail("input ends early; bytes wanted", static_cast<uint32_t>(n));
}

namespace
{

bool abc_input_fits(uint32_t entries, int min_bytes, int left)
{
	// Multiplied in 64 bits: 0x20000000 entries of 8 bytes would wrap to 0 in 32 bits and pass.
	return static_cast<uint64_t>(entries) * static_cast<uint64_t>(min_bytes) <= static_cast<uint64_t>(left);
}

} // namespace

int abc_input::count(int min_bytes, const char* what)
{
	const uint32_t n = u30();
	if (!abc_input_fits(n, min_bytes, bytes_left()))
		fail(what, n);
	return m_failed ? 0 : static_cast<int>(n);
}

int abc_input::pool_count(int min_bytes, const char* what)
{
	const uint32_t n = u30();
	// Only n - 1 entries are stored, so a count of 1 needs no bytes; the test for 0 keeps the
	// subtraction from wrapping.
	if (n > 0 && !abc_input_fits(n - 1, min_bytes, bytes_left()))
		fail(what, n);
	return m_failed ? 0 : static_cast<int>(n);
}

void abc_input::check_optional(uint32_t value, int table_size, const char* what)
{
	if (value != 0 && value >= static_cast<uint32_t>(table_size))
		fail(what, value);
}

int abc_input::optional_index(int table_size, const char* what)
{
	const uint32_t value = u30();
	check_optional(value, table_size, what);
	return m_failed ? 0 : static_cast<int>(value);
}

int abc_input::required_index(int table_size, const char* what)
{
	const uint32_t value = u30();
	// Unlike an optional index, 0 gets no exception, so an empty table refuses every value.
	if (value >= static_cast<uint32_t>(table_size))
		fail(what, value);
	return m_failed ? 0 : static_cast<int>(value);
}

} // namespace swfrt
