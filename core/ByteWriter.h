#ifndef PELUNE_CORE_BYTEWRITER_H
#define PELUNE_CORE_BYTEWRITER_H

#include "core/ByteReader.h"

namespace pelune
{
namespace core
{

//! Little-endian writes into a fixed span. A write that would pass the end returns false
//! and changes nothing.
class ByteWriter
{
public:
	ByteWriter(void* data, std::size_t size) noexcept
		: Begin(static_cast<u8*>(data)), Size(data ? size : 0), Pos(0) {}

	u8* data() const noexcept { return Begin; }
	std::size_t size() const noexcept { return Size; }
	std::size_t position() const noexcept { return Pos; }
	std::size_t remaining() const noexcept { return Size - Pos; }

	bool seek(std::size_t pos) noexcept
	{
		if (pos > Size)
			return false;
		Pos = pos;
		return true;
	}

	bool writeU8(u8 v) noexcept { return write(v); }
	bool writeU16(u16 v) noexcept { return write(v); }
	bool writeS16(s16 v) noexcept { return write(v); }
	bool writeU32(u32 v) noexcept { return write(v); }
	bool writeS32(s32 v) noexcept { return write(v); }
	bool writeU64(u64 v) noexcept { return write(v); }
	bool writeF32(f32 v) noexcept { return write(v); }

	bool writeBytes(const void* in, std::size_t n) noexcept
	{
		if (n > Size - Pos)
			return false;
		if (n)
			std::memcpy(Begin + Pos, in, n);
		Pos += n;
		return true;
	}

	template <typename T>
	bool write(T v) noexcept
	{
		if (sizeof(T) > Size - Pos)
			return false;
		storeLE(Begin + Pos, v);
		Pos += sizeof(T);
		return true;
	}

private:
	u8* Begin;
	std::size_t Size;
	std::size_t Pos;
};

} // namespace core
} // namespace pelune

#endif
