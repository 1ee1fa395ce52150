/*
 * Builds the rows of one technique-map load as the reader reports names, pairs and rules. The
 * clear step must come before any insertion: it lays the renderers' techniques end to end and
 * makes the identity row that insert copies for a new pair. Rules then overwrite one byte or a
 * renderer's whole range in the rows they match, and postLoad hands the rows to the manager. Names
 * and offsets go straight into the manager on the way.
 */
#include "video/material/CMaterialTechniqueMapLoadState.h"

#include <cstring>

namespace pelune
{
namespace video
{

typedef CMaterialRendererManager::CMaterialTechniqueMapLoadState LoadState;

LoadState::CMaterialTechniqueMapLoadState(CMaterialRendererManager& manager)
	: IMaterialTechniqueMapsReader(manager), CurrentRow(nullptr)
{
}

u32 LoadState::getIDCount(E_MAP_GROUP kind) const
{
	return static_cast<u32>(Manager.TechniqueMapNames[kind].size());
}

s32 LoadState::getID(E_MAP_GROUP kind, const char* name)
{
	std::map<core::SSharedString, u32>& names = Manager.TechniqueMapNames[kind];
	// The size is taken before the insertion, so new names get 0, 1, 2 and so on, while a repeated
	// name keeps its first id.
	const auto inserted = names.emplace(core::SSharedString(name), static_cast<u32>(names.size()));
	return static_cast<s32>(inserted.first->second);
}

void LoadState::clearIDs(E_MAP_GROUP kind)
{
	Manager.TechniqueMapNames[kind].clear();
}

void LoadState::clear()
{
	Manager.freeTechniqueMaps();
	Rows.clear();
	CurrentRow = nullptr;
	Identity.clear();
	// Offsets in name order: each renderer's techniques follow those of the one before.
	for (const auto& entry : Manager.Renderers)
	{
		const CMaterialRenderer* renderer = Manager.Renderers.get(entry.second.Id).get();
		if (!renderer)
			continue;
		// Two renderers with 2 and 3 techniques get offsets 0 and 2, and the identity row becomes
		// 0, 1, 0, 1, 2.
		Manager.Renderers.getProperties(entry.second.Id).TechniqueMapOffset = static_cast<s32>(Identity.size());
		for (u8 t = 0; t < renderer->getTechniqueCount(); ++t)
			Identity.push_back(t);
	}
	Manager.TechniqueMapRowSize = static_cast<u32>(Identity.size());
}

void LoadState::insert(const SMapGroupKey& key)
{
	// An existing row is kept with the rules already applied to it. Map nodes do not move, so
	// CurrentRow survives later insertions.
	Row& row = Rows.emplace(key, Identity).first->second;
	if (CurrentMap >= 0 && CurrentGroup >= 0 && key.Map == static_cast<u32>(CurrentMap) &&
		key.Group == static_cast<u32>(CurrentGroup))
		CurrentRow = &row;
}

void LoadState::endMapGroup(E_MAP_GROUP kind)
{
	IMaterialTechniqueMapsReader::endMapGroup(kind);
	CurrentRow = nullptr;
}

void LoadState::processRule(const char* from, u8 fromId, const char* to, u8 toId)
{
	if (!MapWildcard && !GroupWildcard)
	{
		if (CurrentRow)
			applyToRow(*CurrentRow, from, fromId, to, toId);
		return;
	}
	// Pairs without a row are skipped.
	for (auto& row : Rows)
	{
		const bool mapFits = MapWildcard || row.first.Map == static_cast<u32>(CurrentMap);
		const bool groupFits = GroupWildcard || row.first.Group == static_cast<u32>(CurrentGroup);
		if (mapFits && groupFits)
			applyToRow(row.second, from, fromId, to, toId);
	}
}

void LoadState::applyToRow(Row& row, const char* from, u8 fromId, const char* to, u8 toId) const
{
	if (!RendererWildcard)
	{
		// The given ids are used directly here, and CurrentRenderer must name a registered
		// renderer. The wildcard loop below looks ids up by name instead, because they can differ
		// between renderers.
		const CMaterialRenderer* renderer = Manager.Renderers.get(CurrentRenderer).get();
		const s32 offset = Manager.Renderers.getProperties(CurrentRenderer).TechniqueMapOffset;
		setTechnique(row, offset, renderer->getTechniqueCount(), fromId, !from, toId);
		return;
	}
	// Every renderer that has both techniques; the others are left as they are.
	for (const auto& entry : Manager.Renderers)
	{
		const CMaterialRenderer* renderer = Manager.Renderers.get(entry.second.Id).get();
		if (!renderer)
			continue;
		// Without a source name the whole range is replaced, so the 0 only has to pass the 0xFF
		// test.
		const u8 f = from ? renderer->getTechniqueID(from) : 0;
		const u8 t = renderer->getTechniqueID(to);
		if (f == 0xFF || t == 0xFF)
			continue;
		setTechnique(row, Manager.Renderers.getProperties(entry.second.Id).TechniqueMapOffset,
					 renderer->getTechniqueCount(), f, !from, t);
	}
}

void LoadState::setTechnique(Row& row, s32 offset, u8 techniqueCount, u8 from, bool every, u8 to)
{
	// A renderer registered after the offsets were given has no place in the rows.
	if (offset < 0 || static_cast<std::size_t>(offset) + techniqueCount > row.size())
		return;
	// With offset 2, 3 techniques and target 0, a full replacement sets bytes 2 to 4, while source
	// 1 sets byte 3 alone.
	if (every)
		std::memset(row.data() + offset, to, techniqueCount);
	else if (from < techniqueCount)
		row[static_cast<std::size_t>(offset) + from] = to;
}

void LoadState::postLoad()
{
	Manager.storeTechniqueMaps(Rows);
}

} // namespace video
} // namespace pelune
