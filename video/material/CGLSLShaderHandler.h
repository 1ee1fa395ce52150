#ifndef PELUNE_VIDEO_CGLSLSHADERHANDLER_H
#define PELUNE_VIDEO_CGLSLSHADERHANDLER_H

#include "core/Types.h"

namespace pelune
{
namespace video
{

class IShaderManager;

//! The GLSL part of the programmable GL driver: the shading-language version check.
class CGLSLShaderHandler
{
public:
	CGLSLShaderHandler() : ShadingLanguageVersion(0) {}

	bool initShaderHandler(IShaderManager*) { return true; }
	//! False below GL 2.0 or without a usable shading language; logs the GLSL version.
	bool doVersionCheck(u32 glVersion);
	u32 getShadingLanguageVersion() const { return ShadingLanguageVersion; }
	//! trunc(v) * 100 + ceil(fraction * 10) of the version number in the text: "1.00" 100, "1.10" 102.
	static u32 parseShadingLanguageVersion(const char* text);

protected:
	u32 ShadingLanguageVersion;
};

} // namespace video
} // namespace pelune

#endif
