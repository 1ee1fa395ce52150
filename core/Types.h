/*
 * Gives the number types of the engine fixed widths, so that layouts and arithmetic do not depend
 * on the compiler's built-in sizes.
 */
#ifndef PELUNE_CORE_TYPES_H
#define PELUNE_CORE_TYPES_H

#include <cstdint>

namespace pelune
{

typedef std::uint8_t u8;
typedef std::int8_t s8;
typedef std::uint16_t u16;
typedef std::int16_t s16;
typedef std::uint32_t u32;
typedef std::int32_t s32;
typedef std::uint64_t u64;
typedef std::int64_t s64;
typedef float f32;
typedef double f64;

static_assert(sizeof(f32) == 4 && sizeof(f64) == 8, "floats must be IEEE single and double");

} // namespace pelune

#endif
