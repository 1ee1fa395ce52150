// The "KV" party family: members joining and leaving, the leader, the remembered members,
// levels, HP and MP, ailments, skills and the per-character flags.
#include "app/glue/GameGlue.h"

#include <algorithm>
#include <cstdio>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/state/GameState.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IFieldPopup.h"
#include "game/rpg/TextFormat.h"
#include "game/world/CPhysicalWorld.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "scene/ISceneNode.h"
#include "core/os.h"

using pelune::u32;

namespace
{
//! The party's script functions and their helpers.
namespace partyglue
{

//! The party slots MemorizeEntry remembers for a later battle with that party.
const int MemorizedCount = 3;

//! The text of a learned skill's notice: the member's display name and the skill's name.
const u32 LearnedSkillText = 2199;
//! The first display name of the roster (plus the roster index).
const u32 DisplayNameText = 1873;
//! The notice's button.
const u32 OkText = 1082;
//! The notice text is cut to this many bytes (a text buffer of 512 characters).
const std::size_t NoticeBytes = 511;

// The party is a member of the game state, so this is null exactly when there is no game state. A
// caller that has already found the game may use the party without a second test, as ChangeLeader
// does.
CPartySystem* Party()
{
	GameState* game = GameGlue::Game();
	return game ? &game->m_PartySystem : nullptr;
}

// Null has two causes here: no game state, or a party with no leader set. Callers treat both
// alike.
CPlayer* Leader()
{
	CPartySystem* party = Party();
	return party ? party->m_pLeader : nullptr;
}

//! The member's object name; a member never registered goes by its character name.
const std::string& ObjectName(const CPlayer& member)
{
	return member.GetRegistBaseName().empty() ? member.m_Name : member.GetRegistBaseName();
}

// An id without text becomes an empty string, because LearnSkill builds std::string values from
// the result and a null pointer must not reach those constructors.
const char* Text(u32 id)
{
	const char* text = Singleton<CTextManager>::GetInstance()->GetStr(id);
	return text ? text : "";
}

// Arguments are the name, the resource and the level. They are checked before the game is looked
// up, so a wrong argument raises a Lua error even when there is no game to join.
int AddPartyMember(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const char* resource = luaL_checkstring(L, 2);
	const int level = LuaGlue::CheckInt(L, 3);
	GameState* game = GameGlue::Game();
	if (!game)
		return 0;
	// This must be read before the add, since afterwards the lookup finds the member either way.
	// Without it, adding a present member again would move him to the leader and hide him.
	const bool known = game->m_PartySystem.GetPartyMember(name) != nullptr;
	game->AddPartyMember(name, resource, level);
	// The member is looked up again because the pointer is needed below. If the party does not
	// hold the name after the add, there is nothing to register or place.
	CPlayer* member = game->m_PartySystem.GetPartyMember(name);
	if (!member)
		return 0;
	// The test keeps a member who already has a physics object from being registered a second time
	// when a script repeats the call.
	if (game->m_pPhysicsWorld && !game->m_pPhysicsWorld->HasPhysicsObj(member))
		game->m_pPhysicsWorld->AddPhysicsObj(member);
	// A member who joins in the field goes with the leader: only the leader walks there, so
	// the newcomer's figure is hidden at the leader's feet, as a level's entry hides them.
	CPlayer* leader = game->m_pFieldCharacter;
	if (!known && leader && member != leader)
	{
		member->SetPos(leader->m_vPos);
		GameState::SetCharEnable(member, false);
	}
	return 0;
}

int RemovePartyMember(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (GameState* game = GameGlue::Game())
		game->DeletePartyMember(name);
	return 0;
}

// Without a leader the script gets an empty string rather than nil, so the result can be compared
// or joined as text.
int GetLeaderName(lua_State* L)
{
	const CPlayer* leader = Leader();
	lua_pushstring(L, leader ? ObjectName(*leader).c_str() : "");
	return 1;
}

// The answer is the number 1 or 0. Lua counts 0 as true, so a script has to compare the result
// with a number instead of testing it directly.
int IsExistParty(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const CPartySystem* party = Party();
	lua_pushnumber(L, party && party->GetPartyMember(name) ? 1 : 0);
	return 1;
}

int GetCharIndex(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const CPartySystem* party = Party();
	lua_pushnumber(L, party ? party->GetCharIndex(name) : -1);
	return 1;
}

// Hands the lead to a present member and puts him where the old leader stood. The old pose is
// copied first, then the leader is switched, then the pose is given to the new one. An unknown
// name leaves everything as it was.
int ChangeLeader(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	GameState* game = GameGlue::Game();
	CPartySystem* party = Party();
	if (!game || !party->GetPartyMember(name))
		return 0;
	CPlayer* old = party->m_pLeader;
	pelune::core::vector3df position;
	pelune::core::vector3df facing;
	pelune::core::CMatrix4<float> transform;
	bool haveTransform = false;
	if (old)
	{
		// The ride ends before the position, direction and mesh transform are copied, so the
		// copies hold the pose on foot that the new leader is to take over.
		if (old->m_bRiding)
			old->Zavera_Ride(false);
		position = old->m_vPos;
		facing = old->m_vDir;
		if (pelune::scene::ISceneNode* mesh = old->GetMeshNode())
		{
			transform = mesh->getRelativeTransformation();
			haveTransform = true;
		}
		GameState::SetCharEnable(old, false);
	}
	party->SetLeader(name, true);
	CPlayer* leader = party->m_pLeader;
	// This follows SetLeader so that the game picks up the new leader, and it comes before the
	// early return, so it also runs when the party has ended up without one.
	game->FollowPartyLeader();
	if (!leader)
		return 0;
	// Enabling comes after the old leader was disabled. If the script names the present leader,
	// both pointers are the same character: he is switched off, then on again here, and receives
	// his own pose back.
	GameState::SetCharEnable(leader, true);
	if (!old)
		return 0;
	leader->SetPos(position);
	leader->SetDir(facing);
	// The transform is copied last, after position and direction are set. The flag matters when
	// the old leader had no mesh: the local matrix then holds just its default value, which must
	// not replace the new leader's own transform.
	if (pelune::scene::ISceneNode* mesh = leader->GetMeshNode())
		if (haveTransform)
			mesh->setRelativeTransformation(transform);
	return 0;
}

// Writes all three slots on each call, so names from an earlier call do not linger. With slots 0
// and 1 filled and slot 2 empty, the third remembered name becomes empty.
int MemorizeEntry(lua_State*)
{
	const CPartySystem* party = Party();
	for (int i = 0; i < MemorizedCount; ++i)
	{
		const CPlayer* member = party ? party->m_pPartyOrder[i] : nullptr;
		GameGlue::SetMemorizedName(i, member ? ObjectName(*member) : "");
	}
	return 0;
}

// Returns three strings in slot order, and the return value must match the number of pushes. An
// empty slot yields an empty string, so the positions do not shift.
int GetMemorizedMember(lua_State* L)
{
	for (int i = 0; i < MemorizedCount; ++i)
		lua_pushstring(L, GameGlue::MemorizedName(i).c_str());
	return MemorizedCount;
}

// The answer is the leader's level, or 0 without a leader. The argument must be a number but does
// not select a character.
int GetCharacterLevel(lua_State* L)
{
	luaL_checknumber(L, 1);
	const CPlayer* leader = Leader();
	lua_pushnumber(L, leader ? leader->m_Level : 0);
	return 1;
}

// When the player is not found no value is returned, which a script sees as nil after an
// assignment. That differs from 0, the answer for a found player with no HP.
int GetHP(lua_State* L)
{
	const CPlayer* player = GameGlue::PlayerArg(L, 1);
	if (!player)
		return 0;
	lua_pushnumber(L, LuaGlue::ToUInt(player->GetAbility().HP));
	return 1;
}

int GetMP(lua_State* L)
{
	const CPlayer* player = GameGlue::PlayerArg(L, 1);
	if (!player)
		return 0;
	lua_pushnumber(L, LuaGlue::ToUInt(player->GetAbility().MP));
	return 1;
}

int GetEventCheck(lua_State* L)
{
	const CPlayer* player = GameGlue::PlayerArg(L, 1);
	if (!player)
		return 0;
	lua_pushnumber(L, player->m_bEventCheck ? 1 : 0);
	return 1;
}

int SetEventCheck(lua_State* L)
{
	CPlayer* player = GameGlue::PlayerArg(L, 1);
	const bool on = LuaGlue::CheckUInt(L, 2) != 0;
	if (!player)
		return 0;
	pelune::os::Printer::logf(pelune::ELL_INFORMATION, "Player Event Check %d", on ? 1 : 0);
	player->m_bEventCheck = on;
	return 0;
}

int GetPlayerCondition(lua_State* L)
{
	luaL_checkstring(L, 2);
	luaL_checknumber(L, 3);
	return 0;
}

int SetPlayerCondition(lua_State* L)
{
	const std::string name = luaL_checkstring(L, 1);
	const std::string ailment = luaL_checkstring(L, 2);
	const bool on = LuaGlue::CheckInt(L, 3) != 0;
	const CPartySystem* party = Party();
	// The name "all" is a reserved word: the ailment is set or cleared for the members in the
	// occupied party slots, and no lookup by name takes place.
	if (name == "all")
	{
		if (party)
			for (CPlayer* member : party->m_pPartyOrder)
				if (member)
					member->SetDeBuff(ailment, on);
		return 0;
	}
	CPlayer* member = party ? party->GetPartyMember(name.c_str()) : nullptr;
	if (!member)
	{
		pelune::os::Printer::logf(pelune::ELL_WARNING, "Not Plyaer Find : %s", name.c_str());
		return 0;
	}
	member->SetDeBuff(ailment, on);
	return 0;
}

int IsDeBuffEnable(lua_State* L)
{
	const CPlayer* player = GameGlue::PlayerArg(L, 1);
	const char* ailment = luaL_checkstring(L, 2);
	if (!player)
		return 0;
	lua_pushnumber(L, player->GetAbility().Conditions.IsDeBuffEnable(ailment) ? 1 : 0);
	return 1;
}

int IsSkillCheck(lua_State* L)
{
	const CPlayer* player = GameGlue::PlayerArg(L, 1);
	const char* skill = luaL_checkstring(L, 2);
	if (!player)
		return 0;
	lua_pushnumber(L, player->IsEnableSkill(std::string(skill)) ? 1 : 0);
	return 1;
}

//! Adds the id to the character's list once; false when it was there. A party member of that
//! name takes the new skill at once.
bool GrantSkill(CCharacterInfo& info, const std::string& character, int id)
{
	// The search keeps ids unique in the list, and its false result is how LearnSkill knows that
	// the skill was not new.
	if (std::find(info.Skills.begin(), info.Skills.end(), id) != info.Skills.end())
		return false;
	info.Skills.push_back(id);
	// The list belongs to the character's record, so a character outside the party keeps the skill
	// too. The refresh comes after the push, or the member would rebuild his skills without the
	// new id.
	if (const CPartySystem* party = Party())
		if (CPlayer* member = party->GetPartyMember(character.c_str()))
			member->RefreshSkill();
	return true;
}

int AddSkill(lua_State* L)
{
	const std::string character = luaL_checkstring(L, 1);
	const int id = LuaGlue::CheckInt(L, 2);
	std::map<std::string, CCharacterInfo>& characters = CCharacterManager::GetInstance()->m_mapCharInfo;
	// A find rather than an index lookup, because indexing the map with an unknown name would
	// create an empty record for it.
	const auto it = characters.find(character);
	if (it != characters.end())
		GrantSkill(it->second, character, id);
	return 0;
}

// Like AddSkill, but the skill is given by name and can be announced. The result is 1 when a
// notice was put up and 0 otherwise, so 0 covers an unknown name, a skill already known and a
// skill learned silently.
int LearnSkill(lua_State* L)
{
	const std::string character = luaL_checkstring(L, 1);
	const std::string skill = luaL_checkstring(L, 2);
	const bool announce = LuaGlue::CheckInt(L, 3) != 0;
	CCharacterManager* records = CCharacterManager::GetInstance();
	const auto info = records->m_mapCharInfo.find(character);
	const auto id = records->m_mapSkillIndex.find(skill);
	// The order matters: both iterators are tested before GrantSkill uses them, and the grant
	// itself happens inside this condition.
	if (info == records->m_mapCharInfo.end() || id == records->m_mapSkillIndex.end() ||
		!GrantSkill(info->second, character, id->second))
	{
		lua_pushnumber(L, 0);
		return 1;
	}
	GameState* game = GameGlue::Game();
	const int state = game ? game->m_chProcMode : -1;
	// The skill is already granted at this point; this test decides just about the notice, which
	// is limited to the four listed game states.
	if (!announce || (state != PROC_FIELD && state != PROC_CINEMATIC && state != PROC_BATTLE_PROG &&
						 state != PROC_ZAVERA_END))
	{
		lua_pushnumber(L, 0);
		return 1;
	}
	const CPartySystem* party = Party();
	const int index = party ? party->GetCharIndex(character.c_str()) : -1;
	// The display names lie in roster order: index 2 gives text 1873 + 2 = 1875. A negative index
	// has no such text, so the script's own name for the character is shown.
	const std::string who = index >= 0 ? Text(DisplayNameText + u32(index)) : character;
	const auto record = records->m_mapSkillInfo.find(id->second);
	const std::string what = record != records->m_mapSkillInfo.end() ? record->second.Name : skill;
	// The table text is data: it is filled, never handed to printf as a format.
	std::string text = FormatText(Text(LearnedSkillText), {who, what});
	// A plain resize to 511 could split a multibyte character, and it would pad a shorter text
	// with null characters.
	text.resize(Utf8CutSize(text, NoticeBytes));
	MenuMgr* menus = MenuMgr::getInstance();
	// The item panel is preferred; without menus or without that panel the field popup shows the
	// same text under the same popup kind.
	if (UI_GetItem* panel = menus ? dynamic_cast<UI_GetItem*>(menus->Get_GetItem()) : nullptr)
		panel->setsinglePopup(CPlayer::PopupSkillProcess, text.c_str(), Text(OkText));
	else
		IFieldPopup::Show(CPlayer::PopupSkillProcess, text, Text(OkText));
	lua_pushnumber(L, 1);
	return 1;
}

int SetPlayerDisregard(lua_State* L)
{
	const bool on = luaL_checknumber(L, 1) != 0;
	if (const CPartySystem* party = Party())
		for (CPlayer* member : party->m_pPartyOrder)
			if (member)
				member->m_bDisregard = on;
	return 0;
}

} // namespace partyglue
} // namespace

namespace GameGlue
{

// Pairs the script names with the functions above. The null row closes the table and has to stay
// last when a function is added.
const LuaGlue::Body PartyBodies[] = {
	{"AddPartyMember", partyglue::AddPartyMember},
	{"RemovePartyMember", partyglue::RemovePartyMember},
	{"GetLeaderName", partyglue::GetLeaderName},
	{"IsExistParty", partyglue::IsExistParty},
	{"GetCharIndex", partyglue::GetCharIndex},
	{"ChangeLeader", partyglue::ChangeLeader},
	{"MemorizeEntry", partyglue::MemorizeEntry},
	{"GetMemorizedMember", partyglue::GetMemorizedMember},
	{"GetCharacterLevel", partyglue::GetCharacterLevel},
	{"GetHP", partyglue::GetHP},
	{"GetMP", partyglue::GetMP},
	{"GetEventCheck", partyglue::GetEventCheck},
	{"SetEventCheck", partyglue::SetEventCheck},
	{"GetPlayerCondition", partyglue::GetPlayerCondition},
	{"SetPlayerCondition", partyglue::SetPlayerCondition},
	{"IsDeBuffEnable", partyglue::IsDeBuffEnable},
	{"IsSkillCheck", partyglue::IsSkillCheck},
	{"AddSkill", partyglue::AddSkill},
	{"LearnSkill", partyglue::LearnSkill},
	{"SetPlayerDisregard", partyglue::SetPlayerDisregard},
	{nullptr, nullptr},
};

} // namespace GameGlue
