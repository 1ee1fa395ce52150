/*
 * Loads technique maps from a file, packs them into one heap block and answers lookups in it. A
 * load runs through a temporary load state, which drops the old maps, fills the name tables and
 * hands its rows to storeTechniqueMaps. Activation keeps a pointer into that block, and
 * mapTechnique reads a row through it to replace a material's base technique. Freeing the block
 * therefore also clears the active map, so a map must be activated again after a load has replaced
 * the block.
 */
#include <cstring>

#include "core/ProcessBuffer.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"
#include "video/driver/DeviceSettings.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/CMaterialTechniqueMapLoadState.h"
#include "video/material/IShaderManager.h"

namespace pelune
{
namespace video
{

bool CMaterialRendererManager::loadMaterialTechniqueMaps(const char* path, void* factory)
{
	// The device's file system is preferred, and the shader manager's is used when the device
	// yields none. Without a driver or a path nothing is opened and the load fails.
	io::IFileSystem* files = Driver ? getDeviceFileSystem(Driver->getDevice()) : nullptr;
	if (!files && Driver && Driver->getShaderManager())
		files = Driver->getShaderManager()->getFileSystem();
	io::IReadFile* file = files && path ? files->createAndOpenFile(path) : nullptr;
	if (!file)
		return false;
	const bool loaded = loadMaterialTechniqueMaps(file, factory);
	file->drop();
	return loaded;
}

bool CMaterialRendererManager::loadMaterialTechniqueMaps(io::IReadFile* file, void* factory)
{
	// Declared before the state, so the setting still holds while the state is destroyed.
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	CMaterialTechniqueMapLoadState state(*this);
	return state.load(file, factory);
}

s32 CMaterialRendererManager::getNameID(const char* name, IMaterialTechniqueMapsReader::E_MAP_GROUP kind) const
{
	if (!name)
		return -1;
	const auto found = TechniqueMapNames[kind].find(core::SSharedString(name));
	return found == TechniqueMapNames[kind].end() ? -1 : static_cast<s32>(found->second);
}

const char* CMaterialRendererManager::getTechniqueMapName(u32 id, IMaterialTechniqueMapsReader::E_MAP_GROUP kind) const
{
	// The counts are zero while no block is stored, so the null name tables are not indexed. The
	// returned text lives in the block and dies with it.
	return id < TechniqueMapCounts[kind] ? TechniqueMapNameTables[kind][id] : nullptr;
}

bool CMaterialRendererManager::activateTechniqueMap(const char* name)
{
	const s32 map = getNameID(name, IMaterialTechniqueMapsReader::EMG_MAP);
	// Names are entered during a load, before the block is stored, so a known name alone does not
	// prove that its row pointers exist.
	if (map < 0 || !TechniqueMapBuffer || static_cast<u32>(map) >= TechniqueMapCounts[0])
		return false;
	const u8* const* table = reinterpret_cast<const u8* const*>(TechniqueMapBuffer);
	// First of the map's group pointers: with 3 groups, map 2 starts at entry 6.
	ActiveTechniqueMap = table + static_cast<std::size_t>(map) * TechniqueMapCounts[1];
	return true;
}

const u8* CMaterialRendererManager::getTechniqueMapRow(u32 map, u32 group) const
{
	if (!TechniqueMapBuffer || map >= TechniqueMapCounts[0] || group >= TechniqueMapCounts[1])
		return nullptr;
	const u8* const* table = reinterpret_cast<const u8* const*>(TechniqueMapBuffer);
	return table[static_cast<std::size_t>(map) * TechniqueMapCounts[1] + group];
}

u8 CMaterialRendererManager::mapTechnique(const CMaterialRenderer& renderer, u8 group, u8 technique)
{
	// Without a row for the group, or a place for the renderer, the base technique is drawn.
	if (!ActiveTechniqueMap || group >= TechniqueMapCounts[1] || technique >= renderer.getTechniqueCount())
		return technique;
	const u8* row = ActiveTechniqueMap[group];
	// A renderer of another manager, or one whose id now belongs to a different entry, must not
	// use the offset kept under that id.
	if (!row || Renderers.get(renderer.getId()).get() != &renderer)
		return technique;
	const s32 offset = Renderers.getProperties(renderer.getId()).TechniqueMapOffset;
	if (offset < 0 || static_cast<u32>(offset) + renderer.getTechniqueCount() > TechniqueMapRowSize)
		return technique;
	// With offset 5, technique 2 reads row[7]; the checks above keep that index inside the row.
	return row[static_cast<u32>(offset) + technique];
}

void CMaterialRendererManager::freeTechniqueMaps()
{
	ActiveTechniqueMap = 0;
	delete[] TechniqueMapBuffer;
	TechniqueMapBuffer = 0;
	TechniqueMapNameTables[0] = TechniqueMapNameTables[1] = 0;
	TechniqueMapCounts[0] = TechniqueMapCounts[1] = 0;
}

void CMaterialRendererManager::storeTechniqueMaps(const std::map<SMapGroupKey, std::vector<u8> >& rows)
{
	// One block: row pointers (map-major), map names, group names, the rows, the name texts.
	const u32 maps = static_cast<u32>(TechniqueMapNames[0].size());
	const u32 groups = static_cast<u32>(TechniqueMapNames[1].size());
	// Two maps and three groups need 6 row pointers and 5 name pointers, 11 in all. The pointers
	// come first because the start of the block is aligned for them; the bytes behind them need no
	// alignment.
	const std::size_t pointers = static_cast<std::size_t>(maps) * groups + maps + groups;
	std::size_t texts = 0;
	for (const auto& names : TechniqueMapNames)
		for (const auto& name : names)
			texts += std::strlen(name.first.c_str()) + 1;
	const std::size_t rowBytes = rows.size() * TechniqueMapRowSize;
	freeTechniqueMaps();
	TechniqueMapBuffer = new u8[pointers * sizeof(void*) + rowBytes + texts];
	const u8** table = reinterpret_cast<const u8**>(TechniqueMapBuffer);
	const char** names = reinterpret_cast<const char**>(table + static_cast<std::size_t>(maps) * groups);
	u8* rowData = TechniqueMapBuffer + pointers * sizeof(void*);
	char* text = reinterpret_cast<char*>(rowData + rowBytes);
	// A pair that gets no row keeps a null pointer, which mapTechnique takes as "draw the base
	// technique".
	std::memset(table, 0, pointers * sizeof(void*));
	for (const auto& row : rows)
	{
		std::memcpy(rowData, row.second.data(), TechniqueMapRowSize);
		table[static_cast<std::size_t>(row.first.Map) * groups + row.first.Group] = rowData;
		rowData += TechniqueMapRowSize;
	}
	for (u32 kind = 0; kind < 2; ++kind)
	{
		const char** kindNames = names + (kind ? maps : 0);
		for (const auto& name : TechniqueMapNames[kind])
		{
			const std::size_t n = std::strlen(name.first.c_str()) + 1;
			std::memcpy(text, name.first.c_str(), n);
			// Ids index the table directly, so they must run from 0 without gaps.
			kindNames[name.second] = text;
			text += n;
		}
		TechniqueMapNameTables[kind] = kindNames;
	}
	TechniqueMapCounts[0] = maps;
	TechniqueMapCounts[1] = groups;
}

} // namespace video
} // namespace pelune
