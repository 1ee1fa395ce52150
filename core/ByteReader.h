#ifndef PELUNE_CORE_BYTEREADER_H
#define PELUNE_CORE_BYTEREADER_H

#include <cstddef>
#include <cstring>

#include "core/Types.h"

namespace pelune
{
namespace core
{

// Little-endian loads and stores at raw addresses. The caller guarantees the bytes exist;
// use ByteReader / ByteWriter where they come from outside.

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define PELUNE_BIG_ENDIAN 1
#endif

//! Turns a value between host and little-endian order (nothing to do on a little-endian host).
template <typename T>
inline void toFromLE(T& v)
{
#ifdef PELUNE_BIG_ENDIAN
	unsigned char* b = reinterpret_cast<unsigned char*>(&v);
	for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
	{
		unsigned char t = b[i];
		b[i] = b[sizeof(T) - 1 - i];
		b[sizeof(T) - 1 - i] = t;
	}
#else
	(void)v;
#endif
}

template <typename T>
inline T loadLE(const void* p)
{
	T v;
	std::memcpy(&v, p, sizeof(T));
	toFromLE(v);
	return v;
}

template <typename T>
inline void storeLE(void* p, T v)
{
	toFromLE(v);
	std::memcpy(p, &v, sizeof(T));
}

inline u16 readLE16(const void* p) { return loadLE<u16>(p); }
inline u32 readLE32(const void* p) { return loadLE<u32>(p); }
inline u64 readLE64(const void* p) { return loadLE<u64>(p); }
inline s16 readLES16(const void* p) { return loadLE<s16>(p); }
inline s32 readLES32(const void* p) { return loadLE<s32>(p); }
inline f32 readLEF32(const void* p) { return loadLE<f32>(p); }
inline void writeLE16(void* p, u16 v) { storeLE(p, v); }
inline void writeLE32(void* p, u32 v) { storeLE(p, v); }
inline void writeLE64(void* p, u64 v) { storeLE(p, v); }
inline void writeLEF32(void* p, f32 v) { storeLE(p, v); }

//! A bounded little-endian view of bytes with a read position. Every read checks the
//! bounds first: one that would pass the end returns false and changes nothing.
class ByteReader
{
public:
	ByteReader() noexcept : Begin(nullptr), Size(0), Pos(0) {}
	ByteReader(const void* data, std::size_t size) noexcept
		: Begin(static_cast<const u8*>(data)), Size(data ? size : 0), Pos(0) {}

	const u8* data() const noexcept { return Begin; }
	std::size_t size() const noexcept { return Size; }
	std::size_t position() const noexcept { return Pos; }
	std::size_t remaining() const noexcept { return Size - Pos; }
	bool atEnd() const noexcept { return Pos == Size; }
	//! The byte at the read position (valid for remaining() bytes).
	const u8* current() const noexcept { return Begin + Pos; }

	//! True when n bytes are left from the read position.
	bool has(std::size_t n) const noexcept { return n <= Size - Pos; }
	//! True when [offset, offset + n) lies inside the view.
	bool contains(std::size_t offset, std::size_t n) const noexcept { return offset <= Size && n <= Size - offset; }

	bool seek(std::size_t pos) noexcept
	{
		if (pos > Size)
			return false;
		Pos = pos;
		return true;
	}
	bool skip(std::size_t n) noexcept
	{
		const u8* at = nullptr;
		return take(n, at);
	}

	bool readU8(u8& v) noexcept { return read(v); }
	bool readS8(s8& v) noexcept { return read(v); }
	bool readU16(u16& v) noexcept { return read(v); }
	bool readS16(s16& v) noexcept { return read(v); }
	bool readU32(u32& v) noexcept { return read(v); }
	bool readS32(s32& v) noexcept { return read(v); }
	bool readU64(u64& v) noexcept { return read(v); }
	bool readF32(f32& v) noexcept { return read(v); }

	//! Copies n bytes out.
	bool readBytes(void* out, std::size_t n) noexcept
	{
		const u8* at = nullptr;
		if (!take(n, at))
			return false;
		if (n)
			std::memcpy(out, at, n);
		return true;
	}

	//! Hands out the next n bytes as a view of their own and moves past them.
	bool readView(std::size_t n, ByteReader& out) noexcept
	{
		const u8* at = nullptr;
		if (!take(n, at))
			return false;
		out = ByteReader(at, n);
		return true;
	}

	//! A view of [offset, offset + n) of this view; false when it does not fit.
	bool subView(std::size_t offset, std::size_t n, ByteReader& out) const noexcept
	{
		if (!contains(offset, n))
			return false;
		out = ByteReader(Begin + offset, n);
		return true;
	}

	//! Random access at an offset, independent of the read position.
	template <typename T>
	bool peekAt(std::size_t offset, T& v) const noexcept
	{
		if (!contains(offset, sizeof(T)))
			return false;
		v = loadLE<T>(Begin + offset);
		return true;
	}

	template <typename T>
	bool read(T& v) noexcept
	{
		const u8* at = nullptr;
		if (!take(sizeof(T), at))
			return false;
		v = loadLE<T>(at);
		return true;
	}

private:
	//! Moves past n bytes, giving where they start; false (and no move) when fewer are left.
	bool take(std::size_t n, const u8*& at) noexcept
	{
		if (!has(n))
			return false;
		at = Begin + Pos;
		Pos += n;
		return true;
	}

	const u8* Begin;
	std::size_t Size;
	std::size_t Pos;
};

} // namespace core
} // namespace pelune

#endif
