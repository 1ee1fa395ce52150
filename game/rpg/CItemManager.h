#ifndef KV_GAME_RPG_CITEMMANAGER_H
#define KV_GAME_RPG_CITEMMANAGER_H

#include <map>
#include <string>

#include "game/data/Singleton.h"
#include "game/rpg/CItem.h"

class IAppBase;

//! The item table: one record per id from "data/odsbinary/ITEM_VALUE.she", a key-name
//! index, and the display texts of the current language.
class CItemManager
{
public:
	struct sITEM_TEXT
	{
		std::string Name;
		std::string Description;
	};

	~CItemManager() { Clear(); }

	void Init(IAppBase* app) { m_pApp = app; }
	void Set(const char* path);
	void SetLanguage(int language);
	void ChangeLanguage(int language) { SetLanguage(language); }

	CItem GetItem(pelune::u32 id) const;
	CItem GetItem(const std::string& name) const;
	pelune::u32 GetItemIDtoName(const char* name) const;
	std::string GetItemName(pelune::u32 id) const;
	std::string GetItemSkill(pelune::u32 id) const;
	//! Copies, so a later SetLanguage cannot leave the caller with a dead pointer.
	std::string GetItemUIName(pelune::u32 id) const;
	std::string GetItemUIDescription(pelune::u32 id) const;
	float GetItemElement(pelune::u32 id) const;
	pelune::u32 GetItemChangeCondition(pelune::u32 id) const;
	pelune::u32 GetSize() const { return pelune::u32(m_mapItem.size()); }
	static pelune::u32 GetBattleResultItemType(pelune::u32 id);

	void AddItemTable(const CItem& item);
	void RemoveItemTable(pelune::u32 id);
	void Clear();

private:
	const CItem* find(pelune::u32 id) const;
	const sITEM_TEXT* findText(pelune::u32 id) const;

	std::map<pelune::u32, CItem> m_mapItem;
	std::map<std::string, pelune::u32> m_mapName;
	std::map<pelune::u32, sITEM_TEXT> m_mapText;
	pelune::s32 m_nRows = 0;
	pelune::s32 m_nNumColumns = 0;
	pelune::s32 m_nStrColumns = 0;
	pelune::s32 m_nRowWidth = 0;
	IAppBase* m_pApp = nullptr;
};

#endif
