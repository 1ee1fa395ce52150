#ifndef PELUNE_CORE_BYTEWRITER_H
#define PELUNE_CORE_BYTEWRITER_H

#include "core/ByteReader.h"

namespace pelune
{
namespace core
{

//! Writes into a fixed span, little-endian unless made big-endian. A write that would pass
//! the end returns false and changes nothing.
class ByteWriter
{
public:
	ByteWriter(void* data, std::size_t size, bool bigEndian = false) noexcept
		: Begin(static_cast<u8*>(data)), Size(data ? size : 0), Pos(0), BigEndian(bigEndian) {}

	u8* data() const noexcept { return Begin; }
	std::size_t size() const noexcept { return Size; }
	std::size_t position() const noexcept { return Pos; }
	std::size_t remaining() const noexcept { return Size - Pos; }
	bool isBigEndian() const noexcept { return BigEndian; }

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

	//! Raw bytes, in no byte order.
	bool writeBytes(const void* in, std::size_t n) noexcept
	{
		if (n > Size - Pos)
			return false;
		if (n)
			std::memcpy(Begin + Pos, in, n);
		Pos += n;
		return true;
	}

	bool writeZeros(std::size_t n) noexcept
	{
		if (n > Size - Pos)
			return false;
		if (n)
			std::memset(Begin + Pos, 0, n);
		Pos += n;
		return true;
	}

	//! One n-byte value held in host order, stored in the writer's order.
	bool writeValue(const void* in, std::size_t n) noexcept
	{
		if (n > Size - Pos)
			return false;
		const u8* b = static_cast<const u8*>(in);
		u8* out = Begin + Pos;
		if (BigEndian == isHostBigEndian())
			std::memcpy(out, b, n);
		else
			for (std::size_t i = 0; i < n; ++i)
				out[i] = b[n - 1 - i];
		Pos += n;
		return true;
	}

	template <typename T>
	bool write(T v) noexcept
	{
		return writeValue(&v, sizeof(T));
	}

	static constexpr bool isHostBigEndian() noexcept
	{
#ifdef PELUNE_BIG_ENDIAN
		return true;
#else
		return false;
#endif
	}

private:
	u8* Begin;
	std::size_t Size;
	std::size_t Pos;
	bool BigEndian;
};

} // namespace core
} // namespace pelune

#endif
