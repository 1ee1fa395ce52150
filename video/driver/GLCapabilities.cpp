/*
 * Turns what a GL driver reports, its version text, extensions and texture unit count, into the
 * values the engine works with. The version and name helpers parse plain text, and
 * computeGLDriverFeatures packs capabilities into a bit mask. fillGLFormatTable decides for each
 * engine pixel format it handles which format stands in for it as a texture and as a render
 * target, and which GL constants belong to it. The functions make no GL calls and keep no state
 * between calls, so their results depend on the arguments alone.
 */
#include "video/driver/GLCapabilities.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/os.h"
#include "video/driver/GLEntryPoints.h"

namespace pelune
{
namespace video
{

bool g_isDxTCompression = false;

namespace
{

// Formats of the table that no header of GL ES 2 names.
const u32 GLRGB16F = 0x881B;
const u32 GLRGBA16F = 0x881A;
const u32 GLRGB32F = 0x8815;
const u32 GLRGBA32F = 0x8814;
const E_PIXEL_FORMAT NotSupported = EPF_UNKNOWN;

// Writes the whole row, so nothing of an earlier fill survives in it. Calls that leave out the GL
// arguments set them to 0; this is used for formats that are stored as another one, whose own row
// has the GL constants. Both engine formats are narrowed to 16 bits.
void setRow(SGLFormatInfo& row, u32 texture, u32 renderTarget, u32 internalFormat = 0, u32 format = 0,
			u32 type = 0, u32 renderBuffer = 0)
{
	row.TextureFormat = static_cast<u16>(texture);
	row.RenderTargetFormat = static_cast<u16>(renderTarget);
	row.InternalFormat = internalFormat;
	row.Format = format;
	row.Type = type;
	row.RenderBufferFormat = renderBuffer;
}

} // namespace

// "OpenGL ES 2.0" gives 200 and "3.2" gives 302. A two-digit minor also fits: "4.10" gives 410.
u32 parseGLVersion(const char* text)
{
	if (!text)
		return 0;
	// The cast matters because isdigit is undefined for negative values, which a plain char above
	// 127 can have.
	while (*text && !std::isdigit(static_cast<unsigned char>(*text)))
		++text;
	unsigned major = 0, minor = 0;
	// A major number alone counts as one read and leaves minor at 0, so "3" gives 300. At the end
	// of the text sscanf returns EOF, which is negative, hence the test for zero or less.
	const int read = std::sscanf(text, "%u.%u", &major, &minor);
	if (read <= 0)
		return 0;
	return major * 100 + minor;
}

core::stringc makeGLDriverName(const char* versionText)
{
	const char* text = versionText ? versionText : "";
	// The search covers the whole text, not only its start. "OpenGL ES 2.0" is returned unchanged,
	// "2.1" becomes "OpenGL 2.1", and a null text gives just the prefix.
	if (std::strstr(text, "OpenGL "))
		return core::stringc(text);
	core::stringc name("OpenGL ");
	name += text;
	return name;
}

u32 computeGLDriverFeatures(const SGLExtensionSet& ext, u32 textureUnits)
{
	// These bits are set for any driver; bits 1, 5, 7, 9 and 17 depend on the arguments. Two
	// texture units and EGLE_OES_texture_npot, for instance, add bits 1 and 5.
	u32 bits = (1u << 0) | (1u << 2) | (1u << 11) | (1u << 3) | (1u << 4) | (1u << 8) | (1u << 12) | (1u << 18) |
			   (1u << 19) | (1u << 21) | (1u << 24);
	if (textureUnits > 1)
		bits |= 1u << 1;
	// One of the three is enough, and the limited variant sets the same bit as the full ones.
	if (ext.has(EGLE_ARB_texture_non_power_of_two) || ext.has(EGLE_OES_texture_npot) ||
		ext.has(EGLE_APPLE_texture_2D_limited_npot))
		bits |= 1u << 5;
	if (ext.has(EGLE_EXT_texture3D) || ext.has(EGLE_OES_texture_3D))
		bits |= 1u << 7;
	if (ext.has(EGLE_ARB_texture_rectangle) || ext.has(EGLE_NV_texture_rectangle))
		bits |= 1u << 9;
	if (ext.has(EGLE_EXT_texture_filter_anisotropic))
		bits |= 1u << 17;
	return bits;
}

// Rows that are not named in the body keep what the caller had in them. The order of the calls
// matters where one row reads another, as EPF_L16 does.
void fillGLFormatTable(const SGLExtensionSet& ext, bool dxt5, SGLFormatInfo (&t)[EPF_COUNT])
{
	const bool rgb8 = ext.has(EGLE_OES_rgb8_rgba8);
	const bool rgba8 = rgb8 || ext.has(EGLE_ARM_rgba8);
	// Picks the best colour target without alpha. EGLE_OES_rgb8_rgba8 brings both 8-bit
	// renderbuffer formats, while EGLE_ARM_rgba8 brings only the one with alpha, so RGB then
	// renders to EPF_R8G8B8A8. With neither, the 16-bit format that core ES 2 guarantees is left.
	const E_PIXEL_FORMAT rgbTarget = rgb8 ? EPF_R8G8B8 : ext.has(EGLE_ARM_rgba8) ? EPF_R8G8B8A8 : EPF_R5G6B5;
	const E_PIXEL_FORMAT rgbaTarget = rgba8 ? EPF_R8G8B8A8 : EPF_R4G4B4A4;
	const bool dxt1 = ext.has(EGLE_EXT_texture_compression_dxt1) || ext.has(EGLE_EXT_texture_compression_s3tc);
	const bool s3tc = ext.has(EGLE_EXT_texture_compression_s3tc);
	const bool atc = ext.has(EGLE_AMD_compressed_ATC_texture);
	const bool pvrtc = ext.has(EGLE_IMG_texture_compression_pvrtc);
	const bool halfOES = ext.has(EGLE_OES_texture_half_float);
	const bool floatOES = ext.has(EGLE_OES_texture_float);
	const bool anyFloat = ext.has(EGLE_ARB_texture_float) || floatOES;
	// The ARB route needs two extensions, one for float textures and one for the half-float pixel
	// type; the OES extension covers both by itself.
	const bool half = (ext.has(EGLE_ARB_texture_float) &&
					   (ext.has(EGLE_ARB_half_float_pixel) || ext.has(EGLE_NV_half_float))) ||
					  halfOES;
	const bool depthTexture = ext.has(EGLE_OES_depth_texture);
	const bool depth24 = ext.has(EGLE_OES_depth24);
	const bool depth32 = ext.has(EGLE_OES_depth32);
	const bool packed = ext.has(EGLE_EXT_packed_depth_stencil) || ext.has(EGLE_NV_packed_depth_stencil) ||
						ext.has(EGLE_OES_packed_depth_stencil);
	const bool s1 = ext.has(EGLE_OES_stencil1), s4 = ext.has(EGLE_OES_stencil4), s8 = ext.has(EGLE_OES_stencil8);
	const bool bgraApple = ext.has(EGLE_APPLE_texture_format_BGRA8888);
	const bool bgra = bgraApple || ext.has(EGLE_EXT_texture_format_BGRA8888) || ext.has(EGLE_IMG_texture_format_BGRA8888);
	const bool rev = ext.has(EGLE_EXT_texture_type_2_10_10_10_REV);
	const u32 ub = GL_UNSIGNED_BYTE;

	// Core ES 2 cannot render to luminance, so the target is a colour format.
	setRow(t[EPF_L8], EPF_L8, rgba8 ? EPF_R8G8B8A8 : EPF_R5G6B5, GL_LUMINANCE, GL_LUMINANCE, ub);
	// Reads the row set just above, so EPF_L8 must be filled first. 16-bit luminance is kept as
	// 8-bit.
	setRow(t[EPF_L16], EPF_L8, t[EPF_L8].RenderTargetFormat);
	setRow(t[EPF_A8], EPF_A8, EPF_R8G8B8A8, GL_ALPHA, GL_ALPHA, ub);
	setRow(t[EPF_A8L8], EPF_L8A8, rgbaTarget, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
	setRow(t[EPF_L8A8], EPF_L8A8, rgbaTarget, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, ub);
	// GL_RGB565, GL_RGBA4 and GL_RGB5_A1 are renderbuffer formats of core ES 2, so this row and
	// the two other 16-bit rows that name them need no extension.
	setRow(t[EPF_R5G6B5], EPF_R5G6B5, EPF_R5G6B5, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RGB565);
	setRow(t[EPF_A4R4G4B4], EPF_R4G4B4A4, EPF_R4G4B4A4);
	setRow(t[EPF_R4G4B4A4], EPF_R4G4B4A4, EPF_R4G4B4A4, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA4);
	setRow(t[EPF_A1R5G5B5], EPF_R5G5B5A1, EPF_R5G5B5A1);
	setRow(t[EPF_R5G5B5A1], EPF_R5G5B5A1, EPF_R5G5B5A1, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1);
	setRow(t[EPF_R8G8B8], EPF_R8G8B8, rgbTarget, GL_RGB, GL_RGB, ub, rgb8 ? GL_RGB8_OES : 0);
	setRow(t[EPF_B8G8R8], EPF_R8G8B8, rgbTarget);
	// A typical redirected row: the GL fields stay 0, and the constants are found in the row of
	// EPF_R8G8B8A8.
	setRow(t[EPF_A8R8G8B8], EPF_R8G8B8A8, EPF_R8G8B8A8);
	// The extensions differ in the internal format: Apple's wants GL_RGBA with BGRA data, the
	// others want GL_BGRA_EXT in both places. Apple's is tested first and wins when a driver has
	// both kinds. Without any, the texture is stored as EPF_R8G8B8A8.
	if (bgraApple)
		setRow(t[EPF_B8G8R8A8], EPF_B8G8R8A8, rgba8 ? EPF_R8G8B8A8 : EPF_A4R4G4B4, GL_RGBA, GL_BGRA_EXT, ub);
	else if (bgra)
		setRow(t[EPF_B8G8R8A8], EPF_B8G8R8A8, rgba8 ? EPF_R8G8B8A8 : EPF_A4R4G4B4, GL_BGRA_EXT, GL_BGRA_EXT, ub);
	else
		setRow(t[EPF_B8G8R8A8], EPF_R8G8B8A8, rgba8 ? EPF_R8G8B8A8 : EPF_A4R4G4B4);
	// Without an 8-bit renderbuffer extension the target drops to EPF_R4G4B4A4 and the
	// renderbuffer format is 0.
	setRow(t[EPF_R8G8B8A8], EPF_R8G8B8A8, rgbaTarget, GL_RGBA, GL_RGBA, ub, rgba8 ? GL_RGBA8_OES : 0);
	setRow(t[EPF_A8B8G8R8], EPF_R8G8B8A8, rgbaTarget);
	setRow(t[EPF_A2B10G10R10], rev ? EPF_A2B10G10R10 : EPF_R8G8B8A8, rgba8 ? EPF_R8G8B8A8 : EPF_R5G5B5A1,
		   rev ? GL_RGBA : 0, GL_RGBA, rev ? GL_UNSIGNED_INT_2_10_10_10_REV_EXT : 0);

	// Either extension brings DXT1. The fallbacks keep the alpha of each variant: R5G6B5 has none,
	// and R5G5B5A1 below keeps the single alpha bit that DXT1 can hold.
	setRow(t[EPF_COMPRESSED_RGB_S3TC_DXT1], dxt1 ? EPF_COMPRESSED_RGB_S3TC_DXT1 : EPF_R5G6B5, EPF_R5G6B5,
		   dxt1 ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT : 0);
	os::Printer::log(dxt1 ? "Setting EPF_COMPRESSED_RGBA_S3TC_DXT1" : "NO Setting EPF_COMPRESSED_RGBA_S3TC_DXT1",
					 ELL_INFORMATION);
	setRow(t[EPF_COMPRESSED_RGBA_S3TC_DXT1], dxt1 ? EPF_COMPRESSED_RGBA_S3TC_DXT1 : EPF_R5G5B5A1, EPF_R8G8B8A8,
		   dxt1 ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : 0);
	os::Printer::log(s3tc ? "Setting EPF_COMPRESSED_RGBA_S3TC_DXT3" : "NO Setting EPF_COMPRESSED_RGBA_S3TC_DXT3",
					 ELL_INFORMATION);
	// Needs the full S3TC extension, since the DXT1 one does not cover this format. The fallback
	// has 8 bits of alpha, enough for the 4 bits that DXT3 stores.
	setRow(t[EPF_COMPRESSED_RGBA_S3TC_DXT3], s3tc ? EPF_COMPRESSED_RGBA_S3TC_DXT3 : EPF_R8G8B8A8, EPF_R8G8B8A8,
		   s3tc ? GL_COMPRESSED_RGBA_S3TC_DXT3_ANGLE : 0);
	// The caller's flag decides this row; the extension set is not consulted for DXT5.
	setRow(t[EPF_COMPRESSED_RGBA_S3TC_DXT5], dxt5 ? EPF_COMPRESSED_RGBA_S3TC_DXT5 : EPF_R8G8B8A8,
		   dxt5 ? EPF_A8R8G8B8 : rgbaTarget, dxt5 ? GL_COMPRESSED_RGBA_S3TC_DXT5_ANGLE : 0);

	// One extension switches the three ATC rows together. A compressed format cannot be rendered
	// to, so the target is uncompressed in either case.
	setRow(t[EPF_COMPRESSED_ATC_RGB], atc ? EPF_COMPRESSED_ATC_RGB : EPF_R8G8B8A8, EPF_R8G8B8A8,
		   atc ? GL_ATC_RGB_AMD : 0);
	setRow(t[EPF_COMPRESSED_ATC_RGBA], atc ? EPF_COMPRESSED_ATC_RGBA : EPF_R8G8B8A8, EPF_R8G8B8A8,
		   atc ? GL_ATC_RGBA_EXPLICIT_ALPHA_AMD : 0);
	setRow(t[EPF_COMPRESSED_ATC_ALPHA_INTERP], atc ? EPF_COMPRESSED_ATC_ALPHA_INTERP : EPF_R8G8B8A8, EPF_R8G8B8A8,
		   atc ? GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD : 0);

	// The four PVRTC rows also hang on one extension. Their targets are 16-bit: R5G6B5 for RGB,
	// R4G4B4A4 for RGBA.
	setRow(t[EPF_COMPRESSED_RGB_PVRTC_2BPP], pvrtc ? EPF_COMPRESSED_RGB_PVRTC_2BPP : EPF_R8G8B8A8, EPF_R5G6B5,
		   pvrtc ? GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG : 0);
	setRow(t[EPF_COMPRESSED_RGBA_PVRTC_2BPP], pvrtc ? EPF_COMPRESSED_RGBA_PVRTC_2BPP : EPF_R8G8B8A8, EPF_R4G4B4A4,
		   pvrtc ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : 0);
	setRow(t[EPF_COMPRESSED_RGB_PVRTC_4BPP], pvrtc ? EPF_COMPRESSED_RGB_PVRTC_4BPP : EPF_R8G8B8A8, EPF_R5G6B5,
		   pvrtc ? GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG : 0);
	setRow(t[EPF_COMPRESSED_RGBA_PVRTC_4BPP], pvrtc ? EPF_COMPRESSED_RGBA_PVRTC_4BPP : EPF_R8G8B8A8, EPF_R4G4B4A4,
		   pvrtc ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : 0);

	const E_PIXEL_FORMAT rgbaFloatTarget = rgb8 ? EPF_R8G8B8 : ext.has(EGLE_ARM_rgba8) ? EPF_R8G8B8A8 : EPF_R4G4B4A4;
	setRow(t[EPF_RGB16F], half ? EPF_RGB16F : floatOES ? EPF_RGB32F : EPF_R8G8B8A8, rgbTarget,
		   halfOES ? GLRGB16F : 0, halfOES ? GL_RGB : 0, halfOES ? GL_HALF_FLOAT_OES : 0);
	// Half float is preferred, then full float, then 8 bits. With only EGLE_OES_texture_float the
	// texture becomes EPF_RGBA32F, and the GL fields here stay 0.
	setRow(t[EPF_RGBA16F], half ? EPF_RGBA16F : floatOES ? EPF_RGBA32F : EPF_R8G8B8A8, rgbaFloatTarget,
		   halfOES ? GLRGBA16F : 0, halfOES ? GL_RGBA : 0, halfOES ? GL_HALF_FLOAT_OES : 0);
	setRow(t[EPF_RGB32F], anyFloat ? EPF_RGBA32F : halfOES ? EPF_RGBA16F : EPF_R8G8B8A8, rgbTarget,
		   floatOES ? GLRGB32F : 0, anyFloat ? GL_RGB : 0, anyFloat ? GL_FLOAT : 0);
	// Falls back the other way, from full float to half float and then to 8 bits.
	setRow(t[EPF_RGBA32F], anyFloat ? EPF_RGBA32F : halfOES ? EPF_RGBA16F : EPF_R8G8B8A8, rgbaTarget,
		   anyFloat ? GLRGBA32F : 0, anyFloat ? GL_RGBA : 0, anyFloat ? GL_FLOAT : 0);

	// A 16-bit depth renderbuffer is core ES 2, but a depth texture needs EGLE_OES_depth_texture,
	// so without it only the target side is filled.
	setRow(t[EPF_DEPTH16], depthTexture ? EPF_DEPTH16 : NotSupported, EPF_DEPTH16,
		   depthTexture ? GL_DEPTH_COMPONENT : 0, depthTexture ? GL_DEPTH_COMPONENT : 0,
		   depthTexture ? GL_UNSIGNED_SHORT : 0, GL_DEPTH_COMPONENT16);
	// The depth texture extension has 16-bit and 32-bit integer types but no 24-bit one, so a
	// texture is stored as EPF_DEPTH16.
	setRow(t[EPF_DEPTH24], depthTexture ? EPF_DEPTH16 : NotSupported, depth24 ? EPF_DEPTH24 : EPF_DEPTH16, 0, 0, 0,
		   depth24 ? GL_DEPTH_COMPONENT24_OES : 0);
	// The target steps down from 32 to 24 to 16 bits. With only EGLE_OES_depth24 it is
	// EPF_DEPTH24, and the renderbuffer constant is in that format's row.
	setRow(t[EPF_DEPTH32], depthTexture ? EPF_DEPTH32 : NotSupported,
		   depth32 ? EPF_DEPTH32 : depth24 ? EPF_DEPTH24 : EPF_DEPTH16, depthTexture ? GL_DEPTH_COMPONENT : 0,
		   depthTexture ? GL_DEPTH_COMPONENT : 0, depthTexture ? GL_UNSIGNED_INT : 0,
		   depth32 ? GL_DEPTH_COMPONENT32_OES : 0);
	setRow(t[EPF_DEPTH24_STENCIL8], NotSupported, packed ? EPF_DEPTH24_STENCIL8 : NotSupported, 0, 0, 0,
		   packed ? GL_DEPTH24_STENCIL8_OES : 0);
	// Tries the exact size and then wider ones, 4 before 8 bits, so the smallest buffer that holds
	// the data is taken.
	setRow(t[EPF_STENCIL1], NotSupported,
		   s1 ? EPF_STENCIL1 : s4 ? EPF_STENCIL4 : s8 ? EPF_STENCIL8 : NotSupported, 0, 0, 0,
		   s1 ? GL_STENCIL_INDEX1_OES : 0);
	// More bits are tried before fewer: with EGLE_OES_stencil1 and EGLE_OES_stencil8 but no 4-bit
	// format, the target is EPF_STENCIL8.
	setRow(t[EPF_STENCIL4], NotSupported,
		   s4 ? EPF_STENCIL4 : s8 ? EPF_STENCIL8 : s1 ? EPF_STENCIL1 : NotSupported, 0, 0, 0,
		   s4 ? GL_STENCIL_INDEX4_OES : 0);
	// GL_STENCIL_INDEX8 is core ES 2, so the target needs no extension.
	setRow(t[EPF_STENCIL8], NotSupported, EPF_STENCIL8, 0, 0, 0, GL_STENCIL_INDEX8);
}

} // namespace video
} // namespace pelune
