// Script functions that place, walk, turn and animate objects and play free effects.
#include "app/glue/GameGlue.h"

#include <cmath>
#include <cstdio>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/Application.h"
#include "app/state/GameState.h"
#include "core/CMatrix4.h"
#include "core/vector3d.h"
#include "game/actors/CCharacter.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/data/CResourceDic.h"
#include "game/data/VariableRes.h"
#include "game/rpg/CPlayer.h"
#include "game/world/CMapObject.h"
#include "game/world/IGameBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "core/os.h"

using pelune::core::vector3df;

namespace GameGlue
{

namespace
{
//! The characters' movement, animation and effect script functions and their helpers.
namespace motionglue
{

//! A flag argument: any non-zero number is true, fractions included.
bool Flag(lua_State* L, int arg)
{
	return luaL_checknumber(L, arg) != 0;
}

//! A character in the narrow sense: tags 0x80000000 to 0x80000004.
CCharacter* Character(lua_State* L, int arg)
{
	// The range test takes both ends, and it runs before the cast. Functions that use this lookup
	// therefore ignore map objects, while those using CharacterArg or ToCharacter follow the rules
	// of those helpers instead.
	IGameBase* object = LuaGlue::GetObjectArg(L, arg);
	if (!object)
		return nullptr;
	const pelune::u32 type = object->GetObjectType();
	if (type < GOT_CHARACTER || type > GOT_CHARACTER + 4)
		return nullptr;
	return dynamic_cast<CCharacter*>(object);
}

//! The map object an argument names, or null.
CMapObject* MapObject(IGameBase* object)
{
	if (!object || !IGameBase::IsMapObjectType(object->GetObjectType()))
		return nullptr;
	return dynamic_cast<CMapObject*>(object);
}

// Reads three arguments in a row as X, Y and Z, so first = 2 takes arguments 2, 3 and 4. A missing
// or non-numeric one raises a Lua error, which is why callers read the point before they change
// anything.
vector3df Point(lua_State* L, int first)
{
	return vector3df(static_cast<float>(luaL_checknumber(L, first)), static_cast<float>(luaL_checknumber(L, first + 1)),
		static_cast<float>(luaL_checknumber(L, first + 2)));
}

// Without a game state there is no ground to ask for, and the point comes back unchanged.
vector3df Ground(const vector3df& p)
{
	GameState* game = Game();
	return game ? game->GetSaftyZPos(p) : p;
}

// Leaves three values on the Lua stack, so a function ending with this must return 3.
void Push(lua_State* L, const vector3df& v)
{
	lua_pushnumber(L, v.X);
	lua_pushnumber(L, v.Y);
	lua_pushnumber(L, v.Z);
}

//! The position of any object: a map object's own, a character's feet.
bool Position(IGameBase* object, vector3df& out)
{
	// Map objects are tried first, then characters. When neither fits, the result is false and out
	// keeps its old value, so callers must check the result or set a default.
	if (CMapObject* map = MapObject(object))
	{
		out = map->m_vPosition;
		return true;
	}
	if (CCharacter* character = ToCharacter(object))
	{
		out = character->m_vPos;
		return true;
	}
	return false;
}

//! The flat direction from the character to the point; zero stays zero.
vector3df FlatDir(const CCharacter* character, float x, float y)
{
	// Height is left out, so the character never tilts up or down. From (1, 1) to (4, 5) the
	// difference is (3, 4, 0), which becomes (0.6, 0.8, 0).
	vector3df d(x - character->m_vPos.X, y - character->m_vPos.Y, 0.0f);
	if (d.X != 0.0f || d.Y != 0.0f)
		d.normalize();
	return d;
}

//! Replaces the first `from` by `to` (dropping what follows when `cut`) unless the name
//! already has `keep`.
std::string LowName(const char* name, const char* keep, const char* from, const char* to, bool cut)
{
	// With cut, "hero.bdae" becomes "hero_low.bdae" and anything after the first ".bdae" is lost.
	// Without it, "hero_ani.bdae" becomes "hero_field_ani.bdae" and the tail is kept. A name
	// lacking the searched part is returned as it is, and a null name gives an empty string.
	std::string text = name ? name : "";
	if (text.find(keep) != std::string::npos)
		return text;
	const std::string::size_type at = text.find(from);
	if (at != std::string::npos)
		text = text.substr(0, at) + to + (cut ? std::string() : text.substr(at + std::string(from).size()));
	return text;
}

int GetPosition(lua_State* L)
{
	// An object without a position gives (0, 0, 0), so the script gets three numbers in either
	// case.
	vector3df p;
	if (!Position(LuaGlue::GetObjectArg(L, 1), p))
		p = vector3df(0, 0, 0);
	Push(L, p);
	return 3;
}

int SetPosition(lua_State* L)
{
	const vector3df p = Point(L, 2);
	IGameBase* object = LuaGlue::GetObjectArg(L, 1);
	// A map object takes the point exactly as given; only characters are put on the ground.
	if (CMapObject* map = MapObject(object))
	{
		map->m_vPosition = p;
		return 0;
	}
	CCharacter* character = ToCharacter(object);
	if (!character)
		return 0;
	const vector3df ground = Ground(p);
	// The ground is used only when it is less than 1000 from the asked height. For Z = 100, ground
	// at 1099 is taken, but ground at 1100 is not and the character stays at 100.
	character->SetPos(std::fabs(ground.Z - p.Z) < 1000.0f ? ground : p);
	character->UpdateShadow();
	return 0;
}

// Anything that is not a character gives the zero vector, which is no valid direction.
int GetDir(lua_State* L)
{
	CCharacter* character = Character(L, 1);
	Push(L, character ? character->m_vDir : vector3df(0, 0, 0));
	return 3;
}

//! Walks there, or under the cut-scene skip places the character on the ground at once.
void Walk(CCharacter* character, const vector3df& p)
{
	// Unlike SetPosition, the skip takes the ground point however far it is from the asked height.
	if (LuaGlue::IsCutSceneSkip())
		character->SetPos(Ground(p));
	else
		character->MoveTo(p, false);
}

int MoveTo(lua_State* L)
{
	const vector3df p = Point(L, 2);
	if (CCharacter* character = Character(L, 1))
		Walk(character, p);
	return 0;
}

int MoveToEx(lua_State* L)
{
	const vector3df p = Point(L, 2);
	const char* animation = luaL_checkstring(L, 5);
	const float speed = static_cast<float>(luaL_checknumber(L, 6));
	const bool keep = Flag(L, 7);
	CCharacter* character = Character(L, 1);
	if (!character)
		return 0;
	// Walk comes first, so under the skip the character already stands at its goal when the
	// animation call gets the same, ungrounded point. The script's speed is scaled by 1.5 for the
	// animation call: 2 is passed on as 3.
	Walk(character, p);
	character->PlayAnimation_PosDirSpeed(p, animation, speed * 1.5f, keep, true);
	return 0;
}

int DirTo(lua_State* L)
{
	const float x = static_cast<float>(luaL_checknumber(L, 2));
	const float y = static_cast<float>(luaL_checknumber(L, 3));
	if (CCharacter* character = Character(L, 1))
		character->DirTo(FlatDir(character, x, y));
	return 0;
}

//! The turn toward another object: gradual or at once.
int FaceTarget(lua_State* L, bool atOnce)
{
	// Both objects must be found or nothing turns. The target may be a map object or a character,
	// since Position handles both. If the two share the same X and Y, the direction handed on is
	// zero.
	CCharacter* character = Character(L, 1);
	vector3df target;
	if (!character || !Position(LuaGlue::GetObjectArg(L, 2), target))
		return 0;
	const vector3df d = FlatDir(character, target.X, target.Y);
	if (atOnce)
		character->SetDir(d);
	else
		character->DirTo(d);
	return 0;
}

int DirToTarget(lua_State* L) { return FaceTarget(L, false); }

int SetDirTarget(lua_State* L) { return FaceTarget(L, true); }

int StopMove(lua_State* L)
{
	// The looping idle clip is set after the stop, replacing whatever clip went with the movement.
	if (CCharacter* character = CharacterArg(L, 1))
	{
		character->StopMove();
		character->SetAnimation("normal_idle", true, 1.0f, 250);
	}
	return 0;
}

int PlayAni(lua_State* L)
{
	const char* animation = luaL_checkstring(L, 2);
	const bool loop = Flag(L, 3);
	// The lookup comes after the argument checks; the object is then tried as a map object and,
	// failing that, as a character, each with its own way to play a clip.
	IGameBase* object = LuaGlue::GetObjectArg(L, 1);
	if (CMapObject* map = MapObject(object))
		map->SetAnim(animation, loop);
	else if (CCharacter* character = ToCharacter(object))
		character->PlayAnimation_Script(animation, loop);
	return 0;
}

int GetPlayAnimationName(lua_State* L)
{
	CCharacter* character = Character(L, 1);
	const char* name = character ? character->GetPlayAniName() : nullptr;
	// An empty name and the literal text "null" both mean that no clip is playing, so they are
	// reported like a missing name.
	if (name && (!*name || std::string(name) == "null"))
		name = nullptr;
	PushTextOrNull(L, name);
	return 1;
}

int LoadAnimation(lua_State* L)
{
	const char* file = luaL_checkstring(L, 2);
	if (CCharacter* character = CharacterArg(L, 1))
	{
		character->LoadAnimation(file);
		// Marks the character as using an animation set chosen by a script; LoadDefaultAnimation
		// clears the mark again.
		character->m_uCharFlags |= CCharacter::CF_CUSTOM_ANI;
		pelune::os::Printer::logf(pelune::ELL_INFORMATION, "Change Animation");
	}
	return 0;
}

int LoadDefaultAnimation(lua_State* L)
{
	CPlayer* player = PlayerArg(L, 1);
	if (!player)
		return 0;
	// The default set is the second file of the player's resource entry. Without an entry the
	// function leaves early, keeping the present set and its flag.
	const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(player->m_strResourceName.c_str());
	if (!entry)
		return 0;
	// The clip playing now starts again from the new set.
	const std::string current = player->GetPlayAniName() ? player->GetPlayAniName() : "";
	// The clip name was copied into a string above because the load may replace the data that the
	// player's own name pointer refers to.
	player->LoadFieldAnimation(entry->secondFile.c_str());
	player->m_uCharFlags &= ~static_cast<pelune::u32>(CCharacter::CF_CUSTOM_ANI);
	// With no clip playing before, nothing is started here.
	if (!current.empty() && current != "null")
		player->SetAnimation(current.c_str(), true, 1.0f, 1000);
	return 0;
}

int ChangeCharacterMesh(lua_State* L)
{
	const char* meshFile = luaL_checkstring(L, 2);
	const char* animFile = luaL_checkstring(L, 3);
	// A name lookup already falls back to the leader for "char".
	CPlayer* player = PlayerArg(L, 1);
	if (!player)
		return 0;
	std::string mesh = meshFile;
	std::string anim = animFile;
	// Both names are switched to their lighter variants only when the capability is 0. The cloak
	// mesh is exempt, and its animation file then keeps its name too.
	if (VariableRes::s_DeviceCapability == 0 && mesh.find("pc_zadozod_cloak.bdae") == std::string::npos)
	{
		mesh = LowName(meshFile, "_low.bdae", ".bdae", "_low.bdae", true);
		anim = LowName(animFile, "_field_ani.bdae", "_ani.bdae", "_field_ani.bdae", false);
	}
	// Direction, position and the mesh node's transform are saved now because ClearAll and Init
	// rebuild the player; they are put back once the new mesh exists.
	const vector3df dir = player->m_vDir;
	const vector3df pos = player->m_vPos;
	pelune::core::CMatrix4<pelune::f32> transform;
	const bool hadMesh = player->GetMeshNode() != nullptr;
	if (hadMesh)
		transform = player->GetMeshNode()->getRelativeTransformation();
	player->ClearAll();
	GameState* game = Game();
	Application* app = game ? game->m_pApp : nullptr;
	// Without a game or application, null is passed for the driver, the factory and the scene
	// manager.
	player->Init(app ? app->getDriver() : nullptr, app ? app->getColladaFactory() : nullptr,
		app ? app->getSceneMgr() : nullptr, mesh.c_str(), anim.c_str(), false);
	player->SetDetails(0);
	// The old transform is restored only if there was a mesh before and there is one now;
	// otherwise the new node keeps its own.
	if (pelune::scene::ISceneNode* node = hadMesh ? player->GetMeshNode() : nullptr)
		node->setRelativeTransformation(transform);
	player->SetDir(dir);
	player->SetPos(pos);
	return 0;
}

int SetHoldAir(lua_State* L)
{
	const bool hold = Flag(L, 2);
	// Holding removes the steady force, so nothing pulls the character down. Releasing sets a pull
	// of 9.8 along negative Z, overwriting whatever force was there before.
	if (CCharacter* character = CharacterArg(L, 1))
		character->m_vSteadyForce = hold ? vector3df(0, 0, 0) : vector3df(0, 0, -9.8f);
	return 0;
}

// Takes a resource name, a point in arguments 2 to 4 and a loop count. It returns the index that
// StopEffect expects, or 0 when the resource is unknown or the effect could not be made.
int PlayEffect(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const vector3df p = Point(L, 2);
	const pelune::s32 loops = LuaGlue::CheckInt(L, 5);
	const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(name);
	if (!entry)
	{
		lua_pushnumber(L, 0);
		return 1;
	}
	GameState* game = Game();
	Application* app = game ? game->m_pApp : nullptr;
	pelune::scene::CSceneManager* scenes = app ? app->getSceneMgr() : nullptr;
	// The effect hangs under the scene's root node rather than under an object, so it follows
	// nobody.
	CEffect* effect = CEffectManager::GetInstance()->PlayEffect(entry->firstFile.c_str(),
		scenes ? scenes->getRootSceneNode() : nullptr, nullptr, 1, false, nullptr);
	if (!effect)
	{
		lua_pushnumber(L, 0);
		return 1;
	}
	// Position, clip and loop count are set on the effect after it has been created, so the null
	// check above must come first.
	effect->SetPosition(p);
	effect->SetAnim("idle", true);
	effect->m_nLoopCount = loops;
	lua_pushnumber(L, static_cast<lua_Number>(effect->m_uEffectIndex));
	return 1;
}

int StopEffect(lua_State* L)
{
	// An index without an existing effect is ignored. The effect is only marked as finished with
	// no loops left; it is not deleted here.
	if (CEffect* effect = CEffectManager::GetInstance()->GetExistEffect(LuaGlue::CheckUInt(L, 1)))
	{
		effect->m_bFinished = true;
		effect->m_nLoopCount = 0;
	}
	return 0;
}

} // namespace motionglue
} // namespace

// Pairs each script name with its function. The closing null pair marks the end, so new entries go
// above it.
const LuaGlue::Body MotionBodies[] = {
	{"GetPosition", motionglue::GetPosition},
	{"SetPosition", motionglue::SetPosition},
	{"GetDir", motionglue::GetDir},
	{"MoveTo", motionglue::MoveTo},
	{"MoveToEx", motionglue::MoveToEx},
	{"DirTo", motionglue::DirTo},
	{"DirToTarget", motionglue::DirToTarget},
	{"SetDirTarget", motionglue::SetDirTarget},
	{"StopMove", motionglue::StopMove},
	{"PlayAni", motionglue::PlayAni},
	{"GetPlayAnimationName", motionglue::GetPlayAnimationName},
	{"LoadAnimation", motionglue::LoadAnimation},
	{"LoadDefaultAnimation", motionglue::LoadDefaultAnimation},
	{"ChangeCharacterMesh", motionglue::ChangeCharacterMesh},
	{"SetHoldAir", motionglue::SetHoldAir},
	{"PlayEffect", motionglue::PlayEffect},
	{"StopEffect", motionglue::StopEffect},
	{nullptr, nullptr},
};

} // namespace GameGlue
