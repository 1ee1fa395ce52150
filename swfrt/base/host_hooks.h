#ifndef SWFRT_BASE_HOST_HOOKS_H
#define SWFRT_BASE_HOST_HOOKS_H

#include <cstddef>

namespace swf
{

//! Hint handed to the allocation hooks about a block's use; the player always passes 0.
enum MemHint
{
	MEMHINT_DEFAULT = 0
};

} // namespace swf

// The application's hooks for the Flash player. This library holds defaults over the C heap
// and stdio; an application that defines these functions replaces them.

//! Returns a block of size bytes, or null when the heap is exhausted.
void* SwfAlloc(std::size_t size, swf::MemHint hint);
void* SwfAlloc(std::size_t size, swf::MemHint hint, const char* file, int line);
//! Releases a block of SwfAlloc; null is allowed.
void SwfFree(void* p);

//! Opens a file for the player; null when it cannot be opened.
void* fs_open_func(const char* path, const char* mode);
//! Reads up to bytes; returns the count read.
int fs_read_func(void* dst, int bytes, void* handle);
//! Returns the count written (0 where the file is read-only).
int fs_write_func(const void* src, int bytes, void* handle);
//! Absolute seek: 0, or an error code (4 when it failed; the engine's files answer -1 at the end).
int fs_seek_func(int position, void* handle);
int fs_seek_to_end_func(void* handle);
int fs_tell_func(const void* handle);
bool fs_get_eof_func(void* handle);
//! Releases the handle: 0, or 5 when closing failed.
int fs_close_func(void* handle);

#endif
