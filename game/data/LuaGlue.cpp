/*
 * Builds the Lua table "KV" and gives its functions one shared way in. Open turns each row of
 * regLuaGlue into a closure over dispatch, which checks the arguments by the row's letters,
 * applies the skip rule and calls the row's own body or the one SetBodies stored in g_aBodies. The
 * wait functions find the calling coroutine's record, mark it, register a listener when an event
 * is to end the wait, and yield. The pointers stored by SetGame and SetObjects serve the object
 * lookups, the skip test and some waits; while they are null, lookups find nothing and no skip is
 * reported.
 */
#include "game/data/LuaGlue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/os.h"
#include "game/data/CLuaObj.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CScriptManager.h"
#include "game/data/IScriptGame.h"
#include "game/data/VariableRes.h"
#include "game/data/IScriptObjects.h"

using pelune::s32;
using pelune::u32;

namespace
{

// Null until SetGame is called and after SetGame(null), so users test it first. Nothing here
// deletes it; the caller keeps ownership.
IScriptGame* g_pGame = nullptr;
// Null until SetObjects is called. Without it names and indices resolve to no object, except the
// name "char", which needs only g_pGame.
const IScriptObjects* g_pObjects = nullptr;
//! The registered family bodies, one per row of regLuaGlue.
int (*g_aBodies[256])(lua_State*) = {};

//! The record of the calling coroutine, or null after printing the message.
CLuaObj* callingCoroutine(lua_State* L, const char* function)
{
	// The thread's own record is tried first; the host's current record is the fallback for a
	// state that getChild does not know.
	CScriptManager* host = CScriptManager::GetInstance();
	CLuaObj* obj = host->getChild(L);
	if (!obj)
		obj = host->m_pCurrent;
	// Callers return 0 on null instead of yielding, so after this message the script simply runs
	// on without the wait.
	if (!obj)
		pelune::os::Printer::logf(pelune::ELL_ERROR, "!! Critical Script Error : Can't find child state in script manager [%s] ", function);
	return obj;
}

//! Marks the record as waiting, in the order the host reads it when the thread yields.
void markWaiting(CLuaObj* obj, lua_State* L, s32 status, s32 kind)
{
	obj->m_pThread = L;
	obj->m_nStatus = status;
	obj->m_nWaitKind = kind;
}

// Suspends the calling script for a number of milliseconds by leaving the duration in its record.
// No listener is added, unlike in the event waits.
int WaitTime(lua_State* L)
{
	// The argument is read before the record is touched: a bad value raises the Lua error and
	// leaves the record unmarked.
	const s32 ms = LuaGlue::CheckInt(L, 1);
	CLuaObj* obj = callingCoroutine(L, "WaitTime");
	if (!obj)
		return 0;
	obj->m_pThread = L;
	obj->m_nStatus = CLuaObj::ST_WAIT_TIME;
	obj->m_nWaitTime = static_cast<u32>(ms);
	// The record is reused from wait to wait, so the count of the last one must not carry over
	// into this one.
	obj->m_nElapsed = 0;
	obj->m_nWaitKind = CLuaObj::WK_TIME;
	// lua_yield has to be the return expression of a C function. The 0 means that no values are
	// handed to whoever resumed the thread.
	return lua_yield(L, 0);
}

// Suspends the script until a character's move event, but only if that character is moving now. In
// the other cases it returns at once and the script goes on.
int WaitMove(lua_State* L)
{
	const IGameBase* object = LuaGlue::GetObjectArg(L, 1);
	// The object may be a name or an index. An unknown one is no error here, since the letter 'o'
	// lets everything through; it just means there is nothing to wait for.
	if (!object || !g_pObjects || !g_pObjects->IsCharacter(object) || !g_pGame)
		return 0;
	// Either kind of scripted move counts, so one set bit of the two is enough to wait.
	const u32 moving = IScriptGame::MoveToBit | IScriptGame::MoveToKeepFacingBit;
	// A character at rest is not waited for: the script would otherwise be suspended with no move
	// under way to end the wait.
	if ((g_pGame->GetMovementState(object) & moving) == 0)
		return 0;
	CLuaObj* obj = callingCoroutine(L, "WaitMove");
	if (!obj)
		return 0;
	markWaiting(obj, L, CLuaObj::ST_WAIT_EVENT, CLuaObj::WK_MOVE);
	// The listener is keyed by the object's index, not its pointer, so a name and an index for the
	// same character lead to the same registration.
	CObjectEventListener::GetInstance()->AddListener_OnMove(obj, LuaGlue::ObjectIndex(object));
	return lua_yield(L, 0);
}

// Suspends the script until the named animation event of the object with this index. The index
// goes to the listener as given, without looking the object up.
int WaitAniEvent(lua_State* L)
{
	// CheckUInt turns negative numbers into 0, so -1 also means the camera here.
	const u32 index = LuaGlue::CheckUInt(L, 1);
	const char* name = luaL_checkstring(L, 2);
	CLuaObj* obj = callingCoroutine(L, "WaitAniEvent");
	if (!obj)
		return 0;
	markWaiting(obj, L, CLuaObj::ST_WAIT_EVENT, CLuaObj::WK_ANI_EVENT);
	// Index 0 is the cinematic camera, whose events come only while it animates.
	if (index == 0 && !(g_pGame && g_pGame->IsCameraAnimationRunning()))
		return 0;
	CObjectEventListener::GetInstance()->AddListener_OnAniCallback(obj, index, name);
	return lua_yield(L, 0);
}

// Suspends the script until the talk ends. Its row is SKIP_RETURNS, so during a cut-scene skip
// dispatch returns before this body and the script does not stop.
int WaitTalkEnd(lua_State* L)
{
	CLuaObj* obj = callingCoroutine(L, "WaitTalkEnd");
	if (!obj)
		return 0;
	markWaiting(obj, L, CLuaObj::ST_WAIT_EVENT, CLuaObj::WK_TALK_END);
	CObjectEventListener::GetInstance()->AddListener_OnTalkEnd(obj);
	return lua_yield(L, 0);
}

// Suspends the script until the battle ends. Its row is SKIP_NONE, so unlike WaitTalkEnd it still
// waits while a cut scene is being skipped.
int WaitBattle(lua_State* L)
{
	CLuaObj* obj = callingCoroutine(L, "WaitBattle");
	if (!obj)
		return 0;
	markWaiting(obj, L, CLuaObj::ST_WAIT_EVENT, CLuaObj::WK_BATTLE);
	CObjectEventListener::GetInstance()->AddListener_OnBattleEnd(obj);
	return lua_yield(L, 0);
}

// Suspends the script until the UI event with this id is reported to the listener.
int WaitUIEvent(lua_State* L)
{
	const s32 id = LuaGlue::CheckInt(L, 1);
	CLuaObj* obj = callingCoroutine(L, "WaitUIEvent");
	if (!obj)
		return 0;
	markWaiting(obj, L, CLuaObj::ST_WAIT_EVENT, CLuaObj::WK_UI_EVENT);
	// The id is read as signed and then reinterpreted, so -1 is registered as 4294967295.
	// CheckUInt would have made it 0, a different event.
	CObjectEventListener::GetInstance()->AddListener_OnUIEvent(obj, static_cast<u32>(id));
	return lua_yield(L, 0);
}

// Hands the script text to the manager together with the caller's record, then yields the caller.
// It sets no wait status itself; that is left to CallSubRoutineString.
int DoSubRoutineString(lua_State* L)
{
	const char* text = luaL_checkstring(L, 1);
	CLuaObj* obj = callingCoroutine(L, "DoSubRoutineString");
	if (!obj)
		return 0;
	CScriptManager::GetInstance()->CallSubRoutineString(obj, text);
	return lua_yield(L, 0);
}

// Writes the text as it stands; fputs adds no line break, so scripts put their own at the end.
int PrintLog(lua_State* L)
{
	std::fputs(luaL_checkstring(L, 1), stdout);
	return 0;
}

int Rand(lua_State* L)
{
	// Fifteen bits, as the scripts expect, and exact in a float.
	lua_pushnumber(L, static_cast<lua_Number>(pelune::os::rand15()));
	return 1;
}

// Remainder of two ints with C++ signs: the result follows the dividend. rest(-7, 3) gives -1,
// where Lua's own % operator gives 2.
int Rest(lua_State* L)
{
	const s32 a = LuaGlue::CheckInt(L, 1);
	const s32 b = LuaGlue::CheckInt(L, 2);
	// Tested after the conversion to int, so 0.5 counts as zero too. luaL_argerror raises the
	// script error and does not come back.
	if (b == 0)
		return luaL_argerror(L, 2, "division by zero");
	// INT32_MIN % -1 overflows in C++ because the quotient does not fit an int, so the
	// mathematical result 0 is given without dividing.
	lua_pushnumber(L, static_cast<lua_Number>(a == INT32_MIN && b == -1 ? 0 : a % b));
	return 1;
}

// Scales the vector in arguments 1 to 3 to the length in argument 4 and returns three numbers. For
// (3, 4, 0) and length 10 the scale is 10 / 5 = 2 and the result (6, 8, 0).
int VecNormalize(lua_State* L)
{
	const float x = static_cast<float>(lua_tonumber(L, 1));
	const float y = static_cast<float>(lua_tonumber(L, 2));
	const float z = static_cast<float>(lua_tonumber(L, 3));
	const float length = static_cast<float>(lua_tonumber(L, 4));
	const float scale = length / static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
	lua_pushnumber(L, x * scale);
	lua_pushnumber(L, y * scale);
	lua_pushnumber(L, z * scale);
	return 3;
}

// Dot product of the vectors in arguments 1 to 3 and 4 to 6. (1, 2, 3) and (4, 5, 6) give 10 + 4 +
// 18 = 32.
int VecDot(lua_State* L)
{
	float v[6];
	for (int i = 0; i < 6; ++i)
		v[i] = static_cast<float>(lua_tonumber(L, i + 1));
	// The y product comes first in the sum. Float addition rounds after each step, so another
	// order can change the last digits of the result.
	lua_pushnumber(L, v[1] * v[4] + v[0] * v[3] + v[2] * v[5]);
	return 1;
}

// Turns a name into the index that other functions accept as an object argument. A name that finds
// nothing gives 0 and not nil, so scripts compare with 0.
int GetObject(lua_State* L)
{
	const IGameBase* object = LuaGlue::GetBaseObject(luaL_checkstring(L, 1));
	lua_pushnumber(L, object ? static_cast<lua_Number>(LuaGlue::ObjectIndex(object)) : 0);
	return 1;
}

int GetDeviceCapability(lua_State* L)
{
	lua_pushnumber(L, static_cast<lua_Number>(VariableRes::s_DeviceCapability));
	return 1;
}

// Ends a running cut-scene skip at this place in the script, so the functions after it work
// normally again. Its row is SKIP_OWN, because with SKIP_RETURNS dispatch would leave before the
// skip could be stopped.
int CheckPoint(lua_State*)
{
	// A true result also proves that g_pGame is set, which is why the call below needs no test of
	// its own.
	if (LuaGlue::IsCutSceneSkip())
		g_pGame->StopCutSceneSkip();
	return 0;
}

//! Groups of `size` numbers from `arg` on, up to a group of zeros; running out is an error.
void checkZeroEndedGroups(lua_State* L, int arg, int size)
{
	for (;; arg += size)
	{
		// With size 2 the arguments 1, 2, 0, 0 pass: the first group is not all zero, the second
		// ends the list. A group such as 0, 5 does not end it.
		bool zero = true;
		// luaL_checknumber stands before the && so that each number of the group is checked, even
		// once a non-zero one has been seen.
		for (int k = 0; k < size; ++k)
			zero = luaL_checknumber(L, arg + k) == 0 && zero;
		if (zero)
			return;
	}
}

//! Every "KV" function: arguments first, then the skip test, then the body.
int dispatch(lua_State* L)
{
	// The row travels as light userdata in the closure's only upvalue. regLuaGlue is static, so
	// the pointer stays valid for every Lua state.
	const LuaGlue::Function* function =
		static_cast<const LuaGlue::Function*>(lua_touserdata(L, lua_upvalueindex(1)));
	// Runs before the skip test, so a wrong argument raises its error even while a cut scene is
	// skipped.
	LuaGlue::CheckArguments(L, function->arguments);
	if (function->skip == LuaGlue::SKIP_RETURNS && LuaGlue::IsCutSceneSkip())
		return 0;
	// The row's position in the table is also its slot in g_aBodies. The slot is read at each
	// call, so bodies may be set, changed or taken back after Open.
	int (*body)(lua_State*) = function->body ? function->body : g_aBodies[function - LuaGlue::regLuaGlue];
	return body ? body(L) : 0;
}

} // namespace

namespace LuaGlue
{

// The rows without a body here take the game's body (SetBodies).
const Function regLuaGlue[] = {
	{"WaitTime", WaitTime, "i", SKIP_RETURNS, FAM_FRAME},
	{"WaitMove", WaitMove, "o", SKIP_RETURNS, FAM_FRAME},
	{"WaitAniEvent", WaitAniEvent, "us", SKIP_NONE, FAM_FRAME},
	{"WaitTalkEnd", WaitTalkEnd, "", SKIP_RETURNS, FAM_FRAME},
	{"WaitBattle", WaitBattle, "", SKIP_NONE, FAM_FRAME},
	{"WaitUIEvent", WaitUIEvent, "i", SKIP_RETURNS, FAM_FRAME},
	{"DoSubRoutineString", DoSubRoutineString, "s", SKIP_NONE, FAM_FRAME},
	{"PrintLog", PrintLog, "s", SKIP_NONE, FAM_FRAME},
	{"rand", Rand, "", SKIP_NONE, FAM_FRAME},
	{"rest", Rest, "ii", SKIP_NONE, FAM_FRAME},
	{"VecNormalize", VecNormalize, "nnnn", SKIP_NONE, FAM_FRAME},
	{"VecDot", VecDot, "nnnnnn", SKIP_NONE, FAM_FRAME},
	{"SetStartMap", nullptr, "s", SKIP_NONE, FAM_FLOW},
	{"AddStartQuest", nullptr, "u", SKIP_NONE, FAM_FLOW},
	{"SetGameState", nullptr, "i", SKIP_NONE, FAM_FLOW},
	{"SetNextMap", nullptr, "ss", SKIP_NONE, FAM_FLOW},
	{"AddLevelProperty", nullptr, "s", SKIP_NONE, FAM_FLOW},
	{"JumpNextMap", nullptr, "", SKIP_NONE, FAM_FLOW},
	{"SetCameraFarClip", nullptr, "n", SKIP_NONE, FAM_CAMERA},
	{"SetFogColor", nullptr, "iii", SKIP_NONE, FAM_CAMERA},
	{"SetFogDistance", nullptr, "nn", SKIP_NONE, FAM_CAMERA},
	{"SetFogEnable", nullptr, "f", SKIP_NONE, FAM_CAMERA},
	{"SetBGAmbientColor", nullptr, "iii", SKIP_NONE, FAM_CAMERA},
	{"SetMapState", nullptr, "si", SKIP_NONE, FAM_FLOW},
	{"GetMapState", nullptr, "s", SKIP_NONE, FAM_FLOW},
	{"SetCameraPos", nullptr, "nnn", SKIP_NONE, FAM_CAMERA},
	{"SetCameraTarget", nullptr, "nnn", SKIP_NONE, FAM_CAMERA},
	{"SetCameraFollow", nullptr, "u", SKIP_NONE, FAM_CAMERA},
	{"SetCameraFollowOffset", nullptr, "nnn", SKIP_NONE, FAM_CAMERA},
	{"SetCameraFollowTargetOffset", nullptr, "nnn", SKIP_NONE, FAM_CAMERA},
	{"SetCameraSpeed", nullptr, "nn", SKIP_NONE, FAM_CAMERA},
	{"GetCameraPos", nullptr, "", SKIP_NONE, FAM_CAMERA},
	{"GetCameraDir", nullptr, "", SKIP_NONE, FAM_CAMERA},
	{"SetCameraDir", nullptr, "nnn", SKIP_NONE, FAM_CAMERA},
	{"DoCameraRotate", nullptr, "ii", SKIP_NONE, FAM_CAMERA},
	{"LoadCameraAni", nullptr, "s", SKIP_NONE, FAM_CAMERA},
	{"DoCameraAni", nullptr, "sun", SKIP_NONE, FAM_CAMERA},
	{"DoCameraAniWorld", nullptr, "snnnn", SKIP_NONE, FAM_CAMERA},
	{"StopCameraAni", nullptr, "", SKIP_NONE, FAM_CAMERA},
	{"SetCamDefaultDist", nullptr, "n", SKIP_NONE, FAM_CAMERA},
	{"SetCamDefaultOffset", nullptr, "nn", SKIP_NONE, FAM_CAMERA},
	{"AddEnvEffect", nullptr, "suu", SKIP_NONE, FAM_FLOW},
	{"SetPostEffect", nullptr, "s", SKIP_NONE, FAM_FLOW},
	{"QuestDic_Add", nullptr, "u", SKIP_NONE, FAM_QUEST},
	{"QuestDic_AddTarget", nullptr, "uutu", SKIP_NONE, FAM_QUEST},
	{"QuestDic_Link", nullptr, "uu", SKIP_NONE, FAM_QUEST},
	{"QuestDic_RegEvent", nullptr, "uuts", SKIP_NONE, FAM_QUEST},
	{"QuestDic_SetString", nullptr, "uiii", SKIP_NONE, FAM_QUEST},
	{"QuestDic_SetLog", nullptr, "ui", SKIP_NONE, FAM_QUEST},
	{"QuestDic_SetNaviTarget", nullptr, "ussnnn", SKIP_NONE, FAM_QUEST},
	{"RegLevelLink", nullptr, "ssss", SKIP_NONE, FAM_FLOW},
	{"QuestDic_MapOpen", nullptr, "su", SKIP_NONE, FAM_QUEST},
	{"QuestDic_ChapterMove", nullptr, "uu", SKIP_NONE, FAM_QUEST},
	{"RegTrophy", nullptr, "uuuuN", SKIP_NONE, FAM_QUEST},
	{"DoTrophyComplete", nullptr, "u", SKIP_NONE, FAM_QUEST},
	{"AddQuest", nullptr, "u", SKIP_NONE, FAM_QUEST},
	{"IsQuestHave", nullptr, "u", SKIP_NONE, FAM_QUEST},
	{"IsQuestDone", nullptr, "u", SKIP_NONE, FAM_QUEST},
	{"DoQuestComplete", nullptr, "u", SKIP_NONE, FAM_QUEST},
	{"DoQuestCompleteForce", nullptr, "u", SKIP_NONE, FAM_QUEST},
	{"SetQuestReward", nullptr, "uuu", SKIP_NONE, FAM_QUEST},
	{"AddPartyMember", nullptr, "ssi", SKIP_NONE, FAM_PARTY},
	{"RemovePartyMember", nullptr, "s", SKIP_NONE, FAM_PARTY},
	{"GetLeaderName", nullptr, "", SKIP_NONE, FAM_PARTY},
	{"IsExistParty", nullptr, "s", SKIP_NONE, FAM_PARTY},
	{"ChangeLeader", nullptr, "s", SKIP_NONE, FAM_PARTY},
	{"MemorizeEntry", nullptr, "", SKIP_NONE, FAM_PARTY},
	{"GetMemorizedMember", nullptr, "", SKIP_NONE, FAM_PARTY},
	{"SetResourcePath", nullptr, "sss", SKIP_NONE, FAM_FLOW},
	{"SetCharLOD", nullptr, "suss", SKIP_NONE, FAM_FLOW},
	{"SetResourceBound", nullptr, "sii", SKIP_NONE, FAM_FLOW},
	{"SetUIVisible", nullptr, "uF", SKIP_RETURNS, FAM_DIALOGUE},
	{"SetDialogText", nullptr, "s", SKIP_NONE, FAM_DIALOGUE},
	{"SetDialogNameText", nullptr, "s", SKIP_NONE, FAM_DIALOGUE},
	{"SetDialog", nullptr, "ss", SKIP_NONE, FAM_DIALOGUE},
	{"GetText", nullptr, "u", SKIP_NONE, FAM_DIALOGUE},
	{"GetStr", nullptr, "u", SKIP_NONE, FAM_DIALOGUE},
	{"ShowPopUpDialog", nullptr, "ss", SKIP_NONE, FAM_DIALOGUE},
	{"ShowGetItemText", nullptr, "s", SKIP_NONE, FAM_DIALOGUE},
	{"SetFade", nullptr, "fif", SKIP_RETURNS, FAM_CAMERA},
	{"ShowPopUpDialog_voice", nullptr, "uu", SKIP_NONE, FAM_DIALOGUE},
	{"SetDialog_voice", nullptr, "uu", SKIP_OWN, FAM_DIALOGUE},
	{"ShowChapterMove", nullptr, "u", SKIP_NONE, FAM_DIALOGUE},
	{"ShowMapTitle", nullptr, "i", SKIP_NONE, FAM_DIALOGUE},
	{"SetNaviVisible", nullptr, "f", SKIP_NONE, FAM_FLOW},
	{"SetNaviTarget", nullptr, "nnn", SKIP_NONE, FAM_FLOW},
	{"SetNaviTargetName", nullptr, "s", SKIP_NONE, FAM_FLOW},
	{"GetObject", GetObject, "s", SKIP_NONE, FAM_FRAME},
	{"GetPosition", nullptr, "o", SKIP_NONE, FAM_MOTION},
	{"SetPosition", nullptr, "onnn", SKIP_NONE, FAM_MOTION},
	{"GetDir", nullptr, "o", SKIP_NONE, FAM_MOTION},
	{"MoveTo", nullptr, "onnn", SKIP_OWN, FAM_MOTION},
	{"MoveToEx", nullptr, "onnnsnf", SKIP_OWN, FAM_MOTION},
	{"DirTo", nullptr, "onn", SKIP_NONE, FAM_MOTION},
	{"DirToTarget", nullptr, "oo", SKIP_NONE, FAM_MOTION},
	{"SetDirTarget", nullptr, "oo", SKIP_NONE, FAM_MOTION},
	{"StopMove", nullptr, "o", SKIP_NONE, FAM_MOTION},
	{"PlayAni", nullptr, "osf", SKIP_NONE, FAM_MOTION},
	{"DoBattle", nullptr, "sssssss", SKIP_NONE, FAM_BATTLE},
	{"DoBattle_Base", nullptr, "ssss", SKIP_NONE, FAM_BATTLE},
	{"DoBattle_Memorize", nullptr, "ssss", SKIP_NONE, FAM_BATTLE},
	{"SetCurBattleDir", nullptr, "nn", SKIP_NONE, FAM_BATTLE},
	{"AddNPC", nullptr, "ssnnn", SKIP_NONE, FAM_NPC},
	{"DeleteNPC", nullptr, "s", SKIP_NONE, FAM_NPC},
	{"PlayEffect", nullptr, "snnni", SKIP_NONE, FAM_MOTION},
	{"StopEffect", nullptr, "u", SKIP_NONE, FAM_MOTION},
	{"SetNPCTendency", nullptr, "ui", SKIP_NONE, FAM_NPC},
	{"SetNpcActivityType", nullptr, "oi", SKIP_NONE, FAM_NPC},
	{"SetNPCRoutes", nullptr, "o3", SKIP_NONE, FAM_NPC},
	{"AddAniObject", nullptr, "ss", SKIP_NONE, FAM_MAP_OBJECT},
	{"SetActor", nullptr, "oss", SKIP_NONE, FAM_MAP_OBJECT},
	{"DoCombinationAnimation", nullptr, "os", SKIP_NONE, FAM_MAP_OBJECT},
	{"EndCombinationAnimation", nullptr, "o", SKIP_NONE, FAM_MAP_OBJECT},
	{"StopCombinationAnimation", nullptr, "o", SKIP_NONE, FAM_MAP_OBJECT},
	{"SetHoldAir", nullptr, "of", SKIP_NONE, FAM_MOTION},
	{"AddSwitchAction", nullptr, "ois", SKIP_NONE, FAM_MAP_OBJECT},
	{"GetSwitchState", nullptr, "o", SKIP_NONE, FAM_MAP_OBJECT},
	{"DoSwitchAction", nullptr, "oi", SKIP_NONE, FAM_MAP_OBJECT},
	{"SetSwitchEnable", nullptr, "of", SKIP_NONE, FAM_MAP_OBJECT},
	{"SetSwitchQuest", nullptr, "ou", SKIP_NONE, FAM_MAP_OBJECT},
	{"SetObstacleActive", nullptr, "of", SKIP_NONE, FAM_MAP_OBJECT},
	{"DeleteObject", nullptr, "o", SKIP_NONE, FAM_MAP_OBJECT},
	{"SetNPCActRange", nullptr, "on", SKIP_NONE, FAM_NPC},
	{"SetNPCActMaxTime", nullptr, "ou", SKIP_NONE, FAM_NPC},
	{"SetNPCSightRange", nullptr, "on", SKIP_NONE, FAM_NPC},
	{"SetNPCTalkRange", nullptr, "on", SKIP_NONE, FAM_NPC},
	{"SetNormalTalk", nullptr, "us", SKIP_NONE, FAM_DIALOGUE},
	{"SetNormalTalkList", nullptr, "u2", SKIP_NONE, FAM_DIALOGUE},
	{"GetNpcTalkListStart", nullptr, "u", SKIP_NONE, FAM_DIALOGUE},
	{"GetNpcTalkListEnd", nullptr, "u", SKIP_NONE, FAM_DIALOGUE},
	{"Get_TalkList_Name", nullptr, "u", SKIP_NONE, FAM_DIALOGUE},
	{"Get_TalkList_Text", nullptr, "u", SKIP_NONE, FAM_DIALOGUE},
	{"SetNpcTalkUIVisible", nullptr, "", SKIP_RETURNS, FAM_DIALOGUE},
	{"SetNpcTalkPos", nullptr, "onnnn", SKIP_NONE, FAM_DIALOGUE},
	{"GetCharacterLevel", nullptr, "n", SKIP_NONE, FAM_PARTY},
	{"LearnSkill", nullptr, "ssF", SKIP_NONE, FAM_PARTY},
	{"GetLevelName", nullptr, "", SKIP_NONE, FAM_FLOW},
	{"GetPlayAnimationName", nullptr, "o", SKIP_NONE, FAM_MOTION},
	{"SetVendorItemTable", nullptr, "onS", SKIP_NONE, FAM_ITEM},
	{"SetVendorSPItem", nullptr, "onS", SKIP_NONE, FAM_ITEM},
	{"LoadAnimation", nullptr, "os", SKIP_NONE, FAM_MOTION},
	{"LoadDefaultAnimation", nullptr, "o", SKIP_NONE, FAM_MOTION},
	{"LoadDefaultAnimation", nullptr, "o", SKIP_NONE, FAM_MOTION},
	{"ChangeCharacterMesh", nullptr, "oss", SKIP_NONE, FAM_MOTION},
	{"GetPlayerCondition", nullptr, "osn", SKIP_NONE, FAM_PARTY},
	{"GetHP", nullptr, "o", SKIP_NONE, FAM_PARTY},
	{"GetMP", nullptr, "o", SKIP_NONE, FAM_PARTY},
	{"GetEventCheck", nullptr, "o", SKIP_NONE, FAM_PARTY},
	{"SetEventCheck", nullptr, "ou", SKIP_NONE, FAM_PARTY},
	{"IsSkillCheck", nullptr, "os", SKIP_NONE, FAM_PARTY},
	{"IsDeBuffEnable", nullptr, "os", SKIP_NONE, FAM_PARTY},
	{"AddSkill", nullptr, "si", SKIP_NONE, FAM_PARTY},
	{"AddItemName", nullptr, "su", SKIP_NONE, FAM_ITEM},
	{"AddItem", nullptr, "uu", SKIP_NONE, FAM_ITEM},
	{"RemoveItem", nullptr, "uu", SKIP_NONE, FAM_ITEM},
	{"ExistItem", nullptr, "u", SKIP_NONE, FAM_ITEM},
	{"AddGold", nullptr, "i", SKIP_NONE, FAM_ITEM},
	{"InitEquipment", nullptr, "os", SKIP_NONE, FAM_ITEM},
	{"AddEquipment", nullptr, "os", SKIP_NONE, FAM_ITEM},
	{"AddLimitTime", nullptr, "siii#", SKIP_NONE, FAM_RACE},
	{"ZadozodRide", nullptr, "o", SKIP_NONE, FAM_RACE},
	{"ZadozodWalk", nullptr, "o", SKIP_NONE, FAM_RACE},
	{"PlayBGM_Script", nullptr, "s", SKIP_NONE, FAM_SOUND},
	{"PlaySound_Script", nullptr, "s", SKIP_RETURNS, FAM_SOUND},
	{"PlayEventSound_Script", nullptr, "s", SKIP_RETURNS, FAM_SOUND},
	{"PlayStepSound_Script", nullptr, "s", SKIP_NONE, FAM_SOUND},
	{"SetBattleCanEvade", nullptr, "F", SKIP_NONE, FAM_BATTLE},
	{"SetZaveraCamera", nullptr, "nnnnnn", SKIP_NONE, FAM_RACE},
	{"StartZaveraRace", nullptr, "is", SKIP_NONE, FAM_RACE},
	{"SetZaveraMeshName", nullptr, "sss", SKIP_NONE, FAM_RACE},
	{"SetZaveraFlagEffectName", nullptr, "s", SKIP_NONE, FAM_RACE},
	{"SetZaveraLootRadius", nullptr, "n", SKIP_NONE, FAM_RACE},
	{"SetZaveraRaceTimes", nullptr, "iiiii", SKIP_NONE, FAM_RACE},
	{"SetZaveraNextState", nullptr, "", SKIP_NONE, FAM_RACE},
	{"ZaveraPlayAnimation", nullptr, "sn", SKIP_NONE, FAM_RACE},
	{"SetZaveraRaceSpeedUpRate", nullptr, "n", SKIP_NONE, FAM_RACE},
	{"SetZaveraRaceSpeedDownRate", nullptr, "n", SKIP_NONE, FAM_RACE},
	{"SetZaveraRaceInitialSpeed", nullptr, "n", SKIP_NONE, FAM_RACE},
	{"SetZaveraRaceLimitSpeed", nullptr, "n", SKIP_NONE, FAM_RACE},
	{"SetRideImpossibleMap", nullptr, "sN", SKIP_NONE, FAM_FLOW},
	{"GetCharIndex", nullptr, "s", SKIP_NONE, FAM_PARTY},
	{"UI_Race_HandlingSense", nullptr, "n", SKIP_NONE, FAM_RACE},
	{"UI_Race_SpeedMultiply", nullptr, "n", SKIP_NONE, FAM_RACE},
	{"CheckPoint", CheckPoint, "", SKIP_OWN, FAM_FRAME},
	{"SetPlayerCondition", nullptr, "ssF", SKIP_NONE, FAM_PARTY},
	{"GetOffZavera", nullptr, "o", SKIP_NONE, FAM_RACE},
	{"SetCallBackPopup", nullptr, "ui", SKIP_NONE, FAM_DIALOGUE},
	{"SetZaveraDisregard", nullptr, "oi", SKIP_NONE, FAM_RACE},
	{"SetPlayerDisregard", nullptr, "f", SKIP_NONE, FAM_PARTY},
	{"SetVisibleMapObject", nullptr, "f", SKIP_NONE, FAM_FLOW},
	{"SetVisibleWeapon", nullptr, "oF", SKIP_NONE, FAM_ITEM},
	{"AddVendorItemTable", nullptr, "os", SKIP_NONE, FAM_ITEM},
	{"GetDeviceCapability", GetDeviceCapability, "", SKIP_NONE, FAM_FRAME},
	{"SetSoundMap", nullptr, "sss", SKIP_NONE, FAM_SOUND},
	{"IsZavera", nullptr, "o", SKIP_NONE, FAM_RACE},
	{"AddWeapon", nullptr, "ossF", SKIP_NONE, FAM_ITEM},
	{"AddWeapon_PlayerType", nullptr, "os", SKIP_NONE, FAM_ITEM},
	{"PlayAmbientSound", nullptr, "s", SKIP_NONE, FAM_SOUND},
	{"StopAmbientSound", nullptr, "", SKIP_NONE, FAM_SOUND},
	{"PlayStartBGM", nullptr, "s", SKIP_NONE, FAM_SOUND},
	{"SetCurrentCamera", nullptr, "nnnnnn", SKIP_NONE, FAM_CAMERA},
	{"SetIsNpcTalk", nullptr, "F", SKIP_NONE, FAM_DIALOGUE},
	{"PlayAmbient_Script", nullptr, "s", SKIP_NONE, FAM_SOUND},
	{"PlayLevelAmbient_Script", nullptr, "s", SKIP_NONE, FAM_SOUND},
	{nullptr, nullptr, nullptr, SKIP_NONE, FAM_FRAME},
};

// Walks the letters and the arguments side by side, one letter per argument: "sun" wants a string,
// then two numbers. The closing letters return, since they cover a variable number of arguments
// and no letter may follow them.
void CheckArguments(lua_State* L, const char* letters)
{
	int arg = 1;
	for (const char* c = letters; *c; ++c, ++arg)
	{
		switch (*c)
		{
		case 's':
			// Lua accepts numbers as strings here, and converts them in place on the stack.
			luaL_checkstring(L, arg);
			break;
		// Any value passes, even a missing one. GetObjectArg later treats what it cannot use as no
		// object.
		case 'o':
		case 't':
			break;
		// The values that follow are optional and go unchecked; the body reads them itself.
		case 'N':
		case 'S':
			return;
		case '2':
		case '3':
			// The digit is the group size: '3' - '0' is 3.
			checkZeroEndedGroups(L, arg, *c - '0');
			return;
		case '#':
			// The count is the argument just before. In "siii#" that is argument 4, so a count of
			// 3 checks arguments 5, 6 and 7. Zero or a negative count checks none.
			for (s32 k = 0, count = CheckInt(L, arg - 1); k < count; ++k)
				luaL_checknumber(L, arg + k);
			return;
		// The letters n, i, u, f and F all need just a Lua number here. How it is rounded or
		// clamped is up to the body, for instance through CheckInt.
		default:
			luaL_checknumber(L, arg);
			break;
		}
	}
}

// Leaves exactly one new value on the stack, the table, which the caller must pop. An existing
// table is kept with its entries; a value of another type is replaced.
void PushGlobalTable(lua_State* L, const char* name)
{
	lua_getglobal(L, name);
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		lua_newtable(L);
		// lua_setglobal pops what it stores, so a second reference is pushed for it and the first
		// stays for the caller.
		lua_pushvalue(L, -1);
		lua_setglobal(L, name);
	}
}

// Fills the table from the registration rows and leaves the stack as it found it. It needs no
// bodies yet, as dispatch looks them up when called.
void Open(lua_State* L)
{
	PushGlobalTable(L, "KV");
	for (const Function* function = regLuaGlue; function->name; ++function)
	{
		// Lua takes a plain void pointer, hence the cast; dispatch turns it back into a pointer to
		// const and never writes through it.
		lua_pushlightuserdata(L, const_cast<Function*>(function));
		lua_pushcclosure(L, dispatch, 1);
		// At this point the closure is on top and the table below it, at -2. For a name listed
		// twice, the later row replaces the earlier one.
		lua_setfield(L, -2, function->name);
	}
	lua_pop(L, 1);
}

// Rows index g_aBodies directly, so a table grown past 256 rows, the closing one included, must
// stop the build and not write outside the array.
static_assert(sizeof(regLuaGlue) / sizeof(regLuaGlue[0]) <= sizeof(g_aBodies) / sizeof(g_aBodies[0]),
	"one body slot a row");

// Matches each entry against the whole table. A null list gives nothing and returns 0.
int SetBodies(const Body* bodies)
{
	int given = 0;
	for (const Body* entry = bodies; entry && entry->name; ++entry)
	{
		bool found = false;
		for (const Function* function = regLuaGlue; function->name; ++function)
		{
			// Rows with a body of their own cannot be overridden. An entry named "WaitTime"
			// therefore matches no row and is logged as unknown.
			if (function->body || std::strcmp(function->name, entry->name) != 0)
				continue;
			g_aBodies[function - regLuaGlue] = entry->body;
			found = true;
			// The search does not stop at the first match. "LoadDefaultAnimation" has two rows, so
			// this one entry fills two slots and counts as 2; a null body that clears a slot
			// counts as well.
			++given;
		}
		if (!found)
			pelune::os::Printer::log("KV: no function to give a body", entry->name, pelune::ELL_WARNING);
	}
	return given;
}

// Gives the body without dispatch around it, so a direct caller gets neither the argument check
// nor the skip test. A null name ends the loop at once and gives null.
int (*GetBody(const char* name))(lua_State*)
{
	for (const Function* function = regLuaGlue; name && function->name; ++function)
		if (std::strcmp(function->name, name) == 0)
			return function->body ? function->body : g_aBodies[function - regLuaGlue];
	return nullptr;
}

void SetGame(IScriptGame* game)
{
	g_pGame = game;
}

void SetObjects(const IScriptObjects* objects)
{
	g_pObjects = objects;
}

// 0 stands for a null object as well as for a missing index, so it cannot tell the two apart.
u32 ObjectIndex(const IGameBase* object)
{
	return object && g_pObjects ? g_pObjects->GetObjectIndex(object) : 0;
}

bool IsCutSceneSkip()
{
	return g_pGame && g_pGame->IsCutSceneSkip();
}

// The registered objects come first, so a real object named "char" hides the party leader. The
// leader is asked for afresh on each call, which makes "char" follow a change of leader.
IGameBase* GetBaseObject(const char* name)
{
	if (!name)
		return nullptr;
	if (IGameBase* object = g_pObjects ? g_pObjects->FindObject(name) : nullptr)
		return object;
	if (std::strcmp(name, "char") == 0 && g_pGame)
		return g_pGame->GetLeader();
	return nullptr;
}

IGameBase* GetBaseObject(unsigned int index)
{
	return g_pObjects ? g_pObjects->FindObject(static_cast<u32>(index)) : nullptr;
}

// Goes by the value's real type, so the string "12" is looked up as a name and only the number 12
// as an index. Nil, a missing argument and other types give null without an error.
IGameBase* GetObjectArg(lua_State* L, int arg)
{
	switch (lua_type(L, arg))
	{
	case LUA_TSTRING:
		return GetBaseObject(lua_tostring(L, arg));
	case LUA_TNUMBER:
		return GetBaseObject(ToUInt(static_cast<float>(lua_tonumber(L, arg))));
	default:
		return nullptr;
	}
}

// Cuts the fraction off: 2.9 gives 2 and -2.9 gives -2. The tests come first because casting a
// float outside the target range is undefined in C++.
s32 ToInt(float value)
{
	// Only NaN differs from itself, and it would slip through both range tests below.
	if (value != value)
		return 0;
	if (value <= -2147483648.0f)
		return INT32_MIN;
	// INT32_MAX has no exact float. The bound is 2 to the power 31, the first float too large, and
	// the one just below it, 2147483520, still fits.
	if (value >= 2147483648.0f)
		return INT32_MAX;
	return static_cast<s32>(value);
}

// Like ToInt, but with the range starting at 0: -5 gives 0, 3.7 gives 3, and 2 to the power 32 or
// more gives UINT32_MAX.
u32 ToUInt(float value)
{
	// Written as a negated comparison so that NaN, for which every comparison is false, also ends
	// up as 0.
	if (!(value > 0.0f))
		return 0;
	if (value >= 4294967296.0f)
		return UINT32_MAX;
	return static_cast<u32>(value);
}

// Raises the script error if the argument is no number. The value passes through a float, so whole
// numbers are exact up to 16777216 and may be rounded beyond.
s32 CheckInt(lua_State* L, int arg)
{
	return ToInt(static_cast<float>(luaL_checknumber(L, arg)));
}

u32 CheckUInt(lua_State* L, int arg)
{
	return ToUInt(static_cast<float>(luaL_checknumber(L, arg)));
}

} // namespace LuaGlue
