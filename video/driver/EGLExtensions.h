#ifndef PELUNE_VIDEO_EGLEXTENSIONS_H
#define PELUNE_VIDEO_EGLEXTENSIONS_H

#include <bitset>

#include "core/Types.h"

namespace pelune
{
namespace video
{

//! The GL extensions the driver knows: value n is the n-th name of the name table. Only the
//! values the driver tests are named here.
enum E_GL_EXTENSION
{
	EGLE_ARB_texture_non_power_of_two = 26,
	EGLE_ARB_texture_rectangle = 30,
	EGLE_ARB_half_float_pixel = 32,
	EGLE_ARB_texture_float = 33,
	EGLE_EXT_texture3D = 87,
	EGLE_EXT_texture_filter_anisotropic = 197,
	EGLE_EXT_texture_compression_s3tc = 208,
	EGLE_NV_packed_depth_stencil = 228,
	EGLE_NV_texture_rectangle = 231,
	EGLE_NV_half_float = 271,
	EGLE_EXT_texture_compression_dxt1 = 289,
	EGLE_EXT_packed_depth_stencil = 292,
	EGLE_OES_depth24 = 386,
	EGLE_OES_depth32 = 387,
	EGLE_OES_element_index_uint = 388,
	EGLE_OES_rgb8_rgba8 = 392,
	EGLE_OES_stencil1 = 393,
	EGLE_OES_stencil4 = 394,
	EGLE_OES_stencil8 = 395,
	EGLE_OES_texture_3D = 396,
	EGLE_OES_texture_float = 399,
	EGLE_OES_texture_half_float = 400,
	EGLE_OES_texture_npot = 401,
	EGLE_AMD_compressed_ATC_texture = 404,
	EGLE_EXT_texture_type_2_10_10_10_REV = 405,
	EGLE_OES_depth_texture = 406,
	EGLE_OES_packed_depth_stencil = 407,
	EGLE_EXT_texture_format_BGRA8888 = 412,
	EGLE_IMG_texture_compression_pvrtc = 414,
	EGLE_APPLE_texture_2D_limited_npot = 419,
	EGLE_APPLE_texture_format_BGRA8888 = 434,
	EGLE_APPLE_texture_max_level = 435,
	EGLE_ARM_rgba8 = 437,
	EGLE_IMG_texture_format_BGRA8888 = 438,
	EGLE_COUNT = 439
};

//! The 439 extension names, null-terminated.
const char* const* getStringsInternal(E_GL_EXTENSION*);

//! One bit per E_GL_EXTENSION value.
class SGLExtensionSet
{
public:
	bool has(E_GL_EXTENSION e) const { return static_cast<u32>(e) < EGLE_COUNT && Bits.test(e); }
	void set(E_GL_EXTENSION e) { Bits.set(e); }
	u32 count() const { return static_cast<u32>(Bits.count()); }

	//! Adds the known names of a space-separated GL extension string, logging each name (known
	//! or not) under a header line; a null string changes nothing and logs nothing.
	void addFromString(const char* extensions);

private:
	std::bitset<EGLE_COUNT> Bits;
};

} // namespace video
} // namespace pelune

#endif
