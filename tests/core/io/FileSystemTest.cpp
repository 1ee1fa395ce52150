// The file system: mounting, precedence, nested zips, the name map, path helpers.

#include <cstring>
#include <fstream>

#include "ArchiveFixtures.h"
#include "core/io/CFileSystem.h"
#include "core/io/DataPreparation.h"
#include "core/io/IFileList.h"
#include "core/io/IWriteFile.h"
#include "core/attributes/IAttributes.h"
#include "core/io/IXMLWriter.h"
#include "core/io/IZarXMLReader.h"

using namespace pelune;
using namespace pelune::io;

namespace
{

// Gives a test a fresh file system and an empty name map. The map is a static of CFileSystem, so
// an entry left behind by one test would redirect the opens of the next.
class FileSystemTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		arctest::ensureArchiveFixtures();
		CFileSystem::ObfuscationMap.clear();
		fs = createFileSystem();
		// Capturing must be ended in TearDown, since gtest allows one stdout capture at a time.
		testing::internal::CaptureStdout();
	}
	void TearDown() override
	{
		testing::internal::GetCapturedStdout();
		// Gives back the reference from createFileSystem. The map outlives the object, so it is
		// cleared separately.
		fs->drop();
		CFileSystem::ObfuscationMap.clear();
	}

	// Opens a name through the mounts, reads it to the end and drops it. A failed open comes back
	// as "<null>", so a miss can be compared like contents and stays distinct from an empty file.
	std::string get(const std::string& name)
	{
		IReadFile* f = fs->createAndOpenFile(name.c_str());
		if (!f)
			return "<null>";
		std::string s = arctest::readAll(f);
		f->drop();
		return s;
	}

	std::string fx(const char* name) { return arctest::fixture(name); }

	IFileSystem* fs = nullptr;
};

} // namespace

TEST_F(FileSystemTest, MountedArchivesOfEveryKindOpenExactBytes)
{
	ASSERT_TRUE(fs->addZipFileArchive(fx("stored.zip").c_str(), true, true));
	ASSERT_TRUE(fs->addZipFileArchive(fx("pipe.zip").c_str(), false, false));
	ASSERT_TRUE(fs->addZipFileArchive(fx("pystream.zip").c_str(), true, true));
	ASSERT_TRUE(fs->addPakFileArchive(fx("test.pak").c_str(), true, true));
	EXPECT_EQ(arctest::fixtureBinary(), get("BIN.DAT"));
	EXPECT_EQ(arctest::fixtureText(), get("sub/big.txt"));
	EXPECT_EQ(arctest::fixtureText(), get("deflated.txt"));
	// test.pak stores this entry as maps/Level1.txt. The bare lower-case name finds it because the
	// pack is mounted with both flags true.
	EXPECT_EQ("level one\n", get("level1.txt"));

	// A mounted stored entry is named by its entry name, also as full path.
	IReadFile* f = fs->createAndOpenFile("a.txt");
	ASSERT_NE(nullptr, f);
	EXPECT_STREQ("a.txt", f->getFullPath());
	f->drop();

	EXPECT_TRUE(fs->existFile("readme.txt"));
	EXPECT_TRUE(fs->existFile(core::stringc("stored.bin")));
	EXPECT_FALSE(fs->existFile("nowhere.txt"));
	// A missing file makes the mount fail, while an existing file that is no zip still mounts. A
	// true result therefore doesn't mean that there are entries to find.
	EXPECT_FALSE(fs->addZipFileArchive(fx("missing.zip").c_str()));
	EXPECT_TRUE(fs->addZipFileArchive(fx("notzip.zip").c_str())) << "no zip: mounted with no entries";
}

TEST_F(FileSystemTest, ZipBeforePackBeforeFolderBeforePlainInMountOrder)
{
	// The temporary stream closes at the end of the statement, so the bytes are on disk before
	// get() reads them. The iotest folder must exist already, as ofstream creates none.
	std::ofstream("app/native/data/iotest/same.txt") << "plain\n";
	EXPECT_EQ("plain\n", get("iotest/same.txt"));
	// This mount comes before the zips and still changes none of the answers below.
	ASSERT_TRUE(fs->addFolderFileArchive("iotest/nofolder", true, true));
	ASSERT_TRUE(fs->addZipFileArchive(fx("first.zip").c_str(), true, true));
	ASSERT_TRUE(fs->addZipFileArchive(fx("second.zip").c_str(), true, true));
	// Both zips hold a same.txt; the one mounted earlier answers until it is removed.
	EXPECT_EQ("from first\n", get("same.txt"));
	EXPECT_EQ("from first\n", get("iotest/same.txt")) << "archives come before plain files";
	ASSERT_TRUE(fs->removeFileArchive(fx("first.zip").c_str()));
	EXPECT_EQ("from second\n", get("same.txt"));
	ASSERT_TRUE(fs->removeFileArchive(fx("second.zip").c_str()));
	// Removal goes by the archive's name, and the only mount of that name has just gone.
	EXPECT_FALSE(fs->removeFileArchive(fx("second.zip").c_str()));
	EXPECT_EQ("plain\n", get("iotest/same.txt"));

	// The same archive mounted twice: removal takes the later mount.
	ASSERT_TRUE(fs->addZipFileArchive(fx("first.zip").c_str(), true, true));
	// Mounted with both flags false, this one could not answer SAME.TXT. If removal took the
	// earlier mount instead, the lookup after it would give "<null>".
	ASSERT_TRUE(fs->addZipFileArchive(fx("first.zip").c_str(), false, false));
	EXPECT_EQ("from first\n", get("SAME.TXT"));
	ASSERT_TRUE(fs->removeFileArchive(fx("first.zip").c_str()));
	EXPECT_EQ("from first\n", get("SAME.TXT")) << "the case-folding first mount remains";
	// The plain file lies in iotest/, not at the root, so nothing answers the bare name once the
	// mounts are gone.
	fs->clear();
	EXPECT_EQ("<null>", get("same.txt"));
}

// Checks that a folder mount puts its own path before the requested name, and that mounts are told
// apart by the exact text of their path.
TEST_F(FileSystemTest, FolderArchivesJoinTheirPath)
{
	EXPECT_TRUE(fs->addFolderFileArchive(fx("mapped").c_str(), true, true));
	EXPECT_EQ("abc", get("f0002.bin"));
	IReadFile* f = fs->createAndOpenFile("f0002.bin");
	ASSERT_NE(nullptr, f);
	// The file name stays as requested; only the full path shows the mounted folder and the asset
	// folder before it.
	EXPECT_STREQ("f0002.bin", f->getFileName());
	EXPECT_EQ("app/native/data/" + fx("mapped/f0002.bin"), f->getFullPath());
	f->drop();
	EXPECT_TRUE(fs->addFolderFileArchive("mods/", true, true));
	// The text equals a stored path, so a second mount is refused. Without its slash the same
	// folder gets past that comparison and is stored a second time as mods/.
	EXPECT_FALSE(fs->addFolderFileArchive("mods/", true, true));
	EXPECT_TRUE(fs->addFolderFileArchive("mods", true, true)) << "stored as mods/ but compared as given";
	// Stored paths end in a slash, so this text matches none. Two mounts are now stored as mods/,
	// hence two removals succeed and the third fails.
	EXPECT_FALSE(fs->removeFileArchive("mods"));
	EXPECT_TRUE(fs->removeFileArchive("mods/"));
	EXPECT_TRUE(fs->removeFileArchive("mods/"));
	EXPECT_FALSE(fs->removeFileArchive("mods/"));
}

TEST_F(FileSystemTest, NestedZipPaths)
{
	const std::string pack = fx("pack.zip");
	EXPECT_EQ("hello from a.txt\n", get(pack + "/inner.zip/a.txt"));
	EXPECT_EQ("hello from a.txt\n", get(pack + "/INNER.ZIP/A.TXT")) << "components ignore case";
	EXPECT_EQ(arctest::fixtureText(), get(pack + "/big.txt")) << "components are bare entry names";
	// Here sub is a component of its own and must name an entry, which it does not, so the walk
	// ends there.
	EXPECT_EQ("<null>", get(pack + "/sub/a.txt"));
	EXPECT_EQ("<null>", get(pack + "/inner.zip/b.txt"));
	EXPECT_EQ("<null>", get(fx("notzip.zip") + "/a.txt"));
	// existFile does not follow paths into zips: it denies the very name that get() opened above.
	EXPECT_FALSE(fs->existFile((pack + "/inner.zip/a.txt").c_str()));

	// An archive mounted from inside another one.
	ASSERT_TRUE(fs->addZipFileArchive((pack + "/inner.zip").c_str(), true, true));
	EXPECT_EQ("hello from a.txt\n", get("A.txt"));
}

TEST_F(FileSystemTest, NameMapFromTheToolMapsNormalisedNames)
{
	// Must exist before the map is loaded, because the refusal checked below is logged during the
	// load.
	arctest::LogCapture log;
	// The last argument is the folder put before the stored names in the map, which is why mapped
	// files are expected under the fixture folder.
	ASSERT_TRUE(fs->addObfuscationFileMap(fx("file000000.dat").c_str(), prep::NameMapKey, arctest::fixtureDir().c_str()));
	const std::string original = "MAPPED file contents, header restored\n";
	// Four spellings of one key, data/x.png: a leading ./ is dropped, backslashes become slashes,
	// repeated slashes merge and letters are lowered.
	for (const char* name : { "data/x.png", ".\\DATA\\\\X.png", "./data//x.PNG", "Data/X.PNG" })
	{
		IReadFile* f = fs->createAndOpenFile(name);
		ASSERT_NE(nullptr, f) << name;
		EXPECT_EQ("app/native/data/" + fx("mapped/f0001.bin"), f->getFullPath()) << name;
		EXPECT_EQ(original, arctest::readAll(f)) << name;
		f->drop();
	}
	EXPECT_EQ("abc", get("data/three.bin"));
	EXPECT_EQ(original, get("data/dupe.png")) << "the later line wins";
	const auto& map = CFileSystem::ObfuscationMap;
	ASSERT_EQ(1u, map.count("data/joined.png"));
	// A stored name runs up to the next colon. A line without one therefore joins the following
	// line, and its line feed becomes part of the name.
	EXPECT_EQ(fx("broken-line-without-colon\nmapped/f0001.bin"), map.at("data/joined.png").c_str());
	// An entry leading out of the data folder is left out and logged, and the load as a whole
	// still succeeds.
	EXPECT_EQ(0u, map.count("data/evil.png"));
	EXPECT_TRUE(log.contains("Name map entry outside the data folder refused: ../outside.bin"));

	// A miss opens the requested text unchanged.
	std::ofstream("app/native/data/iotest/miss.txt") << "miss";
	IReadFile* f = fs->createAndOpenFile("./iotest/miss.txt");
	ASSERT_NE(nullptr, f);
	// The normalised form serves the lookup only: the ./ is still there in the path that was
	// opened.
	EXPECT_STREQ("app/native/data/./iotest/miss.txt", f->getFullPath());
	f->drop();
}

TEST_F(FileSystemTest, NameMapFailuresKeepThePreviousMap)
{
	ASSERT_TRUE(fs->addObfuscationFileMap(fx("map_crlf.dat").c_str(), prep::NameMapKey, arctest::fixtureDir().c_str()));
	EXPECT_EQ(1u, CFileSystem::ObfuscationMap.count("data/crlf.png")) << "the CR of CRLF lines is dropped";
	EXPECT_EQ("abc", get("data/crlf2.png"));
	// A copy, not a reference, so the map can be compared with its state before the failing loads.
	const auto before = CFileSystem::ObfuscationMap;

	// One good map with a key of 0, one map made for another key, and one file that is no map. The
	// first loads with NameMapKey and the second with 77, so only the key makes them fail.
	struct Case
	{
		const char* file;
		unsigned char key;
		const char* logLine;
	} cases[] = {
		{ "file000000.dat", 0, "Name map key 0 cannot be used" },
		{ "map_key77.dat", prep::NameMapKey, "Name map could not be restored" },
		{ "notzip.zip", prep::NameMapKey, "Name map could not be restored" },
	};
	for (const Case& c : cases)
	{
		// A new capture for each case keeps a line logged by the case before from meeting the
		// check.
		arctest::LogCapture log;
		EXPECT_FALSE(fs->addObfuscationFileMap(fx(c.file).c_str(), c.key, "")) << c.file;
		EXPECT_TRUE(log.contains(c.logLine)) << c.file;
		// The loader must not clear or half fill the map before it knows that the text was
		// restored.
		EXPECT_EQ(before, CFileSystem::ObfuscationMap) << c.file;
	}
	EXPECT_FALSE(fs->addObfuscationFileMap(fx("missing.dat").c_str(), prep::NameMapKey, ""));
	EXPECT_TRUE(fs->addObfuscationFileMap(fx("map_key77.dat").c_str(), 77, arctest::fixtureDir().c_str()));
	EXPECT_TRUE(fs->addObfuscationFileMap((fx("mapzip.zip") + "/file000000.dat").c_str(), prep::NameMapKey, arctest::fixtureDir().c_str()))
		<< "a map inside a zip file";
}

TEST_F(FileSystemTest, PathHelpers)
{
	// The name is cut at its last separator of either kind, and separators before that stay as
	// they are. With no separator the folder is ".", and for /c it is empty.
	struct Dir
	{
		const char* name;
		const char* dir;
	} dirs[] = { { "a\\b/c.txt", "a\\b" }, { "a/b\\c.txt", "a/b" }, { "c.txt", "." }, { "/c", "" } };
	for (const Dir& d : dirs)
		EXPECT_EQ(d.dir, fs->getFileDir(d.name)) << d.name;
	// What follows the last separator is the base, cut at its last dot unless keep is set:
	// a/b.c.txt gives b.c. In .profile the only dot comes first, so nothing is left; the dot in
	// a.d/b belongs to the folder and does not count.
	struct Base
	{
		const char* name;
		bool keep;
		const char* base;
	} bases[] = {
		{ "a/b.c.txt", false, "b.c" },
		{ "a.d/b", false, "b" },
		{ ".profile", false, "" },
		{ "x\\y.z", true, "y.z" },
		{ "plain", false, "plain" },
	};
	for (const Base& b : bases)
		EXPECT_EQ(b.base, fs->getFileBasename(b.name, b.keep)) << b.name;
	EXPECT_EQ("some/where", fs->getAbsolutePath("some/where"));
	EXPECT_STREQ("", fs->getWorkingDirectory());
	EXPECT_FALSE(fs->changeWorkingDirectoryTo(std::string(1100, 'd').c_str()));
	EXPECT_FALSE(fs->changeWorkingDirectoryTo("no/such/folder"));
	// The refused changes must leave the working directory as it was, here still empty.
	EXPECT_STREQ("", fs->getWorkingDirectory());

	IFileList* list = fs->createFileList();
	EXPECT_EQ(0u, list->getFileCount());
	// Index 0 is already out of range in an empty list; the accessors answer null or false.
	EXPECT_EQ(nullptr, list->getFileName(0));
	EXPECT_EQ(nullptr, list->getFullFileName(0));
	EXPECT_FALSE(list->isDirectory(0));
	list->drop();

	// A null block gives no file, whatever length is claimed for it.
	EXPECT_EQ(nullptr, fs->createMemoryReadFile(nullptr, 4, "null"));
}

TEST_F(FileSystemTest, WriteFilesComeFromTheDataFolder)
{
	IWriteFile* w = fs->createAndWriteFile("iotest/fs_written.txt");
	ASSERT_NE(nullptr, w);
	EXPECT_STREQ("data/iotest/fs_written.txt", w->getFullPath());
	w->write("ok", 2);
	// Dropping closes the file and puts it in place, so it has to come before the read. The read
	// finds it in data/ under the same relative name.
	w->drop();
	EXPECT_EQ("ok", get("iotest/fs_written.txt"));
}

TEST_F(FileSystemTest, XmlAndAttributeFactories)
{
	IWriteFile* w = fs->createAndWriteFile("iotest/doc.xml");
	ASSERT_NE(nullptr, w);
	const char doc[] = "<root a=\"1\"/>";
	// One less than the array, to keep the terminating zero out of the document.
	w->write(doc, sizeof(doc) - 1);
	w->drop();

	IXMLReaderUTF8* r = fs->createXMLReaderUTF8("iotest/doc.xml");
	ASSERT_NE(nullptr, r);
	ASSERT_TRUE(r->read());
	EXPECT_STREQ("root", r->getNodeName());
	r->drop();
	IXMLReader* wr = fs->createXMLReader("iotest/doc.xml");
	ASSERT_NE(nullptr, wr);
	wr->drop();
	// A name that can't be opened and a null file both give a null reader.
	EXPECT_EQ(nullptr, fs->createXMLReader("iotest/no-such.xml"));
	EXPECT_EQ(nullptr, fs->createXMLReaderUTF8(static_cast<IReadFile*>(nullptr)));

	IXMLWriter* xw = fs->createXMLWriter("iotest/written.xml");
	ASSERT_NE(nullptr, xw);
	xw->writeXMLHeader();
	xw->drop();
	EXPECT_TRUE(fs->existFile("iotest/written.xml"));

	IAttributes* a = fs->createEmptyAttributes();
	ASSERT_NE(nullptr, a);
	a->drop();
}
