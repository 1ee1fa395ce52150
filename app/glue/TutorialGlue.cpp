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

bool ttFlag(lua_State* L, int arg) { return luaL_checknumber(L, arg) != 0; }

UI_Tutorial* ttOverlay()
{
	MenuMgr* menus = MenuMgr::getInstance();
	return menus ? dynamic_cast<UI_Tutorial*>(menus->getTutorial()) : nullptr;
}

//! The application's screen size (the menus' window without an application).
void ttScreenSize(pelune::u32& width, pelune::u32& height)
{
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
void ttPointerEvent(pelune::s32 x, pelune::s32 y, bool pressed)
{
	MenuMgr* menus = MenuMgr::getInstance();
	if (!menus)
		return;
	pelune::u32 width = 0;
	pelune::u32 height = 0;
	ttScreenSize(width, height);
	RenderFX::Cursor cursor;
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
		RenderFX::Cursor event = cursor;
		screen->UpdateCursor(event, 0);
	}
}

//! The fighter the character manager holds as the current one.
CCharacterLogic* ttActiveFighter()
{
	CCharacterManager* characters = CCharacterManager::GetInstance();
	return characters->GetCharacterLogic(static_cast<pelune::s16>(characters->m_nControlIndex));
}

int ttTutorialUIInit(lua_State*)
{
	UI_Tutorial* overlay = ttOverlay();
	MenuMgr* menus = MenuMgr::getInstance();
	if (!overlay && menus)
	{
		menus->LoadSwf(MenuMgr::SlotTutorial);
		overlay = ttOverlay();
	}
	if (overlay)
		overlay->init();
	return 0;
}

int ttCursorClick(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	ttPointerEvent(x, y, true);
	ttPointerEvent(x, y, false);
	return 0;
}

int ttCursorDown(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	ttPointerEvent(x, y, true);
	return 0;
}

int ttCursorUp(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	ttPointerEvent(x, y, false);
	return 0;
}

int ttCursorDragStart(lua_State*)
{
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->CursorDragStart();
	return 0;
}

int ttCursorDrop(lua_State*)
{
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->CursorDrop();
	return 0;
}

int ttCursorSet(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->setCursor(true, x, y);
	return 0;
}

int ttCursorMove(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	if (UI_Tutorial* overlay = ttOverlay())
	{
		overlay->setCursor(true, overlay->getCursorX(), overlay->getCursorY());
		overlay->setCurosrTarget(x, y, kTtCursorSpeed);
	}
	return 0;
}

int ttCursorHide(lua_State*)
{
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->setCursor(false, kTtHiddenCursor, kTtHiddenCursor);
	return 0;
}

int ttFlashPointSet(lua_State* L)
{
	const pelune::s32 x = LuaGlue::CheckInt(L, 1);
	const pelune::s32 y = LuaGlue::CheckInt(L, 2);
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->setFlashPoint(true, kTtFlashKind, x, y);
	return 0;
}

int ttFlashPointHide(lua_State*)
{
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->setFlashPoint(false, 0, 0, 0);
	return 0;
}

int ttPopupShow(lua_State* L)
{
	const char* text = luaL_checkstring(L, 1);
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->setPopup(true, text);
	return 0;
}

int ttPopupHide(lua_State*)
{
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->setPopup(false, nullptr);
	return 0;
}

int ttIsVisiblePopup(lua_State* L)
{
	const UI_Tutorial* overlay = ttOverlay();
	lua_pushnumber(L, overlay && overlay->getVisibleFlag(UI_Tutorial::FlagPopup) ? 1 : 0);
	return 1;
}

int ttSetBattleIdle(lua_State* L)
{
	const bool idle = ttFlag(L, 1);
	if (Application* app = Application::getApp())
		app->m_bBattleIdle = idle;
	return 0;
}

int ttSetBattleFreeze(lua_State* L)
{
	const bool freeze = ttFlag(L, 1);
	GameState* game = Game();
	if (game && game->m_pBattleMgr)
		game->m_pBattleMgr->SetPause(freeze, true);
	return 0;
}

int ttCompleteTutorial(lua_State*)
{
	CTutorialManager::GetInstance()->CompleteTutorial();
	return 0;
}

int ttGetBattleState(lua_State* L)
{
	GameState* game = Game();
	// No battle: a state no battle has.
	const int state = game && game->m_pBattleMgr ? static_cast<int>(game->m_pBattleMgr->GetGameState()) : -1;
	lua_pushnumber(L, static_cast<lua_Number>(state));
	return 1;
}

int ttIsActionEnd(lua_State* L)
{
	const CCharacterLogic* fighter = ttActiveFighter();
	const bool ended = fighter && CCharacterLogic::StateKind(fighter->m_CurState) == CCharacterLogic::KIND_IDLE &&
		CCharacterLogic::StateKind(fighter->m_PrevState) != CCharacterLogic::KIND_IDLE;
	lua_pushnumber(L, ended ? 1 : 0);
	return 1;
}

int ttSetLimitBreakForce(lua_State* L)
{
	const pelune::s32 value = LuaGlue::ToInt(static_cast<float>(luaL_checknumber(L, 1)));
	CCharacterLogic* fighter = ttActiveFighter();
	if (!fighter)
		return 0;
	fighter->m_CharInfo.LimitGauge = kTtFullGauge;
	fighter->m_LimitBreakState = kTtGaugeFull;
	MenuMgr* menus = MenuMgr::getInstance();
	if (UI_Battle* hud = menus ? dynamic_cast<UI_Battle*>(menus->Get_UIBattle()) : nullptr)
		hud->setLimitBreakValue(fighter->m_Index, value);
	return 0;
}

int ttGetEventMousePos(lua_State* L)
{
	const CObjectEventListener* listener = CObjectEventListener::GetInstance();
	pelune::u32 width = 0;
	pelune::u32 height = 0;
	ttScreenSize(width, height);
	const long long x = width ? static_cast<long long>(listener->m_nLastEventX) * kTtSpaceWidth / width : 0;
	const long long y = height ? static_cast<long long>(listener->m_nLastEventY) * kTtSpaceHeight / height : 0;
	lua_pushnumber(L, static_cast<lua_Number>(x));
	lua_pushnumber(L, static_cast<lua_Number>(y));
	return 2;
}

int ttSkipButtonVisible(lua_State* L)
{
	const bool show = ttFlag(L, 1);
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->setVisibleSkip(show, 0);
	return 0;
}

int ttSkipTutorial(lua_State* L)
{
	CTutorialManager::GetInstance()->SkipTutorial();
	if (CLuaObj* obj = CScriptManager::GetInstance()->getChild(L))
	{
		// Nothing listens for this record: it waits until the manager stops the script.
		obj->m_pThread = L;
		obj->m_nStatus = CLuaObj::ST_WAIT_EVENT;
		obj->m_nWaitKind = CLuaObj::WK_NONE;
	}
	return lua_yield(L, 0);
}

int ttGetItemCount_Type(lua_State* L)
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
		if (!item || item->m_nID == 0 || static_cast<pelune::s64>(item->m_nID / 10000) != type)
			continue;
		if (type == 1)
		{
			const pelune::s32 digit = static_cast<pelune::s32>((item->m_nID % 10000) / 1000);
			if (subtype != 2 && digit != subtype)
				continue;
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

int ttGetLimitBreakIndex(lua_State* L)
{
	int index = -1;
	if (CCharacterLogic* fighter = ttActiveFighter())
	{
		CCharacterManager* characters = CCharacterManager::GetInstance();
		const int basic = fighter->GetBasicAttack();
		int counted = 0;
		for (pelune::s32 skill : fighter->GetTotalSkillList())
		{
			if (skill == basic)
				continue;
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

int ttSetPauseRace(lua_State* L)
{
	const bool pause = ttFlag(L, 1);
	CZaveraRaceManager::GetInstance()->SetPause(pause);
	return 0;
}

int ttSetSkipButtonMode(lua_State* L)
{
	const pelune::s32 mode = LuaGlue::CheckInt(L, 1);
	if (mode != 0 && mode != 1)
		return 0;
	if (UI_Tutorial* overlay = ttOverlay())
		overlay->setVisibleSkip(true, mode);
	return 0;
}

int ttGetInvenTabID(lua_State* L)
{
	const pelune::s32 number = LuaGlue::CheckInt(L, 1);
	MenuMgr* menus = MenuMgr::getInstance();
	UI_Vender* shop = menus ? dynamic_cast<UI_Vender*>(menus->Get_Vender()) : nullptr;
	// Without the shop menu the tabs are not shifted.
	lua_pushnumber(L, static_cast<lua_Number>(shop ? shop->getInvenTabID(number) : number));
	return 1;
}

int ttGetShardTabID(lua_State* L)
{
	const pelune::s32 number = LuaGlue::CheckInt(L, 1);
	MenuMgr* menus = MenuMgr::getInstance();
	const UI_Shard* shards = menus ? dynamic_cast<const UI_Shard*>(menus->Get_Shard()) : nullptr;
	lua_pushnumber(L, static_cast<lua_Number>(shards ? shards->getshardTabID(number) : number));
	return 1;
}

} // namespace

extern const luaL_Reg regTutorialLuaGlue[];
const luaL_Reg regTutorialLuaGlue[] = {
	{"TutorialUIInit", ttTutorialUIInit},
	{"CursorClick", ttCursorClick},
	{"CursorDown", ttCursorDown},
	{"CursorUp", ttCursorUp},
	{"CursorDragStart", ttCursorDragStart},
	{"CursorDrop", ttCursorDrop},
	{"CursorSet", ttCursorSet},
	{"CursorMove", ttCursorMove},
	{"CursorHide", ttCursorHide},
	{"FlashPointSet", ttFlashPointSet},
	{"FlashPointHide", ttFlashPointHide},
	{"PopupShow", ttPopupShow},
	{"PopupHide", ttPopupHide},
	{"IsVisiblePopup", ttIsVisiblePopup},
	{"SetBattleIdle", ttSetBattleIdle},
	{"SetBattleFreeze", ttSetBattleFreeze},
	{"CompleteTutorial", ttCompleteTutorial},
	{"GetBattleState", ttGetBattleState},
	{"IsActionEnd", ttIsActionEnd},
	{"SetLimitBreakForce", ttSetLimitBreakForce},
	{"GetEventMousePos", ttGetEventMousePos},
	{"SkipButtonVisible", ttSkipButtonVisible},
	{"SkipTutorial", ttSkipTutorial},
	{"GetItemCount_Type", ttGetItemCount_Type},
	{"GetLimitBreakIndex", ttGetLimitBreakIndex},
	{"SetPauseRace", ttSetPauseRace},
	{"SetSkipButtonMode", ttSetSkipButtonMode},
	{"GetInvenTabID", ttGetInvenTabID},
	{"GetShardTabID", ttGetShardTabID},
	{nullptr, nullptr},
};

void OpenTutorialLibrary(lua_State* L)
{
	LuaGlue::PushGlobalTable(L, "TT");
	for (const luaL_Reg* entry = regTutorialLuaGlue; entry->name; ++entry)
	{
		lua_pushcfunction(L, entry->func);
		lua_setfield(L, -2, entry->name);
	}
	lua_pop(L, 1);
}

} // namespace GameGlue
