/*
 * Decodes bit fields, numbers, strings and nested tags from a kx_file. Bit reads draw on
 * m_current_byte and m_unused_bits, while whole-byte reads go through read_bytes, which first
 * drops leftover bits. Missing data reads as 0 and sets m_at_end, which nothing here clears, so
 * loops over the data must test it. open_tag pushes a tag's end position and close_tag pops it and
 * seeks there, so each successful open needs its close.
 */
#include "swfrt/base/stream.h"

#include <cstring>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"

namespace swfrt
{

namespace
{

const int k_string_reserve = 256;
//! The first step of read_tag_rest; each further step doubles, up to the last.
const int k_first_rest_step = 4096;
const int k_last_rest_step = 1 << 20;

} // namespace

stream::stream(kx_file* input, bool compressed)
	: m_input(input), m_compressed(compressed), m_at_end(false), m_current_byte(0), m_unused_bits(0)
{
	m_string_buffer.reserve(k_string_reserve);
}

stream::~stream() {}

int stream::read_bytes(void* dst, int bytes)
{
	align();
	if (bytes <= 0)
		return 0;
	const int got = m_input ? m_input->read_bytes(dst, bytes) : 0;
	const int kept = got < 0 ? 0 : got;
	// The zero fill lets the fixed-size readers use their local buffers unchecked: with a single
	// byte 0x05 left, read_u16 gives 5.
	if (kept < bytes)
	{
		std::memset(static_cast<char*>(dst) + kept, 0, static_cast<std::size_t>(bytes - kept));
		m_at_end = true;
	}
	return kept;
}

// Takes bits from the top of each byte down. With the byte 0xB4 (10110100), read_uint(3) gives
// 101, or 5, and leaves five bits; read_uint(7) then shifts those, 10100, up by two and fills the
// gap with the top two bits of the next byte.
uint32_t stream::read_uint(int bits)
{
	uint32_t result = 0;
	int needed = bits;
	while (needed > 0)
	{
		if (m_unused_bits == 0)
		{
			uint8_t next = 0;
			if (!m_input || m_input->read_bytes(&next, 1) != 1)
			{
				m_at_end = true;
				next = 0;
			}
			m_current_byte = next;
			m_unused_bits = 8;
			continue;
		}
		const uint32_t unread = m_current_byte & ((1u << m_unused_bits) - 1);
		if (needed >= m_unused_bits)
		{
			needed -= m_unused_bits;
			// Shifting a 32-bit value by 32 or more is undefined, so for requests over 32 bits the
			// leading bits are dropped and the last 32 are kept.
			result |= needed >= 32 ? 0 : unread << needed;
			m_unused_bits = 0;
		}
		else
		{
			m_unused_bits = static_cast<uint8_t>(m_unused_bits - needed);
			result |= unread >> m_unused_bits;
			needed = 0;
		}
	}
	return result;
}

int32_t stream::read_sint(int bits)
{
	uint32_t v = read_uint(bits);
	// Copies the sign bit upward: five bits 11101 read as 29 and become -3. At 32 bits the sign is
	// already in place, and the shift below would be undefined.
	if (bits > 0 && bits < 32 && (v & (1u << (bits - 1))))
		v |= ~0u << bits;
	return static_cast<int32_t>(v);
}

uint8_t stream::read_u8()
{
	uint8_t b = 0;
	read_bytes(&b, 1);
	return b;
}

uint16_t stream::read_u16()
{
	uint8_t b[2];
	read_bytes(b, 2);
	return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t stream::read_u32()
{
	uint8_t b[4];
	read_bytes(b, 4);
	return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16)
		| (static_cast<uint32_t>(b[3]) << 24);
}

float stream::read_fixed()
{
	return static_cast<float>(read_s32()) * (1.0f / 65536.0f);
}

float stream::read_float()
{
	const uint32_t bits = read_u32();
	float f;
	std::memcpy(&f, &bits, sizeof f);
	return f;
}

double stream::read_double()
{
	const uint64_t low = read_u32();
	const uint64_t high = read_u32();
	const uint64_t bits = low | (high << 32);
	double d;
	std::memcpy(&d, &bits, sizeof d);
	return d;
}

float stream::read_float16()
{
	const uint32_t h = read_u16();
	// Adding 111 turns bias 16 into the float's 127: 0x4000 has exponent 16, which becomes 127,
	// and so gives 1.0.
	const uint32_t exponent = (h >> 10) & 0x1F;
	// The SWF half has an exponent bias of 16 and no infinities.
	const uint32_t bits = ((h & 0x8000u) << 16) | (exponent ? (exponent + 111) << 23 : 0) | ((h & 0x3FFu) << 13);
	float f;
	std::memcpy(&f, &bits, sizeof f);
	return f;
}

// Each byte gives seven bits, lowest group first, and its top bit says that another follows: 0xAC
// 0x02 gives 44 + (2 << 7) = 300. The loop ends after five bytes even if the fifth has its top bit
// set.
uint32_t stream::read_vu32()
{
	uint32_t result = 0;
	for (int i = 0; i < 5; ++i)
	{
		const uint32_t b = read_u8();
		result |= (b & 0x7F) << (7 * i);
		if (!(b & 0x80))
			break;
	}
	return result;
}

void stream::set_string(kx_string* out)
{
	m_string_buffer.push_back(0);
	*out = m_string_buffer.size() > 0 ? &m_string_buffer[0] : "";
}

int stream::read_tag_rest(membuf* out)
{
	align();
	const int wanted = get_tag_bytes_left();
	int have = 0;
	int step = k_first_rest_step;
	while (have < wanted)
	{
		// For 10000 bytes this asks for 4096 and then the remaining 5904, since the step has by
		// then grown to 8192.
		const int n = wanted - have < step ? wanted - have : step;
		if (!out->resize(have + n))
		{
			log_error("error: no memory for %d bytes of tag data\n", have + n);
			break;
		}
		const int got = m_input ? m_input->read_bytes(static_cast<char*>(out->data()) + have, n) : 0;
		have += got > 0 ? got : 0;
		if (got < n)
		{
			m_at_end = true;
			break;
		}
		if (step < k_last_rest_step)
			step *= 2;
	}
	// Trims the space reserved for bytes that did not arrive, so that out's size matches the
	// returned count.
	out->resize(have);
	return have;
}

int stream::get_tag_bytes_left() const
{
	const int left = get_tag_end_position() - get_position();
	return left > 0 ? left : 0;
}

void stream::read_string(kx_string* out)
{
	align();
	m_string_buffer.resize(0);
	// Reading on to a zero byte past the tag would make close_tag seek back.
	const bool bounded = !m_tag_stack.empty();
	const int end = bounded ? m_tag_stack.back() : 0;
	for (;;)
	{
		if (bounded && get_position() >= end)
			break;
		const uint8_t c = read_u8();
		if (c == 0)
			break;
		m_string_buffer.push_back(static_cast<char>(c));
		if (m_at_end)
			break;
	}
	set_string(out);
}

void stream::read_string_with_length(kx_string* out)
{
	read_string_with_length(read_u8(), out);
}

void stream::read_string_with_length(int count, kx_string* out)
{
	align();
	m_string_buffer.resize(0);
	for (int i = 0; i < count && !m_at_end; ++i)
		m_string_buffer.push_back(static_cast<char>(read_u8()));
	set_string(out);
}

int stream::get_position() const
{
	return m_input ? m_input->get_position() : 0;
}

void stream::set_position(int position)
{
	// Bits left from the old position must not be mixed into reads at the new one.
	align();
	// Seek results differ between sources: the position reached is what counts.
	if (!m_input)
		m_at_end = true;
	else if (m_input->set_position(position), m_input->get_position() != position)
		m_at_end = true;
}

int stream::open_tag()
{
	int length;
	return open_tag(&length);
}

int stream::open_tag(int* length)
{
	align();
	// The low six bits hold the length and the rest the type: 0x0243 is type 9 with 3 bytes. A
	// length of 63 means that the real one follows in 32 bits.
	const uint16_t header = read_u16();
	const int type = header >> 6;
	int32_t tag_length = header & 0x3F;
	if (tag_length == 0x3F)
		tag_length = read_s32();
	const int start = get_position();
	if (m_at_end || (!m_tag_stack.empty() && start > m_tag_stack.back()))
	{
		log_error("stream::open_tag() -- the data ends inside a tag header; stopping\n");
		*length = 0;
		return -1;
	}
	// A length of 2^31 or more would put the end before the tag and make the reader loop.
	if (tag_length < 0 || static_cast<int64_t>(start) + tag_length > 0x7FFFFFFF)
	{
		log_error("stream::open_tag() -- tag type %d has a bad length; stopping\n", type);
		// The tag is still pushed, with length 0, and its type returned, so the caller closes it
		// as usual and then finds the stream ended.
		m_at_end = true;
		tag_length = 0;
	}
	*length = tag_length;
	m_tag_stack.push_back(start + tag_length);
	return type;
}

void stream::close_tag()
{
	if (m_tag_stack.empty())
		return;
	const int end = m_tag_stack.back();
	m_tag_stack.pop_back();
	set_position(end);
}

int stream::get_tag_end_position() const
{
	return m_tag_stack.empty() ? get_position() : m_tag_stack.back();
}

} // namespace swfrt
