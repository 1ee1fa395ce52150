/*
 * Keeps the header and source text of one shader stage together with the GL object made from them.
 * The texts outlive the GL object, so after a context loss forgetGLObject followed by
 * rmRecompileShader builds a new one. Compiled guards against compiling twice, which matters
 * because several programs can share a code.
 */
#include "video/material/CGLSLShaderCode.h"

#include <cstring>
#include <vector>

#include "core/os.h"
#include "video/driver/CProgrammableGLDriver.h"
#include "video/driver/GLEntryPoints.h"

namespace pelune
{
namespace video
{

namespace
{
const char* const OpenGLES2Define = "#define PELUNE_OPENGLES_2\n";

u32 glKindOf(E_SHADER_TYPE kind)
{
	return kind == EST_VERTEX_SHADER ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
}

const char* stageWord(E_SHADER_TYPE kind)
{
	return kind == EST_VERTEX_SHADER ? "vertex" : "fargment";
}

// One zeroed byte beyond the reported length keeps the text terminated, also for an empty log.
std::vector<char> shaderLog(u32 object, GLint length)
{
	std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
	if (length > 0)
		GL.GetShaderInfoLog(object, length, nullptr, log.data());
	return log;
}
} // namespace

// Bytes are read as unsigned, so characters above 127 hash alike on every platform. From hash 4,
// "AB" gives 4 * 13 + 65 = 117, then 117 * 13 + 66 = 1587.
u32 foldShaderHash(u32 hash, const char* text)
{
	for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
		hash = hash * 13u + *p;
	return hash;
}

CGLSLShaderCode::CGLSLShaderCode(const char* source, E_SHADER_TYPE kind, const char* header,
								 CProgrammableGLDriver* driver, bool compile)
	: Hash(0), HashDirty(true), Size(0), SourceCount(2), GLKind(glKindOf(kind)), Driver(driver), GLObject(0),
	  Compiled(false), Source(source ? source : ""), Header(header ? header : ""), Kind(kind)
{
	// Added before hashing, so getHeader, the hash and the size include this line.
	Header += OpenGLES2Define;
	updateHashValue();
	createFromTexts();
	if (compile)
		compileShader();
}

CGLSLShaderCode::CGLSLShaderCode(CProgrammableGLDriver* driver)
	: Hash(0), HashDirty(true), Size(0), SourceCount(2), GLKind(GL_FRAGMENT_SHADER), Driver(driver), GLObject(0),
	  Compiled(false), Kind(EST_NONE)
{
}

CGLSLShaderCode::~CGLSLShaderCode()
{
	if (GLObject)
		GL.DeleteShader(GLObject);
}

void CGLSLShaderCode::createFromTexts()
{
	const char* strings[2] = {Header.c_str(), Source.c_str()};
	createShader(GLKind, strings, static_cast<s32>(SourceCount));
}

// An existing GL object is reused and just gets the new text. GL copies the strings, so they need
// to live only for this call.
void CGLSLShaderCode::createShader(u32 glKind, const char** strings, s32 count)
{
	if (!GLObject)
	{
		GLObject = GL.CreateShader(glKind);
		CCommonGLDriver::testGlErrorParanoid(Driver);
	}
	GL.ShaderSource(GLObject, count, strings, nullptr);
}

// Compiled is set on success alone, so a code that failed is tried again on the next call.
bool CGLSLShaderCode::compileShader() const
{
	if (Compiled)
		return false;
	GL.CompileShader(GLObject);
	CCommonGLDriver::testGlErrorParanoid(Driver);
	GLint status = 0;
	GL.GetShaderiv(GLObject, GL_COMPILE_STATUS, &status);
	CCommonGLDriver::testGlErrorParanoid(Driver);
	GLint length = 0;
	GL.GetShaderiv(GLObject, GL_INFO_LOG_LENGTH, &length);
	if (!status)
	{
		const std::vector<char> log = shaderLog(GLObject, length);
		os::Printer::logf(ELL_ERROR, "GLSL %s shader failed to compile\n%s", stageWord(Kind), log.data());
		return false;
	}
	if (length > 1)
	{
		const std::vector<char> log = shaderLog(GLObject, length);
		if (std::strstr(log.data(), "WARNING"))
			os::Printer::logf(ELL_WARNING, "GLSL %s shader program have warnings\n%s", stageWord(Kind), log.data());
	}
	CCommonGLDriver::testGlErrorParanoid(Driver);
	Compiled = true;
	return true;
}

void CGLSLShaderCode::forgetGLObject()
{
	GLObject = 0;
	Compiled = false;
}

// Unlike compileShader, this answers true for a code that is already compiled, so each program
// sharing it can call this in turn and the first call does the work.
bool CGLSLShaderCode::rmRecompileShader()
{
	if (Compiled)
		return true;
	createFromTexts();
	return compileShader();
}

// The kind seeds the hash, so equal texts of different stages start apart. Header and source are
// folded as one run: "a" with "bc" hashes like "ab" with "c", so equal hashes do not prove equal
// texts.
void CGLSLShaderCode::updateHash(const char* source, const char* header, E_SHADER_TYPE kind) const
{
	Hash = foldShaderHash(foldShaderHash(static_cast<u32>(kind), header), source);
	Size = static_cast<u32>(std::strlen(source) + std::strlen(header));
	HashDirty = false;
}

void CGLSLShaderCode::updateHashValue() const
{
	updateHash(Source.c_str(), Header.c_str(), Kind);
}

void CGLSLShaderCode::deserializeAttributes(io::IAttributes*)
{
	GLKind = Kind == EST_FRAGMENT_SHADER ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER;
	createFromTexts();
	updateHashValue();
}

u32 CGLSLShaderCode::getHash() const
{
	if (HashDirty)
		updateHashValue();
	return Hash;
}

u32 CGLSLShaderCode::getSize() const
{
	if (HashDirty)
		updateHashValue();
	return Size;
}

} // namespace video
} // namespace pelune
