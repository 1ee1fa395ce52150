#ifndef SWFRT_BASE_STREAM_H
#define SWFRT_BASE_STREAM_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"

namespace swfrt
{

class kx_file;
class kx_string;
class membuf;

//! The SWF reader: bit fields most significant bit first, little-endian values, strings, and a
//! stack of open tags so that each tag is left at its recorded end whatever its reader took.
//! Reads past the end of the data give 0 and mark the stream as ended; a movie's tag loop stops
//! there.
class stream : public player_allocated
{
public:
	stream(kx_file* input, bool compressed);
	~stream();

	bool is_compressed() const { return m_compressed; }
	kx_file* get_underlying_stream() const { return m_input; }
	//! True once a read ran past the data, a seek failed or a tag header was refused.
	bool is_at_end() const { return m_at_end; }

	uint32_t read_uint(int bits);
	int32_t read_sint(int bits);
	bool read_bool() { return read_uint(1) != 0; }
	void align() { m_unused_bits = 0; }

	uint8_t read_u8();
	int8_t read_s8() { return static_cast<int8_t>(read_u8()); }
	uint16_t read_u16();
	int16_t read_s16() { return static_cast<int16_t>(read_u16()); }
	uint32_t read_u32();
	int32_t read_s32() { return static_cast<int32_t>(read_u32()); }
	float read_fixed();
	float read_float();
	double read_double();
	float read_float16();
	uint32_t read_vu32();
	//! Reads whole bytes after aligning; what lies past the data reads as 0. Returns the count
	//! actually taken from the input.
	int read_bytes(void* dst, int bytes);

	//! Reads the rest of the open tag into out, growing it only as the bytes arrive: a declared
	//! length that the file does not hold allocates no more than the file has. Returns the count.
	int read_tag_rest(membuf* out);
	//! Bytes from the position to the open tag's end, 0 past it.
	int get_tag_bytes_left() const;

	//! Up to a zero byte, which is taken; the open tag's end also ends the text.
	void read_string(kx_string* out);
	void read_string_with_length(kx_string* out);
	void read_string_with_length(int count, kx_string* out);

	int get_position() const;
	void set_position(int position);

	//! The type of the tag opened; -1 (and no tag opened) when its header does not fit the data
	//! or the tag around it.
	int open_tag();
	//! Open a tag and also give its length (the bytes after the header).
	int open_tag(int* length);
	void close_tag();
	int get_tag_end_position() const;
	int get_open_tag_count() const { return m_tag_stack.size(); }

private:
	stream(const stream&) = delete;
	stream& operator=(const stream&) = delete;

	void set_string(kx_string* out);

	kx_file* m_input;
	bool m_compressed;
	bool m_at_end;
	uint8_t m_current_byte;
	uint8_t m_unused_bits;
	array<int> m_tag_stack;
	array<char> m_string_buffer;
};

} // namespace swfrt

#endif
