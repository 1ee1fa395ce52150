#ifndef PELUNE_CORE_TOLOWERASCII_H
#define PELUNE_CORE_TOLOWERASCII_H

namespace pelune
{
namespace core
{

//! 'A' to 'Z' become 'a' to 'z'; every other character stays (no locale is consulted).
template <class C>
constexpr C toLowerAscii(C c)
{
	return c >= C('A') && c <= C('Z') ? static_cast<C>(c - C('A') + C('a')) : c;
}

} // namespace core
} // namespace pelune

#endif
