/*
 * Builds a material renderer and what it owns inside one heap block, then answers lookups on it
 * and saves or loads it. allocate measures the block in a first walk over the technique
 * descriptions and fills it in a second, turning each pass's parameter map into bindings sorted
 * into three runs. A map entry is an id of the renderer's own parameters, a global parameter id
 * marked with GlobalFlag, or Unbound. When the driver has a global parameter manager, allocate
 * takes one reference per global entry and the destructor gives it back.
 */
#include "video/material/CMaterialRenderer.h"
#include "core/SIDedCollection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/ProcessBuffer.h"
#include "core/alignUp.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "core/attributes/IAttributes.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{

namespace
{

// Decides which run a renderer parameter's binding goes to in allocate: true puts it in the second
// run, false in the first.
bool isResourceType(u16 type)
{
	return type == ESPT_TEXTURE || type == ESPT_LIGHT || type == ESPT_TEXTURE_BIAS;
}

} // namespace

// Automatic parameters hold the lowest indices of each stage, so the bindable ones are the rest. A
// first stage with 5 parameters, 2 of them automatic, and a second with 3, none automatic, give 3
// + 3 = 6. The result is also the length of the pass's map, so allocate must walk the same ranges.
u32 CMaterialRenderer::getBindableParameterCount(const IShader* shader)
{
	if (!shader)
		return 0;
	u32 n = 0;
	for (u32 stage = 0; stage < 2; ++stage)
	{
		const E_SHADER_STAGE s = static_cast<E_SHADER_STAGE>(stage);
		n += shader->getParameterCount(s) - shader->getAutomaticParameterCount(s);
	}
	return n;
}

// Returns null when the block can't be allocated. The name, definitions and maps are copied into
// the block, so the caller's arrays need not outlive the call; the driver is kept as a plain
// pointer.
boost::intrusive_ptr<CMaterialRenderer> CMaterialRenderer::allocate(
	IVideoDriver* driver, u16 id, const char* name,
	const detail::material_renderer_manager::STechniqueList& techniques, u16 parameterCount,
	const SShaderParameterDef* const* parameterDefs, u32 valueBlockSize, const u16* parameterMaps)
{
	const char* safeName = name ? name : "";
	// These totals size the arrays below. They have to count passes and map entries just as the
	// filling loop does, or that loop would write past its areas.
	u32 passCount = 0;
	u32 mapEntries = 0;
	for (u8 t = 0; t < techniques.TechniqueCount; ++t)
	{
		const detail::material_renderer_manager::STechniqueDesc& td = techniques.Techniques[t];
		passCount += td.PassCount;
		for (u8 p = 0; p < td.PassCount; ++p)
			mapEntries += getBindableParameterCount(td.Passes[p].Shader.get());
	}

	// Each array starts on a boundary fit for every standard type: with an alignment of 16, a
	// running size of 40 becomes 48. The name comes last because bytes need no alignment.
	const std::size_t A = alignof(std::max_align_t);
	std::size_t size = core::alignUp<std::size_t>(sizeof(CMaterialRenderer), A);
	const std::size_t techniquesOffset = size;
	size = core::alignUp<std::size_t>(size + sizeof(STechnique) * techniques.TechniqueCount, A);
	const std::size_t defsOffset = size;
	size = core::alignUp<std::size_t>(size + sizeof(SShaderParameterDef) * parameterCount, A);
	const std::size_t valuesOffset = size;
	size = core::alignUp<std::size_t>(size + valueBlockSize, A);
	const std::size_t passesOffset = size;
	size = core::alignUp<std::size_t>(size + sizeof(SRenderPass) * passCount, A);
	const std::size_t extrasOffset = size;
	size = core::alignUp<std::size_t>(size + sizeof(SPassExtra) * passCount, A);
	const std::size_t bindingOffset = size;
	// Six bytes per entry: two for the map word and four for its binding.
	size = core::alignUp<std::size_t>(size + core::alignUp<std::size_t>(6 * mapEntries, 4), A);
	const std::size_t nameOffset = size;
	size += std::strlen(safeName) + 1;

	u8* block = static_cast<u8*>(::operator new[](size, std::nothrow));
	if (!block)
		return 0;

	CMaterialRenderer* r = new (block) CMaterialRenderer();
	r->Driver = driver;
	r->Id = id;
	r->ParameterCount = parameterCount;
	r->TechniqueCount = techniques.TechniqueCount;
	r->ValueBlockSize = valueBlockSize;
	r->TotalPassCount = passCount;
	r->Techniques = reinterpret_cast<STechnique*>(block + techniquesOffset);
	r->ParameterDefs = reinterpret_cast<SShaderParameterDef*>(block + defsOffset);
	r->DefaultValues = block + valuesOffset;
	r->Passes = reinterpret_cast<SRenderPass*>(block + passesOffset);
	r->PassExtras = reinterpret_cast<SPassExtra*>(block + extrasOffset);
	char* nameCopy = reinterpret_cast<char*>(block + nameOffset);
	std::strcpy(nameCopy, safeName);
	r->Name = nameCopy;

	for (u16 i = 0; i < parameterCount; ++i)
		new (&r->ParameterDefs[i]) SShaderParameterDef(*parameterDefs[i]);
	std::memset(r->DefaultValues, 0, valueBlockSize);

	CGlobalMaterialParameterManager* globals =
		driver ? driver->getGlobalMaterialParameterManager() : 0;
	u8* bindingArea = block + bindingOffset;
	const u16* maps = parameterMaps;
	// Runs on across techniques, so all passes lie in one array. getPassIndex and extra depend on
	// that, since they find a pass by pointer difference.
	u32 passIndex = 0;
	for (u8 t = 0; t < techniques.TechniqueCount; ++t)
	{
		const detail::material_renderer_manager::STechniqueDesc& td = techniques.Techniques[t];
		STechnique* tech = new (&r->Techniques[t]) STechnique();
		tech->Name = td.Name;
		tech->PassCount = td.PassCount;
		tech->Passes = &r->Passes[passIndex];
		for (u8 p = 0; p < td.PassCount; ++p, ++passIndex)
		{
			SRenderPass* pass = new (&r->Passes[passIndex]) SRenderPass();
			SPassExtra& ex = r->PassExtras[passIndex];
			ex = SPassExtra();
			pass->RenderState = td.Passes[p].RenderState;
			pass->Shader = td.Passes[p].Shader;
			pass->Changed = 1;
			const IShader* shader = pass->Shader.get();
			const u32 n = getBindableParameterCount(shader);
			// A pass without bindable parameters keeps a null map and zero counts, and uses up
			// neither map words nor binding space.
			if (n == 0)
				continue;

			u16* map = reinterpret_cast<u16*>(bindingArea);
			std::memcpy(map, maps, n * sizeof(u16));
			maps += n;
			// The bindings follow the pass's own map. With n = 3 the map fills bytes 0 to 5, the
			// bindings 6 to 17, and the next pass begins at 18.
			SShaderParameterBinding* bindings =
				reinterpret_cast<SShaderParameterBinding*>(bindingArea + 2 * n);
			bindingArea += 6 * n;

			// Three runs in shader order: ordinary, texture/light/bias, global.
			u32 k = 0;
			// Every run scans the whole map again and takes only its own kind, which keeps shader
			// order within a run. Entries 0 (ordinary), 0x8002 (global) and 1 (texture) come out
			// as 0, 1, then global 2.
			for (u32 run = 0; run < 3; ++run)
			{
				u32 entry = 0;
				for (u32 stage = 0; stage < 2; ++stage)
				{
					const E_SHADER_STAGE s = static_cast<E_SHADER_STAGE>(stage);
					const u16 first = shader->getAutomaticParameterCount(s);
					const u16 count = shader->getParameterCount(s);
					for (u16 i = first; i < count; ++i, ++entry)
					{
						const u16 source = map[entry];
						// An entry the builder left unbound gets no binding at all.
						if (source == Unbound)
							continue;
						// Unbound has the GlobalFlag bit set too, so this test only works after
						// the check above has dropped it.
						const bool global = (source & GlobalFlag) != 0;
						u32 kind = 2;
						if (!global)
							kind = source < parameterCount && isResourceType(r->ParameterDefs[source].Type)
									   ? 1
									   : 0;
						if (kind != run)
							continue;
						// The top bit tells the stage: parameter 5 of stage 1 is stored as 0x8005.
						bindings[k].ShaderParameter = static_cast<u16>(i | (stage ? 0x8000 : 0));
						bindings[k].Source = static_cast<u16>(source & ~GlobalFlag);
						++k;
						// Each global entry is met once, in the last run, so it is grabbed once;
						// the destructor drops once per global map entry to match.
						if (global && globals)
							globals->grabInternal(static_cast<u16>(source & ~GlobalFlag));
					}
				}
				// k is a running total, so the resource count is the difference. Global bindings
				// start at OrdinaryCount + ResourceCount, and their own number is not stored.
				if (run == 0)
					ex.OrdinaryCount = static_cast<u16>(k);
				else if (run == 1)
					ex.ResourceCount = static_cast<u16>(k - ex.OrdinaryCount);
			}
			ex.Map = map;
			ex.Bindings = bindings;
			ex.MapSize = static_cast<u16>(n);
			pass->ParameterBindings = bindings;
			pass->CommittedBindings = bindings;
			pass->CommittedBindingCount = ex.OrdinaryCount;
			pass->IndirectBindingCount = ex.ResourceCount;
		}
	}
	return boost::intrusive_ptr<CMaterialRenderer>(r);
}

// The block was filled with placement new, so the destructors of its array elements are called by
// hand. dropParameters goes first, while definitions and values are still intact.
CMaterialRenderer::~CMaterialRenderer()
{
	dropParameters();
	CGlobalMaterialParameterManager* globals = Driver ? Driver->getGlobalMaterialParameterManager() : 0;
	for (u32 i = 0; i < TotalPassCount; ++i)
	{
		// Unbound must be excluded by name here, because its GlobalFlag bit would make it look
		// like a global id.
		const SPassExtra& ex = PassExtras[i];
		if (globals)
			for (u16 k = 0; k < ex.MapSize; ++k)
				if ((ex.Map[k] & GlobalFlag) && ex.Map[k] != Unbound)
					globals->dropInternal(static_cast<u16>(ex.Map[k] & ~GlobalFlag));
		Passes[i].~SRenderPass();
	}
	for (u8 t = 0; t < TechniqueCount; ++t)
		Techniques[t].~STechnique();
	for (u16 i = 0; i < ParameterCount; ++i)
		ParameterDefs[i].~SShaderParameterDef();
}

// Null means either an index out of range or a pass that binds nothing; callers can't tell the two
// apart from this result.
const u16* CMaterialRenderer::getParameterMap(u8 technique, u8 pass) const
{
	if (technique >= TechniqueCount || pass >= Techniques[technique].PassCount)
		return 0;
	return PassExtras[getPassIndex(technique, pass)].Map;
}

u16 CMaterialRenderer::getParameterMapSize(u8 technique, u8 pass) const
{
	if (technique >= TechniqueCount || pass >= Techniques[technique].PassCount)
		return 0;
	return PassExtras[getPassIndex(technique, pass)].MapSize;
}

// The overloads taking a pass do no range check: the pass must be an element of this renderer's
// own array, as its offset there selects the extra data.
const u16* CMaterialRenderer::getParameterMap(const SRenderPass* pass) const { return extra(pass).Map; }
u16 CMaterialRenderer::getParameterMapSize(const SRenderPass* pass) const { return extra(pass).MapSize; }
u16 CMaterialRenderer::getOrdinaryBindingCount(const SRenderPass* pass) const
{
	return extra(pass).OrdinaryCount;
}
u16 CMaterialRenderer::getResourceBindingCount(const SRenderPass* pass) const
{
	return extra(pass).ResourceCount;
}
const SShaderParameterBinding* CMaterialRenderer::getBindings(const SRenderPass* pass) const
{
	return extra(pass).Bindings;
}

// An empty name never matches, not even a technique whose name is empty.
u8 CMaterialRenderer::getTechniqueID(const core::SSharedString& name) const
{
	if (name.empty())
		return 0xFF;
	for (u8 t = 0; t < TechniqueCount; ++t)
		if (Techniques[t].Name == name)
			return t;
	return 0xFF;
}

u8 CMaterialRenderer::getTechniqueID(const char* name) const
{
	return getTechniqueID(core::SSharedString(name));
}

// Finds the first match at or after start, so passing the last result plus one continues the
// search. A start beyond the end gives InvalidId16.
u16 CMaterialRenderer::getParameterID(const char* name, u16 start) const
{
	const core::SSharedString interned(name);
	if (interned.empty())
		return core::InvalidId16;
	for (u16 i = start; i < ParameterCount; ++i)
		if (ParameterDefs[i].Name == interned)
			return i;
	return core::InvalidId16;
}

// Searches like the overload by name, which lets a caller step through all parameters of one type.
u16 CMaterialRenderer::getParameterID(E_SHADER_PARAMETER_TYPE type, u16 start) const
{
	for (u16 i = start; i < ParameterCount; ++i)
		if (ParameterDefs[i].Type == type)
			return i;
	return core::InvalidId16;
}

// Indices out of range are ignored. An equal state returns early so that Changed is raised only by
// a real difference.
void CMaterialRenderer::setRenderState(u8 technique, u8 pass,
									   const detail::renderpass::SRenderState& state)
{
	if (technique >= TechniqueCount || pass >= Techniques[technique].PassCount)
		return;
	SRenderPass& p = Techniques[technique].Passes[pass];
	if (p.RenderState == state)
		return;
	p.RenderState = state;
	p.Changed = 1;
}

// Global lights are not counted, and a light used by several shader parameters counts once: with
// parameters 2 and 4 being lights, the map 2, 2, 0x8001, 4 gives 2. The result is also 0 when the
// scratch array can't be allocated.
u8 CMaterialRenderer::getBindedLightCount(u8 technique, u8 pass) const
{
	const u16* map = getParameterMap(technique, pass);
	const u16 n = getParameterMapSize(technique, pass);
	if (!map)
		return 0;
	core::SScopedProcessArray<u16> seen;
	seen.allocate(n);
	if (!seen.get())
		return 0;
	u32 count = 0;
	for (u16 i = 0; i < n; ++i)
	{
		const u16 id = map[i];
		if ((id & GlobalFlag) || id >= ParameterCount || ParameterDefs[id].Type != ESPT_LIGHT)
			continue;
		if (std::find(seen.get(), seen.get() + count, id) == seen.get() + count)
			seen[count++] = id;
	}
	return static_cast<u8>(count);
}

} // namespace video
} // namespace pelune

namespace pelune
{
namespace video
{

// Writes nested groups, technique name then "Pass n". Every push needs its pop, or what follows
// would land in the wrong group.
void CMaterialRenderer::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addString("Name", Name);
	out->push("Parameter Defaults");
	Parameters::serializeAttributes(out);
	out->pop();
	out->push("Techniques");
	char passName[16];
	for (u8 t = 0; t < TechniqueCount; ++t)
	{
		out->push(Techniques[t].Name.c_str() ? Techniques[t].Name.c_str() : "");
		for (u8 p = 0; p < Techniques[t].PassCount; ++p)
		{
			// The longest text, "Pass 255", takes 9 bytes with its terminator, so 16 are enough.
			std::snprintf(passName, sizeof(passName), "Pass %u", static_cast<u32>(p));
			out->push(passName);
			Techniques[t].Passes[p].serializeAttributes(out, options);
			out->pop();
		}
		out->pop();
	}
	out->pop();
}

// Walks the groups by the renderer's own technique names and pass counts, so loading changes
// values and states but can't add or remove techniques. The stored "Name" is not read back.
void CMaterialRenderer::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// The defaults are read from the group they are written to.
	in->push("Parameter Defaults");
	Parameters::deserializeAttributes(in);
	in->pop();
	in->push("Techniques");
	char passName[16];
	for (u8 t = 0; t < TechniqueCount; ++t)
	{
		in->push(Techniques[t].Name.c_str() ? Techniques[t].Name.c_str() : "");
		for (u8 p = 0; p < Techniques[t].PassCount; ++p)
		{
			std::snprintf(passName, sizeof(passName), "Pass %u", static_cast<u32>(p));
			in->push(passName);
			Techniques[t].Passes[p].deserializeAttributes(in, options);
			in->pop();
		}
		in->pop();
	}
	in->pop();
}

} // namespace video
} // namespace pelune
