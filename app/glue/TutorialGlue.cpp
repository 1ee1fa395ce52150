/*
 * Gives Lua scripts the global table TT, with which a tutorial steers the game: it moves a drawn
 * pointer, feeds pointer events to the menus, shows popups and highlights, holds the battle or
 * race and asks about their state. Script points lie in a space of 480 by 320, and pointer events
 * are scaled from it to the screen. Menus, overlay and fighter are looked up anew on each call and
 * may be missing; commands then do nothing and queries give a fallback value.
 */
#include "app/glue/GameGlue.h"

#include <cstring>
#include <list>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/Application.h"
#include "app/state/CTutorialManager.h"
#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/data/CLuaObj.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CPlayer.h"
#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "menus/UI_Battle.h"
#include "menus/UI_Shard.h"
#include "menus/UI_Tutorial.h"
#include "menus/UI_Vender.h"

namespace GameGlue
{

namespace
{
//! The tutorial's script functions and their helpers.
namespace tutorialglue
{

//! The script pointer space.
const pelune::u32 kTtSpaceWidth = 480;
const pelune::u32 kTtSpaceHeight = 320;
//! The pointer's travel speed of CursorMove.
const int kTtCursorSpeed = 10;
//! The flashing highlight's kind of FlashPointSet.
const int kTtFlashKind = 2;
//! Where CursorHide parks the pointer.
const int kTtHiddenCursor = -100;
//! An entry counts as the limit break when its limit value is exactly this.
const float kTtLimitBreakCost = 100.0f;
//! A full limit gauge and its state.
const pelune::s32 kTtFullGauge = 100;
const pelune::s32 kTtGaugeFull = 2;
//! Owner names are compared over this many characters.
const std::size_t kTtOwnerLength = 32;

// Flags are numbers in these scripts: 0 is off and other numbers are on. Lua's own true and false
// raise an error here, because luaL_checknumber does not accept booleans.
bool Flag(lua_State* L, int arg) { return luaL_checknumber(L, arg) != 0; }

// Null without menus, before the overlay is loaded, or when that slot holds another kind of
// screen. TutorialUIInit relies on this to see whether loading is needed.
UI_Tutorial* Overlay()
{
	MenuMgr* menus = MenuMgr::getInstance();
	return menus ? dynamic_cast<UI_Tutorial*>(menus->getTutorial()) : nullptr;
}

//! The application's screen size (the menus' window without an application).
void ScreenSize(pelune::u32& width, pelune::u32& height)
{
	// With neither an application nor menus the size is 0 by 0, so code that divides by it has to
	// test first, as GetEventMousePos does.
	if (Application* app = Application::getApp())
	{
		width = static_cast<pelune::u32>(app->m_nWidth);
		height = static_cast<pelune::u32>(app->m_nHeight);
	}
	else if (MenuMgr* menus = MenuMgr::getInstance())
	{
		width = static_cast<pelune::u32>(menus->getWindowWidth());
		height = static_cast<pelune::u32>(menus->getWindowHeight());
	}
	else
		width = height = 0;
}

//! A pointer event at the script point to every enabled screen but the joystick and the overlay.
void PointerEvent(pelune::s32 x, pelune::s32 y, bool pressed)
{
	MenuMgr* menus = MenuMgr::getInstance();
	if (!menus)
		return;
	pelune::u32 width = 0;
	pelune::u32 height = 0;
	ScreenSize(width, height);
	RenderFX::Cursor cursor;
	// Multiplying before dividing keeps the precision of the whole-number arithmetic. On a screen
	// 960 wide, x = 120 becomes 960 * 120 / 480 = 240; dividing 120 by 480 first would give 0.
	cursor.x = static_cast<pelune::f32>(width * static_cast<pelune::u32>(x) / kTtSpaceWidth);
	cursor.y = static_cast<pelune::f32>(height * static_cast<pelune::u32>(y) / kTtSpaceHeight);
	cursor.rotation = 0.0f;
	cursor.state = pressed ? 1 : 0;
	for (int slot = 0; slot < MenuMgr::SlotCount; ++slot)
	{
		if (slot == MenuMgr::SlotJoystick || slot == MenuMgr::SlotTutorial)
			continue;
		IMenuBase* screen = menus->getSlot(slot);
		if (!screen || !menus->getSlotState(slot).visible)
			continue;
		// A copy for each screen, so that a change one screen makes to its event cannot reach the
		// next.
		RenderFX::Cursor event = cursor;
		screen->UpdateCursor(event, 0);
	}
}

//! The fighter the character manager holds as the current one.
CCharacterLogic* ActiveFighter()
{
	// The result can be null, and the three callers test for it.
	CCharacterManager* characters = CCharacterManager::GetInstance();
	return characters->GetCharacterLogic(static_cast<pelune::s16>(characters->m_nControlIndex));
}

int TutorialUIInit(lua_State*)
{
	UI_Tutorial* overlay = Overlay();
	MenuMgr* menus = MenuMgr::getInstance();
	if (!overlay && menus)
	{
		// The overlay is loaded when it is not there yet and then looked up again, since the
		// earlier result was null. The init below runs on each call, so a script can also use this
		// to start over with a loaded overlay.
		menus->LoadSwf(MenuMgr::SlotTutorial);
		overlay = Overlay();
	}
	if (overlay)
		overlay->init();
	return 0;
}

// Sends the press and the release one after the other within the same call. For a press that
// lasts, a script uses CursorDown and later CursorUp at the point of release.
int CursorClick(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	PointerEvent(x, y, true);
	PointerEvent(x, y, false);
	return 0;
}

int CursorDown(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	PointerEvent(x, y, true);
	return 0;
}

int CursorUp(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	PointerEvent(x, y, false);
	return 0;
}

// This and CursorDrop act on the overlay's pointer and do not go through PointerEvent, so the
// script sends presses to the menus separately.
int CursorDragStart(lua_State*)
{
	if (UI_Tutorial* overlay = Overlay())
		overlay->CursorDragStart();
	return 0;
}

int CursorDrop(lua_State*)
{
	if (UI_Tutorial* overlay = Overlay())
		overlay->CursorDrop();
	return 0;
}

// Puts the pointer at the point at once, while CursorMove lets it travel there. Both hand the
// script coordinates to the overlay unscaled.
int CursorSet(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	if (UI_Tutorial* overlay = Overlay())
		overlay->setCursor(true, x, y);
	return 0;
}

int CursorMove(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	if (UI_Tutorial* overlay = Overlay())
	{
		// Shows the pointer at its present position before giving it a target, so that the travel
		// starts from there. A script that wants another starting point calls CursorSet first.
		overlay->setCursor(true, overlay->getCursorX(), overlay->getCursorY());
		overlay->setCurosrTarget(x, y, kTtCursorSpeed);
	}
	return 0;
}

int CursorHide(lua_State*)
{
	if (UI_Tutorial* overlay = Overlay())
		overlay->setCursor(false, kTtHiddenCursor, kTtHiddenCursor);
	return 0;
}

int FlashPointSet(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	if (UI_Tutorial* overlay = Overlay())
		overlay->setFlashPoint(true, kTtFlashKind, x, y);
	return 0;
}

int FlashPointHide(lua_State*)
{
	if (UI_Tutorial* overlay = Overlay())
		overlay->setFlashPoint(false, 0, 0, 0);
	return 0;
}

int PopupShow(lua_State* L)
{
	const char* text = luaL_checkstring(L, 1);
	if (UI_Tutorial* overlay = Overlay())
		overlay->setPopup(true, text);
	return 0;
}

int PopupHide(lua_State*)
{
	if (UI_Tutorial* overlay = Overlay())
		overlay->setPopup(false, nullptr);
	return 0;
}

int IsVisiblePopup(lua_State* L)
{
	const UI_Tutorial* overlay = Overlay();
	lua_pushnumber(L, overlay && overlay->getVisibleFlag(UI_Tutorial::FlagPopup) ? 1 : 0);
	return 1;
}

int SetBattleIdle(lua_State* L)
{
	const bool idle = Flag(L, 1);
	if (Application* app = Application::getApp())
		app->m_bBattleIdle = idle;
	return 0;
}

// Without a battle the request is dropped, not remembered for the next battle.
int SetBattleFreeze(lua_State* L)
{
	const bool freeze = Flag(L, 1);
	GameState* game = Game();
	if (game && game->m_pBattleMgr)
		game->m_pBattleMgr->SetPause(freeze, true);
	return 0;
}

int CompleteTutorial(lua_State*)
{
	CTutorialManager::GetInstance()->CompleteTutorial();
	return 0;
}

int GetBattleState(lua_State* L)
{
	GameState* game = Game();
	// No battle: a state no battle has.
	const int state = game && game->m_pBattleMgr ? static_cast<int>(game->m_pBattleMgr->GetGameState()) : -1;
	lua_pushnumber(L, static_cast<lua_Number>(state));
	return 1;
}

// True when the current state is of the idle kind and the previous one was not, meaning an action
// has just run out. A fighter who went from idle to idle answers 0, as does a missing fighter.
int IsActionEnd(lua_State* L)
{
	const CCharacterLogic* fighter = ActiveFighter();
	const bool ended = fighter && CCharacterLogic::StateKind(fighter->m_CurState) == CCharacterLogic::KIND_IDLE &&
		CCharacterLogic::StateKind(fighter->m_PrevState) != CCharacterLogic::KIND_IDLE;
	lua_pushnumber(L, ended ? 1 : 0);
	return 1;
}

// Fills the fighter's gauge completely whatever the argument is; the argument goes to the battle
// display alone. With 30, the fighter has a gauge of 100 while the display is given 30.
int SetLimitBreakForce(lua_State* L)
{
	const pelune::s32 value = LuaGlue::ToInt(static_cast<float>(luaL_checknumber(L, 1)));
	CCharacterLogic* fighter = ActiveFighter();
	if (!fighter)
		return 0;
	fighter->m_CharInfo.LimitGauge = kTtFullGauge;
	fighter->m_LimitBreakState = kTtGaugeFull;
	MenuMgr* menus = MenuMgr::getInstance();
	if (UI_Battle* hud = menus ? dynamic_cast<UI_Battle*>(menus->Get_UIBattle()) : nullptr)
		hud->setLimitBreakValue(fighter->m_Index, value);
	return 0;
}

// The reverse of the scaling in PointerEvent, returning x and then y. On a screen 960 wide, an
// event at 240 gives 240 * 480 / 960 = 120. A screen size of 0 gives 0 instead of a division by
// zero.
int GetEventMousePos(lua_State* L)
{
	const CObjectEventListener* listener = CObjectEventListener::GetInstance();
	pelune::u32 width = 0;
	pelune::u32 height = 0;
	ScreenSize(width, height);
	// The wide signed type keeps a negative position negative and leaves room for the product; in
	// 32 bits the unsigned constant would turn the whole calculation unsigned.
	const long long x = width ? static_cast<long long>(listener->m_nLastEventX) * kTtSpaceWidth / width : 0;
	const long long y = height ? static_cast<long long>(listener->m_nLastEventY) * kTtSpaceHeight / height : 0;
	lua_pushnumber(L, static_cast<lua_Number>(x));
	lua_pushnumber(L, static_cast<lua_Number>(y));
	return 2;
}

// Passes mode 0 each time, so a mode chosen with SetSkipButtonMode has to be set after this call,
// not before it.
int SkipButtonVisible(lua_State* L)
{
	const bool show = Flag(L, 1);
	if (UI_Tutorial* overlay = Overlay())
		overlay->setVisibleSkip(show, 0);
	return 0;
}

// Skips the tutorial and suspends the calling script. The script's record is updated before the
// yield, because no code in this function runs after it.
int SkipTutorial(lua_State* L)
{
	CTutorialManager::GetInstance()->SkipTutorial();
	if (CLuaObj* obj = CScriptManager::GetInstance()->getChild(L))
	{
		// Nothing listens for this record: it waits until the manager stops the script.
		obj->m_pThread = L;
		obj->m_nStatus = CLuaObj::ST_WAIT_EVENT;
		obj->m_nWaitKind = CLuaObj::WK_NONE;
	}
	// Lua requires the yield to be the return expression of the C function. The script's next
	// statement would run only if the coroutine were resumed.
	return lua_yield(L, 0);
}

// Counts the filled slots that match, adding one for a slot however many pieces it may hold. The
// subtype is required for each type but narrows the count for type 1 alone.
int GetItemCount_Type(lua_State* L)
{
	const pelune::s32 type = LuaGlue::CheckInt(L, 1);
	const pelune::s32 subtype = LuaGlue::CheckInt(L, 2);
	GameState* game = Game();
	const CPlayer* leader = game ? game->m_PartySystem.m_pLeader : nullptr;
	const CInventory* inventory = Singleton<CInventory>::GetInstance();
	int count = 0;
	for (pelune::u32 slot = 0; slot < CInventory::MaxSlots; ++slot)
	{
		const std::unique_ptr<CItem> item = inventory->GetInventoryItem(slot);
		// The type is the id divided by 10000, so 12345 is of type 1. Empty slots and items with
		// id 0 are passed over.
		if (!item || item->m_nID == 0 || static_cast<pelune::s64>(item->m_nID / 10000) != type)
			continue;
		if (type == 1)
		{
			// The subtype is the thousands digit: for 12345 the remainder is 2345, and 2345 / 1000
			// gives 2.
			const pelune::s32 digit = static_cast<pelune::s32>((item->m_nID % 10000) / 1000);
			if (subtype != 2 && digit != subtype)
				continue;
			// Subtype 2 has an extra condition: the item must belong to the present leader, judged
			// by his character name. Without a leader none of these items count.
			if (subtype == 2 &&
				(digit != 2 || !leader ||
					std::strncmp(item->m_strOwner.c_str(), leader->m_Name.c_str(), kTtOwnerLength) != 0))
				continue;
		}
		++count;
	}
	lua_pushnumber(L, static_cast<lua_Number>(count));
	return 1;
}

// The position is counted without the basic attack. In a list of basic attack, skill 7 and skill
// 9, with 9 as the limit break, the answer is 1. Without a match or without a fighter it is -1.
int GetLimitBreakIndex(lua_State* L)
{
	int index = -1;
	if (CCharacterLogic* fighter = ActiveFighter())
	{
		CCharacterManager* characters = CCharacterManager::GetInstance();
		const int basic = fighter->GetBasicAttack();
		int counted = 0;
		for (pelune::s32 skill : fighter->GetTotalSkillList())
		{
			if (skill == basic)
				continue;
			// An exact comparison works because 100 has an exact float value; a cost of 99.5 or
			// 120 does not match.
			if (characters->m_mapSkillInfo[skill].LimitCost == kTtLimitBreakCost)
			{
				index = counted;
				break;
			}
			++counted;
		}
	}
	lua_pushnumber(L, static_cast<lua_Number>(index));
	return 1;
}

int SetPauseRace(lua_State* L)
{
	const bool pause = Flag(L, 1);
	CZaveraRaceManager::GetInstance()->SetPause(pause);
	return 0;
}

// Modes other than 0 and 1 are ignored. A valid mode also makes the button visible, so it has to
// be hidden again with SkipButtonVisible if it is not wanted.
int SetSkipButtonMode(lua_State* L)
{
	const pelune::s32 mode = LuaGlue::CheckInt(L, 1);
	if (mode != 0 && mode != 1)
		return 0;
	if (UI_Tutorial* overlay = Overlay())
		overlay->setVisibleSkip(true, mode);
	return 0;
}

int GetInvenTabID(lua_State* L)
{
	const pelune::s32 number = LuaGlue::CheckInt(L, 1);
	MenuMgr* menus = MenuMgr::getInstance();
	UI_Vender* shop = menus ? dynamic_cast<UI_Vender*>(menus->Get_Vender()) : nullptr;
	// Without the shop menu the tabs are not shifted.
	lua_pushnumber(L, static_cast<lua_Number>(shop ? shop->getInvenTabID(number) : number));
	return 1;
}

// As with the shop's tabs, the number comes back unchanged when the shard menu is not there.
int GetShardTabID(lua_State* L)
{
	const pelune::s32 number = LuaGlue::CheckInt(L, 1);
	MenuMgr* menus = MenuMgr::getInstance();
	const UI_Shard* shards = menus ? dynamic_cast<const UI_Shard*>(menus->Get_Shard()) : nullptr;
	lua_pushnumber(L, static_cast<lua_Number>(shards ? shards->getshardTabID(number) : number));
	return 1;
}

} // namespace tutorialglue
} // namespace

// A const array at namespace scope is private to its source file in C++. This declaration gives it
// external linkage so that other files can refer to it.
extern const luaL_Reg regTutorialLuaGlue[];
const luaL_Reg regTutorialLuaGlue[] = {
	{"TutorialUIInit", tutorialglue::TutorialUIInit},
	{"CursorClick", tutorialglue::CursorClick},
	{"CursorDown", tutorialglue::CursorDown},
	{"CursorUp", tutorialglue::CursorUp},
	{"CursorDragStart", tutorialglue::CursorDragStart},
	{"CursorDrop", tutorialglue::CursorDrop},
	{"CursorSet", tutorialglue::CursorSet},
	{"CursorMove", tutorialglue::CursorMove},
	{"CursorHide", tutorialglue::CursorHide},
	{"FlashPointSet", tutorialglue::FlashPointSet},
	{"FlashPointHide", tutorialglue::FlashPointHide},
	{"PopupShow", tutorialglue::PopupShow},
	{"PopupHide", tutorialglue::PopupHide},
	{"IsVisiblePopup", tutorialglue::IsVisiblePopup},
	{"SetBattleIdle", tutorialglue::SetBattleIdle},
	{"SetBattleFreeze", tutorialglue::SetBattleFreeze},
	{"CompleteTutorial", tutorialglue::CompleteTutorial},
	{"GetBattleState", tutorialglue::GetBattleState},
	{"IsActionEnd", tutorialglue::IsActionEnd},
	{"SetLimitBreakForce", tutorialglue::SetLimitBreakForce},
	{"GetEventMousePos", tutorialglue::GetEventMousePos},
	{"SkipButtonVisible", tutorialglue::SkipButtonVisible},
	{"SkipTutorial", tutorialglue::SkipTutorial},
	{"GetItemCount_Type", tutorialglue::GetItemCount_Type},
	{"GetLimitBreakIndex", tutorialglue::GetLimitBreakIndex},
	{"SetPauseRace", tutorialglue::SetPauseRace},
	{"SetSkipButtonMode", tutorialglue::SetSkipButtonMode},
	{"GetInvenTabID", tutorialglue::GetInvenTabID},
	{"GetShardTabID", tutorialglue::GetShardTabID},
	{nullptr, nullptr},
};

// Fills the table TT from the list above, stopping at the entry with a null name, so that entry
// must stay last.
void OpenTutorialLibrary(lua_State* L)
{
	LuaGlue::PushGlobalTable(L, "TT");
	for (const luaL_Reg* entry = regTutorialLuaGlue; entry->name; ++entry)
	{
		// The function is now on top of the stack and the table just below it, hence the index -2.
		// Setting the field removes the function, which leaves the table on top for the next
		// entry.
		lua_pushcfunction(L, entry->func);
		lua_setfield(L, -2, entry->name);
	}
	// Removes the table, so the caller finds the stack as it was.
	lua_pop(L, 1);
}

} // namespace GameGlue
