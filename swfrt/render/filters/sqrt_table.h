#ifndef SWFRT_RENDER_SQRT_TABLE_H
#define SWFRT_RENDER_SQRT_TABLE_H

#include <cstdint>

namespace swfrt
{

//! Entry i is the integer part of sqrt(255 x i): 0, 15, 22, 27, 31, ..., 254, 255. It brightens
//! the soft edges of glows and undoes alpha premultiplication.
extern const uint8_t (&sqrt_table)[256];

} // namespace swfrt

#endif
