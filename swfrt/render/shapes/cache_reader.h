#ifndef SWFRT_RENDER_CACHE_READER_H
#define SWFRT_RENDER_CACHE_READER_H

#include <cstdint>

namespace swfrt
{

class kx_file;

//! Little-endian reads of a movie cache file that never pass its end: every read checks the
//! bytes left first, and counts are checked against them before anything is allocated.
class cache_reader
{
public:
	//! Measures the file from its current position to its end.
	explicit cache_reader(kx_file* in);

	bool read_u8(uint8_t* out);
	bool read_i32(int32_t* out);
	bool read_f32(float* out);
	//! A count of records of at least record_bytes each that the rest of the file can hold.
	bool read_count(int record_bytes, int* out);
	int remaining() const { return m_remaining; }

private:
	bool read_raw(void* dst, int bytes);

	kx_file* m_in;
	int m_remaining;
};

//! Little-endian writes of the same records.
void write_cache_i32(kx_file* out, int32_t v);
void write_cache_f32(kx_file* out, float v);

} // namespace swfrt

#endif
