// The file layer: its I/O table, directory prefix, archive windows and trace switch.

#include <cstring>
#include <string>
#include <vector>

#include "AuvraFixtures.h"
#include "auvra/AuvraTrace.h"
#include "auvra/FileInterface.h"
#include "auvra/FileLimited.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/FileSystemStdio.h"

using namespace auvra;

namespace
{

// Checks the file layer from the path a caller gives down to the table function that receives it.
// Tests swap a recording function into the static table and compare the paths it collects in one
// list, which SetUp clears. Making the layer writes the stdio functions into that table, so a test
// must put its own function there after SetUp has made the layer, or it is overwritten.
std::vector<std::string>& openedPaths()
{
	static std::vector<std::string> paths;
	return paths;
}

// Records the path the layer asks for, then opens through stdio.
void* recordingOpen(const char* path, AuvraFileAccessMode mode)
{
	openedPaths().push_back(path);
	return FileSystemStdio::openStdIO(path, mode);
}

class AuvraFileLayer : public ::testing::Test
{
protected:
	void SetUp() override
	{
		auvratest::ensureFixtures();
		openedPaths().clear();
		fs = FileSystemInterface::GetInstance();
	}
	void TearDown() override
	{
		// Done here and not just in the test, because a fatal assertion would leave the switch on
		// for the tests that follow.
		SetTraceEnabled(false);
		FileSystemInterface::DestroyInstance();
	}

	FileSystemInterface* fs = nullptr;
};

TEST_F(AuvraFileLayer, TheTopDirectoryPrefixesAPathWithoutItsDotSlash)
{
	FileSystemInterface::m_IOFunc.open = recordingOpen;
	ASSERT_EQ(0, fs->PushDirectory("sfx/"));
	// The "./" is cut off before "sfx/" goes in front. No such file exists, so the open answers
	// null, but the path was recorded on the way.
	EXPECT_EQ(nullptr, fs->OpenFile("./a.wav", AUVRA_FILE_READ_BINARY));
	ASSERT_EQ(1u, openedPaths().size());
	EXPECT_EQ("sfx/a.wav", openedPaths()[0]);

	ASSERT_EQ(0, fs->PushDirectory((auvratest::fixtureDir()).c_str()));
	FileInterface* f = fs->OpenFile("bytes1000.bin", AUVRA_FILE_READ_BINARY);
	ASSERT_NE(nullptr, f) << "only the top of the stack is used";
	EXPECT_EQ(auvratest::fixture("bytes1000.bin"), openedPaths()[1]);
	EXPECT_EQ(0, fs->CloseFile(f));
}

TEST_F(AuvraFileLayer, PopDirectoryAlwaysAnswersMinusOne)
{
	FileSystemInterface::m_IOFunc.open = recordingOpen;
	// Popping an empty stack and popping a pushed directory give the same answer, so the result
	// cannot tell whether a directory was removed. The path recorded below shows it instead.
	EXPECT_EQ(-1, fs->PopDirectory());
	EXPECT_EQ(-1, fs->PushDirectory(nullptr));
	ASSERT_EQ(0, fs->PushDirectory("sfx/"));
	EXPECT_EQ(-1, fs->PopDirectory());
	fs->OpenFile("a.wav", AUVRA_FILE_READ_BINARY);
	ASSERT_EQ(1u, openedPaths().size());
	EXPECT_EQ("a.wav", openedPaths()[0]) << "the stack is empty again";
}

TEST_F(AuvraFileLayer, ModesOutsideTheTableOpenNothing)
{
	const std::string path = auvratest::fixture("bytes1000.bin");
	// One value above the table of modes and one below it, since either would index outside it.
	EXPECT_EQ(nullptr, fs->OpenFile(path.c_str(), AuvraFileAccessMode(12)));
	EXPECT_EQ(nullptr, fs->OpenFile(path.c_str(), AuvraFileAccessMode(-1)));
	FileInterface* f = fs->OpenFile(path.c_str(), AUVRA_FILE_READ);
	ASSERT_NE(nullptr, f);
	fs->CloseFile(f);
	EXPECT_EQ(-1, fs->CloseFile(nullptr));
	EXPECT_EQ(nullptr, fs->OpenFile(nullptr, AUVRA_FILE_READ_BINARY));
}

TEST_F(AuvraFileLayer, AFileWithoutTableFunctionsReadsNothing)
{
	const std::string path = auvratest::fixture("bytes1000.bin");
	FileInterface* f = fs->OpenFile(path.c_str(), AUVRA_FILE_READ_BINARY);
	ASSERT_NE(nullptr, f);
	// The stdio close is needed again to close this file, so the table is kept and put back before
	// CloseFile.
	const AuvraIOFunctions saved = FileSystemInterface::m_IOFunc;
	// Swapping the table affects a file that is already open, because the file looks its functions
	// up there at the time of the call. Counts then come back as 0, and positions as -1.
	FileSystemInterface::m_IOFunc = AuvraIOFunctions{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
	unsigned char b[4];
	EXPECT_EQ(0, f->Read(b, 1, 4));
	EXPECT_EQ(0, f->Write(b, 1, 4));
	EXPECT_EQ(-1, f->Seek(0, AUVRA_SEEK_SET));
	EXPECT_EQ(-1, f->Tell());
	FileSystemInterface::m_IOFunc = saved;
	fs->CloseFile(f);
}

// Window of bytes 100..149: the end is window size + offset here, unlike the cursors.
TEST_F(AuvraFileLayer, ALimitedFileIsAWindowOntoItsFile)
{
	void* handle = FileSystemStdio::openStdIO(auvratest::fixture("bytes1000.bin").c_str(), AUVRA_FILE_READ_BINARY);
	ASSERT_NE(nullptr, handle);
	// The window starts at byte 100 and is 50 long; making it moves the underlying file to 100,
	// which is the window's position 0.
	FileLimited* w = AuvraNew<FileLimited>(handle, 100, 50);
	EXPECT_EQ(0, w->Tell());
	EXPECT_EQ(100, FileSystemStdio::tellStdIO(handle));

	EXPECT_EQ(0, w->Seek(0, AUVRA_SEEK_END));
	EXPECT_EQ(50, w->Tell());
	EXPECT_EQ(150, FileSystemStdio::tellStdIO(handle));
	// One past the end would be byte 151 of the file. The seek is refused and the position stays
	// at 50.
	EXPECT_EQ(-1, w->Seek(1, AUVRA_SEEK_END));
	EXPECT_EQ(50, w->Tell());

	ASSERT_EQ(0, w->Seek(40, AUVRA_SEEK_SET));
	unsigned char b[64] = {};
	// 10 / 16 gives 0 whole elements, and nothing is consumed: the next read still starts at
	// position 40.
	EXPECT_EQ(0, w->Read(b, 16, 4)) << "10 bytes left, less than one element";
	EXPECT_EQ(10, w->Read(b, 1, 64));
	// Position 40 of the window is byte 140 of the file. The fixture's byte i is (i * 7 + 3) &
	// 0xFF, here 983 & 0xFF = 215.
	EXPECT_EQ((140 * 7 + 3) & 0xFF, b[0]);
	EXPECT_EQ(50, w->Tell());
	EXPECT_EQ(0, w->Write(b, 1, 1));

	EXPECT_EQ(0, w->Seek(-10, AUVRA_SEEK_CUR));
	EXPECT_EQ(40, w->Tell());
	// 40 - 41 lands one byte before the window, on byte 99 of the file. Unlike the refused seek
	// past the end, this one leaves the position outside, so Tell answers -1 until a good seek.
	EXPECT_EQ(-1, w->Seek(-41, AUVRA_SEEK_CUR));
	EXPECT_EQ(-1, w->Tell());
	EXPECT_EQ(0, w->Read(b, 1, 1)) << "no read from a position outside the window";
	EXPECT_EQ(-1, w->Seek(0, AuvraFileSeekOrigin(5)));
	EXPECT_EQ(0, w->Read(b, 0, 4));
	fs->CloseFile(w);
}

TEST_F(AuvraFileLayer, GetDirectoryCopiesThePathUpToItsLastSlash)
{
	char d[16] = "untouched";
	EXPECT_EQ(0, FileSystemInterface::GetDirectory(d, sizeof(d), "sfx/hit/a.wav"));
	EXPECT_STREQ("sfx/hit/", d);
	// Without a slash there is no directory: the call fails and empties the buffer.
	EXPECT_EQ(-1, FileSystemInterface::GetDirectory(d, sizeof(d), "a.wav"));
	EXPECT_STREQ("", d);
	std::strcpy(d, "untouched");
	// "sfx/hit/" has 8 characters and needs a ninth byte for its terminator, so a size of 8 is
	// refused before the buffer is written.
	EXPECT_EQ(-1, FileSystemInterface::GetDirectory(d, 8, "sfx/hit/a.wav"));
	EXPECT_STREQ("untouched", d);
	EXPECT_EQ(-1, FileSystemInterface::GetDirectory(nullptr, 8, "a/b"));
}

TEST_F(AuvraFileLayer, OpenTraceLinesAppearOnlyWithTheSwitchOn)
{
	const std::string path = auvratest::fixture("bytes1000.bin");
	testing::internal::CaptureStdout();
	fs->CloseFile(fs->OpenFile(path.c_str(), AUVRA_FILE_READ_BINARY));
	EXPECT_EQ("", testing::internal::GetCapturedStdout());

	SetTraceEnabled(true);
	testing::internal::CaptureStdout();
	fs->CloseFile(fs->OpenFile(path.c_str(), AUVRA_FILE_READ_BINARY));
	const std::string traced = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, traced.find("   [qdr] Start OpenFile...\n"));
	// No directory was pushed, so the full path in the trace equals the path given.
	EXPECT_NE(std::string::npos, traced.find("   [qdr] fullpath = [ " + path + " ] (after append.)\n"));
}

TEST_F(AuvraFileLayer, MakingTheLayerInstallsTheStdioTable)
{
	FileSystemInterface::DestroyInstance();
	// Put in while no layer exists, so that the next GetInstance has something to overwrite.
	FileSystemInterface::m_IOFunc.open = recordingOpen;
	fs = FileSystemInterface::GetInstance();
	EXPECT_EQ(&FileSystemStdio::openStdIO, FileSystemInterface::m_IOFunc.open);
	EXPECT_EQ(fs, FileSystemInterface::GetInstance());
	// An application writes its hooks after the layer exists, and they stay.
	FileSystemInterface::m_IOFunc.open = recordingOpen;
	fs->OpenFile("hooked.raw", AUVRA_FILE_READ_BINARY);
	EXPECT_EQ(1u, openedPaths().size());
	FileSystemInterface::m_IOFunc.open = FileSystemStdio::openStdIO;
}

} // namespace
