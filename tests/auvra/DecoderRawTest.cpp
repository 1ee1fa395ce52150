// The raw PCM decoder over memory and file streams.

#include <cstring>
#include <vector>

#include "AuvraFixtures.h"
#include "auvra/AuvraMemory.h"
#include "auvra/DecoderCursorInterface.h"
#include "auvra/DecoderRaw.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamCursorInterface.h"
#include "auvra/StreamMemoryBuffer.h"

using namespace auvra;

namespace
{

// Tests the raw decoder through a chain of four objects: a stream, its cursor, a decoder and a
// decoder cursor that reads through the stream cursor. Opening builds the chain in that order and
// the teardown undoes it from the other end. The tests then compare the decoded bytes with the
// position of the stream cursor, over memory and over a file.
class AuvraRawDecoder : public ::testing::Test
{
protected:
	void SetUp() override { auvratest::ensureFixtures(); }
	void TearDown() override
	{
		// The decoder cursor goes first because it reads through the stream cursor, and each
		// cursor is destroyed by its maker while that still exists. A test that opened nothing
		// leaves both null.
		if (cursor)
			decoder->DestroyCursor(cursor);
		if (streamCursor)
			stream->DestroyCursor(streamCursor);
		AuvraDelete(decoder);
		AuvraDelete(stream);
		FileSystemInterface::DestroyInstance();
	}

	void openMemory(const unsigned char* bytes, int size, TrackParams format)
	{
		StreamMemoryBufferParams params = {const_cast<unsigned char*>(bytes), size, false, false};
		open(StreamMemoryBufferFactory(&params), format);
	}
	void open(StreamInterface* s, TrackParams format)
	{
		// The objects go straight into the members, so the teardown still frees them when an
		// assertion below leaves early.
		stream = s;
		decoder = DecoderRawFactory(&format);
		streamCursor = stream->CreateNewCursor();
		ASSERT_NE(nullptr, streamCursor);
		cursor = decoder->CreateNewCursor(streamCursor);
		ASSERT_NE(nullptr, cursor);
	}

	StreamInterface* stream = nullptr;
	DecoderInterface* decoder = nullptr;
	StreamCursorInterface* streamCursor = nullptr;
	DecoderCursorInterface* cursor = nullptr;
};

const unsigned char kTen[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST_F(AuvraRawDecoder, ALoopingCursorWrapsToTheStartByItself)
{
	openMemory(kTen, 10, TrackParams{1, 8000, 8, 10});
	cursor->SetLoop(true);
	unsigned char out[25] = {};
	// One call crosses the end twice: 10 + 10 + 5 bytes, so byte 24 is 4 again.
	ASSERT_EQ(25, cursor->Decode(out, 25));
	for (int i = 0; i < 25; ++i)
		EXPECT_EQ(i % 10, out[i]) << i;
	EXPECT_TRUE(cursor->HasData());
}

TEST_F(AuvraRawDecoder, AnEndedCursorDecodesNothing)
{
	openMemory(kTen, 10, TrackParams{1, 8000, 8, 10});
	unsigned char out[16];
	// A cursor that does not loop gives what is left, 10 of the 16 bytes asked for, and then 0
	// until it is reset.
	EXPECT_EQ(10, cursor->Decode(out, 16));
	EXPECT_EQ(0, cursor->Decode(out, 16));
	EXPECT_FALSE(cursor->HasData());
	EXPECT_EQ(0, cursor->Decode(out, 0));
	EXPECT_EQ(0, cursor->Reset());
	EXPECT_TRUE(cursor->HasData());
	EXPECT_EQ(0, cursor->GetRewindLimit());
	EXPECT_EQ(streamCursor, cursor->GetStreamCursor());
}

TEST_F(AuvraRawDecoder, SeeksToFramesUpToTheEnd)
{
	std::vector<unsigned char> pcm(800);
	openMemory(pcm.data(), 800, TrackParams{2, 48000, 16, 200});
	// A frame is 2 channels x 2 bytes = 4 bytes, so frame 100 is at byte 400 and the end, frame
	// 200, at byte 800.
	EXPECT_EQ(0, cursor->Seek(100));
	EXPECT_EQ(400, streamCursor->Tell());
	EXPECT_EQ(0, cursor->Seek(200));
	EXPECT_EQ(800, streamCursor->Tell());
	EXPECT_FALSE(cursor->HasData());
	// One frame past the end is refused, and the position stays where the last seek put it.
	EXPECT_EQ(-1, cursor->Seek(201));
	EXPECT_EQ(800, streamCursor->Tell());
	EXPECT_EQ(0, cursor->Reset());
	EXPECT_EQ(0, streamCursor->Tell());
}

TEST_F(AuvraRawDecoder, DecodeRefLendsMemoryOnlyOverAMemoryStream)
{
	openMemory(kTen, 10, TrackParams{1, 8000, 8, 10});
	EXPECT_TRUE(cursor->AllowBufferReference());
	unsigned char mine[8];
	// The pointer goes in as the caller's buffer and comes back aimed at the stream's own memory
	// when the bytes are lent.
	void* p = mine;
	EXPECT_EQ(8, cursor->DecodeRef(p, 8));
	const StreamMemoryBuffer* memory = static_cast<const StreamMemoryBuffer*>(stream);
	EXPECT_EQ(memory->GetData(), p);
	cursor->SetLoop(true);
	// Even when looping, a lent block stops at the end of the data: 8 bytes are used, so 2 remain.
	// The rewind comes after them, since one pointer cannot cover both the end and the start.
	EXPECT_EQ(2, cursor->DecodeRef(p, 8));
	EXPECT_EQ(memory->GetData() + 8, p);
	EXPECT_EQ(0, streamCursor->Tell()) << "a looping cursor rewinds at the end";
}

TEST_F(AuvraRawDecoder, DecodeRefCopiesOverAFileStream)
{
	const std::string path = auvratest::fixture("bytes1000.bin");
	open(StreamCFileFactory(const_cast<char*>(path.c_str())), TrackParams{1, 8000, 8, 1000});
	EXPECT_FALSE(cursor->AllowBufferReference());
	unsigned char mine[8] = {};
	void* p = mine;
	EXPECT_EQ(8, cursor->DecodeRef(p, 8));
	// The pointer is unchanged, so the bytes were copied into the caller's buffer.
	EXPECT_EQ(mine, p);
	EXPECT_EQ(3, mine[0]);
	EXPECT_EQ(10, mine[1]);
}

TEST_F(AuvraRawDecoder, ADecoderWithoutAFormatReportsNoChannels)
{
	stream = StreamMemoryBufferFactory(nullptr);
	decoder = DecoderRawFactory(nullptr);
	EXPECT_EQ(0, decoder->GetType());
	// This cursor is kept out of the fixture's member and destroyed by hand below, so the teardown
	// frees only the decoder and the stream.
	DecoderCursorInterface* c = decoder->CreateNewCursor(nullptr);
	EXPECT_EQ(0, c->m_trackParams.numChannels);
	EXPECT_FALSE(c->HasData());
	unsigned char out[4];
	EXPECT_EQ(0, c->Decode(out, 4));
	decoder->DestroyCursor(c);
	decoder->DestroyCursor(nullptr);
	const TrackParams* p = static_cast<const TrackParams*>(decoder->GetParam());
	EXPECT_EQ(0, p->samplingRate);
}

} // namespace
