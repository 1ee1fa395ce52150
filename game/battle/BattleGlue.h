#ifndef KV_GAME_BATTLE_BATTLEGLUE_H
#define KV_GAME_BATTLE_BATTLEGLUE_H

#include "core/Types.h"
#include "game/rpg/CHARACTER_STATE.h"

struct lua_State;
class CBattleManager;
class CCharacterLogic;

//! The battle script library "BL": its registration table and the frame all its functions
//! share (argument checks, fighter addressing, state words as decimal text).
//!
//! Source files: BattleGlue.cpp (frame, fighter control, flow, diagnostics, the reference
//! table writers), BattleGlueStats.cpp (stat table and skill data), BattleGlueAI.cpp (AI
//! support), BattleGlueCamera.cpp (camera, fog, effects, sound, switches, timers, messages).
namespace BattleGlue
{
//! One registered function. Argument letters, all checked before the body runs: 'n' number,
//! 'i' integer (a number, truncated toward zero), 's' string (numbers pass); '#' checks as
//! many further numbers as the integer before it says (none when it is below 1).
struct Function
{
	const char* name;
	//! Null for a placeholder, which ignores its arguments.
	int (*body)(lua_State*);
	const char* arguments;
};

//! The 107 functions in their registration order, closed by an entry without a name.
extern const Function regBattleGlue[];

//! Opens the global table "BL" on the state (reusing the table when it exists).
void Open(lua_State* L);
//! Registers Open with the script host and the host's BattleInit with the battle manager,
//! so that every battle manager opens "BL" before its start-up scripts. Safe to repeat.
void Register();

// --- the frame, shared by the library's source files ---

//! The checked argument truncated toward zero (saturating at the int range).
pelune::s32 Int(lua_State* L, int arg);
float Num(lua_State* L, int arg);
//! The string argument (numbers converted); "" when absent.
const char* Str(lua_State* L, int arg);
//! The fighter of (team, index): team 0 or 1, index taken as unsigned 16 bits; null when
//! the database has none there.
CCharacterLogic* FighterAt(pelune::s32 team, pelune::s32 index);
//! The fighter addressed by the arguments arg (team) and arg + 1 (index).
CCharacterLogic* FighterArg(lua_State* L, int arg);
//! The fighter of a battle slot 0 to 5, or null.
CCharacterLogic* FighterInSlot(pelune::s32 slot);
//! The current battle manager, or null.
CBattleManager* Battle();
//! A state word from its decimal text (non-numeric text gives 0).
CHARACTER_STATE StateFromText(const char* text);
//! Pushes a state word as signed decimal text.
void PushState(lua_State* L, CHARACTER_STATE state);
//! Pushes a number.
int PushNumber(lua_State* L, float value);

//! Seeds the library's own generator (tests).
void SeedRand(pelune::u32 seed);

// --- bodies, by source file; each Lua name equals its function's name ---

// BattleGlue.cpp
int GetTeamNum(lua_State* L);
int GetTotalNum(lua_State* L);
int GetAliveTeamNum(lua_State* L);
int GetHighestHeight(lua_State* L);
int GetPlayerID(lua_State* L);
int IsBossMonster(lua_State* L);
int GetCharName(lua_State* L);
int GetCharState(lua_State* L);
int ChangeState(lua_State* L);
int KillCharacter(lua_State* L);
int ReviveCharacter(lua_State* L);
int ShowCharacter(lua_State* L);
int HideCharacter(lua_State* L);
int ShowAllCharacter(lua_State* L);
int HideAllCharacter(lua_State* L);
int StopAttack(lua_State* L);
int ResumeAttack(lua_State* L);
int SetImmortal(lua_State* L);
int SummonCharacter(lua_State* L);
int ChangeCharacter(lua_State* L);
int BattleEnd(lua_State* L);
int BattlePause(lua_State* L);
int BattleResume(lua_State* L);
int trace(lua_State* L);
int SetStateTypeAnimation(lua_State* L);
int SetEffectPosName(lua_State* L);
int SetBuffEffect(lua_State* L);
int SetEventEffectInfo(lua_State* L);
int AddAnimationEventTrans(lua_State* L);
int AddAnimationEventTransWithName(lua_State* L);

// BattleGlueStats.cpp
int GetStat(lua_State* L);
int SetStat(lua_State* L);
int GetIsDebuff(lua_State* L);
int GetIsBuffExist(lua_State* L);
int GetSkillAttack(lua_State* L);
int GetSkillDamage(lua_State* L);
int GetSkillMagicAttack(lua_State* L);
int GetSkillMagicDamage(lua_State* L);
int GetSkillElementType(lua_State* L);
int GetSkillElementValue(lua_State* L);
int GetSkillTargetType(lua_State* L);
int GetSkillMPConsume(lua_State* L);
int GetCharSkillType(lua_State* L);
int AddCharSkill(lua_State* L);
int AddLimitBreakSkill(lua_State* L);
int SetBasicAttack(lua_State* L);
int SetBasicAttackByCharacterID(lua_State* L);
int AddCharStateToSkillInfo(lua_State* L);
int AddXMLLimitBreakName(lua_State* L);
int SetTotalDamageShowSkill(lua_State* L);
//! The category of a skill id by its range (0 when none).
int SkillCategory(pelune::s32 skill);

// BattleGlueAI.cpp
int GetAIType(lua_State* L);
int SetNextAIAction(lua_State* L);
int SetNextSkill(lua_State* L);
int GetNextSkill(lua_State* L);
int GetRandomSkill(lua_State* L);
int GetBuffSkill(lua_State* L);
int SelectBuffSkill(lua_State* L);
int GetKillImmediatlySkill(lua_State* L);
int GetGreatestDamageSkill(lua_State* L);
int PushBuffCandidate(lua_State* L);
int ClearBuffCandidate(lua_State* L);
int GetInBuffCandidate(lua_State* L);
int GetQueueChainBonus(lua_State* L);
int GetRound(lua_State* L);
int GetIsPerfectMove(lua_State* L);
int GetMovedDistance(lua_State* L);
int GetMovementStat(lua_State* L);
int GetIsBossStage(lua_State* L);

// BattleGlueCamera.cpp
int SetCameraAngle(lua_State* L);
int AddCameraAngle(lua_State* L);
int ClearCameraAngle(lua_State* L);
int RandCameraAngle(lua_State* L);
int SelectNearestCameraAngle(lua_State* L);
int SetCameraLocatioOffset(lua_State* L);
int SetCameraTargetOffset(lua_State* L);
int SetPlayerAttackCameraPosBack(lua_State* L);
int SetPlayerHittedCameraPosBack(lua_State* L);
int SetCommonAttackCameraPosSide(lua_State* L);
int SetCommonAttackCameraPosHeight(lua_State* L);
int SetAttackCameraRotateSpeed(lua_State* L);
int SetIdleCameraLRRotateSpeed(lua_State* L);
int SetIdleCameraUDRotateSpeed(lua_State* L);
int SetCameraInterPolatePosSpeed(lua_State* L);
int SetCameraInterPolateTargetPosSpeed(lua_State* L);
int SetCameraMargin(lua_State* L);
int SetCameraInitialPos(lua_State* L);
int SetCinematicCamera(lua_State* L);
int EnableBattleFog(lua_State* L);
int DisableBattleFog(lua_State* L);
int SetBattleFogColor(lua_State* L);
int SetBattleFogStartEnd(lua_State* L);
int SetBattleFogDensity(lua_State* L);
int ScriptPlayEffect(lua_State* L);
int ScriptStopEffect(lua_State* L);
int TryToLoadEffects(lua_State* L);
int PlaySound(lua_State* L);
int SetSwitch(lua_State* L);
int GetSwitch(lua_State* L);
int ClearSwitch(lua_State* L);
int SetScriptTimer(lua_State* L);
int ShowMessage(lua_State* L);
//! The fog colour word of three channel values (first in the low byte), alpha 255.
pelune::u32 FogColorWord(pelune::s32 first, pelune::s32 second, pelune::s32 third);
} // namespace BattleGlue

#endif
