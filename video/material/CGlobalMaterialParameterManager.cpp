/*
 * Keeps the shader parameters that materials share: Registry holds the definitions under 16-bit
 * ids, and Block holds the values end to end as raw bytes. addParameter checks its input, grows
 * the block through reserve and records the value's byte offset in the definition. Removal goes
 * through the registry, whose hook releases the value first, and leaves the offsets of the
 * remaining globals as they were. Used, Capacity, Packable and Packed describe the block and have
 * to change together with it. Loading recreates definitions before it reads values into them.
 */
#include "video/material/CGlobalMaterialParameterManager.h"
#include "core/SIDedCollection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/String.h"
#include "core/attributes/IAttributes.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "core/os.h"

namespace pelune
{
namespace video
{

namespace
{
// Attribute options flag: values only.
const s32 ValuesOnly = 2;

s32 getOptionFlags(const io::SAttributeReadWriteOptions* options)
{
	return options ? options->Flags : 0;
}

const char* const* typeNames()
{
	return getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr));
}

const char* const* valueTypeNames()
{
	return getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr));
}
} // namespace

// The void pointer must hold exactly a CGlobalMaterialParameterManager address, because a
// static_cast from void* makes no adjustment.
void detail::globalmaterialparametermanager::SPropeties::onRemove(void* manager, u16 id)
{
	static_cast<CGlobalMaterialParameterManager*>(manager)->dropParameter(id);
}

const SShaderParameterDef& detail::globalmaterialparametermanager::SValueTraits::invalidValue()
{
	static const SShaderParameterDef invalid;
	return invalid;
}

CGlobalMaterialParameterManager::CGlobalMaterialParameterManager(IVideoDriver* driver)
	: Registry(this), Driver(driver), Block(nullptr), Used(0), Capacity(0), Packable(true), Packed(true),
	  AutoPacking(true)
{
}

CGlobalMaterialParameterManager::~CGlobalMaterialParameterManager()
{
	// Has to come before the free: the values being released lie in Block, and their definitions
	// come from Registry, which as a member outlives this body.
	dropParameters();
	std::free(Block);
}

const SShaderParameterDef* CGlobalMaterialParameterManager::getParameterDefInternal(u16 id) const
{
	return Registry.isValid(id) ? &Registry.get(id) : nullptr;
}

bool CGlobalMaterialParameterManager::reserve(u32 needed)
{
	if (needed <= Capacity)
		return true;
	// Doubles from the current capacity, or from 1 when there is none: with 40 bytes held and 104
	// needed it goes 40, 80, 160. The 64-bit counter can pass the u32 limit without wrapping, and
	// the exact size is taken then.
	u64 capacity = Capacity ? Capacity : 1;
	while (capacity < needed)
		capacity *= 2;
	if (capacity > 0xFFFFFFFFu)
		capacity = needed;
	u8* block = static_cast<u8*>(std::malloc(static_cast<std::size_t>(capacity)));
	if (!block)
		return false;
	// Values move as plain bytes, so references held in them change address but not count. Block
	// may be null while Used is 0.
	if (Used)
		std::memcpy(block, Block, Used);
	std::memset(block + Used, 0, static_cast<std::size_t>(capacity - Used));
	std::free(Block);
	Block = block;
	Capacity = static_cast<u32>(capacity);
	return true;
}

u16 CGlobalMaterialParameterManager::addParameter(const char* name, E_SHADER_PARAMETER_TYPE type,
	E_SHADER_PARAMETER_VALUE_TYPE valueType, u32 arraySize, u8 subId)
{
	if (!name || !*name)
	{
		os::Printer::log("addParameter", "invalid parameter name", ELL_ERROR);
		return core::InvalidId16;
	}
	// A known name keeps its first definition; the requested type, value type and array size are
	// not compared with it.
	const u16 existing = getId(name);
	if (existing != core::InvalidId16)
	{
		os::Printer::log("Global parameter exists already", name, ELL_WARNING);
		return existing;
	}
	// Types outside the name tables are refused as well: their names cannot be written.
	if (static_cast<u32>(type) >= ESPT_COUNT)
	{
		os::Printer::log(name, "unknown parameter type", ELL_ERROR);
		return core::InvalidId16;
	}
	if (!SShaderParameterTypeInspection::isValid(valueType))
	{
		os::Printer::log(name, "unknown parameter value type", ELL_ERROR);
		return core::InvalidId16;
	}
	if (arraySize == 0)
	{
		os::Printer::log(name, "null array size", ELL_ERROR);
		return core::InvalidId16;
	}
	// Worked out in 64 bits so that the range check sees the true sum: Used 40 plus 4 elements of
	// 16 bytes gives 104.
	const u64 needed = static_cast<u64>(Used) +
		static_cast<u64>(SShaderParameterTypeInspection::getValueTypeSize(valueType)) * arraySize;
	if (needed > 0xFFFFFFFFu)
	{
		os::Printer::log(name, "array size too large", ELL_ERROR);
		return core::InvalidId16;
	}
	// The invalid id cannot be given out. Testing for it before reserve leaves Used and the block
	// untouched on refusal.
	if (Registry.getNextId() == core::InvalidId16)
	{
		os::Printer::log(name, "too many global parameters", ELL_ERROR);
		return core::InvalidId16;
	}
	if (!reserve(static_cast<u32>(needed)))
	{
		os::Printer::log(name, "out of memory", ELL_ERROR);
		return core::InvalidId16;
	}
	const u32 offset = Used;
	Used = static_cast<u32>(needed);
	// True only when the capacity lands exactly on Used, for example 32 bytes doubled to 64.
	Packed = Packable && Capacity == Used;

	// The registry keys on the interned text, which the stored definition keeps alive.
	const SShaderParameterDef def(core::SSharedString(name), static_cast<u16>(type), static_cast<u8>(valueType),
		subId, arraySize, offset);
	if (def.Name.empty())
	{
		os::Printer::log("addParameter", "invalid parameter name", ELL_ERROR);
		return core::InvalidId16;
	}
	return Registry.insert(def.Name.c_str(), def, false);
}

void CGlobalMaterialParameterManager::afterRemoval(u32 removed)
{
	if (!removed)
		return;
	// No method here sets this back to true. The removed value's bytes stay counted in Used, and
	// later additions go behind them.
	Packable = false;
	if (AutoPacking)
		pack();
}

bool CGlobalMaterialParameterManager::remove(u16 id)
{
	const bool removed = Registry.remove(id, false);
	afterRemoval(removed ? 1 : 0);
	return removed;
}

u32 CGlobalMaterialParameterManager::removeAll()
{
	const u32 removed = Registry.removeAll(false);
	afterRemoval(removed);
	return removed;
}

void CGlobalMaterialParameterManager::pack()
{
	if (!Packable || Packed)
		return;
	u8* block = nullptr;
	if (Used)
	{
		block = static_cast<u8*>(std::malloc(Used));
		// A failed allocation keeps the larger block, so no value is lost.
		if (!block)
			return;
		std::memcpy(block, Block, Used);
	}
	std::free(Block);
	Block = block;
	Capacity = Used;
	Packed = true;
}

void CGlobalMaterialParameterManager::setAutoPacking(bool on)
{
	const bool was = AutoPacking;
	AutoPacking = on;
	if (on && !was)
		pack();
}

void CGlobalMaterialParameterManager::dropInternal(u16 id)
{
	if (Registry.isUsed(id))
		Registry.drop(id);
}

void CGlobalMaterialParameterManager::serializeAttributes(
	io::IAttributes* attributes, io::SAttributeReadWriteOptions* options) const
{
	if (!attributes)
		return;
	// The values-only form has no Definitions or Content group, so data must be loaded with the
	// same flag it was saved with.
	if (getOptionFlags(options) & ValuesOnly)
	{
		Parameters::serializeAttributes(attributes);
		return;
	}
	attributes->push("Definitions");
	attributes->addInt("ParameterCount", static_cast<s32>(Registry.size()));
	u32 k = 0;
	// Groups are numbered by position in the iteration, not by id: live ids 0, 2 and 5 fill
	// Param_0 to Param_2.
	for (Collection::const_iterator it = Registry.begin(); it != Registry.end(); ++it, ++k)
	{
		const SShaderParameterDef& def = Registry.get(it->second.Id);
		char group[32];
		std::snprintf(group, sizeof(group), "Param_%u", k);
		attributes->push(group);
		attributes->addString("Name", def.Name.c_str());
		attributes->addEnum("Type", def.Type, typeNames());
		attributes->addEnum("ValueType", def.ValueType, valueTypeNames());
		attributes->addInt("ArraySize", static_cast<s32>(def.ArraySize));
		attributes->pop();
	}
	attributes->pop();
	attributes->push("Content");
	Parameters::serializeAttributes(attributes);
	attributes->pop();
}

void CGlobalMaterialParameterManager::deserializeAttributes(
	io::IAttributes* attributes, io::SAttributeReadWriteOptions* options)
{
	if (!attributes)
		return;
	if (getOptionFlags(options) & ValuesOnly)
	{
		Parameters::deserializeAttributes(attributes);
		return;
	}
	attributes->push("Definitions");
	const s32 n = attributes->getInt("ParameterCount");
	// A name that already exists keeps its present definition, and a refused entry is logged by
	// addParameter while the loop goes on.
	for (s32 k = 0; k < n; ++k)
	{
		char group[32];
		std::snprintf(group, sizeof(group), "Param_%u", static_cast<u32>(k));
		attributes->push(group);
		const core::stringc name = attributes->getString("Name");
		const s32 type = attributes->getEnum("Type", typeNames());
		const s32 valueType = attributes->getEnum("ValueType", valueTypeNames());
		const s32 arraySize = attributes->getInt("ArraySize");
		// The sub id is not part of the saved data, so a global created here gets 0xFF.
		addParameter(name.c_str(), type < 0 ? ESPT_NONE : static_cast<E_SHADER_PARAMETER_TYPE>(type),
			valueType < 0 ? ESPVT_NONE : static_cast<E_SHADER_PARAMETER_VALUE_TYPE>(valueType),
			static_cast<u32>(arraySize), 0xFF);
		attributes->pop();
	}
	attributes->pop();
	// Values come last because they need the slots that the definitions above create.
	attributes->push("Content");
	Parameters::deserializeAttributes(attributes);
	attributes->pop();
}

} // namespace video
} // namespace pelune
