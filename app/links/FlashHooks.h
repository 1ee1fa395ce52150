#ifndef KV_APP_LINKS_FLASHHOOKS_H
#define KV_APP_LINKS_FLASHHOOKS_H

#include <cstddef>

#include "swfrt/base/host_hooks.h"

//! Puts the hooks below in force in the Flash player; the application calls it at start-up,
//! before the player allocates anything.
void register_flash_hooks();

// The Flash player's hooks: the C heap, and read-only engine files opened by plain name
// through the file system's name map (not the mounted archives).
void* SwfAlloc(std::size_t size, swf::MemHint hint);
void SwfFree(void* p);
void* fs_open_func(const char* path, const char* mode);
int fs_read_func(void* buffer, int count, void* handle);
int fs_write_func(const void* src, int bytes, void* handle);
int fs_seek_func(int position, void* handle);
int fs_seek_to_end_func(void* handle);
int fs_tell_func(const void* handle);
bool fs_get_eof_func(void* handle);
int fs_close_func(void* handle);

//! The TrueType font for the options' language (the movie's font name, bold and italic do
//! not change it), as a file name copied into out. False when out cannot hold it.
bool get_fontfile(const char* fontName, bool bold, bool italic, char* out, int outSize);

#endif
