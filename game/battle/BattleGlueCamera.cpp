/*
 * Passes a script's camera, fog, effect, switch, timer and message requests on to the running
 * battle. Most bodies fetch the current battle manager, do nothing without one, and either write
 * its fields or call its methods. The two interpolation speeds go to the battle camera object
 * instead, and effects are also reached through a fighter or the effect pool. Switches and timers
 * are kept in the manager's maps under names the script chooses, so they belong to that manager.
 */
#include "game/battle/BattleGlue.h"

#include <string>

extern "C" {
#include <lua.h>
}

#include "core/SColor.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "game/actors/CBattleCamera.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleUI.h"
#include "game/fighter/CCharacterLogic.h"

using pelune::s16;
using pelune::s32;
using pelune::u32;
using pelune::core::vector2df;
using pelune::core::vector3df;

namespace
{

//! The camera kind of the battle camera.
const s32 kBlcamBattleCameraKind = 3;

namespace cameraglue
{

//! The game state's current camera when it is the battle camera, else null.
CBattleCamera* battleCamera()
{
	// The kind test has to come before the cast, since static_cast does not check the object's
	// real type. Without a camera, or with another kind, callers get null and skip their write.
	CCustomCamera* camera = IBattleGame::CurrentCamera();
	return camera && camera->GetKind() == kBlcamBattleCameraKind ? static_cast<CBattleCamera*>(camera) : nullptr;
}

//! Writes the first argument into a float member of the battle manager.
int setFloat(lua_State* L, float CBattleManager::*member)
{
	// The pointer to member lets the plain float setters share one null check and one argument
	// read.
	if (CBattleManager* battle = BattleGlue::Battle())
		battle->*member = BattleGlue::Num(L, 1);
	return 0;
}

// Drops the fraction but returns a float for the manager's fields: 12.9 gives 12 and -3.7 gives
// -3.
float truncated(lua_State* L, int arg) { return static_cast<float>(BattleGlue::Int(L, arg)); }

} // namespace cameraglue

} // namespace

namespace BattleGlue
{

// --- camera tuning ---

int SetCameraAngle(lua_State* L)
{
	if (CBattleManager* battle = Battle())
	{
		// Both angles are whole numbers narrowed to 16 bits, so they must stay within -32768 to
		// 32767 to arrive unchanged.
		battle->m_nCameraElevation = static_cast<s16>(Int(L, 1));
		battle->m_nCameraAzimuth = static_cast<s16>(Int(L, 2));
	}
	return 0;
}

int AddCameraAngle(lua_State* L)
{
	if (CBattleManager* battle = Battle())
		battle->AddCameraAngleRange(Int(L, 1), Int(L, 2));
	return 0;
}

int ClearCameraAngle(lua_State*)
{
	if (CBattleManager* battle = Battle())
		battle->ClearCameraAngleRange();
	return 0;
}

int RandCameraAngle(lua_State*)
{
	if (CBattleManager* battle = Battle())
		battle->RandCameraAngleRange();
	return 0;
}

int SelectNearestCameraAngle(lua_State*)
{
	if (CBattleManager* battle = Battle())
		battle->SelectNearestCameraAngle();
	return 0;
}

int SetCameraLocatioOffset(lua_State* L)
{
	if (CBattleManager* battle = Battle())
		battle->SetCameraLocationOffset(Num(L, 1), Num(L, 2), Num(L, 3));
	return 0;
}

int SetCameraTargetOffset(lua_State* L)
{
	if (CBattleManager* battle = Battle())
		battle->SetCameraTargetPosOffset(Num(L, 1), Num(L, 2), Num(L, 3));
	return 0;
}

int SetPlayerAttackCameraPosBack(lua_State* L) { return cameraglue::setFloat(L, &CBattleManager::m_fAttackCamBack); }

int SetPlayerHittedCameraPosBack(lua_State* L) { return cameraglue::setFloat(L, &CBattleManager::m_fHitCamBack); }

int SetCommonAttackCameraPosSide(lua_State* L) { return cameraglue::setFloat(L, &CBattleManager::m_fAttackCamSide); }

int SetCommonAttackCameraPosHeight(lua_State* L) { return cameraglue::setFloat(L, &CBattleManager::m_fAttackCamHeight); }

int SetAttackCameraRotateSpeed(lua_State* L) { return cameraglue::setFloat(L, &CBattleManager::m_fAttackCamRotSpeed); }

int SetIdleCameraLRRotateSpeed(lua_State* L) { return cameraglue::setFloat(L, &CBattleManager::m_fIdleRotSpeedLR); }

int SetIdleCameraUDRotateSpeed(lua_State* L) { return cameraglue::setFloat(L, &CBattleManager::m_fIdleRotSpeedUD); }

int SetCameraInterPolatePosSpeed(lua_State* L)
{
	// The speed is held by the camera, not the manager, so a call made while another camera is
	// current has no effect.
	if (CBattleCamera* camera = cameraglue::battleCamera())
		camera->m_fPosEasing = Num(L, 1);
	return 0;
}

int SetCameraInterPolateTargetPosSpeed(lua_State* L)
{
	if (CBattleCamera* camera = cameraglue::battleCamera())
		camera->m_fTargetEasing = Num(L, 1);
	return 0;
}

int SetCameraMargin(lua_State* L)
{
	if (CBattleManager* battle = Battle())
	{
		// The order is left, right, top, bottom, and fractions are lost on the way.
		battle->m_fMarginLeft = cameraglue::truncated(L, 1);
		battle->m_fMarginRight = cameraglue::truncated(L, 2);
		battle->m_fMarginTop = cameraglue::truncated(L, 3);
		battle->m_fMarginBottom = cameraglue::truncated(L, 4);
	}
	return 0;
}

int SetCameraInitialPos(lua_State* L)
{
	// Unlike the two offset setters, which pass fractions through, the position is cut to whole
	// numbers.
	if (CBattleManager* battle = Battle())
		battle->m_vCameraPlacement = vector3df(cameraglue::truncated(L, 1), cameraglue::truncated(L, 2), cameraglue::truncated(L, 3));
	return 0;
}

int SetCinematicCamera(lua_State* L)
{
	CBattleManager* battle = Battle();
	if (!battle)
		return 0;
	s32 team = Int(L, 1);
	s32 index = Int(L, 2);
	// Another team addresses no fighter: the clip then plays without one.
	if (team != TEAM_PLAYER && team != TEAM_ENEMY)
	{
		// The team is replaced as well as the index, so that the cast below gets a valid
		// TEAM_TYPE; the index of -1 is what marks the missing fighter.
		team = TEAM_PLAYER;
		index = -1;
	}
	// The last argument is a flag that is on for values above 0, so -1 counts as off.
	battle->PlayCinematicCamera(static_cast<TEAM_TYPE>(team), index, Str(L, 3), Int(L, 4) > 0);
	return 0;
}

// --- fog ---

u32 FogColorWord(s32 first, s32 second, s32 third)
{
	// Each channel is masked to its low byte, so it cannot spill into its neighbour: 256 becomes 0
	// and -1 becomes 255. For example, 16, 32, 48 gives 0xFF302010.
	return 0xFF000000u + (static_cast<u32>(third) & 0xFFu) * 65536u + (static_cast<u32>(second) & 0xFFu) * 256u +
	       (static_cast<u32>(first) & 0xFFu);
}

int EnableBattleFog(lua_State*)
{
	// The settings are fixed here, both colours being the word FogColorWord(0, 0, 0) gives. A
	// script that wants other values uses the setters below.
	if (CBattleManager* battle = Battle())
		battle->EnableFog(pelune::video::SColor(0xFF000000u), vector2df(100.0f, 1500.0f), 0.6f,
		                  pelune::video::SColor(0xFF000000u));
	return 0;
}

int DisableBattleFog(lua_State*)
{
	if (CBattleManager* battle = Battle())
		battle->DisableFog();
	return 0;
}

int SetBattleFogColor(lua_State* L)
{
	if (CBattleManager* battle = Battle())
		battle->SetFogColor(pelune::video::SColor(FogColorWord(Int(L, 1), Int(L, 2), Int(L, 3))));
	return 0;
}

int SetBattleFogStartEnd(lua_State* L)
{
	if (CBattleManager* battle = Battle())
		battle->SetFogStartEnd(vector2df(Num(L, 1), Num(L, 2)));
	return 0;
}

int SetBattleFogDensity(lua_State* L)
{
	if (CBattleManager* battle = Battle())
		battle->SetFogDensity(Num(L, 1));
	return 0;
}

// --- effects and sound ---

int ScriptPlayEffect(lua_State* L)
{
	// The team and index sit at arguments 2 and 3, between the effect's name and the remaining
	// strings.
	if (CCharacterLogic* fighter = FighterArg(L, 2))
		fighter->PlayEffect(Str(L, 1), Str(L, 4), Str(L, 5), Int(L, 6));
	return 0;
}

int ScriptStopEffect(lua_State* L)
{
	CBattleManager* battle = Battle();
	if (!battle)
		return 0;
	// A lookup with find leaves the map alone when the name is unknown, where operator[] would add
	// an empty entry.
	const auto found = battle->m_mapEffect.find(Str(L, 1));
	if (found == battle->m_mapEffect.end())
		return 0;
	// An entry may hold no effect; it is erased all the same.
	if (CEffect* effect = found->second.get())
	{
		// The effect is marked before the erase, because the erase may release its last owner. If
		// something else still holds it, that holder sees it finished with no loops left.
		effect->m_bFinished = true;
		effect->m_nLoopCount = 0;
	}
	battle->m_mapEffect.erase(found);
	return 0;
}

int TryToLoadEffects(lua_State* L)
{
	CEffectManager* pool = CEffectManager::GetInstance();
	CEffect* effect = pool->GetNewEffect(Str(L, 1));
	if (!effect)
		return 0;
	// The instance was fetched only to get the file loaded, so it is marked finished, as in
	// ScriptStopEffect, before it goes back.
	effect->m_bFinished = true;
	effect->m_nLoopCount = 0;
	// Into its pool now, so the next play of the file takes this instance.
	pool->DropEffect(effect);
	return 0;
}

int PlaySound(lua_State*)
{
	// The sound manager's id-based play does nothing.
	return 0;
}

// --- switches, timers and messages ---

int SetSwitch(lua_State* L)
{
	// Exactly 1 turns a switch on; any other number, 2 or -1 included, stores off. A new name is
	// added and a known one overwritten.
	if (CBattleManager* battle = Battle())
		battle->m_mapSwitch[Str(L, 1)] = Int(L, 2) == 1;
	return 0;
}

// Gives three answers: 1 for on, 0 for off, and -1 for a name never set or when no battle exists.
// Asking does not create the switch.
int GetSwitch(lua_State* L)
{
	const CBattleManager* battle = Battle();
	if (!battle)
		return PushNumber(L, -1.0f);
	const auto found = battle->m_mapSwitch.find(Str(L, 1));
	if (found == battle->m_mapSwitch.end())
		return PushNumber(L, -1.0f);
	return PushNumber(L, found->second ? 1.0f : 0.0f);
}

int ClearSwitch(lua_State*)
{
	// Removes the names themselves, so GetSwitch then answers -1 for them rather than 0.
	if (CBattleManager* battle = Battle())
		battle->m_mapSwitch.clear();
	return 0;
}

int SetScriptTimer(lua_State* L)
{
	// Setting a name again replaces its earlier value.
	if (CBattleManager* battle = Battle())
		battle->m_mapScriptTimer[Str(L, 1)] = Int(L, 2);
	return 0;
}

int ShowMessage(lua_State* L)
{
	const CBattleManager* battle = Battle();
	IBattleUI* ui = IBattleUI::Get();
	// The popup needs a battle whose UI is active and a UI object; otherwise the message is
	// dropped, not kept for later.
	if (battle && battle->m_bUIActive && ui)
		ui->setSkillNamePopupCutScean(Str(L, 1), Int(L, 2) > 0);
	return 0;
}

} // namespace BattleGlue
