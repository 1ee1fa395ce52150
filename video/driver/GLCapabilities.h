#ifndef PELUNE_VIDEO_GLCAPABILITIES_H
#define PELUNE_VIDEO_GLCAPABILITIES_H

#include "core/String.h"
#include "core/Types.h"
#include "video/driver/EGLExtensions.h"
#include "video/texture/EPixelFormat.h"

namespace pelune
{
namespace video
{

//! How the GL driver stores one engine pixel format: the format used instead for textures and
//! for render targets (EPF_UNKNOWN: not supported) and the GL formats of the row.
struct SGLFormatInfo
{
	u16 TextureFormat;
	u16 RenderTargetFormat;
	u32 InternalFormat;
	u32 Format;
	u32 Type;
	u32 RenderBufferFormat;
};

//! Set by an integrator before the driver is created to use DXT5 textures as they are.
extern bool g_isDxTCompression;

//! major * 100 + minor from a GL_VERSION text (digits searched from the start); 0 without digits.
u32 parseGLVersion(const char* text);

//! The driver name for a GL_VERSION text: the text, with "OpenGL " put in front when it lacks it.
core::stringc makeGLDriverName(const char* versionText);

//! The driver feature bits (bit n: feature n) that the extensions and texture unit count give.
u32 computeGLDriverFeatures(const SGLExtensionSet& extensions, u32 textureUnits);

//! Fills the per-format table for the extensions (with the DXT1 and DXT3 log lines).
void fillGLFormatTable(const SGLExtensionSet& extensions, bool dxt5, SGLFormatInfo (&table)[EPF_COUNT]);

} // namespace video
} // namespace pelune

#endif
