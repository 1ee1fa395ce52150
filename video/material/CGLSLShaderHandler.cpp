#include "video/material/CGLSLShaderHandler.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/os.h"
#include "video/driver/GLEntryPoints.h"

namespace pelune
{
namespace video
{

bool CGLSLShaderHandler::doVersionCheck(u32 glVersion)
{
	if (glVersion < 200)
		return false;
	const char* text = reinterpret_cast<const char*>(GL.GetString(GL_SHADING_LANGUAGE_VERSION));
	if (!text)
		return false;
	const char* p = text;
	while (*p && !std::isdigit(static_cast<unsigned char>(*p)))
		++p;
	double v = 0.0;
	if (std::sscanf(p, "%lf", &v) != 1)
		return false;
	const double whole = std::floor(v);
	ShadingLanguageVersion = static_cast<u32>(whole * 100.0 + std::ceil((v - whole) * 10.0 - 1e-9) * 10.0);
	if (ShadingLanguageVersion < 100)
		return false;
	os::Printer::log("    GLSL|ES version", text, ELL_INFORMATION);
	GLint count = 0;
	GL.GetIntegerv(GL_NUM_SHADER_BINARY_FORMATS, &count);
	char line[64];
	snprintf(line, sizeof(line), "%d", count);
	os::Printer::log("    GLSL|ES number of binary shader format supported", line, ELL_INFORMATION);
	if (count > 0)
	{
		std::vector<GLint> formats(static_cast<size_t>(count));
		GL.GetIntegerv(GL_SHADER_BINARY_FORMATS, formats.data());
		for (GLint f : formats)
		{
			snprintf(line, sizeof(line), "0x%x", static_cast<unsigned>(f));
			os::Printer::log("     - Shader binary format", line, ELL_INFORMATION);
		}
	}
	return true;
}

} // namespace video
} // namespace pelune
