/*
 * Reads and writes little-endian values through small byte buffers, with the reader counting down
 * the bytes left in its file.
 */
#include "swfrt/render/shapes/cache_reader.h"

#include "core/ByteReader.h"
#include "swfrt/base/kx_file.h"

namespace swfrt
{

cache_reader::cache_reader(kx_file* in) : m_in(in), m_remaining(0)
{
	// A null file leaves zero bytes remaining, so reads fail before m_in is used.
	if (!in)
		return;
	const int start = in->get_position();
	in->go_to_end();
	const int end = in->get_position();
	in->set_position(start);
	m_remaining = end > start ? end - start : 0;
}

bool cache_reader::read_raw(void* dst, int bytes)
{
	if (m_remaining < bytes || m_in->read_bytes(dst, bytes) != bytes)
	{
		// After one failure nothing remains, so later reads fail too instead of resuming midway
		// through a record.
		m_remaining = 0;
		return false;
	}
	m_remaining -= bytes;
	return true;
}

bool cache_reader::read_u8(uint8_t* out)
{
	return read_raw(out, 1);
}

bool cache_reader::read_i32(int32_t* out)
{
	uint8_t b[4];
	if (!read_raw(b, 4))
		return false;
	*out = pelune::core::readLES32(b);
	return true;
}

bool cache_reader::read_f32(float* out)
{
	uint8_t b[4];
	if (!read_raw(b, 4))
		return false;
	*out = pelune::core::readLEF32(b);
	return true;
}

bool cache_reader::read_count(int record_bytes, int* out)
{
	int32_t n = 0;
	// Dividing avoids the overflow that n * record_bytes could cause: 100 bytes left and 12-byte
	// records allow at most 8.
	if (!read_i32(&n) || n < 0 || (record_bytes > 0 && n > m_remaining / record_bytes))
		return false;
	*out = n;
	return true;
}

void write_cache_i32(kx_file* out, int32_t v)
{
	uint8_t b[4];
	pelune::core::writeLE32(b, static_cast<uint32_t>(v));
	out->write_bytes(b, 4);
}

void write_cache_f32(kx_file* out, float v)
{
	uint8_t b[4];
	pelune::core::writeLEF32(b, v);
	out->write_bytes(b, 4);
}

} // namespace swfrt
