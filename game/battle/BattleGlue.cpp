/*
 * Gives Lua scripts a table "BL" through which they query and steer a battle. Open makes one
 * closure for each named row of regBattleGlue; a call enters dispatch, which finds the row in the
 * closure's upvalue, checks the arguments against the row's letters and runs the body. The bodies
 * reach fighters through the character manager, by team and index, and the battle through the
 * current battle manager. When the fighter is not there, the control functions do nothing and the
 * queries answer with a neutral value. Register connects the table to the script and battle
 * managers.
 */
#include "game/battle/BattleGlue.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/CMatrix4.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/IBattleGame.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/data/LuaGlue.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"

using pelune::s32;
using pelune::u16;
using pelune::u32;

namespace
{

namespace battleglue
{

//! Every "BL" function: the arguments first, then the body.
int dispatch(lua_State* L)
{
	// The upvalue is the address of the table row that Open stored, so one C function serves the
	// whole table.
	const BattleGlue::Function* function =
		static_cast<const BattleGlue::Function*>(lua_touserdata(L, lua_upvalueindex(1)));
	// The letters i, n and s stand for the Int, Num and Str reads in the bodies: "iis" is the
	// team, index and state text of ChangeState. A body that reads another argument needs its row
	// changed too.
	LuaGlue::CheckArguments(L, function->arguments);
	// A row without a body, such as SetSkillInfo, is still a defined function: a script can call
	// it and gets no result.
	return function->body ? function->body(L) : 0;
}

CCharacterManager* db() { return CCharacterManager::GetInstance(); }

//! The count of a team as the counting functions read it: the party for 0, else the enemies.
u16 teamCount(s32 team) { return team == 0 ? db()->m_nPartyNum : db()->m_nEnemyNum; }

// Accepts null, so callers can pass the result of a lookup directly.
void setShown(CCharacterLogic* fighter, bool visible)
{
	if (fighter)
		fighter->ShowBody(visible);
}

void setAllVisible(bool visible)
{
	const int count = db()->m_nPartyNum + db()->m_nEnemyNum;
	for (int slot = 0; slot < count; ++slot)
		setShown(BattleGlue::FighterInSlot(slot), visible);
}

// The battle manager's way to the library: it asks the script manager, which holds Open since
// Register.
void openThroughHost() { CScriptManager::GetInstance()->BattleInit(); }

} // namespace battleglue

} // namespace

namespace BattleGlue
{

// --- frame ---

s32 Int(lua_State* L, int arg) { return LuaGlue::CheckInt(L, arg); }

// An argument that is neither a number nor text that converts to one raises a Lua error, so
// control does not come back to the body.
float Num(lua_State* L, int arg) { return static_cast<float>(luaL_checknumber(L, arg)); }

// Nil, a table or a missing argument reads as empty text, and a number is turned into text in its
// stack slot. The text belongs to Lua and is only sure to last while the argument is on the stack,
// so code that keeps it needs a copy.
const char* Str(lua_State* L, int arg)
{
	const char* text = lua_tostring(L, arg);
	return text ? text : "";
}

CCharacterLogic* FighterAt(s32 team, s32 index)
{
	// Tested before the cast, so that TEAM_TYPE holds only one of the two teams. The index has no
	// test here and is narrowed to 16 bits: -1 goes on as 65535.
	if (team != TEAM_PLAYER && team != TEAM_ENEMY)
		return nullptr;
	return battleglue::db()->GetCharacterLogic(static_cast<u16>(index), static_cast<TEAM_TYPE>(team));
}

// Takes two arguments, the team at arg and the index at arg + 1, so a function's own arguments
// start at 3 when the fighter comes first.
CCharacterLogic* FighterArg(lua_State* L, int arg) { return FighterAt(Int(L, arg), Int(L, arg + 1)); }

// Addresses a fighter by one number across both teams, 0 to 5; the one-argument GetCharacterLogic
// does the lookup.
CCharacterLogic* FighterInSlot(s32 slot)
{
	if (slot < 0 || slot > 5)
		return nullptr;
	return battleglue::db()->GetCharacterLogic(static_cast<pelune::s16>(slot));
}

CBattleManager* Battle() { return CBattleManager::GetCurrent(); }

// Reads leading digits and stops at the first other character: "12abc" gives 12, and text without
// a number gives 0.
CHARACTER_STATE StateFromText(const char* text)
{
	// atoi's reading, without its undefined overflow: the low 32 bits of the value.
	return static_cast<CHARACTER_STATE>(static_cast<u32>(std::strtoll(text ? text : "", nullptr, 10)));
}

// The state goes out as decimal text, the form ChangeState reads, so a script can hand it straight
// back. In Lua the text "3" does not equal the number 3, so comparisons need text as well.
void PushState(lua_State* L, CHARACTER_STATE state)
{
	lua_pushstring(L, std::to_string(static_cast<s32>(state)).c_str());
}

// Returns the count of Lua results, so a query can end with this call.
int PushNumber(lua_State* L, float value)
{
	lua_pushnumber(L, static_cast<lua_Number>(value));
	return 1;
}

// --- counts and queries ---

int GetTeamNum(lua_State* L) { return PushNumber(L, battleglue::teamCount(Int(L, 1))); }

int GetTotalNum(lua_State* L) { return PushNumber(L, battleglue::db()->m_nPartyNum + battleglue::db()->m_nEnemyNum); }

// Counts the fighters that exist and have not fallen: a team of three with one fallen gives 2. Any
// team but the two gives 0.
int GetAliveTeamNum(lua_State* L)
{
	const s32 team = Int(L, 1);
	int alive = 0;
	if (team == TEAM_PLAYER || team == TEAM_ENEMY)
		for (int i = 0; i < battleglue::teamCount(team); ++i)
			if (const CCharacterLogic* fighter = FighterAt(team, i))
				if (!fighter->IsFallen())
					++alive;
	return PushNumber(L, static_cast<float>(alive));
}

// Takes the top of the mesh bounding boxes along Z, in whole units: tops of 150 and 210 give 210.
// Fighters without a mesh are passed over, and a team with none gives 0.
int GetHighestHeight(lua_State* L)
{
	const s32 team = Int(L, 1);
	s32 highest = 0;
	for (int i = 0; i < battleglue::teamCount(team); ++i)
	{
		const CCharacterLogic* fighter = FighterAt(team, i);
		const pelune::scene::ISceneNode* mesh = fighter ? fighter->GetMeshNode() : nullptr;
		if (!mesh)
			continue;
		const s32 top = LuaGlue::ToInt(mesh->getBoundingBox().MaxEdge.Z);
		// The first fighter sets the value even when its top is below 0; if it has no mesh, the
		// comparison starts from 0.
		if (i == 0 || top > highest)
			highest = top;
	}
	return PushNumber(L, static_cast<float>(highest));
}

int GetPlayerID(lua_State* L) { return PushNumber(L, battleglue::db()->m_nControlIndex); }

int IsBossMonster(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	const s32 row = fighter ? fighter->m_CharInfo.Index : 0;
	// The boss rows are fixed here, 30 and 81 to 109 with both ends included: row 80 answers 0,
	// row 81 answers 1. Renumbered character rows need the same change in this test.
	return PushNumber(L, fighter && (row == 30 || (row >= 81 && row <= 109)) ? 1.0f : 0.0f);
}

int GetCharName(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	lua_pushstring(L, fighter ? fighter->m_CharInfo.Key.c_str() : "");
	return 1;
}

int GetCharState(lua_State* L)
{
	const CCharacterLogic* fighter = FighterArg(L, 1);
	// Without a fighter the answer is "0", which a script cannot tell from a real state 0.
	PushState(L, fighter ? fighter->m_CurState : 0);
	return 1;
}

// --- fighter control ---

int ChangeState(lua_State* L)
{
	if (CCharacterLogic* fighter = FighterArg(L, 1))
		fighter->CharStateStart(StateFromText(Str(L, 3)));
	return 0;
}

int KillCharacter(lua_State* L)
{
	if (CCharacterLogic* fighter = FighterArg(L, 1))
	{
		// HP goes to 0 before the state starts, so whatever CharStateStart runs already sees the
		// fighter without health.
		fighter->m_CharInfo.Stat.HP = 0.0f;
		fighter->CharStateStart(CCharacterLogic::STATE_DEAD);
	}
	return 0;
}

int ReviveCharacter(lua_State* L)
{
	if (CCharacterLogic* fighter = FighterArg(L, 1))
	{
		const float percent = static_cast<float>(Int(L, 3));
		// The third argument is a percentage of MaxHP: 50 with a maximum of 300 gives 150. As in
		// KillCharacter, HP is set before the state changes.
		fighter->m_CharInfo.Stat.HP = static_cast<float>(fighter->m_CharInfo.Stat.MaxHP) * (percent / 100.0f);
		fighter->CharStateStart(CCharacterLogic::STATE_IDLE);
	}
	return 0;
}

int ShowCharacter(lua_State* L)
{
	battleglue::setShown(FighterArg(L, 1), true);
	return 0;
}

int HideCharacter(lua_State* L)
{
	battleglue::setShown(FighterArg(L, 1), false);
	return 0;
}

int ShowAllCharacter(lua_State*)
{
	battleglue::setAllVisible(true);
	return 0;
}

int HideAllCharacter(lua_State*)
{
	battleglue::setAllVisible(false);
	return 0;
}

int StopAttack(lua_State* L)
{
	// Sets the flag and leaves the fighter's state as it is; ResumeAttack clears it again.
	if (CCharacterLogic* fighter = FighterArg(L, 1))
		fighter->m_bStopAttack = true;
	return 0;
}

int ResumeAttack(lua_State* L)
{
	if (CCharacterLogic* fighter = FighterArg(L, 1))
		fighter->m_bStopAttack = false;
	return 0;
}

int SetImmortal(lua_State* L)
{
	// Only 1 turns it on; any other number, 2 included, turns it off.
	if (CCharacterLogic* fighter = FighterArg(L, 1))
		fighter->m_bImmortal = Int(L, 3) == 1;
	return 0;
}

// Creates a fighter from the name in argument 3 at a given index, or at the end of the team when
// the index is -1.
int SummonCharacter(lua_State* L)
{
	CBattleManager* battle = Battle();
	const s32 team = Int(L, 1);
	s32 index = Int(L, 2);
	if (!battle)
		return 0;
	if (index == -1)
	{
		const u16 count = team == TEAM_PLAYER ? battleglue::db()->m_nPartyNum : battleglue::db()->m_nEnemyNum;
		// Appending stops at three fighters. With two in the team the count gives index 2, the
		// last place; with three nothing is created.
		if ((team == TEAM_PLAYER || team == TEAM_ENEMY) && count >= 3)
			return 0;
		index = count;
	}
	// Only the two teams can be created; the battle manager refuses any other.
	if (team != TEAM_PLAYER && team != TEAM_ENEMY)
		return 0;
	battle->CreatePlayer(static_cast<TEAM_TYPE>(team), index, Str(L, 3));
	return 0;
}

// Both names are looked up before the reload, so one unknown name leaves the mesh and the
// animations untouched.
int ChangeCharacter(lua_State* L)
{
	CCharacterLogic* fighter = FighterArg(L, 1);
	CResourceDic* resources = CResourceDic::GetInstance();
	// Unknown resources would leave the fighter without a model: it keeps the one it has.
	if (!fighter || !resources->GetResource(Str(L, 3)) || !resources->GetResource(Str(L, 4)))
		return 0;
	fighter->ReloadMeshAndAnimator(Str(L, 3), Str(L, 4));
	return 0;
}

// --- battle flow and diagnostics ---

int BattleEnd(lua_State*)
{
	// State 12 is the battle end in the numbering that ICharacterHost lists.
	IBattleGame::ChildState(12);
	return 0;
}

int BattlePause(lua_State*)
{
	if (CBattleManager* battle = Battle())
		battle->SetPause(true, false);
	return 0;
}

int BattleResume(lua_State*)
{
	if (CBattleManager* battle = Battle())
		battle->SetPause(false, false);
	return 0;
}

int trace(lua_State* L)
{
	// The text is written as it is, not used as a format, so a percent sign in a script's message
	// stays a percent sign.
	std::fputs(Str(L, 1), stdout);
	std::fputc('\n', stdout);
	return 0;
}

// --- logic reference table writers ---

int SetStateTypeAnimation(lua_State* L)
{
	// The writers from here on go to static functions of CLogicRefTable and need neither a current
	// battle nor a fighter.
	CLogicRefTable::SetStateTypeAnimation(Str(L, 1), Str(L, 2));
	return 0;
}

int SetEffectPosName(lua_State* L)
{
	CLogicRefTable::SetEffectPosName(Str(L, 1), Str(L, 2));
	return 0;
}

int SetBuffEffect(lua_State* L)
{
	CLogicRefTable::SetBuffEffect(Int(L, 1), Str(L, 2));
	return 0;
}

int SetEventEffectInfo(lua_State* L)
{
	CLogicRefTable::SetEventEffectInfo(Str(L, 1), Str(L, 2), Int(L, 3), Int(L, 4));
	return 0;
}

int AddAnimationEventTrans(lua_State* L)
{
	CLogicRefTable::AddAnimationEventTrans(Int(L, 1), Str(L, 2), Str(L, 3));
	return 0;
}

int AddAnimationEventTransWithName(lua_State* L)
{
	CLogicRefTable::AddAnimationEventTransWithName(Int(L, 1), Str(L, 2), Str(L, 3), Str(L, 4));
	return 0;
}

// --- the table ---

const Function regBattleGlue[] = {
	{"GetAIType", GetAIType, "ii"},
	{"GetTeamNum", GetTeamNum, "i"},
	{"GetTotalNum", GetTotalNum, ""},
	{"GetHighestHeight", GetHighestHeight, "i"},
	{"SetCameraAngle", SetCameraAngle, "ii"},
	{"AddCameraAngle", AddCameraAngle, "ii"},
	{"ClearCameraAngle", ClearCameraAngle, ""},
	{"RandCameraAngle", RandCameraAngle, ""},
	{"SelectNearestCameraAngle", SelectNearestCameraAngle, ""},
	{"SetCameraLocatioOffset", SetCameraLocatioOffset, "nnn"},
	{"SetCameraTargetOffset", SetCameraTargetOffset, "nnn"},
	{"SetStateTypeAnimation", SetStateTypeAnimation, "ss"},
	{"SetPlayerAttackCameraPosBack", SetPlayerAttackCameraPosBack, "n"},
	{"SetPlayerHittedCameraPosBack", SetPlayerHittedCameraPosBack, "n"},
	{"SetCommonAttackCameraPosSide", SetCommonAttackCameraPosSide, "n"},
	{"SetCommonAttackCameraPosHeight", SetCommonAttackCameraPosHeight, "n"},
	{"SetAttackCameraRotateSpeed", SetAttackCameraRotateSpeed, "n"},
	{"SetIdleCameraLRRotateSpeed", SetIdleCameraLRRotateSpeed, "n"},
	{"SetIdleCameraUDRotateSpeed", SetIdleCameraUDRotateSpeed, "n"},
	{"SetCameraInterPolatePosSpeed", SetCameraInterPolatePosSpeed, "n"},
	{"SetCameraInterPolateTargetPosSpeed", SetCameraInterPolateTargetPosSpeed, "n"},
	{"SetEffectPosName", SetEffectPosName, "ss"},
	{"SetEventEffectInfo", SetEventEffectInfo, "ssii"},
	{"SetSkillInfo", nullptr, ""},
	{"AddCharStateToSkillInfo", AddCharStateToSkillInfo, "is"},
	{"SetCharacterInfo", nullptr, ""},
	{"AddCharSkill", AddCharSkill, "si"},
	{"SetBasicAttack", SetBasicAttack, "si"},
	{"SetBasicAttackByCharacterID", SetBasicAttackByCharacterID, "iii"},
	{"GetStat", GetStat, "iii"},
	{"SetStat", SetStat, "iiin"},
	{"BattlePause", BattlePause, ""},
	{"BattleResume", BattleResume, ""},
	{"BattleEnd", BattleEnd, ""},
	{"PlayCutscene", nullptr, ""},
	{"KillCharacter", KillCharacter, "ii"},
	{"ReviveCharacter", ReviveCharacter, "iii"},
	{"StopAttack", StopAttack, "ii"},
	{"ResumeAttack", ResumeAttack, "ii"},
	{"ChangeState", ChangeState, "iis"},
	{"PlaySound", PlaySound, "ii"},
	{"ChangeTargetCharacter", nullptr, ""},
	{"HideCharacter", HideCharacter, "ii"},
	{"ShowCharacter", ShowCharacter, "ii"},
	{"HideAllCharacter", HideAllCharacter, ""},
	{"ShowAllCharacter", ShowAllCharacter, ""},
	{"SetSwitch", SetSwitch, "si"},
	{"GetSwitch", GetSwitch, "s"},
	{"ClearSwitch", ClearSwitch, ""},
	{"GetCharName", GetCharName, "ii"},
	{"GetCharState", GetCharState, "ii"},
	{"ScriptPlayEffect", ScriptPlayEffect, "siissi"},
	{"ScriptStopEffect", ScriptStopEffect, "s"},
	{"SetScriptTimer", SetScriptTimer, "si"},
	{"ChangeCharacter", ChangeCharacter, "iiss"},
	{"SetImmortal", SetImmortal, "iii"},
	{"trace", trace, "s"},
	{"AddCooperationSkillInfo", nullptr, ""},
	{"SetNextSkill", SetNextSkill, "iii#"},
	{"GetNextSkill", GetNextSkill, "i"},
	{"GetAliveTeamNum", GetAliveTeamNum, "i"},
	{"SetCinematicCamera", SetCinematicCamera, "iisi"},
	{"SummonCharacter", SummonCharacter, "iis"},
	{"ShowMessage", ShowMessage, "si"},
	{"SetAmbientColor", nullptr, ""},
	{"EnableBattleFog", EnableBattleFog, ""},
	{"SetBattleFogColor", SetBattleFogColor, "iii"},
	{"SetBattleFogStartEnd", SetBattleFogStartEnd, "nn"},
	{"SetBattleFogDensity", SetBattleFogDensity, "n"},
	{"DisableBattleFog", DisableBattleFog, ""},
	{"AddLimitBreakSkill", AddLimitBreakSkill, "sis"},
	{"AddAnimationEventTrans", AddAnimationEventTrans, "iss"},
	{"SetCameraMargin", SetCameraMargin, "iiii"},
	{"SetCameraInitialPos", SetCameraInitialPos, "iii"},
	{"AddXMLLimitBreakName", AddXMLLimitBreakName, "is"},
	{"SetNextAIAction", SetNextAIAction, "iiii#"},
	{"GetGreatestDamageSkill", GetGreatestDamageSkill, "iii"},
	{"GetBuffSkill", GetBuffSkill, "iiii"},
	{"GetKillImmediatlySkill", GetKillImmediatlySkill, "iiii"},
	{"SetTotalDamageShowSkill", SetTotalDamageShowSkill, "ii"},
	{"GetSkillAttack", GetSkillAttack, "i"},
	{"GetSkillDamage", GetSkillDamage, "i"},
	{"GetSkillMagicAttack", GetSkillMagicAttack, "i"},
	{"GetSkillMagicDamage", GetSkillMagicDamage, "i"},
	{"GetSkillElementType", GetSkillElementType, "i"},
	{"GetSkillElementValue", GetSkillElementValue, "i"},
	{"GetMovementStat", GetMovementStat, "ii"},
	{"GetMovedDistance", GetMovedDistance, "ii"},
	{"GetIsDebuff", GetIsDebuff, "iis"},
	{"SetBuffEffect", SetBuffEffect, "is"},
	{"GetCharSkillType", GetCharSkillType, "i"},
	{"GetPlayerID", GetPlayerID, ""},
	{"GetIsBuffExist", GetIsBuffExist, "iii"},
	{"GetSkillMPConsume", GetSkillMPConsume, "i"},
	{"PushBuffCandidate", PushBuffCandidate, "i"},
	{"ClearBuffCandidate", ClearBuffCandidate, ""},
	{"GetInBuffCandidate", GetInBuffCandidate, "iiii"},
	{"GetIsPerfectMove", GetIsPerfectMove, "ii"},
	{"GetIsBossStage", GetIsBossStage, ""},
	{"GetRandomSkill", GetRandomSkill, "ii"},
	{"GetRound", GetRound, "ii"},
	{"GetSkillTargetType", GetSkillTargetType, "i"},
	{"AddAnimationEventTransWithName", AddAnimationEventTransWithName, "isss"},
	{"GetQueueChainBonus", GetQueueChainBonus, "ii"},
	{"SelectBuffSkill", SelectBuffSkill, "iiii"},
	{"IsBossMonster", IsBossMonster, "ii"},
	{"TryToLoadEffects", TryToLoadEffects, "s"},
	{nullptr, nullptr, nullptr},
};

// Fills the table from regBattleGlue. The loop ends at the first row with a null name, so new rows
// belong above the closing one.
void Open(lua_State* L)
{
	LuaGlue::PushGlobalTable(L, "BL");
	for (const Function* function = regBattleGlue; function->name; ++function)
	{
		// Only the row's address is stored, which stays valid because the table is static. The
		// cast is needed as Lua takes a plain void pointer; dispatch reads the row as const again.
		lua_pushlightuserdata(L, const_cast<Function*>(function));
		lua_pushcclosure(L, battleglue::dispatch, 1);
		// The closure lies on top of the stack and the table below it, hence -2; setting the field
		// pops the closure and leaves the table for the next row.
		lua_setfield(L, -2, function->name);
	}
	// Takes the table off again, so the stack is as high as before the call.
	lua_pop(L, 1);
}

// Hands over the two hooks: the script manager gets Open itself, the battle manager gets the
// detour through the script manager's BattleInit. It has to run before a battle asks for its
// library.
void Register()
{
	CScriptManager::SetBattleLibrary(Open);
	CBattleManager::SetBattleLibraryOpener(battleglue::openThroughHost);
}

} // namespace BattleGlue
