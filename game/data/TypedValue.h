#ifndef KV_GAME_DATA_TYPEDVALUE_H
#define KV_GAME_DATA_TYPEDVALUE_H

#include <cstddef>

#include "core/ByteReader.h"
#include "core/Types.h"

//! The value encodings of the ".she" tables, shared by the stream and the block readers.
namespace typed_value
{

//! Width in bytes of a type code's values; 0 for a code that is not one.
inline std::size_t width(pelune::u8 type)
{
	switch (type)
	{
	case 1:
	case 8:
		return 1;
	case 2:
	case 16:
		return 2;
	case 4:
	case 32:
	case 128:
		return 4;
	default:
		return 0;
	}
}

//! The cell value of width(type) bytes: sign- or zero-extended integers, a float's bits.
inline pelune::u32 decode(pelune::u8 type, const pelune::u8* b)
{
	switch (type)
	{
	case 1:
		return static_cast<pelune::u32>(static_cast<pelune::s32>(static_cast<pelune::s8>(b[0])));
	case 8:
		return b[0];
	case 2:
		return static_cast<pelune::u32>(static_cast<pelune::s32>(pelune::core::readLES16(b)));
	case 16:
		return pelune::core::readLE16(b);
	case 128:
		return (pelune::u32(b[0]) << 24) | (pelune::u32(b[1]) << 16) | (pelune::u32(b[2]) << 8) | b[3];
	default:
		return pelune::core::readLE32(b);
	}
}

//! The line the readers log for an unknown type code.
extern const char* const BadTypeMessage;

} // namespace typed_value

#endif
