// The zip reader over archives made by Info-ZIP and python3's zipfile, and over damaged ones.

#include <algorithm>
#include <fstream>
#include <random>

#include "ArchiveFixtures.h"
#include "core/io/CZipReader.h"
#include "core/io/heapsort.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::io;

namespace
{

// The tests share two helpers: one opens a named archive with the wanted lookup rules, the other
// turns an entry into a string. The archives have to exist before a test body runs, which is why
// they are ensured in SetUp.
class ZipReaderTest : public ::testing::Test
{
protected:
	void SetUp() override { arctest::ensureArchiveFixtures(); }

	CZipReader* open(const char* name, bool ignoreCase, bool ignorePaths)
	{
		IReadFile* f = createReadFile(arctest::fixture(name).c_str());
		EXPECT_NE(nullptr, f) << name;
		// The local file reference is dropped straight after this, so the reader has to hold its
		// own. The caller owns the returned reader and must drop it.
		CZipReader* z = new CZipReader(f, ignoreCase, ignorePaths);
		if (f)
			f->drop();
		return z;
	}

	std::string entry(CZipReader* z, const char* name)
	{
		IReadFile* f = z->openFile(name);
		// The marker keeps an entry that could not be opened apart from one that is empty, which
		// gives "".
		if (!f)
			return "<null>";
		std::string s = arctest::readAll(f, 1000);
		f->drop();
		return s;
	}
};

struct ArchiveCase
{
	const char* archive;
	const char* prefix;
};

} // namespace

TEST_F(ZipReaderTest, EveryEntryOfEveryToolReadsExactly)
{
	// The capture has to be in place before the first archive opens, because the file list lines
	// checked at the end are logged while an archive is scanned.
	pelune::test::LogCapture log;
	const std::string text = arctest::fixtureText();
	const std::string binary = arctest::fixtureBinary();
	for (const char* archive : { "stored.zip", "deflated.zip", "pipe.zip" })
	{
		CZipReader* z = open(archive, false, false);
		EXPECT_EQ(5, z->getFileCount()) << archive;
		EXPECT_EQ("hello from a.txt\n", entry(z, "a.txt")) << archive;
		EXPECT_EQ("Read me, I am Data/ReadMe.txt\n", entry(z, "Data/ReadMe.txt")) << archive;
		EXPECT_EQ(text, entry(z, "sub/big.txt")) << archive;
		EXPECT_EQ(binary, entry(z, "sub/bin.dat")) << archive;
		EXPECT_EQ("", entry(z, "empty.txt")) << archive;
		z->drop();
	}
	for (const char* archive : { "py.zip", "pystream.zip" })
	{
		// These archives are opened with case and paths ignored, unlike the three above, so both
		// ways of keying the file list get read through.
		CZipReader* z = open(archive, true, true);
		EXPECT_EQ(2, z->getFileCount()) << archive;
		EXPECT_EQ(text, entry(z, "deflated.txt")) << archive;
		EXPECT_EQ(binary, entry(z, "stored.bin")) << archive;
		z->drop();
	}
	const std::string out = log.text();
	EXPECT_TRUE(log.contains("   [qdr] FileList Add: Data/ReadMe.txt", pelune::ELL_INFORMATION)) << out;
	// The fourth constructor argument is left at its default by open(), and with that default no
	// header dump may appear.
	EXPECT_EQ(std::string::npos, out.find("PELUNE Header"));
}

TEST_F(ZipReaderTest, StoredEntryIsAWindowAndDeflatedEntryIsInMemory)
{
	// gtest allows one stdout capture at a time, so each CaptureStdout has to be matched by
	// GetCapturedStdout before the next one starts.
	testing::internal::CaptureStdout();
	CZipReader* z = open("stored.zip", false, false);
	IReadFile* f = z->openFile("sub/bin.dat");
	ASSERT_NE(nullptr, f);
	// Stored data lies in the archive unchanged, so the entry can read it there without loading
	// it.
	EXPECT_FALSE(f->isAllInMemory());
	EXPECT_EQ(5000, f->getSize());
	EXPECT_STREQ("sub/bin.dat", f->getFileName());
	char buf[100];
	// Ten bytes before the end of 5000, a request for 100 must stop at the entry's end and give
	// 10, though the archive file goes on. The next read gives 0.
	ASSERT_TRUE(f->seek(4990));
	EXPECT_EQ(10, f->read(buf, 100));
	EXPECT_EQ(0, f->read(buf, 100));
	z->drop(); // entries outlive their reader
	ASSERT_TRUE(f->seek(0));
	EXPECT_EQ(arctest::fixtureBinary(), arctest::readAll(f));
	f->drop();

	z = open("deflated.zip", false, false);
	f = z->openFile("sub/big.txt");
	ASSERT_NE(nullptr, f);
	// Deflated data has to be expanded before it can be read at random, so this entry holds its
	// whole content.
	EXPECT_TRUE(f->isAllInMemory());
	EXPECT_STREQ("sub/big.txt", f->getFileName());
	f->drop();
	z->drop();
	testing::internal::GetCapturedStdout();
}

TEST_F(ZipReaderTest, CaseAndPathRules)
{
	testing::internal::CaptureStdout();
	struct Case
	{
		bool ignoreCase, ignorePaths;
		const char* lookup;
		bool found;
	} cases[] = {
		{ true, false, "DATA/Readme.TXT", true },
		{ false, false, "DATA/Readme.TXT", false },
		{ false, false, "Data/ReadMe.txt", true },
		{ false, false, "ReadMe.txt", false },
		{ false, true, "ReadMe.txt", true },
		{ false, true, "other\\folders\\ReadMe.txt", true },
		{ false, true, "x/ReadMe.txt", true },
		{ true, true, "X\\Y\\README.TXT", true },
		{ false, false, "Data\\ReadMe.txt", false },
		{ true, false, "data/readme.txt", true },
	};
	for (const Case& c : cases)
	{
		CZipReader* z = open("deflated.zip", c.ignoreCase, c.ignorePaths);
		// A negative index means not found; 0 is a valid hit, hence the comparison with >= 0.
		EXPECT_EQ(c.found, z->findFile(c.lookup) >= 0) << c.lookup << " case " << c.ignoreCase << " paths " << c.ignorePaths;
		if (c.found)
		{
			// Opening by the same lookup string shows that openFile follows the same rules as
			// findFile.
			EXPECT_EQ("Read me, I am Data/ReadMe.txt\n", entry(z, c.lookup));
		}
		z->drop();
	}
	testing::internal::GetCapturedStdout();
}

TEST_F(ZipReaderTest, DuplicateBaseNamesFindTheOneSortedFirst)
{
	testing::internal::CaptureStdout();
	CZipReader* z = open("dup.zip", true, true);
	ASSERT_EQ(2, z->getFileCount());
	// With paths ignored, a/x.png and b/x.png share the key x.png, so each of the three lookups
	// must land on one index. The path kept in the entry tells which of the two it is.
	const s32 i = z->findFile("b/x.png");
	ASSERT_GE(i, 0);
	EXPECT_EQ(i, z->findFile("a/x.png"));
	EXPECT_EQ(i, z->findFile("x.png"));
	// The heap sort of two equal keys swaps them: the entry stored second is found.
	EXPECT_EQ("b/x.png", entry(z, "a/x.png"));
	EXPECT_EQ("b/", z->getFileInfo(i)->path);
	z->drop();
	testing::internal::GetCapturedStdout();
}

namespace
{

//! An archive file that can only be read, never viewed in place.
class CReadOnlyFile : public IReadFile
{
public:
	// Takes over the caller's reference without a grab, and the destructor gives it back. Calls
	// not forwarded below, such as isAllInMemory, get the base class answer whatever the wrapped
	// file would say.
	explicit CReadOnlyFile(IReadFile* f) : F(f) {}
	~CReadOnlyFile() override { F->drop(); }
	s32 read(void* buffer, u32 count) override { return F->read(buffer, count); }
	bool seek(long position, bool relative) override { return F->seek(position, relative); }
	IReadFile* clone() const override
	{
		// The clone is wrapped again, otherwise a copy would regain the in-place view this class
		// withholds. A failed clone stays null.
		IReadFile* c = F->clone();
		return c ? new CReadOnlyFile(c) : nullptr;
	}
	long getSize() const override { return F->getSize(); }
	long getPos() const override { return F->getPos(); }
	const char* getFileName() const override { return F->getFileName(); }
	const char* getFullPath() const override { return F->getFullPath(); }

private:
	IReadFile* F;
};

} // namespace

TEST_F(ZipReaderTest, EntriesInflateFromViewedAndFromReadArchives)
{
	testing::internal::CaptureStdout();
	const std::string text = arctest::fixtureText();
	IReadFile* plain = createReadFile(arctest::fixture("deflated.zip").c_str());
	ASSERT_NE(nullptr, plain);
	const std::string bytes = arctest::readAll(plain);
	// Reading all bytes left the position at the end, so it is put back before a reader gets this
	// file.
	ASSERT_TRUE(plain->seek(0));
	char* block = new char[bytes.size()];
	std::copy(bytes.begin(), bytes.end(), block);
	IReadFile* memory = createMemoryReadFile(block, static_cast<long>(bytes.size()), "deflated.zip", true);
	// The wrapper owns the inner file, so the single drop of readOnly at the end releases both.
	IReadFile* readOnly = new CReadOnlyFile(createReadFile(arctest::fixture("deflated.zip").c_str()));
	std::vector<CZipReader*> readers;
	// The same archive bytes come from disk, from memory and through the wrapper, so a difference
	// in the results can only come from how the reader gets at them.
	for (IReadFile* archive : { plain, memory, readOnly })
		readers.push_back(new CZipReader(archive, false, false));
	testing::internal::GetCapturedStdout();
	for (CZipReader* z : readers)
	{
		EXPECT_EQ(5, z->getFileCount());
		EXPECT_EQ(text, entry(z, "sub/big.txt")) << z->getArchiveFile()->getFullPath();
		z->drop();
	}
	readOnly->drop();
	memory->drop();
	plain->drop();
}

TEST_F(ZipReaderTest, DamagedArchivesFailWithTheirLogLines)
{
	testing::internal::CaptureStdout();
	// The count is what the scan still lists, which need not be what can be opened: in
	// baddeflate.zip both entries are listed and bad.txt fails only when opened, while in
	// negextra.zip the damaged entry never gets into the list. A null logLine demands that nothing
	// at all is logged.
	struct Case
	{
		const char* archive;
		const char* logLine;
		const char* goodEntry;
		const char* badEntry;
		int count;
	} cases[] = {
		{ "truncated.zip", "Zip entry is larger than the archive", "Data/ReadMe.txt", "sub/big.txt", 2 },
		{ "baddeflate.zip", "Error decompressing: bad.txt", "good.txt", "bad.txt", 2 },
		{ "longname.zip", "Zip entry name too long", "good.txt", nullptr, 1 },
		{ "negextra.zip", "Zip entry header runs past the end", "good.txt", "neg.txt", 1 },
		{ "oversize.zip", "Zip entry is larger than the archive", "good.txt", "huge.txt", 1 },
		{ "bomb.zip", "Error decompressing: bomb.txt", "good.txt", "bomb.txt", 2 },
		{ "nocentral.zip", "has no central directory record", "good.txt", "dd.txt", 1 },
		{ "encstored.zip", "Zip entry is encrypted: a.txt", "Data/ReadMe.txt", "a.txt", 2 },
		{ "encdeflated.zip", "Zip entry is encrypted: big.txt", "Data/ReadMe.txt", "sub/big.txt", 2 },
		{ "notzip.zip", nullptr, nullptr, "a.txt", 0 },
	};
	for (const Case& c : cases)
	{
		// One capture spans both the scan and the opening of entries, since some of these lines
		// come from the first and others from the second.
		arctest::LogCapture log;
		// Paths are ignored, so the encrypted sub/big.txt is reported in the log as big.txt.
		CZipReader* z = open(c.archive, false, true);
		EXPECT_EQ(c.count, z->getFileCount()) << c.archive;
		if (c.goodEntry)
		{
			EXPECT_NE("<null>", entry(z, c.goodEntry)) << c.archive;
		}
		if (c.badEntry)
		{
			EXPECT_EQ("<null>", entry(z, c.badEntry)) << c.archive;
		}
		if (c.logLine)
		{
			EXPECT_TRUE(log.contains(c.logLine)) << c.archive << ": " << c.logLine;
		}
		else
		{
			EXPECT_TRUE(log.lines().empty()) << c.archive;
		}
		z->drop();
	}
	testing::internal::GetCapturedStdout();
}

TEST_F(ZipReaderTest, HeaderDumpOnlyForFile000aa1UnderTheSwitch)
{
	IReadFile* f = createReadFile(arctest::fixture("deflated.zip").c_str());
	ASSERT_NE(nullptr, f);
	const std::string bytes = arctest::readAll(f);
	f->drop();
	// Scans a copy of deflated.zip opened under the given name; returns the log lines.
	auto scan = [&bytes](const char* name, bool dump) {
		// Each scan gets a fresh copy, because the memory file made from it with the last argument
		// true takes the block over.
		char* copy = new char[bytes.size()];
		std::copy(bytes.begin(), bytes.end(), copy);
		IReadFile* m = createMemoryReadFile(copy, static_cast<long>(bytes.size()), name, true);
		pelune::test::LogCapture log;
		CZipReader* z = new CZipReader(m, true, true, dump);
		// The text is taken right after construction, so it holds what the scan logged and nothing
		// later.
		const std::string out = log.text();
		EXPECT_EQ(5, z->getFileCount());
		z->drop();
		m->drop();
		return out;
	};
	auto dumps = [](const std::string& s) {
		int n = 0;
		// The step past each hit lets the next search move on; without it the loop would find the
		// same place forever.
		for (std::size_t p = 0; (p = s.find("PELUNE Header of this File", p)) != std::string::npos; ++p)
			++n;
		return n;
	};
	EXPECT_EQ(0, dumps(scan("file000aa1.dat", false)));
	EXPECT_EQ(0, dumps(scan("file000aa2.dat", true)));
	// The name is matched without regard to case, and both the name and the switch are needed:
	// each of the two calls above has just one of them and dumps nothing.
	const std::string out = scan("File000AA1.dat", true);
	EXPECT_EQ(6, dumps(out)); // five entries and the header that ends the scan
	// The number is printed without leading zeros, so the local header signature 0x04034B50
	// appears one digit shorter.
	EXPECT_NE(std::string::npos, out.find("       |               entry.header.Sig = [ 0x4034B50 ]  sizeof = { 4 } \n"));
	EXPECT_NE(std::string::npos, out.find("       [ File000AA1.dat ]\n"));
	EXPECT_NE(std::string::npos, out.find("   [qdr] FileList Add: sub/big.txt\n"));
}

TEST_F(ZipReaderTest, IsValidChecksTheSignatureAndKeepsThePosition)
{
	IReadFile* f = createReadFile(arctest::fixture("stored.zip").c_str());
	ASSERT_NE(nullptr, f);
	// Any position off the start will do: the signature is still found at the beginning, and the
	// file must then stand at 17 again.
	ASSERT_TRUE(f->seek(17));
	EXPECT_TRUE(CZipReader::isValid(f));
	EXPECT_EQ(17, f->getPos());
	f->drop();
	EXPECT_FALSE(CZipReader::isValid(arctest::fixture("notzip.zip").c_str()));
	// A missing file and a null pointer both answer false rather than fail.
	EXPECT_FALSE(CZipReader::isValid(arctest::fixture("missing.zip").c_str()));
	EXPECT_FALSE(CZipReader::isValid(static_cast<IReadFile*>(nullptr)));
}

TEST(HeapsortTest, SortsLikeStdSortAndOrdersTwo)
{
	// Two elements are the smallest heap that needs a swap.
	int two[2] = { 5, 1 };
	core::heapsort(two, 2);
	EXPECT_EQ(1, two[0]);
	EXPECT_EQ(5, two[1]);
	// The fixed seed gives the same numbers on every run, so a failure can be repeated.
	std::mt19937 rng(7);
	for (int n : { 3, 10, 101, 1000 })
	{
		std::vector<int> v(n);
		// Only 50 different values occur, so the runs of 101 and 1000 are sure to contain
		// duplicates. Equal ints cannot be told apart, so the comparison with std::sort holds
		// although heap sort does not keep their order.
		for (int& x : v)
			x = static_cast<int>(rng() % 50);
		std::vector<int> w = v;
		core::heapsort(&v[0], n);
		std::sort(w.begin(), w.end());
		EXPECT_EQ(w, v);
	}
}
