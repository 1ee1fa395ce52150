/*
 * Reads the shading-language version from GL's version string, refuses contexts without a usable
 * one, and logs the version and the supported shader binary formats.
 */
#include "video/material/CGLSLShaderHandler.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/os.h"
#include "video/driver/GLEntryPoints.h"

namespace pelune
{
namespace video
{

namespace
{
// "OpenGL ES GLSL ES 1.00 build 42" becomes "1.00": the digit before the first '.' up to the
// next blank; a text without a '.' (or starting with one) is kept whole.
std::string reducedVersionText(const char* text)
{
	const std::string whole(text);
	const size_t dot = whole.find('.');
	if (dot == std::string::npos || dot == 0)
		return whole;
	const size_t blank = whole.find(' ', dot);
	// In "OpenGL ES GLSL ES 1.00 build 42" the dot is at 19 and the blank at 22, so 4 characters
	// are taken from 18: "1.00". Without a blank the rest of the text is taken.
	return whole.substr(dot - 1, blank == std::string::npos ? std::string::npos : blank - (dot - 1));
}
} // namespace

// A text that does not start with a number parses as 0, which doVersionCheck refuses because it is
// below 100.
u32 CGLSLShaderHandler::parseShadingLanguageVersion(const char* text)
{
	const std::string reduced = reducedVersionText(text);
	const f32 v = std::strtof(reduced.c_str(), nullptr);
	const f32 version = std::trunc(v) * 100.0f + std::ceil((v - std::floor(v)) * 10.0f);
	return version > 0.0f ? static_cast<u32>(version) : 0;
}

// Needs a current GL context. The parsed version is stored before it is judged, so it can be read
// after a refusal too.
bool CGLSLShaderHandler::doVersionCheck(u32 glVersion)
{
	if (glVersion < 200)
		return false;
	const char* text = reinterpret_cast<const char*>(GL.GetString(GL_SHADING_LANGUAGE_VERSION));
	if (!text)
		return false;
	ShadingLanguageVersion = parseShadingLanguageVersion(text);
	if (ShadingLanguageVersion < 100)
		return false;
	os::Printer::log("    GLSL|ES version", reducedVersionText(text).c_str(), ELL_INFORMATION);
	GLint count = 0;
	GL.GetIntegerv(GL_NUM_SHADER_BINARY_FORMATS, &count);
	char line[64];
	snprintf(line, sizeof(line), "%d", count);
	os::Printer::log("    GLSL|ES number of binary shader format supported", line, ELL_INFORMATION);
	// The formats are only logged; having none does not fail the check.
	if (count > 0)
	{
		std::vector<GLint> formats(static_cast<size_t>(count));
		GL.GetIntegerv(GL_SHADER_BINARY_FORMATS, formats.data());
		for (GLint f : formats)
		{
			snprintf(line, sizeof(line), "%d", static_cast<int>(f));
			os::Printer::log("     - Shader binary format", line, ELL_INFORMATION);
		}
	}
	return true;
}

} // namespace video
} // namespace pelune
