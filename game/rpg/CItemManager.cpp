/*
 * Loads item records and display texts from binary tables and answers lookups by id or key name.
 * Set fills the records and the name index, SetLanguage the texts; Set also drops the loaded
 * texts, so SetLanguage has to follow it. A failed lookup logs a warning and gives a fallback
 * value.
 */
#include "game/rpg/CItemManager.h"

#include <cstdio>

#include "game/data/KResource.h"
#include "game/rpg/ItemId.h"
#include "game/rpg/LanguageSuffix.h"
#include "core/os.h"

namespace
{
void notFound(pelune::u32 id) { pelune::os::Printer::logf(pelune::ELL_WARNING, "Not Find Item : ID = %d", int(id)); }
void notFound(const char* name) { pelune::os::Printer::logf(pelune::ELL_WARNING, "Not Find Item : Name = %s", name ? name : ""); }
} // namespace

void CItemManager::Set(const char* path)
{
	XMLData_* t = KResource::getXmlFile(path);
	m_mapText.clear();
	if (!t)
		return;
	m_nRows = t->rows;
	m_nNumColumns = t->firstStrColumn;
	m_nStrColumns = t->strColumns;
	m_nRowWidth = t->stride;
	for (pelune::s32 r = 0; r < t->rows; ++r)
	{
		auto u = [&](int c) { return pelune::u32(KResource::readInt(t, r, c)); };
		CItem item;
		// Number and text columns are counted separately, so column 0 is read once as the id and
		// once as the key name. Number column 12 is the element, read as a float, which is why the
		// integer reads jump from 11 to 13. Count and serial start at 0; GetItem sets the count on
		// its copy.
		item.SetItemAll(u(0), KResource::readStr(t, r, 0), u(1), u(2), u(3), u(4), u(5), u(6), u(7), u(8), u(9),
			u(10), u(11), KResource::readStr(t, r, 1), u(13), KResource::readFloat(t, r, 12), u(14),
			KResource::readStr(t, r, 2), u(15), u(16), 0, 0);
		AddItemTable(item);
	}
	KResource::freeXMLfile(t);
}

void CItemManager::SetLanguage(int language)
{
	const std::string path = std::string("data/odsbinary/ITEM_TEXT") + LanguageSuffix(language) + ".she";
	XMLData_* t = KResource::getXmlFile(path.c_str());
	// Cleared before the file check, so a language without a file does not show the previous one's
	// texts; UI names then read "npt".
	m_mapText.clear();
	if (!t)
		return;
	for (pelune::s32 r = 0; r < t->rows; ++r)
		m_mapText.emplace(pelune::u32(KResource::readInt(t, r, 0)),
			sITEM_TEXT{KResource::readStr(t, r, 0), KResource::readStr(t, r, 1)});
	KResource::freeXMLfile(t);
}

const CItem* CItemManager::find(pelune::u32 id) const
{
	const auto it = m_mapItem.find(id);
	if (it != m_mapItem.end())
		return &it->second;
	notFound(id);
	return nullptr;
}

const CItemManager::sITEM_TEXT* CItemManager::findText(pelune::u32 id) const
{
	const auto it = m_mapText.find(id);
	if (it != m_mapText.end())
		return &it->second;
	notFound(id);
	return nullptr;
}

CItem CItemManager::GetItem(pelune::u32 id) const
{
	const CItem* found = find(id);
	if (!found)
		return CItem();
	// A copy, so callers may change count or serial without touching the table. It stands for one
	// piece, or none when the stack limit is 0.
	CItem item = *found;
	item.m_nCount = item.m_nStackLimit == 0 ? 0 : 1;
	return item;
}

CItem CItemManager::GetItem(const std::string& name) const
{
	const auto it = m_mapName.find(name);
	if (it == m_mapName.end())
	{
		notFound(name.c_str());
		return CItem();
	}
	return GetItem(it->second);
}

pelune::u32 CItemManager::GetItemIDtoName(const char* name) const
{
	// A null name must not reach find, which would build a std::string from it.
	const auto it = name ? m_mapName.find(name) : m_mapName.end();
	if (it != m_mapName.end())
		return it->second;
	notFound(name);
	return 99999;
}

std::string CItemManager::GetItemName(pelune::u32 id) const
{
	const CItem* item = find(id);
	return item ? item->m_strName : std::string();
}

std::string CItemManager::GetItemSkill(pelune::u32 id) const
{
	const CItem* item = find(id);
	return item ? item->m_strSkill : std::string("npt");
}

std::string CItemManager::GetItemUIName(pelune::u32 id) const
{
	const sITEM_TEXT* text = findText(id);
	return text ? text->Name : std::string("npt");
}

std::string CItemManager::GetItemUIDescription(pelune::u32 id) const
{
	const sITEM_TEXT* text = findText(id);
	return text ? text->Description : std::string("npt");
}

float CItemManager::GetItemElement(pelune::u32 id) const
{
	const CItem* item = find(id);
	return item ? item->m_fElement : 0.0f;
}

pelune::u32 CItemManager::GetItemChangeCondition(pelune::u32 id) const
{
	const CItem* item = find(id);
	return item ? item->m_nChangeCondition : 0;
}

pelune::u32 CItemManager::GetBattleResultItemType(pelune::u32 id)
{
	// Id 23500 splits into kind 2 and sub 3 and gives 6; 21000 gives 4, 31000 gives 5, and kinds
	// outside 1 to 3 give 7.
	const pelune::u32 kind = id / 10000;
	const pelune::u32 sub = (id % 10000) / 1000;
	if (kind == 1)
		return ItemId::TabSubType(sub, 7);
	if (kind == 2)
		return sub == 3 ? 6 : 4;
	return kind == 3 ? 5 : 7;
}

void CItemManager::AddItemTable(const CItem& item)
{
	// emplace keeps what is there: the first record of an id and the first id of a name win, so
	// reloading changed rows needs Clear first.
	m_mapItem.emplace(item.m_nID, item);
	m_mapName.emplace(item.m_strName, item.m_nID);
}

void CItemManager::RemoveItemTable(pelune::u32 id) { m_mapItem.erase(id); }

void CItemManager::Clear()
{
	m_mapItem.clear();
	m_mapName.clear();
	m_mapText.clear();
}
