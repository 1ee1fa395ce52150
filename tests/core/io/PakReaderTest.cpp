// The PACK reader over archives made with python3's struct.

#include "ArchiveFixtures.h"
#include "core/io/CPakReader.h"

using namespace pelune;
using namespace pelune::io;

namespace
{

// The reader keeps reading after f is dropped here, so it must hold a reference of its own. The
// caller drops the reader.
CPakReader* openPak(const char* name, bool ignoreCase, bool ignorePaths)
{
	IReadFile* f = createReadFile(arctest::fixture(name).c_str());
	EXPECT_NE(nullptr, f) << name;
	CPakReader* p = new CPakReader(f, ignoreCase, ignorePaths);
	if (f)
		f->drop();
	return p;
}

// "<null>" marks an entry that was not found, whereas empty.bin is found and gives "".
std::string entry(CPakReader* p, const char* name)
{
	IReadFile* f = p->openFile(name);
	if (!f)
		return "<null>";
	std::string s = arctest::readAll(f);
	f->drop();
	return s;
}

class PakReaderTest : public ::testing::Test
{
protected:
	void SetUp() override { arctest::ensureArchiveFixtures(); }
};

} // namespace

TEST_F(PakReaderTest, ReadsRecordsWithCaseAndPathRules)
{
	CPakReader* p = openPak("test.pak", true, true);
	// 4 records and 2 spare bytes in the directory.
	ASSERT_EQ(4, p->getFileCount());
	EXPECT_EQ("level one\n", entry(p, "MAPS/LEVEL1.TXT"));
	// With paths ignored, any folder before the name will do, and a backslash separates it as well
	// as a slash.
	EXPECT_EQ("level one\n", entry(p, "elsewhere\\Level1.txt"));
	EXPECT_EQ("pack readme\n", entry(p, "readme.txt"));
	// A 56-character name fills its field in the record, leaving no room for a terminating zero.
	EXPECT_EQ("full-width name", entry(p, std::string(56, 'n').c_str()));
	EXPECT_EQ("", entry(p, "empty.bin"));
	const SPakFileEntry* e = p->getFileInfo(p->findFile("level1.txt"));
	ASSERT_NE(nullptr, e);
	// The entry is stored as maps/Level1.txt; in a case-ignoring reader it is listed in lower
	// case, with its folder still kept.
	EXPECT_EQ("maps/level1.txt", e->pakFileName);
	EXPECT_EQ("maps/", e->path);
	p->drop();

	p = openPak("test.pak", false, false);
	EXPECT_EQ("level one\n", entry(p, "maps/Level1.txt"));
	// With both flags false, a difference in case or a missing folder is enough to miss.
	EXPECT_EQ("<null>", entry(p, "maps/level1.txt"));
	EXPECT_EQ("<null>", entry(p, "Level1.txt"));
	p->drop();
}

TEST_F(PakReaderTest, TagNeedsPAtByteZeroOrAAtByteOne)
{
	struct Case
	{
		const char* archive;
		int count;
	} cases[] = { { "test.pak", 4 }, { "tagA.pak", 1 }, { "badtag.pak", 0 } };
	for (const Case& c : cases)
	{
		CPakReader* p = openPak(c.archive, true, true);
		EXPECT_EQ(c.count, p->getFileCount()) << c.archive;
		p->drop();
	}
	// A null file gives a reader with no entries, the same outcome as a wrong tag.
	CPakReader none(nullptr, true, true);
	EXPECT_EQ(0, none.getFileCount());
	EXPECT_EQ(nullptr, none.openFile("a.txt"));
}

TEST_F(PakReaderTest, DirectoryPastTheEndStopsAtTheShortRead)
{
	struct Case
	{
		const char* archive;
		int count;
	} cases[] = { { "shortdir.pak", 2 }, { "cutdir.pak", 1 } };
	// The directory promises more than the archive holds. Records read whole before the shortfall
	// stay usable, and the shortfall is logged.
	for (const Case& c : cases)
	{
		arctest::LogCapture log;
		CPakReader* p = openPak(c.archive, true, true);
		EXPECT_EQ(c.count, p->getFileCount()) << c.archive;
		EXPECT_EQ("one", entry(p, "one.txt")) << c.archive;
		EXPECT_TRUE(log.contains("PACK directory runs past the end of the archive")) << c.archive;
		p->drop();
	}
}
