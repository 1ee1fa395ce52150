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

namespace swfrt
{

//! The application's hooks for the Flash player: its heap and its files. Until the application
//! registers its own, the player uses the C heap and stdio.
struct host_hooks
{
	//! Returns a block of size bytes, or null when the heap is exhausted.
	void* (*alloc)(std::size_t size, swf::MemHint hint);
	//! Releases a block of alloc; null is allowed.
	void (*free)(void* p);
	//! Opens a file for the player; null when it cannot be opened.
	void* (*open)(const char* path, const char* mode);
	//! Reads up to bytes; returns the count read.
	int (*read)(void* dst, int bytes, void* handle);
	//! Returns the count written (0 where the file is read-only).
	int (*write)(const void* src, int bytes, void* handle);
	//! Absolute seek: 0, or an error code (4 when it failed; the engine's files answer -1 at the end).
	int (*seek)(int position, void* handle);
	int (*seek_to_end)(void* handle);
	int (*tell)(const void* handle);
	bool (*get_eof)(void* handle);
	//! Releases the handle: 0, or 5 when closing failed.
	int (*close)(void* handle);
};

//! Puts the given hooks in force; a null member keeps the one in force. The heap hooks must be
//! registered before the player allocates anything: a block goes back to the heap it came from.
void register_host_hooks(const host_hooks& hooks);
//! The hooks in force, every member set.
const host_hooks& get_host_hooks();
//! The defaults: the C heap and stdio files (a handle is a FILE*).
const host_hooks& default_host_hooks();

} // namespace swfrt

#endif
