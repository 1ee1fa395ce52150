/*
 * Checks how a script fills the sound table and how names, aliases and files are then looked up,
 * along with the hooks printed at construction, the effect-sound interface and the volumes. Each
 * KV.SetSoundMap call in a script gives a name, an alias and a file, and the tests read the
 * outcome back through ids and log lines. SetSoundMapTable runs data/script/soundinfo.lua, so two
 * tests copy in or remove that file before they call it.
 */
#include <cstdio>
#include <filesystem>

#include "SoundManagerFixture.h"
#include "tests/support/LogCapture.h"

namespace soundmanager
{

TEST_F(SoundManagerTest, TableIdsCountEveryDefinitionAndTheFirstDefinitionWins)
{
	// The calls are numbered from 0: a gets 0 and b gets 1, the second a uses up 2 without
	// replacing the first, and d gets 3.
	fillTable("KV.SetSoundMap('a', 'hit', 'first.wav')\n"
			  "KV.SetSoundMap('b', '', 'b.wav')\n"
			  "KV.SetSoundMap('a', '', 'second.wav')\n"
			  "KV.SetSoundMap('d', 'hit', 'd.wav')\n");
	EXPECT_EQ(0, manager()->GetSoundMapID("a"));
	EXPECT_EQ(1, manager()->GetSoundMapID("b"));
	EXPECT_EQ(3, manager()->GetSoundMapID("d"));
	EXPECT_EQ(-1, manager()->GetSoundMapID("c"));
	EXPECT_EQ("first.wav", manager()->GetSoundMapResource("a"));
	// The alias keeps its first sound.
	const std::string played = quietly([] { manager()->Ani_PlaySoundName("hit"); });
	EXPECT_NE(std::string::npos, played.find("-----------> PlayBeatName : a\n")) << played;

	// An unknown name still yields a resource, the fixed UI_Back, and the miss is only logged.
	std::string resource;
	const std::string missing = quietly([&] { resource = manager()->GetSoundMapResource("c"); });
	EXPECT_EQ("UI_Back", resource);
	EXPECT_EQ("-----------> Not Find Sound : c \n", missing);
}

TEST_F(SoundManagerTest, TheGamesOwnTableRunsThroughTheScriptHost)
{
	std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/data/soundinfo.lua", "data/script/soundinfo.lua",
		std::filesystem::copy_options::overwrite_existing);
	// Trouble in the script can show on the standard output or in the engine's log, so both are
	// captured.
	pelune::test::LogCapture errors;
	::testing::internal::CaptureStdout();
	manager()->SetSoundMapTable();
	const std::string log = ::testing::internal::GetCapturedStdout();
	EXPECT_EQ(std::string::npos, log.find("Error")) << log;
	EXPECT_FALSE(errors.contains("", pelune::ELL_ERROR)) << errors.text();
	EXPECT_EQ(0, manager()->GetSoundMapID("Bgm_Main"));
	EXPECT_EQ(1, manager()->GetSoundMapID("bgm_ingame_menu"));
	// Ids are places in the script, so 29 is its thirtieth definition. One inserted ahead of it in
	// soundinfo.lua shifts this number.
	EXPECT_EQ(29, manager()->GetSoundMapID("Sound_zavera_run_step"));
	for (const char* name : {"UI_Back", "Sound_Menu_Buy", "Sound_into_battle", "Amb_Forest"})
		EXPECT_LE(0, manager()->GetSoundMapID(name)) << name;
	const std::string step = quietly([] { manager()->Ani_PlaySoundName("sn_hit_sword"); });
	EXPECT_NE(std::string::npos, step.find("PlayBeatName : Sound_hit_sword")) << step;
}

TEST_F(SoundManagerTest, AMissingTableScriptLeavesTheTablesEmpty)
{
	// This only returns false if the file is not there, so the test does not depend on which one
	// ran before.
	std::filesystem::remove("data/script/soundinfo.lua");
	pelune::test::LogCapture log;
	EXPECT_EQ(0u, manager()->SetSoundMapTable());
	EXPECT_TRUE(log.contains("Error : File open faile : data/script/soundinfo.lua", pelune::ELL_ERROR)) << log.text();
	EXPECT_EQ(-1, manager()->GetSoundMapID("Bgm_Main"));
}

TEST_F(SoundManagerTest, ScriptCallsWithoutThreeStringsAreScriptErrors)
{
	pelune::test::LogCapture log;
	// The third string is left out; the script error must come before the table changes, so a
	// stays unknown.
	fillTable("KV.SetSoundMap('a', '')\n");
	EXPECT_EQ(-1, manager()->GetSoundMapID("a"));
	EXPECT_TRUE(log.contains("string expected", pelune::ELL_ERROR)) << log.text();
}

TEST_F(SoundManagerTest, FileNamesAreThePartAfterTheLastSlash)
{
	// Without a slash the whole path is the name, and a trailing slash gives an empty name. An
	// empty or null path gives a null pointer, which is not the same result.
	const struct
	{
		const char* path;
		const char* name;
	} cases[] = {
		{"data/Sound/ui/UI_Back.wav", "UI_Back.wav"},
		{"UI_Back.wav", "UI_Back.wav"},
		{"data/Sound/", ""},
		{"", nullptr},
		{nullptr, nullptr},
	};
	for (const auto& c : cases)
	{
		const char* name = AuvraSoundManager::getFileName(c.path);
		// A null result is compared as a pointer, and a null path is replaced in the message,
		// because streaming a null char pointer is undefined.
		if (!c.name)
			EXPECT_EQ(nullptr, name) << (c.path ? c.path : "(null)");
		else
			EXPECT_STREQ(c.name, name) << c.path;
	}
}

TEST_F(SoundManagerTest, ConstructionPrintsTheInstalledHooksAsPointers)
{
	char open[64];
	// The address can differ from run to run, so the expected text is formatted here with %p.
	std::snprintf(open, sizeof(open), "[ %p ]",
		reinterpret_cast<const void*>(auvra::FileSystemInterface::m_IOFunc.open));
	EXPECT_EQ(0, ConstructionLog.find("   [qdr] SoundManager Reset Pointers???.\n")) << ConstructionLog;
	EXPECT_NE(std::string::npos,
		ConstructionLog.find(std::string("   ->[qdr]  auvra::FileSystemInterface::GetInstance()->m_IOFunc.open = ") +
			open + "\n"))
		<< ConstructionLog;
	EXPECT_EQ(reinterpret_cast<const void*>(&AuvraFileHooks::auvra_OpenFile),
		reinterpret_cast<const void*>(auvra::FileSystemInterface::m_IOFunc.open));
	// Glibc prints a null pointer as (nil), so the 0x shows that each of these slots is filled.
	for (const char* slot : {".close = [ 0x", ".read = [ 0x", ".seek = [ 0x", ".tell = [ 0x", ".write = [ 0x"})
		EXPECT_NE(std::string::npos, ConstructionLog.find(slot)) << slot;
}

TEST_F(SoundManagerTest, TheManagerPlaysTheEffectSoundsOfShopsAndInventory)
{
	fillTable(kTable);
	// The manager itself is the registered IEffectSound, so the static Play ends up in its list.
	// Deleting it has to clear the registration, or Get would return a dangling pointer.
	ASSERT_EQ(manager(), IEffectSound::Get());
	quietly([] { IEffectSound::Play("Sound_Menu_Buy", false, false); });
	ASSERT_EQ(1u, manager()->GetSounds().size());
	EXPECT_EQ(uint32_t(AuvraSoundManager::TYPE_BEAT), manager()->GetSounds()[0].nSoundType);
	AuvraSoundManager::DeleteInstance();
	EXPECT_EQ(nullptr, IEffectSound::Get());
}

TEST_F(SoundManagerTest, TestSoundsWalkTheAliasTableAndWrapAround)
{
	// Aliases in key order: sn_hit_sword, sn_missing, sn_walk.
	fillTable(kTable);
	// There are three aliases: -1 from the start wraps to 2, the next step wraps to 0, then comes
	// 1, and a step of 0 plays 1 again.
	const struct
	{
		int step;
		const char* line;
	} walk[] = {
		{-1, "Play Sound : 2 Sound_walk\n"},
		{1, "Play Sound : 0 Sound_hit_sword\n"},
		{1, "Play Sound : 1 Sound_missing_file\n"},
		{0, "Play Sound : 1 Sound_missing_file\n"},
	};
	for (const auto& w : walk)
	{
		const std::string log = quietly([&] { manager()->PlayTestSound(w.step); });
		EXPECT_NE(std::string::npos, log.find(w.line)) << log;
	}
}

TEST_F(SoundManagerTest, VolumesAreGroupGainsInPercent)
{
	std::string log = quietly([] { manager()->SetSoundVolume(1, 40.0f); });
	EXPECT_EQ("Set Music Volume : 40.000000 \n", log);
	EXPECT_FLOAT_EQ(40.0f, manager()->GetSoundVolume(1));
	EXPECT_FLOAT_EQ(100.0f, manager()->GetSoundVolume(2));
	// Group 32 reads as 0, not as the 100 of an untouched group such as 2.
	EXPECT_FLOAT_EQ(0.0f, manager()->GetSoundVolume(32));
	quietly([] { manager()->SetSoundVolume(40, 10.0f); });
	// The master volume is a fraction, whereas groups use percent. The option volume is scaled by
	// ten: 7 is stored as 70.
	manager()->SetMasterVolume(0.25f);
	EXPECT_FLOAT_EQ(0.25f, manager()->GetMasterVolume());
	manager()->SetOptVolume(7.0f);
	EXPECT_FLOAT_EQ(70.0f, manager()->m_optVolume);
}

} // namespace soundmanager
