/*
 * Assembles a material renderer step by step and registers the finished one. beginMaterialRenderer
 * opens a scratch creation state; techniques are opened, given passes and closed in turn, and
 * parameters are added and bound to the shader parameters of closed techniques, by hand or by
 * autoBind. endMaterialRenderer then deduces types left open, lays out the value block, writes the
 * parameter maps for CMaterialRenderer::allocate and throws the state away. Temporary ids are
 * addresses inside that state, so they end with it. Missing shaders and empty renderers are
 * replaced by a pink wireframe.
 */
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <vector>

#include "core/ProcessBuffer.h"
#include "core/SIDedCollection.h"
#include "core/createUniqueName.h"
#include "core/os.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IShader.h"
#include "video/material/IShaderManager.h"
#include "video/material/SShaderParameterTypeInspection.h"
#include "video/material/ShaderParameterNames.h"

namespace pelune
{
namespace video
{

namespace
{

// Placeholders meaning "take this from the shader parameter bound". deduceParameters replaces them
// before makeRenderer computes sizes from them.
const u16 TypeToDeduce = 255;
const u8 ValueTypeToDeduce = 255;
const u32 ArraySizeToDeduce = 0xFFFFFFFFu;
// A material keeps its changed and dirty flags in u8 masks with one bit per technique, so a ninth
// technique would have no bit.
const u32 MaxTechniques = 8;

template <class T>
using ScratchVector = std::vector<T, core::SProcessBufferAllocator<T> >;

bool isLightType(u32 type) { return type >= ESPT_LIGHT && type <= ESPT_LIGHT_CONE_ANGLES; }
// Leaves out ESPT_LIGHT itself: a component is one part of a light, and only the whole light may
// be a material parameter.
bool isLightComponent(u32 type) { return type > ESPT_LIGHT && type <= ESPT_LIGHT_CONE_ANGLES; }
bool isAutomaticType(u32 type) { return type >= ESPT_POINT_SIZE && type <= ESPT_POINT_SIZE + 28; }
bool isUnbindableType(u32 type) { return type >= ESPT_TEXTURE_BIAS && type <= ESPT_POINT_SIZE + 28; }

void logError(const char* text) { os::Printer::log(text, ELL_ERROR); }

// Gives null for a missing manager, an invalid id or an invalid definition, so callers need a
// single test.
const SShaderParameterDef* findGlobal(CGlobalMaterialParameterManager* globals, u16 id)
{
	if (!globals || id == core::InvalidId16)
		return 0;
	const SShaderParameterDef& def = globals->get(id);
	return def.isValid() ? &def : 0;
}

} // namespace

// Everything known about the renderer under construction. Parameters and techniques live in
// node-based containers because their addresses are handed out as temporary ids and must not move
// when more are added. Passes sit in vectors and may move, so they are named by index instead.
struct CMaterialRendererManager::SCreationState
{
	struct SParameterDef : SShaderParameterDef
	{
		// Links parameters in the order they were added; the map sorts by name and would lose it.
		// That order decides the final ids.
		SParameterDef* Next = 0;
		// Stays InvalidId16 until makeRenderer numbers the parameters in use.
		u16 FinalId = core::InvalidId16;
		// Number of slots bound to this parameter. At zero, makeRenderer leaves the parameter out.
		u32 UseCount = 0;
		// These flags remember that a field began as a placeholder. They stay set after the first
		// deduction, so that a later, different use can be warned about.
		bool DeduceType = false;
		bool DeduceValueType = false;
		bool DeduceArraySize = false;
	};

	//! Kind 0: renderer parameter (null while unbound); kind 1: global parameter.
	struct SSlot
	{
		u8 Kind = 0;
		SParameterDef* Parameter = 0;
		u16 Global = core::InvalidId16;
	};

	struct SPass
	{
		detail::renderpass::SRenderState RenderState;
		boost::intrusive_ptr<IShader> Shader;
		// One slot per bindable shader parameter, vertex stage first, then fragment. Automatic
		// parameters have none.
		ScratchVector<SSlot> Slots;
	};

	struct STechnique
	{
		core::SSharedString Name;
		ScratchVector<SPass> Passes;
	};

	// A binding wanted by a pass of the still open technique. It is kept as a pass index, which
	// stays right while OpenPasses grows and when the passes move into the finished technique;
	// endTechnique carries it out.
	struct SPinkBind
	{
		SParameterDef* Parameter;
		u8 Pass;
		u16 ShaderParameter;
	};

	typedef std::basic_string<char, std::char_traits<char>, core::SProcessBufferAllocator<char> > Text;

	Text Name;
	core::SSharedString OpenName;
	bool TechniqueOpen = false;
	std::list<STechnique, core::SProcessBufferAllocator<STechnique> > Techniques;
	ScratchVector<SPass> OpenPasses;
	ScratchVector<SPinkBind> PinkBinds;
	std::map<Text, SParameterDef, std::less<Text>, core::SProcessBufferAllocator<std::pair<const Text, SParameterDef> > >
		Parameters;
	SParameterDef* First = 0;
	SParameterDef* Last = 0;
	u32 BindableTotal = 0;

	// Compares addresses without reading through the id, so an unknown or stale id just gives
	// null.
	STechnique* find(STemporaryID id)
	{
		for (STechnique& t : Techniques)
			if (&t == id)
				return &t;
		return 0;
	}
	SParameterDef* findParameter(STemporaryID id)
	{
		for (SParameterDef* p = First; p; p = p->Next)
			if (p == id)
				return p;
		return 0;
	}
};

// Shader is a plain pointer kept alive by the pass, and may be null for a pass that has no shader.
struct CMaterialRendererManager::SBindTarget
{
	SCreationState::SPass* Pass;
	const IShader* Shader;
};

// Only one renderer can be under construction at a time. With exact set, a name already registered
// makes this return false but keeps the existing id in ClashingId, and endMaterialRenderer then
// returns that id. A caller can thus end with a usable id even though nothing was begun.
bool CMaterialRendererManager::beginMaterialRenderer(const char* name, bool exact)
{
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	// Forgets an earlier clash; otherwise the next endMaterialRenderer would return that old id
	// instead of the new renderer.
	ClashingId = core::InvalidId16;
	if (Creation)
	{
		logError("Trying to create a newly material renderer while already creating one");
		return false;
	}
	SCreationState::Text chosen;
	if (exact)
	{
		const u16 existing = name ? Renderers.getId(name) : core::InvalidId16;
		if (existing != core::InvalidId16)
		{
			ClashingId = existing;
			os::Printer::log("Material renderer name exists already", name, ELL_INFORMATION);
			return false;
		}
		chosen = name ? name : "";
	}
	else
	{
		char* unique = createUniqueName(name ? name : "MaterialRenderer");
		if (!unique)
		{
			logError("Could not generate a unique material name");
			return false;
		}
		// The generated name sits in a scratch buffer, so it is copied before the buffer is
		// released.
		chosen = unique;
		core::releaseProcessBuffer(unique);
	}
	// Built in scratch memory with placement new; clearCreationState has to destroy and release
	// it.
	void* block = core::allocProcessBuffer(sizeof(SCreationState));
	Creation = new (block) SCreationState();
	Creation->Name = chosen;
	return true;
}

// Opens a technique without giving it an id yet; that comes from endTechnique. A null name is
// allowed and leads to a generated one even when exact is set, while an empty name is refused.
bool CMaterialRendererManager::beginTechnique(const char* name, bool exact)
{
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	if (!Creation)
	{
		logError("Trying to create a technique with no renderer in construction");
		return false;
	}
	if (Creation->TechniqueOpen)
	{
		logError("Trying to create a technique while already creating one");
		return false;
	}
	// Counts finished techniques only, which is enough because none is open at this point: with 7
	// finished an eighth may begin, with 8 it may not.
	if (Creation->Techniques.size() >= MaxTechniques)
	{
		os::Printer::logf(ELL_ERROR,
						  "creating material renderer %s: can not add technique %s, maximum number of techniques "
						  "reached (%d)",
						  Creation->Name.c_str(), name ? name : "", static_cast<int>(MaxTechniques));
		return false;
	}
	if (name && !*name)
	{
		logError("Empty technique name");
		return false;
	}
	// Names need to be unique only among the finished techniques of this renderer.
	auto taken = [this](const char* n) { return getTechniqueID(n) != 0; };
	if (exact && name)
	{
		if (taken(name))
		{
			logError("Technique name exists already in material renderer under construction");
			return false;
		}
		Creation->OpenName = name;
	}
	else
	{
		char* unique = core::detail::createUniqueName(name ? name : "Technique", MaxNameLength, taken);
		if (!unique)
		{
			logError("Could not generate a unique technique name within material renderer under construction");
			return false;
		}
		Creation->OpenName = unique;
		core::releaseProcessBuffer(unique);
	}
	Creation->TechniqueOpen = true;
	return true;
}

// Logs the message only when a renderer is being built but no technique is open. Without a
// renderer it fails silently.
bool CMaterialRendererManager::isCreatingTechnique(const char* message) const
{
	if (Creation && Creation->TechniqueOpen)
		return true;
	if (Creation && message)
		logError(message);
	return false;
}

// A null shader still adds a pass, the pink wireframe one, and returns false. Pass indices
// therefore stay as the caller counted them even after a failure. The material render state is not
// used.
bool CMaterialRendererManager::addRenderPass(const boost::intrusive_ptr<IShader>& shader,
											 const detail::renderpass::SRenderState& renderState,
											 const detail::material::SRenderState*)
{
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	if (!isCreatingTechnique("Adding a renderpass outside of technique definition"))
		return false;
	if (!shader)
	{
		createPinkWireFrameRenderPass();
		return false;
	}
	const u32 n = CMaterialRenderer::getBindableParameterCount(shader.get());
	Creation->OpenPasses.emplace_back();
	SCreationState::SPass& pass = Creation->OpenPasses.back();
	pass.RenderState = renderState;
	pass.Shader = shader;
	// New slots are of kind 0 with no parameter, which means unbound.
	pass.Slots.resize(n);
	Creation->BindableTotal += n;
	return true;
}

// A shader that can't be found is logged and handed on as null, so the overload above puts the
// pink pass in its place.
bool CMaterialRendererManager::addRenderPass(u16 shaderId, const detail::renderpass::SRenderState& renderState,
											 const detail::material::SRenderState* materialRenderState)
{
	if (!isCreatingTechnique("Adding a renderpass outside of technique definition"))
		return false;
	IShaderManager* shaders = Driver ? Driver->getShaderManager() : 0;
	boost::intrusive_ptr<IShader> shader = shaders ? shaders->get(shaderId) : 0;
	if (!shader)
		logError("could not find shader");
	return addRenderPass(shader, renderState, materialRenderState);
}

// An unknown name or a missing manager goes on as InvalidId16, leaving the handling of the missing
// shader to the overload taking an id.
bool CMaterialRendererManager::addRenderPass(const char* shaderName,
											 const detail::renderpass::SRenderState& renderState,
											 const detail::material::SRenderState* materialRenderState)
{
	if (!isCreatingTechnique("Adding a renderpass outside of technique definition"))
		return false;
	IShaderManager* shaders = Driver ? Driver->getShaderManager() : 0;
	const u16 id = shaders && shaderName ? shaders->getId(shaderName) : core::InvalidId16;
	return addRenderPass(id, renderState, materialRenderState);
}

// Adds a parameter and returns its temporary id, or null on refusal. With logDuplicate false it
// works as find-or-add: an existing parameter of that name is returned as it is, whatever type was
// asked for. The type checks come first, so they apply to existing names too.
CMaterialRendererManager::STemporaryID CMaterialRendererManager::addParameterInternal(const char* name, u16 type,
																					  u8 valueType, u32 arraySize,
																					  bool logDuplicate)
{
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	if (!Creation || !name)
		return 0;
	// Sampler value types and ESPT_TEXTURE must come together. A type left to deduce counts as not
	// a texture here, so it can't be paired with an explicit sampler value type.
	if (valueType != ValueTypeToDeduce && isSamplerValueType(valueType) != (type == ESPT_TEXTURE))
	{
		logError("texture parameter type and value type mismatch");
		return 0;
	}
	if (isLightComponent(type))
	{
		logError("Light parameter subtypes not allowed in materials, only in shaders.");
		return 0;
	}
	if (type != TypeToDeduce && isAutomaticType(type))
	{
		logError("Can not add automatic parameters to materials.");
		return 0;
	}
	if (type == ESPT_TEXTURE_BIAS)
	{
		logError("Can not add automatically bound parameters to materials.");
		return 0;
	}
	auto found = Creation->Parameters.find(SCreationState::Text(name));
	if (found != Creation->Parameters.end())
	{
		if (!logDuplicate)
			return &found->second;
		os::Printer::logf(ELL_ERROR, "Duplicate parameter name : %s", name);
		return 0;
	}
	SCreationState::SParameterDef& def = Creation->Parameters[SCreationState::Text(name)];
	def.Name = name;
	def.Type = type;
	def.ValueType = valueType;
	// SubID is 0xFF while nothing is bound; bindCore copies it from the shader parameter. Index
	// gets its real value, the offset in the value block, in makeRenderer.
	def.SubID = 0xFF;
	def.ArraySize = arraySize;
	def.Index = 0xFFFFFFFFu;
	def.DeduceType = type == TypeToDeduce;
	def.DeduceValueType = valueType == ValueTypeToDeduce;
	def.DeduceArraySize = arraySize == ArraySizeToDeduce;
	// Appends to the list that keeps the order of adding.
	if (Creation->Last)
		Creation->Last->Next = &def;
	else
		Creation->First = &def;
	Creation->Last = &def;
	return &def;
}

CMaterialRendererManager::STemporaryID CMaterialRendererManager::getParameterIDInternal(const char* name) const
{
	if (!Creation || !name)
		return 0;
	auto found = Creation->Parameters.find(SCreationState::Text(name));
	return found == Creation->Parameters.end() ? 0 : &found->second;
}

// The definition may still hold the deduction placeholders, as these are resolved only when the
// renderer ends.
const SShaderParameterDef* CMaterialRendererManager::getParameterDef(STemporaryID parameter) const
{
	return Creation && parameter ? Creation->findParameter(parameter) : 0;
}

// Knows finished techniques only. On an unknown id it returns false and leaves both outputs
// untouched.
bool CMaterialRendererManager::getTechnique(STemporaryID technique, core::SSharedString& name, u8& passCount) const
{
	const SCreationState::STechnique* t = Creation && technique ? Creation->find(technique) : 0;
	if (!t)
		return false;
	name = t->Name;
	passCount = static_cast<u8>(t->Passes.size());
	return true;
}

// The technique still open is not found, since it enters the list only in endTechnique.
CMaterialRendererManager::STemporaryID CMaterialRendererManager::getTechniqueID(const char* name) const
{
	if (!Creation || !name)
		return 0;
	for (SCreationState::STechnique& t : Creation->Techniques)
		if (t.Name.c_str() && std::strcmp(t.Name.c_str(), name) == 0)
			return &t;
	return 0;
}

// Needs a creation state. The pass pointer stays good because a finished technique gets no more
// passes. True does not promise a shader: target.Shader can be null.
bool CMaterialRendererManager::findBindTarget(STemporaryID technique, u8 pass, SBindTarget& target) const
{
	SCreationState::STechnique* t = Creation->find(technique);
	if (!t || pass >= t->Passes.size())
		return false;
	target.Pass = &t->Passes[pass];
	target.Shader = target.Pass->Shader.get();
	return true;
}

// Common end of all binding calls: checks that definition and shader parameter fit, then writes
// the slot. With globalId invalid, definition must be an SParameterDef of the creation state,
// because it is cast back to one below; otherwise it describes the global parameter. The slot is
// written only after every check has passed.
bool CMaterialRendererManager::bindCore(const SShaderParameterDef& definition, u16 globalId, u16 type,
										const SBindTarget& target, u16 shaderParameter, E_SHADER_STAGE stage)
{
	const IShader* shader = target.Shader;
	if (!shader || shaderParameter >= shader->getParameterCount(stage))
	{
		logError("invalid shader parameter id");
		return false;
	}
	SShaderParameterDef& s = const_cast<SShaderParameterDef&>(shader->getParameters(stage)[shaderParameter]);
	const SShaderParameterDef& d = definition;
	// A shader texture accepts only a texture or a parameter whose type is still open.
	if (s.Type == ESPT_TEXTURE && d.Type != ESPT_TEXTURE && d.Type != TypeToDeduce)
	{
		logError("texture parameter type mismatch");
		return false;
	}
	// The requested type must be the definition's own, except that a light may be bound through
	// one of its components, such as ESPT_LIGHT_CONE_ANGLES.
	if (type != d.Type && !(d.Type == ESPT_LIGHT && isLightComponent(type)))
	{
		logError("invalid subtype");
		return false;
	}
	if (isUnbindableType(type) || (d.Type == TypeToDeduce && isUnbindableType(s.Type)))
	{
		logError("parameter type is not bindable");
		return false;
	}
	// A shader parameter type that equals the guess from its name counts as a mere guess and gives
	// way to the requested one. If it differs from the guess, or there is no name to guess from,
	// the mismatch is an error. The new type is written into the shader's own definition, so
	// everything reading that shader sees it.
	if (type != TypeToDeduce && type != s.Type)
	{
		if (s.Name.empty() || guessShaderParameterType(s.Name.c_str()) != s.Type)
		{
			logError("subtype mismatch with shader parameter type");
			return false;
		}
		s.Type = type;
	}
	// Passes when the value type is still open, when a light value meets a light-typed shader
	// parameter, or when the two value types convert.
	const bool valueTypeFits = d.ValueType == ValueTypeToDeduce ||
							   (d.ValueType == ESPVT_LIGHT && isLightType(s.Type)) ||
							   SShaderParameterTypeInspection::canConvert(d.ValueType, s.ValueType);
	if (!valueTypeFits)
	{
		logError("parameter value type mismatch");
		return false;
	}
	// There is no conversion between array sizes: unless left open, they must be equal.
	if (d.ArraySize != ArraySizeToDeduce && d.ArraySize != s.ArraySize)
	{
		logError("parameter array size mismatch");
		return false;
	}
	// Turns the shader's index into a slot index. With 5 vertex parameters, 2 automatic, and 1
	// automatic fragment parameter, fragment parameter 3 gives 3 - 1 = 2, plus 3 vertex slots, so
	// slot 5. For an automatic parameter the subtraction would wrap, which is why the test below
	// also compares the index itself.
	u32 slotIndex = shaderParameter - shader->getAutomaticParameterCount(stage);
	if (stage == ESS_FRAGMENT)
		slotIndex += shader->getParameterCount(ESS_VERTEX) - shader->getAutomaticParameterCount(ESS_VERTEX);
	if (shaderParameter < shader->getAutomaticParameterCount(stage) || slotIndex >= target.Pass->Slots.size())
	{
		logError("invalid shader parameter id");
		return false;
	}
	SCreationState::SSlot& slot = target.Pass->Slots[slotIndex];
	// Rebinding first gives up the old parameter's use. Binding the same parameter again goes down
	// and up by one, leaving its count as it was.
	if (slot.Kind == 0 && slot.Parameter && --slot.Parameter->UseCount == 0)
		slot.Parameter->SubID = 0xFF;
	// Globals are stored by id and have no use count here; the reference is taken when the
	// renderer is allocated.
	if (globalId != core::InvalidId16)
	{
		slot.Kind = 1;
		slot.Parameter = 0;
		slot.Global = globalId;
		return true;
	}
	slot.Kind = 0;
	slot.Parameter = static_cast<SCreationState::SParameterDef*>(const_cast<SShaderParameterDef*>(&definition));
	++slot.Parameter->UseCount;
	// A parameter bound to several slots keeps the SubID of the latest one.
	slot.Parameter->SubID = s.SubID;
	return true;
}

// An unknown parameter or technique id fails without a log entry; a bad pass index and the
// mismatches found by bindCore are logged.
bool CMaterialRendererManager::bindParameter(STemporaryID parameter, u16 type, STemporaryID technique, u8 pass,
											 u16 shaderParameter, E_SHADER_STAGE stage)
{
	if (!Creation || !parameter || !technique)
		return false;
	SCreationState::SParameterDef* def = Creation->findParameter(parameter);
	SBindTarget target;
	if (!def || !Creation->find(technique))
		return false;
	if (!findBindTarget(technique, pass, target))
	{
		logError("invalid pass");
		return false;
	}
	return bindCore(*def, core::InvalidId16, type, target, shaderParameter, stage);
}

// Checks the global, technique, pass and shader one by one so that each failure has its own
// message, then leaves the type rules to bindCore.
bool CMaterialRendererManager::bindGlobalParameter(u16 globalId, u16 type, STemporaryID technique, u8 pass,
												   u16 shaderParameter, E_SHADER_STAGE stage)
{
	CGlobalMaterialParameterManager* globals = Driver ? Driver->getGlobalMaterialParameterManager() : 0;
	const SShaderParameterDef* global = findGlobal(globals, globalId);
	if (!Creation || !global)
	{
		logError("invalid global parameter");
		return false;
	}
	if (!technique || !Creation->find(technique))
	{
		logError("invalid technique");
		return false;
	}
	SBindTarget target;
	if (!findBindTarget(technique, pass, target))
	{
		logError("invalid pass");
		return false;
	}
	if (!target.Shader)
	{
		logError("no shader in render pass");
		return false;
	}
	return bindCore(*global, globalId, type, target, shaderParameter, stage);
}

// Picks the type for the caller. A global that isn't a light uses its own type; a light takes the
// type of the shader parameter, so that a component like ESPT_LIGHT_CONE_ANGLES passes the subtype
// check in bindCore.
bool CMaterialRendererManager::bindGlobalParameter(u16 globalId, STemporaryID technique, u8 pass,
												   u16 shaderParameter, E_SHADER_STAGE stage)
{
	CGlobalMaterialParameterManager* globals = Driver ? Driver->getGlobalMaterialParameterManager() : 0;
	const SShaderParameterDef* global = findGlobal(globals, globalId);
	if (!Creation || !global)
	{
		logError("invalid global parameter");
		return false;
	}
	if (global->Type != ESPT_LIGHT)
		return bindGlobalParameter(globalId, global->Type, technique, pass, shaderParameter, stage);
	if (!technique || !Creation->find(technique))
	{
		logError("invalid technique");
		return false;
	}
	SBindTarget target;
	if (!findBindTarget(technique, pass, target) || !target.Shader ||
		shaderParameter >= target.Shader->getParameterCount(stage))
	{
		logError("invalib global bind parameters");
		return false;
	}
	const u16 type = target.Shader->getParameters(stage)[shaderParameter].Type;
	return bindGlobalParameter(globalId, type, technique, pass, shaderParameter, stage);
}

// Chooses a source for one shader parameter from its type and name. Lights go to renderer
// parameters while lightsSoFar is below materialLightCount and to dynamic light globals after
// that; fog and ambient light go to globals of the driver; the rest gets a renderer parameter of
// the same name. Returns the updated light count, which the caller passes into the next call.
// target.Shader must not be null.
u16 CMaterialRendererManager::autoBind(const SBindTarget& target, u16 shaderParameter, E_SHADER_STAGE stage,
									   u16 lightsSoFar, u16 materialLightCount)
{
	const SShaderParameterDef& s = target.Shader->getParameters(stage)[shaderParameter];
	CGlobalMaterialParameterManager* globals = Driver ? Driver->getGlobalMaterialParameterManager() : 0;
	auto bindGlobal = [&](u16 id) {
		// A light global takes the shader parameter's own light type, which it always accepts.
		if (const SShaderParameterDef* global = findGlobal(globals, id))
			bindCore(*global, id, global->Type == ESPT_LIGHT ? s.Type : global->Type, target, shaderParameter, stage);
	};
	if (isLightType(s.Type))
	{
		if (lightsSoFar < materialLightCount)
		{
			// The parameter is named after the light as derived from the shader name, or after the
			// shader name itself when nothing can be derived. The count rises only if that name is
			// not a parameter yet.
			core::SSharedString name = getLightParameterName(s.Name.c_str() ? s.Name.c_str() : "");
			const char* text = name.empty() ? s.Name.c_str() : name.c_str();
			STemporaryID id = getParameterIDInternal(text);
			if (!id)
			{
				id = addParameterInternal(text, ESPT_LIGHT, ESPVT_LIGHT, ArraySizeToDeduce, false);
				++lightsSoFar;
			}
			if (id)
				bindCore(*static_cast<SCreationState::SParameterDef*>(id), core::InvalidId16,
						 static_cast<SCreationState::SParameterDef*>(id)->Type, target, shaderParameter, stage);
			return lightsSoFar;
		}
		// Light numbers are taken relative to the shader's lowest light index, and the material's
		// own lights come first. With SubID 5, lowest index 2 and one material light, 5 - 2 - 1 =
		// 2 selects "DynamicLight2". If the driver has only 2 slots, this is clamped to 1 with a
		// warning.
		u8 k = static_cast<u8>(s.SubID - target.Shader->getLowestLightIndex());
		const u16 dynamicCount = Driver ? Driver->getDynamicLightSlotCount() : 0;
		if (k < materialLightCount)
		{
			os::Printer::log("binding dynamic light with ID value less than IDs of lights in material instance",
							 s.Name.c_str(), ELL_WARNING);
			// The number falls among the material's own lights, where subtracting would wrap below
			// zero, so the first dynamic light is used.
			k = 0;
		}
		else
		{
			k = static_cast<u8>(k - materialLightCount);
			if (k >= dynamicCount)
			{
				os::Printer::log("light ID exceeds max dynamic light count", s.Name.c_str(), ELL_WARNING);
				k = static_cast<u8>(dynamicCount ? dynamicCount - 1 : 0);
			}
		}
		char name[32];
		std::snprintf(name, sizeof(name), "%s%u", "DynamicLight", static_cast<unsigned>(k));
		if (globals)
			bindGlobal(globals->getId(name));
		return lightsSoFar;
	}
	switch (s.Type)
	{
	case ESPT_FOG_DENSITY:
	case ESPT_FOG_START_END:
	case ESPT_FOG_COLOR:
	{
		// Needs three global ids in a row: colour, then density, then start and end. If the colour
		// is id 10, density is 11 and start and end is 12.
		const u16 fog = Driver ? Driver->getFogColorParameter(s.SubID) : core::InvalidId16;
		if (fog != core::InvalidId16)
			bindGlobal(static_cast<u16>(fog + (s.Type == ESPT_FOG_COLOR ? 0 : s.Type == ESPT_FOG_DENSITY ? 1 : 2)));
		return lightsSoFar;
	}
	case ESPT_SCENE_AMBIENT_LIGHT:
		if (Driver)
			bindGlobal(Driver->getSceneAmbientLightParameter());
		return lightsSoFar;
	// Clip planes get no automatic source, so the slot remains as it was.
	case ESPT_CLIP_PLANE:
		return lightsSoFar;
	default:
		break;
	}
	// Find-or-add by name makes shader parameters of equal name, across stages, passes and
	// techniques, share one renderer parameter. A parameter without a name can't be matched and is
	// skipped.
	STemporaryID id = s.Name.empty() ? 0 : addParameterInternal(s.Name.c_str(), TypeToDeduce, ValueTypeToDeduce,
																ArraySizeToDeduce, false);
	if (id)
	{
		SCreationState::SParameterDef* def = static_cast<SCreationState::SParameterDef*>(id);
		bindCore(*def, core::InvalidId16, def->Type, target, shaderParameter, stage);
	}
	return lightsSoFar;
}

// Works on the technique finished last, so it is meant for use after endTechnique. Invalid
// arguments return the light count unchanged, which lets a caller keep passing the result along.
u16 CMaterialRendererManager::autoAddAndBindParameter(u8 pass, u16 shaderParameter, E_SHADER_STAGE stage,
													  u16 materialLightsSoFar, u16 materialLightCount)
{
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	SBindTarget target;
	if (!Creation || Creation->Techniques.empty() || !findBindTarget(&Creation->Techniques.back(), pass, target) ||
		!target.Shader || shaderParameter >= target.Shader->getParameterCount(stage))
		return materialLightsSoFar;
	return autoBind(target, shaderParameter, stage, materialLightsSoFar, materialLightCount);
}

// Closes the open technique and returns its id, which stays valid until the creation state is
// cleared. A technique without passes is dropped and gives null; its name is then free again.
CMaterialRendererManager::STemporaryID CMaterialRendererManager::endTechnique(bool autoBindParameters,
																			  u16 materialLightCount)
{
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	if (!isCreatingTechnique("Ending a technique when none is begun"))
		return 0;
	if (Creation->OpenPasses.empty())
	{
		Creation->OpenName = core::SSharedString();
		Creation->TechniqueOpen = false;
		Creation->PinkBinds.clear();
		return 0;
	}
	Creation->Techniques.emplace_back();
	SCreationState::STechnique& technique = Creation->Techniques.back();
	technique.Name = Creation->OpenName;
	technique.Passes.swap(Creation->OpenPasses);
	Creation->OpenPasses.clear();
	Creation->OpenName = core::SSharedString();
	Creation->TechniqueOpen = false;
	if (autoBindParameters)
	{
		// The count runs through all passes and stages, so materialLightCount limits the lights of
		// the whole technique, not of one pass.
		u16 lights = 0;
		for (SCreationState::SPass& pass : technique.Passes)
		{
			SBindTarget target = {&pass, pass.Shader.get()};
			for (u32 stage = 0; stage < ESS_COUNT && target.Shader; ++stage)
			{
				const E_SHADER_STAGE st = static_cast<E_SHADER_STAGE>(stage);
				for (u16 i = target.Shader->getAutomaticParameterCount(st); i < target.Shader->getParameterCount(st); ++i)
					if (!isAutomaticType(target.Shader->getParameters(st)[i].Type))
						lights = autoBind(target, i, st, lights, materialLightCount);
			}
		}
	}
	// Carried out after automatic binding, so a pink parameter replaces whatever that step put in
	// the slot.
	for (const SCreationState::SPinkBind& bind : Creation->PinkBinds)
		if (bind.Pass < technique.Passes.size())
		{
			SBindTarget target = {&technique.Passes[bind.Pass], technique.Passes[bind.Pass].Shader.get()};
			bindCore(*bind.Parameter, core::InvalidId16, bind.Parameter->Type, target, bind.ShaderParameter, ESS_VERTEX);
		}
	Creation->PinkBinds.clear();
	return &technique;
}

// Fills in what parameters left open, using the shader parameters they are bound to. The first use
// in technique, pass and stage order decides; a later use that differs only causes a warning. It
// must run before makeRenderer, whose offsets depend on the value types and array sizes settled
// here.
void CMaterialRendererManager::deduceParameters()
{
	for (SCreationState::STechnique& technique : Creation->Techniques)
		for (SCreationState::SPass& pass : technique.Passes)
		{
			const IShader* shader = pass.Shader.get();
			if (!shader)
				continue;
			SBindTarget target = {&pass, shader};
			// Advances together with the parameter index through both stages, including on
			// continue, and so matches the slot order used by bindCore.
			u32 slot = 0;
			for (u32 stage = 0; stage < ESS_COUNT; ++stage)
			{
				const E_SHADER_STAGE st = static_cast<E_SHADER_STAGE>(stage);
				for (u16 i = shader->getAutomaticParameterCount(st); i < shader->getParameterCount(st); ++i, ++slot)
				{
					const SShaderParameterDef& s = shader->getParameters(st)[i];
					// Bias entries get their source in makeRenderer, and globals bring a complete
					// definition of their own.
					if (s.Type == ESPT_TEXTURE_BIAS || pass.Slots[slot].Kind == 1)
						continue;
					if (!pass.Slots[slot].Parameter)
					{
						// Types from ESPT_LIGHT to ESPT_CLIP_PLANE are left out of the warning.
						// Every unbound slot still gets one more automatic attempt, with no
						// material lights allowed, so lights go to dynamic globals.
						if (!(s.Type >= ESPT_LIGHT && s.Type <= ESPT_CLIP_PLANE))
							os::Printer::logf(ELL_WARNING, "unbound parameter %s for shader %s",
											  s.Name.c_str() ? s.Name.c_str() : "", shader->getName().c_str());
						autoBind(target, i, st, 0, 0);
						if (pass.Slots[slot].Kind == 1 || !pass.Slots[slot].Parameter)
							continue;
					}
					SCreationState::SParameterDef& d = *pass.Slots[slot].Parameter;
					if (d.DeduceType)
					{
						if (d.Type == TypeToDeduce)
							d.Type = s.Type;
						else if (d.Type != s.Type)
							os::Printer::log("parameter type deduction ambiguous", ELL_WARNING);
					}
					// Comes after the type because a light always has the value type ESPVT_LIGHT,
					// whatever the shader parameter holds.
					if (d.DeduceValueType)
					{
						if (d.Type == ESPT_LIGHT)
							d.ValueType = ESPVT_LIGHT;
						else if (d.ValueType == ValueTypeToDeduce)
							d.ValueType = s.ValueType;
						else if (d.ValueType != s.ValueType)
							os::Printer::log("parameter value type deduction ambiguous", ELL_WARNING);
					}
					if (d.DeduceArraySize)
					{
						if (d.ArraySize == ArraySizeToDeduce)
							d.ArraySize = s.ArraySize;
						else if (d.ArraySize != s.ArraySize)
							os::Printer::logf(ELL_WARNING,
											  "finalizing renderer %s: parameter %s array size deduction ambiguous",
											  Creation->Name.c_str(), d.Name.c_str());
					}
				}
			}
		}
}

// Turns the creation state into flat arrays for CMaterialRenderer::allocate and registers the
// result. Returns InvalidId16 when allocation fails.
u16 CMaterialRendererManager::makeRenderer()
{
	ScratchVector<const SShaderParameterDef*> defs;
	u32 offset = 0;
	for (SCreationState::SParameterDef* p = Creation->First; p; p = p->Next)
	{
		// Unused parameters get neither an id nor space in the value block, so the ids of later
		// ones close up.
		if (p->UseCount == 0)
		{
			os::Printer::logf(ELL_WARNING, "finalizing renderer %s: unused parameter: %s", Creation->Name.c_str(),
							  p->Name.c_str());
			continue;
		}
		p->FinalId = static_cast<u16>(defs.size());
		// Values are packed one after another without padding. Two parameters of 16 and 8 bytes
		// get the offsets 0 and 16, and the block size becomes 24.
		p->Index = offset;
		offset += p->ArraySize * SShaderParameterTypeInspection::getValueTypeSize(p->ValueType);
		defs.push_back(p);
	}
	// Entries left unbound stay 0xFFFF: the renderer makes no binding for them.
	ScratchVector<u16> maps;
	ScratchVector<detail::material_renderer_manager::SPassDesc> passDescs;
	ScratchVector<detail::material_renderer_manager::STechniqueDesc> techniqueDescs;
	std::size_t passCount = 0;
	for (const SCreationState::STechnique& technique : Creation->Techniques)
		passCount += technique.Passes.size();
	// techniqueDescs stores pointers into passDescs, so it must not reallocate while being filled.
	// Reserving the full count up front ensures that.
	passDescs.reserve(passCount);
	for (SCreationState::STechnique& technique : Creation->Techniques)
	{
		const std::size_t firstPass = passDescs.size();
		for (SCreationState::SPass& pass : technique.Passes)
		{
			passDescs.push_back({pass.RenderState, pass.Shader});
			const IShader* shader = pass.Shader.get();
			if (!shader)
				continue;
			// Positions in maps of this pass's textures by SubID, and of its bias parameters,
			// which are resolved once both stages are complete.
			std::map<u8, std::size_t> textureEntries;
			ScratchVector<std::pair<std::size_t, u8> > biasEntries;
			u32 slot = 0;
			for (u32 stage = 0; stage < ESS_COUNT; ++stage)
			{
				const E_SHADER_STAGE st = static_cast<E_SHADER_STAGE>(stage);
				for (u16 i = shader->getAutomaticParameterCount(st); i < shader->getParameterCount(st); ++i, ++slot)
				{
					const SShaderParameterDef& s = shader->getParameters(st)[i];
					const SCreationState::SSlot& source = pass.Slots[slot];
					// An unbound slot keeps this value. Global 3 becomes 0x8003, and a renderer
					// parameter contributes its final id.
					u16 entry = core::InvalidId16;
					if (source.Kind == 1)
						entry = static_cast<u16>(CMaterialRenderer::GlobalFlag | source.Global);
					else if (source.Parameter)
						entry = source.Parameter->FinalId;
					if (s.Type == ESPT_TEXTURE)
						textureEntries[s.SubID] = maps.size();
					if (s.Type == ESPT_TEXTURE_BIAS)
						biasEntries.push_back(std::make_pair(maps.size(), s.SubID));
					maps.push_back(entry);
				}
			}
			// A bias parameter takes the map entry of the texture with the same SubID, so it reads
			// from the same source. This waits until the end of the pass because the texture may
			// follow the bias or sit in the other stage. Without such a texture the entry stays
			// unbound.
			for (const auto& bias : biasEntries)
			{
				auto texture = textureEntries.find(bias.second);
				if (texture != textureEntries.end())
					maps[bias.first] = maps[texture->second];
			}
			// Swapping with an empty vector gives the memory back, which clear alone would not do.
			ScratchVector<SCreationState::SSlot>().swap(pass.Slots);
		}
		techniqueDescs.push_back(
			{technique.Name.c_str(), static_cast<u8>(technique.Passes.size()), passDescs.data() + firstPass});
	}
	detail::material_renderer_manager::STechniqueList list = {static_cast<u8>(techniqueDescs.size()),
															   techniqueDescs.data()};
	boost::intrusive_ptr<CMaterialRenderer> renderer =
		CMaterialRenderer::allocate(Driver, Renderers.getNextId(), Creation->Name.c_str(), list,
									static_cast<u16>(defs.size()), defs.data(), offset, maps.data());
	if (!renderer)
		return core::InvalidId16;
	return Renderers.insert(renderer->getName(), renderer);
}

// Finishes the renderer and returns its id, or the id of the existing one if the last begin met a
// name clash. The order matters: types are deduced before the layout, and the creation state is
// cleared before the result is examined, so that a fallback renderer could be begun.
u16 CMaterialRendererManager::endMaterialRenderer()
{
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	if (ClashingId != core::InvalidId16)
	{
		const u16 id = ClashingId;
		ClashingId = core::InvalidId16;
		return id;
	}
	if (!Creation)
		return core::InvalidId16;
	// A technique that was begun but never ended is discarded together with its passes and pending
	// pink bindings.
	if (Creation->TechniqueOpen)
	{
		Creation->TechniqueOpen = false;
		Creation->OpenName = core::SSharedString();
		Creation->OpenPasses.clear();
		Creation->PinkBinds.clear();
	}
	// A renderer has to offer something to draw with, so one without techniques gets a pink one.
	if (Creation->Techniques.empty())
		createPinkWireFrameTechnique("**invalid**");
	deduceParameters();
	// Copied because the fallback below needs the name after the state holding it is gone.
	const SCreationState::Text name = Creation->Name;
	const u16 id = makeRenderer();
	clearCreationState();
	const boost::intrusive_ptr<CMaterialRenderer>& renderer = Renderers.get(id);
	if (!renderer)
		return core::InvalidId16;
	// The parameter exists only if a pink pass was bound to it. The colour is stored as the
	// renderer's default value.
	const u16 pink = renderer->getParameterID("invalid pink stuff");
	if (pink != core::InvalidId16)
		renderer->setParameterCvt(pink, 0, SColor(255, 204, 76, 127));
	if (renderer->getTechniqueCount() == 0)
	{
		logError("MaterialRenderer is not valid, using pink wireframe.");
		Renderers.getProperties(id).SharedInstance = 0;
		// Removed first so that its name is free; otherwise the exact begin inside the fallback
		// would clash with it.
		Renderers.remove(id, true);
		boost::intrusive_ptr<CMaterialRenderer> fallback = createPinkWireFrameMaterialRenderer(name.c_str());
		return fallback ? fallback->getId() : core::InvalidId16;
	}
	return id;
}

// Adds a wireframe pass to show that something is missing. The colour isn't set here: the shader's
// diffuse parameter is bound to "invalid pink stuff", whose default endMaterialRenderer fills in.
bool CMaterialRendererManager::createPinkWireFrameRenderPass()
{
	if (!isCreatingTechnique("Adding a renderpass outside of technique definition"))
		return false;
	boost::intrusive_ptr<IShader> shader = createPinkWireFrameShader();
	detail::renderpass::SRenderState state;
	state.BlendEnable = 0;
	state.BlendFactorSrc = EBF_ONE;
	state.BlendFactorDest = EBF_ZERO;
	state.BlendEquation = 0;
	state.BlendColor = SColor(0);
	// With culling off and both faces drawn as lines, the wireframe shows from either side; the
	// depth test still hides what lies behind other geometry.
	state.CullFaceEnable = 0;
	state.CullFace = EFS_BACK;
	state.FrontFace = EFW_CCW;
	state.DepthTestEnable = 1;
	state.DepthFunc = ECF_LEQUAL;
	state.DepthMask = 1;
	state.PolygonModeFront = EPM_LINE;
	state.PolygonModeBack = EPM_LINE;
	state.PolygonOffsetFillEnable = 0;
	state.PolygonOffsetLineEnable = 0;
	state.PolygonOffsetPointEnable = 0;
	state.PolygonOffsetFactor = 0.0f;
	state.PolygonOffsetUnits = 1.0f;
	state.LineWidth = 1.0f;
	state.PointSize = 1.0f;
	state.SampleAlphaToCoverageEnable = 0;
	state.SampleCoverageEnable = 0;
	state.SampleCoverageInvert = 0;
	state.SampleCoverageValue = 1.0f;
	state.StencilTestEnable = 0;
	state.StencilFunc = ECF_ALWAYS;
	state.StencilFuncRef = 0;
	state.StencilFuncMask = 0xFF;
	state.StencilOpFail = 0;
	state.StencilOpZFail = 0;
	state.StencilOpZPass = 0;
	// The pass is added even without a shader; the renderer then draws nothing with it.
	Creation->OpenPasses.emplace_back();
	SCreationState::SPass& pass = Creation->OpenPasses.back();
	pass.RenderState = state;
	pass.Shader = shader;
	const u32 n = shader ? CMaterialRenderer::getBindableParameterCount(shader.get()) : 0;
	pass.Slots.resize(n);
	Creation->BindableTotal += n;
	// Without a vertex diffuse parameter there is nothing to colour, and the pass is left as it
	// is. Otherwise the find-or-add call lets all pink passes share one parameter.
	const u16 diffuse = shader ? shader->getParameterID(ESPT_MATERIAL_DIFFUSE, ESS_VERTEX) : core::InvalidId16;
	if (diffuse != core::InvalidId16)
		if (STemporaryID p = addParameterInternal("invalid pink stuff", TypeToDeduce, ValueTypeToDeduce,
												  ArraySizeToDeduce, false))
			Creation->PinkBinds.push_back({static_cast<SCreationState::SParameterDef*>(p),
										   static_cast<u8>(Creation->OpenPasses.size() - 1), diffuse});
	return true;
}

// Gives null if the name is taken or another technique is open. Nothing is bound automatically
// here, so slots apart from the diffuse one wait for deduceParameters.
CMaterialRendererManager::STemporaryID CMaterialRendererManager::createPinkWireFrameTechnique(const char* name)
{
	if (!beginTechnique(name, true))
		return 0;
	createPinkWireFrameRenderPass();
	return endTechnique(false, 0);
}

// If the name is already registered, the begin fails with a clash and the end returns the existing
// id, so the caller gets that renderer.
boost::intrusive_ptr<CMaterialRenderer> CMaterialRendererManager::createPinkWireFrameMaterialRenderer(
	const char* name)
{
	if (beginMaterialRenderer(name, true))
		createPinkWireFrameTechnique("invalid");
	return Renderers.get(endMaterialRenderer());
}

// The state was made with placement new, so it is destroyed by hand before its scratch block is
// released. All temporary ids become invalid, and the null pointer allows the next renderer to
// begin.
void CMaterialRendererManager::clearCreationState()
{
	if (!Creation)
		return;
	Creation->~SCreationState();
	core::releaseProcessBuffer(Creation);
	Creation = 0;
}

} // namespace video
} // namespace pelune
