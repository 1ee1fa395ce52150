#ifndef PELUNE_CORE_GETSTRINGS_H
#define PELUNE_CORE_GETSTRINGS_H

namespace pelune
{
namespace core
{

//! Name table of enumeration E: zero-terminated names indexed by value, ended by a null entry.
//! Each enumeration provides `const char* const* getStringsInternal(E*)` next to its declaration.
template <class E>
const char* const* getStrings()
{
	return getStringsInternal(static_cast<E*>(nullptr));
}

} // namespace core
} // namespace pelune

#endif
