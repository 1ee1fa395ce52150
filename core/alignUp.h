#ifndef PELUNE_CORE_ALIGNUP_H
#define PELUNE_CORE_ALIGNUP_H

namespace pelune
{
namespace core
{

//! The smallest multiple of alignment at or above value; value itself for an alignment of 0.
template <class T>
constexpr T alignUp(T value, T alignment)
{
	return alignment ? static_cast<T>(value + (alignment - value % alignment) % alignment) : value;
}

} // namespace core
} // namespace pelune

#endif
