#ifndef KV_TESTS_GAME_BATTLE_BATTLEFAKES_H
#define KV_TESTS_GAME_BATTLE_BATTLEFAKES_H

// Stand-ins shared by the battle and fighter tests.

#include <string>
#include <vector>

#include "game/battle/IBattleSound.h"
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

} // namespace battlefakes

#endif
