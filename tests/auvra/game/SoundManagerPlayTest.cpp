/*
 * Plays music, effects, voices and ambience through the sound manager and compares the printed
 * log, the manager's list of sounds and the engine's emitters with what each call should leave
 * behind. A test first fills the name table, then issues its plays inside quietly, which hands
 * back the printed text. Names and records are checked straight after a call, while a start or
 * stop of playback is awaited with waitFor, because it may show only later. The handles in the
 * manager's list link its records to the emitters in the engine.
 */
#include <cstdlib>
#include <vector>

#include "SoundManagerFixture.h"

namespace soundmanager
{

namespace
{

//! The largest absolute sample the sink has seen.
int peak(pelune::RecordingPcmSink& sink)
{
	// Starts at 0, so an empty recording counts as silence. Samples are taken as int, so that
	// -32768 gives 32768, which an int16_t cannot hold.
	int top = 0;
	for (int16_t s : sink.Samples())
		top = std::max(top, std::abs(int(s)));
	return top;
}

} // namespace

TEST_F(SoundManagerTest, ASoundPlayedByNameReachesTheSink)
{
	fillTable(kTable);
	// Without these writes the zero peak below would also pass on a sink that had never been fed.
	ASSERT_TRUE(waitFor([this] { return Sink.Writes() > 2; }));
	EXPECT_EQ(0, peak(Sink)) << "silence before any play";
	const std::string log = quietly([] { manager()->PlayBeatName("Sound_Menu_Buy", false); });
	EXPECT_NE(std::string::npos, log.find("   [qdr] going to call: auvraEngine->Play(emitterhandle, 0, 0.00)\n")) << log;
	// Ids follow the order of definition from 0, so a definition added to kTable ahead of this
	// sound changes the 6.
	EXPECT_NE(std::string::npos, log.find("   [qdr]   sound.nSoundId = 6\n")) << log;
	EXPECT_NE(std::string::npos, log.find("-----------> PlayBeatName : Sound_Menu_Buy\n")) << log;
	// A half-scale square wave: near 16384 once mixed at full gain.
	EXPECT_TRUE(waitFor([this] { return peak(Sink) > 12000; })) << peak(Sink);
	EXPECT_EQ(48000, Sink.Rate());
	EXPECT_EQ(2, Sink.Channels());
}

TEST_F(SoundManagerTest, NamesNotInTheTablePlayNothing)
{
	fillTable(kTable);
	// Each row pairs a play with its whole log, not a part of it. An unknown name gives one line,
	// also for the two Ani_ calls, and an empty name prints nothing.
	const struct
	{
		std::function<void()> play;
		const char* line;
	} cases[] = {
		{[] { manager()->PlayBeatName("Nope", false); }, "-----------> Not Find Sound : Nope \n"},
		{[] { manager()->PlayMusicName("Nope", true, false); }, "-----------> Not Find Sound : Nope \n"},
		{[] { manager()->PlayAmbient("Nope", true, false); }, "-----------> Not Find Sound : Nope \n"},
		{[] { manager()->Ani_PlaySoundName("sn_nope"); }, "-----------> Not Find Sound : sn_nope \n"},
		{[] { manager()->Ani_StepSound("sn_nope"); }, "-----------> Not Find Sound : sn_nope \n"},
		{[] { manager()->PlayBeatName("", false); }, ""},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.line, quietly(c.play));
	// A failed lookup leaves neither a record in the manager nor a data source in the engine.
	EXPECT_TRUE(manager()->GetSounds().empty());
	EXPECT_EQ(0, dataSources());
}

TEST_F(SoundManagerTest, TheMenuMusicPlaysOverTheCurrentMusic)
{
	fillTable(kTable);
	quietly([] { manager()->PlayMusicName("Bgm_Main", true, false); });
	ASSERT_TRUE(waitFor([] { return playingOf("Bgm_Main") == 1; }));
	const std::string log = quietly([] { manager()->PlayMusicName("bgm_ingame_menu", true, false); });
	EXPECT_EQ(std::string::npos, log.find("call StopMusicName")) << log;
	EXPECT_TRUE(waitFor([] { return playingOf("bgm_ingame_menu") == 1; }));
	// Gives a wrongly issued stop time to take effect; checked at once, the old music might still
	// count as playing.
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_EQ(1, playingOf("Bgm_Main"));
	// The two names now differ: the music played over is kept as the last one, and the menu's
	// music is the current one.
	EXPECT_STREQ("Bgm_Main", manager()->GetLastMusicName());
	EXPECT_EQ("bgm_ingame_menu", manager()->m_currentMusicName);

	// Any other music replaces the current one.
	quietly([] { manager()->PlayMusicName("Bgm_Fight", true, false); });
	EXPECT_TRUE(waitFor([] { return playingOf("bgm_ingame_menu") == 0; }));
	EXPECT_EQ(1, playingOf("Bgm_Fight"));
	// Its stop has already cleared the current name.
	EXPECT_STREQ("", manager()->GetLastMusicName());
}

TEST_F(SoundManagerTest, TheCurrentMusicAskedAgainIsIgnoredUnlessResuming)
{
	fillTable(kTable);
	const int32_t id = manager()->GetSoundMapID("Bgm_Main");
	quietly([] { manager()->PlayMusicName("Bgm_Main", true, false); });
	const std::string again = quietly([] { manager()->PlayMusicName("Bgm_Main", true, false); });
	// The second request prints only this line and adds no record, so the count stays at 1.
	EXPECT_EQ("   [qdr] !g_from_resume.\n", again);
	EXPECT_EQ(1, recordsOf(id));

	// While the flag is up the same name is let through, and a second record joins the first. It
	// is lowered again at once, so that only this call counts as resuming.
	Host.Resuming = true;
	quietly([] { manager()->PlayMusicName("Bgm_Main", true, false); });
	Host.Resuming = false;
	EXPECT_EQ(2, recordsOf(id));
	EXPECT_STREQ("Bgm_Main", manager()->GetLastMusicName());
}

TEST_F(SoundManagerTest, AnEmptyMusicNameStopsTheMusicOnlyWhenAsked)
{
	fillTable(kTable);
	quietly([] { manager()->PlayMusicName("Bgm_Main", true, false); });
	ASSERT_TRUE(waitFor([] { return playingOf("Bgm_Main") == 1; }));
	// The third argument decides what an empty name means: with false it changes nothing, with
	// true it stops the current music.
	EXPECT_EQ("", quietly([] { manager()->PlayMusicName("", true, false); }));
	EXPECT_EQ("Bgm_Main", manager()->m_currentMusicName);
	const std::string log = quietly([] { manager()->PlayMusicName("", true, true); });
	EXPECT_EQ("   [qdr] calling stopmusicname() because invalid\n--------> Stop Music : Bgm_Main\n", log);
	// The name is cleared by the call itself, but the emitter may end later, hence the wait that
	// follows.
	EXPECT_TRUE(manager()->m_currentMusicName.empty());
	EXPECT_TRUE(waitFor([] { return playingOf("Bgm_Main") == 0; }));
	// With no current music a stop stops everything.
	EXPECT_EQ("--------> Stop All Sounds\n", quietly([] { manager()->StopMusicName(); }));
}

TEST_F(SoundManagerTest, ALevelStartsItsMusicAndAmbienceOnce)
{
	fillTable(kTable);
	manager()->m_startMusicName = "Bgm_Fight";
	manager()->m_startAmbientName = "Amb_Forest";
	quietly([] {
		manager()->StartMusicName();
		manager()->StartAmbient();
	});
	EXPECT_EQ("Bgm_Fight", manager()->m_currentMusicName);
	EXPECT_EQ("Amb_Forest", manager()->GetCurrentAmbientName());
	// Starting moves each name from its start field to the current one. The emptied start fields
	// leave no name for a repeated start.
	EXPECT_TRUE(manager()->m_startMusicName.empty());
	EXPECT_TRUE(manager()->m_startAmbientName.empty());
	EXPECT_TRUE(waitFor([] { return playingOf("Bgm_Fight") == 1 && playingOf("Amb_Forest") == 1; }));
}

TEST_F(SoundManagerTest, PlayVoiceStopsThePreviousVoice)
{
	fillTable(kTable);
	quietly([] { manager()->PlayVoice("voice1.wav"); });
	ASSERT_TRUE(waitFor([] { return playingOf(AuvraSoundManager::kVoiceId) == 1; }));
	// The newest record is the last in the list. The handle is kept because both voices share
	// kVoiceId and the id cannot tell them apart.
	const auvra::DataHandle first = manager()->GetSounds().back().hHandle;
	quietly([] { manager()->PlayVoice("voice2.wav"); });
	// Update has not run in between, so the record of the stopped voice is still listed beside the
	// new one.
	ASSERT_EQ(2, recordsOf(AuvraSoundManager::kVoiceId));
	auvra::DataHandle second = manager()->GetSounds().back().hHandle;
	// Looks up the emitters by the first handle, which proves that the old voice ended and not the
	// new one.
	EXPECT_TRUE(waitFor([&] {
		auvra::DataHandle data = first;
		auvra::EmitterHandle e[10];
		return auvra::AuvraEngine::GetEmitterHandles(data, e, 10) == 0;
	}));
	EXPECT_EQ(1, playingOf(AuvraSoundManager::kVoiceId));
	auvra::EmitterHandle e[10];
	ASSERT_EQ(1, auvra::AuvraEngine::GetEmitterHandles(second, e, 10));
	EXPECT_TRUE(auvra::AuvraEngine::IsPlaying(e[0]));
	// Voices have group 3 to themselves; the groups test further down finds music in 1, effects in
	// 2 and ambience in 4.
	EXPECT_EQ(3, auvra::AuvraEngine::GetGroup(e[0]));
}

TEST_F(SoundManagerTest, AmbientLoopsChangeStopAndComeBack)
{
	fillTable(kTable);
	quietly([] { manager()->PlayAmbient("Amb_Forest", true, false); });
	// Asking for the loop that is already current is silent and adds no record.
	EXPECT_EQ("", quietly([] { manager()->PlayAmbient("Amb_Forest", true, false); }));
	EXPECT_EQ(1, recordsOf(manager()->GetSoundMapID("Amb_Forest")));

	// Another loop stops the first; the stop has already moved the old name.
	quietly([] { manager()->PlayAmbient("Amb_Town", true, false); });
	EXPECT_EQ("Amb_Town", manager()->GetCurrentAmbientName());
	// A change of loop leaves no name to go back to, unlike the plain StopAmbient below, which
	// moves the current name here.
	EXPECT_TRUE(manager()->m_prevAmbientName.empty());
	EXPECT_TRUE(waitFor([] { return playingOf("Amb_Forest") == 0 && playingOf("Amb_Town") == 1; }));

	// The battle stops the loop and restores it afterwards.
	quietly([] { manager()->StopAmbient(); });
	EXPECT_EQ("Amb_Town", manager()->m_prevAmbientName);
	EXPECT_TRUE(manager()->GetCurrentAmbientName().empty());
	EXPECT_TRUE(waitFor([] { return playingOf("Amb_Town") == 0; }));
	quietly([] { manager()->PlayAmbient(manager()->m_prevAmbientName, true, false); });
	EXPECT_TRUE(waitFor([] { return playingOf("Amb_Town") == 1; }));
}

TEST_F(SoundManagerTest, PausingTheAmbienceWithoutOneLeavesFilePlaysAlone)
{
	fillTable(kTable);
	quietly([] { manager()->PlayBeatByFileName("voice1.wav"); });
	// A play by file name has no table entry and is counted under id -1.
	ASSERT_TRUE(waitFor([] { return playingOf(-1) == 1; }));
	// No ambience is current and "Nope" is not in the table, and such a name also looks up as -1.
	// Neither pause may take that -1 for the id of the file play.
	manager()->PauseAmbient();
	manager()->Pause(std::string("Nope"));
	std::this_thread::sleep_for(std::chrono::milliseconds(150));
	EXPECT_EQ(1, playingOf(-1));
	// Pausing effects does reach it.
	manager()->PauseBeat();
	// A paused emitter does not count as playing, so the count falls from 1 to 0 and returns to 1
	// on resuming.
	EXPECT_TRUE(waitFor([] { return playingOf(-1) == 0; }));
	manager()->ResumeBeat();
	EXPECT_TRUE(waitFor([] { return playingOf(-1) == 1; }));
}

TEST_F(SoundManagerTest, EffectsPlayInTheirGroupsWithTheirPriorityBanks)
{
	fillTable(kTable);
	quietly([] {
		manager()->PlayMusicName("Bgm_Main", true, false);
		manager()->PlayBeatName("Sound_Menu_Buy", false);
		manager()->PlayBeatByFileName("tone.wav");
		manager()->PlayAmbient("Amb_Forest", true, false);
	});
	// Records are appended in the order of the calls, so entry i belongs to groups[i]: music, two
	// effects, ambience.
	const std::vector<SSound>& sounds = manager()->GetSounds();
	ASSERT_EQ(4u, sounds.size());
	const int groups[] = {1, 2, 2, 4};
	for (std::size_t i = 0; i < sounds.size(); ++i)
	{
		auvra::DataHandle data = sounds[i].hHandle;
		auvra::EmitterHandle e[10];
		ASSERT_EQ(1, auvra::AuvraEngine::GetEmitterHandles(data, e, 10)) << i;
		EXPECT_EQ(groups[i], auvra::AuvraEngine::GetGroup(e[0])) << i;
		// The sound type of a record has the same number as the engine group of its emitter.
		EXPECT_EQ(uint32_t(groups[i]), sounds[i].nSoundType) << i;
	}
	// Group 1 silenced leaves the effects sounding.
	quietly([] { manager()->SetSoundVolume(1, 0.0f); });
	EXPECT_FLOAT_EQ(0.0f, manager()->GetSoundVolume(1));
}

TEST_F(SoundManagerTest, StopByIdStopsEveryPlayOfTheName)
{
	fillTable(kTable);
	quietly([] {
		manager()->PlayBeatName("Sound_Menu_Buy", true);
		manager()->PlayBeatName("Sound_Menu_Buy", true);
	});
	ASSERT_TRUE(waitFor([] { return playingOf("Sound_Menu_Buy") == 2; }));
	// The result is 1 although two plays are stopped, so it is not a count of the plays.
	EXPECT_EQ(1, manager()->Stop(manager()->GetSoundMapID("Sound_Menu_Buy"), 100));
	EXPECT_TRUE(waitFor([] { return playingOf("Sound_Menu_Buy") == 0; }));
}

} // namespace soundmanager
