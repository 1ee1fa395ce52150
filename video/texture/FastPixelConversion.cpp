#include "video/texture/FastPixelConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace pelune
{
namespace video
{
namespace pixel_format
{
namespace detail
{
namespace
{

// Each loop is inlined into a plain copy of its row function and, on x86-64, into copies
// for AVX2 and AVX-512 (no FMA: the luminance sums round as the general road's do).
#define KV_LOOP __attribute__((always_inline)) inline

// The arithmetic below is what the channel tables of the general road work out for these
// formats: widening replicates a channel's top bits into its new low bits (a 1-bit channel
// becomes 0 or all ones), narrowing drops low bits, a missing alpha becomes opaque.

//! Byte positions of red, green, blue and alpha in a pixel of four 8-bit channels.
template <E_PIXEL_FORMAT F>
struct SByteOrder;
template <>
struct SByteOrder<EPF_R8G8B8A8>
{
	static constexpr u32 Pos[4] = {0, 1, 2, 3};
};
template <>
struct SByteOrder<EPF_B8G8R8A8>
{
	static constexpr u32 Pos[4] = {2, 1, 0, 3};
};
template <>
struct SByteOrder<EPF_A8R8G8B8>
{
	static constexpr u32 Pos[4] = {1, 2, 3, 0};
};
template <>
struct SByteOrder<EPF_A8B8G8R8>
{
	static constexpr u32 Pos[4] = {3, 2, 1, 0};
};

//! Shifts and widths of red, green, blue and alpha in a 16-bit pixel.
template <E_PIXEL_FORMAT F>
struct SWord16;
template <>
struct SWord16<EPF_R5G6B5>
{
	static constexpr u32 Shift[4] = {11, 5, 0, 0};
	static constexpr u32 Bits[4] = {5, 6, 5, 0};
};
template <>
struct SWord16<EPF_A4R4G4B4>
{
	static constexpr u32 Shift[4] = {8, 4, 0, 12};
	static constexpr u32 Bits[4] = {4, 4, 4, 4};
};
template <>
struct SWord16<EPF_R4G4B4A4>
{
	static constexpr u32 Shift[4] = {12, 8, 4, 0};
	static constexpr u32 Bits[4] = {4, 4, 4, 4};
};
template <>
struct SWord16<EPF_A1R5G5B5>
{
	static constexpr u32 Shift[4] = {10, 5, 0, 15};
	static constexpr u32 Bits[4] = {5, 5, 5, 1};
};
template <>
struct SWord16<EPF_R5G5B5A1>
{
	static constexpr u32 Shift[4] = {11, 6, 1, 0};
	static constexpr u32 Bits[4] = {5, 5, 5, 1};
};

inline u32 load32(const u8* p)
{
	u32 v;
	std::memcpy(&v, p, 4);
	return v;
}

inline void store32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

inline u32 load16(const u8* p)
{
	u16 v;
	std::memcpy(&v, p, 2);
	return v;
}

inline void store16(u8* p, u32 v)
{
	const u16 w = u16(v);
	std::memcpy(p, &w, 2);
}

//! Vectors of N bytes, as bytes and as 32-bit lanes.
template <size_t N>
struct SVector
{
	typedef u8 Bytes __attribute__((vector_size(N)));
	typedef u32 Words __attribute__((vector_size(N)));
};

// Baseline x86-64 has no byte shuffle (it comes with SSSE3): there the bytes of a plain
// loop move by masks and shifts in 32-bit lanes instead.
#if defined(__x86_64__) && !defined(__SSSE3__)
constexpr bool PlainByteShuffle = false;
#else
constexpr bool PlainByteShuffle = true;
#endif

//! Source bytes that move by delta byte places between the two orders.
template <class S, class D>
constexpr u32 movingBytes(int delta)
{
	u32 mask = 0;
	for (u32 c = 0; c < 4; ++c)
		if (int(D::Pos[c]) - int(S::Pos[c]) == delta)
			mask |= 0xFFu << (8 * S::Pos[c]);
	return mask;
}

template <class S, class D, int Delta, class W>
inline W moved(W w)
{
	constexpr u32 mask = movingBytes<S, D>(Delta);
	if constexpr (mask == 0)
		return W{};
	else if constexpr (Delta >= 0)
		return (w & mask) << (8 * Delta);
	else
		return (w & mask) >> (-8 * Delta);
}

//! N bytes at a time, the last few pixels through a partly filled vector. Each block is
//! read whole before it is written, so src may equal dst.
template <class S, class D, size_t N, bool ByteShuffle>
struct SExchange
{
	static constexpr u32 In = 4, Out = 4;
	typedef typename SVector<N>::Bytes Bytes;
	typedef typename SVector<N>::Words Words;

	//! The source byte of destination byte i of a block.
	static constexpr int sourceByte(size_t i)
	{
		const u32 at = u32(i % 4);
		const u32 c = D::Pos[0] == at ? 0 : D::Pos[1] == at ? 1 : D::Pos[2] == at ? 2 : 3;
		return int(i - at + S::Pos[c]);
	}

	// Vectors go by reference: wide ones by value would change the plain calling convention.
	template <size_t... I>
	KV_LOOP static void shuffle(Bytes& v, std::index_sequence<I...>)
	{
		v = __builtin_shufflevector(v, v, sourceByte(I)...);
	}

	KV_LOOP static void block(Bytes& v)
	{
		if constexpr (ByteShuffle)
			shuffle(v, std::make_index_sequence<N>());
		else
		{
			const Words w = Words(v);
			v = Bytes(moved<S, D, -3>(w) | moved<S, D, -2>(w) | moved<S, D, -1>(w) | moved<S, D, 0>(w) |
					  moved<S, D, 1>(w) | moved<S, D, 2>(w) | moved<S, D, 3>(w));
		}
	}

	KV_LOOP static void run(const u8* src, u8* dst, u32 count)
	{
		const size_t bytes = size_t(count) * 4;
		size_t i = 0;
		Bytes v;
		for (; i + N <= bytes; i += N)
		{
			std::memcpy(&v, src + i, N);
			block(v);
			std::memcpy(dst + i, &v, N);
		}
		if (i == bytes)
			return;
		v = Bytes{};
		std::memcpy(&v, src + i, bytes - i);
		block(v);
		std::memcpy(dst + i, &v, bytes - i);
	}
};

//! A channel of Bits bits widened to 8.
template <u32 Bits>
inline u32 widen(u32 v)
{
	if constexpr (Bits == 1)
		return v * 0xFF;
	else
		return (v << (8 - Bits)) | (v >> (2 * Bits - 8));
}

//! The 8-bit value of the channel that a 16-bit pixel gives the byte at Pos (16-bit lanes).
template <class S, class D, u32 Pos>
inline u16 widenedByte(u16 p)
{
	constexpr u32 c = D::Pos[0] == Pos ? 0 : D::Pos[1] == Pos ? 1 : D::Pos[2] == Pos ? 2 : 3;
	if constexpr (S::Bits[c] == 0)
		return 0xFF;
	else
		return u16(widen<S::Bits[c]>((p >> S::Shift[c]) & ((1u << S::Bits[c]) - 1)));
}

template <class S, class D>
struct SWiden
{
	static constexpr u32 In = 2, Out = 4;
	KV_LOOP static void run(const u8* src, u8* dst, u32 count)
	{
		for (u32 i = 0; i < count; ++i)
		{
			const u16 p = u16(load16(src + size_t(i) * 2));
			store32(dst + size_t(i) * 4, u32(widenedByte<S, D, 0>(p)) | (u32(widenedByte<S, D, 1>(p)) << 8) |
											 (u32(widenedByte<S, D, 2>(p)) << 16) | (u32(widenedByte<S, D, 3>(p)) << 24));
		}
	}
};

//! A channel of an 8-bit pixel, from its low and high halves, narrowed into its 16-bit place.
template <class S, class D, u32 C>
inline u16 narrowedChannel(u16 lo, u16 hi)
{
	if constexpr (D::Bits[C] == 0)
		return 0;
	else
	{
		const u16 half = S::Pos[C] < 2 ? lo : hi;
		const u16 byte = (S::Pos[C] & 1) ? u16(half >> 8) : u16(half & 0xFF);
		return u16((byte >> (8 - D::Bits[C])) << D::Shift[C]);
	}
}

template <class S, class D>
struct SNarrow
{
	static constexpr u32 In = 4, Out = 2;
	KV_LOOP static void run(const u8* src, u8* dst, u32 count)
	{
		for (u32 i = 0; i < count; ++i)
		{
			const u16 lo = u16(load16(src + size_t(i) * 4));
			const u16 hi = u16(load16(src + size_t(i) * 4 + 2));
			store16(dst + size_t(i) * 2, narrowedChannel<S, D, 0>(lo, hi) | narrowedChannel<S, D, 1>(lo, hi) |
											 narrowedChannel<S, D, 2>(lo, hi) | narrowedChannel<S, D, 3>(lo, hi));
		}
	}
};

// The luminance weights of the general road, divided by the channel maximum as it does.
const f32 LuminanceRed = 0.3f / 255.f;
const f32 LuminanceGreen = 0.59f / 255.f;
const f32 LuminanceBlue = 0.11f / 255.f;

template <class S>
struct SLuminance
{
	static constexpr u32 In = 4, Out = 1;
	KV_LOOP static void run(const u8* src, u8* dst, u32 count)
	{
		for (u32 i = 0; i < count; ++i)
		{
			const u32 w = load32(src + size_t(i) * 4);
			const f32 r = f32(s32((w >> (8 * S::Pos[0])) & 0xFF)) * LuminanceRed;
			const f32 g = f32(s32((w >> (8 * S::Pos[1])) & 0xFF)) * LuminanceGreen;
			const f32 b = f32(s32((w >> (8 * S::Pos[2])) & 0xFF)) * LuminanceBlue;
			dst[i] = u8(s32(((g + r) + b) * 255.f));
		}
	}
};

// A vector that straddles two cache lines costs a third of a loop's speed on images that
// do not fit the cache (64-byte vectors from the usual 16-byte aligned buffers straddle
// every time): the pixels up to the next line of the wider side go through the loop first.
const uintptr_t CacheLine = 64;

template <class K, void (*Loop)(const u8*, u8*, u32)>
void fromLineStart(const u8* src, u8* dst, u32 count)
{
	constexpr u32 size = K::Out > K::In ? K::Out : K::In;
	const uintptr_t at = reinterpret_cast<uintptr_t>(K::Out > K::In ? dst : src) % CacheLine;
	u32 head = 0;
	if (at != 0 && at % size == 0)
		head = std::min(count, u32((CacheLine - at) / size));
	if (head != 0)
		Loop(src, dst, head);
	Loop(src + size_t(head) * K::In, dst + size_t(head) * K::Out, count - head);
}

template <class K>
void loopPlain(const u8* src, u8* dst, u32 count)
{
	K::run(src, dst, count);
}

template <class K>
void runPlain(const u8* src, u8* dst, u32 count)
{
	fromLineStart<K, &loopPlain<K>>(src, dst, count);
}

#if defined(__x86_64__)
// The same loops compiled for wider vectors, taken when the processor has them.
template <class K>
__attribute__((target("avx2"))) void loopAvx2(const u8* src, u8* dst, u32 count)
{
	K::run(src, dst, count);
}

template <class K>
__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) void loopAvx512(const u8* src, u8* dst, u32 count)
{
	K::run(src, dst, count);
}

template <class K>
void runAvx2(const u8* src, u8* dst, u32 count)
{
	fromLineStart<K, &loopAvx2<K>>(src, dst, count);
}

template <class K>
void runAvx512(const u8* src, u8* dst, u32 count)
{
	fromLineStart<K, &loopAvx512<K>>(src, dst, count);
}
#endif

template <class K>
RowConverter pick(EVectorSet set)
{
#if defined(__x86_64__)
	if (set == EVS_AVX512)
		return &runAvx512<K>;
	if (set == EVS_AVX2)
		return &runAvx2<K>;
#endif
	(void)set;
	return &runPlain<K>;
}

//! Each set's loop shuffles vectors of its own width.
template <class S, class D>
RowConverter pickExchange(EVectorSet set)
{
#if defined(__x86_64__)
	if (set == EVS_AVX512)
		return &runAvx512<SExchange<S, D, 64, true>>;
	if (set == EVS_AVX2)
		return &runAvx2<SExchange<S, D, 32, true>>;
#endif
	(void)set;
	return &runPlain<SExchange<S, D, 16, PlainByteShuffle>>;
}

template <E_PIXEL_FORMAT S, E_PIXEL_FORMAT... D>
RowConverter exchangeFrom(E_PIXEL_FORMAT dst, EVectorSet set)
{
	RowConverter found = nullptr;
	((found = (dst == D && S != D) ? pickExchange<SByteOrder<S>, SByteOrder<D>>(set) : found), ...);
	return found;
}

template <E_PIXEL_FORMAT S, E_PIXEL_FORMAT... D>
RowConverter widenFrom(E_PIXEL_FORMAT dst, EVectorSet set)
{
	RowConverter found = nullptr;
	((found = dst == D ? pick<SWiden<SWord16<S>, SByteOrder<D>>>(set) : found), ...);
	return found;
}

template <E_PIXEL_FORMAT S, E_PIXEL_FORMAT... D>
RowConverter narrowFrom(E_PIXEL_FORMAT dst, EVectorSet set)
{
	RowConverter found = nullptr;
	((found = dst == D ? pick<SNarrow<SByteOrder<S>, SWord16<D>>>(set) : found), ...);
	return found;
}

#define KV_BYTE_ORDERS EPF_R8G8B8A8, EPF_B8G8R8A8, EPF_A8R8G8B8, EPF_A8B8G8R8
#define KV_WORDS16 EPF_R5G6B5, EPF_A4R4G4B4, EPF_R4G4B4A4, EPF_A1R5G5B5, EPF_R5G5B5A1

template <E_PIXEL_FORMAT S>
RowConverter fromByteOrder(E_PIXEL_FORMAT dst, EVectorSet set)
{
	if (dst == EPF_L8)
		return pick<SLuminance<SByteOrder<S>>>(set);
	if (RowConverter f = exchangeFrom<S, KV_BYTE_ORDERS>(dst, set))
		return f;
	return narrowFrom<S, KV_WORDS16>(dst, set);
}

} // namespace

bool hasVectorSet(EVectorSet set)
{
#if defined(__x86_64__)
	// Also asked from static initialisers, before the processor model is known otherwise.
	__builtin_cpu_init();
	if (set == EVS_AVX512)
		return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
			   __builtin_cpu_supports("avx512vl");
	if (set == EVS_AVX2)
		return __builtin_cpu_supports("avx2");
#endif
	return set == EVS_PLAIN;
}

RowConverter findRowConverter(E_PIXEL_FORMAT srcFormat, E_PIXEL_FORMAT dstFormat)
{
	static const EVectorSet best =
		hasVectorSet(EVS_AVX512) ? EVS_AVX512 : hasVectorSet(EVS_AVX2) ? EVS_AVX2 : EVS_PLAIN;
	return findRowConverter(srcFormat, dstFormat, best);
}

RowConverter findRowConverter(E_PIXEL_FORMAT srcFormat, E_PIXEL_FORMAT dstFormat, EVectorSet set)
{
	switch (srcFormat)
	{
	case EPF_R8G8B8A8:
		return fromByteOrder<EPF_R8G8B8A8>(dstFormat, set);
	case EPF_B8G8R8A8:
		return fromByteOrder<EPF_B8G8R8A8>(dstFormat, set);
	case EPF_A8R8G8B8:
		return fromByteOrder<EPF_A8R8G8B8>(dstFormat, set);
	case EPF_A8B8G8R8:
		return fromByteOrder<EPF_A8B8G8R8>(dstFormat, set);
	case EPF_R5G6B5:
		return widenFrom<EPF_R5G6B5, KV_BYTE_ORDERS>(dstFormat, set);
	case EPF_A4R4G4B4:
		return widenFrom<EPF_A4R4G4B4, KV_BYTE_ORDERS>(dstFormat, set);
	case EPF_R4G4B4A4:
		return widenFrom<EPF_R4G4B4A4, KV_BYTE_ORDERS>(dstFormat, set);
	case EPF_A1R5G5B5:
		return widenFrom<EPF_A1R5G5B5, KV_BYTE_ORDERS>(dstFormat, set);
	case EPF_R5G5B5A1:
		return widenFrom<EPF_R5G5B5A1, KV_BYTE_ORDERS>(dstFormat, set);
	default:
		return nullptr;
	}
}

#undef KV_BYTE_ORDERS
#undef KV_WORDS16
#undef KV_LOOP

} // namespace detail
} // namespace pixel_format
} // namespace video
} // namespace pelune
