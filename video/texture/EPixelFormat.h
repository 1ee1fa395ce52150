#ifndef PELUNE_VIDEO_EPIXELFORMAT_H
#define PELUNE_VIDEO_EPIXELFORMAT_H

#include "core/Types.h"

namespace pelune
{
namespace video
{

//! The engine's pixel formats; EPF_UNKNOWN (39) means no format.
enum E_PIXEL_FORMAT
{
	EPF_L8 = 0,
	EPF_L16,
	EPF_A8,
	EPF_A8L8,
	EPF_L8A8,
	EPF_R5G6B5,
	EPF_A4R4G4B4,
	EPF_R4G4B4A4,
	EPF_A1R5G5B5,
	EPF_R5G5B5A1,
	EPF_R8G8B8,
	EPF_B8G8R8,
	EPF_A8R8G8B8,
	EPF_B8G8R8A8,
	EPF_R8G8B8A8,
	EPF_A8B8G8R8,
	EPF_A2B10G10R10,
	EPF_COMPRESSED_RGB_S3TC_DXT1,
	EPF_COMPRESSED_RGBA_S3TC_DXT1,
	EPF_COMPRESSED_RGBA_S3TC_DXT3,
	EPF_COMPRESSED_RGBA_S3TC_DXT5,
	EPF_COMPRESSED_ATC_RGB,
	EPF_COMPRESSED_ATC_RGBA,
	EPF_COMPRESSED_ATC_ALPHA_INTERP,
	EPF_COMPRESSED_RGB_PVRTC_2BPP,
	EPF_COMPRESSED_RGBA_PVRTC_2BPP,
	EPF_COMPRESSED_RGB_PVRTC_4BPP,
	EPF_COMPRESSED_RGBA_PVRTC_4BPP,
	EPF_RGB16F,
	EPF_RGBA16F,
	EPF_RGB32F,
	EPF_RGBA32F,
	EPF_DEPTH16,
	EPF_DEPTH24,
	EPF_DEPTH32,
	EPF_DEPTH24_STENCIL8,
	EPF_STENCIL1,
	EPF_STENCIL4,
	EPF_STENCIL8,
	EPF_UNKNOWN,
	EPF_COUNT = EPF_UNKNOWN
};

//! Bits of SPixelFormatDesc::Flags.
enum E_PIXEL_FORMAT_FLAG
{
	EPFF_ALPHA = 0x01,
	EPFF_FLOAT = 0x02,
	EPFF_LUMINANCE = 0x04,
	EPFF_COMPRESSED = 0x08,
	EPFF_DEPTH = 0x10,
	EPFF_STENCIL = 0x20,
	//! Channels are bit fields inside one word of ValueType.
	EPFF_PACKED = 0x40
};

//! Type of one stored element.
enum E_PIXEL_VALUE_TYPE
{
	EPVT_U8 = 0,
	EPVT_U16 = 1,
	EPVT_U32 = 2,
	EPVT_F16 = 3,
	EPVT_F32 = 4,
	EPVT_NONE = 255
};

//! Name table of the formats: 39 names then a null entry.
const char* const* getStringsInternal(E_PIXEL_FORMAT*);

//! Name of a format for messages; "unknown" for EPF_UNKNOWN and out-of-range values.
const char* getPixelFormatName(E_PIXEL_FORMAT format);

namespace pixel_format
{
namespace detail
{

//! One row of the format table. Masks, shifts and element indices refer to the pixel
//! read as one little-endian word; channel order is red, green, blue, alpha.
struct SPixelFormatDesc
{
	u32 Flags;
	u32 ChannelMasks[4];
	u8 ValueType;
	u8 BytesPerBlock;
	u8 BitsPerPixel;
	u8 ChannelCount;
	u8 ChannelBits[4];
	u8 ChannelShifts[4];
	u8 ChannelElements[4];
	u8 BlockWidth;
	u8 BlockHeight;
	u8 BlockDepth;
	u8 MinSizeInBytes;
};

//! Indexed by E_PIXEL_FORMAT; row EPF_UNKNOWN describes no format.
extern const SPixelFormatDesc PFDTable[EPF_UNKNOWN + 1];

} // namespace detail
} // namespace pixel_format

} // namespace video
} // namespace pelune

#endif
