// The "KV" NPC family: characters put into the field and taken out of it, and how the field
// NPCs move, react to the leader and how far they act, see and talk.
#include "app/glue/GameGlue.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CCharacter.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CAxisCollideObject.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/IGameBase.h"

using pelune::s32;
using pelune::u32;
using pelune::core::vector3df;

namespace
{
//! The NPCs' script functions and their helpers.
namespace npcglue
{

//! A grounded point this much or more away from the asked height is not taken.
const float GroundReach = 1000.0f;
//! Item codes of weapons, modulo 10000.
const u32 WeaponFirst = 2000;
const u32 WeaponLast = 2999;
//! The highest tag of a character.
const u32 LastCharacterTag = 0x80000004u;

//! The field NPC an argument names, or null.
CCharNPC* Arg(lua_State* L, int arg)
{
	IGameBase* object = LuaGlue::GetObjectArg(L, arg);
	if (!object || object->GetObjectType() != GOT_CHAR_NPC)
		return nullptr;
	return dynamic_cast<CCharNPC*>(object);
}

//! Takes the object out of a collision list, keeping the others in their order.
void Unlist(CAxisCollideObject* holder, const CAxisCollideObject* gone)
{
	if (!holder || holder == gone)
		return;
	const std::vector<CAxisCollideObject*>& list = holder->GetCollisionList();
	if (std::find(list.begin(), list.end(), gone) == list.end())
		return;
	const std::vector<CAxisCollideObject*> kept = list;
	holder->ClearCollisionList();
	for (CAxisCollideObject* other : kept)
		if (other != gone)
			holder->AddAABBCollideObj(other);
}

//! No collision list keeps the character once it leaves: the leader's, the party's, the
//! other field characters' and those of every object it was touching.
void UnlistEverywhere(GameState& game, CCharacter* character)
{
	const std::vector<CAxisCollideObject*> contacts = character->GetCollisionList();
	for (CAxisCollideObject* other : contacts)
		Unlist(other, character);
	if (CPlayer* leader = game.m_PartySystem.m_pLeader)
		Unlist(leader, character);
	Unlist(game.m_pFieldCharacter, character);
	for (CPlayer* member : game.m_PartySystem.m_pPartyOrder)
		Unlist(member, character);
	for (CPlayer* member : game.m_setFieldMember)
		Unlist(member, character);
	for (CCharNPC* npc : game.m_setNPC)
		Unlist(npc, character);
	character->ClearCollisionList();
}

//! The weapon a character who left the party put away: the first stored weapon item.
void ArmLikeFormerMember(GameState& game, CCharNPC* npc, const char* resource)
{
	const int index = game.m_PartySystem.GetCharIndex(resource);
	if (index < 0 || index >= GameState::PartySlots || game.m_SaveHeader.Summary[index].uLevel == 0)
		return;
	for (const _SaveItem& kept : game.m_vecSavedEquip[index])
	{
		const u32 code = kept.uID % 10000;
		if (code < WeaponFirst || code > WeaponLast)
			continue;
		npc->m_strWeaponName = Singleton<CItemManager>::GetInstance()->GetItemName(kept.uID);
		npc->SetWeapon(resource, false, "");
		return;
	}
}

int AddNPC(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const char* resource = luaL_checkstring(L, 2);
	const vector3df at(static_cast<float>(luaL_checknumber(L, 3)), static_cast<float>(luaL_checknumber(L, 4)),
		static_cast<float>(luaL_checknumber(L, 5)));
	GameState* game = GameGlue::Game();
	if (!game)
	{
		lua_pushnumber(L, 0);
		return 1;
	}

	u32 index = 0;
	CCharacter* placed = nullptr;
	if (CPlayer* member = game->m_PartySystem.GetPartyMember(name))
	{
		index = member->GetObjectIndex();
		GameState::SetCharEnable(member, true);
		if (game->AddFieldMember(member))
			++member->m_nReferenceCount;
		placed = member;
	}
	else if (IGameBase* object = LuaGlue::GetBaseObject(name))
	{
		index = object->GetObjectIndex();
		placed = GameGlue::ToCharacter(object);
	}
	else if (CCharNPC* npc = game->AddNPC(name, resource, at))
	{
		index = npc->GetObjectIndex();
		ArmLikeFormerMember(*game, npc, resource);
		placed = npc;
	}

	if (placed)
	{
		const vector3df grounded = game->GetSaftyZPos(at);
		placed->SetPos(std::fabs(grounded.Z - at.Z) < GroundReach ? grounded : at);
	}
	CQuestProc::GetInstance()->Init();
	lua_pushnumber(L, static_cast<lua_Number>(index));
	return 1;
}

int DeleteNPC(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	CPlayer* member = game->m_PartySystem.GetPartyMember(name);
	// The index finds the character; the party only tells whether it is a member.
	IGameBase* object = LuaGlue::GetBaseObject(name);
	if (!object || object->GetObjectType() < GOT_CHARACTER || object->GetObjectType() > LastCharacterTag)
		return 0;
	CCharacter* character = dynamic_cast<CCharacter*>(object);
	if (!character)
		return 0;
	const bool isMember = member && static_cast<CCharacter*>(member) == character;

	UnlistEverywhere(*game, character);
	if (game->m_pTalkNpc == character)
		game->setTalkNpc(nullptr);
	CCinematicCameraObject& camera = game->m_CinematicCamera.GetCameraObject();
	if (camera.m_pRefNode && camera.m_pRefNode == character->GetMeshNode())
		camera.m_pRefNode = nullptr;

	bool held = false;
	if (isMember)
	{
		GameState::SetCharEnable(member, false);
		held = game->RemoveFieldMember(member);
	}
	else
	{
		if (CCharNPC* npc = dynamic_cast<CCharNPC*>(character))
		{
			held = game->RemoveNPC(npc);
			game->forgetMonster(npc);
		}
		if (game->m_pFocusNpc == character)
			game->setFocusNpc(nullptr);
		if (game->m_pFocusObject == static_cast<CPhysicsObject*>(character))
			game->setFocusObject(nullptr);
		if (game->m_pPhysicsWorld)
			game->m_pPhysicsWorld->RemovePhysicsObj(character);
	}
	if (held)
		character->Release();
	return 0;
}

//! Reads argument arg as the type of the field it sets.
void Read(lua_State* L, int arg, float& out) { out = static_cast<float>(luaL_checknumber(L, arg)); }
void Read(lua_State* L, int arg, pelune::s32& out) { out = LuaGlue::CheckInt(L, arg); }
void Read(lua_State* L, int arg, pelune::u32& out) { out = LuaGlue::CheckUInt(L, arg); }

//! The body that sets one field of the NPC in argument 1 from argument 2 (nothing for another
//! object).
template <class T, T CCharNPC::*Field>
int SetField(lua_State* L)
{
	CCharNPC* npc = Arg(L, 1);
	T value{};
	Read(L, 2, value);
	if (npc)
		npc->*Field = value;
	return 0;
}

int SetNPCTendency(lua_State* L)
{
	IGameBase* object = LuaGlue::GetBaseObject(static_cast<unsigned>(LuaGlue::CheckUInt(L, 1)));
	const s32 tendency = LuaGlue::CheckInt(L, 2);
	if (object && object->GetObjectType() == GOT_CHAR_NPC)
		if (CCharNPC* npc = dynamic_cast<CCharNPC*>(object))
			npc->m_nTendency = tendency;
	return 0;
}

int SetNPCRoutes(lua_State* L)
{
	CCharNPC* npc = Arg(L, 1);
	std::vector<vector3df> points;
	for (int arg = 2;; arg += 3)
	{
		const vector3df p(static_cast<float>(luaL_checknumber(L, arg)), static_cast<float>(luaL_checknumber(L, arg + 1)),
			static_cast<float>(luaL_checknumber(L, arg + 2)));
		if (p.X == 0 && p.Y == 0 && p.Z == 0)
			break;
		points.push_back(p);
	}
	if (!npc)
		return 0;
	npc->ClearActivityPoint();
	for (const vector3df& p : points)
		npc->InsertActivityPoint(p);
	return 0;
}

} // namespace npcglue
} // namespace

namespace GameGlue
{

const LuaGlue::Body NpcBodies[] = {
	{"AddNPC", npcglue::AddNPC},
	{"DeleteNPC", npcglue::DeleteNPC},
	{"SetNPCTendency", npcglue::SetNPCTendency},
	{"SetNpcActivityType", npcglue::SetField<pelune::s32, &CCharNPC::m_nActivity>},
	{"SetNPCRoutes", npcglue::SetNPCRoutes},
	{"SetNPCActRange", npcglue::SetField<float, &CCharNPC::m_fPerimeter>},
	{"SetNPCActMaxTime", npcglue::SetField<pelune::u32, &CCharNPC::m_uInterval>},
	{"SetNPCSightRange", npcglue::SetField<float, &CCharNPC::m_fSightRange>},
	{"SetNPCTalkRange", npcglue::SetField<float, &CCharNPC::m_fTalkRange>},
	{nullptr, nullptr},
};

} // namespace GameGlue
