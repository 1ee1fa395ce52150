// The "KV" dialogue family: the dialogue box's speaker and text, the talk lists of the NPCs,
// their normal talks, the pop-up boxes, the item notice, the map title and the chapter end.
#include "app/glue/GameGlue.h"

#include <cstdio>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/state/GameState.h"
#include "auvra/game/AuvraSoundManager.h"
#include "game/actors/CCharacter.h"
#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_ChapterResult.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_MapTitle.h"
#include "core/os.h"

using pelune::s32;
using pelune::u32;

namespace
{
//! The dialogue's and the popups' script functions and their helpers.
namespace dialogueglue
{

//! The element numbers of SetUIVisible.
const u32 ElementFade = 4;
const u32 ElementDialog = 5;
//! The dialogue box modes: the plain box and the NPC talk box.
const int ModePlain = 0;
const int ModeNpcTalk = 1;
//! Shown where a text id has no text.
const char* const Null = "Null";

//! The text of the id, or null when the table has none.
const char* Text(u32 id)
{
	const char* text = CTextManager::GetInstance()->GetStr(id);
	return text && *text ? text : nullptr;
}

MenuMgr* Menus() { return MenuMgr::getInstance(); }

template <class T>
T* Slot(int slot)
{
	MenuMgr* menus = Menus();
	return menus ? dynamic_cast<T*>(menus->getSlot(slot)) : nullptr;
}

void HideJoystick()
{
	MenuMgr* menus = Menus();
	if (UI_Joystick* joystick = menus ? dynamic_cast<UI_Joystick*>(menus->Get_Joystic()) : nullptr)
		if (joystick->isShown())
			joystick->setShow(false);
}

//! The joystick away and the buttons hidden, then the script's pop-up box.
void ShowPopupBox(const char* title, const char* text)
{
	HideJoystick();
	if (GameState* game = GameGlue::Game())
		game->SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
	if (UI_Dialog* dialog = Slot<UI_Dialog>(MenuMgr::SlotDialog))
		dialog->setPopupBox(title, text);
}

//! The yes/no pop-up's answer: the pop-up closes, then the game reads the stored value.
void PopupAnswered(bool yes)
{
	if (UI_GetItem* panel = Slot<UI_GetItem>(MenuMgr::SlotGetItem))
		panel->hideMultiPopup();
	if (GameState* game = GameGlue::Game())
		game->PopupCallback(yes);
}

int SetDialogNameText(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (GameState* game = GameGlue::Game())
		game->SetDialogNameText(name);
	return 0;
}

int SetDialogText(lua_State* L)
{
	const char* text = luaL_checkstring(L, 1);
	if (GameState* game = GameGlue::Game())
		game->SetDialogText(text);
	return 0;
}

int SetDialog(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const char* text = luaL_checkstring(L, 2);
	if (GameState* game = GameGlue::Game())
	{
		game->SetDialogNameText(name);
		game->SetDialogText(text);
	}
	return 0;
}

int SetDialogVoice(lua_State* L)
{
	const u32 nameId = LuaGlue::CheckUInt(L, 1);
	const u32 textId = LuaGlue::CheckUInt(L, 2);
	const char* name = Text(nameId);
	const char* text = Text(textId);
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "uTextId************************************************************************* : %d",
		static_cast<int>(textId));
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	game->SetDialogNameText(name ? name : Null);
	if (LuaGlue::IsCutSceneSkip())
		return 0;
	if (!text)
	{
		game->SetDialogText(Null);
		return 0;
	}
	game->SetDialogText(text);
	if (!game->m_bVoiceEnable)
		return 0;
	const auto voice = game->m_mapVoiceFile.find(textId);
	if (voice != game->m_mapVoiceFile.end())
		if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
			sound->PlayVoice(voice->second.c_str());
	return 0;
}

int SetUIVisible(lua_State* L)
{
	const u32 element = LuaGlue::CheckUInt(L, 1);
	const bool visible = LuaGlue::CheckInt(L, 2) != 0;
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	if (element == ElementFade)
		game->SetFade(visible, 1);
	else if (element == ElementDialog)
		game->ShowDialogUI(visible, ModePlain, nullptr, nullptr);
	return 0;
}

int SetNpcTalkUIVisible(lua_State*)
{
	if (GameState* game = GameGlue::Game())
		game->ShowDialogUI(true, ModeNpcTalk, nullptr, nullptr);
	return 0;
}

int SetIsNpcTalk(lua_State* L)
{
	const bool talking = LuaGlue::CheckInt(L, 1) != 0;
	if (GameState* game = GameGlue::Game())
		game->SetIsNpcTalk(talking);
	return 0;
}

int SetNormalTalk(lua_State* L)
{
	const u32 npc = LuaGlue::CheckUInt(L, 1);
	const char* text = luaL_checkstring(L, 2);
	if (GameState* game = GameGlue::Game())
		game->setNormalTalk(npc, text);
	return 0;
}

int SetNormalTalkList(lua_State* L)
{
	const u32 npc = LuaGlue::CheckUInt(L, 1);
	// The pairs up to the closing 0, 0, read as the argument check read them.
	std::vector<std::pair<u32, u32>> pairs;
	for (int arg = 2;; arg += 2)
	{
		const lua_Number name = luaL_checknumber(L, arg);
		const lua_Number text = luaL_checknumber(L, arg + 1);
		if (name == 0 && text == 0)
			break;
		pairs.emplace_back(LuaGlue::CheckUInt(L, arg), LuaGlue::CheckUInt(L, arg + 1));
	}
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	const u32 first = static_cast<u32>(game->m_pTalkList.size());
	for (const auto& pair : pairs)
		game->Set_TalkList(pair.first, pair.second);
	// Stored as a pair: the packed form cannot hold 10000 entries or more, nor an empty list.
	// An NPC without lines ends one below its first index.
	game->Set_NpcTalkList(npc, first, first + static_cast<u32>(pairs.size()) - 1);
	return 0;
}

//! The body that pushes the game's talk-list value for argument 1 (0 without a game). A signed
//! value is read as s32: the end of an empty range at index 0 is -1.
template <unsigned (GameState::*Get)(unsigned) const, bool Signed = false>
int TalkValue(lua_State* L)
{
	const u32 key = LuaGlue::CheckUInt(L, 1);
	GameState* game = GameGlue::Game();
	const unsigned value = game ? (game->*Get)(key) : 0;
	lua_pushnumber(L, Signed ? static_cast<lua_Number>(static_cast<s32>(value)) : static_cast<lua_Number>(value));
	return 1;
}

int SetNpcTalkPos(lua_State* L)
{
	CCharacter* character = GameGlue::CharacterArg(L, 1);
	const float x = static_cast<float>(luaL_checknumber(L, 2));
	const float y = static_cast<float>(luaL_checknumber(L, 3));
	const float z = static_cast<float>(luaL_checknumber(L, 4));
	const float facing = static_cast<float>(luaL_checknumber(L, 5));
	if (character)
		character->SetNpcTalkPos(x, y, z, facing);
	return 0;
}

int GetStr(lua_State* L)
{
	GameGlue::PushTextOrNull(L, Text(LuaGlue::CheckUInt(L, 1)));
	return 1;
}

int GetText(lua_State* L)
{
	const char* text = CTextManager::GetInstance()->GetText(LuaGlue::CheckUInt(L, 1));
	lua_pushstring(L, text ? text : "");
	return 1;
}

int ShowPopUpDialog(lua_State* L)
{
	const char* title = luaL_checkstring(L, 1);
	const char* text = luaL_checkstring(L, 2);
	ShowPopupBox(title, text);
	return 0;
}

int ShowPopUpDialogVoice(lua_State* L)
{
	const char* title = Text(LuaGlue::CheckUInt(L, 1));
	const char* text = Text(LuaGlue::CheckUInt(L, 2));
	if (!title || !text)
		title = text = Null;
	ShowPopupBox(title, text);
	return 0;
}

int SetCallBackPopup(lua_State* L)
{
	const u32 question = LuaGlue::CheckUInt(L, 1);
	const s32 answer = LuaGlue::CheckInt(L, 2);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	game->openPopup(answer);
	if (UI_GetItem* panel = Slot<UI_GetItem>(MenuMgr::SlotGetItem))
	{
		const char* text = Text(question);
		const char* yes = Text(UI_GetItem::kTextYes);
		const char* no = Text(UI_GetItem::kTextNo);
		panel->setPopup(PopupAnswered, text ? text : Null, yes ? yes : Null, no ? no : Null);
	}
	HideJoystick();
	game->SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
	return 0;
}

int ShowGetItemText(lua_State* L)
{
	const char* text = luaL_checkstring(L, 1);
	if (UI_GetItem* panel = Slot<UI_GetItem>(MenuMgr::SlotGetItem))
		panel->setItemInfoPopup(true, text);
	return 0;
}

int ShowMapTitle(lua_State* L)
{
	const s32 title = LuaGlue::CheckInt(L, 1);
	// A negative index names no text.
	if (UI_MapTitle* banner = Slot<UI_MapTitle>(MenuMgr::SlotMapTitle))
		banner->showMapTitle(title < 0 ? ~0u : static_cast<u32>(title));
	return 0;
}

int ShowChapterMove(lua_State* L)
{
	const u32 chapter = LuaGlue::CheckUInt(L, 1);
	if (UI_ChapterResult* screen = Slot<UI_ChapterResult>(MenuMgr::SlotChapterResult))
		screen->init(chapter > 0x7FFFFFFFu ? -1 : static_cast<int>(chapter));
	if (GameState* game = GameGlue::Game())
		game->SetPauseByButton(true, true);
	if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		sound->PlayMusicName("bgm_debriefing", true, false);
	return 0;
}

} // namespace dialogueglue
} // namespace

namespace GameGlue
{

const LuaGlue::Body DialogueBodies[] = {
	{"SetUIVisible", dialogueglue::SetUIVisible},
	{"SetDialogText", dialogueglue::SetDialogText},
	{"SetDialogNameText", dialogueglue::SetDialogNameText},
	{"SetDialog", dialogueglue::SetDialog},
	{"GetText", dialogueglue::GetText},
	{"GetStr", dialogueglue::GetStr},
	{"ShowPopUpDialog", dialogueglue::ShowPopUpDialog},
	{"ShowGetItemText", dialogueglue::ShowGetItemText},
	{"ShowPopUpDialog_voice", dialogueglue::ShowPopUpDialogVoice},
	{"SetDialog_voice", dialogueglue::SetDialogVoice},
	{"ShowChapterMove", dialogueglue::ShowChapterMove},
	{"ShowMapTitle", dialogueglue::ShowMapTitle},
	{"SetNormalTalk", dialogueglue::SetNormalTalk},
	{"SetNormalTalkList", dialogueglue::SetNormalTalkList},
	{"GetNpcTalkListStart", dialogueglue::TalkValue<&GameState::GetNpcTalkStart>},
	{"GetNpcTalkListEnd", dialogueglue::TalkValue<&GameState::GetNpcTalkEnd, true>},
	{"Get_TalkList_Name", dialogueglue::TalkValue<&GameState::Get_TalkList_Name>},
	{"Get_TalkList_Text", dialogueglue::TalkValue<&GameState::Get_TalkList_Text>},
	{"SetNpcTalkUIVisible", dialogueglue::SetNpcTalkUIVisible},
	{"SetNpcTalkPos", dialogueglue::SetNpcTalkPos},
	{"SetCallBackPopup", dialogueglue::SetCallBackPopup},
	{"SetIsNpcTalk", dialogueglue::SetIsNpcTalk},
	{nullptr, nullptr},
};

} // namespace GameGlue
