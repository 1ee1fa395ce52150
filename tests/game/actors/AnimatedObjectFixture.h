#ifndef KV_TESTS_GAME_ACTORS_ANIMATEDOBJECTFIXTURE_H
#define KV_TESTS_GAME_ACTORS_ANIMATEDOBJECTFIXTURE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/animation/CAnimationStreamingManager.h"
#include "game/actors/IActorAppBase.h"
#include "game/world/IAnimatedObject.h"
#include "game/world/IAppBase.h"
#include "tests/support/NullSceneStack.h"

namespace actortest
{

//! A model of the actor fixtures as the engine names it ("actor_clips" → folder/actor_clips.bdae).
std::string actorModel(const std::string& name);

//! The application as the actors see it: engine, object index, a current camera the test sets.
class CActorTestApp : public IAppBase, public IActorAppBase
{
public:
	pelune::video::IVideoDriver* GetVideoDriver() const override { return Driver; }
	pelune::scene::CSceneManager* GetSceneManager() const override { return Scene; }
	pelune::collada::CColladaFactory* GetColladaFactory() const override { return nullptr; }
	const IGameCamera* GetCurrentCamera() const override { return nullptr; }
	const CPhysicsObject* GetFieldCharacter() const override { return nullptr; }
	IGameBase* FindObject(const char* name) const override;
	IGameBase* FindObject(pelune::u32 index) const override;
	bool GetCharacterPosition(const IGameBase* character, pelune::core::vector3df& out) const override;
	void onAniEventCallback(const pelune::collada::STriggeredEvent&, IAnimatedObject*, pelune::u32) override {}
	int OnRaiseTrigger(int, int, const char*) override { return 0; }
	CCustomCamera* GetCurrentCustomCamera() const override { return Camera; }

	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
	CCustomCamera* Camera = nullptr;
	std::map<const IGameBase*, pelune::core::vector3df> CharacterPositions;
};

//! An animated object that records what it reports.
class CRecordingObject : public IAnimatedObject
{
public:
	struct SInterval
	{
		int From;
		int To;
	};
	void OnLoop() override { ++Loops; }
	void SwitchAnim() override { ++Switches; }
	void EventsCallback(const pelune::collada::STriggeredEvent& event) override;
	void UpdatePositionFromMotion(const pelune::core::vector3df& delta) override { Motion += delta; }

	int Loops = 0;
	int Switches = 0;
	std::vector<std::string> Events;
	pelune::core::vector3df Motion{0, 0, 0};
};

//! A null driver, a file system in the run folder, the model-file manager, the streaming
//! manager, a scene manager and the test application; the models are built once per suite.
class ActorScene : public ::testing::Test
{
protected:
	static void SetUpTestSuite();
	static void TearDownTestSuite();
	void SetUp() override;
	void TearDown() override;

	std::unique_ptr<CActorTestApp> App;
	pelune::collada::CAnimationStreamingManager Streaming;
	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
};

} // namespace actortest

#endif
