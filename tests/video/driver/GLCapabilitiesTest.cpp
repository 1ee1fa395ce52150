/*
 * Checks how the texts a GL driver reports are turned into decisions. An extension string is
 * parsed into a set, and that set alone, with a unit count or a compression switch, yields the
 * feature mask and the table of pixel formats. The expected values are written out for a rich Mesa
 * extension list and for an empty one, so both the supported paths and the fallbacks are covered.
 * Extension strings are passed in as literals, so the results do not depend on the machine's own
 * driver.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/getStrings.h"
#include "tests/support/LogCapture.h"
#include "video/driver/GLCapabilities.h"
#include "video/driver/GLEntryPoints.h"

using namespace pelune;
using namespace pelune::video;

namespace
{

// What Mesa 22 (llvmpipe) reports for an OpenGL ES 3.2 context, the extensions the tables read
// among others the driver does not know.
const char* const MesaExtensions =
	"GL_EXT_blend_minmax GL_EXT_multi_draw_arrays GL_EXT_texture_filter_anisotropic GL_EXT_texture_compression_s3tc "
	"GL_EXT_texture_compression_dxt1 GL_EXT_texture_compression_rgtc GL_EXT_texture_format_BGRA8888 "
	"GL_OES_compressed_ETC1_RGB8_texture GL_OES_depth24 GL_OES_element_index_uint GL_OES_fbo_render_mipmap "
	"GL_OES_mapbuffer GL_OES_rgb8_rgba8 GL_OES_standard_derivatives GL_OES_stencil8 GL_OES_texture_3D "
	"GL_OES_texture_float GL_OES_texture_float_linear GL_OES_texture_half_float GL_OES_texture_half_float_linear "
	"GL_OES_texture_npot GL_OES_vertex_half_float GL_EXT_draw_instanced GL_EXT_texture_sRGB_decode GL_OES_EGL_image "
	"GL_OES_depth_texture GL_OES_packed_depth_stencil GL_EXT_texture_type_2_10_10_10_REV GL_NV_conditional_render "
	"GL_OES_get_program_binary GL_APPLE_texture_max_level GL_EXT_discard_framebuffer GL_EXT_read_format_bgra "
	"GL_KHR_debug GL_MESA_bgra ";

// One expected row of the format table: the format asked for, the formats used instead for a
// texture and a render target, then the GL values for texture upload and for a render buffer. A
// row where Texture differs from Format describes a fallback, as for EPF_L16, which is stored as
// EPF_L8.
struct SRow
{
	E_PIXEL_FORMAT Format;
	u32 Texture, Target, Internal, GLFormat, Type, Buffer;
};

// Short form that keeps the table readable, typed u32 like the columns it is compared with. It
// marks a use for which a format has no replacement.
const u32 X = EPF_UNKNOWN;

// The per-format table for Mesa's extensions, row by row.
const SRow MesaTable[] = {
	{EPF_L8, EPF_L8, EPF_R8G8B8A8, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0},
	{EPF_L16, EPF_L8, EPF_R8G8B8A8, 0, 0, 0, 0},
	{EPF_A8, EPF_A8, EPF_R8G8B8A8, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0},
	{EPF_A8L8, EPF_L8A8, EPF_R8G8B8A8, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0},
	{EPF_L8A8, EPF_L8A8, EPF_R8G8B8A8, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 0},
	{EPF_R5G6B5, EPF_R5G6B5, EPF_R5G6B5, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RGB565},
	{EPF_A4R4G4B4, EPF_R4G4B4A4, EPF_R4G4B4A4, 0, 0, 0, 0},
	{EPF_R4G4B4A4, EPF_R4G4B4A4, EPF_R4G4B4A4, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA4},
	{EPF_A1R5G5B5, EPF_R5G5B5A1, EPF_R5G5B5A1, 0, 0, 0, 0},
	{EPF_R5G5B5A1, EPF_R5G5B5A1, EPF_R5G5B5A1, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1},
	{EPF_R8G8B8, EPF_R8G8B8, EPF_R8G8B8, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB8_OES},
	{EPF_B8G8R8, EPF_R8G8B8, EPF_R8G8B8, 0, 0, 0, 0},
	{EPF_A8R8G8B8, EPF_R8G8B8A8, EPF_R8G8B8A8, 0, 0, 0, 0},
	{EPF_B8G8R8A8, EPF_B8G8R8A8, EPF_R8G8B8A8, GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
	{EPF_R8G8B8A8, EPF_R8G8B8A8, EPF_R8G8B8A8, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8_OES},
	{EPF_A8B8G8R8, EPF_R8G8B8A8, EPF_R8G8B8A8, 0, 0, 0, 0},
	{EPF_A2B10G10R10, EPF_A2B10G10R10, EPF_R8G8B8A8, GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV_EXT, 0},
	{EPF_COMPRESSED_RGB_S3TC_DXT1, EPF_COMPRESSED_RGB_S3TC_DXT1, EPF_R5G6B5, 0x83F0, 0, 0, 0},
	{EPF_COMPRESSED_RGBA_S3TC_DXT1, EPF_COMPRESSED_RGBA_S3TC_DXT1, EPF_R8G8B8A8, 0x83F1, 0, 0, 0},
	{EPF_COMPRESSED_RGBA_S3TC_DXT3, EPF_COMPRESSED_RGBA_S3TC_DXT3, EPF_R8G8B8A8, 0x83F2, 0, 0, 0},
	{EPF_COMPRESSED_RGBA_S3TC_DXT5, EPF_R8G8B8A8, EPF_R8G8B8A8, 0, 0, 0, 0},
	{EPF_COMPRESSED_ATC_RGB, EPF_R8G8B8A8, EPF_R8G8B8A8, 0, 0, 0, 0},
	{EPF_COMPRESSED_ATC_RGBA, EPF_R8G8B8A8, EPF_R8G8B8A8, 0, 0, 0, 0},
	{EPF_COMPRESSED_ATC_ALPHA_INTERP, EPF_R8G8B8A8, EPF_R8G8B8A8, 0, 0, 0, 0},
	{EPF_COMPRESSED_RGB_PVRTC_2BPP, EPF_R8G8B8A8, EPF_R5G6B5, 0, 0, 0, 0},
	{EPF_COMPRESSED_RGBA_PVRTC_2BPP, EPF_R8G8B8A8, EPF_R4G4B4A4, 0, 0, 0, 0},
	{EPF_COMPRESSED_RGB_PVRTC_4BPP, EPF_R8G8B8A8, EPF_R5G6B5, 0, 0, 0, 0},
	{EPF_COMPRESSED_RGBA_PVRTC_4BPP, EPF_R8G8B8A8, EPF_R4G4B4A4, 0, 0, 0, 0},
	{EPF_RGB16F, EPF_RGB16F, EPF_R8G8B8, 0x881B, GL_RGB, GL_HALF_FLOAT_OES, 0},
	{EPF_RGBA16F, EPF_RGBA16F, EPF_R8G8B8, 0x881A, GL_RGBA, GL_HALF_FLOAT_OES, 0},
	{EPF_RGB32F, EPF_RGBA32F, EPF_R8G8B8, 0x8815, GL_RGB, GL_FLOAT, 0},
	{EPF_RGBA32F, EPF_RGBA32F, EPF_R8G8B8A8, 0x8814, GL_RGBA, GL_FLOAT, 0},
	{EPF_DEPTH16, EPF_DEPTH16, EPF_DEPTH16, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
	 GL_DEPTH_COMPONENT16},
	{EPF_DEPTH24, EPF_DEPTH16, EPF_DEPTH24, 0, 0, 0, GL_DEPTH_COMPONENT24_OES},
	{EPF_DEPTH32, EPF_DEPTH32, EPF_DEPTH24, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 0},
	{EPF_DEPTH24_STENCIL8, X, EPF_DEPTH24_STENCIL8, 0, 0, 0, GL_DEPTH24_STENCIL8_OES},
	{EPF_STENCIL1, X, EPF_STENCIL8, 0, 0, 0, 0},
	{EPF_STENCIL4, X, EPF_STENCIL8, 0, 0, 0, 0},
	{EPF_STENCIL8, X, EPF_STENCIL8, 0, 0, 0, GL_STENCIL_INDEX8},
};

// Starts from an empty set each time, so a test sees only the names in its own text. A null text
// is allowed and gives an empty set.
SGLExtensionSet parse(const char* text)
{
	SGLExtensionSet set;
	set.addFromString(text);
	return set;
}

// Builds a mask from feature numbers, which must be below 32: {1, 5} gives 2 + 32 = 34. A repeated
// number changes nothing.
u32 bits(std::initializer_list<u32> features)
{
	u32 b = 0;
	for (u32 f : features)
		b |= 1u << f;
	return b;
}

} // namespace

TEST(GLCapabilities, ExtensionNameTableHoldsEveryNameOnce)
{
	// The table ends with a null pointer, and an extension's enum value is its index, so one name
	// inserted or lost in the middle shifts all later ones. The fixed positions below catch that.
	const char* const* names = core::getStrings<E_GL_EXTENSION>();
	u32 count = 0;
	while (names[count])
		++count;
	// 439 names put the last one at index 438, which is checked below.
	EXPECT_EQ(439u, count);
	EXPECT_STREQ("GL_ARB_multitexture", names[0]);
	EXPECT_STREQ("GL_EXT_abgr", names[83]);
	EXPECT_STREQ("GL_NV_light_max_exponent", names[199]);
	EXPECT_STREQ("GL_OES_texture_half_float", names[400]);
	EXPECT_STREQ("GL_IMG_texture_format_BGRA8888", names[438]);
	// Every named value points at its own name.
	EXPECT_STREQ("GL_OES_rgb8_rgba8", names[EGLE_OES_rgb8_rgba8]);
	EXPECT_STREQ("GL_ARM_rgba8", names[EGLE_ARM_rgba8]);
	EXPECT_STREQ("GL_APPLE_texture_max_level", names[EGLE_APPLE_texture_max_level]);
	EXPECT_STREQ("GL_EXT_texture_type_2_10_10_10_REV", names[EGLE_EXT_texture_type_2_10_10_10_REV]);
	EXPECT_STREQ("GL_NV_half_float", names[EGLE_NV_half_float]);
	EXPECT_STREQ("GL_EXT_texture3D", names[EGLE_EXT_texture3D]);
	EXPECT_STREQ("GL_OES_packed_depth_stencil", names[EGLE_OES_packed_depth_stencil]);
	// Compares each pair once. A name listed twice would leave two enum values for one extension.
	// The assert stops at the first duplicate and prints both indices.
	for (u32 i = 0; i < count; ++i)
		for (u32 j = i + 1; j < count; ++j)
			ASSERT_STRNE(names[i], names[j]) << i << " " << j;
}

TEST(GLCapabilities, ExtensionStringsWithAndWithoutTrailingSpace)
{
	{
		// The capture has to be open before parsing, since the names are logged while the string
		// is read.
		test::LogCapture log;
		const SGLExtensionSet set = parse("GL_OES_rgb8_rgba8 GL_IMG_texture_compression_pvrtc");
		EXPECT_TRUE(set.has(EGLE_OES_rgb8_rgba8));
		EXPECT_TRUE(set.has(EGLE_IMG_texture_compression_pvrtc));
		// The second name ends at the end of the text and not at a space, and must still be
		// counted.
		EXPECT_EQ(2u, set.count());
		EXPECT_TRUE(log.contains("\tGL_IMG_texture_compression_pvrtc"));
	}
	EXPECT_EQ(2u, parse("GL_OES_rgb8_rgba8 GL_IMG_texture_compression_pvrtc ").count());
	{
		test::LogCapture log;
		// An empty text still logs the heading, whereas a null text, checked next, logs nothing.
		EXPECT_EQ(0u, parse("").count());
		EXPECT_TRUE(log.contains("Available OpenGL extensions:"));
	}
	{
		test::LogCapture log;
		EXPECT_EQ(0u, parse(nullptr).count());
		EXPECT_TRUE(log.lines().empty());
	}
	// Names are compared whole and case by case.
	EXPECT_EQ(0u, parse("GL_OES_rgb8 gl_oes_rgb8_rgba8 GL_OES_rgb8_rgba8X").count());
}

TEST(GLCapabilities, AnExtensionNameLongerThanAnyBufferIsLoggedWhole)
{
	test::LogCapture log;
	// This name is 5010 characters long. The known name behind it shows that parsing goes on
	// correctly after it.
	const std::string longName = "GL_VENDOR_" + std::string(5000, 'x');
	const SGLExtensionSet set = parse((longName + " GL_OES_texture_npot").c_str());
	EXPECT_TRUE(set.has(EGLE_OES_texture_npot));
	EXPECT_TRUE(log.contains("\t" + longName));
}

TEST(GLCapabilities, VersionTextsAndDriverNames)
{
	EXPECT_EQ(200u, parseGLVersion("OpenGL ES 2.0"));
	EXPECT_EQ(200u, parseGLVersion("2.0 build 5"));
	// The version is major x 100 + minor, so 3.2 gives 302, and the later numbers of the text play
	// no part. A text without a number, or a null one, gives 0.
	EXPECT_EQ(302u, parseGLVersion("OpenGL ES 3.2 Mesa 22.3.6"));
	EXPECT_EQ(0u, parseGLVersion("OpenGL ES"));
	EXPECT_EQ(0u, parseGLVersion(nullptr));
	// This text already starts with the API name and stays as it is; the next one does not and
	// gets "OpenGL " put in front.
	EXPECT_STREQ("OpenGL ES 2.0", makeGLDriverName("OpenGL ES 2.0").c_str());
	EXPECT_STREQ("OpenGL 2.0 build 5", makeGLDriverName("2.0 build 5").c_str());
}

TEST(GLCapabilities, FeaturesFollowTheExtensionsAndUnits)
{
	// These features are expected even with an empty extension set. Feature 1 depends on the
	// second argument: it is set for 8 units and missing for 1.
	const u32 always = bits({0, 2, 3, 4, 8, 11, 12, 18, 19, 21, 24});
	EXPECT_EQ(always | bits({1}), computeGLDriverFeatures(parse(""), 8));
	EXPECT_EQ(always, computeGLDriverFeatures(parse(""), 1));
	EXPECT_EQ(always | bits({1, 5, 7, 17}), computeGLDriverFeatures(parse(MesaExtensions), 8));
	// With a single unit feature 1 stays off, so exactly two features come from these two
	// extensions.
	EXPECT_EQ(always | bits({5, 9}), computeGLDriverFeatures(parse("GL_APPLE_texture_2D_limited_npot GL_NV_texture_rectangle"), 1));
}

TEST(GLCapabilities, FormatTableForMesa)
{
	test::LogCapture log;
	SGLFormatInfo table[EPF_COUNT];
	// With the switch off, the DXT5 row falls back to EPF_R8G8B8A8 although the list names the
	// S3TC extension.
	fillGLFormatTable(parse(MesaExtensions), false, table);
	// A pixel format added to the enum without a row here fails at this point and does not go
	// unchecked.
	ASSERT_EQ(size_t(EPF_COUNT), sizeof(MesaTable) / sizeof(MesaTable[0]));
	for (const SRow& row : MesaTable)
	{
		// Rows are looked up by their format, so their order in the table does not matter.
		const SGLFormatInfo& got = table[row.Format];
		SCOPED_TRACE(core::getStrings<E_PIXEL_FORMAT>()[row.Format]);
		EXPECT_EQ(row.Texture, got.TextureFormat);
		EXPECT_EQ(row.Target, got.RenderTargetFormat);
		EXPECT_EQ(row.Internal, got.InternalFormat);
		EXPECT_EQ(row.GLFormat, got.Format);
		EXPECT_EQ(row.Type, got.Type);
		EXPECT_EQ(row.Buffer, got.RenderBufferFormat);
	}
	EXPECT_TRUE(log.contains("Setting EPF_COMPRESSED_RGBA_S3TC_DXT1", ELL_INFORMATION));
	EXPECT_TRUE(log.contains("Setting EPF_COMPRESSED_RGBA_S3TC_DXT3", ELL_INFORMATION));
	// A "NO Setting" message would also contain the texts looked for above, so its absence is
	// checked on its own.
	EXPECT_FALSE(log.contains("NO Setting"));
}

TEST(GLCapabilities, FormatTableWithoutExtensions)
{
	test::LogCapture log;
	SGLFormatInfo table[EPF_COUNT];
	fillGLFormatTable(parse(""), false, table);
	// Without the extensions for 8 bit render buffers, colour targets drop to 16 bits: RGB to
	// 5-6-5 and, below, RGBA to 4-4-4-4.
	EXPECT_EQ(u32(EPF_R5G6B5), table[EPF_R8G8B8].RenderTargetFormat);
	EXPECT_EQ(0u, table[EPF_R8G8B8].RenderBufferFormat);
	EXPECT_EQ(u32(EPF_R4G4B4A4), table[EPF_R8G8B8A8].RenderTargetFormat);
	// DXT1 textures fall back to 16 bit formats that keep what DXT1 can express: no alpha for the
	// RGB kind and one alpha bit for the RGBA kind.
	EXPECT_EQ(u32(EPF_R5G6B5), table[EPF_COMPRESSED_RGB_S3TC_DXT1].TextureFormat);
	EXPECT_EQ(u32(EPF_R5G5B5A1), table[EPF_COMPRESSED_RGBA_S3TC_DXT1].TextureFormat);
	// The loop relies on the enum order: all formats from DXT3 to RGBA32F lie next to each other
	// and share one fallback.
	for (u32 f = EPF_COMPRESSED_RGBA_S3TC_DXT3; f <= EPF_RGBA32F; ++f)
		EXPECT_EQ(u32(EPF_R8G8B8A8), table[f].TextureFormat) << f;
	EXPECT_EQ(u32(EPF_R8G8B8A8), table[EPF_B8G8R8A8].TextureFormat);
	EXPECT_EQ(u32(EPF_A4R4G4B4), table[EPF_B8G8R8A8].RenderTargetFormat);
	// Without the depth texture extension no depth or stencil format can be used as a texture.
	// This loop also depends on the enum order.
	for (u32 f = EPF_DEPTH16; f <= EPF_STENCIL8; ++f)
		EXPECT_EQ(X, table[f].TextureFormat) << f;
	// 16 bit depth render buffers belong to core OpenGL ES 2.0, so this one survives an empty
	// extension set.
	EXPECT_EQ(u32(EPF_DEPTH16), table[EPF_DEPTH16].RenderTargetFormat);
	EXPECT_EQ(u32(GL_DEPTH_COMPONENT16), table[EPF_DEPTH16].RenderBufferFormat);
	EXPECT_EQ(X, table[EPF_DEPTH24_STENCIL8].RenderTargetFormat);
	EXPECT_EQ(X, table[EPF_STENCIL1].RenderTargetFormat);
	EXPECT_TRUE(log.contains("NO Setting EPF_COMPRESSED_RGBA_S3TC_DXT1", ELL_INFORMATION));
	EXPECT_TRUE(log.contains("NO Setting EPF_COMPRESSED_RGBA_S3TC_DXT3", ELL_INFORMATION));
}

TEST(GLCapabilities, DxtFiveNeedsTheSwitch)
{
	SGLFormatInfo table[EPF_COUNT];
	// The extensions are those of the Mesa test, so the changed DXT5 row comes from the switch
	// alone.
	fillGLFormatTable(parse(MesaExtensions), true, table);
	EXPECT_EQ(u32(EPF_COMPRESSED_RGBA_S3TC_DXT5), table[EPF_COMPRESSED_RGBA_S3TC_DXT5].TextureFormat);
	EXPECT_EQ(u32(EPF_A8R8G8B8), table[EPF_COMPRESSED_RGBA_S3TC_DXT5].RenderTargetFormat);
	EXPECT_EQ(0x83F3u, table[EPF_COMPRESSED_RGBA_S3TC_DXT5].InternalFormat);
}
