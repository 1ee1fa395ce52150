#ifndef SWFRT_PLAYER_PERMANENT_STRING_CACHE_H
#define SWFRT_PLAYER_PERMANENT_STRING_CACHE_H

#include <cstdint>

#include "swfrt/base/hash.h"
#include "swfrt/base/permanent_string.h"

namespace swfrt
{

//! Interned texts: one permanent copy of each text (compared case-sensitively), freed with the
//! table, so values may refer to them without copying.
class permanent_string_cache
{
public:
	permanent_string_cache() {}
	~permanent_string_cache() { clear(); }

	//! The interned copy of text, made on first use; null when the heap gave no block.
	const kx_string* intern(const kx_string& text);
	int size() const { return m_strings.size(); }
	//! Frees every interned string.
	void clear();

private:
	permanent_string_cache(const permanent_string_cache&) = delete;
	permanent_string_cache& operator=(const permanent_string_cache&) = delete;

	struct string_pointer
	{
		const kx_string* m_string;
		bool operator==(const string_pointer& other) const { return *m_string == *other.m_string; }
	};
	struct string_pointer_hash
	{
		uint32_t operator()(const string_pointer& key) const { return static_cast<uint32_t>(key.m_string->get_hashi()); }
	};

	hash<string_pointer, permanent_string*, string_pointer_hash> m_strings;
};

//! Interns in the process-wide table, used where no player is at hand.
const kx_string* get_static_string(const kx_string& text);
//! Frees the process-wide table's strings (host shutdown).
void clear_static_strings();

} // namespace swfrt

#endif
