// A field frame of 30 non-player characters on the null driver, in the walled level of
// tests/fixtures/field_walk_level.py: each wanders around its home on a short timer, plays
// its field clips (the skinned model of tests/fixtures/gltf_character.py), walks, is swept by
// the collision world and keeps its blob shadow on the ground. Measured: one frame of 33 ms,
// the behaviour and frame step of every character, then the collision world's update.
//
// The fixtures are written and compiled at start-up under <build>/run/data/ with kvmodel,
// which must have been built (as must the content in <build>/run/app/native/data/).

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/STriggeredEvent.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CEffectManager.h"
#include "game/data/CResourceDic.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using pelune::core::vector3df;

namespace
{

const int FieldCharacterCount = 30;
const unsigned FieldFrameMs = 33;

class CFieldBenchApp : public IAppBase
{
public:
	video::IVideoDriver* GetVideoDriver() const override { return Driver; }
	scene::CSceneManager* GetSceneManager() const override { return Scene; }
	collada::CColladaFactory* GetColladaFactory() const override { return nullptr; }
	const IGameCamera* GetCurrentCamera() const override { return nullptr; }
	const CPhysicsObject* GetFieldCharacter() const override { return nullptr; }
	IGameBase* FindObject(const char*) const override { return nullptr; }
	IGameBase* FindObject(u32) const override { return nullptr; }
	bool GetCharacterPosition(const IGameBase*, core::vector3df&) const override { return false; }
	void onAniEventCallback(const collada::STriggeredEvent&, IAnimatedObject*, u32) override {}
	int OnRaiseTrigger(int, int, const char*) override { return 0; }

	video::IVideoDriver* Driver = nullptr;
	scene::CSceneManager* Scene = nullptr;
};

bool fieldBenchRun(const std::string& command) { return std::system(command.c_str()) == 0; }

//! A character model of gltf_character.py with the clips given ("" the default list).
bool fieldBenchCharacter(const std::string& base, const std::string& clips)
{
	const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
	return fieldBenchRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_character.py character '" + base +
	                     ".gltf'" + (clips.empty() ? "" : " --clips " + clips) + " > /dev/null") &&
	       fieldBenchRun(kvmodel + " import '" + base + ".gltf' '" + base + ".xml' > /dev/null") &&
	       fieldBenchRun(kvmodel + " build '" + base + ".xml' '" + base + ".bdae' > /dev/null");
}

//! Writes and compiles the level, the shadow and the character into run/data/<folder>/.
bool fieldBenchFixtures(const std::string& folder)
{
	const std::string out = KV_BINARY_DIR "/run/data/" + folder + "/";
	const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
	if (!fieldBenchRun("mkdir -p '" + out + "'") ||
	    !fieldBenchRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/field_walk_level.py '" + out + "'"))
		return false;
	for (const char* name : {"field_walk_level", "field_walk_shadow"})
		if (!fieldBenchRun(kvmodel + " build '" + out + name + ".xml' '" + out + name + ".bdae' > /dev/null"))
			return false;
	return fieldBenchCharacter(out + "walker_ani", "") &&
	       fieldBenchCharacter(out + "walker_field_ani", "normal_idle=1000,move=1000,dash=500");
}

struct SFieldCharacters
{
	SFieldCharacters() : Folder("bench_field_" + std::to_string(::getpid()))
	{
		if (!fieldBenchFixtures(Folder))
		{
			Error = "fixtures could not be made (is kvmodel built?)";
			return;
		}
		pelune::init();
		collada::CAnimationServices::registerAsAnimationServices();
		collada::CAnimationStreamingManager::Instance = &Streaming;
		FileSystem = new io::CFileSystem();
		if (!FileSystem->changeWorkingDirectoryTo(KV_BINARY_DIR "/run"))
		{
			Error = "no run folder";
			return;
		}
		Driver = video::createNullDriver(nullptr);
		Resources = new collada::CResFileManager(FileSystem, Driver);
		Scene = new scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		App.Driver = Driver;
		App.Scene = Scene;
		IAppBase::Set(&App);
		CEffectManager::GetInstance()->Init(&App);
		_CResourceElement shadow;
		shadow.name = "shadow";
		shadow.firstFile = Folder + "/field_walk_shadow.bdae";
		CResourceDic::GetInstance()->AddResource(shadow);

		World.CreatePhysicsWorld(0, Driver, (Folder + "/field_walk_level.bdae").c_str());
		CMovement::SetPhysicalWorld(&World);
		os::Randomizer::setSeed(2024);
		const std::string model = Folder + "/walker_ani.bdae";
		for (int i = 0; i < FieldCharacterCount; ++i)
		{
			CCharNPC* npc = new CCharNPC();
			if (!npc->Init(Driver, nullptr, Scene, model.c_str(), model.c_str(), false, true))
			{
				npc->Release();
				Error = "the character model did not load";
				return;
			}
			npc->m_vHalfSize = vector3df(40, 40, 80);
			npc->m_vHalfExtent = npc->m_vHalfSize;
			npc->m_fHeightOffset = 80;
			npc->m_vSteadyForce = vector3df(0, 0, -9.8f);
			npc->SetSpeed(1.2f, 1.2f);
			// Six columns of five in the south-west of the field, clear of the pit and the pillar.
			npc->SetPos(vector3df(-1200.0f + 300.0f * static_cast<float>(i % 6),
			                      -1300.0f + 250.0f * static_cast<float>(i / 6), 0));
			npc->m_nActivity = CCharNPC::ACTIVITY_WANDER;
			npc->m_uInterval = 400 + static_cast<u32>(i) * 37;
			npc->m_fPerimeter = 250;
			npc->m_fHomeDistance = 200;
			World.AddPhysicsObj(npc);
			Characters.push_back(npc);
		}
		// Let them land and start their first walks.
		for (int f = 0; f < 60; ++f)
			frame();
	}
	~SFieldCharacters()
	{
		for (CCharNPC* npc : Characters)
		{
			World.RemovePhysicsObj(npc);
			npc->Release();
		}
		CMovement::SetPhysicalWorld(nullptr);
		World.DestoryWorld(-1);
		CEffectManager::GetInstance()->ReleaseAll();
		CResourceDic::GetInstance()->Reset();
		IAppBase::Set(nullptr);
		if (Scene)
			Scene->drop();
		if (Resources)
			Resources->drop();
		collada::CResFileManager::resetStatics();
		collada::CAnimationStreamingManager::Instance = nullptr;
		if (Driver)
			Driver->drop();
		if (FileSystem)
		{
			FileSystem->drop();
			pelune::exit();
		}
		fieldBenchRun("rm -rf '" KV_BINARY_DIR "/run/data/" + Folder + "'");
	}

	void frame()
	{
		for (CCharNPC* npc : Characters)
		{
			npc->UpdateAI(FieldFrameMs);
			npc->Update(FieldFrameMs);
		}
		World.UpdateWorld(FieldFrameMs);
		CEffectManager::GetInstance()->Update(static_cast<int>(FieldFrameMs));
	}

	std::string Folder;
	std::string Error;
	collada::CAnimationStreamingManager Streaming;
	io::CFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	collada::CResFileManager* Resources = nullptr;
	scene::CSceneManager* Scene = nullptr;
	CFieldBenchApp App;
	CPhysicalWorld World;
	std::vector<CCharNPC*> Characters;
};

SFieldCharacters& fieldCharacters()
{
	static SFieldCharacters c;
	return c;
}

void BM_FieldCharactersFrame(benchmark::State& state)
{
	SFieldCharacters& c = fieldCharacters();
	if (!c.Error.empty())
	{
		state.SkipWithError(c.Error.c_str());
		return;
	}
	for (auto _ : state)
		c.frame();
	state.SetItemsProcessed(state.iterations() * FieldCharacterCount);
	int walking = 0;
	for (const CCharNPC* npc : c.Characters)
		walking += (npc->m_uMoveMode & CMovement::MOVE_TO_TARGET) ? 1 : 0;
	state.counters["walking"] = walking;
}
BENCHMARK(BM_FieldCharactersFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
