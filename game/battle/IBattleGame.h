#ifndef KV_GAME_BATTLE_IBATTLEGAME_H
#define KV_GAME_BATTLE_IBATTLEGAME_H

#include <string>

#include "core/SColor.h"
#include "core/Types.h"
#include "core/vector3d.h"

class CBattleCamera;
class CCustomCamera;
class CPartySystem;
class CPhysicalWorld;
class CPlayer;
class CWorldMapManager;

//! The level's own fog as the game state keeps it.
struct SBattleLevelFog
{
	//! The level keeps its own fog.
	bool bOwnFog = false;
	//! Fog colour, also the level's clear colour.
	pelune::video::SColor Colour;
	float fStart = 0.0f;
	float fEnd = 0.0f;
};

//! What the battle and the fighters need of the game state (GameState) and the application,
//! which sit above this folder; the game state registers itself here. Until one is registered
//! the state is 0, every flag off, the battle speed 1.0, no camera, party or world exists and
//! requests go nowhere; the static helpers do the null test.
class IBattleGame
{
public:
	virtual ~IBattleGame() = default;

	//! 8 field, 9 cut scene, 11 battle in progress, 12 battle end, 14 race, 15 race end.
	virtual int GetCurrentState() const = 0;
	//! Requests a game state for the start of the next game-state update.
	virtual void Set_Child_State(int state) = 0;
	//! Hands a menu-event code to the game state's onFxMenuEvent.
	virtual void OnFxMenuEvent(int code) = 0;
	virtual std::string GetCurrentLevelName() const = 0;

	//! The full-party-control switch: every party member waits for battle-screen commands.
	virtual bool GetFullPartyControl() const = 0;
	virtual void SetFullPartyControl(bool on) = 0;
	//! Multiplied into every gauge fill.
	virtual float GetBattleSpeed() const = 0;
	//! The game is paused by its pause button.
	virtual bool IsPausedByButton() const = 0;
	//! The battle-idle flag of the battle scripts.
	virtual bool IsBattleIdle() const = 0;
	//! The character blob-shadow switch.
	virtual bool IsCharacterShadowOn() const = 0;
	//! The application is in the background.
	virtual bool IsAppPaused() const = 0;

	//! The party roster and the member walking in the field (or null).
	virtual CPartySystem* GetParty() const = 0;
	virtual CPlayer* GetFieldCharacter() const = 0;

	//! The game state's battle camera, the current camera, and the switch between cameras.
	virtual CBattleCamera* GetBattleCamera() const = 0;
	virtual CCustomCamera* GetCurrentCamera() const = 0;
	virtual void SwitchCamera(CCustomCamera* camera) = 0;
	virtual float GetCameraFar() const = 0;
	//! Moves the scene light.
	virtual void SetSceneLightPosition(const pelune::core::vector3df& position) = 0;
	//! The level ambient colour, bytes red, green, blue.
	virtual void GetLevelAmbient(pelune::u8& red, pelune::u8& green, pelune::u8& blue) const = 0;
	virtual SBattleLevelFog GetLevelFog() const = 0;

	virtual CWorldMapManager* GetWorldMapManager() const = 0;
	virtual CPhysicalWorld* GetPhysicsWorld() const = 0;
	//! The game state's per-frame steps that the battle frame runs.
	virtual void UpdatePhysics(unsigned ms) = 0;
	virtual void UpdateCamera(unsigned ms) = 0;
	virtual void Update_EnvEffect(unsigned ms) = 0;
	//! Selects the screen's post effect by name; null turns it off.
	virtual void SetPostEffect(const char* name) = 0;

	static void Register(IBattleGame* game) { s_pGame = game; }
	static IBattleGame* Get() { return s_pGame; }

	static int CurrentState() { return s_pGame ? s_pGame->GetCurrentState() : 0; }
	static void ChildState(int state)
	{
		if (s_pGame)
			s_pGame->Set_Child_State(state);
	}
	static bool FullPartyControl() { return s_pGame && s_pGame->GetFullPartyControl(); }
	static float BattleSpeed() { return s_pGame ? s_pGame->GetBattleSpeed() : 1.0f; }
	static bool AppPaused() { return s_pGame && s_pGame->IsAppPaused(); }
	static CCustomCamera* CurrentCamera() { return s_pGame ? s_pGame->GetCurrentCamera() : nullptr; }
	static CPhysicalWorld* PhysicsWorld() { return s_pGame ? s_pGame->GetPhysicsWorld() : nullptr; }
	static void PostEffect(const char* name)
	{
		if (s_pGame)
			s_pGame->SetPostEffect(name);
	}

private:
	static inline IBattleGame* s_pGame = nullptr;
};

#endif
