/*
 * Builds the actor models once per suite and gives each test a null-driver scene with a test
 * application installed as the global one. A Python script writes into a suite folder under
 * run/data, kvmodel turns the XML files there into .bdae, and SetUp then opens the scene on the
 * run folder. The application only borrows the driver and scene, so SetUp opens them first and
 * TearDown closes them last.
 */
#include "AnimatedObjectFixture.h"

#include <unistd.h>

#include <cstdlib>

#include "app/state/CBaseObjectIndex.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/animation/STriggeredEvent.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "scene/CSceneManager.h"
#include "tests/support/NullSceneStack.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace actortest
{

namespace
{

std::string actorRunFolder() { return KV_BINARY_DIR "/run"; }
std::string actorFolder() { return test::ownName("actors"); }
// The shell commands need this full path; actorModel names the same folder without the run/data
// part.
std::string actorOnDisk(const std::string& name) { return actorRunFolder() + "/data/" + actorFolder() + "/" + name; }
int actorRun(const std::string& command) { return std::system(command.c_str()); }

} // namespace

std::string actorModel(const std::string& name) { return actorFolder() + "/" + name + ".bdae"; }

IGameBase* CActorTestApp::FindObject(const char* name) const { return CBaseObjectIndex::GetInstance()->GetBaseObject(name); }

IGameBase* CActorTestApp::FindObject(u32 index) const { return CBaseObjectIndex::GetInstance()->GetBaseObject(index); }

bool CActorTestApp::GetCharacterPosition(const IGameBase* character, core::vector3df& out) const
{
	// A character without an entry leaves out untouched.
	auto found = CharacterPositions.find(character);
	if (found == CharacterPositions.end())
		return false;
	out = found->second;
	return true;
}

void CRecordingObject::EventsCallback(const collada::STriggeredEvent& event) { Events.push_back(event.Name); }

void ActorScene::SetUpTestSuite()
{
	// A leak report would give kvmodel a nonzero exit status and fail the set-up.
	const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
	ASSERT_EQ(0, actorRun("mkdir -p '" + actorOnDisk("") + "'"));
	ASSERT_EQ(0, actorRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/actor_models.py '" + actorOnDisk("") + "'"));
	for (const char* name : {"actor_clips", "actor_effect"})
		ASSERT_EQ(0, actorRun(kvmodel + " build '" + actorOnDisk(name) + ".xml' '" + actorOnDisk(name) + ".bdae' > /dev/null"));
}

void ActorScene::TearDownTestSuite() { actorRun("rm -rf '" + actorOnDisk("") + "'"); }

void ActorScene::SetUp()
{
	ASSERT_NO_FATAL_FAILURE(test::openNullScene(actorRunFolder(), &Streaming, FileSystem, Driver, Resources, Scene));
	CBaseObjectIndex::GetInstance();
	App.reset(new CActorTestApp());
	App->Driver = Driver;
	App->Scene = Scene;
	IAppBase::Set(App.get());
}

void ActorScene::TearDown()
{
	// Cleared first, so the global pointer does not outlive the application.
	IAppBase::Set(nullptr);
	App.reset();
	test::closeNullScene(FileSystem, Driver, Resources, Scene);
}

} // namespace actortest
