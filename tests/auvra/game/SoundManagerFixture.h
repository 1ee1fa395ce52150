#ifndef KV_TESTS_AUVRA_GAME_SOUNDMANAGERFIXTURE_H
#define KV_TESTS_AUVRA_GAME_SOUNDMANAGERFIXTURE_H

// The sound manager over the engine file system of a folder of its own (WAVs made by sox
// under app/native/data/), with the library playing into a recording sink through its own
// threads and the sound table filled by the real script host from a Lua text.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "auvra/AuvraEngine.h"
#include "auvra/AuvraTrace.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/DriverQSA.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/game/AuvraFileHooks.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/Patience.h"
#include "auvra/game/AuvraSoundManager.h"
#include "core/io/CFileSystem.h"
#include "game/data/CScriptManager.h"
#include "platform/RecordingPcmSink.h"

namespace soundmanager
{

//! The engine file system, counting the opens of each name.
class CountingFileSystem : public pelune::io::CFileSystem
{
public:
	pelune::io::IReadFile* createAndOpenFile(const char* name) override
	{
		{
			std::lock_guard<std::mutex> lock(Mutex);
			++Opens[name ? name : ""];
		}
		return CFileSystem::createAndOpenFile(name);
	}
	int opens(const std::string& name)
	{
		std::lock_guard<std::mutex> lock(Mutex);
		return Opens[name];
	}

	std::mutex Mutex;
	std::map<std::string, int> Opens;
};

//! The application's side as a test sets it: a file system (null: the installed one) and
//! whether the application is resuming.
class TestHost : public IAuvraSoundHost
{
public:
	pelune::io::IFileSystem* GetSoundFileSystem() override { return FileSystem; }
	bool IsResumingFromPause() override { return Resuming; }

	pelune::io::IFileSystem* FileSystem = nullptr;
	bool Resuming = false;
};

//! The sound table of most tests: music, an ambient loop, effects and an alias.
const char* const kTable =
	"KV.SetSoundMap('Bgm_Main', '', 'data/Sound/bgm/music_a.wav')\n"
	"KV.SetSoundMap('Bgm_Fight', '', 'data/Sound/bgm/music_b.wav')\n"
	"KV.SetSoundMap('bgm_ingame_menu', '', 'data/Sound/bgm/music_menu.wav')\n"
	"KV.SetSoundMap('Amb_Forest', '', 'data/Sound/ambient/ambient.wav')\n"
	"KV.SetSoundMap('Amb_Town', '', 'data/Sound/ambient/ambient2.wav')\n"
	"KV.SetSoundMap('Amb_Short', '', 'data/Sound/ambient/click.wav')\n"
	"KV.SetSoundMap('Sound_Menu_Buy', '', 'data/Sound/ui/tone.wav')\n"
	"KV.SetSoundMap('Sound_hit_sword', 'sn_hit_sword', 'data/Sound/effect/click.wav')\n"
	"KV.SetSoundMap('Sound_walk', 'sn_walk', 'data/Sound/step/click.wav')\n"
	"KV.SetSoundMap('Sound_missing_file', 'sn_missing', 'data/Sound/effect/nothing.wav')\n";

class SoundManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
		// A folder of this process: test processes run side by side.
		Dir = pelune::test::ownName(std::string(KV_BINARY_DIR) + "/fixtures/soundmanager/" + info->test_suite_name() +
									"." + info->name());
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir + "/app/native/data");
		std::filesystem::create_directories(Dir + "/data/script");
		ASSERT_EQ(0, ::chdir(Dir.c_str()));
		// Looping music and ambience, a second-long voice-like tone, a 20 ms click.
		for (const char* name : {"music_a", "music_b", "music_menu", "ambient", "ambient2", "voice1", "voice2"})
			ASSERT_TRUE(sox(name, "1", "sine 440"));
		ASSERT_TRUE(sox("tone", "0.3", "square 300"));
		ASSERT_TRUE(sox("click", "0.02", "sine 880"));

		auvra::AuvraEngineInternal* engine = auvra::GetAuvraEngineInternal();
		engine->SetDriver(auvra::CreateDriver(&Sink));
		AuvraFileHooks::Install(&Files);
		AuvraSoundManager::SetHost(&Host);
		::testing::internal::CaptureStdout();
		const bool scripts = CScriptManager::GetInstance()->Create("./data/script");
		::testing::internal::GetCapturedStdout();
		ASSERT_TRUE(scripts);
		ConstructionLog = quietly([] { AuvraSoundManager::CreateInstance(); });
		ASSERT_NE(nullptr, AuvraSoundManager::s_instance);
	}

	void TearDown() override
	{
		AuvraSoundManager::DeleteInstance();
		AuvraSoundManager::SetHost(nullptr);
		CScriptManager::GetInstance()->CleanUp();
		ASSERT_EQ(0, ::chdir(KV_BINARY_DIR));
		std::error_code ignored;
		std::filesystem::remove_all(Dir, ignored);
	}

	static AuvraSoundManager* manager() { return AuvraSoundManager::s_instance; }

	//! A 48 kHz stereo 16-bit WAV of the synth under app/native/data/.
	static bool sox(const std::string& name, const std::string& seconds, const std::string& synth)
	{
		const std::string command = "sox -n -r 48000 -c 2 -b 16 app/native/data/" + name + ".wav synth " + seconds +
			" " + synth + " vol 0.5 2>sox.err";
		return std::system(command.c_str()) == 0;
	}

	//! Writes the table script and runs it through the manager; the output it printed.
	static std::string fillTable(const std::string& lua)
	{
		std::ofstream("data/script/soundinfo.lua") << lua;
		return quietly([] { manager()->SetSoundMapTable(); });
	}

	//! Runs the call with standard output captured and the sound manager's trace lines on;
	//! what it printed.
	static std::string quietly(const std::function<void()>& call)
	{
		auvra::SetTraceEnabled(true);
		::testing::internal::CaptureStdout();
		call();
		const std::string out = ::testing::internal::GetCapturedStdout();
		auvra::SetTraceEnabled(false);
		return out;
	}

	static bool waitFor(const std::function<bool()>& condition) { return pelune::test::waitUntil(condition); }

	//! The loaded sounds of the sound id whose emitters play, counted.
	static int playingOf(int32_t id)
	{
		int playing = 0;
		for (const SSound& sound : manager()->GetSounds())
		{
			if (sound.nSoundId != id)
				continue;
			auvra::DataHandle data = sound.hHandle;
			auvra::EmitterHandle emitters[10];
			const int count = auvra::AuvraEngine::GetEmitterHandles(data, emitters, 10);
			for (int i = 0; i < count; ++i)
				playing += auvra::AuvraEngine::IsPlaying(emitters[i]) ? 1 : 0;
		}
		return playing;
	}
	static int playingOf(const std::string& name) { return playingOf(manager()->GetSoundMapID(name)); }

	//! Records of the loaded sounds with the id.
	static int recordsOf(int32_t id)
	{
		int records = 0;
		for (const SSound& sound : manager()->GetSounds())
			records += sound.nSoundId == id ? 1 : 0;
		return records;
	}

	static int dataSources()
	{
		auvra::DataHandle all[64];
		return auvra::AuvraEngine::GetAllDataSources(all, 64);
	}
	static int emitters()
	{
		auvra::EmitterHandle all[64];
		return auvra::AuvraEngine::GetAllEmitters(all, 64);
	}

	std::string Dir;
	std::string ConstructionLog;
	//! Outlives the library, which writes into it until the manager is gone.
	pelune::RecordingPcmSink Sink;
	CountingFileSystem Files;
	TestHost Host;
};

} // namespace soundmanager

#endif
