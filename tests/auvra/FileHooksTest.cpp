// The library's I/O table over the engine file system: the six hooks on files of a zip
// archive made by python3's zipfile, and a sound loaded and played through them.

#include <climits>
#include <cstring>

#include "AuvraFixtures.h"
#include "TestDriver.h"
#include "WavFixtures.h"
#include "auvra/AuvraEngine.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/AuvraUtils.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/game/AuvraFileHooks.h"
#include "core/io/IFileSystem.h"
#include "core/io/IReadFile.h"

using namespace auvra;

namespace
{

// Drives the hooks in two ways: the tests call them directly on an opened archive entry, or load a
// sound so that the library reaches them through its static table. The fixture's SetUp makes a
// tone and an archive holding it, copies both under the asset folder, mounts the archive and hands
// the file system to the hooks. Table and installed file system are shared static state, so
// TearDown has to undo them in order: engine, hooks, file layer, then the file system itself.
const char* const kAssets = KV_BINARY_DIR "/app/native/data/auvratest/";

//! Copies a fixture into the engine's asset folder, where its plain files resolve.
std::string toAssets(const std::string& path)
{
	// A path without a slash works too: rfind gives npos, and npos + 1 is 0, so the whole path is
	// the name.
	const std::string name = path.substr(path.rfind('/') + 1);
	// The process id keeps test processes running side by side from writing the same temporary
	// file. The mv within one folder then swaps the finished copy in at once, so no reader meets a
	// half-written file.
	const std::string tmp = kAssets + name + ".tmp" + std::to_string(::getpid());
	const std::string command = "mkdir -p '" + std::string(kAssets) + "' && cp '" + path + "' '" + tmp + "' && mv '" +
		tmp + "' '" + kAssets + name + "'";
	// The result is relative to the asset folder's parent, such as "auvratest/hooks.zip"; an empty
	// string reports a failed copy, which SetUp asserts against.
	return std::system(command.c_str()) == 0 ? "auvratest/" + name : "";
}

class AuvraFileHooksTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const std::string tone = auvratest::makeFixture("hooks_tone.wav",
			"sox -V1 -n -r 22050 -c 1 -b 16 -e signed-integer -t wav @OUT@ synth 0.25 sine 660");
		ASSERT_FALSE(tone.empty());
		// In both 60-byte entries a byte's value equals its offset, so a byte read tells where the
		// read began. The first is stored, zipfile's default, and the second deflated, which takes
		// the hooks over both kinds of entry.
		archive = auvratest::makeFixture("hooks.zip",
			"/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
			"z.writestr('sixty.bin', bytes(range(60))); "
			"z.writestr('sixtyz.bin', bytes(range(60)), zipfile.ZIP_DEFLATED); "
			"z.write(sys.argv[2], 'tone.wav'); z.close()\" @OUT@ '" +
				tone + "'");
		ASSERT_FALSE(archive.empty());
		// The engine's plain files resolve under the working directory's asset folder.
		ASSERT_EQ(0, ::chdir(KV_BINARY_DIR));
		mountedName = toAssets(archive);
		plainName = toAssets(tone);
		ASSERT_FALSE(mountedName.empty());
		ASSERT_FALSE(plainName.empty());
		// This reference belongs to the fixture and is given back by the drop at the end of
		// TearDown.
		files = pelune::io::createFileSystem();
		ASSERT_TRUE(files->addZipFileArchive(mountedName.c_str(), true, true));
		AuvraFileHooks::Install(files);
	}
	void TearDown() override
	{
		// The engine goes first, while the hooks and the file system that its streamed sources
		// read through still exist.
		AuvraEngine::DestroyAuvraEngine();
		// Takes the pointer out of the hooks before the file system is dropped, so no later open
		// goes through a dead object.
		AuvraFileHooks::Install(nullptr);
		// The next layer made installs the stdio functions again.
		FileSystemInterface::DestroyInstance();
		files->drop();
	}

	std::string archive;
	std::string mountedName;
	std::string plainName;
	pelune::io::IFileSystem* files = nullptr;
};

TEST_F(AuvraFileHooksTest, InstallingPutsTheSixHooksIntoTheTable)
{
	const AuvraIOFunctions& table = FileSystemInterface::m_IOFunc;
	EXPECT_EQ(&AuvraFileHooks::auvra_Read, table.read);
	EXPECT_EQ(&AuvraFileHooks::auvra_Write, table.write);
	EXPECT_EQ(&AuvraFileHooks::auvra_Seek, table.seek);
	EXPECT_EQ(&AuvraFileHooks::auvra_Tell, table.tell);
	EXPECT_EQ(&AuvraFileHooks::auvra_OpenFile, table.open);
	EXPECT_EQ(&AuvraFileHooks::auvra_CloseFile, table.close);
	EXPECT_EQ(files, AuvraFileHooks::GetFileSystem());
}

TEST_F(AuvraFileHooksTest, SeekTellAndReadOverStoredAndDeflatedEntries)
{
	for (const char* name : {"sixty.bin", "sixtyz.bin"})
	{
		SCOPED_TRACE(name);
		void* file = AuvraFileHooks::auvra_OpenFile(name, AUVRA_FILE_READ_BINARY);
		ASSERT_NE(nullptr, file);
		EXPECT_EQ(0, AuvraFileHooks::auvra_Tell(file));

		EXPECT_EQ(0, AuvraFileHooks::auvra_Seek(file, 0, AUVRA_SEEK_END));
		EXPECT_EQ(60, AuvraFileHooks::auvra_Tell(file)) << "the library sizes files this way";

		unsigned char bytes[100] = {};
		// Four bytes before the end of 60 is offset 56. The read asks for 100 and gets the 4 that
		// are left, with values 56 to 59.
		EXPECT_EQ(0, AuvraFileHooks::auvra_Seek(file, -4, AUVRA_SEEK_END));
		EXPECT_EQ(56, AuvraFileHooks::auvra_Tell(file));
		EXPECT_EQ(4, AuvraFileHooks::auvra_Read(bytes, 1, 100, file));
		EXPECT_EQ(56, bytes[0]);
		EXPECT_EQ(59, bytes[3]);

		EXPECT_EQ(0, AuvraFileHooks::auvra_Seek(file, 40, AUVRA_SEEK_SET));
		EXPECT_EQ(20, AuvraFileHooks::auvra_Read(bytes, 1, 100, file)) << "100 items asked, 20 left";
		EXPECT_EQ(40, bytes[0]);
		EXPECT_EQ(59, bytes[19]);
		EXPECT_EQ(0, AuvraFileHooks::auvra_Read(bytes, 1, 100, file)) << "at the end";

		EXPECT_EQ(0, AuvraFileHooks::auvra_Seek(file, 10, AUVRA_SEEK_SET));
		EXPECT_EQ(0, AuvraFileHooks::auvra_Seek(file, 5, AUVRA_SEEK_CUR));
		EXPECT_EQ(15, AuvraFileHooks::auvra_Tell(file));
		EXPECT_EQ(0, AuvraFileHooks::auvra_Seek(file, 3, AuvraFileSeekOrigin(9))) << "an unknown origin is the start";
		EXPECT_EQ(3, AuvraFileHooks::auvra_Tell(file));

		EXPECT_EQ(0, AuvraFileHooks::auvra_Seek(file, 50, AUVRA_SEEK_SET));
		EXPECT_EQ(1, AuvraFileHooks::auvra_Read(bytes, 7, 3, file)) << "10 bytes make one whole item of 7";
		// With a size or count that is not positive the answer is 0 items, whatever is left in the
		// file.
		EXPECT_EQ(0, AuvraFileHooks::auvra_Read(bytes, 0, 3, file)) << "a size of 0 reads nothing";
		EXPECT_EQ(0, AuvraFileHooks::auvra_Read(bytes, -1, 3, file));
		EXPECT_EQ(0, AuvraFileHooks::auvra_Read(bytes, 1, 0, file));
		// Entries are open for reading, so a write reports 0 items instead of failing louder.
		EXPECT_EQ(0, AuvraFileHooks::auvra_Write(bytes, 1, 10, file));
		EXPECT_EQ(0, AuvraFileHooks::auvra_Seek(file, 0, AUVRA_SEEK_SET));
		// 4 times INT_MAX does not fit an int. The answer follows from the 60 bytes there are: 60
		// / 4 = 15 items, which also stay inside the 100-byte buffer.
		EXPECT_EQ(15, AuvraFileHooks::auvra_Read(bytes, 4, INT_MAX, file)) << "a size times count past int";

		EXPECT_EQ(1, AuvraFileHooks::auvra_CloseFile(file));
	}
}

TEST_F(AuvraFileHooksTest, CloseDropsOneReferenceAndMissingFilesOpenNothing)
{
	void* file = AuvraFileHooks::auvra_OpenFile("sixty.bin", AUVRA_FILE_WRITE);
	ASSERT_NE(nullptr, file) << "every file opens for reading, whatever the mode";
	// The count goes from 1 to 2, so the first close answers 0 and the second, which drops the
	// last reference, answers 1. The pointer must not be used after that.
	static_cast<pelune::io::IReadFile*>(file)->grab();
	EXPECT_EQ(0, AuvraFileHooks::auvra_CloseFile(file)) << "still held";
	EXPECT_EQ(1, AuvraFileHooks::auvra_CloseFile(file));

	EXPECT_EQ(nullptr, AuvraFileHooks::auvra_OpenFile("nothing.wav", AUVRA_FILE_READ_BINARY));
	EXPECT_EQ(nullptr, AuvraFileHooks::auvra_OpenFile(nullptr, AUVRA_FILE_READ_BINARY));
	AuvraFileHooks::Install(nullptr);
	EXPECT_EQ(nullptr, AuvraFileHooks::auvra_OpenFile("sixty.bin", AUVRA_FILE_READ_BINARY)) << "no file system";
}

TEST_F(AuvraFileHooksTest, TheLibraryPlaysASoundOutOfTheEngineArchive)
{
	AuvraEngine::GetAuvraEngine();
	// The engine takes ownership of the driver, so the test does not delete it. It is set before
	// Initialize so that the engine starts with it.
	auvratest::TestDriver* driver = AuvraNew<auvratest::TestDriver>();
	AuvraEngine::m_internal->SetDriver(driver);
	AuvraEngine::GetAuvraEngine()->Initialize();
	AuvraEngine::GetAuvraEngine()->Shutdown();

	// Decoder 1 is the WAV decoder by order of registration. The bare name resolves inside the
	// mounted archive, not in the asset folder.
	DataHandle streamed = AuvraUtils::LoadDataSourceFromFile("tone.wav", 1, 2);
	ASSERT_NE(-1, streamed.GetId());
	EXPECT_NEAR(0.25f, AuvraEngine::GetDuration(streamed), 0.001f);
	DataHandle inMemory = AuvraUtils::LoadDataSourceFromFileToRAM("tone.wav", 1, 2);
	EXPECT_NE(-1, inMemory.GetId());
	DataHandle plain = AuvraUtils::LoadDataSourceFromFile(plainName.c_str(), 1, 2);
	EXPECT_NEAR(0.25f, AuvraEngine::GetDuration(plain), 0.001f) << "a plain file of the asset folder";
	EXPECT_EQ(-1, AuvraUtils::LoadDataSourceFromFile(archive.c_str(), 1, 2).GetId())
		<< "only the engine's files: a path outside its folders is refused";

	EmitterHandle emitter = AuvraEngine::CreateEmitter(streamed, 0, nullptr);
	AuvraEngine::Play(emitter, false, 0.0f);
	int loudest = 0;
	// With the engine shut down again no thread runs the updates, so the test alternates one
	// update with one mixed block by hand and keeps the loudest sample of the 20 blocks.
	for (int block = 0; block < 20; ++block)
	{
		AuvraEngine::UpdateThreaded(AuvraEngine::GetAuvraEngine(), nullptr);
		for (short s : driver->Mix(1024))
			loudest = std::max(loudest, std::abs(int(s)));
	}
	// About half of a short's range: far above silence or stray noise, yet with room for level
	// lost on the way through the mix.
	EXPECT_GT(loudest, 16000) << "sox's full-scale tone reached the mix";
}

} // namespace
