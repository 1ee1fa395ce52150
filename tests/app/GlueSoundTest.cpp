// The sound functions of the script library against the game's sound manager: the sound
// table the scripts fill, music, one-shot, event and step sounds under the cut-scene skip,
// and the level's start music and ambience. The sounds are WAVs made by sox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "auvra/AuvraEngineInternal.h"
#include "auvra/DriverQSA.h"
#include "auvra/game/AuvraFileHooks.h"
#include "auvra/game/AuvraSoundManager.h"
#include "platform/RecordingPcmSink.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

//! The table most tests start from.
const char* const kGlueSoundTable =
	"KV.SetSoundMap('Bgm_Main', '', 'data/Sound/bgm/glue_music_a.wav')\n"
	"KV.SetSoundMap('Bgm_Fight', '', 'data/Sound/bgm/glue_music_b.wav')\n"
	"KV.SetSoundMap('Amb_Forest', '', 'data/Sound/ambient/glue_ambient.wav')\n"
	"KV.SetSoundMap('Amb_Town', '', 'data/Sound/ambient/glue_ambient.wav')\n"
	"KV.SetSoundMap('Sound_hit', 'sn_hit', 'data/Sound/effect/glue_click.wav')\n"
	"KV.SetSoundMap('Sound_walk', 'sn_walk', 'data/Sound/step/glue_click.wav')\n";

// Starts a real sound manager on generated WAV files and a driver that writes to a recording sink.
// Tests mostly judge a call by the records it adds to the manager's sound list, not by the
// samples.
class GlueSound : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		if (HasFatalFailure())
			return;
		// sox does not create missing directories, so the target has to exist first.
		std::filesystem::create_directories("app/native/data");
		ASSERT_TRUE(sox("glue_music_a", "1", "sine 440"));
		ASSERT_TRUE(sox("glue_music_b", "1", "sine 330"));
		ASSERT_TRUE(sox("glue_ambient", "1", "pinknoise"));
		ASSERT_TRUE(sox("glue_click", "0.02", "sine 880"));
		// The driver gets the address of the member Sink and is in place before the manager is
		// created.
		auvra::GetAuvraEngineInternal()->SetDriver(auvra::CreateDriver(&Sink));
		// The installed file system is global, so the old one is kept here and put back in
		// TearDown.
		SavedFiles = AuvraFileHooks::GetFileSystem();
		AuvraFileHooks::Install(FileSystem);
		testing::internal::CaptureStdout();
		AuvraSoundManager::CreateInstance();
		// The capture ends before the assertion below, because a failed ASSERT returns at once and
		// would leave it running.
		testing::internal::GetCapturedStdout();
		ASSERT_NE(nullptr, AuvraSoundManager::s_instance);
	}
	void TearDown() override
	{
		// The manager goes first, while the file system it was created with is still installed.
		AuvraSoundManager::DeleteInstance();
		AuvraFileHooks::Install(SavedFiles);
		GameGlueFixture::TearDown();
	}

	static AuvraSoundManager* sound() { return AuvraSoundManager::s_instance; }
	//! A 48 kHz stereo 16-bit WAV under app/native/data/.
	static bool sox(const std::string& name, const std::string& seconds, const std::string& synth)
	{
		// The null input -n lets the synth effect make the samples, vol 0.5 halves their level,
		// and messages go to sox.err.
		const std::string command = "sox -n -r 48000 -c 2 -b 16 app/native/data/" + name + ".wav synth " + seconds +
			" " + synth + " vol 0.5 2>sox.err";
		// A missing sox also gives a non-zero status, so SetUp then fails at its first WAV.
		return std::system(command.c_str()) == 0;
	}
	//! Runs the chunk with the manager's chatter kept off the test output.
	static bool quietly(const std::string& chunk)
	{
		// gtest allows one stdout capture at a time, so this must not be called while another
		// capture is open.
		testing::internal::CaptureStdout();
		const bool ran = run(chunk);
		testing::internal::GetCapturedStdout();
		return ran;
	}
	//! The loaded sounds of the name.
	static int records(const std::string& name)
	{
		// Records are matched by table id, not by file, so two names that share a WAV are counted
		// apart.
		const int32_t id = sound()->GetSoundMapID(name);
		int count = 0;
		for (const SSound& loaded : sound()->GetSounds())
			count += loaded.nSoundId == id ? 1 : 0;
		return count;
	}

	pelune::RecordingPcmSink Sink;
	pelune::io::IFileSystem* SavedFiles = nullptr;
};

} // namespace

TEST_F(GlueSound, TheTableKeepsTheFirstEntryOfANameAndEveryCallUsesAnId)
{
	ASSERT_TRUE(run("KV.SetSoundMap('Sfx_A', 'sn_a', 'data/Sound/a.wav')\n"
					"KV.SetSoundMap('Sfx_A', 'sn_b', 'data/Sound/b.wav')\n"
					"KV.SetSoundMap('Sfx_B', '', 'data/Sound/glue_click.wav')\n"
					"KV.SetSoundMap('Sfx_C', 'sn_a', 'data/Sound/glue_click.wav')\n"));
	const int32_t first = sound()->GetSoundMapID("Sfx_A");
	ASSERT_GE(first, 0);
	EXPECT_EQ("data/Sound/a.wav", sound()->GetSoundMapResource("Sfx_A"));
	// The repeated Sfx_A call takes first + 1 although its entry is dropped, so Sfx_B gets first +
	// 2.
	EXPECT_EQ(first + 2, sound()->GetSoundMapID("Sfx_B"));
	EXPECT_EQ(first + 3, sound()->GetSoundMapID("Sfx_C"));

	// Aliases: the first name of an alias wins; a repeated name still gives its alias; an
	// empty alias names nothing.
	struct Row
	{
		const char* alias;
		const char* plays;
	};
	// sn_b comes from the dropped second Sfx_A call and still leads to Sfx_A. sn_a belongs to
	// Sfx_A, so the later claim by Sfx_C is lost.
	const Row rows[] = {{"sn_a", "Sfx_A"}, {"sn_b", "Sfx_A"}, {"", nullptr}};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.alias);
		const std::size_t before = sound()->GetSounds().size();
		ASSERT_TRUE(quietly(std::string("KV.PlayEventSound_Script('") + row.alias + "')"));
		// A record appears even for Sfx_A, whose a.wav SetUp does not make, so the count shows
		// that a sound was asked for, not that it could be heard.
		ASSERT_EQ(before + (row.plays ? 1 : 0), sound()->GetSounds().size());
		if (row.plays)
		{
			EXPECT_EQ(sound()->GetSoundMapID(row.plays), sound()->GetSounds().back().nSoundId);
		}
	}
	EXPECT_EQ(0, records("Sfx_C"));
}

TEST_F(GlueSound, ASkippedCutSceneIsSilentButItsStepsAreHeard)
{
	ASSERT_TRUE(run(kGlueSoundTable));
	struct Row
	{
		const char* call;
		const char* name;
		bool skip;
		int played;
	};
	const Row rows[] = {
		{"KV.PlaySound_Script('Sound_hit')", "Sound_hit", true, 0},
		{"KV.PlayEventSound_Script('sn_hit')", "Sound_hit", true, 0},
		{"KV.PlayStepSound_Script('sn_walk')", "Sound_walk", true, 1},
		{"KV.PlaySound_Script('Sound_hit')", "Sound_hit", false, 1},
		{"KV.PlayEventSound_Script('sn_hit')", "Sound_hit", false, 1},
		{"KV.PlayStepSound_Script('sn_walk')", "Sound_walk", false, 1},
		{"KV.PlaySound_Script('Sound_none')", "Sound_hit", false, 0},
		{"KV.PlayStepSound_Script('Sound_walk')", "Sound_walk", false, 0}, // a name is no alias
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(std::string(row.call) + (row.skip ? " skipping" : ""));
		State->m_bCutSceneSkip = row.skip;
		// Records pile up from row to row, so each row compares with the count just before its
		// call.
		const int before = records(row.name);
		ASSERT_TRUE(quietly(row.call));
		EXPECT_EQ(before + row.played, records(row.name));
	}
	State->m_bCutSceneSkip = false;
}

TEST_F(GlueSound, TheLevelAmbienceStartsWhenTheLevelAsksForIt)
{
	ASSERT_TRUE(run(kGlueSoundTable));
	// This call merely stores the name for the level: no sound is loaded and the current ambience
	// stays empty.
	ASSERT_TRUE(quietly("KV.PlayAmbientSound('Amb_Forest')"));
	EXPECT_EQ("Amb_Forest", sound()->m_startAmbientName);
	EXPECT_EQ("", sound()->GetCurrentAmbientName());
	EXPECT_EQ(0, records("Amb_Forest"));

	// The argument must be there but is not used; what starts is the stored Amb_Forest.
	ASSERT_TRUE(quietly("KV.PlayLevelAmbient_Script('unused')"));
	EXPECT_EQ("Amb_Forest", sound()->GetCurrentAmbientName());
	ASSERT_EQ(1, records("Amb_Forest"));
	EXPECT_EQ(static_cast<uint32_t>(AuvraSoundManager::TYPE_AMBIENT), sound()->GetSounds().back().nSoundType);

	// Unlike the level's ambience, this one takes effect at once and replaces the forest.
	ASSERT_TRUE(quietly("KV.PlayAmbient_Script('Amb_Town')"));
	EXPECT_EQ("Amb_Town", sound()->GetCurrentAmbientName());
	EXPECT_EQ(1, records("Amb_Town"));
	ASSERT_TRUE(quietly("KV.StopAmbientSound()"));
	EXPECT_EQ("", sound()->GetCurrentAmbientName());
}

TEST_F(GlueSound, ScriptMusicRestartsAndTheStartMusicWaitsForTheLevel)
{
	ASSERT_TRUE(run(kGlueSoundTable));
	ASSERT_TRUE(quietly("KV.PlayStartBGM('Bgm_Main')"));
	// The start music is likewise just a stored name, kept apart from the current music that the
	// next call sets.
	EXPECT_EQ("Bgm_Main", sound()->m_startMusicName);
	EXPECT_EQ("", sound()->m_currentMusicName);
	EXPECT_EQ(0, records("Bgm_Main"));

	ASSERT_TRUE(quietly("KV.PlayBGM_Script('Bgm_Fight')"));
	EXPECT_EQ("Bgm_Fight", sound()->m_currentMusicName);
	ASSERT_EQ(1, records("Bgm_Fight"));
	EXPECT_EQ(static_cast<uint32_t>(AuvraSoundManager::TYPE_MUSIC), sound()->GetSounds().back().nSoundType);
	// The script's music is stopped first, so asking for it again plays it from the start.
	ASSERT_TRUE(quietly("KV.PlayBGM_Script('Bgm_Fight')"));
	// The first record is still in the list after its stop, so the restart makes two.
	EXPECT_EQ(2, records("Bgm_Fight"));
	ASSERT_TRUE(quietly("KV.PlayBGM_Script('Bgm_Main')"));
	EXPECT_EQ("Bgm_Main", sound()->m_currentMusicName);
}

TEST_F(GlueSound, WithoutTheSoundManagerTheFunctionsDoNothing)
{
	// TearDown deletes the manager again, so DeleteInstance has to accept that there is none.
	AuvraSoundManager::DeleteInstance();
	const char* const calls[] = {"KV.SetSoundMap('a', 'b', 'c')", "KV.PlayBGM_Script('a')", "KV.PlayStartBGM('a')",
		"KV.PlaySound_Script('a')", "KV.PlayEventSound_Script('b')", "KV.PlayStepSound_Script('b')",
		"KV.PlayAmbientSound('a')", "KV.PlayAmbient_Script('a')", "KV.PlayLevelAmbient_Script('a')",
		"KV.StopAmbientSound()"};
	// select('#', ...) counts the results, so "0" means that the call returned nothing, not even
	// nil.
	for (const char* call : calls)
		EXPECT_EQ("0", text(std::string("select('#', ") + call + ")")) << call;

	// Arguments are checked even without a manager, and PlayLevelAmbient_Script insists on the
	// argument it ignores.
	const char* const wrong[] = {"KV.SetSoundMap('a', 'b')", "KV.PlayBGM_Script()", "KV.PlayLevelAmbient_Script()",
		"KV.PlayStepSound_Script({})"};
	for (const char* chunk : wrong)
		EXPECT_NE(std::string::npos, error(chunk).find("bad argument")) << chunk;
}

TEST_F(GlueSound, TheSoundScriptRunsAsACoroutine)
{
	const std::string script = read(KV_SOURCE_DIR "/tests/fixtures/glue_sound.lua");
	ASSERT_FALSE(script.empty());
	// The capture spans the whole run, so nothing is asserted until it ends; the handle and the
	// first stage are kept for the checks below.
	testing::internal::CaptureStdout();
	const unsigned handle = start(script);
	frames(1);
	const std::string waiting = text("glue_sound_stage");
	// The player skips the cut scene while the script waits.
	State->m_bCutSceneSkip = true;
	frames(10, 100);
	testing::internal::GetCapturedStdout();
	ASSERT_NE(0u, handle);
	EXPECT_EQ("waiting", waiting);

	EXPECT_EQ("done", text("glue_sound_stage"));
	EXPECT_FALSE(State->m_bCutSceneSkip) << "its check point ends the skip";
	EXPECT_EQ(1, records("Glue_Bgm_Field"));
	EXPECT_EQ("Glue_Bgm_Field", sound()->m_currentMusicName);
	EXPECT_EQ("Glue_Amb_Cave", sound()->GetCurrentAmbientName());
	EXPECT_EQ("Glue_Bgm_Boss", sound()->m_startMusicName);
	EXPECT_EQ(2, records("Glue_Step"));
	EXPECT_EQ(1, records("Glue_Door")) << "the skipped part is silent";
	// Each SetSoundMap call uses up one id, so the door's entry was the third call after the field
	// music's.
	EXPECT_EQ(sound()->GetSoundMapID("Glue_Bgm_Field") + 3, sound()->GetSoundMapID("Glue_Door"));
}
