#ifndef SWFRT_PLAYER_STRINGI_POINTER_H
#define SWFRT_PLAYER_STRINGI_POINTER_H

#include <cstdint>

#include "swfrt/base/kx_string.h"

namespace swfrt
{

//! A member-table key: a pointer to an interned name. Interned names of one table are usually
//! the same pointer, so that is tried before the text, which is compared ignoring case.
struct stringi_pointer
{
	const kx_string* m_string;

	explicit stringi_pointer(const kx_string* s = nullptr) : m_string(s) {}
	bool operator==(const stringi_pointer& other) const
	{
		return m_string == other.m_string || kx_string::equal_nocase(*m_string, *other.m_string);
	}
};

struct stringi_pointer_hash
{
	uint32_t operator()(const stringi_pointer& key) const { return static_cast<uint32_t>(key.m_string->get_hashi()); }
};

} // namespace swfrt

#endif
