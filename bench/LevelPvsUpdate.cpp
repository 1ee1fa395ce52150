// One portal-room visibility pass over a level of 50 rooms in a row, looked along from the
// first room: near portals pass the view on, far ones narrow it to a cone each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "collada/animation/CAnimationServices.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "game/world/CPotalRoom.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameCamera.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

// A fixed viewpoint looking along +x, so each pass computes visibility from the same place.
class CPvsBenchCamera : public IGameCamera
{
public:
	core::vector3df GetPos() const override { return core::vector3df(500, 500, 200); }
	core::vector3df GetFrontVec() const override { return core::vector3df(1, 0, 0); }
};

// The least an application must offer for the map manager to run here. The benchmark fills in
// Driver and Scene after construction and releases them itself; this class owns neither.
class CPvsBenchApp : public IAppBase
{
public:
	video::IVideoDriver* GetVideoDriver() const override { return Driver; }
	scene::CSceneManager* GetSceneManager() const override { return Scene; }
	collada::CColladaFactory* GetColladaFactory() const override { return nullptr; }
	const IGameCamera* GetCurrentCamera() const override { return &Camera; }
	const CPhysicsObject* GetFieldCharacter() const override { return nullptr; }
	IGameBase* FindObject(const char*) const override { return nullptr; }
	IGameBase* FindObject(u32) const override { return nullptr; }
	bool GetCharacterPosition(const IGameBase*, core::vector3df&) const override { return false; }
	void onAniEventCallback(const collada::STriggeredEvent&, IAnimatedObject*, u32) override {}
	int OnRaiseTrigger(int, int, const char*) override { return 0; }

	video::IVideoDriver* Driver = nullptr;
	scene::CSceneManager* Scene = nullptr;
	CPvsBenchCamera Camera;
};

//! Writes and compiles the level into the run folder's data/benchlevels/.
void buildPvsBenchLevel(const std::string& dir)
{
	// The steps are chained with &&, so the compiler runs only if the folder exists and the script
	// has written the models. Any failure gives a non-zero status and aborts, so an older compiled
	// level is not measured by mistake.
	const std::string command = "mkdir -p '" + dir + "' && /usr/bin/python3 " KV_SOURCE_DIR
	                            "/tests/fixtures/level_models.py '" + dir + "' && '" KV_BINARY_DIR
	                            "/kvmodel' build '" + dir + "/level_row50.xml' '" + dir + "/level_row50.bdae' > /dev/null";
	if (std::system(command.c_str()) != 0)
		std::abort();
}

void UpdatePVSOn50Rooms(benchmark::State& state)
{
	const std::string run = KV_BINARY_DIR "/run";
	// Runs before the change of working directory below, because its mkdir -p also creates the run
	// folder if it is missing.
	buildPvsBenchLevel(run + "/data/benchlevels");
	pelune::init();
	collada::CAnimationServices::registerAsAnimationServices();
	io::CFileSystem* fileSystem = new io::CFileSystem();
	if (!fileSystem->changeWorkingDirectoryTo(run.c_str()))
		std::abort();
	CPvsBenchApp app;
	app.Driver = video::createNullDriver(nullptr);
	collada::CResFileManager* resources = new collada::CResFileManager(fileSystem, app.Driver);
	app.Scene = new scene::CSceneManager(app.Driver, fileSystem, nullptr, nullptr, nullptr);
	IAppBase::Set(&app);
	{
		// The manager holds on to the application's services, so the enclosing block destroys it
		// before the application is unset and the scene, resources and driver are dropped.
		CWorldMapManager world(&app);
		world.SetWorldMap("benchlevels/level_row50.bdae", nullptr);
		// A level with another number of rooms would give timings that cannot be compared, so the
		// run stops.
		if (world.GetRooms().size() != 50)
			std::abort();
		for (auto _ : state)
			world.UpdatePVS();
		// Counts what the last pass left visible, outside the timed loop; each visible room adds
		// 1. It shows whether a change in speed comes from a change in the result.
		int shown = 0;
		for (const auto& room : world.GetRooms())
			shown += room.second->m_pNode->isVisible();
		state.counters["rooms_shown"] = shown;
	}
	// Teardown goes from users to what they use: the scene manager and the resource manager were
	// both given the driver and file system, so those two are dropped after them.
	IAppBase::Set(nullptr);
	app.Scene->drop();
	resources->drop();
	collada::CResFileManager::resetStatics();
	app.Driver->drop();
	fileSystem->drop();
	pelune::exit();
}
BENCHMARK(UpdatePVSOn50Rooms);

} // namespace

BENCHMARK_MAIN();
