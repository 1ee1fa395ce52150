// The "KV" item family: items and gold of the inventory, equipment, weapons and NPC shops.
#include "app/glue/GameGlue.h"

#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "game/actors/CCharNPC.h"
#include "game/actors/CCharacter.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CNpcVendor.h"
#include "game/rpg/CPlayer.h"
#include "game/world/IGameBase.h"

using pelune::u32;

namespace
{
//! The items', equipment's and vendors' script functions and their helpers.
namespace itemglue
{

//! The stock a shop gets when a single item is added to an NPC without one.
const int DefaultStock = 200;

CInventory* Inventory() { return Singleton<CInventory>::GetInstance(); }

//! The NPC an argument names (tag 0x80000002), or null.
CCharNPC* NpcArg(lua_State* L, int arg)
{
	IGameBase* object = LuaGlue::GetObjectArg(L, arg);
	if (!object || object->GetObjectType() != GOT_CHAR_NPC)
		return nullptr;
	return dynamic_cast<CCharNPC*>(object);
}

//! The string arguments from arg on, up to the first that is not a string.
std::vector<std::string> Names(lua_State* L, int arg)
{
	std::vector<std::string> names;
	for (int i = arg; lua_type(L, i) == LUA_TSTRING; ++i)
		names.emplace_back(lua_tostring(L, i));
	return names;
}

int AddItem(lua_State* L)
{
	const u32 code = LuaGlue::CheckUInt(L, 1);
	const u32 count = LuaGlue::CheckUInt(L, 2);
	Inventory()->AddItemID(code, -1, count);
	return 0;
}

int AddItemName(lua_State* L)
{
	const std::string name = luaL_checkstring(L, 1);
	const u32 count = LuaGlue::CheckUInt(L, 2);
	Inventory()->AddItemName(name, -1, count);
	return 0;
}

int RemoveItem(lua_State* L)
{
	const u32 code = LuaGlue::CheckUInt(L, 1);
	const u32 count = LuaGlue::CheckUInt(L, 2);
	Inventory()->RemoveItemID(code, count);
	return 0;
}

int ExistItem(lua_State* L)
{
	const u32 code = LuaGlue::CheckUInt(L, 1);
	// Code 0 is the empty slot's, which no one owns.
	lua_pushnumber(L, code != 0 && Inventory()->IsFindItem(code) ? 1 : 0);
	return 1;
}

int AddGold(lua_State* L)
{
	const long long amount = LuaGlue::CheckInt(L, 1);
	CInventory* inventory = Inventory();
	long long gold = static_cast<long long>(inventory->GetGold()) + amount;
	if (gold < 0)
		gold = 0;
	if (gold > static_cast<long long>(UINT32_MAX))
		gold = UINT32_MAX;
	inventory->SetGold(static_cast<u32>(gold), false);
	return 0;
}

int InitEquipment(lua_State* L)
{
	CPlayer* player = GameGlue::PlayerArg(L, 1);
	const std::string item = luaL_checkstring(L, 2);
	if (player)
		player->AddInitEquipment(item);
	return 0;
}

int AddEquipment(lua_State* L)
{
	CPlayer* player = GameGlue::PlayerArg(L, 1);
	const std::string item = luaL_checkstring(L, 2);
	if (player)
		player->AddItemToEquipment(item, true);
	return 0;
}

int AddWeapon(lua_State* L)
{
	CCharacter* character = GameGlue::CharacterArg(L, 1);
	const std::string kind = luaL_checkstring(L, 2);
	const char* weapon = luaL_checkstring(L, 3);
	const bool drawn = LuaGlue::CheckInt(L, 4) != 0;
	if (!character)
		return 0;
	character->m_strWeaponName = weapon;
	character->SetWeapon(kind, drawn, "");
	return 0;
}

int AddWeaponPlayerType(lua_State* L)
{
	CCharacter* character = GameGlue::CharacterArg(L, 1);
	const char* member = luaL_checkstring(L, 2);
	if (character)
		character->SetCharWeapon(member);
	return 0;
}

int SetVisibleWeapon(lua_State* L)
{
	IGameBase* object = LuaGlue::GetObjectArg(L, 1);
	const bool visible = LuaGlue::CheckInt(L, 2) != 0;
	if (!object || (object->GetObjectType() != GOT_PLAYER && object->GetObjectType() != GOT_CHAR_NPC))
		return 0;
	if (CCharacter* character = GameGlue::ToCharacter(object))
		character->SetVisibleWeapon(visible);
	return 0;
}

//! The shop of the NPC in argument 1 (made for the names when it has none) and the item names
//! from argument 3 on; null without an NPC.
CNpcVendor* VendorArgs(lua_State* L, std::vector<std::string>& names)
{
	CCharNPC* npc = NpcArg(L, 1);
	luaL_checknumber(L, 2);
	names = Names(L, 3);
	if (!npc)
		return nullptr;
	return npc->m_pVendor ? npc->m_pVendor : npc->InitVendor(int(names.size()));
}

int SetVendorItemTable(lua_State* L)
{
	std::vector<std::string> names;
	CNpcVendor* shop = VendorArgs(L, names);
	if (!shop)
		return 0;
	for (std::size_t i = 0; i < names.size(); ++i)
		shop->SetStoreItem(u32(i), names[i]);
	return 0;
}

int SetVendorSPItem(lua_State* L)
{
	std::vector<std::string> names;
	CNpcVendor* shop = VendorArgs(L, names);
	if (!shop)
		return 0;
	shop->SetSPItemSize(u32(names.size()));
	for (std::size_t i = 0; i < names.size(); ++i)
		shop->SetSPItem(u32(i), names[i]);
	return 0;
}

int AddVendorItemTable(lua_State* L)
{
	CCharNPC* npc = NpcArg(L, 1);
	const std::string name = luaL_checkstring(L, 2);
	if (!npc)
		return 0;
	CNpcVendor* shop = npc->m_pVendor ? npc->m_pVendor : npc->InitVendor(DefaultStock);
	if (shop)
		shop->SetStoreItem(CNpcVendor::AppendIndex, name);
	return 0;
}

} // namespace itemglue
} // namespace

namespace GameGlue
{

const LuaGlue::Body ItemBodies[] = {
	{"AddItem", itemglue::AddItem},
	{"AddItemName", itemglue::AddItemName},
	{"RemoveItem", itemglue::RemoveItem},
	{"ExistItem", itemglue::ExistItem},
	{"AddGold", itemglue::AddGold},
	{"InitEquipment", itemglue::InitEquipment},
	{"AddEquipment", itemglue::AddEquipment},
	{"AddWeapon", itemglue::AddWeapon},
	{"AddWeapon_PlayerType", itemglue::AddWeaponPlayerType},
	{"SetVisibleWeapon", itemglue::SetVisibleWeapon},
	{"SetVendorItemTable", itemglue::SetVendorItemTable},
	{"SetVendorSPItem", itemglue::SetVendorSPItem},
	{"AddVendorItemTable", itemglue::AddVendorItemTable},
	{nullptr, nullptr},
};

} // namespace GameGlue
