#ifndef SWFRT_PLAYER_AS_STRING_H
#define SWFRT_PLAYER_AS_STRING_H

#include "swfrt/base/kx_string.h"
#include "swfrt/base/ref_counted.h"

namespace swfrt
{

//! One text shared by reference count between string values.
class as_string : public ref_counted
{
public:
	explicit as_string(const char* text) : m_string(text) {}

	kx_string m_string;
};

} // namespace swfrt

#endif
