/*
 * Keeps one table of heap and file callbacks, which starts as a copy of the C defaults.
 * Registration overwrites it member by member, and callers read it through a const reference, so a
 * later registration shows through references already handed out.
 */
#include "swfrt/base/host_hooks.h"

#include <cstdio>
#include <cstdlib>

namespace swfrt
{

namespace
{

// Defaults: the C heap, and stdio files.
void* c_alloc(std::size_t size, swf::MemHint)
{
	return std::malloc(size);
}

void c_free(void* p)
{
	std::free(p);
}

void* stdio_open(const char* path, const char* mode)
{
	return std::fopen(path, mode);
}

int stdio_read(void* dst, int bytes, void* handle)
{
	// A negative count cast to size_t would become an enormous request, so it is answered with 0
	// before the cast.
	if (bytes <= 0)
		return 0;
	return static_cast<int>(std::fread(dst, 1, static_cast<std::size_t>(bytes), static_cast<FILE*>(handle)));
}

int stdio_write(const void* src, int bytes, void* handle)
{
	if (bytes <= 0)
		return 0;
	return static_cast<int>(std::fwrite(src, 1, static_cast<std::size_t>(bytes), static_cast<FILE*>(handle)));
}

int stdio_seek(int position, void* handle)
{
	FILE* file = static_cast<FILE*>(handle);
	// fseek by itself drops the end-of-file mark only on success and leaves the error mark set;
	// clearing both lets a handle be read again after a failed read.
	std::clearerr(file);
	return std::fseek(file, position, SEEK_SET) == 0 ? 0 : 4;
}

int stdio_seek_to_end(void* handle)
{
	return std::fseek(static_cast<FILE*>(handle), 0, SEEK_END) == 0 ? 0 : 4;
}

int stdio_tell(const void* handle)
{
	return static_cast<int>(std::ftell(static_cast<FILE*>(const_cast<void*>(handle))));
}

bool stdio_get_eof(void* handle)
{
	// feof turns true only after a read has tried to pass the end, so seeking to the end does not
	// set it.
	return std::feof(static_cast<FILE*>(handle)) != 0;
}

int stdio_close(void* handle)
{
	return std::fclose(static_cast<FILE*>(handle)) == 0 ? 0 : 5;
}

const host_hooks s_defaults = {c_alloc, c_free, stdio_open, stdio_read, stdio_write, stdio_seek, stdio_seek_to_end,
	stdio_tell, stdio_get_eof, stdio_close};
host_hooks s_hooks = s_defaults;

template <typename F>
void keep_or_replace(F& in_force, F given)
{
	// Skipping null members means no slot can become null, as the table starts full.
	if (given)
		in_force = given;
}

} // namespace

void register_host_hooks(const host_hooks& hooks)
{
	keep_or_replace(s_hooks.alloc, hooks.alloc);
	keep_or_replace(s_hooks.free, hooks.free);
	keep_or_replace(s_hooks.open, hooks.open);
	keep_or_replace(s_hooks.read, hooks.read);
	keep_or_replace(s_hooks.write, hooks.write);
	keep_or_replace(s_hooks.seek, hooks.seek);
	keep_or_replace(s_hooks.seek_to_end, hooks.seek_to_end);
	keep_or_replace(s_hooks.tell, hooks.tell);
	keep_or_replace(s_hooks.get_eof, hooks.get_eof);
	keep_or_replace(s_hooks.close, hooks.close);
}

const host_hooks& default_host_hooks()
{
	return s_defaults;
}

const host_hooks& get_host_hooks()
{
	return s_hooks;
}

} // namespace swfrt
