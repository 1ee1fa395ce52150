#ifndef KV_TESTS_GAME_BATTLE_BATTLEFAKES_H
#define KV_TESTS_GAME_BATTLE_BATTLEFAKES_H

// Stand-ins shared by the battle and fighter tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/CMovement.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IBattleUI.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CCharacterInfo.h"
#include "game/world/IAppBase.h"

namespace battlefakes
{

//! The application with the engine pieces as plain members and no game objects; derived
//! stand-ins override the lookups they need.
class StubApp : public IAppBase
{
public:
	pelune::video::IVideoDriver* GetVideoDriver() const override { return Driver; }
	pelune::scene::CSceneManager* GetSceneManager() const override { return Scene; }
	pelune::collada::CColladaFactory* GetColladaFactory() const override { return Factory; }
	const IGameCamera* GetCurrentCamera() const override { return nullptr; }
	const CPhysicsObject* GetFieldCharacter() const override { return nullptr; }
	IGameBase* FindObject(const char*) const override { return nullptr; }
	IGameBase* FindObject(pelune::u32) const override { return nullptr; }
	bool GetCharacterPosition(const IGameBase*, pelune::core::vector3df&) const override { return false; }
	void onAniEventCallback(const pelune::collada::STriggeredEvent&, IAnimatedObject*, pelune::u32) override {}
	int OnRaiseTrigger(int, int, const char*) override { return 0; }

	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
	pelune::collada::CColladaFactory* Factory = nullptr;
};

//! The sound manager, silent but for the beat names it keeps in order.
class BeatSound : public IBattleSound
{
public:
	void PlayMusicName(const std::string&, bool, bool) override {}
	void StopMusicName() override {}
	std::string GetMusicName() const override { return std::string(); }
	void PlayAmbient(const std::string&, bool, bool) override {}
	void StopAmbient() override {}
	std::string GetAmbientName() const override { return std::string(); }
	void PauseBeat() override {}
	void ResumeBeat() override {}
	int GetSoundMapID(const std::string&) const override { return -1; }
	void Stop(int, bool) override {}
	void PlayBeatName(const std::string& name, bool, bool) override { Beats.push_back(name); }
	void Ani_PlaySoundName(const std::string&) override {}
	void PlayBeatByFileName(const std::string&) override {}
	void SetBeatPitch(float) override {}

	std::vector<std::string> Beats;
};

//! The collision world moving the fighters and the game, UI and sound stand-ins, registered
//! for a battle.
template <class Game>
void registerBattleFakes(CPhysicalWorld* physics, Game& game, IBattleUI& ui, IBattleSound& sound)
{
	CMovement::SetPhysicalWorld(physics);
	game.Physics = physics;
	IBattleGame::Register(&game);
	IBattleUI::Register(&ui);
	IBattleSound::Register(&sound);
}

inline void unregisterBattleFakes(IBattleUI& ui)
{
	IBattleSound::Register(nullptr);
	IBattleUI::Unregister(&ui);
	IBattleGame::Register(nullptr);
	CMovement::SetPhysicalWorld(nullptr);
}

//! The body and gauge the fixtures' fighters share: their pace, reach and size, a gauge of 100.
inline void setFixtureFighterBody(CCharacterInfo& info)
{
	info.MoveSpeed = 5.0f;
	info.RunAnimBase = 5.0f;
	info.ReturnAnimBase = 3.0f;
	info.AttackReach = 20;
	info.Radius = 40.0f;
	info.GaugeMax = 100.0f;
}

//! The scripts of ./data/script, their start-up chatter kept off the output.
inline bool loadBattleScripts()
{
	testing::internal::CaptureStdout();
	const bool scripts = CScriptManager::GetInstance()->Create("./data/script");
	testing::internal::GetCapturedStdout();
	return scripts;
}

} // namespace battlefakes

#endif
