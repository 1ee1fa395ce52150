// The options and their file, checked against files packed by python3's struct module.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvra/AuvraEngineInternal.h"
#include "auvra/DriverQSA.h"
#include "auvra/game/AuvraSoundManager.h"
#include "menus/GameOption.h"
#include "platform/RecordingPcmSink.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"

namespace
{

// Reads the whole file as raw bytes. A file that can't be opened gives an empty string rather than
// an error, so callers check a size or compare with bytes they know.
std::string gameOptionBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

//! Writes python3's struct.pack(format, values...) into path.
void gameOptionPack(const std::string& path, const std::string& format, const std::string& values)
{
	// The format sits in Python quotes, while the values are pasted in as Python source, which is
	// why a case can pass b'' as well as numbers. The path goes to the shell unquoted, so it must
	// hold no spaces. Opening with 'wb' truncates, so a second pack on the same path replaces the
	// first.
	const std::string command = "/usr/bin/python3 -c \"import struct,sys; open(sys.argv[1],'wb').write(struct.pack('" +
		format + "', " + values + "))\" " + path;
	// A failed assertion here returns from this helper only; the calling test runs on with
	// whatever file is there.
	ASSERT_EQ(0, std::system(command.c_str())) << command;
}

// True for a folder as well as for a file, since only the success of stat counts.
bool gameOptionFileExists(const std::string& path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0;
}

// The fields stand in the order of the file's record after its version word, so a braced list here
// reads like the values given to gameOptionPack.
struct GameOptionValues
{
	int music, fx, voice, party, tips, speed, sens, language, side;
};

// The getters are static, so this reads the options in force without being handed the GameOption
// object.
GameOptionValues gameOptionRead()
{
	return {GameOption::getMusicVolume(), GameOption::getFXVolume(), GameOption::getVoiceEnable(),
		GameOption::getFullPartyControl(), GameOption::getGameTipEnable(), GameOption::getBattleSpeed(),
		GameOption::getJoystickSens(), GameOption::getLanguage(), GameOption::getCustomizeJoystic()};
}

void gameOptionExpect(const GameOptionValues& want)
{
	const GameOptionValues got = gameOptionRead();
	EXPECT_EQ(want.music, got.music);
	EXPECT_EQ(want.fx, got.fx);
	EXPECT_EQ(want.voice, got.voice);
	EXPECT_EQ(want.party, got.party);
	EXPECT_EQ(want.tips, got.tips);
	EXPECT_EQ(want.speed, got.speed);
	EXPECT_EQ(want.sens, got.sens);
	EXPECT_EQ(want.language, got.language);
	EXPECT_EQ(want.side, got.side);
}

const GameOptionValues s_gameOptionDefaults = {3, 3, 1, 0, 0, 3, 2, 0, 0};

class GameOptionFile : public ::testing::Test
{
protected:
	GameOptionFile() : Folder(std::string(KV_BINARY_DIR) + "/game_option"), Path(Folder.file("KV_Option.sav")) {}

	// Folder must stay declared before Path: members are initialised in declaration order, and
	// Path is built from Folder.
	pelune::test::OwnFolder Folder;
	std::string Path;
};

} // namespace

TEST_F(GameOptionFile, WithoutAFileTheDefaultsHoldAndNothingIsWrittenBeforeTheFirstSave)
{
	{
		// The inner scope ends the object's life before the size is checked, because it is the
		// destructor that writes the file.
		GameOption options(Folder.path());
		gameOptionExpect(s_gameOptionDefaults);
		// With no file to read, loading returns 0; a load that takes a file returns 1.
		EXPECT_EQ(0, options.DoLoadOption());
		EXPECT_FALSE(gameOptionFileExists(Path));
	}
	EXPECT_EQ(40u, gameOptionBytes(Path).size()) << "the options are written when the object goes";
}

TEST_F(GameOptionFile, AWholeVersionFourFileGivesEveryValueInFileOrder)
{
	// "<I9i" is little-endian without padding: a 4-byte version and nine 4-byte signed values, 4 +
	// 9 * 4 = 40 bytes.
	gameOptionPack(Path, "<I9i", "4, 7, 5, 0, 1, 1, 6, 4, 8, 1");
	GameOption options(Folder.path());
	gameOptionExpect({7, 5, 0, 1, 1, 6, 4, 8, 1});
}

TEST_F(GameOptionFile, FilesOfOtherVersionsAreIgnoredLanguageIncluded)
{
	for (const char* version : {"3", "5", "0"})
	{
		SCOPED_TRACE(version);
		// Each of the nine values differs from its default, so a single one taken from the file
		// would show in the comparison.
		gameOptionPack(Path, "<I9i", std::string(version) + ", 9, 9, 0, 1, 1, 7, 3, 2, 1");
		// The capture has to exist before the options, because the constructor does the loading
		// and logs the refusal.
		pelune::test::LogCapture log;
		GameOption options(Folder.path());
		gameOptionExpect(s_gameOptionDefaults);
		EXPECT_TRUE(log.contains("version"));
		std::remove(Path.c_str());
	}
}

TEST_F(GameOptionFile, OnlyAWholeFortyByteFileIsRead)
{
	// A version word with some of the values, or with bytes past the record.
	const struct
	{
		const char* format;
		const char* values;
	} cases[] = {{"<I", "4"}, {"<I8i", "4, 7, 7, 0, 1, 1, 6, 4, 2"}, {"<I8iH", "4, 7, 7, 0, 1, 1, 6, 4, 2, 1"},
		{"<I9iB", "4, 7, 7, 0, 1, 1, 6, 4, 2, 1, 0"}, {"<0s", "b''"}};
	// The files hold 4, 36, 38, 41 and 0 bytes in turn, so sizes on both sides of 40 are met. The
	// version is the accepted 4 wherever there is one, which leaves the size as the reason for the
	// refusal.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.format);
		gameOptionPack(Path, c.format, c.values);
		pelune::test::LogCapture log;
		GameOption options(Folder.path());
		gameOptionExpect(s_gameOptionDefaults);
		EXPECT_TRUE(log.contains("ignored"));
		std::remove(Path.c_str());
	}
}

TEST_F(GameOptionFile, TheSavedBytesAreWhatStructPacks)
{
	GameOption options(Folder.path());
	options.setLanguage(2);
	options.setMusicVolume(10);
	options.setJoystickSens(4);
	options.setCustomizeJoystic(1);
	ASSERT_EQ(1, options.DoSaveOption());
	const std::string ours = gameOptionBytes(Path);
	const std::string reference = Folder.file("reference.sav");
	// The values not set above are expected at their defaults: effects 3, voice 1, party control
	// 0, tips 0 and speed 3.
	gameOptionPack(reference, "<I9i", "4, 10, 3, 1, 0, 0, 3, 4, 2, 1");
	EXPECT_EQ(gameOptionBytes(reference), ours);
	ASSERT_EQ(40u, ours.size());
	// Language is the eighth value after the version, at offset 4 + 7 * 4 = 32. The explicit
	// length 4 is needed because the literal holds zero bytes, at the first of which a plain
	// conversion would stop.
	EXPECT_EQ(std::string("\x02\0\0\0", 4), ours.substr(32, 4)) << "the language";
	EXPECT_EQ(std::string("\x04\0\0\0", 4), ours.substr(0, 4)) << "the version";
	// A save goes through this temporary name, and none of it may be left after a success.
	EXPECT_FALSE(gameOptionFileExists(Path + ".tmp"));
}

TEST_F(GameOptionFile, OutOfRangeValuesAreRefusedBySettersAndByLoading)
{
	GameOption options(Folder.path());
	// A language other than the default 0 lets the checks below tell a kept value from one that
	// was reset.
	options.setLanguage(6);
	const struct
	{
		void (*set)(int);
		int (*get)();
		int bad;
	} cases[] = {{GameOption::setLanguage, GameOption::getLanguage, 9},
		{GameOption::setLanguage, GameOption::getLanguage, -1},
		{GameOption::setMusicVolume, GameOption::getMusicVolume, 11},
		{GameOption::setFXVolume, GameOption::getFXVolume, -2},
		{GameOption::setVoiceEnable, GameOption::getVoiceEnable, 2},
		{GameOption::setCustomizeJoystic, GameOption::getCustomizeJoystic, 5},
		{GameOption::setBattleSpeed, GameOption::getBattleSpeed, -6}};
	testing::internal::CaptureStdout();
	// The setters and getters are static, so plain function pointers reach them. Music 11 is the
	// first value past the top: 10 is accepted and saved in the test of the saved bytes.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.bad);
		const int before = c.get();
		pelune::test::LogCapture log;
		c.set(c.bad);
		EXPECT_EQ(before, c.get());
		EXPECT_TRUE(log.contains("out of range"));
	}
	testing::internal::GetCapturedStdout();

	// A file with a language past the table keeps the language and takes the rest.
	gameOptionPack(Path, "<I9i", "4, 8, 2, 0, 1, 0, 5, 1, 12, 1");
	// One bad value does not fail the load: it still returns 1, and language stays 6 while the
	// other eight values come from the file.
	ASSERT_EQ(1, options.DoLoadOption());
	gameOptionExpect({8, 2, 0, 1, 0, 5, 1, 6, 1});
}

TEST_F(GameOptionFile, AFailedSaveKeepsThePreviousFile)
{
	gameOptionPack(Path, "<I9i", "4, 1, 1, 1, 1, 1, 1, 1, 1, 1");
	const std::string before = gameOptionBytes(Path);
	// The temporary name is taken by a folder: nothing can be written there.
	ASSERT_EQ(0, ::mkdir((Path + ".tmp").c_str(), 0755));
	{
		// The constructor takes the file of ones, so language 3 makes the options in memory differ
		// from the disk; a write that got through would change the bytes.
		GameOption options(Folder.path());
		options.setLanguage(3);
		pelune::test::LogCapture log;
		EXPECT_EQ(0, options.DoSaveOption());
		EXPECT_TRUE(log.contains("cannot write"));
		EXPECT_EQ(before, gameOptionBytes(Path));
		EXPECT_EQ(3, options.getLanguage()) << "the values in memory stay";
	}
	// The destructor has tried to save once more by now. The blocking folder is removed only after
	// this check, so that attempt must leave the old file alone too.
	EXPECT_EQ(before, gameOptionBytes(Path));
	::rmdir((Path + ".tmp").c_str());
}

TEST_F(GameOptionFile, ATakenFileGivesTheMusicLevelToTheSoundManager)
{
	pelune::RecordingPcmSink sink;
	auvra::GetAuvraEngineInternal()->SetDriver(auvra::CreateDriver(&sink));
	testing::internal::CaptureStdout();
	AuvraSoundManager::CreateInstance();
	testing::internal::GetCapturedStdout();
	ASSERT_NE(nullptr, AuvraSoundManager::s_instance);
	// The reference points into the sound manager's instance, so it may be used only until
	// DeleteInstance.
	float& volume = AuvraSoundManager::s_instance->m_optVolume;

	// The music level of the file equals the default: it is handed on all the same.
	gameOptionPack(Path, "<I9i", "4, 3, 5, 1, 0, 0, 3, 2, 0, 0");
	// A negative volume marks "nothing received": a level handed on overwrites it.
	volume = -1.0f;
	{
		GameOption options(Folder.path());
		// Music level 3 of the file reaches the sound manager as 30.
		EXPECT_FLOAT_EQ(30.0f, volume);
	}
	// Version 3 makes the file ignored, so neither its level 8 nor the default level 3 may replace
	// the marker.
	gameOptionPack(Path, "<I9i", "3, 8, 5, 1, 0, 0, 3, 2, 0, 0");
	volume = -1.0f;
	{
		GameOption options(Folder.path());
		EXPECT_FLOAT_EQ(-1.0f, volume) << "an ignored file hands nothing on";
	}
	AuvraSoundManager::DeleteInstance();
}
