#ifndef SWFRT_BASE_KX_STRINGI_H
#define SWFRT_BASE_KX_STRINGI_H

#include "swfrt/base/kx_string.h"

namespace swfrt
{

//! A kx_string that compares without regard to ASCII case (hash it with get_hashi).
class kx_stringi : public kx_string
{
public:
	kx_stringi() {}
	kx_stringi(const char* text) : kx_string(text) {}
	kx_stringi(const kx_string& text) : kx_string(text) {}

	bool operator==(const kx_stringi& other) const { return equal_nocase(*this, other); }
	bool operator!=(const kx_stringi& other) const { return !(*this == other); }
	bool operator<(const kx_stringi& other) const { return stricmp(c_str(), other.c_str()) < 0; }
};

} // namespace swfrt

#endif
