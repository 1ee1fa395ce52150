#include "swfrt/base/host_hooks.h"

#include <cstdio>
#include <cstdlib>

// Defaults: the C heap, and the application's stdio mode of the file hooks.
__attribute__((weak)) void* SwfAlloc(std::size_t size, swf::MemHint)
{
	return std::malloc(size);
}

__attribute__((weak)) void* SwfAlloc(std::size_t size, swf::MemHint, const char*, int)
{
	return std::malloc(size);
}

__attribute__((weak)) void SwfFree(void* p)
{
	std::free(p);
}

__attribute__((weak)) void* fs_open_func(const char* path, const char* mode)
{
	return std::fopen(path, mode);
}

__attribute__((weak)) int fs_read_func(void* dst, int bytes, void* handle)
{
	if (bytes <= 0)
		return 0;
	return static_cast<int>(std::fread(dst, 1, static_cast<std::size_t>(bytes), static_cast<FILE*>(handle)));
}

__attribute__((weak)) int fs_write_func(const void* src, int bytes, void* handle)
{
	if (bytes <= 0)
		return 0;
	return static_cast<int>(std::fwrite(src, 1, static_cast<std::size_t>(bytes), static_cast<FILE*>(handle)));
}

__attribute__((weak)) int fs_seek_func(int position, void* handle)
{
	FILE* file = static_cast<FILE*>(handle);
	std::clearerr(file);
	return std::fseek(file, position, SEEK_SET) == 0 ? 0 : 4;
}

__attribute__((weak)) int fs_seek_to_end_func(void* handle)
{
	return std::fseek(static_cast<FILE*>(handle), 0, SEEK_END) == 0 ? 0 : 4;
}

__attribute__((weak)) int fs_tell_func(const void* handle)
{
	return static_cast<int>(std::ftell(static_cast<FILE*>(const_cast<void*>(handle))));
}

__attribute__((weak)) bool fs_get_eof_func(void* handle)
{
	return std::feof(static_cast<FILE*>(handle)) != 0;
}

__attribute__((weak)) int fs_close_func(void* handle)
{
	return std::fclose(static_cast<FILE*>(handle)) == 0 ? 0 : 5;
}
