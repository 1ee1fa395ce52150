/*
 * Links a vertex and a fragment shader object into one GL program, then asks GL which attributes
 * and uniforms are active and turns the answers into the tables kept by the IShader base. The
 * linking constructor and rmRegenerateShader both create a program, attach the codes and call
 * linkProgram, which rebuilds the tables through readAttributes and readUniforms. Valid records
 * how the last link ended. The codes are reference-counted and can be shared with other programs,
 * while the GL program and the tables belong to this object.
 */
#include "video/material/CGLSLShader.h"

#include <algorithm>
#include <vector>

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "video/driver/CProgrammableGLDriver.h"
#include "video/driver/GLEntryPoints.h"
#include "video/material/ShaderParameterNames.h"

namespace pelune
{
namespace video
{

namespace
{
// The value starts at 0 because GL leaves it untouched when a query fails, so a failed query reads
// as "not linked" or as a count of none.
GLint programValue(u32 program, GLenum name)
{
	GLint value = 0;
	GL.GetProgramiv(program, name, &value);
	return value;
}

// The buffer starts zeroed and has one byte more than GL reports, so the result is a terminated
// string even when there is no log.
std::vector<char> programLog(u32 program)
{
	const GLint length = programValue(program, GL_INFO_LOG_LENGTH);
	std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
	if (length > 0)
		GL.GetProgramInfoLog(program, length, nullptr, log.data());
	return log;
}

// Takes the word's bytes lowest first, so the result does not depend on the machine's byte order.
// From hash 0, the word 0x0102 gives 2, then 2 * 13 + 1 = 27, then 351 and 4563 for the two zero
// bytes.
u32 foldWord(u32 hash, u32 word)
{
	for (u32 i = 0; i < 4; ++i)
		hash = hash * 13u + ((word >> (8 * i)) & 0xFFu);
	return hash;
}
} // namespace

// Bools share the int types because GL sets bool uniforms through the integer calls too. A type
// outside the list gives ESPVT_NONE, and readUniforms still records such a uniform.
u8 getShaderParamType(u32 glType)
{
	switch (glType)
	{
	case GL_INT: case GL_BOOL: return ESPVT_INT;
	case GL_INT_VEC2: case GL_BOOL_VEC2: return ESPVT_INT2;
	case GL_INT_VEC3: case GL_BOOL_VEC3: return ESPVT_INT3;
	case GL_INT_VEC4: case GL_BOOL_VEC4: return ESPVT_INT4;
	case GL_FLOAT: return ESPVT_FLOAT;
	case GL_FLOAT_VEC2: return ESPVT_FLOAT2;
	case GL_FLOAT_VEC3: return ESPVT_FLOAT3;
	case GL_FLOAT_VEC4: return ESPVT_FLOAT4;
	case GL_FLOAT_MAT2: return ESPVT_FLOAT2X2;
	case GL_FLOAT_MAT3: return ESPVT_FLOAT3X3;
	case GL_FLOAT_MAT4: return ESPVT_FLOAT4X4;
	case GL_SAMPLER_2D: return ESPVT_SAMPLER2D;
	case 0x8B5F: return ESPVT_SAMPLER3D;
	case GL_SAMPLER_CUBE: return ESPVT_SAMPLERCUBE;
	case 0x8B63: return ESPVT_SAMPLERRECT;
	default: return ESPVT_NONE;
	}
}

// Nothing here compiles the codes, so they must be compiled before a call with link set. A failed
// link leaves GLProgram at 0 and Valid false, which is how the creator can tell.
CGLSLShader::CGLSLShader(u16 id, const char* name, const boost::intrusive_ptr<CGLSLShaderCode>& vertex,
						 const boost::intrusive_ptr<CGLSLShaderCode>& fragment, CProgrammableGLDriver* driver, bool link)
	: IShader(id, name, driver), GLDriver(driver), VertexCode(vertex), FragmentCode(fragment), GLProgram(0), Size(0),
	  Hash(0), HashDirty(true)
{
	createProgram();
	attachCodes();
	updateHash();
	if (link && !linkProgram())
	{
		GL.DeleteProgram(GLProgram);
		GLProgram = 0;
	}
}

CGLSLShader::CGLSLShader(CProgrammableGLDriver* driver)
	: IShader(0, "", driver), GLDriver(driver), GLProgram(0), Size(0), Hash(0), HashDirty(true)
{
}

CGLSLShader::~CGLSLShader()
{
	if (GLProgram)
		GL.DeleteProgram(GLProgram);
	deleteInfo();
}

bool CGLSLShader::createProgram()
{
	GLProgram = GL.CreateProgram();
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	return true;
}

void CGLSLShader::attachCodes()
{
	if (VertexCode)
		GL.AttachShader(GLProgram, VertexCode->getGLObject());
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	if (FragmentCode)
		GL.AttachShader(GLProgram, FragmentCode->getGLObject());
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
}

// Returns false so that linkProgram can report and leave in one statement. GL itself has accepted
// the program by then, but Valid marks it as unusable.
bool CGLSLShader::failLink(const char* what)
{
	os::Printer::logf(ELL_ERROR, "%s : %s", Name.c_str(), what);
	os::Printer::logf(ELL_INFORMATION, "   [qdr] %s.", what);
	Valid = false;
	return false;
}

// A refused link returns before deleteInfo, so tables from an earlier link stay in place. Past
// that call they are gone, and a failLink exit leaves them empty.
bool CGLSLShader::linkProgram()
{
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	GL.LinkProgram(GLProgram);
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	os::Printer::logf(ELL_INFORMATION, "   [qdr] going to link {%s} shader", Name.c_str());
	if (!programValue(GLProgram, GL_LINK_STATUS))
	{
		os::Printer::logf(ELL_INFORMATION, "   [qdr] shader link failed.");
		const std::vector<char> log = programLog(GLProgram);
		os::Printer::logf(ELL_ERROR, "%s : GLSL shader program failed to link\n%s", Name.c_str(), log.data());
		os::Printer::logf(ELL_INFORMATION, "   [qdr] Shader {%s} failed to link due:\n\t%s", Name.c_str(), log.data());
		Valid = false;
		return false;
	}
	os::Printer::logf(ELL_INFORMATION, "   [qdr] Shader link SUCCESS!!!");
	// The reported length counts the terminator, so 1 means an empty log.
	if (programValue(GLProgram, GL_INFO_LOG_LENGTH) > 1)
	{
		const std::vector<char> log = programLog(GLProgram);
		os::Printer::logf(ELL_WARNING, "%s : GLSL shader program has warnings\n%s", Name.c_str(), log.data());
		os::Printer::logf(ELL_INFORMATION, "   [qdr] Shader {%s} has following WARNINGS:\n\t%s", Name.c_str(), log.data());
	}
	const s32 attributes = programValue(GLProgram, GL_ACTIVE_ATTRIBUTES);
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	const s32 uniforms = programValue(GLProgram, GL_ACTIVE_UNIFORMS);
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	// The readers below overwrite the table pointers without freeing them, so the old tables have
	// to go first.
	deleteInfo();
	const s32 attributeLength = programValue(GLProgram, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH);
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	// The name-length checks go with their own counts, so a program without uniforms links.
	if (attributes > 0 && attributeLength <= 0)
		return failLink("failed to find attribute information");
	const s32 uniformLength = programValue(GLProgram, GL_ACTIVE_UNIFORM_MAX_LENGTH);
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	if (uniforms > 0 && uniformLength <= 0)
		return failLink("failed to find uniform information");
	readAttributes(attributes, attributeLength);
	readUniforms(uniforms, uniformLength);
	Valid = true;
	return true;
}

void CGLSLShader::readAttributes(s32 count, s32 maxLength)
{
	if (count <= 0)
		return;
	// The record count is kept in a u8, hence the cap at 255.
	const s32 kept = std::min<s32>(count, 0xFF);
	VertexAttributes = new SShaderVertexAttributeDef[static_cast<size_t>(kept)];
	std::vector<char> name(static_cast<size_t>(maxLength) + 1, '\0');
	u8 used = 0;
	for (s32 i = 0; i < count && used < kept; ++i)
	{
		GLint size = 0;
		GLenum type = 0;
		GL.GetActiveAttrib(GLProgram, static_cast<GLuint>(i), maxLength, nullptr, &size, &type, name.data());
		CCommonGLDriver::testGlErrorParanoid(GLDriver);
		const E_VERTEX_ATTRIBUTE attribute = guessShaderVertexAttribute(name.data());
		// Attributes the engine cannot feed get no record, so no reader meets an empty one.
		if (attribute > EVA_SKIN_INDICES)
			continue;
		SShaderVertexAttributeDef& def = VertexAttributes[used++];
		def.Name = core::SSharedString(name.data());
		def.Attribute = static_cast<u16>(attribute);
		def.Index = static_cast<u16>(GL.GetAttribLocation(GLProgram, name.data()));
		VertexAttributeMask |= 1u << attribute;
	}
	// Can be lower than the allocated size: with four active attributes, one of them unrecognised,
	// the array has four slots but the count is 3.
	VertexAttributeCount = used;
}

// A linked GL program has one set of uniforms for both stages, so the whole table goes into the
// vertex stage. That stage then owns the array until deleteInfo. LowestLightIndex stays 0xFF when
// no light uniform is found.
void CGLSLShader::readUniforms(s32 count, s32 maxLength)
{
	LowestLightIndex = 0xFF;
	if (count <= 0)
		return;
	const u16 total = static_cast<u16>(std::min<s32>(count, 0xFFFF));
	SShaderParameterDef* defs = new SShaderParameterDef[total];
	std::vector<char> name(static_cast<size_t>(maxLength) + 1, '\0');
	for (u16 i = 0; i < total; ++i)
	{
		GLint size = 0;
		GLenum glType = 0;
		GL.GetActiveUniform(GLProgram, i, maxLength, nullptr, &size, &glType, name.data());
		CCommonGLDriver::testGlErrorParanoid(GLDriver);
		const u8 valueType = getShaderParamType(glType);
		E_SHADER_PARAMETER_TYPE type = guessShaderParameterType(name.data());
		// The name decides first. For an unrecognised name the value type does, so an unknown
		// sampler becomes a texture and other values become constants.
		if (type == ESPT_NONE)
			type = isSamplerValueType(valueType) ? ESPT_TEXTURE : ESPT_CONSTANT;
		const GLint location = GL.GetUniformLocation(GLProgram, name.data());
		const u8 subId = guessSubIdFromName(name.data(), type);
		defs[i] = SShaderParameterDef(core::SSharedString(name.data()), static_cast<u16>(type), valueType, subId,
									  static_cast<u32>(size), static_cast<u32>(location));
		// Light uniforms with sub ids 2 and 1 take the index from 0xFF to 2 and then to 1.
		if (type >= ESPT_LIGHT_POSITION && type <= ESPT_LIGHT_CONE_ANGLES)
			LowestLightIndex = std::min(LowestLightIndex, subId);
	}
	Stages[ESS_VERTEX].Parameters = defs;
	Stages[ESS_VERTEX].ParameterCount = total;
	Stages[ESS_VERTEX].AutomaticParameterCount = sortParameters(defs, total);
}

// Pointer and counts are reset along with the memory, because this runs on each successful link
// and again in the destructor.
void CGLSLShader::deleteInfo()
{
	delete[] VertexAttributes;
	VertexAttributes = nullptr;
	VertexAttributeCount = 0;
	delete[] Stages[ESS_VERTEX].Parameters;
	Stages[ESS_VERTEX] = SShaderStage();
}

// The compile results are ignored on purpose of the link check: compileShader also answers false
// for a code that is already compiled, and a code that failed makes the link fail.
bool CGLSLShader::compileAndLink()
{
	if (VertexCode)
		VertexCode->compileShader();
	if (FragmentCode)
		FragmentCode->compileShader();
	return linkProgram();
}

// The vertex hash is folded in before the fragment hash, so the order of the stages counts. A
// missing code adds nothing to either the hash or the size.
void CGLSLShader::updateHash() const
{
	u32 h = 0;
	Size = 0;
	if (VertexCode)
	{
		Size = VertexCode->getSize();
		h = foldWord(h, VertexCode->getHash());
	}
	if (FragmentCode)
	{
		Size += FragmentCode->getSize();
		h = foldWord(h, FragmentCode->getHash());
	}
	Hash = h;
	HashDirty = false;
}

u32 CGLSLShader::getHashValue() const
{
	if (HashDirty)
		updateHash();
	return Hash;
}

u32 CGLSLShader::getShaderSize() const
{
	if (HashDirty)
		updateHash();
	return Size;
}

// The codes must have forgotten their old GL objects first; otherwise rmRecompileShader takes them
// as still compiled and makes no new ones. The compile results are not checked here, since a
// failed code shows up in the link.
bool CGLSLShader::rmRegenerateShader(CProgrammableGLDriver* driver)
{
	GLDriver = driver;
	// Released codes cannot be rebuilt: the program stays without a GL program.
	if (!VertexCode || !FragmentCode)
		return false;
	VertexCode->rmRecompileShader();
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	FragmentCode->rmRecompileShader();
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	// The old program name is overwritten without a delete, because it belonged to the lost
	// context.
	GLProgram = GL.CreateProgram();
	CCommonGLDriver::testGlErrorParanoid(GLDriver);
	attachCodes();
	// Linking only ORs bits into the mask, so bits from the previous link would survive without
	// this reset.
	VertexAttributeMask = 0;
	if (linkProgram())
		return true;
	GL.DeleteProgram(GLProgram);
	GLProgram = 0;
	return false;
}

void CGLSLShader::releaseShaderCode()
{
	VertexCode.reset();
	FragmentCode.reset();
}

// Letting go of the codes makes this final: rmRegenerateShader returns false afterwards.
void CGLSLShader::releaseDriverSpecificResources()
{
	if (GLProgram)
		GL.DeleteProgram(GLProgram);
	GLProgram = 0;
	releaseShaderCode();
}

void CGLSLShader::serializeAttributes(io::IAttributes* attributes) const
{
	IShader::serializeAttributes(attributes);
}

void CGLSLShader::deserializeAttributes(io::IAttributes* attributes)
{
	IShader::deserializeAttributes(attributes);
	if (!VertexCode)
		VertexCode = new CGLSLShaderCode(GLDriver);
	if (!FragmentCode)
		FragmentCode = new CGLSLShaderCode(GLDriver);
	VertexCode->deserializeAttributes(attributes);
	FragmentCode->deserializeAttributes(attributes);
	compileAndLink();
	updateHash();
}

} // namespace video
} // namespace pelune
