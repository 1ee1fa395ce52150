/*
 * Prepares the ground for the level tests. Once per suite, shell commands write the fixture
 * sources and compile them into model files in a folder of this process. For each test, SetUp
 * opens a scene on a null driver and registers a CTestApp as the application, and TearDown undoes
 * this in reverse. The test application looks objects up in CBaseObjectIndex and records the
 * events and triggers it receives, so that tests can read them afterwards.
 */
#include "LevelFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "collada/animation/CAnimationServices.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "game/data/CScriptManager.h"
#include "scene/CSceneManager.h"
#include "tests/support/NullSceneStack.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace leveltest
{

namespace
{

// Zero means the command ran and succeeded; callers treat anything else as failure. The shell
// parses the line, hence the quotes around paths.
int levelRun(const std::string& command) { return std::system(command.c_str()); }

std::string levelOnDisk(const std::string& name) { return runFolder() + "/data/" + folder() + "/" + name; }

} // namespace

std::string runFolder() { return KV_BINARY_DIR "/run"; }

std::string folder() { return pelune::test::ownName("levels"); }

std::string model(const std::string& name) { return folder() + "/" + name + ".bdae"; }

bool buildFixtures()
{
	// The empty name leaves a trailing slash, so file names can be appended directly.
	const std::string out = levelOnDisk("");
	// A leak report at exit would turn the tool's status non-zero and fail the build; the setting
	// holds for this one command.
	const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
	// The level's shadow grid is looked for under data/sgm/.
	if (levelRun("mkdir -p '" + runFolder() + "/data/sgm'") != 0 ||
	    levelRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/level_models.py '" + out + "'") != 0 ||
	    levelRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_node_animation.py '" + out + "' > /dev/null") != 0 ||
	    levelRun(kvmodel + " import '" + out + "node_animation.gltf' '" + out + "level_clips.xml' > /dev/null") != 0)
		return false;
	// Must come after the import above, which writes level_clips.xml.
	for (const char* name : {"level_rooms", "level_row50", "level_sorting", "level_box", "level_tall", "level_chest",
	                         "level_clips"})
	{
		if (levelRun(kvmodel + " build '" + out + name + ".xml' '" + out + name + ".bdae' > /dev/null") != 0)
			return false;
	}
	return true;
}

void removeFixtures() { levelRun("rm -rf '" + levelOnDisk("") + "'"); }

IGameBase* CTestApp::FindObject(const char* name) const { return CBaseObjectIndex::GetInstance()->GetBaseObject(name); }

IGameBase* CTestApp::FindObject(u32 index) const { return CBaseObjectIndex::GetInstance()->GetBaseObject(index); }

bool CTestApp::GetCharacterPosition(const IGameBase* character, core::vector3df& out) const
{
	auto found = CharacterPositions.find(character);
	if (found == CharacterPositions.end())
		return false;
	// Written only when the character is known; otherwise the caller's value stays.
	out = found->second;
	return true;
}

void CTestApp::onAniEventCallback(const collada::STriggeredEvent& event, IAnimatedObject*, u32 type)
{
	// A std::string must not be built from null, so a missing name is recorded as empty.
	Events.push_back(SAniEvent{event.Name ? event.Name : "", event.Elapsed, type});
}

int CTestApp::OnRaiseTrigger(int type, int value, const char* name)
{
	// Reads 32 characters at most, so a name filling a 32-byte field without a terminator is not
	// overrun. The name must not be null.
	Triggers.push_back(STrigger{type, value, std::string(name, strnlen(name, 32))});
	// Taken during the call, since the flag may have changed by the time the test looks.
	HeldDuringTrigger.push_back(CScriptManager::GetInstance()->m_bHoldNew);
	return TriggerAnswer;
}

void LevelScene::SetUpTestSuite() { ASSERT_TRUE(buildFixtures()); }

void LevelScene::TearDownTestSuite() { removeFixtures(); }

void LevelScene::SetUp()
{
	// A fatal assertion only leaves the function it is in; this wrapper makes SetUp stop as well.
	ASSERT_NO_FATAL_FAILURE(test::openNullScene(runFolder(), nullptr, FileSystem, Driver, Resources, Scene));
	CBaseObjectIndex::GetInstance();
	App.reset(new CTestApp());
	App->Driver = Driver;
	App->Scene = Scene;
	IAppBase::Set(App.get());
}

void LevelScene::TearDown()
{
	// Unregistered before it is freed, so IAppBase holds no dangling application; the scene closes
	// last because the application points into it.
	IAppBase::Set(nullptr);
	App.reset();
	test::closeNullScene(FileSystem, Driver, Resources, Scene);
}

} // namespace leveltest
