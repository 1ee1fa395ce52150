// Memory and file streams over a 1000-byte fixture whose bytes tell their position.

#include <cstring>

#include "AuvraFixtures.h"
#include "auvra/AuvraMemory.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"

using namespace auvra;

namespace
{

// Neighbouring bytes differ and the pattern repeats after 256 bytes, so a read that is off by a
// few positions shows up as a wrong value.
unsigned char patternByte(int i)
{
	return static_cast<unsigned char>((i * 7 + 3) & 0xFF);
}

class AuvraStream : public ::testing::Test
{
protected:
	void SetUp() override
	{
		auvratest::ensureFixtures();
		for (int i = 0; i < 1000; ++i)
			bytes[i] = patternByte(i);
	}
	// Drops the shared file layer, so that each test starts with a new one.
	void TearDown() override { FileSystemInterface::DestroyInstance(); }

	// The two flags are copy and take ownership, in that order. Here the stream copies and the
	// fixture keeps its array.
	StreamInterface* memoryStream()
	{
		StreamMemoryBufferParams params = {bytes, 1000, true, false};
		return StreamMemoryBufferFactory(&params);
	}
	StreamInterface* fileStream()
	{
		const std::string path = auvratest::fixture("bytes1000.bin");
		return StreamCFileFactory(const_cast<char*>(path.c_str()));
	}

	unsigned char bytes[1000];
};

// Seeking from the end lands on size - 1 - offset for both cursor kinds.
TEST_F(AuvraStream, BothCursorKindsFollowTheThousandByteSeekTable)
{
	// One table runs over both kinds, so callers can swap a memory stream for a file without
	// changing their seeks.
	StreamInterface* streams[] = {memoryStream(), fileStream()};
	for (StreamInterface* stream : streams)
	{
		SCOPED_TRACE(stream->GetType());
		ASSERT_EQ(1000, stream->Size());
		StreamCursorInterface* c = stream->CreateNewCursor();
		ASSERT_NE(nullptr, c);
		EXPECT_TRUE(c->IsSeekable());
		// 1000 - 1 - 0 = 999: an offset of 0 from the end is the last byte, not the position
		// behind it. One byte is therefore still readable.
		EXPECT_EQ(0, c->Seek(0, 2));
		EXPECT_EQ(999, c->Tell());
		unsigned char b[4] = {};
		EXPECT_EQ(1, c->Read(b, 4));
		EXPECT_EQ(patternByte(999), b[0]);
		EXPECT_TRUE(c->EndOfStream());

		EXPECT_EQ(0, c->Seek(10, 0));
		EXPECT_EQ(0, c->Seek(5, 1));
		EXPECT_EQ(15, c->Tell());
		EXPECT_EQ(0, c->Seek(999, 2));
		EXPECT_EQ(0, c->Tell());
		// 1000 - 1 + 1 = 1000, so reaching the true end from origin 2 takes an offset of -1.
		EXPECT_EQ(0, c->Seek(-1, 2));
		EXPECT_EQ(1000, c->Tell());
		EXPECT_EQ(-1, c->Seek(1001, 0));
		// An absolute seek works straight after the refused one. That matters for the file cursor,
		// which forgets its position on a refusal and could not continue from a relative seek.
		EXPECT_EQ(0, c->Seek(1000, 0));
		EXPECT_TRUE(c->EndOfStream());
		EXPECT_EQ(0, c->Read(b, 4));
		// A cursor goes back to the stream that made it, and before that stream is deleted.
		stream->DestroyCursor(c);
		AuvraDelete(stream);
	}
}

TEST_F(AuvraStream, MemorySeekPastTheEndLeavesThePosition)
{
	StreamInterface* stream = memoryStream();
	StreamCursorInterface* c = stream->CreateNewCursor();
	ASSERT_EQ(0, c->Seek(500, 0));
	EXPECT_EQ(-1, c->Seek(1001, 0));
	// 500 - 501 = -1 lies before the start. The next seek also ends at -1, from 1000 - 1 - 1000,
	// and both must leave 500 in place.
	EXPECT_EQ(-1, c->Seek(-501, 1));
	EXPECT_EQ(-1, c->Seek(1000, 2));
	EXPECT_EQ(500, c->Tell());
	EXPECT_EQ(0, c->Seek(0, 7)) << "an unknown origin stays where it is";
	EXPECT_EQ(500, c->Tell());
	stream->DestroyCursor(c);
	AuvraDelete(stream);
}

TEST_F(AuvraStream, ReadRefLendsTheStreamsOwnBytesUpToTheEnd)
{
	// Without a copy the stream reads the fixture's array itself, which is what allows the
	// returned pointer to be compared with bytes + 990.
	StreamMemoryBufferParams params = {bytes, 1000, false, false};
	StreamInterface* stream = StreamMemoryBufferFactory(&params);
	StreamCursorInterface* c = stream->CreateNewCursor();
	ASSERT_TRUE(c->AllowBufferReference());
	ASSERT_EQ(0, c->Seek(990, 0));
	unsigned char* p = nullptr;
	// 64 bytes are asked for but 10 remain. The count is cut to those and the position moves on as
	// with Read.
	EXPECT_EQ(10, c->ReadRef(p, 64));
	EXPECT_EQ(bytes + 990, p);
	EXPECT_TRUE(c->EndOfStream());
	EXPECT_EQ(0, c->ReadRef(p, 64));
	stream->DestroyCursor(c);
	AuvraDelete(stream);
}

TEST_F(AuvraStream, OwnershipDecidesWhoFreesTheBuffer)
{
	// Taken over: the stream frees it (the leak checker holds us to that).
	unsigned char* owned = static_cast<unsigned char*>(AuvraAlloc(64));
	StreamMemoryBufferParams give = {owned, 64, false, true};
	AuvraDelete(StreamMemoryBufferFactory(&give));

	// Neither copied nor taken: the caller's buffer outlives the stream.
	unsigned char* kept = static_cast<unsigned char*>(AuvraAlloc(64));
	StreamMemoryBufferParams lend = {kept, 64, false, false};
	AuvraDelete(StreamMemoryBufferFactory(&lend));
	// Touches the last byte after the stream is gone. Had the stream freed the buffer, a memory
	// checker would report this write, and the AuvraFree below would be a second free.
	kept[63] = 1;
	AuvraFree(kept);

	// Copied: the stream reads its own copy.
	StreamMemoryBufferParams copy = {bytes, 1000, true, false};
	StreamMemoryBuffer* s = static_cast<StreamMemoryBuffer*>(StreamMemoryBufferFactory(&copy));
	EXPECT_NE(bytes, s->GetData());
	EXPECT_EQ(0, std::memcmp(bytes, s->GetData(), 1000));
	AuvraDelete(s);
}

TEST_F(AuvraStream, AMemoryStreamWithoutDataMakesNoCursor)
{
	// The factory still returns a stream for null parameters, so it has to be deleted like one
	// with data.
	StreamInterface* none = StreamMemoryBufferFactory(nullptr);
	EXPECT_EQ(nullptr, none->CreateNewCursor());
	AuvraDelete(none);
	// A negative size is treated as 0 and must not reach the copy as a huge length.
	StreamMemoryBufferParams negative = {bytes, -5, true, false};
	StreamInterface* s = StreamMemoryBufferFactory(&negative);
	EXPECT_EQ(0, s->Size());
	AuvraDelete(s);
}

TEST_F(AuvraStream, FileCursorReadsThreeHundredByteSlices)
{
	StreamInterface* stream = fileStream();
	StreamCursorInterface* c = stream->CreateNewCursor();
	ASSERT_NE(nullptr, c);
	EXPECT_FALSE(c->AllowBufferReference());
	unsigned char b[300];
	// 1000 bytes are three full slices and a rest of 100; a read at the end gives 0, not an error.
	const int expected[] = {300, 300, 300, 100, 0};
	for (int i = 0; i < 5; ++i)
	{
		EXPECT_EQ(expected[i], c->Read(b, 300)) << "read " << i;
		if (i == 0)
		{
			EXPECT_EQ(patternByte(299), b[299]);
		}
		if (i == 2)
		{
			EXPECT_FALSE(c->EndOfStream());
		}
		// The short read is what reaches the end. Byte 999 then sits at index 99, since the slice
		// began at 900.
		if (i == 3)
		{
			EXPECT_TRUE(c->EndOfStream());
			EXPECT_EQ(patternByte(999), b[99]);
		}
	}
	// ReadRef on a file cursor copies into the caller's buffer.
	ASSERT_EQ(0, c->Seek(990, 0));
	// The pointer needs a real buffer on entry here, while a memory stream replaces it with an
	// address of its own. Code that handles both has to use p afterwards, not b.
	unsigned char* p = b;
	EXPECT_EQ(10, c->ReadRef(p, 64));
	EXPECT_EQ(b, p);
	EXPECT_EQ(patternByte(990), b[0]);
	stream->DestroyCursor(c);
	AuvraDelete(stream);
}

TEST_F(AuvraStream, FileSeekOutsideTheFileForgetsThePosition)
{
	StreamInterface* stream = fileStream();
	StreamCursorInterface* c = stream->CreateNewCursor();
	ASSERT_EQ(0, c->Seek(400, 0));
	EXPECT_EQ(-1, c->Seek(1001, 0));
	// Origin 7 is unknown and would keep a valid position. With the position forgotten there is
	// nothing to keep, so the seek fails until an absolute one succeeds.
	EXPECT_EQ(-1, c->Seek(1, 7)) << "the position was forgotten";
	EXPECT_EQ(400, c->Tell()) << "the file itself did not move";
	stream->DestroyCursor(c);
	AuvraDelete(stream);
}

TEST_F(AuvraStream, AFileStreamOverAMissingOrEmptyFileMakesNoCursor)
{
	const std::string missing = auvratest::fixture("no-such-file.raw");
	const std::string empty = auvratest::fixture("empty.bin");
	// A missing file, an empty one, a null path and an empty path look the same to the caller: a
	// stream of size 0 that makes no cursor.
	const char* paths[] = {missing.c_str(), empty.c_str(), nullptr, ""};
	for (const char* path : paths)
	{
		StreamInterface* s = StreamCFileFactory(const_cast<char*>(path));
		EXPECT_EQ(0, s->Size());
		EXPECT_EQ(nullptr, s->CreateNewCursor());
		AuvraDelete(s);
	}
}

} // namespace
