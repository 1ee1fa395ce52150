// Script functions for combination animations, switches, dynamic obstacles and the removal of
// map objects from the level.
#include "app/glue/GameGlue.h"

#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/state/GameState.h"
#include "core/vector3d.h"
#include "game/actors/CAnimationHelper.h"
#include "game/world/CAxisCollideObject.h"
#include "game/world/CDynamicObstacle.h"
#include "game/world/CMapObject.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IGameBase.h"

namespace GameGlue
{

namespace
{
//! The map objects' and switches' script functions and their helpers.
namespace mapobjectglue
{

//! A flag argument: any non-zero number is true, fractions included.
bool Flag(lua_State* L, int arg)
{
	return luaL_checknumber(L, arg) != 0;
}

// Finds the object that argument arg names and returns it as a T only if its tag is exactly type
// and the cast succeeds. An unknown object, another kind of object and a failed cast all come back
// as null, which the functions below treat as nothing to do.
template <class T>
T* Typed(lua_State* L, int arg, pelune::u32 type)
{
	IGameBase* object = LuaGlue::GetObjectArg(L, arg);
	if (!object || object->GetObjectType() != type)
		return nullptr;
	return dynamic_cast<T*>(object);
}

CAnimationHelper* Combination(lua_State* L, int arg)
{
	return Typed<CAnimationHelper>(L, arg, GOT_ANIMATION_HELPER);
}

CSwitchObject* Switch(lua_State* L, int arg) { return Typed<CSwitchObject>(L, arg, GOT_SWITCH); }

// Hands the new object's index back to the script, or 0 when there is no game, no map manager or
// the object could not be made.
int AddAniObject(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const char* file = luaL_checkstring(L, 2);
	GameState* game = Game();
	CMapObject* made = game && game->m_pWorldMapMgr
		? game->m_pWorldMapMgr->AddMapObject(file, static_cast<int>(GOT_ANIMATION_HELPER), name)
		: nullptr;
	lua_pushnumber(L, made ? static_cast<lua_Number>(made->GetObjectIndex()) : 0);
	return 1;
}

// The strings are checked before the object is looked up, so a wrong argument raises a Lua error
// even when argument 1 names no combination object.
int SetActor(lua_State* L)
{
	const char* actor = luaL_checkstring(L, 2);
	const char* objectName = luaL_checkstring(L, 3);
	if (CAnimationHelper* combination = Combination(L, 1))
		combination->BindActor(actor, objectName);
	return 0;
}

// Starting goes through the game state, which takes the combination object and the clip name,
// while ending and stopping below act on the object directly.
int DoCombinationAnimation(lua_State* L)
{
	const char* animation = luaL_checkstring(L, 2);
	CAnimationHelper* combination = Combination(L, 1);
	GameState* game = Game();
	if (combination && game)
		game->DoCombinationAnimation(combination, animation);
	return 0;
}

int EndCombinationAnimation(lua_State* L)
{
	if (CAnimationHelper* combination = Combination(L, 1))
		combination->EndAnimation();
	return 0;
}

int StopCombinationAnimation(lua_State* L)
{
	if (CAnimationHelper* combination = Combination(L, 1))
		combination->StopAnimation();
	return 0;
}

int AddSwitchAction(lua_State* L)
{
	const pelune::s32 state = LuaGlue::CheckInt(L, 2);
	const char* animation = luaL_checkstring(L, 3);
	if (CSwitchObject* sw = Switch(L, 1))
		sw->AddAction(state, animation);
	return 0;
}

// An argument that is not a switch also gives 0, so a script cannot tell it from a switch whose
// current state is 0.
int GetSwitchState(lua_State* L)
{
	CSwitchObject* sw = Switch(L, 1);
	lua_pushnumber(L, sw ? static_cast<lua_Number>(sw->m_nCurrent) : 0);
	return 1;
}

int DoSwitchAction(lua_State* L)
{
	const pelune::s32 state = LuaGlue::CheckInt(L, 2);
	if (CSwitchObject* sw = Switch(L, 1))
		sw->DoSwitch(state);
	return 0;
}

int SetSwitchEnable(lua_State* L)
{
	const bool enable = Flag(L, 2);
	if (CSwitchObject* sw = Switch(L, 1))
		sw->m_bEnable = enable;
	return 0;
}

// The number is read as unsigned but kept in a signed field, hence the cast.
int SetSwitchQuest(lua_State* L)
{
	const pelune::u32 quest = LuaGlue::CheckUInt(L, 2);
	if (CSwitchObject* sw = Switch(L, 1))
		sw->m_nQuest = static_cast<int>(quest);
	return 0;
}

int SetObstacleActive(lua_State* L)
{
	const bool active = Flag(L, 2);
	if (CDynamicObstacle* obstacle = Typed<CDynamicObstacle>(L, 1, GOT_DYNAMIC_OBSTACLE))
		obstacle->SetActive(active);
	return 0;
}

//! Takes one object out of a collision list, keeping the others in their order.
void Forget(CAxisCollideObject* holder, const CAxisCollideObject* gone)
{
	// The list is copied because the holder's own one is emptied below and then refilled from this
	// copy.
	const std::vector<CAxisCollideObject*> kept = holder->GetCollisionList();
	// A holder that does not list the object is left untouched, so its list is not rebuilt for
	// nothing.
	bool listed = false;
	for (CAxisCollideObject* other : kept)
		listed = listed || other == gone;
	if (!listed)
		return;
	// With A, X, B listed and X gone, the list is emptied and A and B are added again in that
	// order.
	holder->ClearCollisionList();
	for (CAxisCollideObject* other : kept)
		if (other != gone)
			holder->AddAABBCollideObj(other);
}

int DeleteObject(lua_State* L)
{
	IGameBase* found = LuaGlue::GetObjectArg(L, 1);
	// Characters and other objects that are not map objects are refused here.
	if (!found || !IGameBase::IsMapObjectType(found->GetObjectType()))
		return 0;
	CMapObject* object = dynamic_cast<CMapObject*>(found);
	GameState* game = Game();
	if (!object || !game)
		return 0;
	// A combination object ends its animation and is dropped by the game state while the pointer
	// still refers to a live object.
	if (object->GetObjectType() == GOT_ANIMATION_HELPER)
		if (CAnimationHelper* combination = dynamic_cast<CAnimationHelper*>(object))
		{
			combination->EndAnimation();
			game->ForgetCombination(combination);
		}
	CAxisCollideObject* leader = dynamic_cast<CAxisCollideObject*>(game->GetLeader());
	// If the object has the focus, the focus and its effect are switched off and the leader's
	// whole collision list is emptied; otherwise the leader loses just this one entry.
	if (game->m_pFocusObject == object)
	{
		game->setFocusObject(nullptr);
		if (leader)
			leader->ClearCollisionList();
		game->SetFocusEffect(false, pelune::core::vector3df(0, 0, 0), 1.0f);
	}
	else if (leader)
		Forget(leader, object);
	// The objects it overlapped list it too (the pairs are mutual): none may keep a pointer
	// to it until the next broad-phase pass.
	const std::vector<CAxisCollideObject*> overlapped = object->GetCollisionList();
	// The loop runs over a copy, so changes to the collision lists cannot disturb it. An entry for
	// the object itself is skipped.
	for (CAxisCollideObject* other : overlapped)
		if (other != object)
			Forget(other, object);
	// The physics world lets go of the object first. The map manager's deletion comes last because
	// each step before it still uses the pointer, and nothing may use it afterwards.
	if (game->m_pPhysicsWorld)
		game->m_pPhysicsWorld->RemovePhysicsObj(object);
	if (game->m_pWorldMapMgr)
		game->m_pWorldMapMgr->DeleteMapObject(object);
	return 0;
}

} // namespace mapobjectglue
} // namespace

// Pairs each script name with its function; the null pair marks the end and has to stay last.
const LuaGlue::Body MapObjectBodies[] = {
	{"AddAniObject", mapobjectglue::AddAniObject},
	{"SetActor", mapobjectglue::SetActor},
	{"DoCombinationAnimation", mapobjectglue::DoCombinationAnimation},
	{"EndCombinationAnimation", mapobjectglue::EndCombinationAnimation},
	{"StopCombinationAnimation", mapobjectglue::StopCombinationAnimation},
	{"AddSwitchAction", mapobjectglue::AddSwitchAction},
	{"GetSwitchState", mapobjectglue::GetSwitchState},
	{"DoSwitchAction", mapobjectglue::DoSwitchAction},
	{"SetSwitchEnable", mapobjectglue::SetSwitchEnable},
	{"SetSwitchQuest", mapobjectglue::SetSwitchQuest},
	{"SetObstacleActive", mapobjectglue::SetObstacleActive},
	{"DeleteObject", mapobjectglue::DeleteObject},
	{nullptr, nullptr},
};

} // namespace GameGlue
