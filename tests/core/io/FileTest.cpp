// Read, write, memory and limit files; the plain open and its folders.

#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "ArchiveFixtures.h"
#include "core/io/CFileSystem.h"
#include "core/io/CLimitReadFile.h"
#include "core/io/CMemoryReadFile.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/io/CReadFile.h"
#include "core/io/DataPreparation.h"
#include "core/io/IWriteFile.h"

using namespace pelune;
using namespace pelune::io;

namespace
{

// Puts a file where the plain open looks first, creating its folders. ASSERT_EQ needs a void
// function and leaves only this helper, so the calling test runs on after a failure.
void writeAsset(const std::string& rel, const std::string& data)
{
	const std::string path = std::string("app/native/data/") + rel;
	// For a bare name such as sp_interrupt.tga the cut leaves app/native/data itself. The path
	// stands in single quotes for the shell and must not contain one.
	std::string cmd = "mkdir -p '" + path.substr(0, path.rfind('/')) + "'";
	ASSERT_EQ(0, std::system(cmd.c_str()));
	std::ofstream(path, std::ios::binary) << data;
}

// Reads straight from disk, past the file system under test, to show what was really written. A
// missing file gives an empty string.
std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Clears the static name map around each test; tests that need mapped names put the entries in by
// hand.
class FileTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		arctest::ensureArchiveFixtures();
		CFileSystem::ObfuscationMap.clear();
	}
	void TearDown() override { CFileSystem::ObfuscationMap.clear(); }
};

// The starting values differ from what the tests expect, so a callback that did not run is
// noticed.
struct AsyncResult
{
	int bytes = -1;
	int failed = -1;
	IReadFile* file = nullptr;
};

// user is the AsyncResult that the test passed to readAsync.
void onRead(int bytes, int failed, IReadFile* file, void* user)
{
	AsyncResult* r = static_cast<AsyncResult*>(user);
	r->bytes = bytes;
	r->failed = failed;
	r->file = file;
}

} // namespace

TEST_F(FileTest, PlainFileWithoutMapIsExactAndNamesAreNotFolded)
{
	writeAsset("iotest/plain/Data/X.PNG", "exact bytes");
	IReadFile* f = createReadFile("iotest/plain/Data/X.PNG");
	ASSERT_NE(nullptr, f);
	EXPECT_STREQ("app/native/data/iotest/plain/Data/X.PNG", f->getFullPath());
	EXPECT_STREQ("iotest/plain/Data/X.PNG", f->getFileName());
	EXPECT_EQ(11, f->getSize());
	EXPECT_EQ("exact bytes", arctest::readAll(f));
	f->drop();
	// Without a map entry the name goes to disk as typed, so other letter case or a backslash
	// names a different file. This relies on a case-sensitive disk.
	EXPECT_EQ(nullptr, createReadFile("iotest/plain/data/x.png"));
	EXPECT_EQ(nullptr, createReadFile("iotest/plain/Data\\X.PNG"));
}

TEST_F(FileTest, AssetPrefixAndInterruptImageRules)
{
	writeAsset("iotest/plain/p.txt", "p");
	writeAsset("sp_interrupt.tga", "tga");
	// A name that already starts with the asset folder does not get that prefix a second time.
	CFilePtr a = CFileSystem::open("app/native/data/iotest/plain/p.txt", "rb");
	ASSERT_TRUE(a);
	EXPECT_STREQ("app/native/data/iotest/plain/p.txt", a->getFullPath());
	EXPECT_STREQ("p.txt", a->getName());
	// This one file name is looked up at the asset root, whatever folder the request gives.
	CFilePtr b = CFileSystem::open("any/folder/sp_interrupt.tga", "rb");
	ASSERT_TRUE(b);
	EXPECT_STREQ("app/native/data/sp_interrupt.tga", b->getFullPath());
	EXPECT_FALSE(b->isMapped());
}

TEST_F(FileTest, NamesLeavingTheDataFoldersAreRefusedWithALogLine)
{
	arctest::LogCapture log;
	// Backslashes count as separators too, so a\..\b and \abs are refused like their forms with
	// slashes.
	const char* names[] = { "/etc/passwd", "../CMakeCache.txt", "iotest/../../x", "a\\..\\b", "\\abs" };
	for (const char* n : names)
	{
		log.clear();
		EXPECT_FALSE(CFileSystem::open(n, "rb")) << n;
		EXPECT_FALSE(CFileSystem::open(n, "wb")) << n;
		EXPECT_TRUE(log.contains("Refused file name outside the data folders")) << n;
	}
	// Two dots matter only as a whole component; in ..b and c..d they are part of an ordinary
	// name.
	EXPECT_TRUE(CFileSystem::isConfinedName("a/..b/c..d/.x"));
}

TEST_F(FileTest, AbsoluteNamesOpenOnlyInsideTheDataFolders)
{
	writeAsset("iotest/abs/in.txt", "asset bytes");
	char cwd[4096];
	ASSERT_NE(nullptr, ::getcwd(cwd, sizeof(cwd)));
	const std::string here(cwd);

	CFilePtr a = CFileSystem::open((here + "/app/native/data/iotest/abs/in.txt").c_str(), "rb");
	ASSERT_TRUE(a);
	// The absolute name is cut down to the relative one under the working directory, so both forms
	// report the same path.
	EXPECT_STREQ("app/native/data/iotest/abs/in.txt", a->getFullPath());

	// The data folder: written, then read back by the same absolute name.
	const std::string written = here + "/data/iotest/abs/out.txt";
	IWriteFile* w = createWriteFile(written.c_str(), false);
	ASSERT_NE(nullptr, w);
	EXPECT_STREQ("data/iotest/abs/out.txt", w->getFullPath());
	EXPECT_EQ(4, w->write("data", 4));
	w->drop();
	EXPECT_EQ("data", slurp("data/iotest/abs/out.txt"));
	IReadFile* r = createReadFile(written.c_str());
	ASSERT_NE(nullptr, r);
	EXPECT_EQ("data", arctest::readAll(r));
	r->drop();

	arctest::LogCapture log;
	// The name that was readable above is refused for writing: the asset folder is open to reads
	// only.
	EXPECT_FALSE(CFileSystem::open((here + "/app/native/data/iotest/abs/in.txt").c_str(), "wb"));
	EXPECT_TRUE(log.contains("Refused write into the asset folder"));
	// Near misses of the two allowed prefixes: a file beside the folders, names climbing out with
	// .., the working directory joined without a slash or with two, and the asset path without the
	// working directory before it.
	const std::string outside[] = { here + "/CMakeCache.txt", here + "/app/native/data/../../../CMakeCache.txt",
		here + "/data/../CMakeCache.txt", here + "app/native/data/iotest/abs/in.txt", here + "//data/x",
		"/app/native/data/iotest/abs/in.txt" };
	for (const std::string& n : outside)
	{
		log.clear();
		EXPECT_FALSE(CFileSystem::open(n.c_str(), "rb")) << n;
		EXPECT_FALSE(CFileSystem::open(n.c_str(), "wb")) << n;
		EXPECT_TRUE(log.contains("Refused file name outside the data folders")) << n;
	}
}

TEST_F(FileTest, HeaderOfMappedFileIsRestoredWholeBytewiseAndMidway)
{
	CFileSystem::ObfuscationMap["data/x.png"] = arctest::fixture("mapped/f0001.bin").c_str();
	CFileSystem::ObfuscationMap["data/three.bin"] = arctest::fixture("mapped/f0002.bin").c_str();
	const std::string original = "MAPPED file contents, header restored\n";

	IReadFile* f = createReadFile("data/x.png");
	ASSERT_NE(nullptr, f);
	EXPECT_EQ(original, arctest::readAll(f));

	ASSERT_TRUE(f->seek(0));
	// Restoring must go by the position in the file, not by the start of a read; otherwise
	// single-byte reads would get bytes 1 to 3 wrong.
	std::string bytewise;
	char c;
	while (f->read(&c, 1) == 1)
		bytewise += c;
	EXPECT_EQ(original, bytewise);

	// Ten bytes from position 2: exactly the first two are adjusted.
	ASSERT_TRUE(f->seek(2));
	char buf[10];
	ASSERT_EQ(10, f->read(buf, 10));
	EXPECT_EQ(original.substr(2, 10), std::string(buf, 10));

	IReadFile* clone = f->clone();
	ASSERT_NE(nullptr, clone);
	// A clone starts where its source stands: 2 from the seek plus 10 bytes read.
	EXPECT_EQ(12, clone->getPos());
	ASSERT_TRUE(clone->seek(0));
	EXPECT_EQ(original, arctest::readAll(clone, 3));
	clone->drop();
	f->drop();

	// Three bytes: stored unchanged, read unchanged.
	IReadFile* small = createReadFile("data/three.bin");
	ASSERT_NE(nullptr, small);
	EXPECT_EQ("abc", arctest::readAll(small));
	small->drop();

	// The same stored file reached without the map is not adjusted.
	IReadFile* raw = createReadFile(arctest::fixture("mapped/f0001.bin").c_str());
	ASSERT_NE(nullptr, raw);
	std::string stored = arctest::readAll(raw);
	raw->drop();
	// On disk only the first four bytes differ; from byte 4 on, the stored file equals the
	// original.
	EXPECT_NE(original.substr(0, 4), stored.substr(0, 4));
	EXPECT_EQ(original.substr(4), stored.substr(4));
}

TEST_F(FileTest, ReadAsyncReadsAtThePositionAndReportsFailureAtTheEnd)
{
	writeAsset("iotest/plain/async.txt", "0123456789");
	IReadFile* f = createReadFile("iotest/plain/async.txt");
	ASSERT_NE(nullptr, f);
	char buf[4] = {};
	AsyncResult r;
	// Reads 4 bytes from position 6 and so ends at 10, the end of the file. The results are
	// checked straight away, so the callback must have run before the call returns.
	EXPECT_TRUE(f->readAsync(buf, 4, 6L, onRead, &r));
	EXPECT_EQ(4, r.bytes);
	EXPECT_EQ(0, r.failed);
	EXPECT_EQ(f, r.file);
	EXPECT_EQ("6789", std::string(buf, 4));
	// Without a position the read goes on from 10, where nothing is left. The call still returns
	// true; the failure reaches the caller through the callback alone.
	EXPECT_TRUE(f->readAsync(buf, 4, onRead, &r));
	EXPECT_EQ(0, r.bytes);
	EXPECT_EQ(1, r.failed);
	f->drop();
}

TEST_F(FileTest, LimitFileIsAWindowOfItsArea)
{
	// Filler around 100 bytes of running letters: a window starting too early would show an x, and
	// one starting too late would begin past 'a'.
	std::string data(6000, 'x');
	for (int i = 0; i < 100; ++i)
		data[5000 + i] = static_cast<char>('a' + i % 26);
	writeAsset("iotest/plain/limit.bin", data);
	IReadFile* base = createReadFile("iotest/plain/limit.bin");
	ASSERT_NE(nullptr, base);
	// The window begins at the base file's current position, so this seek decides which bytes it
	// covers.
	ASSERT_TRUE(base->seek(5000));
	IReadFile* l = createLimitReadFile("win", base, 100);
	base->drop(); // the window reads through its own clone
	ASSERT_NE(nullptr, l);
	EXPECT_EQ(0, l->getPos());
	EXPECT_EQ(100, l->getSize());
	EXPECT_STREQ("app/native/data/iotest/plain/limit.bin/win", l->getFullPath());
	char buf[150];
	EXPECT_EQ(100, l->read(buf, 150));
	EXPECT_EQ(data.substr(5000, 100), std::string(buf, 100));
	EXPECT_EQ(0, l->read(buf, 150));
	EXPECT_TRUE(l->seek(40));
	EXPECT_EQ(40, l->getPos());
	// An absolute seek past the end is refused, while a relative one is clamped: back by 1000
	// stops at 0, and on by 1000 stops at 100.
	EXPECT_FALSE(l->seek(200));
	EXPECT_TRUE(l->seek(-1000, true));
	EXPECT_EQ(0, l->getPos());
	EXPECT_TRUE(l->seek(1000, true));
	EXPECT_EQ(100, l->getPos());

	AsyncResult r;
	// From 90 only 10 of the 50 requested bytes lie in the window, although the file goes on after
	// it.
	EXPECT_TRUE(l->readAsync(buf, 50, 90L, onRead, &r));
	EXPECT_EQ(10, r.bytes);
	EXPECT_EQ(data.substr(5090, 10), std::string(buf, 10));
	// At the window's end the call itself returns false, unlike the plain file, which returns true
	// and reports through the callback.
	EXPECT_FALSE(l->readAsync(buf, 50, 100L, onRead, &r));

	IReadFile* c = l->clone();
	ASSERT_NE(nullptr, c);
	// The clone has to go on reading after the window it came from is gone.
	l->drop();
	ASSERT_TRUE(c->seek(0));
	EXPECT_EQ(data.substr(5000, 100), arctest::readAll(c, 7));
	c->drop();
}

TEST_F(FileTest, ViewsShowTheBytesInPlaceOnlyInsideTheFile)
{
	std::string data(3000, 'v');
	// A cycle of 23 letters makes a wrong offset visible: byte 1000 is 'l' (1000 % 23 = 11), while
	// byte 0 is 'a'.
	for (int i = 0; i < 3000; ++i)
		data[i] = static_cast<char>('a' + i % 23);
	writeAsset("iotest/plain/view.bin", data);
	IReadFile* plain = createReadFile("iotest/plain/view.bin");
	ASSERT_NE(nullptr, plain);
	// Allocated with new[] because the memory file takes the block over, as the last argument
	// says, and frees it.
	char* block = new char[data.size()];
	std::copy(data.begin(), data.end(), block);
	IReadFile* memory = createMemoryReadFile(block, static_cast<long>(data.size()), "view.bin", true);
	ASSERT_TRUE(plain->seek(1000));
	IReadFile* window = createLimitReadFile("win", plain, 500);
	ASSERT_NE(nullptr, window);

	for (IReadFile* f : { plain, memory })
	{
		const u8* v = f->view(0, 3000);
		ASSERT_NE(nullptr, v) << f->getFileName();
		EXPECT_EQ(data, std::string(reinterpret_cast<const char*>(v), 3000));
		ASSERT_NE(nullptr, f->view(2999, 1));
		EXPECT_EQ(data[2999], static_cast<char>(*f->view(2999, 1)));
		// The last byte may be viewed, but not one beyond it. An offset past the end is refused
		// even for a length of 0.
		EXPECT_EQ(nullptr, f->view(2999, 2)) << f->getFileName();
		EXPECT_EQ(nullptr, f->view(-1, 1)) << f->getFileName();
		EXPECT_EQ(nullptr, f->view(3001, 0)) << f->getFileName();
		// In 32-bit arithmetic 1 + 0xFFFFFFFF wraps to 0, which would pass a simple check against
		// the size.
		EXPECT_EQ(nullptr, f->view(1, 0xFFFFFFFFu)) << f->getFileName();
	}
	// Offset 10 in the window is byte 1010 of the file, and 10 + 490 ends exactly at the window's
	// 500. One byte more is refused, though the file has it.
	const u8* w = window->view(10, 490);
	ASSERT_NE(nullptr, w);
	EXPECT_EQ(data.substr(1010, 490), std::string(reinterpret_cast<const char*>(w), 490));
	EXPECT_EQ(nullptr, window->view(10, 491));
	// A view leaves the read position alone.
	char c;
	ASSERT_EQ(1, plain->read(&c, 1));
	EXPECT_EQ(data[1000], c);
	window->drop();
	memory->drop();
	plain->drop();

	// The first four bytes of a name-mapped file differ on disk: they are read, never viewed.
	CFileSystem::ObfuscationMap["data/x.png"] = arctest::fixture("mapped/f0001.bin").c_str();
	IReadFile* mapped = createReadFile("data/x.png");
	ASSERT_NE(nullptr, mapped);
	EXPECT_EQ(nullptr, mapped->view(0, 8));
	// Touching just the last of the four changed bytes is enough for a refusal; from byte 4 on a
	// view is given.
	EXPECT_EQ(nullptr, mapped->view(3, 1));
	const u8* rest = mapped->view(4, 10);
	ASSERT_NE(nullptr, rest);
	EXPECT_EQ(std::string("ED file co"), std::string(reinterpret_cast<const char*>(rest), 10));
	mapped->drop();
}

TEST_F(FileTest, MemoryReadFileSeeksWithinItsBlockAndSharesItsOwner)
{
	char* block = new char[10];
	std::memcpy(block, "0123456789", 10);
	// The file takes over the block and shares it with its clones, so it must be freed only when
	// the last of them goes.
	IReadFile* f = createMemoryReadFile(block, 10, "mem", true);
	EXPECT_FALSE(f->seek(11));
	// The end itself is a valid position, from which a read gives 0 bytes. The refused seeks to 11
	// and -1 do not move it.
	EXPECT_TRUE(f->seek(10));
	char c;
	EXPECT_EQ(0, f->read(&c, 1));
	EXPECT_FALSE(f->seek(-1));
	EXPECT_EQ(10, f->getPos());
	ASSERT_TRUE(f->seek(3));
	IReadFile* clone = f->clone();
	f->drop(); // the clone keeps the block alive
	EXPECT_TRUE(clone->isAllInMemory());
	long pos = -1;
	// Hands out the block itself, not a copy, and reports the position through the pointer.
	EXPECT_EQ(block, clone->getBuffer(&pos));
	EXPECT_EQ(3, pos);
	EXPECT_EQ("3456789", arctest::readAll(clone));
	EXPECT_STREQ("mem", clone->getFullPath());
	clone->drop();
}

TEST_F(FileTest, MemoryWriteFileGrowsWithZerosAcrossSeeks)
{
	CMemoryWriteFile* w = new CMemoryWriteFile(4);
	EXPECT_EQ(5, w->write("abcde", 5));
	// Relative to position 5, this moves to 15, and the write there makes 16 bytes. The gap from 5
	// to 14 reads as ten zeros.
	EXPECT_TRUE(w->seek(10, true));
	EXPECT_EQ(1, w->write("z", 1));
	ASSERT_EQ(16u, w->getBufferSize());
	EXPECT_EQ(std::string("abcde") + std::string(10, '\0') + "z",
		std::string(reinterpret_cast<const char*>(w->getBuffer()), 16));
	EXPECT_TRUE(w->seek(1, false));
	EXPECT_EQ(1, w->write("B", 1));
	EXPECT_EQ('B', w->getBuffer()[1]);
	EXPECT_STREQ("<memory>", w->getFileName());
	w->drop();
}

TEST_F(FileTest, WritesGoToTheDataFolderAndReplaceOnlyWhenComplete)
{
	::unlink("data/iotest/out/w.txt");
	IWriteFile* w = createWriteFile("iotest/out/w.txt", false);
	ASSERT_NE(nullptr, w);
	EXPECT_STREQ("data/iotest/out/w.txt", w->getFullPath());
	EXPECT_EQ(5, w->write("first", 5));
	w->drop();
	EXPECT_EQ("first", slurp("data/iotest/out/w.txt"));

	w = createWriteFile("iotest/out/w.txt", false);
	ASSERT_NE(nullptr, w);
	EXPECT_EQ(6, w->write("second", 6));
	// Flushing does not finish the file: the new bytes stay under a temporary name, and drop()
	// puts them in place of the old ones.
	w->flush();
	EXPECT_EQ("first", slurp("data/iotest/out/w.txt")) << "old file stays until the new one is complete";
	w->drop();
	EXPECT_EQ("second", slurp("data/iotest/out/w.txt"));
	struct stat st;
	EXPECT_NE(0, ::stat("data/iotest/out/w.txt.kvtmp", &st));

	// true means append: the earlier contents are kept and the new byte follows them.
	w = createWriteFile("iotest/out/w.txt", true);
	ASSERT_NE(nullptr, w);
	EXPECT_EQ(1, w->write("!", 1));
	w->drop();
	EXPECT_EQ("second!", slurp("data/iotest/out/w.txt"));

	// Read back through the plain open (not in the asset folder).
	IReadFile* r = createReadFile("iotest/out/w.txt");
	ASSERT_NE(nullptr, r);
	EXPECT_EQ("second!", arctest::readAll(r));
	r->drop();
}

TEST_F(FileTest, WritesNeverLandInTheAssetFolder)
{
	arctest::LogCapture log;
	EXPECT_EQ(nullptr, createWriteFile("app/native/data/iotest/evil.txt", false));
	EXPECT_TRUE(log.contains("Refused write into the asset folder"));
	struct stat st;
	// The refusal must come before anything is created, so no empty file may be left behind.
	EXPECT_NE(0, ::stat("app/native/data/iotest/evil.txt", &st));
}

TEST_F(FileTest, ClosedFilesReadAndSeekNothing)
{
	// The object exists although its file does not, so its methods have to cope with being closed;
	// even a seek to 0 fails.
	CReadFile r("iotest/does-not-exist", false);
	EXPECT_FALSE(r.isOpen());
	char c;
	EXPECT_EQ(0, r.read(&c, 1));
	EXPECT_FALSE(r.seek(0));
	EXPECT_EQ(nullptr, r.clone());
	EXPECT_EQ(nullptr, createReadFile(""));
}

TEST(DataPreparationTest, ScrambleAndHeaderChangeAreUndoneByTheEngine)
{
	std::string text = "stored:logical\nabc:def\n";
	text += std::string(io::prep::NameMapMarker);
	std::vector<u8> data(text.begin(), text.end());
	// The lowest and highest usable keys and the engine's own. Key 0 is left out, as the loader
	// refuses it.
	for (u8 key : { u8(1), u8(2), io::prep::NameMapKey, u8(255) })
	{
		std::vector<u8> d = data;
		io::prep::scrambleNameMap(&d[0], d.size(), key);
		// Without this check, a scramble that changed nothing would pass the round trip.
		EXPECT_NE(data, d);
		io::prep::descrambleNameMap(&d[0], d.size(), key);
		EXPECT_EQ(data, d) << int(key);
	}
	u8 h[6] = { 1, 2, 3, 4, 5, 6 };
	io::prep::changeHeader(h, 6);
	// The header is restored in two pieces, as split reads would do it. The second argument is the
	// position in the file, so of the four bytes from position 2 only the first two are changed
	// back.
	io::prep::restoreHeader(h, 0, 2);
	io::prep::restoreHeader(h + 2, 2, 4);
	const u8 expect[6] = { 1, 2, 3, 4, 5, 6 };
	EXPECT_EQ(0, std::memcmp(expect, h, 6));
}
