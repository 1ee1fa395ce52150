/*
 * Keeps one heap copy of each text, so equal texts yield the same pointer. Such a pointer holds
 * until clear, which the cache's destructor also runs.
 */
#include "swfrt/player/permanent_string_cache.h"

#include <new>

namespace swfrt
{

const kx_string* permanent_string_cache::intern(const kx_string& text)
{
	permanent_string* found = nullptr;
	if (m_strings.get(string_pointer{&text}, &found))
		return found;
	permanent_string* copy = new (swf::MEMHINT_DEFAULT) permanent_string(text.c_str());
	if (!copy)
		return nullptr;
	// The stored key points at the copy, not at the caller's string, which may be gone by the next
	// lookup. A copy the table can't take is freed at once.
	if (!m_strings.add(string_pointer{copy}, copy))
	{
		destructp(copy);
		return nullptr;
	}
	return copy;
}

void permanent_string_cache::clear()
{
	// The keys point into the strings: take the table away before freeing them.
	hash<string_pointer, permanent_string*, string_pointer_hash> strings(std::move(m_strings));
	for (const auto& e : strings)
		destructp(e.second);
}

namespace
{

permanent_string_cache& static_strings()
{
	static permanent_string_cache s_static_strings;
	return s_static_strings;
}

} // namespace

const kx_string* get_static_string(const kx_string& text)
{
	return static_strings().intern(text);
}

void clear_static_strings()
{
	static_strings().clear();
}

} // namespace swfrt
