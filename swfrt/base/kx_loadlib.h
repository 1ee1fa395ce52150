#ifndef SWFRT_BASE_KX_LOADLIB_H
#define SWFRT_BASE_KX_LOADLIB_H

#include "swfrt/base/player_allocated.h"

namespace swfrt
{

//! A native plug-in library. The player loads none: it says so and offers no functions.
class kx_loadlib : public player_allocated
{
public:
	//! Prints that "lib" + name + ".so" cannot be loaded.
	explicit kx_loadlib(const char* name);

	void* get_function(const char* name) const;
};

} // namespace swfrt

#endif
