#ifndef PELUNE_CORE_FAST_ATOF_H
#define PELUNE_CORE_FAST_ATOF_H

namespace pelune
{
namespace core
{

//! 0, then 10^-1 to 10^-15: the scale of a fraction by its digit count.
extern const float fast_atof_table[16];

//! Parses [-]digits[.digits[e[-]digits]] from text, without skipping anything; writes the
//! value to out and returns the first character not consumed. No locale, no allocation.
const char* fast_atof_move(const char* text, float& out);

//! The float fast_atof_move reads from text.
float fast_atof(const char* text);

} // namespace core
} // namespace pelune

#endif
