#ifndef PELUNE_CORE_STRING_H
#define PELUNE_CORE_STRING_H

#include <string>

#include "core/SAllocator.h"

namespace pelune
{
namespace core
{

//! The engine's strings: standard strings over the engine allocator.
typedef std::basic_string<char, std::char_traits<char>, SAllocator<char> > stringc;
typedef std::basic_string<wchar_t, std::char_traits<wchar_t>, SAllocator<wchar_t> > stringw;

} // namespace core
} // namespace pelune

#endif
