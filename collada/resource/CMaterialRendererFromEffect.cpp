/*
 * Turns the effect records of a loaded resource into a material renderer, and a material record
 * into a material of that renderer. For each entry of the effect list a profile builder creates
 * techniques and passes, then declares parameters, then binds shader uniforms to those parameters
 * or to global ones. Once the manager has closed the renderer, the declared defaults are written
 * to it. Defaults and material settings share the same checks on element count and kind. A traits
 * class chosen by driver type supplies the pass and binding layouts.
 */
#include "collada/resource/CMaterialRendererFromEffect.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/SEffectList.h"
#include "collada/resource/SProfileGLES2Traits.h"
#include "collada/resource/SProfileNullTraits.h"
#include "core/CMatrix4.h"
#include "core/ProcessBuffer.h"
#include "core/SColor.h"
#include "core/SColorf.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "core/vector4d.h"
#include "video/driver/CLight.h"
#include "core/os.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace collada
{

namespace
{

using video::CMaterialRendererManager;
// Null means that the manager knows no such technique or parameter, or could not add it.
typedef CMaterialRendererManager::STemporaryID TemporaryID;

// A record kind is an index into the two tables below, so both must keep the same order and
// length; counted from 0, light is entry 17 and technique entry 20.
const u32 KindCount = 21;
const u32 KindLight = 17;
const u32 KindTechnique = 20;

const char* const KindNames[KindCount] = {"int",	  "int2",	   "int3",		  "int4",		 "float",	 "float2",
										  "float3",	  "float4",	   "float2x2",	  "float3x3",	 "float4x4", "sampler2D",
										  "sampler3D", "samplerCube", "samplerRect", "color",		 "colorf",	 "light",
										  "surface",  "url",		   "technique"};

//! Bytes of one array element of a record value, by kind (0: the kind holds no values).
const u32 KindStrides[KindCount] = {4, 8, 12, 16, 4, 8, 12, 16, 16, 36, 64, 4, 4, 4, 4, 4, 16, 4, 0, 0, 0};

// Packs kinds into a mask with one bit per kind: {7, 15, 16} gives 0x18080. Kinds must stay below
// 32 for the shift to be defined.
u32 kinds(std::initializer_list<u32> list)
{
	u32 mask = 0;
	for (u32 k : list)
		mask |= 1u << k;
	return mask;
}

//! Accepted record kinds by video value type.
u32 acceptedKinds(u32 valueType)
{
	using namespace video;
	// A wider vector may feed a narrower parameter but not the reverse: a float3 record (6) suits
	// FLOAT and FLOAT2, but not FLOAT4. Between int and float only the plain scalars cross over.
	switch (valueType)
	{
	case ESPVT_INT: return kinds({0, 1, 2, 3, 4});
	case ESPVT_INT2: return kinds({1, 2, 3});
	case ESPVT_INT3: return kinds({2, 3});
	case ESPVT_INT4: return kinds({3});
	case ESPVT_FLOAT: return kinds({0, 4, 5, 6, 7});
	case ESPVT_FLOAT2: return kinds({5, 6, 7});
	case ESPVT_FLOAT3: return kinds({6, 7});
	case ESPVT_FLOAT4: return kinds({7, 15, 16});
	case ESPVT_FLOAT2X2: return kinds({8});
	case ESPVT_FLOAT3X3: return kinds({9});
	case ESPVT_FLOAT4X4: return kinds({10});
	case ESPVT_SAMPLER2D: return kinds({11});
	case ESPVT_SAMPLER3D: return kinds({12});
	case ESPVT_SAMPLERCUBE: return kinds({13});
	case ESPVT_SAMPLERRECT: return kinds({14});
	// Three components are enough for a colour, so int3 (2) and float3 (6) are accepted besides
	// int4, float4, color and colorf.
	case ESPVT_COLOR:
	case ESPVT_COLORF: return kinds({2, 3, 6, 7, 15, 16});
	case ESPVT_LIGHT: return kinds({17, 19});
	default: return 0;
	}
}

const char* valueTypeName(u32 valueType)
{
	// The range test comes first because the value indexes the name table; the null pointer passed
	// below only selects the overload by its type.
	if (valueType >= video::ESPVT_COUNT)
		return "unknown";
	return video::getStringsInternal(static_cast<video::E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr))[valueType];
}

// Takes count bits from bit first upwards, counted from the lowest: bits(0x5000, 12, 3) is 5. The
// count must stay below 32, or the mask shift is undefined.
u32 bits(u32 word, u32 first, u32 count) { return (word >> first) & ((1u << count) - 1u); }

u32 wordAt(const u8* block, u32 offset)
{
	// Copying the bytes instead of casting the pointer lets the block have any alignment. The word
	// is read in the byte order of the host.
	u32 w;
	std::memcpy(&w, block + offset, 4);
	return w;
}

f32 floatAt(const u8* block, u32 offset)
{
	f32 f;
	std::memcpy(&f, block + offset, 4);
	return f;
}

//! One record value as the shared setting rules read it.
struct SValue
{
	const char* Name;
	u32 Kind;
	// Null counts as zero elements.
	const u32* ElementCount;
	core::ROffset<u8> Value;
};

bool isIdentity(const f32* m)
{
	// The diagonal of a 4x4 matrix has the indices 0, 5, 10 and 15, the multiples of 5; these are
	// compared with 1 and the others with 0, each within 1e-6.
	for (u32 i = 0; i < 16; ++i)
		if (std::fabs(m[i] - ((i % 5) == 0 ? 1.f : 0.f)) > 1e-6f)
			return false;
	return true;
}

const char* ownerName(const video::CMaterialRenderer& renderer) { return renderer.getName(); }
const char* ownerName(const video::CMaterial& material)
{
	// The string may have no text, and a null must not reach the %s of a log call.
	return material.getName().c_str() ? material.getName().c_str() : "";
}

// Wraps the owner in a counted pointer, the form in which a light reference is passed to the root.
boost::intrusive_ptr<video::CMaterialRenderer> handleOf(video::CMaterialRenderer& renderer) { return &renderer; }
boost::intrusive_ptr<video::CMaterial> handleOf(video::CMaterial& material) { return &material; }

const video::SShaderParameterDef* definitionOf(const video::CMaterialRenderer& renderer, u16 id)
{
	// An id past the last parameter gives null, which makes applyValue return false without a
	// message.
	return id < renderer.getParameterCount() ? &renderer.getParameterDefs()[id] : nullptr;
}

// Follows two slots: the element holds an offset into the file data, the slot of that place holds
// the SImage, and the slot of its Texture field holds the texture. A reference without a place or
// an image gives null.
video::ITexture* textureOfElement(const CColladaDatabase& database, const u8* element)
{
	core::ROffset<s32> ref;
	std::memcpy(&ref, element, 4);
	const s32* slot = database.get(ref);
	const SImage* image = slot ? static_cast<const SImage*>(database.getFile()->getSlot(slot)) : nullptr;
	if (!image)
		return nullptr;
	return static_cast<video::ITexture*>(database.getFile()->getSlot(&image->Texture));
}

//! The shared rules of renderer defaults and material settings.
template <class Owner>
bool applyValue(const CColladaDatabase& database, Owner& owner, const video::CMaterialRenderer& renderer, u16 id,
				const SValue& value, CRootSceneNode* root)
{
	// The definition comes from the renderer even when the owner is a material; its ArraySize and
	// ValueType decide what the record has to supply.
	const video::SShaderParameterDef* def = definitionOf(renderer, id);
	if (!def)
		return false;
	const char* name = value.Name ? value.Name : "";
	const u32 count = value.ElementCount ? *value.ElementCount : 0;
	const u32 stride = value.Kind < KindCount ? KindStrides[value.Kind] : 0;
	const u8* bytes = nullptr;
	// Fetches just the elements the parameter needs and ignores surplus ones: a FLOAT4X4 parameter
	// of size 3 asks for 3 * 64 = 192 bytes even if the record holds 5 matrices.
	if (count >= def->ArraySize && database.getFile() && stride)
		bytes = database.getFile()->getData().getArray(value.Value, def->ArraySize * stride);
	// The count is tested before the kind, so a record that is both too short and of the wrong
	// kind is reported as too short.
	if (count < def->ArraySize || (def->ArraySize && !bytes && stride))
	{
		os::Printer::logf(ELL_ERROR, "Not enough elements in parameter array \"%s/%s\"", ownerName(owner), name);
		return false;
	}
	if (!isParameterTypeValidSourceFor(def->ValueType, value.Kind))
	{
		os::Printer::logf(ELL_ERROR, "parameter type mismatch when setting \"%s/%s\": want %s, got %s",
						  ownerName(owner), name, valueTypeName(def->ValueType), getParamKindName(value.Kind));
		return false;
	}
	using namespace video;
	switch (def->ValueType)
	{
	case ESPVT_FLOAT2X2:
	case ESPVT_FLOAT3X3: break;
	case ESPVT_FLOAT4X4:
		for (u32 i = 0; i < def->ArraySize; ++i)
		{
			core::CMatrix4<f32> m;
			std::memcpy(m.pointer(), bytes + i * stride, 64);
			// An identity matrix is not written, so the owner keeps the value it has at that
			// index.
			if (!isIdentity(m.pointer()))
				owner.setParameter(id, i, m);
		}
		break;
	case ESPVT_SAMPLER2D:
	case ESPVT_SAMPLER3D:
	case ESPVT_SAMPLERCUBE:
	case ESPVT_SAMPLERRECT:
		// A texture that cannot be resolved is still passed on, as null.
		for (u32 i = 0; i < def->ArraySize; ++i)
			owner.setParameter(id, i, boost::intrusive_ptr<ITexture>(textureOfElement(database, bytes + i * stride)));
		break;
	case ESPVT_LIGHT:
		// No light is set here. Its URL goes to the root together with the owner, parameter id and
		// array index, to be resolved there; without a root it is dropped and the call still
		// returns true.
		for (u32 i = 0; i < def->ArraySize; ++i)
		{
			res::String text;
			std::memcpy(&text, bytes + i * stride, 4);
			const char* url = database.getText(text);
			// An empty URL or a bare "#" ends the loop, so the elements after it are not
			// registered either.
			if (!url || !*url || std::strcmp(url, "#") == 0)
				break;
			if (root)
				root->addURLToResolve(handleOf(owner), id, i, url);
		}
		break;
	default:
		// The cast relies on the video value types following the order of the record kinds,
		// shifted by one: kind 4 (float) becomes value type 5. The stride gives the distance
		// between source elements, which differs from the parameter's own size when, say, a float4
		// record (16 bytes) feeds a FLOAT3.
		owner.setParameterCvt(id, static_cast<E_SHADER_PARAMETER_VALUE_TYPE>(value.Kind + 1), bytes,
							  static_cast<int>(stride));
		break;
	}
	return true;
}

//! Scratch memory of one build, from the process buffer.
template <class T>
using ScratchVector = std::vector<T, core::SProcessBufferAllocator<T> >;

// Remembers the shader a pass was built with, so that binding can look up its uniforms after the
// technique is closed, even while a later entry is processed.
struct SProgramOfPass
{
	TemporaryID Technique;
	u32 Pass;
	boost::intrusive_ptr<video::IShader> Program;
};

template <class Traits>
const typename Traits::Pass* passesOf(const CColladaDatabase& database, const STechnique& technique)
{
	// The record keeps the pass offset without a profile, so it is retyped here to the pass layout
	// of the traits. The file is not tested: callers hold a technique from arrayOf, which gives
	// none without a file.
	if (technique.PassCount <= 0)
		return nullptr;
	return database.getFile()->getData().getArray(core::ROffset<typename Traits::Pass>{technique.Passes.Value},
												   static_cast<u32>(technique.PassCount));
}

template <class T>
const T* arrayOf(const CColladaDatabase& database, core::ROffset<T> ref, s32 count)
{
	// An empty list and an absent file both give null, which is why the loops over these arrays
	// test the pointer along with the index.
	return count > 0 && database.getFile() ? database.getFile()->getData().getArray(ref, static_cast<u32>(count))
										  : nullptr;
}

// Fills the renderer that the manager has open, one effect entry at a time. Within an entry the
// order is buildTechniques, declareParameters, bindEntry, because binding needs the slots the
// first two fill. One builder has to serve the whole list, since Programs carries over between
// entries.
template <class Traits>
class CProfileBuilder
{
public:
	// The driver must not be null, and both it and the name must outlive the builder, which keeps
	// bare pointers to them.
	CProfileBuilder(video::IVideoDriver* driver, const char* name)
		: Driver(driver), Manager(driver->getMaterialRendererManager()), Name(name)
	{
	}

	//! Techniques and passes of one entry; slots gets the technique ids.
	bool buildTechniques(const CColladaDatabase& database, const SEffectProfile& profile, bool first,
						 ScratchVector<TemporaryID>& slots)
	{
		const STechnique* techniques = arrayOf(database, profile.Techniques, profile.TechniqueCount);
		// Becomes true only for passes built in this call; the bindings of a technique reused from
		// an earlier entry do not count.
		bool needsBindings = false;
		for (s32 t = 0; techniques && t < profile.TechniqueCount; ++t)
		{
			const char* techniqueName = database.getText(techniques[t].Name);
			// The first entry skips the lookup, as no earlier entry can have added the name. Later
			// entries reuse a technique that is already known and do not build its passes again,
			// so the earliest definition stays.
			slots[t] = first ? nullptr : Manager->getTechniqueID(techniqueName);
			if (slots[t] || !Manager->beginTechnique(techniqueName, true))
				continue;
			const typename Traits::Pass* passes = passesOf<Traits>(database, techniques[t]);
			// The technique's id is known only after endTechnique, so its shaders wait here. Each
			// pass adds one element, even a null one, which keeps the index equal to the pass
			// number.
			ScratchVector<boost::intrusive_ptr<video::IShader> > programs;
			for (s32 p = 0; passes && p < techniques[t].PassCount; ++p)
			{
				boost::intrusive_ptr<video::IShader> program = Traits::createProgram(database, Driver, passes[p]);
				Manager->addRenderPass(program, translateRenderState(passes[p].RenderStates));
				programs.push_back(program);
				needsBindings = needsBindings || passes[p].BindingCount > 0;
			}
			slots[t] = Manager->endTechnique(profile.ParamCount <= 0, 0);
			// A technique without an id after closing leaves no programs behind, and bindEntry
			// skips its slot.
			for (u32 p = 0; slots[t] && p < programs.size(); ++p)
				Programs.push_back(SProgramOfPass{slots[t], p, programs[p]});
		}
		return needsBindings;
	}

	void declareParameters(const CColladaDatabase& database, const SEffectProfile& profile, bool first,
						   ScratchVector<TemporaryID>& slots)
	{
		const SNewParam* params = arrayOf(database, profile.Params, profile.ParamCount);
		for (s32 k = 0; params && k < profile.ParamCount; ++k)
		{
			const char* paramName = database.getText(params[k].Name);
			if (params[k].Dimensions > 1)
				os::Printer::logf(ELL_WARNING, "%s/%s: multidimensional parameters not supported yet", Name,
								  paramName ? paramName : "");
			// Entries share parameters by name: one that an earlier entry declared is looked up
			// and reused, and this entry's semantic and array size are then ignored.
			slots[k] = first ? nullptr : Manager->getParameterIDInternal(paramName);
			if (slots[k] || !Manager->isCreatingRenderer())
				continue;
			// A declaration without an array size is a single element.
			const u32* arraySize = database.get(params[k].ArraySize);
			slots[k] = Manager->addParameterInternal(paramName, static_cast<u16>(params[k].Semantic), 255,
													 arraySize ? *arraySize : 1, true);
		}
	}

	// Goes through the passes a second time, now that the parameters exist. This includes
	// techniques reused from an earlier entry, whose uniforms are then bound according to this
	// entry's records.
	void bindEntry(const CColladaDatabase& database, const SEffectProfile& profile,
				   const ScratchVector<TemporaryID>& techniqueSlots, const ScratchVector<TemporaryID>& paramSlots)
	{
		const STechnique* techniques = arrayOf(database, profile.Techniques, profile.TechniqueCount);
		const SNewParam* params = arrayOf(database, profile.Params, profile.ParamCount);
		for (s32 t = 0; techniques && t < profile.TechniqueCount; ++t)
		{
			if (!techniqueSlots[t])
				continue;
			core::SSharedString techniqueName;
			u8 passCount = 0;
			// A reused technique may have fewer passes than this entry's record lists, so the pass
			// count from the manager also limits the loop.
			Manager->getTechnique(techniqueSlots[t], techniqueName, passCount);
			const typename Traits::Pass* passes = passesOf<Traits>(database, techniques[t]);
			for (s32 p = 0; passes && p < techniques[t].PassCount && p < passCount; ++p)
			{
				const video::IShader* program = programOf(techniqueSlots[t], static_cast<u32>(p));
				const typename Traits::Binding* bindings =
					arrayOf(database, passes[p].Bindings, passes[p].BindingCount);
				for (s32 b = 0; bindings && b < passes[p].BindingCount; ++b)
					bind(database, params, profile.ParamCount, paramSlots, techniqueSlots[t],
						 techniqueName.c_str() ? techniqueName.c_str() : "", static_cast<u8>(p), program,
						 bindings[b]);
			}
		}
	}

private:
	const video::IShader* programOf(TemporaryID technique, u32 pass) const
	{
		// Null is returned both for an unknown pass and for one stored without a shader; bind
		// reports either as an invalid symbol.
		for (const SProgramOfPass& entry : Programs)
			if (entry.Technique == technique && entry.Pass == pass)
				return entry.Program.get();
		return nullptr;
	}

	void bind(const CColladaDatabase& database, const SNewParam* params, s32 paramCount,
			  const ScratchVector<TemporaryID>& paramSlots, TemporaryID technique, const char* techniqueName, u8 pass,
			  const video::IShader* program, const typename Traits::Binding& binding)
	{
		const video::E_SHADER_STAGE stage = static_cast<video::E_SHADER_STAGE>(binding.Stage & 1);
		// 0xFFFF covers a missing program as well as an unknown uniform, so past the test below
		// the program is known to be non-null.
		const u16 uniform = program ? Traits::findUniform(database, *program, binding) : 0xFFFF;
		if (uniform == 0xFFFF)
		{
			os::Printer::logf(ELL_ERROR, "%s/%s: invalid bind symbol: %s", Name, techniqueName,
							  Traits::describe(database, binding).c_str());
			return;
		}
		const video::SShaderParameterDef& uniformDef = program->getParameters(stage)[uniform];
		// Target has two meanings: with Global at 1 it is the offset of a parameter name,
		// otherwise an index into this entry's parameter list.
		if (binding.Global == 1)
		{
			bindGlobal(database.getText(res::String{binding.Target}), uniformDef, technique, pass, uniform, stage);
			return;
		}
		// A count of zero or less is taken as 0, which refuses every index; converted directly, a
		// negative count would become a huge unsigned limit.
		if (binding.Target >= static_cast<u32>(paramCount > 0 ? paramCount : 0))
		{
			os::Printer::logf(ELL_ERROR, "%s/%s: binding of %s names parameter %u of %d", Name, techniqueName,
							  Traits::describe(database, binding).c_str(), binding.Target, paramCount);
			return;
		}
		const TemporaryID parameter = paramSlots[binding.Target];
		// The slot is null when the parameter list could not be read or the parameter was not
		// added, so this test also protects the access to params below.
		if (!parameter)
			return;
		// Several uniform types can draw on one light, so a light is bound with the type of the
		// uniform. Other parameters are bound with the type they were declared with.
		if (params[binding.Target].ValueKind == KindLight)
			Manager->bindParameter(parameter, uniformDef.Type, technique, pass, uniform, stage);
		else if (const video::SShaderParameterDef* def = Manager->getParameterDef(parameter))
			Manager->bindParameter(parameter, def->Type, technique, pass, uniform, stage);
	}

	void bindGlobal(const char* globalName, const video::SShaderParameterDef& uniformDef, TemporaryID technique,
					u8 pass, u16 uniform, video::E_SHADER_STAGE stage)
	{
		video::CGlobalMaterialParameterManager* globals = Driver->getGlobalMaterialParameterManager();
		if (!globals || !globalName)
			return;
		// The first uniform that asks for an unknown global defines it; later ones with the same
		// name find that id.
		u16 id = globals->getId(globalName);
		if (id == 0xFFFF)
		{
			// Uniform types from ESPT_LIGHT to ESPT_LIGHT_CONE_ANGLES all register the global as a
			// whole light, so it does not matter which of them asks first. The uniform's own type
			// still remains in its definition.
			const bool light = uniformDef.Type >= video::ESPT_LIGHT && uniformDef.Type <= video::ESPT_LIGHT_CONE_ANGLES;
			const u32 type = light ? static_cast<u32>(video::ESPT_LIGHT) : uniformDef.Type;
			const u32 valueType = light ? static_cast<u32>(video::ESPVT_LIGHT) : uniformDef.ValueType;
			id = globals->addParameter(globalName, static_cast<video::E_SHADER_PARAMETER_TYPE>(type),
									   static_cast<video::E_SHADER_PARAMETER_VALUE_TYPE>(valueType),
									   uniformDef.ArraySize, uniformDef.SubID);
		}
		Manager->bindGlobalParameter(id, technique, pass, uniform, stage);
	}

	video::IVideoDriver* Driver;
	CMaterialRendererManager* Manager;
	const char* Name;
	ScratchVector<SProgramOfPass> Programs;
};

s32 maxCount(const SEffectList& effects, bool techniques, const SEffectProfile& (*profileOf)(const SEffect&))
{
	// Starting at 0 keeps the result usable as a vector size even if the records hold no or
	// negative counts.
	s32 most = 0;
	for (const SEffectList::SEntry& entry : effects.Entries)
	{
		if (!entry.Effect)
			continue;
		const SEffectProfile& profile = profileOf(*entry.Effect);
		const s32 n = techniques ? profile.TechniqueCount : profile.ParamCount;
		most = n > most ? n : most;
	}
	return most;
}

template <class Traits>
void setDefaults(const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, const SEffectList& effects,
				 CRootSceneNode* root)
{
	// Walks renderer parameters and declarations side by side. The cursor (e, position) only moves
	// forward, so this relies on parameter ids following the order of declaration. If entry 0
	// declares a, b and entry 1 declares b, c, the ids are a = 0, b = 1, c = 2: a matches at (0,
	// 0), b at (0, 1), and c at (1, 1) after the second b is passed over. A shared parameter thus
	// takes its default from the earliest entry.
	size_t e = 0;
	s32 position = 0;
	for (u16 id = 0; id < renderer->getParameterCount() && e < effects.Entries.size(); ++id)
	{
		const char* name = renderer->getParameterDefs()[id].Name.c_str();
		while (e < effects.Entries.size())
		{
			const SEffectList::SEntry& entry = effects.Entries[e];
			const SEffectProfile& profile = Traits::getProfile(*entry.Effect);
			const SNewParam* params = arrayOf(entry.Database, profile.Params, profile.ParamCount);
			while (params && position < profile.ParamCount)
			{
				const char* paramName = entry.Database.getText(params[position].Name);
				if (name && paramName && std::strcmp(name, paramName) == 0)
					break;
				++position;
			}
			if (params && position < profile.ParamCount)
			{
				// The cursor stays on the match; the next parameter has a different name and moves
				// it on. A refused value is logged by applyValue and does not stop the walk.
				setMaterialParameter(entry.Database, renderer, id, params[position], root);
				break;
			}
			++e;
			position = 0;
		}
	}
}

const SEffectProfile& gles2Profile(const SEffect& e) { return SProfileGLES2Traits::getProfile(e); }
const SEffectProfile& nullProfile(const SEffect& e) { return SProfileNullTraits::getProfile(e); }

// Maps a traits class to the plain function pointer that maxCount takes.
template <class Traits>
struct SProfileOf;
template <>
struct SProfileOf<SProfileGLES2Traits>
{
	static const SEffectProfile& (*get())(const SEffect&) { return gles2Profile; }
};
template <>
struct SProfileOf<SProfileNullTraits>
{
	static const SEffectProfile& (*get())(const SEffect&) { return nullProfile; }
};

} // namespace

bool isParameterTypeValidSourceFor(u32 valueType, u32 kind)
{
	// The bound keeps the shift defined, since shifting a 32-bit value by 32 or more is not. Kinds
	// from 21 to 31 pass it but appear in no mask.
	return kind < 32 && (acceptedKinds(valueType) & (1u << kind)) != 0;
}

const char* getParamKindName(u32 kind) { return kind < KindCount ? KindNames[kind] : "unknown"; }

video::detail::renderpass::SRenderState translateRenderState(const u8* block)
{
	// The offsets below are fixed by the record layout; the last read is the float at bytes 56 to
	// 59, so a shorter block would be overrun.
	video::detail::renderpass::SRenderState s;
	const u32 w8 = wordAt(block, 8);
	const u32 w12 = wordAt(block, 12);
	// Both blend factors share one byte, the source in the low half: 0x54 gives source 4 and
	// destination 5.
	s.BlendFactorSrc = block[0] & 0xF;
	s.BlendFactorDest = block[0] >> 4;
	s.StencilFuncRef = block[2];
	s.StencilFuncMask = block[3];
	// The three-bit fields give 0 to 7. The two-bit cull face sits at the very top of its word, in
	// bits 30 and 31.
	s.BlendEquation = bits(w8, 12, 3);
	s.StencilFunc = bits(w8, 18, 3);
	s.StencilOpFail = bits(w8, 21, 3);
	s.StencilOpZFail = bits(w8, 24, 3);
	s.StencilOpZPass = bits(w8, 27, 3);
	s.CullFace = bits(w8, 30, 2);
	s.DepthFunc = bits(w12, 12, 3);
	s.PolygonModeFront = bits(w12, 15, 2);
	s.PolygonModeBack = bits(w12, 17, 2);
	// One-bit switches from the word at byte 12; bit 24 lies between them and is not read.
	s.BlendEnable = bits(w12, 19, 1);
	s.CullFaceEnable = bits(w12, 20, 1);
	s.FrontFace = bits(w12, 21, 1);
	s.DepthTestEnable = bits(w12, 22, 1);
	s.DepthMask = bits(w12, 23, 1);
	s.PolygonOffsetFillEnable = bits(w12, 25, 1);
	s.PolygonOffsetLineEnable = bits(w12, 26, 1);
	s.PolygonOffsetPointEnable = bits(w12, 27, 1);
	s.SampleAlphaToCoverageEnable = bits(w12, 28, 1);
	s.SampleCoverageEnable = bits(w12, 29, 1);
	s.SampleCoverageInvert = bits(w12, 30, 1);
	s.StencilTestEnable = bits(wordAt(block, 16), 0, 1);
	s.BlendColor = video::SColor(wordAt(block, 20));
	s.LineWidth = floatAt(block, 40);
	s.PointSize = floatAt(block, 44);
	s.PolygonOffsetFactor = floatAt(block, 48);
	s.PolygonOffsetUnits = floatAt(block, 52);
	s.SampleCoverageValue = floatAt(block, 56);
	return s;
}

template <class Traits>
boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRendererForProfile(const CColladaDatabase&,
																				video::IVideoDriver* driver,
																				const char* name,
																				const SEffectList& effects,
																				CRootSceneNode* root)
{
	if (effects.Entries.empty() || !driver || !driver->getMaterialRendererManager())
		return nullptr;
	// Declared ahead of the scratch vectors so that it is still in force when they are destroyed,
	// as locals go in reverse order.
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	// Sized once for the largest entry and then reused, so an entry with fewer techniques or
	// parameters leaves the tail null.
	ScratchVector<TemporaryID> techniqueSlots(
		static_cast<size_t>(maxCount(effects, true, SProfileOf<Traits>::get())));
	ScratchVector<TemporaryID> paramSlots(static_cast<size_t>(maxCount(effects, false, SProfileOf<Traits>::get())));
	const bool begun = manager->beginMaterialRenderer(name, true);
	if (begun)
	{
		CProfileBuilder<Traits> builder(driver, name);
		for (size_t e = 0; e < effects.Entries.size(); ++e)
		{
			const SEffectList::SEntry& entry = effects.Entries[e];
			if (!entry.Effect || !entry.Database.getFile())
				continue;
			const SEffectProfile& profile = Traits::getProfile(*entry.Effect);
			// Slots belong to one entry's indices; a leftover id would bind this entry's records
			// to a technique or parameter of the previous one.
			std::fill(techniqueSlots.begin(), techniqueSlots.end(), nullptr);
			std::fill(paramSlots.begin(), paramSlots.end(), nullptr);
			const bool needsBindings = builder.buildTechniques(entry.Database, profile, e == 0, techniqueSlots);
			// With no parameters and no bindings in newly built passes, the two remaining steps
			// are skipped.
			if (profile.ParamCount <= 0 && !needsBindings)
				continue;
			builder.declareParameters(entry.Database, profile, e == 0, paramSlots);
			builder.bindEntry(entry.Database, profile, techniqueSlots, paramSlots);
		}
	}
	// Called whether or not the begin succeeded; the id it returns alone decides if there is a
	// renderer to hand back.
	const u16 id = manager->endMaterialRenderer();
	boost::intrusive_ptr<video::CMaterialRenderer> renderer = id != 0xFFFF ? manager->get(id) : nullptr;
	if (!renderer)
	{
		os::Printer::logf(ELL_ERROR, "failed to create material renderer %s", name ? name : "");
		return nullptr;
	}
	// Defaults are written only when this call opened the renderer. They need the finished object,
	// because applyValue reads its final parameter definitions.
	if (begun)
		setDefaults<Traits>(renderer, effects, root);
	return renderer;
}

// The template body is in this source file, so other files can link only against the profiles
// instantiated here.
template boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRendererForProfile<SProfileGLES2Traits>(
	const CColladaDatabase&, video::IVideoDriver*, const char*, const SEffectList&, CRootSceneNode*);
template boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRendererForProfile<SProfileNullTraits>(
	const CColladaDatabase&, video::IVideoDriver*, const char*, const SEffectList&, CRootSceneNode*);

boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase& database,
																	  video::IVideoDriver* driver, const char* name,
																	  const SEffectList& effects, CRootSceneNode* root)
{
	if (!driver)
		return nullptr;
	const u32 type = static_cast<u32>(driver->getDriverType());
	// Tested before the other bits, so a type with one of the low three bits set gets no renderer
	// even if 0x8 or 0x10 is set too. Those two bits select the GLES2 profile and a type of
	// exactly 0 the null profile; others, such as 0x20, end in null.
	if (type & 0x7)
		return nullptr;
	if (type & 0x18)
		return createMaterialRendererForProfile<SProfileGLES2Traits>(database, driver, name, effects, root);
	if (type == 0)
		return createMaterialRendererForProfile<SProfileNullTraits>(database, driver, name, effects, root);
	return nullptr;
}

bool setMaterialParameter(const CColladaDatabase& database,
						  const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, u16 parameterId,
						  const SNewParam& parameter, CRootSceneNode* root)
{
	if (!renderer)
		return false;
	const SValue value{database.getText(parameter.Name), parameter.ValueKind, database.get(parameter.ArraySize),
					   parameter.Default};
	// The renderer is both the owner that receives the value and the source of the definition.
	return applyValue(database, *renderer, *renderer, parameterId, value, root);
}

boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& database, video::IVideoDriver*,
													  const boost::intrusive_ptr<video::CMaterialRenderer>& renderer,
													  const SMaterial* material, CRootSceneNode* root)
{
	if (!renderer || !material)
		return nullptr;
	boost::intrusive_ptr<video::CMaterial> instance =
		video::CMaterial::allocate(renderer, database.getText(material->Id));
	if (!instance)
		return nullptr;
	const SParam* params = database.getArray(material->Parameters);
	for (s32 k = 0; params && k < material->Parameters.Count; ++k)
	{
		const SParam& p = params[k];
		const char* name = database.getText(p.Name);
		// A setting without a name gets the same 0xFFFF as an unknown one and can then only count
		// as a technique choice.
		const u16 id = name ? renderer->getParameterID(name, 0) : 0xFFFF;
		if (id != 0xFFFF)
		{
			// The result is ignored: a refused setting is skipped and the material is still
			// returned with the others applied.
			applyValue(database, *instance, *renderer, id, SValue{name, p.ValueKind, database.get(p.ElementCount), p.Value},
					   root);
			continue;
		}
		// A name that matches a parameter has been handled above, so the technique kind is looked
		// at only for names the renderer does not know.
		if (p.ValueKind != KindTechnique || !database.getFile())
			continue;
		// The technique record is 8 bytes long, and the offset of the technique's name is in its
		// second word, at byte 4.
		const u8* record = database.getFile()->getData().getArray(p.Value, 8);
		if (!record)
			continue;
		res::String techniqueText;
		std::memcpy(&techniqueText, record + 4, 4);
		const char* techniqueName = database.getText(techniqueText);
		const u8 technique = techniqueName ? renderer->getTechniqueID(techniqueName) : 255;
		// 255 means not found; the material then keeps the base technique it has.
		if (technique != 255)
			instance->setBaseTechnique(technique);
	}
	return instance;
}

} // namespace collada
} // namespace pelune
