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

const float ggCamDegToRad = 3.14159265f / 180.0f;
//! How far ahead SetCameraDir puts the target.
const float ggCamDirReach = 100000.0f;

float ggCamNumber(lua_State* L, int arg)
{
	return static_cast<float>(luaL_checknumber(L, arg));
}

vector3df ggCamVector(lua_State* L, int first)
{
	return vector3df(ggCamNumber(L, first), ggCamNumber(L, first + 1), ggCamNumber(L, first + 2));
}

bool ggCamFlag(lua_State* L, int arg)
{
	return ggCamNumber(L, arg) != 0.0f;
}

pelune::u8 ggCamByte(lua_State* L, int arg)
{
	return static_cast<pelune::u8>(LuaGlue::CheckInt(L, arg));
}

CCinematicCamera* ggCamCinematic()
{
	GameState* game = Game();
	return game ? &game->m_CinematicCamera : nullptr;
}

int ggCamPushVector(lua_State* L, const vector3df& v)
{
	lua_pushnumber(L, static_cast<lua_Number>(v.X));
	lua_pushnumber(L, static_cast<lua_Number>(v.Y));
	lua_pushnumber(L, static_cast<lua_Number>(v.Z));
	return 3;
}

int ggCamSetCameraPos(lua_State* L)
{
	const vector3df goal = ggCamVector(L, 1);
	if (CCinematicCamera* camera = ggCamCinematic())
		camera->SetPos(goal);
	return 0;
}

int ggCamSetCameraTarget(lua_State* L)
{
	const vector3df target = ggCamVector(L, 1);
	if (CCinematicCamera* camera = ggCamCinematic())
		camera->SetTargetPos(target);
	return 0;
}

int ggCamSetCameraDir(lua_State* L)
{
	const vector3df dir = ggCamVector(L, 1);
	if (CCinematicCamera* camera = ggCamCinematic())
		camera->SetTargetPos(camera->GetPos() + dir * ggCamDirReach);
	return 0;
}

int ggCamSetCameraFollow(lua_State* L)
{
	const pelune::u32 index = LuaGlue::CheckUInt(L, 1);
	if (CCinematicCamera* camera = ggCamCinematic())
		camera->m_uFollowObject = index;
	return 0;
}

int ggCamSetCameraFollowOffset(lua_State* L)
{
	const vector3df offset = ggCamVector(L, 1);
	if (CCinematicCamera* camera = ggCamCinematic())
		camera->m_vFollowOffset = offset;
	return 0;
}

int ggCamSetCameraFollowTargetOffset(lua_State* L)
{
	const vector3df offset = ggCamVector(L, 1);
	if (CCinematicCamera* camera = ggCamCinematic())
		camera->m_vFollowTargetOffset = offset;
	return 0;
}

int ggCamSetCameraSpeed(lua_State* L)
{
	const float speed = ggCamNumber(L, 1);
	const float blend = ggCamNumber(L, 2);
	if (CCinematicCamera* camera = ggCamCinematic())
	{
		camera->m_fPosSpeed = speed;
		camera->m_fLookEasing = blend;
	}
	return 0;
}

int ggCamDoCameraRotate(lua_State* L)
{
	const pelune::s32 degrees = LuaGlue::CheckInt(L, 1);
	// A negative duration is no turn, not one of fifty days.
	const pelune::s32 duration = std::max<pelune::s32>(LuaGlue::CheckInt(L, 2), 0);
	if (CCinematicCamera* camera = ggCamCinematic())
		camera->DoRotation(static_cast<float>(degrees) * ggCamDegToRad, static_cast<pelune::u32>(duration));
	return 0;
}

int ggCamLoadCameraAni(lua_State* L)
{
	const char* file = luaL_checkstring(L, 1);
	GameState* game = Game();
	if (!game)
		return 0;
	Application* app = game->m_pApp;
	game->m_CinematicCamera.LoadCameraAnim(file, app ? app->getSceneMgr() : nullptr, app ? app->getDriver() : nullptr,
		app ? app->getColladaFactory() : nullptr);
	return 0;
}

int ggCamDoCameraAni(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const pelune::u32 index = LuaGlue::CheckUInt(L, 2);
	const float height = ggCamNumber(L, 3);
	CCinematicCamera* camera = ggCamCinematic();
	if (!camera)
		return 0;
	camera->m_vClipOffset.Z = height;
	IGameBase* object = LuaGlue::GetBaseObject(index);
	CCharacter* character = object && object->GetObjectType() - GOT_CHARACTER <= 4u ? ToCharacter(object) : nullptr;
	if (character)
		camera->DoAnimation(name, character->GetMeshNode(), 1.0f);
	else
		camera->GetCameraObject().m_vRefPos = camera->GetTarget();
	return 0;
}

int ggCamDoCameraAniWorld(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const vector3df at = ggCamVector(L, 2);
	const float half = ggCamNumber(L, 5) * ggCamDegToRad * 0.5f;
	CCinematicCamera* camera = ggCamCinematic();
	if (!camera)
		return 0;
	camera->m_vClipOffset = vector3df(0, 0, 0);
	camera->DoAnimation(name, nullptr, 1.0f);
	CCinematicCameraObject& anchor = camera->GetCameraObject();
	anchor.m_vRefPos = at;
	anchor.m_qRefRot = pelune::core::quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
	return 0;
}

int ggCamStopCameraAni(lua_State*)
{
	if (CCinematicCamera* camera = ggCamCinematic())
		camera->StopAnimation();
	return 0;
}

int ggCamSetCurrentCamera(lua_State* L)
{
	const vector3df position = ggCamVector(L, 1);
	const vector3df dir = ggCamVector(L, 4);
	GameState* game = Game();
	if (!game || !game->m_pCurCamera)
		return 0;
	game->m_pCurCamera->SetPos(position);
	game->m_pCurCamera->SetDir(dir);
	return 0;
}

int ggCamGetCameraPos(lua_State* L)
{
	GameState* game = Game();
	return ggCamPushVector(L, game && game->m_pCurCamera ? game->m_pCurCamera->GetPos() : vector3df(0, 0, 0));
}

int ggCamGetCameraDir(lua_State* L)
{
	GameState* game = Game();
	return ggCamPushVector(L, game && game->m_pCurCamera ? game->m_pCurCamera->GetFrontVec() : vector3df(0, 0, 0));
}

int ggCamSetCamDefaultDist(lua_State* L)
{
	const float distance = ggCamNumber(L, 1);
	if (GameState* game = Game())
		game->setCamDefaultDist(distance);
	return 0;
}

int ggCamSetCamDefaultOffset(lua_State* L)
{
	const float a = ggCamNumber(L, 1);
	const float b = ggCamNumber(L, 2);
	if (GameState* game = Game())
		game->setCamDefaultOffset(a, b);
	return 0;
}

int ggCamSetCameraFarClip(lua_State* L)
{
	const float distance = ggCamNumber(L, 1);
	GameState* game = Game();
	if (!game)
		return 0;
	game->setCameraFar(distance);
	if (game->m_pWorldMapMgr)
		game->m_pWorldMapMgr->UpdateCameraClip(distance);
	return 0;
}

int ggCamSetFogColor(lua_State* L)
{
	const pelune::u8 red = ggCamByte(L, 1);
	const pelune::u8 green = ggCamByte(L, 2);
	const pelune::u8 blue = ggCamByte(L, 3);
	GameState* game = Game();
	if (!game)
		return 0;
	game->setLevelClearColor(red, green, blue);
	if (pelune::video::IVideoDriver* driver = game->m_pApp ? game->m_pApp->getDriver() : nullptr)
		driver->setClearColor(game->m_LevelClearColor);
	return 0;
}

int ggCamSetFogDistance(lua_State* L)
{
	const float start = ggCamNumber(L, 1);
	const float end = ggCamNumber(L, 2);
	if (GameState* game = Game())
		game->setFogRange(start, end);
	return 0;
}

int ggCamSetFogEnable(lua_State* L)
{
	const bool on = ggCamFlag(L, 1);
	if (GameState* game = Game())
		game->SetFogEnable(on);
	return 0;
}

int ggCamSetBGAmbientColor(lua_State* L)
{
	const pelune::u8 red = ggCamByte(L, 1);
	const pelune::u8 green = ggCamByte(L, 2);
	const pelune::u8 blue = ggCamByte(L, 3);
	if (GameState* game = Game())
		game->setAmbientColor(red, green, blue);
	return 0;
}

int ggCamSetFade(lua_State* L)
{
	const bool visible = ggCamFlag(L, 1);
	const pelune::s32 layer = LuaGlue::CheckInt(L, 2);
	const bool forced = ggCamFlag(L, 3);
	MenuMgr* menus = MenuMgr::getInstance();
	if (UI_Transition* fade = menus ? dynamic_cast<UI_Transition*>(menus->GetTransition()) : nullptr)
		fade->SetShow(visible, layer, forced);
	return 0;
}

} // namespace

const LuaGlue::Body CameraBodies[] = {
	{"SetCameraPos", ggCamSetCameraPos},
	{"SetCameraTarget", ggCamSetCameraTarget},
	{"SetCameraDir", ggCamSetCameraDir},
	{"SetCameraFollow", ggCamSetCameraFollow},
	{"SetCameraFollowOffset", ggCamSetCameraFollowOffset},
	{"SetCameraFollowTargetOffset", ggCamSetCameraFollowTargetOffset},
	{"SetCameraSpeed", ggCamSetCameraSpeed},
	{"DoCameraRotate", ggCamDoCameraRotate},
	{"LoadCameraAni", ggCamLoadCameraAni},
	{"DoCameraAni", ggCamDoCameraAni},
	{"DoCameraAniWorld", ggCamDoCameraAniWorld},
	{"StopCameraAni", ggCamStopCameraAni},
	{"SetCurrentCamera", ggCamSetCurrentCamera},
	{"GetCameraPos", ggCamGetCameraPos},
	{"GetCameraDir", ggCamGetCameraDir},
	{"SetCamDefaultDist", ggCamSetCamDefaultDist},
	{"SetCamDefaultOffset", ggCamSetCamDefaultOffset},
	{"SetCameraFarClip", ggCamSetCameraFarClip},
	{"SetFogColor", ggCamSetFogColor},
	{"SetFogDistance", ggCamSetFogDistance},
	{"SetFogEnable", ggCamSetFogEnable},
	{"SetBGAmbientColor", ggCamSetBGAmbientColor},
	{"SetFade", ggCamSetFade},
	{nullptr, nullptr},
};

} // namespace GameGlue
