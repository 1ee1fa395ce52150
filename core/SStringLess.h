#ifndef PELUNE_CORE_SSTRINGLESS_H
#define PELUNE_CORE_SSTRINGLESS_H

#include <cstring>

namespace pelune
{
namespace core
{

//! Orders zero-terminated strings byte-wise (strcmp); the comparator of maps keyed by such strings.
struct SStringLess
{
	bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

} // namespace core
} // namespace pelune

#endif
