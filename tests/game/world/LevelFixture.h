#ifndef KV_TESTS_GAME_WORLD_LEVELFIXTURE_H
#define KV_TESTS_GAME_WORLD_LEVELFIXTURE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/state/CBaseObjectIndex.h"
#include "collada/animation/STriggeredEvent.h"
#include "game/world/CPhysicsObject.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameCamera.h"
#include "tests/support/NullSceneStack.h"

namespace leveltest
{

//! The folder, under the run folder's data/, where this process's level fixtures live.
std::string folder();
//! The model file of a fixture as the engine names it ("level_rooms" → folder/level_rooms.bdae).
std::string model(const std::string& name);
//! Writes the level fixtures with level_models.py, the guide-arrow and switch clips with
//! gltf_node_animation.py, and compiles them with kvmodel; false on any failure.
bool buildFixtures();
void removeFixtures();
//! The run folder: data/ for models, app/native/data/ for the built-in effects.
std::string runFolder();

class CTestCamera : public IGameCamera
{
public:
	pelune::core::vector3df GetPos() const override { return Pos; }
	pelune::core::vector3df GetFrontVec() const override { return Front; }
	pelune::core::vector3df Pos{0, 0, 0};
	pelune::core::vector3df Front{1, 0, 0};
};

struct SAniEvent
{
	std::string Name;
	int Elapsed;
	pelune::u32 Type;
};

struct STrigger
{
	int Type;
	int Value;
	std::string Name;
};

//! The application as the world sees it, with a camera and a player the test places and a
//! record of the events and triggers it received.
class CTestApp : public IAppBase
{
public:
	pelune::video::IVideoDriver* GetVideoDriver() const override { return Driver; }
	pelune::scene::CSceneManager* GetSceneManager() const override { return Scene; }
	pelune::collada::CColladaFactory* GetColladaFactory() const override { return nullptr; }
	const IGameCamera* GetCurrentCamera() const override { return HasCamera ? &Camera : nullptr; }
	const CPhysicsObject* GetFieldCharacter() const override { return Player; }
	IGameBase* FindObject(const char* name) const override;
	IGameBase* FindObject(pelune::u32 index) const override;
	bool GetCharacterPosition(const IGameBase* character, pelune::core::vector3df& out) const override;
	void onAniEventCallback(const pelune::collada::STriggeredEvent& event, IAnimatedObject* object,
	                        pelune::u32 type) override;
	int OnRaiseTrigger(int type, int value, const char* name) override;

	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
	CTestCamera Camera;
	bool HasCamera = true;
	const CPhysicsObject* Player = nullptr;
	std::map<const IGameBase*, pelune::core::vector3df> CharacterPositions;
	std::vector<SAniEvent> Events;
	std::vector<STrigger> Triggers;
	//! Whether the script host's hold flag was set while a trigger was raised.
	std::vector<bool> HeldDuringTrigger;
	int TriggerAnswer = 1;
};

//! A null driver, a file system in the run folder, the model-file manager, a scene manager
//! and the test application registered; the fixtures are built once per suite.
class LevelScene : public ::testing::Test
{
protected:
	static void SetUpTestSuite();
	static void TearDownTestSuite();
	void SetUp() override;
	void TearDown() override;

	std::unique_ptr<CTestApp> App;
	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
};

} // namespace leveltest

#endif
