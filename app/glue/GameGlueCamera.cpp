/*
 * Carries out the script calls that steer the cameras, the fog, the ambient colour and the screen
 * fade. A function reads and checks its arguments first and only then looks up the game, so a bad
 * argument raises its Lua error before anything has changed; without a game the setters do
 * nothing. Two cameras are involved: most functions drive the game's m_CinematicCamera, while
 * SetCurrentCamera, GetCameraPos and GetCameraDir work on whatever m_pCurCamera points to.
 * CameraBodies at the end ties the script names to the functions.
 */
#include "app/glue/GameGlue.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/Application.h"
#include "app/state/GameState.h"
#include "game/actors/CCharacter.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IGameBase.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Transition.h"
#include "video/driver/IVideoDriver.h"

using pelune::core::vector3df;

namespace GameGlue
{

namespace
{
//! The camera's and the fog's script functions and their helpers.
namespace cameraglue
{

const float DegToRad = 3.14159265f / 180.0f;
//! How far ahead SetCameraDir puts the target.
const float DirReach = 100000.0f;

float Number(lua_State* L, int arg)
{
	return static_cast<float>(luaL_checknumber(L, arg));
}

// Takes three arguments in a row: first = 4 reads arguments 4, 5 and 6 as X, Y and Z.
vector3df Vector(lua_State* L, int first)
{
	return vector3df(Number(L, first), Number(L, first + 1), Number(L, first + 2));
}

bool Flag(lua_State* L, int arg)
{
	// Zero is false and any other number is true, negatives and fractions included.
	return Number(L, arg) != 0.0f;
}

pelune::u8 Byte(lua_State* L, int arg)
{
	// The cast keeps the low eight bits and does not clamp: 255 stays 255, 256 becomes 0 and -1
	// becomes 255.
	return static_cast<pelune::u8>(LuaGlue::CheckInt(L, arg));
}

CCinematicCamera* Cinematic()
{
	// The camera is a member of the game state, so the pointer is good only as long as that state
	// lives; callers fetch it anew on each call and do not store it.
	GameState* game = Game();
	return game ? &game->m_CinematicCamera : nullptr;
}

int PushVector(lua_State* L, const vector3df& v)
{
	// Lua returns values in the order they were pushed, so the script receives x, y, z; the 3
	// tells Lua how many there are.
	lua_pushnumber(L, static_cast<lua_Number>(v.X));
	lua_pushnumber(L, static_cast<lua_Number>(v.Y));
	lua_pushnumber(L, static_cast<lua_Number>(v.Z));
	return 3;
}

int SetCameraPos(lua_State* L)
{
	const vector3df goal = Vector(L, 1);
	if (CCinematicCamera* camera = Cinematic())
		camera->SetPos(goal);
	return 0;
}

int SetCameraTarget(lua_State* L)
{
	const vector3df target = Vector(L, 1);
	if (CCinematicCamera* camera = Cinematic())
		camera->SetTargetPos(target);
	return 0;
}

int SetCameraDir(lua_State* L)
{
	const vector3df dir = Vector(L, 1);
	// The direction is not normalised, so its length scales the reach. From (10, 20, 30) with
	// direction (1, 0, 0) the target is (100010, 20, 30). The position is read at this moment and
	// the target is a fixed point, so a script that also moves the camera should do that first. A
	// zero direction puts the target on the camera itself.
	if (CCinematicCamera* camera = Cinematic())
		camera->SetTargetPos(camera->GetPos() + dir * DirReach);
	return 0;
}

int SetCameraFollow(lua_State* L)
{
	const pelune::u32 index = LuaGlue::CheckUInt(L, 1);
	// The index is stored as it is; no object is looked up here, so one that names nothing is not
	// reported to the script.
	if (CCinematicCamera* camera = Cinematic())
		camera->m_uFollowObject = index;
	return 0;
}

int SetCameraFollowOffset(lua_State* L)
{
	const vector3df offset = Vector(L, 1);
	if (CCinematicCamera* camera = Cinematic())
		camera->m_vFollowOffset = offset;
	return 0;
}

int SetCameraFollowTargetOffset(lua_State* L)
{
	const vector3df offset = Vector(L, 1);
	if (CCinematicCamera* camera = Cinematic())
		camera->m_vFollowTargetOffset = offset;
	return 0;
}

int SetCameraSpeed(lua_State* L)
{
	const float speed = Number(L, 1);
	const float blend = Number(L, 2);
	if (CCinematicCamera* camera = Cinematic())
	{
		camera->m_fPosSpeed = speed;
		camera->m_fLookEasing = blend;
	}
	return 0;
}

int DoCameraRotate(lua_State* L)
{
	const pelune::s32 degrees = LuaGlue::CheckInt(L, 1);
	// A negative duration is no turn, not one of fifty days.
	const pelune::s32 duration = std::max<pelune::s32>(LuaGlue::CheckInt(L, 2), 0);
	// The script gives whole degrees and the camera takes radians: 90 becomes about 1.5708. The
	// cast to unsigned relies on the clamp above.
	if (CCinematicCamera* camera = Cinematic())
		camera->DoRotation(static_cast<float>(degrees) * DegToRad, static_cast<pelune::u32>(duration));
	return 0;
}

int LoadCameraAni(lua_State* L)
{
	const char* file = luaL_checkstring(L, 1);
	GameState* game = Game();
	if (!game)
		return 0;
	Application* app = game->m_pApp;
	// The clip file is passed on even when the game has no application; the scene manager, driver
	// and factory are then all null.
	game->m_CinematicCamera.LoadCameraAnim(file, app ? app->getSceneMgr() : nullptr, app ? app->getDriver() : nullptr,
		app ? app->getColladaFactory() : nullptr);
	return 0;
}

int DoCameraAni(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const pelune::u32 index = LuaGlue::CheckUInt(L, 2);
	const float height = Number(L, 3);
	CCinematicCamera* camera = Cinematic();
	if (!camera)
		return 0;
	// Only Z is written; X and Y keep what they held, for example the zeros DoCameraAniWorld
	// leaves. The height is stored even when no character is found below.
	camera->m_vClipOffset.Z = height;
	IGameBase* object = LuaGlue::GetBaseObject(index);
	// The subtraction makes one comparison test a range: tags from GOT_CHARACTER to GOT_CHARACTER
	// + 4 pass, and a smaller tag wraps round to a huge unsigned number and fails. ToCharacter
	// then applies its own tag test and the cast.
	CCharacter* character = object && object->GetObjectType() - GOT_CHARACTER <= 4u ? ToCharacter(object) : nullptr;
	// With a character the clip plays relative to its mesh node. Without one no clip is started
	// here; the reference point just moves to the camera's present target.
	if (character)
		camera->DoAnimation(name, character->GetMeshNode(), 1.0f);
	else
		camera->GetCameraObject().m_vRefPos = camera->GetTarget();
	return 0;
}

int DoCameraAniWorld(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const vector3df at = Vector(L, 2);
	// A quaternion holds the sine and cosine of half the angle, hence the 0.5. A heading of 90
	// degrees gives half = 0.7854 and the rotation (0, 0, 0.7071, 0.7071), a turn about the Z
	// axis.
	const float half = Number(L, 5) * DegToRad * 0.5f;
	CCinematicCamera* camera = Cinematic();
	if (!camera)
		return 0;
	// Clears all three parts, so a height set by an earlier DoCameraAni does not shift a clip
	// placed in the world.
	camera->m_vClipOffset = vector3df(0, 0, 0);
	camera->DoAnimation(name, nullptr, 1.0f);
	CCinematicCameraObject& anchor = camera->GetCameraObject();
	// The anchor is written after DoAnimation, so the script's place and heading stand whatever
	// that call does to them.
	anchor.m_vRefPos = at;
	anchor.m_qRefRot = pelune::core::quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
	return 0;
}

int StopCameraAni(lua_State*)
{
	if (CCinematicCamera* camera = Cinematic())
		camera->StopAnimation();
	return 0;
}

int SetCurrentCamera(lua_State* L)
{
	// Arguments 1 to 3 are the position and 4 to 6 the direction.
	const vector3df position = Vector(L, 1);
	const vector3df dir = Vector(L, 4);
	GameState* game = Game();
	if (!game || !game->m_pCurCamera)
		return 0;
	game->m_pCurCamera->SetPos(position);
	game->m_pCurCamera->SetDir(dir);
	return 0;
}

int GetCameraPos(lua_State* L)
{
	GameState* game = Game();
	// Without a game or a current camera the script still gets three numbers, all 0, which it
	// cannot tell from a camera at the origin.
	return PushVector(L, game && game->m_pCurCamera ? game->m_pCurCamera->GetPos() : vector3df(0, 0, 0));
}

int GetCameraDir(lua_State* L)
{
	GameState* game = Game();
	return PushVector(L, game && game->m_pCurCamera ? game->m_pCurCamera->GetFrontVec() : vector3df(0, 0, 0));
}

int SetCamDefaultDist(lua_State* L)
{
	const float distance = Number(L, 1);
	if (GameState* game = Game())
		game->setCamDefaultDist(distance);
	return 0;
}

int SetCamDefaultOffset(lua_State* L)
{
	const float a = Number(L, 1);
	const float b = Number(L, 2);
	if (GameState* game = Game())
		game->setCamDefaultOffset(a, b);
	return 0;
}

int SetCameraFarClip(lua_State* L)
{
	const float distance = Number(L, 1);
	GameState* game = Game();
	if (!game)
		return 0;
	// The distance goes to two places, the game and the world map manager. Both need the same
	// value, so a change to one call belongs in the other too; the manager may be null and is then
	// passed over.
	game->setCameraFar(distance);
	if (game->m_pWorldMapMgr)
		game->m_pWorldMapMgr->UpdateCameraClip(distance);
	return 0;
}

int SetFogColor(lua_State* L)
{
	const pelune::u8 red = Byte(L, 1);
	const pelune::u8 green = Byte(L, 2);
	const pelune::u8 blue = Byte(L, 3);
	GameState* game = Game();
	if (!game)
		return 0;
	// The driver below is handed the game's m_LevelClearColor and not the three bytes, so the
	// game's colour has to be set first.
	game->setLevelClearColor(red, green, blue);
	if (pelune::video::IVideoDriver* driver = game->m_pApp ? game->m_pApp->getDriver() : nullptr)
		driver->setClearColor(game->m_LevelClearColor);
	return 0;
}

int SetFogDistance(lua_State* L)
{
	const float start = Number(L, 1);
	const float end = Number(L, 2);
	if (GameState* game = Game())
		game->setFogRange(start, end);
	return 0;
}

int SetFogEnable(lua_State* L)
{
	const bool on = Flag(L, 1);
	if (GameState* game = Game())
		game->SetFogEnable(on);
	return 0;
}

int SetBGAmbientColor(lua_State* L)
{
	const pelune::u8 red = Byte(L, 1);
	const pelune::u8 green = Byte(L, 2);
	const pelune::u8 blue = Byte(L, 3);
	if (GameState* game = Game())
		game->setAmbientColor(red, green, blue);
	return 0;
}

int SetFade(lua_State* L)
{
	const bool visible = Flag(L, 1);
	const pelune::s32 layer = LuaGlue::CheckInt(L, 2);
	const bool forced = Flag(L, 3);
	MenuMgr* menus = MenuMgr::getInstance();
	// A missing menu manager, no transition, or one of another class all end as null here, and the
	// call does nothing.
	if (UI_Transition* fade = menus ? dynamic_cast<UI_Transition*>(menus->GetTransition()) : nullptr)
		fade->SetShow(visible, layer, forced);
	return 0;
}

} // namespace cameraglue
} // namespace

// The null row ends the table: loops such as the one in GameGlue::Unregister stop at the first
// null name, so new rows go above it.
const LuaGlue::Body CameraBodies[] = {
	{"SetCameraPos", cameraglue::SetCameraPos},
	{"SetCameraTarget", cameraglue::SetCameraTarget},
	{"SetCameraDir", cameraglue::SetCameraDir},
	{"SetCameraFollow", cameraglue::SetCameraFollow},
	{"SetCameraFollowOffset", cameraglue::SetCameraFollowOffset},
	{"SetCameraFollowTargetOffset", cameraglue::SetCameraFollowTargetOffset},
	{"SetCameraSpeed", cameraglue::SetCameraSpeed},
	{"DoCameraRotate", cameraglue::DoCameraRotate},
	{"LoadCameraAni", cameraglue::LoadCameraAni},
	{"DoCameraAni", cameraglue::DoCameraAni},
	{"DoCameraAniWorld", cameraglue::DoCameraAniWorld},
	{"StopCameraAni", cameraglue::StopCameraAni},
	{"SetCurrentCamera", cameraglue::SetCurrentCamera},
	{"GetCameraPos", cameraglue::GetCameraPos},
	{"GetCameraDir", cameraglue::GetCameraDir},
	{"SetCamDefaultDist", cameraglue::SetCamDefaultDist},
	{"SetCamDefaultOffset", cameraglue::SetCamDefaultOffset},
	{"SetCameraFarClip", cameraglue::SetCameraFarClip},
	{"SetFogColor", cameraglue::SetFogColor},
	{"SetFogDistance", cameraglue::SetFogDistance},
	{"SetFogEnable", cameraglue::SetFogEnable},
	{"SetBGAmbientColor", cameraglue::SetBGAmbientColor},
	{"SetFade", cameraglue::SetFade},
	{nullptr, nullptr},
};

} // namespace GameGlue
