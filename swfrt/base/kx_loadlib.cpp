/*
 * Builds the file name of a requested library, "libfoo.so" for "foo", prints that it cannot be
 * loaded, and answers each function lookup with null.
 */
#include "swfrt/base/kx_loadlib.h"

#include <cstdio>

#include "swfrt/base/kx_string.h"

namespace swfrt
{

kx_loadlib::kx_loadlib(const char* name)
{
	kx_string file_name("lib");
	file_name += name;
	file_name += ".so";
	std::printf("can't load shared library '%s'\n", file_name.c_str());
}

void* kx_loadlib::get_function(const char*) const
{
	return nullptr;
}

} // namespace swfrt
