#ifndef SWFRT_BASE_KX_FILE_H
#define SWFRT_BASE_KX_FILE_H

#include <cstdio>

#include "swfrt/base/player_allocated.h"

namespace swfrt
{

class membuf;

//! Every byte source of the player: seven functions over an opaque handle, so that one reader
//! works on game files, stdio streams, memory, a read-ahead window or an inflater alike.
//! Operations on a file that did not open (or was closed) do nothing and return 0.
class kx_file : public player_allocated
{
public:
	typedef int (*read_func)(void* dst, int bytes, void* data);
	typedef int (*write_func)(const void* src, int bytes, void* data);
	typedef int (*seek_func)(int position, void* data);
	typedef int (*seek_to_end_func)(void* data);
	typedef int (*tell_func)(const void* data);
	typedef bool (*get_eof_func)(void* data);
	typedef int (*close_func)(void* data);

	//! Results of the functions, and the file's own error.
	enum error_code
	{
		KX_FILE_NO_ERROR = 0,
		KX_FILE_OPEN_ERROR = 1,
		KX_FILE_SEEK_ERROR = 4,
		KX_FILE_CLOSE_ERROR = 5
	};

	enum memory_buffer_enum
	{
		memory_buffer
	};

	kx_file(void* data, read_func read, write_func write, seek_func seek, seek_to_end_func seek_to_end,
		tell_func tell, get_eof_func get_eof, close_func close);
	//! Through the application's file hooks; get_error() is KX_FILE_OPEN_ERROR when the file did not open.
	kx_file(const char* path, const char* mode);
	//! A stdio stream, closed with the file only when auto_close is set.
	kx_file(FILE* file, bool auto_close);
	//! An empty, growable memory file.
	explicit kx_file(memory_buffer_enum);
	//! A read-only memory file over size bytes of the caller's data (not copied, not freed).
	kx_file(memory_buffer_enum, int size, void* data);
	~kx_file();

	int get_error() const { return m_error; }
	int read_bytes(void* dst, int bytes);
	int write_bytes(const void* src, int bytes);
	int set_position(int position);
	int go_to_end();
	int get_position() const;
	bool get_eof();
	//! Releases the handle (the close function's result, 0 when there is none); the file is
	//! unusable afterwards.
	int close();

	//! Reads into the buffer's existing bytes, never growing it; bytes -1 means the buffer's
	//! size. Returns the count read.
	int read_fully(membuf* buffer, int bytes = -1);
	//! Moves bytes from source in chunks of 4096; returns the count written.
	int copy_bytes(kx_file* source, int bytes);
	//! Copies the source byte by byte until its end or an error; returns the count copied.
	int copy_from(kx_file* source);
	//! Appends everything up to the end of data; returns the count appended.
	int copy_to(membuf* buffer);
	//! Writes s with its terminating zero.
	int write_string(const char* s);
	//! Reads bytes until the delimiter, which becomes 0: returns the count before it. With no
	//! delimiter in max_bytes bytes (or at the end of data) the last byte read becomes 0 and
	//! the result is -1.
	int read_string(char* buffer, int max_bytes, char delimiter);
	//! Formats into 1000 bytes at most and writes the text without its terminator.
	int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
	kx_file(const kx_file&) = delete;
	kx_file& operator=(const kx_file&) = delete;

	void forget();

	void* m_data;
	read_func m_read;
	write_func m_write;
	seek_func m_seek;
	seek_to_end_func m_seek_to_end;
	tell_func m_tell;
	get_eof_func m_get_eof;
	close_func m_close;
	int m_error;
};

//! A new file reading source through a 4096-byte window; closing it leaves the source open.
//! Null when no memory was left.
kx_file* get_buffered_file(kx_file* source);

} // namespace swfrt

#endif
