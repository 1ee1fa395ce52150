/*
 * Forwards what the menu screens ask for to whichever part of the program answers it: the game
 * state, the save files, another menu screen, the race link, the scripts or the application.
 * Register puts the single host in place and Unregister removes it. Most calls look their target
 * up afresh and fall back to doing nothing, or to a neutral value such as 0 or an empty text, when
 * it is absent. World map calls first translate between regions and levels through a script table
 * that is read again on each call.
 */
#include "app/links/ScreenLinks.h"

#include <map>

extern "C" {
#include <lua.h>
}

#include "app/Application.h"
#include "app/links/BattleGameLink.h"
#include "app/state/GameState.h"
#include "app/state/SaveSlot.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/IFieldPopup.h"
#include "game/world/CPhysicsObject.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Vender.h"
#include "menus/UI_WorldMap.h"

namespace
{

namespace screenhost
{

// Null without a game state, so each caller has to test the result.
GameState* stateOf() { return GameState::HasInstance() ? GameState::GetInstance() : nullptr; }

//! The world-map region each level lies in, from the scripts' table "WorldMapRegions" (level
//! name = region identifier); levels it leaves out are regions of their own name. Entries that
//! are not two texts are skipped.
std::map<std::string, std::string> regionList()
{
	std::map<std::string, std::string> regions;
	lua_State* L = CScriptManager::GetInstance()->GetState();
	if (!L)
		return regions;
	// Pushes exactly one value, table or not, which the last lua_pop takes off again; the script
	// stack leaves this function at the height it had on entry.
	lua_getglobal(L, "WorldMapRegions");
	if (lua_istable(L, -1))
	{
		// The nil key starts the walk. Each lua_next replaces the key on top with the next key and
		// its value, and at the end takes the key away and pushes nothing.
		lua_pushnil(L);
		while (lua_next(L, -2) != 0)
		{
			// lua_tostring would turn a number key into a text in place and upset lua_next.
			if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING)
				regions[lua_tostring(L, -2)] = lua_tostring(L, -1);
			// Removes only the value: the key has to stay on top because the next lua_next
			// continues from it.
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 1);
	return regions;
}

//! The level a region stands for: the first level (by name) the table puts there, else the
//! region's own name.
std::string regionLevel(const std::string& region)
{
	// The map is sorted by level name, so with "b" and "a" both placed in region "north" the
	// answer is "a", whatever order the script lists them in.
	for (const auto& entry : regionList())
		if (entry.second == region)
			return entry.first;
	return region;
}

//! The party members' notices (the mount's call, the places it may not come, a used item, a
//! learnt skill) on the field panel's one-button popup.
class MemberPopup : public IFieldPopup
{
public:
	void setsinglePopup(Callback callback, const std::string& text, const std::string& secondText) override
	{
		// The notice is dropped, and its callback is not passed on, when there is no menu manager
		// or the screen it returns is not a UI_GetItem.
		MenuMgr* menus = MenuMgr::getInstance();
		if (UI_GetItem* panel = menus ? dynamic_cast<UI_GetItem*>(menus->Get_GetItem()) : nullptr)
			panel->setsinglePopup(callback, text.c_str(), secondText.c_str());
	}
};

} // namespace screenhost

// One object for the whole run: the registry is given its address, and Unregister compares against
// that address to recognise its own entry.
screenhost::MemberPopup g_slMemberPopup;

} // namespace

namespace screenlinks
{

//! The race's link while it is registered (the race HUD's calls go nowhere without it).
BattleGameLink* raceLink()
{
	// The instance can be had at any time, so its existence proves nothing; only being the
	// registered race game makes it usable. With another race game or none registered the result
	// is null.
	BattleGameLink& link = BattleGameLink::Instance();
	return IRaceGame::Get() == &link ? &link : nullptr;
}

} // namespace screenlinks

ScreenLinks& ScreenLinks::Instance()
{
	static ScreenLinks s_links;
	return s_links;
}

// The two registrations are independent: either place may already be taken while the other one is
// filled here. Calling it again changes nothing while both are held.
void ScreenLinks::Register()
{
	ScreenLinks& links = Instance();
	// A host set up before (a test's) stays.
	if (!MenuMgr::getScreenHost())
		MenuMgr::setScreenHost(&links);
	// A notice shower set up before (a test's) stays.
	if (!IFieldPopup::Get())
		IFieldPopup::Register(&g_slMemberPopup);
}

// Compares before clearing, so that a host or notice shower somebody else registered is left in
// place.
void ScreenLinks::Unregister()
{
	if (MenuMgr::getScreenHost() == &Instance())
		MenuMgr::setScreenHost(nullptr);
	if (IFieldPopup::Get() == &g_slMemberPopup)
		IFieldPopup::Register(nullptr);
}

int ScreenLinks::getWorldMapState(const char* identifier)
{
	// The null test has to come before regionLevel, whose std::string parameter cannot be built
	// from a null pointer. An unknown region is passed on under its own name rather than answered
	// with 0.
	GameState* state = screenhost::stateOf();
	return state && identifier ? state->GetWorldMapState(screenhost::regionLevel(identifier).c_str()) : 0;
}

const char* ScreenLinks::getCurrentMapName()
{
	GameState* state = screenhost::stateOf();
	if (!state)
		return "";
	// The reverse of regionLevel: if the table says "cave" = "north", playing "cave" gives
	// "north", while a level without an entry gives its own name.
	const std::map<std::string, std::string> regions = screenhost::regionList();
	const auto found = regions.find(state->m_strLevelName);
	// Kept in a member because the local map is gone on return. The pointer handed out is good
	// only until a later call assigns the member again, so callers that need the text longer must
	// copy it.
	m_strCurrentRegion = found != regions.end() ? found->second : state->m_strLevelName;
	return m_strCurrentRegion.c_str();
}

void ScreenLinks::set3DRenderEnable(bool enable)
{
	if (GameState* state = screenhost::stateOf())
		state->Set3DRenderEnable(enable);
}

void ScreenLinks::onMapMove(const char* identifier)
{
	// A null identifier is looked up as an empty name, and the move is still passed on with
	// whatever that yields.
	if (GameState* state = screenhost::stateOf())
		state->OnMapMove(screenhost::regionLevel(identifier ? identifier : "").c_str());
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
	GameState* state = screenhost::stateOf();
	// The battle manager gets a copy, so nothing it does to the list can reach the caller's
	// values.
	std::vector<int> arguments(values);
	if (state && state->m_pBattleMgr)
		state->m_pBattleMgr->OnBattleCommand(command, arguments);
}

void ScreenLinks::clearDialogPopup()
{
	if (GameState* state = screenhost::stateOf())
		state->setPopupShown(false);
}

bool ScreenLinks::loadSlotHeader(int slot, UI_SaveLoad::SlotHeader& out)
{
	// Rejected before the cast, which would turn slot -1 into 4294967295.
	if (slot < 0)
		return false;
	_KVSaveHeader header;
	KV_LoadHeader(static_cast<unsigned>(slot), &header);
	// Version 0 marks a slot with no usable header. The function leaves before writing to out, so
	// the caller's old contents survive a failure.
	if (header.uVersion == 0)
		return false;
	out.map = SaveFieldText(header.szLevelName, sizeof(header.szLevelName));
	out.chapter = static_cast<pelune::s32>(header.uChapter);
	// The header's play time is divided down to whole seconds with the rest cut off: 125900
	// becomes 125.
	out.playSeconds = static_cast<pelune::s32>(header.uPlayTime / 1000);
	out.level = GetSaveShownLevel(header);
	return true;
}

void ScreenLinks::setPauseByButton(bool pause, bool allSounds)
{
	if (GameState* state = screenhost::stateOf())
		state->SetPauseByButton(pause, allSounds);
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
	// The converter returns an array that this function must release with delete[]. It is copied
	// into a string first, so the caller has nothing to free; a null result becomes an empty text.
	char* converted = UI_Dialog::convertHtmlText2(text ? text : "");
	const std::string result = converted ? converted : "";
	delete[] converted;
	return result;
}

int ScreenLinks::loadSaveHeaderVersion(int slot)
{
	// A negative slot answers like an empty one instead of being cast to a huge slot number.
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

bool ScreenLinks::isFieldPlay() const
{
	const GameState* state = screenhost::stateOf();
	// Both tests matter: once a next mode has been set, the field no longer counts as being played
	// even though the current mode is still PROC_FIELD.
	return state && state->m_chProcMode == PROC_FIELD && state->m_chNextProcMode == -1;
}

bool ScreenLinks::isRiding() const
{
	const GameState* state = screenhost::stateOf();
	return state && state->m_pFieldCharacter && state->m_pFieldCharacter->m_bRiding;
}

void ScreenLinks::openInGameMenuFromField()
{
	if (UI_InGameMenu* menu = menuSlotScreen<UI_InGameMenu>(MenuMgr::SlotInGameMenu))
		menu->initFromField();
}

void ScreenLinks::callScript(const char* name)
{
	// Null and empty names stop here and do not reach the script manager.
	if (name && *name)
		CScriptManager::GetInstance()->CallFunction_va(name, true, ">");
}

int ScreenLinks::facedObjectKind() const
{
	const GameState* state = screenhost::stateOf();
	const CPhysicsObject* object = state ? state->m_pFocusObject : nullptr;
	// No game state, no focused object and an object of another type all give ObjectOther, so the
	// answer cannot tell them apart.
	if (!object)
		return UI_GetItem::ObjectOther;
	switch (object->GetObjectType())
	{
	case GOT_TREASURE_BOX: return UI_GetItem::ObjectChest;
	case GOT_SAVE_POINT: return UI_GetItem::ObjectSaveStone;
	default: return UI_GetItem::ObjectOther;
	}
}

// This and the other race calls ask raceLink() each time instead of keeping the pointer, since the
// link may be registered or removed between two calls.
void ScreenLinks::setRacePause(bool pause)
{
	if (BattleGameLink* race = screenlinks::raceLink())
		race->setRacePause(pause);
}

void ScreenLinks::speedButtonPressed()
{
	if (BattleGameLink* race = screenlinks::raceLink())
		race->speedButtonPressed();
}

void ScreenLinks::setRaceState(int state)
{
	if (BattleGameLink* race = screenlinks::raceLink())
		race->setRaceState(state);
}

float ScreenLinks::getMaxSpeed() const
{
	// Without a registered race the three readings are 0, so a caller that divides by one of them
	// must check it first.
	const BattleGameLink* race = screenlinks::raceLink();
	return race ? race->getMaxSpeed() : 0.0f;
}

float ScreenLinks::getHandlingSense() const
{
	const BattleGameLink* race = screenlinks::raceLink();
	return race ? race->getHandlingSense() : 0.0f;
}

float ScreenLinks::getSpeedMultiplier() const
{
	const BattleGameLink* race = screenlinks::raceLink();
	return race ? race->getSpeedMultiplier() : 0.0f;
}

void ScreenLinks::setJoystickShown(bool shown)
{
	if (BattleGameLink* race = screenlinks::raceLink())
		race->setJoystickShown(shown);
}

void ScreenLinks::openInGameMenuFromRace()
{
	if (BattleGameLink* race = screenlinks::raceLink())
		race->openInGameMenuFromRace();
}

const char* ScreenLinks::getVersionText() const
{
	const Application* app = Application::getApp();
	// The text belongs to the application or is a literal; the caller must not free it.
	return app ? app->m_szVersionText : "";
}
