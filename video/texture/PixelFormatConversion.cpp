/*
 * Copies images between pixel formats, row pitches and orientations, and expands palette indices.
 * convert first asks for a row loop made for the format pair; without one, or for most in-place
 * work that changes the layout, convertByTables picks a route from the format descriptors. Its
 * tests run in a fixed order: same format, in-place limits, compression, luminance, element
 * reordering, float refusal, then packed words. PVRTC data is decoded to R8G8B8A8 and, unless that
 * already is the wanted result, sent through convert again. Routes report refusal by returning
 * false, in many cases after logging the reason.
 */
#include <cstring>
#include <memory>
#include <new>

#include "core/ProcessBuffer.h"
#include "core/os.h"
#include "platform/PVRTCDecompressor.h"
#include "video/texture/FastPixelConversion.h"
#include "video/texture/PixelFormat.h"
#include "video/texture/SPackedConverter.h"

namespace pelune
{
namespace video
{
namespace pixel_format
{
namespace
{

// The three weights add up to 1, so a full-scale white pixel lands at about the full destination
// range.
const f32 LuminanceRed = 0.3f;
const f32 LuminanceGreen = 0.59f;
const f32 LuminanceBlue = 0.11f;

bool copySameFormat(E_PIXEL_FORMAT format, const u8* src, u32 srcPitch, u8* dst, u32 dstPitch, u32 width, u32 height,
					bool flip)
{
	const detail::SPixelFormatDesc& d = getDesc(format);
	// Reversing rows of blocks would leave the pixel rows inside each block in their old order, so
	// the picture would not be a true mirror.
	if ((d.Flags & EPFF_COMPRESSED) && flip)
	{
		os::Printer::log("flipping compressed pixel format not supported", ELL_ERROR);
		return false;
	}
	// From here on a row is a row of blocks for compressed formats and a row of pixels otherwise;
	// rowBytes leaves out any padding.
	const u32 rowBytes = computePitch(format, width);
	const u32 rows = d.BlockHeight ? height / d.BlockHeight : 0;
	if (src == dst)
	{
		// With different pitches, writing one row could overwrite source rows that have not been
		// read yet.
		if (srcPitch != dstPitch)
		{
			os::Printer::log("Bad conversion parameters", "in-place conversion with different pitch", ELL_ERROR);
			return false;
		}
		// This exit also protects rows - 1 below from wrapping when there are no rows.
		if (!flip || rows < 2)
			return true;
		core::SScopedEnableProcessBufferHeapExcess excess(true);
		core::SScopedProcessArray<u8> buffer;
		if (!buffer.allocate(rowBytes))
		{
			os::Printer::log("Bad conversion parameters", "out of memory for flipping in place", ELL_ERROR);
			return false;
		}
		u8* top = dst;
		u8* bottom = dst + size_t(rows - 1) * dstPitch;
		// Rows are swapped in pairs from the outside in, using one spare row. With 5 rows, 0 and 4
		// swap, then 1 and 3; the loop stops at row 2, which is already in place.
		while (top < bottom)
		{
			std::memcpy(buffer.get(), bottom, rowBytes);
			std::memcpy(bottom, top, rowBytes);
			std::memcpy(top, buffer.get(), rowBytes);
			top += dstPitch;
			bottom -= dstPitch;
		}
		return true;
	}
	// One block copy is right only when neither side has padding; otherwise padding would be taken
	// for pixels.
	if (!flip && srcPitch == rowBytes && dstPitch == rowBytes)
	{
		std::memcpy(dst, src, size_t(rows) * rowBytes);
		return true;
	}
	for (u32 y = 0; y < rows; ++y)
	{
		const u32 target = flip ? rows - 1 - y : y;
		// Only rowBytes are copied per row, so padding bytes in the destination keep their
		// content.
		std::memcpy(dst + size_t(target) * dstPitch, src + size_t(y) * srcPitch, rowBytes);
	}
	return true;
}

template <class E, u32 SrcElements, u32 DstChannels>
bool exchangeElements(const u8* src, u32 srcPitch, u8* dst, u32 dstPitch, u32 width, u32 height, bool flip,
					  const u8* table)
{
	// An empty image counts as success, and leaving here keeps height - 1 below from wrapping.
	if (!width || !height)
		return true;
	constexpr u32 srcBytes = SrcElements * sizeof(E), dstBytes = DstChannels * sizeof(E);
	// The entries index the source pixel directly, so they must be below SrcElements; exchange
	// makes sure of that before calling.
	const u8 t0 = table[0], t1 = table[1], t2 = table[2], t3 = table[3];
	auto pixel = [=](const u8* s, u8* d) {
		// The whole source pixel is read before anything is written, so s and d may be the same
		// address. Elements move as raw bits, which lets u16 carry half floats and u32 carry
		// floats unchanged.
		E in[SrcElements];
		std::memcpy(in, s, srcBytes);
		E out[DstChannels];
		out[0] = in[t0];
		out[1] = in[t1];
		// Both branches are compiled for each channel count, so the inner condition keeps the
		// constant index inside out even where the branch is never taken.
		if (DstChannels > 2)
			out[DstChannels > 2 ? 2 : 0] = in[t2];
		if (DstChannels > 3)
			out[DstChannels > 3 ? 3 : 0] = in[t3];
		std::memcpy(d, out, dstBytes);
	};
	// An in-place flip has to convert two rows at once, because each one is the other's
	// destination. Source and destination pixels have equal size here, since convertByTables
	// refuses in-place work with unequal row sizes.
	if (src == dst && flip)
	{
		u8* top = dst;
		u8* bottom = dst + size_t(height - 1) * dstPitch;
		// Room for the largest pixel: four 4-byte elements.
		u8 kept[16];
		// Unlike the plain swap in copySameFormat, this loop includes the middle row of an odd
		// height: it needs no move, but its elements still have to be reordered.
		while (top <= bottom)
		{
			for (u32 x = 0; x < width; ++x)
			{
				// The bottom pixel is converted into kept first, because the next line overwrites
				// its place with the converted top pixel.
				pixel(bottom + size_t(x) * srcBytes, kept);
				pixel(top + size_t(x) * srcBytes, bottom + size_t(x) * dstBytes);
				std::memcpy(top + size_t(x) * dstBytes, kept, dstBytes);
			}
			top += dstPitch;
			bottom -= dstPitch;
		}
		return true;
	}
	walkRows<srcBytes, dstBytes>(src, srcPitch, dst, dstPitch, width, height, flip, pixel);
	return true;
}

template <class E, u32 SrcElements>
bool exchangeElementsFrom(const detail::SPixelFormatDesc& d, const u8* src, u32 srcPitch, u8* dst, u32 dstPitch,
						  u32 width, u32 height, bool flip, const u8* table)
{
	// Turns the run-time channel count into a template constant, so the inner loop works with
	// fixed pixel sizes. Single-channel destinations are not handled.
	switch (d.ChannelCount)
	{
	case 2:
		return exchangeElements<E, SrcElements, 2>(src, srcPitch, dst, dstPitch, width, height, flip, table);
	case 3:
		return exchangeElements<E, SrcElements, 3>(src, srcPitch, dst, dstPitch, width, height, flip, table);
	case 4:
		return exchangeElements<E, SrcElements, 4>(src, srcPitch, dst, dstPitch, width, height, flip, table);
	default:
		return false;
	}
}

template <class E>
bool exchangeElementsTyped(const detail::SPixelFormatDesc& s, const detail::SPixelFormatDesc& d, const u8* src,
						   u32 srcPitch, u8* dst, u32 dstPitch, u32 width, u32 height, bool flip, const u8* table)
{
	// The quotient is the number of elements in a source pixel: R8G8B8A8 with u8 gives 4, RGB16F
	// with u16 gives 6 / 2 = 3.
	switch (s.BytesPerBlock / sizeof(E))
	{
	case 1:
		return exchangeElementsFrom<E, 1>(d, src, srcPitch, dst, dstPitch, width, height, flip, table);
	case 2:
		return exchangeElementsFrom<E, 2>(d, src, srcPitch, dst, dstPitch, width, height, flip, table);
	case 3:
		return exchangeElementsFrom<E, 3>(d, src, srcPitch, dst, dstPitch, width, height, flip, table);
	case 4:
		return exchangeElementsFrom<E, 4>(d, src, srcPitch, dst, dstPitch, width, height, flip, table);
	default:
		return false;
	}
}

bool exchange(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, u8* dst, u32 dstPitch,
			  u32 width, u32 height, bool flip)
{
	const detail::SPixelFormatDesc& s = getDesc(srcFormat);
	const detail::SPixelFormatDesc& d = getDesc(dstFormat);
	u32 elementSize;
	// Only the element width matters, since values are moved and not computed; the caller has
	// already checked that both formats share the value type.
	switch (s.ValueType)
	{
	case EPVT_U8:
		elementSize = 1;
		break;
	case EPVT_U16:
	case EPVT_F16:
		elementSize = 2;
		break;
	case EPVT_U32:
	case EPVT_F32:
		elementSize = 4;
		break;
	default:
		return false;
	}
	// The destination pixel must be made up of exactly one element per channel, because
	// exchangeElements writes ChannelCount elements and nothing else.
	if (d.ChannelCount < 2 || d.ChannelCount > 4 || s.BytesPerBlock % elementSize ||
		d.BytesPerBlock != d.ChannelCount * elementSize)
		return false;
	// Starts as identity because computeRelativeSwizzleTable leaves some entries unwritten. For
	// L8A8 to A8L8 it sets the first two to {1, 0} and leaves the others.
	u8 table[4] = {0, 1, 2, 3};
	computeRelativeSwizzleTable(srcFormat, dstFormat, table);
	// A channel the source does not store would name an element beyond its pixel.
	const u32 srcElements = s.BytesPerBlock / elementSize;
	// This catches both N entries and untouched identity entries. With L8 as source there is one
	// element, so entry 3 becomes 0.
	for (u8& t : table)
		if (t >= srcElements)
			t = 0;
	if (elementSize == 1)
		return exchangeElementsTyped<u8>(s, d, src, srcPitch, dst, dstPitch, width, height, flip, table);
	if (elementSize == 2)
		return exchangeElementsTyped<u16>(s, d, src, srcPitch, dst, dstPitch, width, height, flip, table);
	return exchangeElementsTyped<u32>(s, d, src, srcPitch, dst, dstPitch, width, height, flip, table);
}

//! Luminance (and alpha) from a packed colour word; constants are worked out once per call.
template <int DstKind>
struct SLuminanceConverter
{
	// luminanceFrom passes these kinds as the bare numbers 0 to 3, so the order here must match
	// its switch.
	enum
	{
		L8 = 0,
		L16,
		L8A8,
		A8L8
	};

	u32 Mask[4], Shift[4];
	f32 Factor[3];
	f32 AlphaFactor;
	f32 Scale;
	// One empty colour mask is enough to clear HasColour, and the luminance is then 0.
	bool HasColour, HasAlpha;

	explicit SLuminanceConverter(E_PIXEL_FORMAT srcFormat)
	{
		const detail::SPixelFormatDesc& s = getDesc(srcFormat);
		const f32 weights[3] = {LuminanceRed, LuminanceGreen, LuminanceBlue};
		HasColour = true;
		for (u32 c = 0; c < 4; ++c)
		{
			Mask[c] = s.ChannelMasks[c];
			Shift[c] = s.ChannelShifts[c] < 32 ? s.ChannelShifts[c] : 0;
			// Largest value the channel can hold: for R5G6B5 green, 0x7e0 >> 5 = 63. Dividing the
			// weight by it scales the channel to 0..1 and weights it in one multiplication per
			// pixel.
			const u32 max = Mask[c] >> Shift[c];
			if (c < 3)
			{
				if (!max)
					HasColour = false;
				// An absent channel has max 0; the test avoids dividing by zero.
				Factor[c] = max ? weights[c] / f32(max) : 0.f;
			}
			else
			{
				HasAlpha = max != 0;
				// Alpha is scaled straight to 0..255, so a 4-bit alpha of 15 gets the factor 17
				// and becomes 255.
				AlphaFactor = max ? 255.f / f32(max) : 0.f;
			}
		}
		Scale = DstKind == L16 ? 65535.f : 255.f;
	}

	u32 operator()(u32 p) const
	{
		u32 l = 0;
		if (HasColour)
		{
			const f32 r = f32((p & Mask[0]) >> Shift[0]) * Factor[0];
			const f32 g = f32((p & Mask[1]) >> Shift[1]) * Factor[1];
			const f32 b = f32((p & Mask[2]) >> Shift[2]) * Factor[2];
			// Float addition depends on its order, and the result is truncated next, so regrouping
			// the terms could shift some pixels by one step.
			const f32 sum = (g + r) + b;
			// The fraction is cut off, not rounded: pure green in R8G8B8 gives 0.59 * 255 =
			// 150.45, stored as 150.
			l = u32(sum * Scale);
		}
		if (DstKind == L8 || DstKind == L16)
			return l;
		// A source without alpha counts as opaque, 255.
		const u32 a = HasAlpha ? u32(f32((p & Mask[3]) >> Shift[3]) * AlphaFactor) : 255;
		// The byte order follows the masks in PFDTable: L8A8 keeps luminance in the low byte, A8L8
		// keeps alpha there.
		return DstKind == L8A8 ? ((l & 0xff) | ((a & 0xff) << 8)) : ((a & 0xff) | ((l & 0xff) << 8));
	}
};

template <u32 SrcBytes, int DstKind>
bool runLuminance(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, u8* dst, u32 dstPitch, u32 width, u32 height,
				  bool flip)
{
	// Built once per image, so the divisions in the constructor are not repeated for each pixel.
	const SLuminanceConverter<DstKind> conv(srcFormat);
	// Kind 0 is L8 with one byte; L16, L8A8 and A8L8 take two.
	const u32 DstBytes = DstKind == 0 ? 1 : 2;
	return walkPixels<SrcBytes, DstBytes>(conv, src, srcPitch, dst, dstPitch, width, height, flip);
}

template <u32 SrcBytes>
bool luminanceFrom(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, u8* dst,
				   u32 dstPitch, u32 width, u32 height, bool flip)
{
	switch (dstFormat)
	{
	case EPF_L8:
		return runLuminance<SrcBytes, 0>(srcFormat, src, srcPitch, dst, dstPitch, width, height, flip);
	case EPF_L16:
		return runLuminance<SrcBytes, 1>(srcFormat, src, srcPitch, dst, dstPitch, width, height, flip);
	case EPF_L8A8:
		return runLuminance<SrcBytes, 2>(srcFormat, src, srcPitch, dst, dstPitch, width, height, flip);
	default:
		return runLuminance<SrcBytes, 3>(srcFormat, src, srcPitch, dst, dstPitch, width, height, flip);
	}
}

bool luminance(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, u8* dst, u32 dstPitch,
			   u32 width, u32 height, bool flip)
{
	const E_PIXEL_VALUE_TYPE word = getPackedType(srcFormat);
	const u32 dstType = getDesc(dstFormat).ValueType;
	const bool dstOk = (dstType == EPVT_U8 && dstFormat != EPF_L16) || dstFormat == EPF_L16;
	// The converter works on 16- or 32-bit words. Float pixels with 3 or 4 channels have no packed
	// type, and A8 has an 8-bit one, so both are refused here.
	if ((word != EPVT_U16 && word != EPVT_U32) || !dstOk || hasFlags(srcFormat, EPFF_FLOAT))
	{
		os::Printer::log("conversion to luminance from float format not implemented yet", ELL_ERROR);
		return false;
	}
	// The choice goes by bytes and not by word type, because R8G8B8 reports a 32-bit word but
	// takes up only 3 bytes.
	const u32 srcBytes = getBytesPerBlock(srcFormat);
	if (srcBytes == 2)
		return luminanceFrom<2>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
	if (srcBytes == 3)
		return luminanceFrom<3>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
	return luminanceFrom<4>(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
}

bool convertPacked(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, u8* dst,
				   u32 dstPitch, u32 width, u32 height, bool flip)
{
	const E_PIXEL_VALUE_TYPE sw = getPackedType(srcFormat);
	const E_PIXEL_VALUE_TYPE dw = getPackedType(dstFormat);
// Each use tests one pair of word types and returns from the function on a match, so the run-time
// types become template arguments.
#define KV_PAIR(S, D, ST, DT)                                                                                          \
	if (sw == S && dw == D)                                                                                            \
		return convertPackedImpl<ST, DT>(srcFormat, reinterpret_cast<const ST*>(src), srcPitch, dstFormat,             \
										 reinterpret_cast<DT*>(dst), dstPitch, width, height, flip);
	// The nine pairs cover 8-, 16- and 32-bit words on both sides. A format whose packed type is
	// EPVT_NONE matches none of them and reaches the unlogged return false.
	KV_PAIR(EPVT_U8, EPVT_U8, unsigned char, unsigned char)
	KV_PAIR(EPVT_U8, EPVT_U16, unsigned char, unsigned short)
	KV_PAIR(EPVT_U8, EPVT_U32, unsigned char, unsigned int)
	KV_PAIR(EPVT_U16, EPVT_U8, unsigned short, unsigned char)
	KV_PAIR(EPVT_U16, EPVT_U16, unsigned short, unsigned short)
	KV_PAIR(EPVT_U16, EPVT_U32, unsigned short, unsigned int)
	KV_PAIR(EPVT_U32, EPVT_U8, unsigned int, unsigned char)
	KV_PAIR(EPVT_U32, EPVT_U16, unsigned int, unsigned short)
	KV_PAIR(EPVT_U32, EPVT_U32, unsigned int, unsigned int)
#undef KV_PAIR
	return false;
}

bool decodePVRTC(E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch, E_PIXEL_FORMAT dstFormat, u8* dst,
				 u32 dstPitch, u32 width, u32 height, bool flip)
{
	// PVRTCDecompress receives no pitch, so the source blocks must be in their natural layout.
	if (srcPitch != computePitch(srcFormat, width))
	{
		os::Printer::log("decompressing PVRTC formats with non \"natural\" pitch size not supported", ELL_ERROR);
		return false;
	}
	// Relies on the three ATC formats being neighbours in the enum.
	if (srcFormat >= EPF_COMPRESSED_ATC_RGB && srcFormat <= EPF_COMPRESSED_ATC_ALPHA_INTERP)
	{
		os::Printer::log("decompressing ATC formats not supported", ELL_ERROR);
		return false;
	}
	if (!width || !height)
		return true;
	// The decoder takes no destination pitch either, so it can write straight into dst only if
	// that is tightly laid out R8G8B8A8.
	const bool direct = dstFormat == EPF_R8G8B8A8 && dstPitch == computePitch(EPF_R8G8B8A8, width);
	std::unique_ptr<u8[]> buffer;
	u8* target = dst;
	if (!direct)
	{
		os::Printer::log("slow path decompression",
						 "destination is not R8G8B8A8 or does not have the \"natural\" pitch of that format",
						 ELL_WARNING);
		// Widening before the multiplication lets large images be sized in size_t, and nothrow
		// turns a failed allocation into a logged false instead of an exception.
		buffer.reset(new (std::nothrow) u8[size_t(width) * height * 4]);
		if (!buffer)
		{
			os::Printer::log("slow path decompression", "out of memory", ELL_ERROR);
			return false;
		}
		target = buffer.get();
	}
	const int twoBit = (srcFormat == EPF_COMPRESSED_RGB_PVRTC_2BPP || srcFormat == EPF_COMPRESSED_RGBA_PVRTC_2BPP);
	PVRTCDecompress(src, twoBit, int(width), int(height), target);
	if (direct && !flip)
		return true;
	// Two cases arrive here. Without direct, the decoded buffer is converted into dst with its own
	// format and pitch. With direct and flip, target is dst itself, so this becomes an in-place
	// flip of R8G8B8A8, which ends in copySameFormat. The source is no longer compressed, so the
	// call does not come back to this function.
	return convert(EPF_R8G8B8A8, target, width * 4, dstFormat, dst, dstPitch, width, height, flip);
}

//! Runs a row loop over the image; whole images without row padding go in one call.
void convertRows(detail::RowConverter row, E_PIXEL_FORMAT srcFormat, const u8* src, u32 srcPitch,
				 E_PIXEL_FORMAT dstFormat, u8* dst, u32 dstPitch, u32 width, u32 height, bool flip)
{
	// The product is formed in 64 bits because the row loop takes a 32-bit count; larger images go
	// row by row instead of being cut short.
	const u64 pixels = u64(width) * height;
	if (!flip && srcPitch == computePitch(srcFormat, width) && dstPitch == computePitch(dstFormat, width) &&
		pixels <= 0xFFFFFFFFu)
	{
		row(src, dst, u32(pixels));
		return;
	}
	// The source is read top to bottom, and a flip only changes the target row: with height 4, row
	// 0 goes to row 3.
	for (u32 y = 0; y < height; ++y)
		row(src + size_t(y) * srcPitch, dst + size_t(flip ? height - 1 - y : y) * dstPitch, width);
}

} // namespace

bool convert(E_PIXEL_FORMAT srcFormat, const void* srcData, u32 srcPitch, E_PIXEL_FORMAT dstFormat, void* dstData,
			 u32 dstPitch, u32 width, u32 height, bool flip)
{
	const detail::RowConverter row = detail::findRowConverter(srcFormat, dstFormat);
	const u8* src = static_cast<const u8*>(srcData);
	u8* dst = static_cast<u8*>(dstData);
	// Pitch 0 is replaced before the pitches are compared below, so 0 and the explicit natural
	// pitch count as equal.
	if (!srcPitch)
		srcPitch = computePitch(srcFormat, width);
	if (!dstPitch)
		dstPitch = computePitch(dstFormat, width);
	// In place only pixel by pixel, without a flip.
	const bool inPlace = src == dst;
	// A row loop running in place needs equal pixel sizes. Turning R8G8B8 into R8G8B8A8 would
	// write 4 bytes for every 3 read and overrun unread pixels; convertByTables refuses that case
	// and handles in-place flips itself.
	if (!row || (inPlace && (flip || srcPitch != dstPitch || getBytesPerBlock(srcFormat) != getBytesPerBlock(dstFormat))))
		return detail::convertByTables(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
	convertRows(row, srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
	return true;
}

bool detail::convertByTables(E_PIXEL_FORMAT srcFormat, const void* srcData, u32 srcPitch, E_PIXEL_FORMAT dstFormat,
							 void* dstData, u32 dstPitch, u32 width, u32 height, bool flip)
{
	const u8* src = static_cast<const u8*>(srcData);
	u8* dst = static_cast<u8*>(dstData);
	if (!srcPitch)
		srcPitch = computePitch(srcFormat, width);
	if (!dstPitch)
		dstPitch = computePitch(dstFormat, width);

	// Tested first so that compressed images can still be copied to the same format, although
	// compressed destinations are refused below.
	if (srcFormat == dstFormat)
		return copySameFormat(srcFormat, src, srcPitch, dst, dstPitch, width, height, flip);

	const detail::SPixelFormatDesc& s = getDesc(srcFormat);
	const detail::SPixelFormatDesc& d = getDesc(dstFormat);
	// Both the natural row sizes and the given pitches must agree, or written rows would run over
	// source data still to be read.
	if (src == dst && (computePitch(srcFormat, width) != computePitch(dstFormat, width) || srcPitch != dstPitch))
	{
		os::Printer::log("in place conversion with different format pitches not supported", ELL_ERROR);
		return false;
	}
	if (d.Flags & EPFF_COMPRESSED)
	{
		os::Printer::log("Compressed destination format not supported", getPixelFormatName(dstFormat), ELL_ERROR);
		return false;
	}
	if (s.Flags & EPFF_COMPRESSED)
	{
		// Depends on the enum order: the DXT formats come before ATC and PVRTC, so the comparison
		// picks out exactly the DXT ones among compressed sources.
		if (srcFormat <= EPF_COMPRESSED_RGBA_S3TC_DXT5)
		{
			os::Printer::log("decompression of DXT formats not implemented", ELL_ERROR);
			return false;
		}
		return decodePVRTC(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
	}
	// Must come before the exchange test. R8G8B8A8 to A8L8 would pass that test too, but would
	// copy red as the luminance instead of weighting the three colours.
	if ((d.Flags & EPFF_LUMINANCE) && !(s.Flags & EPFF_LUMINANCE))
		return luminance(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
	// Exchange only moves elements and has no value to fill in, so a destination with alpha needs
	// a source with alpha. A8 is left out because it stores no colour elements, and its alpha
	// would end up in the colours.
	if (s.ValueType == d.ValueType && !((s.Flags | d.Flags) & EPFF_PACKED) &&
		!((d.Flags & EPFF_ALPHA) && !(s.Flags & EPFF_ALPHA)) && srcFormat != EPF_A8 && dstFormat != EPF_A8)
		return exchange(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
	// Float pairs that merely reorder elements have already left through exchange; what remains
	// would need arithmetic on the values.
	if ((s.Flags | d.Flags) & EPFF_FLOAT)
	{
		os::Printer::log("handling floating point conversion (except swizzle from RGBA to RGB with same component type) "
						 "not implemented yet",
						 ELL_ERROR);
		return false;
	}
	// These sources have 3-byte pixels but a 32-bit packed type, so stepping through them as whole
	// words would go wrong. R8G8B8 to R5G6B5 takes this route.
	if (srcFormat == EPF_R8G8B8 || srcFormat == EPF_B8G8R8)
		return convertPackedFromRGB8(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
	return convertPacked(srcFormat, src, srcPitch, dstFormat, dst, dstPitch, width, height, flip);
}

bool unpackPalettized(const void* srcData, u32 srcPitch, u8 bitsPerIndex, E_PIXEL_FORMAT paletteFormat,
					  const void* palette, void* dstData, u32 dstPitch, u32 width, u32 height, bool flip)
{
	if (srcData == dstData)
	{
		os::Printer::log("in-place unpacking of palettized image not supported", ELL_ERROR);
		return false;
	}
	// For a power of two, n & (n - 1) is 0, so 3, 5, 6 and 7 are rejected. 0 passes as well and is
	// handled in the row loop.
	if (bitsPerIndex > 8 || (bitsPerIndex & (bitsPerIndex - 1)))
	{
		os::Printer::log("invalid bpp value", "should be 1, 2, 4 or 8", ELL_ERROR);
		return false;
	}
	const u32 entry = getBytesPerBlock(paletteFormat);
	// Entries are copied whole as raw bytes, so only their size matters; 3-byte palettes such as
	// R8G8B8 are refused.
	if (entry != 1 && entry != 2 && entry != 4)
	{
		os::Printer::log("palette format not supported", getPixelFormatName(paletteFormat), ELL_ERROR);
		return false;
	}
	if (!width || !height)
		return true;
	const u8* src = static_cast<const u8*>(srcData);
	// No palette length is passed in, so the palette must cover the largest index in the data, up
	// to 256 entries for 8 bits.
	const u8* pal = static_cast<const u8*>(palette);
	// A flip starts at the last destination row and steps upwards. Pitches are used as given here;
	// 0 is not replaced by the natural pitch as in convert.
	u8* row = static_cast<u8*>(dstData) + (flip ? size_t(height - 1) * dstPitch : 0);
	// The pitch is made signed before the negation; negating the unsigned value would give a huge
	// forward step.
	const std::ptrdiff_t step = flip ? -std::ptrdiff_t(dstPitch) : std::ptrdiff_t(dstPitch);
	const u32 bits = bitsPerIndex;
	const u32 mask = (1u << bits) - 1;
	for (u32 y = 0; y < height; ++y, src += srcPitch, row += step)
	{
		u8* d = row;
		// With no index bits there is nothing to read, so the row is filled with the first palette
		// entry.
		if (bits == 0)
		{
			for (u32 x = 0; x < width; ++x, d += entry)
				std::memcpy(d, pal, entry);
			continue;
		}
		// Counts the bits of the current byte not yet used. It restarts for each row, so a row
		// begins on a fresh byte even if the previous one ended inside a byte.
		u32 shift = 8;
		const u8* s = src;
		for (u32 x = 0; x < width; ++x, d += entry)
		{
			// Moving on only when another pixel needs it avoids reading a byte past the row's last
			// index.
			if (shift == 0)
			{
				shift = 8;
				++s;
			}
			shift -= bits;
			// Index widths divide 8, so an index never spans two bytes. With 4 bits, byte 0xA7
			// gives 0xA at shift 4, then 7 at shift 0.
			const u32 index = (*s >> shift) & mask;
			std::memcpy(d, pal + size_t(index) * entry, entry);
		}
	}
	return true;
}

} // namespace pixel_format
} // namespace video
} // namespace pelune
