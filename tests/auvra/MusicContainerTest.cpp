// Reading interactive-music containers built by aunwrite from sox segments: cue lists,
// skipped chunks, state names, refused files and the tables shared by a decoder's cursors.

#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "MusicFixtures.h"
#include "auvra/NativePlaylist.h"

using namespace auvra;

namespace
{

// The other tests depend on this exact text. Segments a and c share one wave of 1000 frames, b and
// d one of 800. Playlists and states are numbered in order of appearance, so calm is playlist 0
// and fight 1, while Battle is state 0 and battle state 1. Adding or reordering entries shifts the
// indices and record offsets used below.
std::string musicContainerPiece()
{
	const std::string a = auvratest::dcSegment(1, 1000, 0.1);
	const std::string b = auvratest::dcSegment(1, 800, 0.2);
	return "segment a " + a + "\nsegment b " + b + " cue 100\nsegment c " + a + " cue 100 cue 300\n" +
		"segment d " + b + " cue 10 cue 20 cue 30\n" +
		"playlist calm\ngroup calm\nelement calm 0 a\nelement calm 0 b start 0\n" +
		"playlist fight mode 1 passes 3\ngroup fight select random norepeat 1\nelement fight 0 c\nelement fight 0 d\n" +
		"rule cut exit 6 start 1\nstate Battle fight\nstate battle calm\ntransition Battle battle cut restart 1\n";
}

//! Offset of the first chunk with that id, or 0.
std::size_t containerChunkOffset(const std::vector<unsigned char>& bytes, const char* id)
{
	// Chunks start after the 24-byte header, each with a 4-byte id and a 4-byte body size. Offset
	// 0 lies in the header, so it can stand for a chunk that was not found.
	for (std::size_t p = 24; p + 8 <= bytes.size();)
	{
		if (std::memcmp(bytes.data() + p, id, 4) == 0)
			return p;
		uint32_t size;
		std::memcpy(&size, bytes.data() + p + 4, 4);
		// The next chunk follows the body directly, with no padding to an even size: a body of 5
		// bytes moves the position by 13.
		p += 8 + size;
	}
	return 0;
}

// Four bytes are overwritten in host byte order without changing the size of the file; the caller
// must make sure that they lie inside the vector.
void containerPutU32(std::vector<unsigned char>& bytes, std::size_t at, uint32_t value)
{
	std::memcpy(bytes.data() + at, &value, 4);
}

// A refused file still gives a cursor, but one with 0 channels. The piece is new on each call, so
// tables from an earlier file cannot make a broken one look usable.
bool containerUsable(const std::vector<unsigned char>& bytes)
{
	auvratest::MusicPiece piece(bytes);
	return piece.cursor()->m_trackParams.numChannels > 0;
}

// Each test gets a freshly built container in its own fixture object and may change the bytes in
// place.
class MusicContainer : public ::testing::Test
{
protected:
	void SetUp() override
	{
		bytes = auvratest::buildMusic(musicContainerPiece());
		// A fatal failure here skips the test body, so no test goes on to patch an empty or tiny
		// file.
		ASSERT_GT(bytes.size(), 1000u);
	}
	std::vector<unsigned char> bytes;
};

TEST_F(MusicContainer, CueListsAreCompletedToEntryExitAndLastFrame)
{
	auvratest::MusicPiece piece(bytes);
	DecoderNativeCursor* c = piece.cursor();
	ASSERT_EQ(1, c->m_trackParams.numChannels);
	EXPECT_EQ(48000, c->m_trackParams.samplingRate);
	EXPECT_EQ(16, c->m_trackParams.bitsPerSample);
	EXPECT_EQ(0, c->m_trackParams.numSamples);
	// Cue positions are frame numbers counted from 0, so the last frame of 1000 is 999. A
	// completed list begins with 0, the entry and the exit, and closes with the last frame;
	// without a second cue the last frame is also the exit, which is why 799 appears twice.
	const auto& cues = piece.decoder->m_cues;
	ASSERT_EQ(4u, cues.size());
	EXPECT_EQ((AuvraVector<int32_t>{0, 0, 999, 999}), cues[0]) << "no cue: the whole segment is one loop";
	EXPECT_EQ((AuvraVector<int32_t>{0, 100, 799, 799}), cues[1]) << "one cue is the entry";
	EXPECT_EQ((AuvraVector<int32_t>{0, 100, 300, 999}), cues[2]) << "two cues are entry and exit";
	EXPECT_EQ((AuvraVector<int32_t>{0, 10, 20, 30, 799}), cues[3]) << "further cues are kept";
	EXPECT_EQ(2, piece.decoder->m_playlists.GetNbPlaylists());
	ASSERT_EQ(1u, piece.decoder->m_rules.size());
	EXPECT_EQ(6, piece.decoder->m_rules[0].exitPoint);
	// The table is indexed by the state left and then the state entered. Only Battle to battle was
	// given a rule, number 0, so the way back holds -1.
	EXPECT_EQ(0, piece.decoder->m_transitions[0][1].rule);
	EXPECT_EQ(1, piece.decoder->m_transitions[0][1].restart);
	EXPECT_EQ(-1, piece.decoder->m_transitions[1][0].rule);
}

TEST_F(MusicContainer, StateNamesMatchExactly)
{
	auvratest::MusicPiece piece(bytes);
	DecoderNativeCursor* c = piece.cursor();
	// Names go into a queue and GetStateIndex takes the oldest out, so the order of the calls
	// below matters. The two spellings that exist give 1 and then 0, and BATTLE leaves no entry
	// between them.
	c->SetInteractiveMusicState("battle");
	c->SetInteractiveMusicState("BATTLE");
	c->SetInteractiveMusicState("Battle");
	EXPECT_EQ(1, c->GetStateIndex());
	EXPECT_EQ(0, c->GetStateIndex());
	EXPECT_EQ(-1, c->GetStateIndex()) << "an unknown name queues nothing";
}

TEST_F(MusicContainer, AnUnknownChunkBetweenKnownOnesIsSkipped)
{
	// "Xtra" of 5 bytes goes in after the format chunk; the data moves by 13 bytes.
	const std::size_t segm = containerChunkOffset(bytes, "Segm");
	ASSERT_NE(0u, segm);
	const unsigned char extra[13] = {'X', 't', 'r', 'a', 5, 0, 0, 0, 1, 2, 3, 4, 5};
	// Inserting at the offset of Segm puts the new chunk directly before it and moves everything
	// from Segm on.
	bytes.insert(bytes.begin() + long(segm), extra, extra + 13);
	// The header keeps the offset of the sample data at byte 20. It also marks the end of the
	// chunk area, so it has to grow with the insertion.
	uint32_t data;
	std::memcpy(&data, bytes.data() + 20, 4);
	containerPutU32(bytes, 20, data + 13);
	auvratest::MusicPiece piece(bytes);
	ASSERT_EQ(1, piece.cursor()->m_trackParams.numChannels);
	EXPECT_EQ(4u, piece.decoder->m_segments.size());
	EXPECT_EQ(2u, piece.decoder->m_statePlaylists.size());
}

TEST_F(MusicContainer, AFourBytePlaylistRecordHasThatModeAndOnePass)
{
	const std::string a = auvratest::dcSegment(1, 1000, 0.1);
	std::vector<unsigned char> one = auvratest::buildMusic(
		"segment a " + a + "\nplaylist p mode 1 passes 5\ngroup p\nelement p 0 a\nstate s p\n");
	const std::size_t plst = containerChunkOffset(one, "Plst");
	ASSERT_NE(0u, plst);
	// The record loses its pass count: the body shrinks to 8 bytes and so does the area.
	one.erase(one.begin() + long(plst + 16), one.begin() + long(plst + 20));
	containerPutU32(one, plst + 4, 8);
	uint32_t data;
	std::memcpy(&data, one.data() + 20, 4);
	containerPutU32(one, 20, data - 4);
	auvratest::MusicPiece piece(one);
	ASSERT_EQ(1, piece.cursor()->m_trackParams.numChannels);
	NativePlaylist* p = piece.decoder->m_playlists.GetPlaylist(0);
	ASSERT_NE(nullptr, p);
	EXPECT_NE(nullptr, p->GetPlaylistElement());
	EXPECT_EQ(nullptr, p->GetPlaylistElement()) << "mode 1 with one pass: one element";
}

// One overwritten 32-bit field. The offset counts from the start of the chunk, whose size is at 4,
// record count at 8 and first record at 12; with a null chunk it counts from the start of the
// file.
struct ContainerDamage
{
	const char* what;
	const char* chunk;
	std::size_t at;
	uint32_t value;
};

TEST_F(MusicContainer, DamagedFilesAreRefusedWithoutReadingPastThem)
{
	// The offsets follow the text of musicContainerPiece. An element record is 32 bytes, so 12 + 2
	// * 32 + 28 is the weight in the third element, the first one of the random group. Four
	// segment records of 24 bytes need a body of 4 + 96 = 100, and the damaged size says 101.
	const ContainerDamage cases[] = {
		{"a magic that is not AurN", nullptr, 0, 0x4E727541u + 1},
		{"a header of 20 bytes", nullptr, 4, 20},
		{"a data offset inside the header", nullptr, 20, 16},
		{"a data offset far past the file", nullptr, 20, 0x7FFFFFF0u},
		{"a format chunk of 13 bytes", "Afmt", 4, 13},
		{"a record count of 0", "Segm", 8, 0},
		{"a body that is not 4 + N x R bytes", "Segm", 4, 4 + 4 * 24 + 1},
		{"a chunk running past the chunk area", "Cues", 4, 0x40000000u},
		{"a cue of an unknown segment", "Cues", 12 + 4, 9},
		{"a cue past its segment's end", "Cues", 12 + 8, 5000},
		{"an element of an unknown segment", "Grpe", 12 + 12, 40},
		{"an element numbered out of order", "Grpe", 12 + 4, 7},
		{"an element of an unknown group", "Grpe", 12 + 8, 3},
		{"a group of an unknown playlist", "Grps", 12, 2},
		{"a random element of weight 0", "Grpe", 12 + 2 * 32 + 28, 0},
		{"a zero loop count", "Grpe", 12 + 28 - 4, 0},
		{"a state of an unknown playlist", "Stat", 12, 6},
		{"a transition to an unknown rule", "Trsn", 12 + 8, 3},
		{"a transition from an unknown state", "Trsn", 12, 5},
		{"a transition table that is not square", "Trsn", 8, 3},
	};
	for (const ContainerDamage& d : cases)
	{
		// Each case starts from the intact bytes, so that a refusal is due to this one change.
		std::vector<unsigned char> broken = bytes;
		const std::size_t base = d.chunk ? containerChunkOffset(broken, d.chunk) : 0;
		// A misspelt chunk id would give offset 0 and damage the header instead, and the case
		// would pass for the wrong reason.
		ASSERT_TRUE(!d.chunk || base != 0) << d.what;
		containerPutU32(broken, base + d.at, d.value);
		EXPECT_FALSE(containerUsable(broken)) << d.what;
	}
	EXPECT_FALSE(containerUsable(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 100))) << "a truncated chunk area";
	EXPECT_FALSE(containerUsable(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 6))) << "a truncated header";
	std::vector<unsigned char> unnamed = bytes;
	// The first state record has its playlist at 12 and 28 bytes of name from 16. Filling all of
	// them leaves no terminating zero inside the record.
	std::memset(unnamed.data() + containerChunkOffset(unnamed, "Stat") + 16, 'x', 28);
	EXPECT_FALSE(containerUsable(unnamed)) << "a state name without its end";
	// The intact file has to load, or the refusals above would prove nothing.
	EXPECT_TRUE(containerUsable(bytes));
}

TEST_F(MusicContainer, FormatsOtherThanPcmAndWellFormedImaLeaveTheCursorUnusable)
{
	const std::size_t afmt = containerChunkOffset(bytes, "Afmt");
	struct Format
	{
		const char* what;
		uint16_t format;
		uint16_t channels;
		uint16_t block;
		bool usable;
	};
	// An IMA block has 4 bytes of header per channel and then strides of 4 bytes per channel. For
	// two channels 1024 - 8 = 1016 is 127 strides of 8, while 1001 - 8 = 993 is no whole number of
	// them and 8 leaves no stride at all. The 9-channel block is well formed, so the channel count
	// alone has to refuse it.
	const Format cases[] = {
		{"16-bit PCM", 1, 1, 2, true},
		{"PCM with a block that is not a frame", 1, 1, 3, false},
		{"IMA ADPCM of 9 channels", 17, 9, 36 + 72, false},
		{"IMA ADPCM with a block of headers only", 17, 2, 8, false},
		{"IMA ADPCM with a partial stride", 17, 2, 1001, false},
		{"IMA ADPCM with a block of 1024", 17, 2, 1024, true},
		{"a format of its own", 2, 1, 2, false},
	};
	// Only the format fields are changed and the samples stay PCM, so the result tells whether the
	// header is accepted and nothing about the sound.
	for (const Format& f : cases)
	{
		std::vector<unsigned char> changed = bytes;
		std::memcpy(changed.data() + afmt + 8, &f.format, 2);
		std::memcpy(changed.data() + afmt + 10, &f.channels, 2);
		std::memcpy(changed.data() + afmt + 16, &f.block, 2);
		EXPECT_EQ(f.usable, containerUsable(changed)) << f.what;
	}
}

TEST_F(MusicContainer, AReadAfterARefusedOneStartsFromEmptyTables)
{
	std::vector<unsigned char> broken = bytes;
	// The transition names a rule that does not exist, so this file is refused although its cue
	// lists are in order.
	containerPutU32(broken, containerChunkOffset(broken, "Trsn") + 12 + 8, 3);
	StreamMemoryBufferParams bad = {broken.data(), int32_t(broken.size()), true, false};
	StreamMemoryBufferParams good = {bytes.data(), int32_t(bytes.size()), true, false};
	StreamMemoryBuffer* badStream = AuvraNew<StreamMemoryBuffer>(bad);
	StreamMemoryBuffer* goodStream = AuvraNew<StreamMemoryBuffer>(good);
	// One decoder serves both streams; that is what lets tables from the refused read meet those
	// of the good one.
	DecoderNative* decoder = AuvraNew<DecoderNative>();
	StreamCursorInterface* s1 = badStream->CreateNewCursor();
	DecoderCursorInterface* first = decoder->CreateNewCursor(s1);
	EXPECT_EQ(0, first->m_trackParams.numChannels);
	EXPECT_TRUE(decoder->m_needsParsing) << "the next cursor reads again";
	StreamCursorInterface* s2 = goodStream->CreateNewCursor();
	DecoderCursorInterface* second = decoder->CreateNewCursor(s2);
	EXPECT_EQ(1, second->m_trackParams.numChannels);
	ASSERT_EQ(4u, decoder->m_cues.size());
	// Segment b has exactly 0, 100, 799 and 799. Cues kept from the first read would make the list
	// longer.
	EXPECT_EQ(4u, decoder->m_cues[1].size()) << "no cue of the first read is left over";
	EXPECT_EQ(2, decoder->m_playlists.GetNbPlaylists());
	// Cursors are destroyed before the decoder and the streams that made them, and decoder cursors
	// before the stream cursors they were given.
	decoder->DestroyCursor(first);
	decoder->DestroyCursor(second);
	badStream->DestroyCursor(s1);
	goodStream->DestroyCursor(s2);
	AuvraDelete(decoder);
	AuvraDelete(badStream);
	AuvraDelete(goodStream);
}

TEST_F(MusicContainer, LaterCursorsShareTheTablesWithoutReadingAgain)
{
	auvratest::MusicPiece piece(bytes);
	ASSERT_EQ(1, piece.cursor()->m_trackParams.numChannels);
	StreamCursorInterface* elsewhere = piece.stream->CreateNewCursor();
	// Position 500 serves as a marker: parsing through this stream cursor would have moved it.
	elsewhere->Seek(500, 0);
	DecoderCursorInterface* second = piece.decoder->CreateNewCursor(elsewhere);
	EXPECT_EQ(1, second->m_trackParams.numChannels);
	EXPECT_EQ(500, elsewhere->Tell()) << "the chunk area was not read again";
	piece.decoder->DestroyCursor(second);
	piece.stream->DestroyCursor(elsewhere);
}

TEST_F(MusicContainer, FirstCursorsOnTwoThreadsReadTheFileOnce)
{
	auvratest::MusicPiece piece(bytes);
	// Each thread has a stream cursor of its own, so the decoder is what they share. No cursor has
	// been asked of the piece yet, so both calls may find the tables unread.
	StreamCursorInterface* s1 = piece.stream->CreateNewCursor();
	StreamCursorInterface* s2 = piece.stream->CreateNewCursor();
	DecoderCursorInterface* c1 = nullptr;
	DecoderCursorInterface* c2 = nullptr;
	std::thread other([&] { c1 = piece.decoder->CreateNewCursor(s1); });
	c2 = piece.decoder->CreateNewCursor(s2);
	// The join has to come before c1 is read, because the other thread writes it.
	other.join();
	EXPECT_EQ(1, c1->m_trackParams.numChannels);
	EXPECT_EQ(1, c2->m_trackParams.numChannels);
	// Two reads into the same tables would show up as a list of more than four cues.
	EXPECT_EQ(4u, piece.decoder->m_cues[1].size());
	piece.decoder->DestroyCursor(c1);
	piece.decoder->DestroyCursor(c2);
	piece.stream->DestroyCursor(s1);
	piece.stream->DestroyCursor(s2);
}

} // namespace
