/*
 * Turns shader uniform names into what they mean: a semantic type found in a dictionary, and a
 * number read from the digits. The type lookup discards digits and bracketed parts that the sub-id
 * functions then read, so the two work as a pair on one name. Parsing uses copies in
 * process-buffer memory, and a failed allocation gives the same answer as an unknown name. The
 * dictionary is built once on first use and fills the bank of interned type names as it goes; a
 * registered step empties that bank. A separate function moves automatic parameters to the front
 * of an array.
 */
#include "video/material/ShaderParameterNames.h"

#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/Initialization.h"
#include "core/ProcessBuffer.h"
#include "core/SAllocator.h"
#include "core/String.h"
#include "core/toLowerAscii.h"

namespace pelune
{
namespace video
{

namespace
{

// A name's position is its type value, so the order must follow E_SHADER_PARAMETER_TYPE, and the
// numbers in FixedKeys count along this same list. The null at the end lets callers walk it
// without a count.
const char* const ShaderParameterTypeNames[ESPT_COUNT + 1] = {
	"Constant",
	"Color",
	"Texture",
	"Texture Matrix",
	"Texture Env Color",
	"Ambient Color",
	"Diffuse Color",
	"Specular Color",
	"Emsission Color",
	"Shininess",
	"Alpha Ref",
	"Bone Matrices",
	"Bone Texture",
	"Bone Texture Params",
	"Bone Quaternions",
	"Weight Mask",
	"ColorGen Constant Color",
	"Light",
	"Light Position",
	"Light Direction",
	"Light Attenuation",
	"Light Ambient Color",
	"Light Diffuse Color",
	"Light Specular Color",
	"Light Spot Exponent",
	"Light Spot Cutoff",
	"Light Cone Angles",
	"Scene Ambient Light",
	"Fog Density",
	"Fog Start End",
	"Fog Color",
	"Clip Plane",
	"Texture Bias",
	"Point Size",
	"Model Matrix",
	"View Matrix",
	"Projection Matrix",
	"Model View Matrix",
	"Model View Projection Matrix",
	"Model Matrix Inverse",
	"View Matrix Inverse",
	"View Projection Matrix Inverse",
	"Model View Inverse",
	"Model View Projection Inverse",
	"Model Matrix Inverse Transpose",
	"View Matrix Inverse Transpose",
	"View Projection Matrix Inverse Transpose",
	"Model View Matrix Inverse Transpose",
	"Model View Projection Inverse Transpose",
	"Model Matrix Transpose",
	"View Matrix Transpose",
	"Model View Matrix Transpose",
	"Model View Projection Matrix Transpose",
	"Projection Matrix Inverse",
	"Projection Matrix Transpose",
	"Projection Matrix Inverse Transpose",
	"Camera Near and Far",
	"Eye Position",
	"Viewport",
	"Viewport Dimensions",
	"Viewport Dimensions Inverse",
	"Time",
	nullptr};

// In the order of E_SHADER_PARAMETER_VALUE_TYPE, so entry 8 names float4. It ends with null like
// the list above.
const char* const ShaderParameterValueTypeNames[ESPVT_COUNT + 1] = {
	"ubyte", "int", "int2", "int3", "int4", "float", "float2", "float3", "float4", "float2x2", "float3x3",
	"float4x4", "sampler2D", "sampler3D", "samplerCUBE", "samplerRECT", "color", "colorf", "light", nullptr};

// One accepted spelling of a uniform name and the type value it stands for; several spellings may
// share a type.
struct SFixedKey
{
	const char* Key;
	u8 Type;
};

// Keys have to be written the way guessShaderParameterType leaves a name: lower case, no digits,
// no brackets. Dots and underscores stay, so Light[1].diffuseColor becomes light.diffusecolor and
// finds 22. A key with a capital or a digit could not match.
const SFixedKey FixedKeys[] = {
	{"constant", 0},
	{"texture", 2}, {"sampler", 2},
	{"mattexcoord", 3}, {"texture_matrix", 3}, {"texturematrix", 3},
	{"textureenvcolor", 4},
	{"ambientcolormaterial", 5}, {"ambientcolor", 5},
	{"diffusecolormaterial", 6}, {"diffusecolor", 6},
	{"specularcolormaterial", 7}, {"specularcolor", 7},
	{"emissioncolormaterial", 8}, {"emissioncolor", 8},
	{"shininesscolormaterial", 9}, {"shininess", 9}, {"specularpower", 9},
	{"alpharef", 10}, {"alpha_ref", 10},
	{"bone_matrices", 11}, {"bonematrices", 11},
	{"bone_texture", 12}, {"bonetexture", 12},
	{"bone_texture_params", 13}, {"bonetextureparams", 13},
	{"bone_quat", 14}, {"bonequat", 14},
	{"weightmask", 15}, {"weight_mask", 15},
	{"colorgencolor", 16},
	{"lightpos", 18}, {"light.position", 18}, {"light_position", 18}, {"lightposition", 18},
	{"lightdir", 19}, {"light.direction", 19}, {"light_direction", 19}, {"lightdirection", 19},
	{"light.attenuation", 20}, {"lightattenuation", 20}, {"light_attenuation", 20},
	{"light.ambientcolor", 21}, {"light.ambient_color", 21}, {"lightambientcolor", 21}, {"light_ambient_color", 21},
	{"lightcolor", 22}, {"light.diffusecolor", 22}, {"light.diffuse_color", 22}, {"lightdiffusecolor", 22},
	{"light_diffuse_color", 22},
	{"light.specularcolor", 23}, {"light.specular_color", 23}, {"lightspecularcolor", 23},
	{"light_specular_color", 23},
	{"light.spotexponent", 24}, {"light.spot_exponent", 24}, {"lightspotexponent", 24}, {"light_spot_exponent", 24},
	{"light.spotcutoff", 25}, {"light.spot_cutoff", 25}, {"lightspotcutoff", 25}, {"light_spot_cutoff", 25},
	{"sceneambientlight", 27}, {"scene_ambient_light", 27}, {"sceneambient", 27}, {"scene_ambient", 27},
	{"ambientlightmodel", 27}, {"ambient_light_model", 27}, {"ambientlight", 27}, {"ambient_light", 27},
	{"fogdensity", 28}, {"fog_density", 28}, {"fog.density", 28},
	{"fogstartend", 29}, {"fog_startend", 29}, {"fog_start_end", 29}, {"fog.startend", 29}, {"fog.start_end", 29},
	{"fogcolor", 30}, {"fog_color", 30}, {"fog.color", 30},
	{"clipplane", 31}, {"clip_plane", 31},
	{"texture_bias", 32}, {"sampler_bias", 32},
	{"pointsize", 33},
	{"matmodel", 34}, {"matworld", 34}, {"worldmatrix", 34}, {"world", 34},
	{"viewmatrix", 35}, {"matview", 35}, {"view", 35},
	{"matprojection", 36}, {"projectionmatrix", 36}, {"projection", 36},
	{"matmodelview", 37}, {"matworldview", 37}, {"worldviewmatrix", 37}, {"worldview", 37},
	{"modelviewmatrix", 37}, {"modelview", 37},
	{"wvp", 38}, {"matwvp", 38}, {"matmodelviewprojection", 38}, {"matworldviewprojection", 38},
	{"worldviewprojectionmatrix", 38}, {"modelviewprojection", 38}, {"worldviewprojection", 38},
	{"matworldi", 39}, {"matworldinv", 39}, {"matmodeli", 39}, {"matmodelinv", 39}, {"worldi", 39},
	{"worldinv", 39}, {"worldinverse", 39}, {"modeli", 39}, {"modelinv", 39}, {"modelinverse", 39},
	{"matviewi", 40}, {"matviewinv", 40}, {"viewi", 40}, {"viewinv", 40}, {"viewinverse", 40},
	{"matviewprojectioni", 41}, {"matviewprojectioninv", 41}, {"viewprojectioni", 41}, {"viewprojectioninv", 41},
	{"viewprojectioninverse", 41},
	{"matmodelviewi", 42}, {"matmodelviewinv", 42}, {"matworldviewi", 42}, {"matworldviewinv", 42},
	{"modelviewi", 42}, {"modelviewinv", 42}, {"modelviewinverse", 42}, {"worldviewi", 42}, {"worldviewinv", 42},
	{"worldviewinverse", 42},
	{"matmodelviewprojectioni", 43}, {"matmodelviewprojectioninv", 43}, {"matworldviewprojectioni", 43},
	{"matworldviewprojectioninv", 43}, {"modelviewprojectioni", 43}, {"modelviewprojectioninv", 43},
	{"modelviewprojectioninverse", 43}, {"worldviewprojectioni", 43}, {"worldviewprojectioninv", 43},
	{"worldviewprojectioninverse", 43},
	{"matmodelit", 44}, {"matworldit", 44}, {"worldit", 44}, {"modelinversetransposed", 44},
	{"worldinversetransposed", 44},
	{"matviewit", 45}, {"viewit", 45}, {"viewinversetransposed", 45},
	{"matviewprojectionit", 46}, {"viewprojectionit", 46}, {"viewprojectioninversetransposed", 46},
	{"matmodelviewit", 47}, {"matworldviewit", 47}, {"modelviewit", 47}, {"modelviewinversetransposed", 47},
	{"worldviewit", 47}, {"worldviewinversetransposed", 47},
	{"matmodelviewprojectionit", 48}, {"matworldviewprojectionit", 48}, {"modelviewprojectionit", 48},
	{"modelviewprojectioninversetransposed", 48}, {"worldviewprojectionit", 48},
	{"worldviewprojectioninversetransposed", 48},
	{"matmodelt", 49}, {"matmodeltrans", 49}, {"matworldt", 49}, {"matworldtrans", 49}, {"modelt", 49},
	{"modeltrans", 49}, {"modeltransposed", 49}, {"worldt", 49}, {"worldtrans", 49}, {"worldtransposed", 49},
	{"matviewt", 50}, {"matviewtrans", 50}, {"viewt", 50}, {"viewtrans", 50},
	{"matmodelviewt", 51}, {"matmodelviewtrans", 51}, {"matworldviewt", 51}, {"matworldviewtrans", 51},
	{"modelviewt", 51}, {"modelviewtrans", 51}, {"modelviewtransposed", 51}, {"worldviewt", 51},
	{"worldviewtrans", 51}, {"worldviewtransposed", 51},
	{"wvpt", 52}, {"matmodelviewprojectiont", 52}, {"matmodelviewprojectiontrans", 52},
	{"matworldviewprojectiont", 52}, {"matworldviewprojectiontrans", 52}, {"modelviewprojectiont", 52},
	{"modelviewprojectiontrans", 52}, {"modelviewprojectiontransposed", 52}, {"worldviewprojectiont", 52},
	{"worldviewprojectiontrans", 52}, {"worldviewprojectiontransposed", 52},
	{"matprojectioni", 53}, {"matprojectioninv", 53}, {"projectioni", 53}, {"projectioninv", 53},
	{"projectioninverse", 53},
	{"matprojectiont", 54}, {"matprojectiontrans", 54}, {"projectiont", 54}, {"projectiontrans", 54},
	{"projectiontransposed", 54},
	{"matprojectionit", 55}, {"projectionit", 55}, {"projectioninversetransposed", 55},
	{"camnearandfar", 56},
	{"eyepos", 57}, {"eye_pos", 57}, {"eyeposition", 57}, {"eye_position", 57}, {"cameraposition", 57},
	{"camerapos", 57}, {"camera_position", 57}, {"camera_pos", 57},
	{"viewport", 58},
	{"viewportdimension", 59}, {"viewportsize", 59},
	{"viewportdimensioni", 60}, {"viewportdimensioninv", 60},
	{"time", 61}, {"systemtime", 61},
};

// A plain range test, so the result does not depend on the locale and a negative char needs no
// cast, as std::isdigit would.
bool isDigit(char c)
{
	return c >= '0' && c <= '9';
}

// Interned lower-cased type names, released by the shut-down step.
core::SSharedString StringsBank[ESPT_COUNT];

// Only tear-down does work here, because the bank is filled by getDictionary and not by set-up.
// Assigning empty strings lets go of the names at this step instead of when the static array is
// destroyed.
void nextTypeStringsBankStep(bool setUp)
{
	if (setUp)
		return;
	for (core::SSharedString& s : StringsBank)
		s = core::SSharedString();
}

// The shared string heap registers its step before this one, since the bank holds strings of that
// kind.
bool registerNextTypeStringsBankInit()
{
	core::detail::registerSharedStringHeapInit();
	registerInitStep(&nextTypeStringsBankStep, "shader parameter type names");
	return true;
}

// The initialiser does the registration during static initialisation. It stands below StringsBank
// because variables of one source file are initialised in order of definition, so the bank exists
// by then.
const bool NextTypeStringsBankRegistered = registerNextTypeStringsBankInit();

// The dictionary owns its key texts, so it stays usable after the bank is released.
typedef std::map<core::stringc, u8, std::less<>, core::SAllocator<std::pair<const core::stringc, u8> > >
	ParameterTypeDictionary;

// Returns the one dictionary, built by the first caller; other threads arriving meanwhile wait for
// the static's initialiser. Building it also fills StringsBank. The initialiser runs once, so the
// bank is not refilled after the shut-down step has emptied it.
const ParameterTypeDictionary& getDictionary()
{
	static const ParameterTypeDictionary dictionary = [] {
		ParameterTypeDictionary d;
		// The fixed spellings go in first and emplace keeps a key that exists, so where a display
		// name lower-cases to the same text, as Texture does, the entry made here stays.
		for (const SFixedKey& k : FixedKeys)
			d.emplace(core::stringc(k.Key), k.Type);
		// Display names become keys too, which is how the plain names color (1) and light (17) are
		// recognised although FixedKeys lacks them. Names with spaces go in as well, but a GLSL
		// identifier cannot contain a space.
		for (u32 t = 0; t < ESPT_COUNT; ++t)
		{
			core::stringc lower(ShaderParameterTypeNames[t]);
			for (char& c : lower)
				c = core::toLowerAscii(c);
			StringsBank[t] = lower.c_str();
			d.emplace(lower, static_cast<u8>(t));
		}
		return d;
	}();
	return dictionary;
}

// Scratch copy of a text from the process-buffer heap, excess allocation allowed.
class SScratchText
{
public:
	// Excess is declared before Buffer, so it is in force during the allocation and, as members
	// are destroyed in reverse order, until the buffer is gone. The extra byte is for the
	// terminator. Callers must test get() for null, as the allocation may fail.
	explicit SScratchText(std::size_t length) : Excess(true)
	{
		Buffer.allocate(length + 1);
	}
	char* get() const { return Buffer.get(); }

private:
	core::SScopedEnableProcessBufferHeapExcess Excess;
	core::SScopedProcessArray<char> Buffer;
};

// Scratch lower-case copy; null when no memory.
const char* lowerCopy(SScratchText& scratch, const char* name, std::size_t length)
{
	// The length must not exceed the one scratch was made with, whose spare byte takes the
	// terminator. The result points into scratch and ends with it.
	char* out = scratch.get();
	if (!out)
		return nullptr;
	for (std::size_t i = 0; i < length; ++i)
		out[i] = core::toLowerAscii(name[i]);
	out[length] = 0;
	return out;
}

// Position of the first digit at or after p, null when the text ends first.
const char* findDigit(const char* p)
{
	while (*p && !isDigit(*p))
		++p;
	return *p ? p : nullptr;
}

} // namespace

// The pointer argument is not read; its type alone picks the overload, so a null of the right
// enumeration type will do.
const char* const* getStringsInternal(E_SHADER_PARAMETER_TYPE*)
{
	return ShaderParameterTypeNames;
}

const char* const* getStringsInternal(E_SHADER_PARAMETER_VALUE_TYPE*)
{
	return ShaderParameterValueTypeNames;
}

// The reduced name is looked up as a whole, not by parts: LightPosition0 becomes lightposition and
// gives 18, while myLightPosition finds nothing and gives ESPT_NONE.
E_SHADER_PARAMETER_TYPE guessShaderParameterType(const char* name)
{
	// Fetched before the null test, so even a null name builds the dictionary and fills the bank.
	const ParameterTypeDictionary& dictionary = getDictionary();
	if (!name)
		return ESPT_NONE;
	const std::size_t length = std::strlen(name);
	SScratchText scratch(length);
	char* out = scratch.get();
	if (!out)
		return ESPT_NONE;

	// The depth counts open brackets, so nested ones are skipped too. The reduced text is at most
	// as long as the name, so it fits in out. A closing bracket without an opening one takes depth
	// to -1, and the text after it is dropped.
	std::size_t n = 0;
	int depth = 0;
	for (const char* p = name; *p; ++p)
	{
		if (*p == '[')
			++depth;
		else if (*p == ']')
			--depth;
		else if (depth == 0 && !isDigit(*p))
			out[n++] = core::toLowerAscii(*p);
	}
	out[n] = 0;

	// The map's std::less<> allows a search by char pointer, with no stringc made for the key.
	ParameterTypeDictionary::const_iterator it = dictionary.find(static_cast<const char*>(out));
	return it == dictionary.end() ? ESPT_NONE : static_cast<E_SHADER_PARAMETER_TYPE>(it->second);
}

// Takes the first occurrence of needle, then the first run of digits anywhere after it, however
// much text lies between: with the needle light, LightColor12 gives 12. Only the name is
// lower-cased here, so needle must be so already. A written 255 cannot be told from no number at
// all.
u8 guessSubIdFromName(const char* name, const char* needle)
{
	if (!name || !needle)
		return 0xFF;
	const std::size_t length = std::strlen(name);
	SScratchText scratch(length);
	const char* lower = lowerCopy(scratch, name, length);
	if (!lower)
		return 0xFF;
	const char* match = std::strstr(lower, needle);
	if (!match)
		return 0xFF;
	const char* digit = findDigit(match + std::strlen(needle));
	if (!digit)
		return 0xFF;
	u8 value = 0;
	// The cast wraps after each digit: 300 goes through 3 and 30 to 300 - 256 = 44.
	for (; isDigit(*digit); ++digit)
		value = static_cast<u8>(value * 10 + (*digit - '0'));
	return value;
}

// Picks the needles by type and returns the first number found. Lights, clip planes, fog and
// textures without a number count as 0; bone quaternions and types not listed give 255. A null
// name fails for each needle, so it ends at the type's default as well.
u8 guessSubIdFromName(const char* name, E_SHADER_PARAMETER_TYPE type)
{
	const char* needles[2] = {nullptr, nullptr};
	u8 none = 0;
	// This range test and the fog one below need their enumerators to stay consecutive.
	if (type >= ESPT_LIGHT_POSITION && type <= ESPT_LIGHT_CONE_ANGLES)
		needles[0] = "light";
	else if (type == ESPT_CLIP_PLANE)
	{
		needles[0] = "clipplane";
		needles[1] = "clip_plane";
	}
	else if (type == ESPT_BONE_QUATERNIONS)
	{
		needles[0] = "bonequat";
		needles[1] = "bone_quat";
		none = 0xFF;
	}
	else if (type >= ESPT_FOG_DENSITY && type <= ESPT_FOG_COLOR)
		needles[0] = "fog";
	else if (type == ESPT_TEXTURE || type == ESPT_TEXTURE_BIAS)
	{
		// The needle sampler comes before texture, so texture2D_sampler1 gives 1 and not the 2 of
		// 2D.
		needles[0] = "sampler";
		needles[1] = "texture";
	}
	else
		return 0xFF;

	for (const char* needle : needles)
	{
		if (!needle)
			break;
		const u8 id = guessSubIdFromName(name, needle);
		if (id != 0xFF)
			return id;
	}
	return none;
}

// Gives the uniforms of one light a common name: LightColor3 and light3_pos both become light3.
// The digits are copied as text, so unlike the sub-id they neither wrap nor lose leading zeros.
core::SSharedString getLightParameterName(const char* name)
{
	if (!name)
		return core::SSharedString();
	const std::size_t length = std::strlen(name);
	SScratchText scratch(length);
	const char* lower = lowerCopy(scratch, name, length);
	if (!lower)
		return core::SSharedString();
	const char* match = std::strstr(lower, "light");
	if (!match)
		return core::SSharedString();
	const char* digit = findDigit(match + 5);
	if (!digit)
		return core::SSharedString("light");

	const char* end = digit;
	while (isDigit(*end))
		++end;
	core::stringc text("light");
	text.append(digit, end);
	return core::SSharedString(text.c_str());
}

// Works from a full copy, because the first pass overwrites entries that the second still has to
// read. Both passes go through the copy in its order, which keeps each group's order: manual a,
// automatic b, manual c, automatic d becomes b, d, a, c, and the result is 2.
u16 sortParameters(SShaderParameterDef* defs, u16 count)
{
	if (count == 0 || !defs)
		return 0;
	std::vector<SShaderParameterDef, core::SProcessBufferAllocator<SShaderParameterDef> > copy;
	{
		// The guard has to cover only the one allocation made by assign.
		core::SScopedEnableProcessBufferHeapExcess excess(true);
		copy.assign(defs, defs + count);
	}
	u16 out = 0;
	for (const SShaderParameterDef& d : copy)
		if (isAutomaticShaderParameterType(d.Type))
			defs[out++] = d;
	const u16 automatic = out;
	for (const SShaderParameterDef& d : copy)
		if (!isAutomaticShaderParameterType(d.Type))
			defs[out++] = d;
	return automatic;
}

namespace detail
{

u32 getShaderParameterDictionarySize()
{
	return static_cast<u32>(getDictionary().size());
}

// Does not build the dictionary, so an entry is empty until getDictionary has run. The static
// empty string provides something to refer to for a type outside the table.
const core::SSharedString& getShaderParameterTypeBankEntry(u32 type)
{
	static const core::SSharedString empty;
	return type < ESPT_COUNT ? StringsBank[type] : empty;
}

} // namespace detail

} // namespace video
} // namespace pelune
