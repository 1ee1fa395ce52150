#ifndef PELUNE_VIDEO_CGLSLSHADERHANDLER_H
#define PELUNE_VIDEO_CGLSLSHADERHANDLER_H

#include "core/Types.h"

namespace pelune
{
namespace video
{

class IShaderManager;

// stand-in until the GLSL shaders are built
class CGLSLShaderHandler
{
public:
	CGLSLShaderHandler() : ShadingLanguageVersion(0) {}

	bool initShaderHandler(IShaderManager*) { return true; }
	//! False below GL 2.0 or without a usable shading language; logs the GLSL version.
	bool doVersionCheck(u32 glVersion);
	u32 getShadingLanguageVersion() const { return ShadingLanguageVersion; }

protected:
	u32 ShadingLanguageVersion;
};

} // namespace video
} // namespace pelune

#endif
