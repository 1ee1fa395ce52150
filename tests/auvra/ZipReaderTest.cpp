// The sound archive over archives made by Info-ZIP and python3's zipfile (also one written
// to a pipe, whose entries carry data descriptors), and through the file layer.

#include <string>
#include <vector>

#include "AuvraFixtures.h"
#include "auvra/AuvraMemory.h"
#include "auvra/CZipReader.h"
#include "auvra/FileInterface.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamCursorInterface.h"

namespace
{
namespace zipreader {

using namespace auvra;

// Each byte keeps only the low eight bits: with 3 and 1 the run is 1, 4, 7 and so on, and byte 85
// is 256, stored as 0. The counts and factors used in the tests must match the fixture files.
std::vector<unsigned char> pattern(int count, int mul, int add)
{
	std::vector<unsigned char> v;
	for (int i = 0; i < count; ++i)
		v.push_back(static_cast<unsigned char>((i * mul + add) & 0xFF));
	return v;
}

class AuvraZipReader : public ::testing::Test
{
protected:
	void SetUp() override
	{
		auvratest::ensureFixtures();
		fs = FileSystemInterface::GetInstance();
	}
	// The file system is a shared instance, so it is destroyed after each test and an archive set
	// in one does not carry over to the next.
	void TearDown() override { FileSystemInterface::DestroyInstance(); }

	// The archive is opened and scanned during construction, and the caller must release the
	// reader with AuvraDelete.
	CZipReader* open(const char* name, bool ignoreCase, bool ignorePaths)
	{
		return AuvraNew<CZipReader>(auvratest::fixture(name).c_str(), ignoreCase, ignorePaths);
	}

	//! The bytes the archive serves for the name, through a window onto the archive file.
	std::vector<unsigned char> served(CZipReader* z, const char* name)
	{
		int offset = -1;
		int size = -1;
		std::vector<unsigned char> bytes;
		if (!z->getFileInfo(name, offset, size))
			return bytes;
		const std::vector<unsigned char> whole = auvratest::readFile(z->GetArchivePath());
		// The signs are checked before the casts, as a negative offset would turn into a huge
		// unsigned number. A window outside the archive gives an empty result, just like a name
		// that is not found.
		if (offset >= 0 && size >= 0 && std::size_t(offset) + std::size_t(size) <= whole.size())
			bytes.assign(whole.begin() + offset, whole.begin() + offset + size);
		return bytes;
	}

	FileSystemInterface* fs = nullptr;
};

TEST_F(AuvraZipReader, IgnoringCaseAndPathsKeysEntriesByTheirSimpleNames)
{
	const char* archives[] = {"infozip_stored.zip", "piped.zip"};
	for (const char* archive : archives)
	{
		SCOPED_TRACE(archive);
		CZipReader* z = open(archive, true, true);
		ASSERT_TRUE(z->IsOpen());
		EXPECT_EQ(2, z->getFileCount());
		// The lookup name is reduced like the stored ones: the folder, here with a backslash, is
		// dropped and the case ignored, so it need not name the entry's real folder.
		EXPECT_EQ(pattern(700, 3, 1), served(z, "data\\THEME.wav"));
		EXPECT_EQ(pattern(700, 3, 1), served(z, "theme.wav"));
		EXPECT_EQ(pattern(300, 5, 2), served(z, "Other/Dir/HIT.WAV"));
		EXPECT_TRUE(served(z, "music").empty());
		AuvraDelete(z);
	}
}

TEST_F(AuvraZipReader, KeepingPathsKeysEntriesByTheirWholeNames)
{
	CZipReader* z = open("infozip_stored.zip", true, false);
	EXPECT_EQ(pattern(700, 3, 1), served(z, "MUSIC/theme.wav"));
	EXPECT_EQ(pattern(300, 5, 2), served(z, "sfx/hit.wav"));
	// With paths kept, the folder is part of the key and the bare name finds nothing.
	EXPECT_TRUE(served(z, "theme.wav").empty());
	AuvraDelete(z);

	CZipReader* exact = open("infozip_stored.zip", false, false);
	EXPECT_EQ(pattern(700, 3, 1), served(exact, "Music/Theme.WAV"));
	EXPECT_TRUE(served(exact, "music/theme.wav").empty());
	AuvraDelete(exact);
}

TEST_F(AuvraZipReader, TheLaterOfTwoCollidingEntriesWins)
{
	CZipReader* z = open("collide.zip", true, true);
	// Both entries reduce to one key, so they count as one file, and the bytes served below show
	// which one was kept.
	EXPECT_EQ(1, z->getFileCount());
	const std::string later = "from the second entry, which is later";
	EXPECT_EQ(std::vector<unsigned char>(later.begin(), later.end()), served(z, "SAME.raw"));
	AuvraDelete(z);
}

TEST_F(AuvraZipReader, ADeflatedEntryIsListedButNeverServed)
{
	CZipReader* z = open("deflated.zip", false, false);
	EXPECT_EQ(2, z->getFileCount());
	int offset = 0;
	int size = 0;
	// The count above includes the packed entry, so being listed does not mean that getFileInfo
	// will succeed. Its window would hold compressed bytes, not the file's own.
	EXPECT_FALSE(z->getFileInfo("packed.raw", offset, size));
	EXPECT_EQ(pattern(300, 5, 2), served(z, "plain.raw")) << "the scan went on past the deflated data";
	AuvraDelete(z);
}

TEST_F(AuvraZipReader, ANameLongerThanTheBufferIsRefusedAndTheScanGoesOn)
{
	// The scan runs in the constructor, so capturing has to start before the reader is made.
	testing::internal::CaptureStderr();
	CZipReader* z = open("longname.zip", false, false);
	const std::string log = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, log.find("name of 2000 bytes is too long")) << log;
	// The refused entry is not counted; only the one after it remains.
	EXPECT_EQ(1, z->getFileCount());
	const std::string after = "the entry after it";
	EXPECT_EQ(std::vector<unsigned char>(after.begin(), after.end()), served(z, "after.raw"));
	AuvraDelete(z);
}

TEST_F(AuvraZipReader, ATruncatedLastEntryIsRefusedAndTheOnesBeforeStay)
{
	testing::internal::CaptureStderr();
	CZipReader* z = open("truncated.zip", true, true);
	const std::string log = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos, log.find("runs past the end of the file")) << log;
	EXPECT_EQ(pattern(700, 3, 1), served(z, "theme.wav"));
	// The cut entry cannot be looked up at all, rather than being served with a shorter size.
	EXPECT_TRUE(served(z, "hit.wav").empty());
	AuvraDelete(z);
}

TEST_F(AuvraZipReader, AMissingArchiveGivesAnEmptyReader)
{
	CZipReader* z = open("no-such.zip", true, true);
	// Construction gives a reader even when the file cannot be opened, so IsOpen is what tells.
	// The file layer reports the same failure, and a null path, as -1.
	EXPECT_FALSE(z->IsOpen());
	EXPECT_EQ(0, z->getFileCount());
	AuvraDelete(z);
	EXPECT_EQ(-1, fs->SetArchive(auvratest::fixture("no-such.zip").c_str(), true, true, true));
	EXPECT_EQ(-1, fs->SetArchive(nullptr, true, true, true));
}

TEST_F(AuvraZipReader, PathsWithoutArchiveNamesAreCutAtTheLastSeparator)
{
	struct
	{
		const char* in;
		// A separator at the very start is not cut, so "/c.wav" stays whole. With mixed separators
		// the later one counts, whichever kind it is.
		const char* out;
	} cases[] = {{"a/b/c.wav", "c.wav"}, {"a\\b\\c.wav", "c.wav"}, {"/c.wav", "/c.wav"}, {"c.wav", "c.wav"},
		{"a/b\\c.wav", "c.wav"}};
	for (const auto& c : cases)
	{
		AuvraString s(c.in);
		CZipReader::deletePathFromFilename(s);
		EXPECT_EQ(c.out, std::string(s.c_str())) << c.in;
	}
}

// Archived files open through the layer as windows, before or after the plain files.
TEST_F(AuvraZipReader, TheFileLayerServesArchivedFilesToAFileStream)
{
	// The last argument puts the archive ahead of plain files; the second half of the test passes
	// false for the opposite order.
	ASSERT_EQ(0, fs->SetArchive(auvratest::fixture("piped.zip").c_str(), true, true, true));
	StreamInterface* s = StreamCFileFactory(const_cast<char*>("sounds/Theme.wav"));
	ASSERT_EQ(700, s->Size());
	StreamCursorInterface* c = s->CreateNewCursor();
	std::vector<unsigned char> got(800);
	// Asking for 800 bytes must stop at the entry's 700 and not run on into the archive bytes
	// behind it.
	EXPECT_EQ(700, c->Read(got.data(), 800));
	got.resize(700);
	EXPECT_EQ(pattern(700, 3, 1), got);
	EXPECT_TRUE(c->EndOfStream());
	s->DestroyCursor(c);
	AuvraDelete(s);

	// A plain file wins when the archive comes second.
	const std::string plain = auvratest::fixture("bytes1000.bin");
	ASSERT_EQ(0, fs->SetArchive(auvratest::fixture("infozip_stored.zip").c_str(), true, true, false));
	FileInterface* f = fs->OpenFile(plain.c_str(), AUVRA_FILE_READ_BINARY);
	ASSERT_NE(nullptr, f);
	// Seeking to the end and asking for the position gives the size. For the archived file below
	// it is 300, because positions count from the entry's start and not from the archive's.
	EXPECT_EQ(0, f->Seek(0, AUVRA_SEEK_END));
	EXPECT_EQ(1000, f->Tell());
	fs->CloseFile(f);
	// No plain file has this path, so the search falls through to the archive, which finds the
	// entry by its simple name. A name found in neither gives null.
	FileInterface* hit = fs->OpenFile("nowhere/hit.wav", AUVRA_FILE_READ_BINARY);
	ASSERT_NE(nullptr, hit);
	EXPECT_EQ(0, hit->Seek(0, AUVRA_SEEK_END));
	EXPECT_EQ(300, hit->Tell());
	fs->CloseFile(hit);
	EXPECT_EQ(nullptr, fs->OpenFile("nowhere/missing.wav", AUVRA_FILE_READ_BINARY));
}

} // namespace zipreader
} // namespace
