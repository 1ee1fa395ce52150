/*
 * Answers the menu screens' questions about the game and carries out their requests, looking up
 * the GameState, menu slot, save header or application afresh on each call. Register hands the
 * screens one shared object, plus two file-local ones for the field panel and the member notices;
 * Unregister takes back just the pointers that still lead to them. When a lookup finds nothing,
 * the result is neutral, such as 0, false, an empty text or no action. Region names are translated
 * to level names and back through a Lua table that is read anew at each use.
 */
#include "app/ScreenLinks.h"

#include <map>

extern "C" {
#include <lua.h>
}

#include "app/Application.h"
#include "app/GameState.h"
#include "app/SaveSlot.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/IFieldPopup.h"
#include "game/world/CPhysicsObject.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Dialog.h"

namespace
{

// Asks HasInstance first and yields null without an instance, so callers test the result before
// they use it.
GameState* slState() { return GameState::HasInstance() ? GameState::GetInstance() : nullptr; }

//! The world-map region each level lies in, from the scripts' table "WorldMapRegions" (level
//! name = region identifier); levels it leaves out are regions of their own name. Entries that
//! are not two texts are skipped.
std::map<std::string, std::string> slRegions()
{
	std::map<std::string, std::string> regions;
	lua_State* L = CScriptManager::GetInstance()->GetState();
	if (!L)
		return regions;
	lua_getglobal(L, "WorldMapRegions");
	if (lua_istable(L, -1))
	{
		lua_pushnil(L);
		// lua_next takes the key from the top of the stack, with the table below it at -2, and
		// pushes the next key and value. The pop at the end of each step removes just the value,
		// because the key is needed to find the next entry.
		while (lua_next(L, -2) != 0)
		{
			// lua_tostring would turn a number key into a text in place and upset lua_next.
			if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING)
				regions[lua_tostring(L, -2)] = lua_tostring(L, -1);
			lua_pop(L, 1);
		}
	}
	// Drops the global whether or not it was a table, so the Lua stack returns to the height it
	// had on entry.
	lua_pop(L, 1);
	return regions;
}

//! The level a region stands for: the first level (by name) the table puts there, else the
//! region's own name.
std::string slRegionLevel(const std::string& region)
{
	// A std::map is walked in key order, so if levels b and a both lie in region north, north
	// gives a. The returned name is a copy and outlives the temporary map.
	for (const auto& entry : slRegions())
		if (entry.second == region)
			return entry.first;
	return region;
}

template <class Screen> void slLink(ScreenLinks& links)
{
	if (!Screen::getLinks())
		Screen::setLinks(&links);
}

// Clears the pointer only while it is still ours, so links that another owner set after Register
// survive.
template <class Screen> void slUnlink(ScreenLinks& links)
{
	if (Screen::getLinks() == &links)
		Screen::setLinks(nullptr);
}

//! The field panel's buttons: pause into the in-game menu, and its script calls.
class slFieldPanelGame : public UI_GetItem::Game
{
public:
	bool isFieldPlay() const override
	{
		const GameState* state = slState();
		// A pending mode change, any m_chNextProcMode other than -1, already ends field play for
		// the panel.
		return state && state->m_chProcMode == PROC_FIELD && state->m_chNextProcMode == -1;
	}
	bool isRiding() const override
	{
		const GameState* state = slState();
		return state && state->m_pFieldCharacter && state->m_pFieldCharacter->m_bRiding;
	}
	void setPauseByButton(bool pause, bool allSounds) override
	{
		if (GameState* state = slState())
			state->SetPauseByButton(pause, allSounds);
	}
	void openInGameMenuFromField() override
	{
		MenuMgr* menus = MenuMgr::getInstance();
		// The cast gives null both for an empty slot and for one that holds another kind of
		// screen, so neither is touched.
		if (UI_InGameMenu* menu = menus ? dynamic_cast<UI_InGameMenu*>(menus->getSlot(MenuMgr::SlotInGameMenu)) : nullptr)
			menu->initFromField();
	}
	void callScript(const char* name) override
	{
		if (name && *name)
			CScriptManager::GetInstance()->CallFunction_va(name, true, ">");
	}
	int facedObjectKind() const override
	{
		const GameState* state = slState();
		// A missing state or focus object gives the same answer as an unlisted object type, so the
		// panel needs no separate null case.
		const CPhysicsObject* object = state ? state->m_pFocusObject : nullptr;
		if (!object)
			return UI_GetItem::ObjectOther;
		switch (object->GetObjectType())
		{
		case GOT_TREASURE_BOX: return UI_GetItem::ObjectChest;
		case GOT_SAVE_POINT: return UI_GetItem::ObjectSaveStone;
		default: return UI_GetItem::ObjectOther;
		}
	}
};

slFieldPanelGame g_slFieldPanel;

//! The party members' notices (the mount's call, the places it may not come, a used item, a
//! learnt skill) on the field panel's one-button popup.
class slMemberPopup : public IFieldPopup
{
public:
	void setsinglePopup(Callback callback, const std::string& text, const std::string& secondText) override
	{
		MenuMgr* menus = MenuMgr::getInstance();
		if (UI_GetItem* panel = menus ? dynamic_cast<UI_GetItem*>(menus->Get_GetItem()) : nullptr)
			panel->setsinglePopup(callback, text.c_str(), secondText.c_str());
	}
};

slMemberPopup g_slMemberPopup;

} // namespace

ScreenLinks& ScreenLinks::Instance()
{
	static ScreenLinks s_links;
	return s_links;
}

// Most screens are given this object whatever they held before; the save/load and title screens
// and the member popup keep an earlier registration. A second call sets the same pointers again.
void ScreenLinks::Register()
{
	ScreenLinks& links = Instance();
	UI_WorldMap::setLinks(&links);
	UI_MiniMap::setLinks(&links);
	UI_InGameMenu::setLinks(&links);
	UI_Vender::setLinks(&links);
	UI_LeaderChange::setLinks(&links);
	UI_Option::setLinks(&links);
	UI_Shard::setLinks(&links);
	UI_SubQuest::setLinks(&links);
	UI_Tutorial::setLinks(&links);
	UI_BattleResult::setGame(&links);
	slLink<UI_SaveLoad>(links);
	slLink<UI_MainMenu>(links);
	UI_GetItem::setGame(&g_slFieldPanel);
	// A notice shower set up before (a test's) stays.
	if (!IFieldPopup::Get())
		IFieldPopup::Register(&g_slMemberPopup);
}

void ScreenLinks::Unregister()
{
	ScreenLinks& links = Instance();
	slUnlink<UI_WorldMap>(links);
	slUnlink<UI_MiniMap>(links);
	slUnlink<UI_InGameMenu>(links);
	slUnlink<UI_Vender>(links);
	slUnlink<UI_LeaderChange>(links);
	slUnlink<UI_Option>(links);
	slUnlink<UI_Shard>(links);
	slUnlink<UI_SubQuest>(links);
	slUnlink<UI_Tutorial>(links);
	if (UI_BattleResult::getGame() == &links)
		UI_BattleResult::setGame(nullptr);
	slUnlink<UI_SaveLoad>(links);
	slUnlink<UI_MainMenu>(links);
	if (UI_GetItem::getGame() == &g_slFieldPanel)
		UI_GetItem::setGame(nullptr);
	if (IFieldPopup::Get() == &g_slMemberPopup)
		IFieldPopup::Register(nullptr);
}

int ScreenLinks::getWorldMapState(const char* identifier)
{
	GameState* state = slState();
	// The temporary string from slRegionLevel lives until the whole call has returned, so its
	// c_str() is valid for the lookup.
	return state && identifier ? state->GetWorldMapState(slRegionLevel(identifier).c_str()) : 0;
}

const char* ScreenLinks::getCurrentMapName()
{
	GameState* state = slState();
	if (!state)
		return "";
	const std::map<std::string, std::string> regions = slRegions();
	const auto found = regions.find(state->m_strLevelName);
	// The name is kept in a member because the caller receives a bare pointer. That pointer holds
	// good until the next call assigns the member again, so a caller that needs the name longer
	// must copy it.
	m_strCurrentRegion = found != regions.end() ? found->second : state->m_strLevelName;
	return m_strCurrentRegion.c_str();
}

void ScreenLinks::set3DRenderEnable(bool enable)
{
	if (GameState* state = slState())
		state->Set3DRenderEnable(enable);
}

void ScreenLinks::onMapMove(const char* identifier)
{
	// Null becomes an empty region name first, since a std::string must not be built from a null
	// pointer.
	if (GameState* state = slState())
		state->OnMapMove(slRegionLevel(identifier ? identifier : "").c_str());
}

void ScreenLinks::reopenInGameMenu() { menuReopenInGameMenu(); }

void ScreenLinks::openWorldMap()
{
	if (UI_WorldMap* map = menuSlotScreen<UI_WorldMap>(MenuMgr::SlotWorldMap))
		map->initFromMiniMap();
}

void ScreenLinks::setVenderMainWindowVisible(bool visible)
{
	if (UI_Vender* items = menuSlotScreen<UI_Vender>(MenuMgr::SlotVender))
		items->setVisibleMainWindow(visible);
}

void ScreenLinks::releaseVender()
{
	UI_Vender* items = menuSlotScreen<UI_Vender>(MenuMgr::SlotVender);
	if (!items)
		return;
	items->swfFree();
	items->m_bShopOpen = false;
	items->m_bItemUseOpen = false;
}

void ScreenLinks::clearInGameMenuFlags()
{
	if (UI_InGameMenu* menu = menuSlotScreen<UI_InGameMenu>(MenuMgr::SlotInGameMenu))
	{
		menu->m_menuShown = false;
		menu->m_menuOpen = false;
	}
}

void ScreenLinks::onBattleCommand(int command, const std::vector<int>& values)
{
	GameState* state = slState();
	// OnBattleCommand gets a local copy, so whatever it does to the vector cannot reach the
	// caller's const values.
	std::vector<int> arguments(values);
	if (state && state->m_pBattleMgr)
		state->m_pBattleMgr->OnBattleCommand(command, arguments);
}

void ScreenLinks::clearDialogPopup()
{
	if (GameState* state = slState())
		state->SetPopupShown(false);
}

bool ScreenLinks::loadSlotHeader(int slot, UI_SaveLoad::SlotHeader& out)
{
	// A negative slot has to be refused before the cast below, which would turn -1 into the
	// largest unsigned number.
	if (slot < 0)
		return false;
	_KVSaveHeader header;
	KV_LoadHeader(static_cast<unsigned>(slot), &header);
	// The load call's outcome is read from the header itself: version 0 means there is nothing to
	// show, and out stays unchanged.
	if (header.uVersion == 0)
		return false;
	out.map = SaveFieldText(header.szLevelName, sizeof(header.szLevelName));
	out.chapter = static_cast<pelune::s32>(header.uChapter);
	// The integer division drops the remainder, so an uPlayTime of 125999 is shown as 125 seconds.
	out.playSeconds = static_cast<pelune::s32>(header.uPlayTime / 1000);
	out.level = GetSaveShownLevel(header);
	return true;
}

void ScreenLinks::setPauseByButton(bool pause, bool allSounds)
{
	// Without a game state the request falls back to the interface's own implementation instead of
	// being dropped.
	if (GameState* state = slState())
		state->SetPauseByButton(pause, allSounds);
	else
		UI_SaveLoad::Links::setPauseByButton(pause, allSounds);
}

void ScreenLinks::openLoadPage()
{
	if (UI_SaveLoad* slots = menuSlotScreen<UI_SaveLoad>(MenuMgr::SlotSaveLoad))
		slots->initLoad(0);
}

void ScreenLinks::initMapUiName()
{
	if (UI_WorldMap* map = menuSlotScreen<UI_WorldMap>(MenuMgr::SlotWorldMap))
		map->initMapUiName();
}

std::string ScreenLinks::convertHtmlText2(const char* text)
{
	// The converter hands over an array that must be released with delete[], so the text is copied
	// into a string first. A null result becomes an empty text, and delete[] on null does nothing.
	char* converted = UI_Dialog::convertHtmlText2(text ? text : "");
	const std::string result = converted ? converted : "";
	delete[] converted;
	return result;
}

int ScreenLinks::loadSaveHeaderVersion(int slot)
{
	if (slot < 0)
		return 0;
	_KVSaveHeader header;
	KV_LoadHeader(static_cast<unsigned>(slot), &header);
	return static_cast<int>(header.uVersion);
}

void ScreenLinks::destroyApplication()
{
	if (Application* app = Application::getApp())
		app->Destroy();
}
