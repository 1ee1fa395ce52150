#ifndef SWFRT_BASE_MEMORY_FILE_H
#define SWFRT_BASE_MEMORY_FILE_H

#include "swfrt/base/membuf.h"
#include "swfrt/base/player_allocated.h"

namespace swfrt
{

//! The handle behind a memory kx_file: the bytes and a position. A read-only one wraps the
//! caller's bytes and refuses to grow.
struct memory_file : public player_allocated
{
	memory_file() : position(0), read_only(false) {}
	memory_file(const void* data, int size) : buffer(membuf::READ_ONLY, data, size), position(0), read_only(true) {}

	static int read(void* dst, int bytes, void* data);
	static int write(const void* src, int bytes, void* data);
	static int seek(int position, void* data);
	static int seek_to_end(void* data);
	static int tell(const void* data);
	static bool get_eof(void* data);
	static int close(void* data);

	membuf buffer;
	int position;
	bool read_only;
};

} // namespace swfrt

#endif
