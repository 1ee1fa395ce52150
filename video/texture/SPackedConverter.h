/*
 * Rewrites images of packed integer pixels from one channel layout to another. A dispatcher looks
 * at the channel widths to pick how colours and alpha are resized, and instantiates a converter
 * whose constructor turns the two format descriptions into shifts and masks. A walker then loads
 * each pixel into a 32-bit word, runs the converter on it and stores the result, flipping the rows
 * if asked. The dispatcher and the constructor both test whether a channel more than doubles in
 * width, so those tests have to change together.
 */
#ifndef PELUNE_VIDEO_SPACKEDCONVERTER_H
#define PELUNE_VIDEO_SPACKEDCONVERTER_H

// Channel converters between integer formats, internal to the pixel-format code: include
// only from the conversion source.

#include <cstring>

#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{
namespace pixel_format
{
namespace
{

// Replication can fill a field of up to twice the source width; beyond that the source bits run
// out and a table has to supply the value.
enum E_PACKED_CONVERTER_TYPE
{
	EPCT_SHIFT = 0,
	EPCT_REPLICATE = 1,
	EPCT_TABLE = 2
};

// Not a template, so converters of different kinds share one set of tables.
struct SPackedConverterBase
{
	static const u16 OneBitCvtTable[2];
	static const u16 TwoBitsCvtTable[4];
	static const u16 FourBitsCvtTable[16];
};

// Codes are spread evenly over 16 bits: zero stays zero and the largest code becomes 0xffff.
// TShift then cuts an entry to the destination width, so a 4-bit 10 gives 0xaaaa and, for a 10-bit
// field, 0xaaaa >> 6 = 0x2aa.
const u16 SPackedConverterBase::OneBitCvtTable[2] = {0x0000, 0xffff};
const u16 SPackedConverterBase::TwoBitsCvtTable[4] = {0x0000, 0x5555, 0xaaaa, 0xffff};
const u16 SPackedConverterBase::FourBitsCvtTable[16] = {0x0000, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555,
														0x6666, 0x7777, 0x8888, 0x9999, 0xaaaa, 0xbbbb,
														0xcccc, 0xdddd, 0xeeee, 0xffff};

// A shift of 32 or more moves every bit out of a 32-bit word.
inline u32 shl(u32 v, u32 s) { return s < 32 ? v << s : 0; }

//! Per-call channel arithmetic; ColourKind applies to red, green and blue, AlphaKind to alpha.
//! Shifts that would reach 32 are folded into zero masks here so the pixel loop has no tests.
template <int ColourKind, int AlphaKind>
struct SPackedConverter : SPackedConverterBase
{
	u32 D[4], RS[4], LS[4];
	// Opaque alpha for a source that has none. It covers the whole alpha field, so whatever
	// channel 3 yields cannot change the result.
	u32 Fill;
	u32 S[4];
	// The second copy made by replication: M picks the top source bits, Q and DS carry them to the
	// bottom of the destination field.
	u32 M[4], Q[4], DS[4];
	const u16* T[4];
	u32 TMask[4], TShift[4];

	SPackedConverter(E_PIXEL_FORMAT srcFormat, E_PIXEL_FORMAT dstFormat)
	{
		const detail::SPixelFormatDesc& s = getDesc(srcFormat);
		const detail::SPixelFormatDesc& d = getDesc(dstFormat);
		Fill = ((d.Flags & EPFF_ALPHA) && !(s.Flags & EPFF_ALPHA)) ? d.ChannelMasks[3] : 0;
		for (u32 c = 0; c < 4; ++c)
		{
			const u32 sw = s.ChannelBits[c], dw = d.ChannelBits[c];
			D[c] = d.ChannelMasks[c];
			RS[c] = s.ChannelShifts[c];
			LS[c] = d.ChannelShifts[c];
			// Narrowing drops low source bits; widening up to double puts the source at the top of
			// the field. Beyond double LS stays put, because the table entry is already as wide as
			// the field.
			if (sw > dw)
				RS[c] += sw - dw;
			else if (dw <= 2 * sw)
				LS[c] += dw - sw;
			// C++ leaves a shift of a 32-bit word by 32 or more undefined, so such a channel gets
			// a zero mask and zero shifts.
			if (RS[c] >= 32 || LS[c] >= 32)
			{
				D[c] = 0;
				RS[c] = LS[c] = 0;
			}
			S[c] = s.ChannelMasks[c];

			// From 5 to 8 bits r is 2: the value 22 gives 22 << 3 = 176 plus its top three bits,
			// 5, so 181. From 1 to 8 bits the difference is -6, which the cast wraps to 250; shl
			// then returns 0 and the mask M is empty.
			const u32 r = static_cast<u8>(2 * sw - dw);
			M[c] = S[c] & shl(S[c], r);
			Q[c] = r + RS[c];
			DS[c] = d.ChannelShifts[c];
			if (Q[c] >= 32 || DS[c] >= 32)
			{
				M[c] = 0;
				Q[c] = DS[c] = 0;
			}

			T[c] = sw == 1 ? OneBitCvtTable : sw == 2 ? TwoBitsCvtTable : FourBitsCvtTable;
			TMask[c] = sw == 1 ? 1 : sw == 2 ? 3 : 15;
			TShift[c] = dw <= 16 ? 16 - dw : 0;
		}
	}

	template <int Kind>
	u32 channel(u32 p, u32 c) const
	{
		// No source mask is needed here: D removes the neighbouring channels after the shifts.
		if (Kind == EPCT_SHIFT)
			return D[c] & ((p >> RS[c]) << LS[c]);
		if (Kind == EPCT_REPLICATE)
			return D[c] & ((((p & S[c]) >> RS[c]) << LS[c]) | (((p & M[c]) >> Q[c]) << DS[c]));
		return D[c] & ((u32(T[c][((p & S[c]) >> RS[c]) & TMask[c]]) >> TShift[c]) << LS[c]);
	}

	u32 operator()(u32 p) const
	{
		return Fill | channel<ColourKind>(p, 0) | channel<ColourKind>(p, 1) | channel<ColourKind>(p, 2) |
			   channel<AlphaKind>(p, 3);
	}
};

template <u32 Bytes>
inline u32 loadPixel(const u8* p)
{
	// Put together byte by byte, so that the last pixel of a row does not read a fourth byte
	// beyond it.
	if (Bytes == 3)
		return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16);
	if (Bytes == 1)
		return *p;
	if (Bytes == 2)
	{
		// memcpy makes no demand on the alignment of p.
		u16 v;
		std::memcpy(&v, p, 2);
		return v;
	}
	u32 v;
	std::memcpy(&v, p, 4);
	return v;
}

template <u32 Bytes>
inline void storePixel(u8* p, u32 v)
{
	if (Bytes == 3)
	{
		p[0] = u8(v);
		p[1] = u8(v >> 8);
		p[2] = u8(v >> 16);
	}
	else if (Bytes == 1)
		*p = u8(v);
	else if (Bytes == 2)
	{
		const u16 w = u16(v);
		std::memcpy(p, &w, 2);
	}
	else
		std::memcpy(p, &v, 4);
}

//! Separate buffers: pixel(source texel, destination texel) over every texel, rows written
//! bottom-up when flipping.
template <u32 SrcBytes, u32 DstBytes, class Pixel>
inline void walkRows(const u8* src, u32 srcPitch, u8* dst, u32 dstPitch, u32 width, u32 height, bool flip,
					 const Pixel& pixel)
{
	// height must not be zero here, or height - 1 would wrap; walkPixels returns before that can
	// happen.
	u8* row = flip ? dst + size_t(height - 1) * dstPitch : dst;
	const std::ptrdiff_t step = flip ? -std::ptrdiff_t(dstPitch) : std::ptrdiff_t(dstPitch);
	for (u32 y = 0; y < height; ++y, src += srcPitch, row += step)
	{
		const u8* s = src;
		u8* d = row;
		for (u32 x = 0; x < width; ++x, s += SrcBytes, d += DstBytes)
			pixel(s, d);
	}
}

//! Walks an image pixel by pixel through conv (u32 source word -> u32 destination word).
//! In place (src == dst) requires equal pitches and pixel sizes; a flip then exchanges rows
//! from the outside in, converting the middle row of an odd height once.
template <u32 SrcBytes, u32 DstBytes, class Conv>
bool walkPixels(const Conv& conv, const u8* src, u32 srcPitch, u8* dst, u32 dstPitch, u32 width, u32 height,
				bool flip)
{
	if (!width || !height)
		return true;
	if (static_cast<const void*>(src) == static_cast<const void*>(dst) && flip)
	{
		u8* top = dst;
		u8* bottom = dst + size_t(height - 1) * dstPitch;
		while (top <= bottom)
		{
			for (u32 x = 0; x < width; ++x)
			{
				// Both words are loaded before either store, because in the middle row of an odd
				// height top and bottom are the same pixel. Five rows go 0 with 4, 1 with 3, then
				// 2 with itself.
				const u32 t = conv(loadPixel<SrcBytes>(top + size_t(x) * SrcBytes));
				const u32 b = conv(loadPixel<SrcBytes>(bottom + size_t(x) * SrcBytes));
				storePixel<DstBytes>(bottom + size_t(x) * DstBytes, t);
				storePixel<DstBytes>(top + size_t(x) * DstBytes, b);
			}
			top += dstPitch;
			bottom -= dstPitch;
		}
		return true;
	}
	// An unflipped in-place call comes here too; it works because each pixel is loaded whole
	// before it is stored over itself.
	walkRows<SrcBytes, DstBytes>(src, srcPitch, dst, dstPitch, width, height, flip,
								 [&conv](const u8* s, u8* d) { storePixel<DstBytes>(d, conv(loadPixel<SrcBytes>(s))); });
	return true;
}

template <u32 SrcBytes, u32 DstBytes, int ColourKind, int AlphaKind>
bool runPacked(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, u8* dst,
			   u32 dstPitch, u32 width, u32 height, bool flip)
{
	const SPackedConverter<ColourKind, AlphaKind> conv(srcFormat, dstFormat);
	return walkPixels<SrcBytes, DstBytes>(conv, src, srcPitch, dst, dstPitch, width, height, flip);
}

//! Picks the channel kinds once per call from the green and alpha widths.
template <u32 SrcBytes, u32 DstBytes>
bool convertPackedKinds(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, u8* dst,
						u32 dstPitch, u32 width, u32 height, bool flip)
{
	const detail::SPixelFormatDesc& s = getDesc(srcFormat);
	const detail::SPixelFormatDesc& d = getDesc(dstFormat);
	const u32 gD = d.ChannelBits[1], aD = d.ChannelBits[3];
	// A channel missing from the source counts as wide as the destination, so no widening is
	// chosen on its account.
	const u32 gS = s.ChannelBits[1] ? s.ChannelBits[1] : gD;
	const u32 aS = s.ChannelBits[3] ? s.ChannelBits[3] : aD;
// Contains a return, so the first test that holds ends the function and the order of the tests
// matters.
#define KV_RUN(c, a)                                                                                                  \
	return runPacked<SrcBytes, DstBytes, c, a>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height,      \
												 flip)
	// 5-6-5 to 8-8-8-8 takes green from 6 to 8 and replicates; 1-5-5-5 also needs the table for
	// its single alpha bit; 4-4-4-4 is exactly doubled and replicates both.
	if (gD != 0 && gS < gD)
	{
		if (gD > 2 * gS)
			KV_RUN(EPCT_TABLE, EPCT_SHIFT);
		if (aD != 0 && aS < aD && aD > 2 * aS)
			KV_RUN(EPCT_REPLICATE, EPCT_TABLE);
		if (aD != 0 && aS < aD)
			KV_RUN(EPCT_REPLICATE, EPCT_REPLICATE);
		KV_RUN(EPCT_REPLICATE, EPCT_SHIFT);
	}
	if (aD != 0 && aS < aD)
		KV_RUN(EPCT_SHIFT, EPCT_TABLE);
	KV_RUN(EPCT_SHIFT, EPCT_SHIFT);
#undef KV_RUN
}

//! One instance per pair of pixel words; three-byte destinations take the low three bytes.
template <class SrcWord, class DstWord>
bool convertPackedImpl(E_PIXEL_FORMAT srcFormat, const SrcWord* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat,
					   DstWord* dst, u32 dstPitch, u32 width, u32 height, bool flip)
{
	const u8* s = reinterpret_cast<const u8*>(src);
	u8* d = reinterpret_cast<u8*>(dst);
	// A three-byte format is also handled as a 32-bit DstWord, but its pixels lie three bytes
	// apart, so the step must be 3.
	if (sizeof(DstWord) == 4 && getBytesPerBlock(dstFormat) == 3)
		return convertPackedKinds<sizeof(SrcWord), 3>(srcFormat, s, srcPitch, dstFormat, d, dstPitch, width, height,
													  flip);
	return convertPackedKinds<sizeof(SrcWord), sizeof(DstWord)>(srcFormat, s, srcPitch, dstFormat, d, dstPitch, width,
															   height, flip);
}

template <u32 DstBytes>
bool convertFromRGB8Store(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, u8* dst,
						  u32 dstPitch, u32 width, u32 height, bool flip)
{
	// Source channels have 8 bits, so only a wider green needs its low bits filled: for 10 bits,
	// 255 becomes (255 << 2) | (255 >> 6) = 1023.
	if (getDesc(dstFormat).ChannelBits[1] <= 8)
		return runPacked<3, DstBytes, EPCT_SHIFT, EPCT_SHIFT>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width,
															  height, flip);
	return runPacked<3, DstBytes, EPCT_REPLICATE, EPCT_SHIFT>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width,
															  height, flip);
}

//! Sources R8G8B8 and B8G8R8: a pixel is the little-endian 24-bit value of its bytes.
inline bool convertPackedFromRGB8(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, void* dst,
						   u32 dstPitch, u32 width, u32 height, bool flip)
{
	u8* d = static_cast<u8*>(dst);
	switch (getPackedType(dstFormat))
	{
	case EPVT_U8:
		return convertFromRGB8Store<1>(srcFormat, src, srcPitch, dstFormat, d, dstPitch, width, height, flip);
	case EPVT_U16:
		return convertFromRGB8Store<2>(srcFormat, src, srcPitch, dstFormat, d, dstPitch, width, height, flip);
	case EPVT_U32:
		if (getBytesPerBlock(dstFormat) == 3)
			return convertFromRGB8Store<3>(srcFormat, src, srcPitch, dstFormat, d, dstPitch, width, height, flip);
		return convertFromRGB8Store<4>(srcFormat, src, srcPitch, dstFormat, d, dstPitch, width, height, flip);
	// Reports failure before any destination byte is written.
	default:
		return false;
	}
}

} // namespace
} // namespace pixel_format
} // namespace video
} // namespace pelune

#endif
