#ifndef SWFRT_BASE_PERMANENT_STRING_H
#define SWFRT_BASE_PERMANENT_STRING_H

#include "swfrt/base/kx_string.h"

namespace swfrt
{

//! A name interned by the player: its text may be referenced without copying. Copies of it
//! are ordinary strings.
class permanent_string : public kx_string
{
public:
	explicit permanent_string(const char* text) : kx_string(text) { set_permanent(); }
};

} // namespace swfrt

#endif
