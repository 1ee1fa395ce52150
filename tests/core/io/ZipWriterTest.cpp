// The zip writer: exact layout, outside tools accept its archives, the reader reads them back.

#include <cstdlib>
#include <fstream>

#include "ArchiveFixtures.h"
#include "core/ByteReader.h"
#include "core/io/CMemoryReadFile.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/io/CZipReader.h"
#include "core/io/CZipWriter.h"
#include "core/io/IWriteFile.h"

namespace
{
namespace zipwriter {

using namespace pelune;
using namespace pelune::io;

//! Takes the first Limit bytes, then refuses.
class CShortWriteFile : public IWriteFile
{
public:
	explicit CShortWriteFile(u32 limit) : Limit(limit), Pos(0) {}
	s32 write(const void*, u32 count) override
	{
		// The write that crosses the limit is accepted in part: with Limit 40, a write of 30
		// passes whole, a following 20 gives 10, and later ones give 0.
		const u32 n = Pos + count > Limit ? (Limit > Pos ? Limit - Pos : 0) : count;
		Pos += n;
		return static_cast<s32>(n);
	}
	void flush() override {}
	bool seek(long, bool) override { return false; }
	long getPos() const override { return Pos; }
	const char* getFileName() const override { return "short"; }
	const char* getFullPath() const override { return "short"; }

private:
	u32 Limit;
	u32 Pos;
};

std::string bytesOf(const CMemoryWriteFile& w)
{
	// The length is passed explicitly, since archive bytes contain zeros that would end a C
	// string.
	return std::string(reinterpret_cast<const char*>(w.getBuffer()), w.getBufferSize());
}

TEST(ZipWriterTest, EmptyArchiveIsTheEndRecordAlone)
{
	CMemoryWriteFile out;
	{
		// The end record is written by the destructor, so the buffer can only be checked after
		// this block.
		CZipWriter z(&out);
	}
	// An end record without a comment takes 22 bytes. Its entry count, directory size and
	// directory offset are all 0 here.
	ASSERT_EQ(22u, out.getBufferSize());
	const u8* b = out.getBuffer();
	EXPECT_EQ(0x06054b50u, core::readLE32(b));
	EXPECT_EQ(0u, core::readLE16(b + 10));
	EXPECT_EQ(0u, core::readLE32(b + 12));
	EXPECT_EQ(0u, core::readLE32(b + 16));
}

TEST(ZipWriterTest, OneEntryLayoutAndIdempotentClose)
{
	CMemoryWriteFile out;
	const std::string data(44, 'h');
	{
		CZipWriter z(&out);
		EXPECT_TRUE(z.addNewFile("header.bin", data.data(), 44));
		EXPECT_TRUE(z.close());
		EXPECT_TRUE(z.close());
		// The local header takes 30 bytes, the name 10 and the data 44, which puts the directory
		// at 84. Its one record of 46 + 10 bytes ends at 140, and the end record of 22 makes 162.
		EXPECT_EQ(162u, out.getBufferSize());
		EXPECT_FALSE(z.addNewFile("late.bin", "x", 1));
	}
	ASSERT_EQ(162u, out.getBufferSize()) << "the destructor after close writes nothing";
	const u8* b = out.getBuffer();
	EXPECT_EQ(0x04034b50u, core::readLE32(b));
	EXPECT_EQ(10u, core::readLE16(b + 4));
	// Both sizes are 44 because the data is stored without compression.
	EXPECT_EQ(44u, core::readLE32(b + 18));
	EXPECT_EQ(44u, core::readLE32(b + 22));
	EXPECT_EQ("header.bin", bytesOf(out).substr(30, 10));
	EXPECT_EQ(data, bytesOf(out).substr(40, 44));
	EXPECT_EQ(0x02014b50u, core::readLE32(b + 84));
	// This field of the directory record holds the offset of the local header, 0 for the first
	// entry.
	EXPECT_EQ(0u, core::readLE32(b + 84 + 42));
	EXPECT_EQ(0x06054b50u, core::readLE32(b + 140));
	EXPECT_EQ(1u, core::readLE16(b + 140 + 8));
	// The directory's size, 46 + 10, and then its start, 30 + 10 + 44.
	EXPECT_EQ(56u, core::readLE32(b + 140 + 12));
	EXPECT_EQ(84u, core::readLE32(b + 140 + 16));
}

TEST(ZipWriterTest, OutsideToolsAcceptTheArchiveAndTheReaderReadsItBack)
{
	arctest::ensureArchiveFixtures();
	const std::string big = arctest::fixtureBinary();
	IWriteFile* file = createWriteFile("iotest/written.zip", false);
	ASSERT_NE(nullptr, file);
	{
		// The order matters: leaving this block lets the destructor complete the archive, and the
		// drop after it releases the file, so the outside tools find it whole.
		CZipWriter z(file);
		EXPECT_TRUE(z.addNewFile("header.bin", "abc", 3));
		EXPECT_TRUE(z.addNewFile("empty.bin", "", 0));
		char* copy = new char[big.size()];
		std::copy(big.begin(), big.end(), copy);
		IReadFile* src = createMemoryReadFile(copy, static_cast<long>(big.size()), "src", true);
		EXPECT_TRUE(z.addNewFile("dir/batch_data.bin", src));
		// The test drops its source itself; adding an entry does not take it over.
		src->drop();
	}
	file->drop();

	// The shell commands run from the working directory and name data/ themselves, while the file
	// functions reach the same archive without that prefix.
	EXPECT_EQ(0, std::system("unzip -tq data/iotest/written.zip > /dev/null"));
	EXPECT_EQ(0, std::system("zipinfo data/iotest/written.zip > /dev/null"));
	// The empty entry carries CRC 0 and both sizes 0.
	EXPECT_EQ(0, std::system("/usr/bin/python3 -c \"import zipfile,sys; i=zipfile.ZipFile('data/iotest/written.zip')"
							 ".getinfo('empty.bin'); sys.exit(0 if (i.CRC,i.file_size,i.compress_size)==(0,0,0) else 1)\""));

	testing::internal::CaptureStdout();
	CZipReader z("iotest/written.zip", false, false);
	testing::internal::GetCapturedStdout();
	ASSERT_EQ(3, z.getFileCount());
	auto read = [&z](const char* name) {
		IReadFile* f = z.openFile(name);
		if (!f)
			return std::string("<null>");
		std::string s = arctest::readAll(f);
		f->drop();
		return s;
	};
	EXPECT_EQ("abc", read("header.bin"));
	EXPECT_EQ("", read("empty.bin"));
	EXPECT_EQ(big, read("dir/batch_data.bin"));
}

TEST(ZipWriterTest, WriteErrorsAreReported)
{
	arctest::LogCapture log;
	CShortWriteFile* out = new CShortWriteFile(40);
	{
		CZipWriter z(out);
		// Header, name and data need 30 + 10 + 44 = 84 bytes, but the file takes 40. The temporary
		// string lives until the call has returned, so its data pointer stays valid.
		EXPECT_FALSE(z.addNewFile("header.bin", std::string(44, 'h').data(), 44));
		EXPECT_TRUE(z.hasFailed());
		// A failure sticks: closing afterwards must report it too.
		EXPECT_FALSE(z.close());
	}
	EXPECT_TRUE(log.contains("Could not write zip archive: short"));
	// Dropped only after the writer is gone, because its destructor may still use the file.
	out->drop();

	// A source that delivers less than it claims adds nothing.
	CMemoryWriteFile mem;
	char* block = new char[10]();
	IReadFile* base = createMemoryReadFile(block, 10, "base", true);
	// The source announces 1000 bytes over a base of 10, so reading it has to come up short.
	IReadFile* src = createLimitReadFile("claims1000", base, 1000);
	base->drop();
	ASSERT_NE(nullptr, src);
	{
		CZipWriter z(&mem);
		EXPECT_FALSE(z.addNewFile("short.bin", src));
	}
	EXPECT_TRUE(log.contains("Could not read zip entry source, entry not added: short.bin"));
	// Only the end record is there, so the refused entry left neither a header nor part of its
	// data behind.
	EXPECT_EQ(22u, mem.getBufferSize());
	src->drop();
}

} // namespace zipwriter
} // namespace
