/*
 * Keeps the tables of a shader's vertex attributes and of each stage's parameters, and searches
 * them by type, name or attribute. The tables can be written to an attribute tree, and part of
 * that can be read back into tables that already exist. A batch baker is attached on request,
 * taken from a map by key or made by a creator function that all shaders share. The driver, if
 * there is one, is told when the shader is destroyed.
 */
#include "video/material/IShader.h"

#include <cstdio>

#include "core/SIDedCollection.h"
#include "core/attributes/IAttributes.h"
#include "video/driver/IBatchBaker.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace video
{

namespace
{
const u16 NoParameter = core::InvalidId16;

// Null until setBatchBakerCreator() assigns through the returned reference.
IShader::BatchBakerCreator& batchBakerCreator()
{
	static IShader::BatchBakerCreator creator = nullptr;
	return creator;
}

const char* const* parameterTypeNames()
{
	// The null pointer carries no data; its type alone selects which enum's names are returned.
	return getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr));
}

const char* const* parameterValueTypeNames()
{
	return getStringsInternal(static_cast<E_SHADER_PARAMETER_VALUE_TYPE*>(nullptr));
}

const char* const* vertexAttributeNames()
{
	return getStringsInternal(static_cast<E_VERTEX_ATTRIBUTE*>(nullptr));
}

// "Stage 0" and "Stage 1".
void stageGroupName(char (&out)[8], u32 stage)
{
	// Seven characters and the terminator fill the 8 bytes exactly, so the stage must be a single
	// digit: 10 would be cut to "Stage 1".
	std::snprintf(out, sizeof(out), "Stage %u", stage);
}
} // namespace

IShader::IShader(u16 id, const char* name, IVideoDriver* driver)
	: IReferenceCounted(0), Driver(driver), Name(name ? name : ""), VertexAttributes(nullptr), VertexAttributeMask(0),
	  VertexAttributeCount(0), LowestLightIndex(0xFF), Valid(true), Id(id)
{
}

IShader::~IShader()
{
	// Any derived part is already destroyed at this point, so the driver can rely only on what
	// IShader itself holds.
	if (Driver)
		Driver->onShaderDestroyed(this);
}

// Passing the last result plus 1 as start finds the next match: with types A, B, A, a search for A
// gives 0 from start 0 and 2 from start 1. The stage is used as an index unchecked and must be
// below ESS_COUNT.
u16 IShader::getParameterID(E_SHADER_PARAMETER_TYPE type, E_SHADER_STAGE stage, u16 start) const
{
	const SShaderStage& s = Stages[stage];
	for (u16 i = start; i < s.ParameterCount; ++i)
		if (s.Parameters[i].Type == type)
			return i;
	return NoParameter;
}

u16 IShader::getParameterID(const char* name, E_SHADER_STAGE stage, u16 start) const
{
	// Names are matched by their shared data pointer, not by text. If there is no data for the
	// name, no parameter can carry it and the search is skipped.
	const core::SSharedString::SData* data = core::SSharedString::SData::get(name, false);
	if (!data)
		return NoParameter;
	const SShaderStage& s = Stages[stage];
	for (u16 i = start; i < s.ParameterCount; ++i)
		if (s.Parameters[i].Name.getData() == data)
			return i;
	return NoParameter;
}

// The count is a u8, so the highest possible index is 254 and 0xFF cannot be mistaken for a real
// entry.
u8 IShader::getVertexAttributeDefIndex(E_VERTEX_ATTRIBUTE attribute) const
{
	for (u8 i = 0; i < VertexAttributeCount; ++i)
		if (VertexAttributes[i].Attribute == attribute)
			return i;
	return 0xFF;
}

void IShader::initBatchBaker(u32 key) const
{
	BakerMapType& bakers = getBakerMap();
	BakerMapType::iterator it = bakers.find(key);
	if (it == bakers.end())
	{
		const BatchBakerCreator create = batchBakerCreator();
		IBatchBaker* baker = create ? create(this) : nullptr;
		// A missing creator or a null baker leaves the shader without a baker and stores nothing
		// under the key, so a later call tries again.
		if (!baker)
		{
			BatchBaker.reset();
			return;
		}
		it = bakers.emplace(key, baker).first;
	}
	BatchBaker = it->second;
}

void IShader::setBatchBakerCreator(BatchBakerCreator creator)
{
	// Bakers already in the map are kept; the new creator is used only for keys not found there.
	batchBakerCreator() = creator;
}

void IShader::resetBatchBaker() const
{
	// Lets go of this shader's pointer only. The map entry stays, so initBatchBaker() with the
	// same key finds the same baker again.
	BatchBaker.reset();
}

void IShader::serializeAttributes(io::IAttributes* attributes) const
{
	if (!attributes)
		return;
	attributes->addString("Name", Name.c_str(), true);
	attributes->push("Vertex Attributes");
	for (u8 i = 0; i < VertexAttributeCount; ++i)
	{
		const SShaderVertexAttributeDef& a = VertexAttributes[i];
		// The entry's name becomes the group name, and deserializeAttributes() looks it up by that
		// same name. Each push needs its pop, or later values would land in the wrong group.
		attributes->push(a.Name.c_str() ? a.Name.c_str() : "");
		attributes->addEnum("Type", a.Attribute, vertexAttributeNames(), false);
		attributes->addInt("Index", a.Index, false);
		attributes->pop();
	}
	attributes->pop();
	attributes->addInt("VertexAttributeMask", static_cast<s32>(VertexAttributeMask), true);
	for (u32 stage = 0; stage < ESS_COUNT; ++stage)
	{
		const SShaderStage& s = Stages[stage];
		char group[8];
		stageGroupName(group, stage);
		attributes->push(group);
		attributes->addInt("ParameterCount", s.ParameterCount, true);
		attributes->push("Parameters");
		for (u16 i = 0; i < s.ParameterCount; ++i)
		{
			const SShaderParameterDef& p = s.Parameters[i];
			attributes->push(p.Name.c_str() ? p.Name.c_str() : "");
			attributes->addEnum("Type", p.Type, parameterTypeNames(), false);
			attributes->addEnum("ValueType", p.ValueType, parameterValueTypeNames(), true);
			attributes->addInt("SubID", p.SubID, false);
			attributes->addInt("ArraySize", static_cast<s32>(p.ArraySize), true);
			attributes->addInt("Index", static_cast<s32>(p.Index), true);
			attributes->pop();
		}
		attributes->pop();
		attributes->pop();
	}
}

// Updates the existing entries in place. Counts, value types and array sizes are not read back, so
// the shader must already have its tables, with the names they were saved under.
void IShader::deserializeAttributes(io::IAttributes* attributes)
{
	if (!attributes)
		return;
	Name = attributes->getString("Name").c_str();
	attributes->push("Vertex Attributes");
	VertexAttributeMask = 0;
	for (u8 i = 0; VertexAttributes && i < VertexAttributeCount; ++i)
	{
		SShaderVertexAttributeDef& a = VertexAttributes[i];
		attributes->push(a.Name.c_str() ? a.Name.c_str() : "");
		a.Attribute = static_cast<u16>(attributes->getEnum("Type", vertexAttributeNames()));
		a.Index = static_cast<u16>(attributes->getInt("Index"));
		// Shifting a 32-bit value by 32 or more is undefined, so larger attribute values set no
		// bit; attribute 3 sets 8.
		if (a.Attribute < 32)
			VertexAttributeMask |= 1u << a.Attribute;
		attributes->pop();
	}
	attributes->pop();
	for (u32 stage = 0; stage < ESS_COUNT; ++stage)
	{
		SShaderStage& s = Stages[stage];
		char group[8];
		stageGroupName(group, stage);
		attributes->push(group);
		if (Stages[ESS_VERTEX].Parameters)
		{
			attributes->push("Parameters");
			for (u16 i = 0; s.Parameters && i < s.ParameterCount; ++i)
			{
				SShaderParameterDef& p = s.Parameters[i];
				attributes->push(p.Name.c_str() ? p.Name.c_str() : "");
				p.Type = static_cast<u16>(attributes->getEnum("Type", parameterTypeNames()));
				p.SubID = static_cast<u8>(attributes->getInt("SubID"));
				attributes->pop();
			}
			attributes->pop();
		}
		attributes->pop();
	}
	VertexAttributeMask = static_cast<u32>(attributes->getInt("VertexAttributeMask"));
}

} // namespace video
} // namespace pelune
