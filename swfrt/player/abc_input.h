#ifndef SWFRT_PLAYER_ABC_INPUT_H
#define SWFRT_PLAYER_ABC_INPUT_H

#include <cstdint>

namespace swfrt
{

class kx_string;
class membuf;
class stream;

//! The reading side of an ABC block: the block's encodings over a stream, up to a known end.
//! The first read past the end, the first count the bytes left cannot hold and the first index
//! outside its table log one line and fail the input; every later read answers 0.
class abc_input
{
public:
	//! Reads from the stream's position up to the position end.
	abc_input(stream* in, int end);

	bool failed() const { return m_failed; }
	//! Logs "abc: <text>" at the current position, once.
	void fail(const char* what, uint32_t value);

	uint8_t u8();
	uint16_t u16();
	//! Five bytes at most, the bits above 31 lost; no sign extension.
	uint32_t u30();
	double d64();
	//! A u30 byte length and that many bytes of text, up to the first zero byte.
	void string(kx_string* out);
	//! n bytes into out (resized to n).
	void bytes(int n, membuf* out);

	//! A u30 count of entries of at least min_bytes each, which the bytes left must hold.
	int count(int min_bytes, const char* what);
	//! The count of a constant pool table, whose entry 0 is not in the block.
	int pool_count(int min_bytes, const char* what);
	//! A u30 index that is 0 ("none") or below table_size.
	int optional_index(int table_size, const char* what);
	//! A u30 index below table_size.
	int required_index(int table_size, const char* what);
	//! value is 0 or below table_size; fails the input otherwise.
	void check_optional(uint32_t value, int table_size, const char* what);

	int bytes_left() const;
	int position() const;

private:
	abc_input(const abc_input&) = delete;
	abc_input& operator=(const abc_input&) = delete;

	bool take(int n);

	stream* m_in;
	int m_end;
	bool m_failed;
};

} // namespace swfrt

#endif
