/*
 * Checks when the manager lets go of its sounds and through which file system it opens them.
 * Update drops the records of finished and failed plays, a sound that is still the current
 * ambience is kept, and DeleteInstance releases whatever is left. Records, data sources and
 * emitters are counted apart, since an emitter can be gone while its record remains.
 */
#include "SoundManagerFixture.h"

namespace soundmanager
{

namespace
{

//! Frames of the game (the manager's update, then a short pause) until the condition holds.
bool frameUntil(const std::function<bool()>& condition)
{
	// Update runs before the condition is asked, so the condition sees the list as this frame left
	// it.
	return pelune::test::waitUntil([&] {
		AuvraSoundManager::s_instance->Update(0);
		return condition();
	});
}

} // namespace

TEST_F(SoundManagerTest, AThousandFinishedOneShotsLeaveNothingHeld)
{
	fillTable(kTable);
	// The buttons' sounds, played by file name while no ambient loop is current, in bursts
	// as a player taps through the screens.
	for (int burst = 0; burst < 40; ++burst)
	{
		// 40 bursts of 25 make the thousand plays, and each burst has to drain before the next one
		// starts.
		quietly([] {
			for (int i = 0; i < 25; ++i)
				manager()->PlayBeatByFileName("click.wav");
		});
		ASSERT_TRUE(frameUntil([] { return manager()->GetSounds().empty(); }))
			<< "burst " << burst << ": " << manager()->GetSounds().size() << " still held";
	}
	EXPECT_TRUE(waitFor([] { return dataSources() == 0 && emitters() == 0; }))
		<< dataSources() << " data sources, " << emitters() << " emitters";
}

TEST_F(SoundManagerTest, UpdateKeepsPlayingSoundsAndReleasesFailedLoads)
{
	fillTable(kTable);
	quietly([] {
		manager()->PlayMusicName("Bgm_Main", true, false);
		manager()->PlayBeatName("Sound_missing_file", false);
	});
	// The play whose file is missing holds a record too, until the next Update takes it out: two
	// before, one after.
	ASSERT_EQ(2u, manager()->GetSounds().size());
	manager()->Update(0);
	ASSERT_EQ(1u, manager()->GetSounds().size());
	EXPECT_EQ(manager()->GetSoundMapID("Bgm_Main"), manager()->GetSounds()[0].nSoundId);
	quietly([] { manager()->StopMusicName(); });
	EXPECT_TRUE(frameUntil([] { return manager()->GetSounds().empty(); }));
}

TEST_F(SoundManagerTest, TheCurrentAmbientSoundStaysUntilItIsStopped)
{
	fillTable(kTable);
	// A loop that plays once and ends while it is still the current ambience.
	quietly([] {
		manager()->PlayAmbient("Amb_Short", false, false);
		manager()->PlayBeatByFileName("click.wav");
	});
	const int32_t id = manager()->GetSoundMapID("Amb_Short");
	ASSERT_TRUE(frameUntil([&] { return manager()->GetSounds().size() == 1; }));
	EXPECT_TRUE(waitFor([] { return emitters() == 0; }));
	// The emitter has ended, yet the record survives another Update because its name is still the
	// current ambience. After StopAmbient the next Update may drop it.
	manager()->Update(0);
	ASSERT_EQ(1, recordsOf(id));
	quietly([] { manager()->StopAmbient(); });
	manager()->Update(0);
	EXPECT_TRUE(manager()->GetSounds().empty());
}

TEST_F(SoundManagerTest, APlayOpensItsFileOnce)
{
	fillTable(kTable);
	quietly([] {
		manager()->PlayBeatName("Sound_Menu_Buy", false);
		manager()->PlayBeatByFileName("click.wav");
		manager()->PlayVoice("voice1.wav");
	});
	EXPECT_EQ(1, Files.opens("tone.wav"));
	// The click may be opened under either path, so the counts are added: the sum must be 1.
	EXPECT_EQ(1, Files.opens("data/Sound/soundpack/click.wav") + Files.opens("click.wav"));
	EXPECT_EQ(1, Files.opens("voice1.wav"));
}

TEST_F(SoundManagerTest, AManagerMadeUnderAHostReadsThroughTheHostsFileSystem)
{
	CountingFileSystem hosts;
	Host.FileSystem = &hosts;
	quietly([this] {
		// The host's file system was set after the fixture had made its manager, so the manager is
		// made anew. Deleting it takes the engine along, so the sink's driver is set again before
		// CreateInstance.
		AuvraSoundManager::DeleteInstance();
		auvra::GetAuvraEngineInternal()->SetDriver(auvra::CreateDriver(&Sink));
		AuvraSoundManager::CreateInstance();
	});
	fillTable(kTable);
	quietly([] { manager()->PlayBeatName("Sound_Menu_Buy", false); });
	EXPECT_EQ(1, hosts.opens("tone.wav"));
	EXPECT_EQ(0, Files.opens("tone.wav"));
	// The manager reads through the local hosts, so it is deleted before that goes out of scope.
	quietly([] { AuvraSoundManager::DeleteInstance(); });
}

TEST_F(SoundManagerTest, DestroyingTheManagerReleasesEverySoundAndTheLibrary)
{
	fillTable(kTable);
	quietly([] {
		manager()->PlayMusicName("Bgm_Main", true, false);
		manager()->PlayAmbient("Amb_Forest", true, false);
	});
	ASSERT_EQ(2, dataSources());
	AuvraSoundManager::DeleteInstance();
	EXPECT_EQ(nullptr, AuvraSoundManager::s_instance);
	EXPECT_EQ(nullptr, auvra::AuvraEngine::s_auvraEngine);
	EXPECT_EQ(nullptr, auvra::AuvraEngineInternal::s_auvraEngineInternal);
	// The instance is already null here, and a second delete has to cope with that.
	AuvraSoundManager::DeleteInstance();
}

} // namespace soundmanager
