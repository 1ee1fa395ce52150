// The interactive-music cursor: the state queue, snapshots and rewinding, and the IMA
// ADPCM segments held against sox's own decoding.

#include <algorithm>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "MusicFixtures.h"
#include "auvra/AuvraNativeSubDecoderIMAADPCM.h"
#include "auvra/AuvraNativeSubDecoderPCM.h"
#include "auvra/NativeSubDecoderState.h"

using namespace auvra;

namespace
{

//! Three states over tones, each looping its own segment.
std::string musicThreeStates(const std::string& a, const std::string& b, const std::string& c)
{
	// Segments, playlists and states appear in the same order, so state 0, 1 or 2 plays segment 0,
	// 1 or 2 and a test can check either number. Fifty loops of 4800 frames last 240000 frames, 5
	// seconds at 48000 Hz, so short tests stay clear of the end.
	return "segment A " + a + "\nsegment B " + b + "\nsegment C " + c +
		"\nplaylist a\ngroup a\nelement a 0 A loops 50\nplaylist b\ngroup b\nelement b 0 B loops 50\n"
		"playlist c\ngroup c\nelement c 0 C loops 50\nrule cut exit 6 start 1\n"
		"rule fade exit 0 fadeout 0.05 fadein 0.05 fadeinend 0.05\n"
		"state a a\nstate b b\nstate c c\ntransition a b fade\ntransition b c cut\ntransition c a fade\n"
		"transition b a fade\n";
}

std::string musicTone(int frames, int hz, int channels = 1)
{
	return auvratest::toneSegment(channels, frames, "sine " + std::to_string(hz) + " vol 0.3");
}

// At 48000 Hz the 4800 frames of each tone are a tenth of a second.
std::string musicTonePiece()
{
	return musicThreeStates(musicTone(4800, 300), musicTone(4800, 500), musicTone(4800, 700));
}

TEST(MusicCursor, StateZeroPlaysFirstAndQueuedStatesApplyOnePerCall)
{
	auvratest::MusicPiece piece(auvratest::buildMusic(musicTonePiece()));
	DecoderNativeCursor* fresh = piece.cursor();
	int16_t buffer[256];
	fresh->Decode(buffer, sizeof(buffer));
	EXPECT_EQ(0, fresh->GetSubDecoder()->Position().currentState);

	DecoderNativeCursor* queued = piece.cursor();
	// The state is queued before the first Decode, so it replaces state 0 as the starting point
	// and no transition from a to c is needed; the piece does not define one.
	queued->SetInteractiveMusicState("c");
	queued->Decode(buffer, sizeof(buffer));
	EXPECT_EQ(2, queued->GetSubDecoder()->Position().currentState) << "a state queued first plays from the start";
	EXPECT_EQ(2, queued->GetSubDecoder()->Position().current.segment);

	DecoderNativeCursor* two = piece.cursor();
	two->Decode(buffer, sizeof(buffer));
	// Both names are queued before the next Decode, yet that call takes only b. Applying the whole
	// queue at once would lose b and show state 0 here.
	two->SetInteractiveMusicState("b");
	two->SetInteractiveMusicState("a");
	two->Decode(buffer, sizeof(buffer));
	EXPECT_EQ(1, two->GetSubDecoder()->Position().requestedState);
	two->Decode(buffer, sizeof(buffer));
	EXPECT_EQ(0, two->GetSubDecoder()->Position().requestedState) << "the second waits for the next call";
	EXPECT_EQ(0, fresh->GetSubDecoder()->Position().currentState) << "cursors play from their own playlists";
}

TEST(MusicCursor, TheRewindLimitFollowsSnapshotsAndStateChanges)
{
	auvratest::MusicPiece piece(auvratest::buildMusic(musicTonePiece()));
	DecoderNativeCursor* c = piece.cursor();
	std::vector<int16_t> buffer(4800);
	// 9600 bytes are 4800 mono frames, the whole buffer, so the limits below are whole numbers of
	// calls.
	const int chunk = 9600;
	c->Decode(buffer.data(), chunk);
	EXPECT_EQ(0, c->GetRewindLimit()) << "no snapshot before the second call";
	c->Decode(buffer.data(), chunk);
	EXPECT_EQ(chunk, c->GetRewindLimit());
	c->Decode(buffer.data(), chunk);
	// The limit still reaches back to the start of the second call, two calls of 9600 bytes ago.
	EXPECT_EQ(2 * chunk, c->GetRewindLimit());
	c->SetInteractiveMusicState("b");
	c->Decode(buffer.data(), chunk);
	EXPECT_EQ(0, c->GetRewindLimit()) << "a state was applied after the newer snapshot";
	// With a limit of 0 this request goes too far and must leave the cursor untouched, so the
	// state just applied stays current. Seek and SetLoop must not disturb it either.
	c->Rewind(chunk);
	EXPECT_EQ(1, c->GetSubDecoder()->Position().currentState) << "a rewind past the limit is refused";
	EXPECT_EQ(0, c->Seek(12345));
	c->SetLoop(true);
	EXPECT_EQ(1, c->GetSubDecoder()->Position().currentState);
}

//! Decoding, rewinding by the limit and decoding again gives the same samples.
void expectMusicRewindsReplay(const std::string& text, int chunkBytes)
{
	// The decoded chunks are kept as the history of what was heard, and each replay is compared
	// with the end of that history.
	auvratest::MusicPiece piece(auvratest::buildMusic(text));
	DecoderNativeCursor* c = piece.cursor();
	ASSERT_GT(c->m_trackParams.numChannels, 0);
	std::vector<std::vector<int16_t>> chunks;
	for (int i = 0; i < 120; ++i)
	{
		std::vector<int16_t> b(std::size_t(chunkBytes / 2));
		// The state changes come early, so that fades and cuts are over long before the rewinds. A
		// change just before them could leave a limit of 0, which the check below does not accept.
		if (i == 12)
			c->SetInteractiveMusicState("b");
		if (i == 25)
			c->SetInteractiveMusicState("c");
		// The vector is cut to what was really decoded; leftover zeros would spoil the comparison.
		b.resize(std::size_t(c->Decode(b.data(), chunkBytes) / 2));
		chunks.push_back(b);
	}
	for (int step = 0; step < 3; ++step)
	{
		const int limit = c->GetRewindLimit();
		ASSERT_GT(limit, 0);
		// Half the limit is rounded down to whole frames, 4 bytes in stereo: a limit of 8000 gives
		// 4000 bytes, or 1000 frames. Stopping inside a frame would swap the channels.
		const int back = (limit / 2) - (limit / 2) % (c->m_trackParams.numChannels * 2);
		c->Rewind(back);
		std::vector<int16_t> again(std::size_t(back / 2));
		again.resize(std::size_t(c->Decode(again.data(), back) / 2));
		std::vector<int16_t> tail;
		for (const auto& k : chunks)
			tail.insert(tail.end(), k.begin(), k.end());
		// The size is checked first, because the comparison steps back by it from the end of the
		// history.
		ASSERT_EQ(again.size(), std::size_t(back / 2));
		EXPECT_TRUE(std::equal(again.begin(), again.end(), tail.end() - long(again.size()))) << "step " << step;
		// The replay ends where the history ends, so the next chunk continues it without a gap.
		// Adding it keeps the history right for the next step, which rewinds from a later place.
		std::vector<int16_t> more(std::size_t(chunkBytes / 2));
		more.resize(std::size_t(c->Decode(more.data(), chunkBytes) / 2));
		chunks.push_back(more);
	}
}

TEST(MusicCursor, RewindingReplaysThePcmMusicExactly)
{
	// The segments have different lengths and calls take 1000 stereo frames, so rewinds are tried
	// on loops of several sizes.
	expectMusicRewindsReplay(musicThreeStates(musicTone(4800, 300, 2), musicTone(3000, 500, 2), musicTone(5000, 700, 2)), 4000);
}

TEST(MusicCursor, RewindingReplaysTheImaMusicExactly)
{
	expectMusicRewindsReplay(musicThreeStates(auvratest::imaSegment(musicTone(4800, 300, 2)),
								 auvratest::imaSegment(musicTone(3000, 500, 2)), auvratest::imaSegment(musicTone(5000, 700, 2))),
		4000);
}

TEST(MusicCursor, ImaSegmentsDecodeAsSoxDecodesThem)
{
	for (int channels = 1; channels <= 2; ++channels)
	{
		const std::string ima = auvratest::imaSegment(musicTone(20000, 440, channels));
		const std::vector<int16_t> sox = auvratest::soxDecode(ima);
		auvratest::MusicPiece piece(
			auvratest::buildMusic("segment A " + ima + "\nplaylist p\ngroup p\nelement p 0 A\nstate s p\n"));
		DecoderNativeCursor* c = piece.cursor();
		ASSERT_EQ(channels, c->m_trackParams.numChannels);
		// sox decodes the padding of the last block too; the segment ends at the fact count.
		const std::vector<int16_t> out = auvratest::MusicPiece::play(c, 30000, 777);
		ASSERT_EQ(std::size_t(20000 * channels), out.size()) << channels << " channels";
		// The longer output of sox must cover all of ours before the two are compared from the
		// start.
		ASSERT_GE(sox.size(), out.size());
		EXPECT_TRUE(std::equal(out.begin(), out.end(), sox.begin())) << channels << " channels";
		EXPECT_FALSE(c->HasData());
	}
}

TEST(MusicCursor, ImaBlocksYieldTheirHeaderAndWholeStrides)
{
	std::vector<unsigned char> bytes = auvratest::buildMusic(
		"segment A " + auvratest::imaSegment(musicTone(20000, 440, 2)) + "\nplaylist p\ngroup p\nelement p 0 A\nstate s p\n");
	// The format chunk comes first; its block size becomes 1024 bytes.
	ASSERT_EQ(0, std::memcmp(bytes.data() + 24, "Afmt", 4));
	// The block size is 16 bytes into the chunk, at 24 + 16 = 40, low byte first: 0 and 4 make
	// 1024.
	bytes[40] = 0;
	bytes[41] = 4;
	auvratest::MusicPiece piece(bytes);
	DecoderNativeCursor* c = piece.cursor();
	auto* ima = static_cast<AuvraNativeSubDecoderIMAADPCM*>(c->GetSubDecoder());
	ASSERT_EQ(2, c->m_trackParams.numChannels);
	// A stereo block starts with 8 bytes of headers, which already hold one frame. The other 1016
	// bytes are 127 strides of 8 bytes with 8 frames each, so 1 + 127 * 8 = 1017.
	EXPECT_EQ(1017, ima->SamplesPerBlock());
	EXPECT_EQ(1017, ima->BlockFrames(1024));
	EXPECT_EQ(1, ima->BlockFrames(8)) << "headers only";
	EXPECT_EQ(1 + 8 * 4, ima->BlockFrames(8 + 8 * 3 + 1)) << "a partial stride counts whole";
	EXPECT_EQ(0, ima->BlockFrames(7));
	// This state belongs to the test alone, so the seeks below do not move the music of the
	// cursor.
	SegmentState s = SegmentState::Idle(SEGMENT_ROLE_OLD);
	s.segment = 0;
	EXPECT_EQ(0, ima->SeekSegment(3000, s));
	EXPECT_EQ(3000, s.framePosition);
	// Frame 3000 lies in block 2, which covers 2034 to 3050. The byte position is already behind
	// that block, at the start of block 3.
	EXPECT_EQ(3 * 1024, s.bytePosition) << "the block holding frame 3000 is decoded";
	EXPECT_EQ(-1, ima->SeekSegment(20001, s));
	EXPECT_EQ(3000, s.framePosition) << "a refused seek leaves the segment where it was";
	// The seek gave the first buffer to s, so two more can be handed out before the pool answers
	// -1.
	EXPECT_EQ(1, ima->GetDecodingBuffer());
	EXPECT_EQ(2, ima->GetDecodingBuffer());
	EXPECT_EQ(-1, ima->GetDecodingBuffer()) << "three buffers serve the three slots";
	ima->ReleaseDecodingBuffer(s.decodingBuffer);
}

TEST(MusicCursor, EveryRuleKindKeepsTheMixWithinItsThreeSlots)
{
	for (int ima = 0; ima <= 1; ++ima)
	{
		const std::string a = ima ? auvratest::imaSegment(musicTone(2000, 440)) : musicTone(2000, 440);
		const std::string b = ima ? auvratest::imaSegment(musicTone(1500, 660)) : musicTone(1500, 660);
		auvratest::MusicPiece piece(auvratest::buildMusic("segment A " + a + " cue 200 cue 1500\nsegment B " + b +
			" cue 100 cue 1000 cue 1200\nplaylist calm passes 50\ngroup calm\nelement calm 0 A start 1 loops 3 toend 1\n"
			"element calm 0 B start 0\nplaylist fight mode 1 passes 20\ngroup fight select random norepeat 1\n"
			"group fight\nelement fight 0 A weight 2\nelement fight 0 B weight 3\nelement fight 1 B loops 2\n"
			"rule cut exit 6 start 1 fadein 0.01 fadeinend 0.02\nrule sync sync 1 exit 0 fadeout 0.01\n"
			"rule next exit 4 fadeout 0.005 delay 0.001 toend 1\nrule late exit 5 fadeout 0.02\n"
			"state calm calm\nstate fight fight\nstate other calm\ntransition calm fight cut restart 1\n"
			"transition fight calm sync\ntransition fight other next\ntransition other fight late\n"
			"transition other calm sync\ntransition calm other next\n"));
		DecoderNativeCursor* c = piece.cursor();
		ASSERT_EQ(1, c->m_trackParams.numChannels);
		// In this order the states walk through all six transitions of the piece, including the
		// step from the last entry back to the first, and so use the rules cut, sync, next and
		// late.
		const char* states[] = {"fight", "calm", "fight", "other", "fight", "other", "calm", "other"};
		std::vector<int16_t> buffer(700);
		int round = 0;
		for (; round < 400 && c->HasData(); ++round)
		{
			// A change comes every ninth round from round 4 on, 44 in all, so the list is gone
			// through more than five times.
			if (round % 9 == 4)
				c->SetInteractiveMusicState(states[(round / 9) % 8]);
			// Two thirds of the limit, evaluated from left to right and kept even so that no
			// 16-bit sample is split: a limit of 1000 gives 333 * 2 = 666.
			if (round % 23 == 22)
				c->Rewind(c->GetRewindLimit() / 3 * 2 / 2 * 2);
			// The request runs from 1 to 700 samples and, as 37 and 700 have no common factor, no
			// size repeats within the 400 rounds.
			const int bytes = 2 * (1 + (round * 37) % 700);
			const int got = c->Decode(buffer.data(), bytes);
			ASSERT_LE(got, bytes) << "round " << round;
			ASSERT_TRUE(got == bytes || !c->HasData()) << "only the end of the music gives less, round " << round;
			const NativeMixPosition& p = c->GetSubDecoder()->Position();
			ASSERT_GE(p.activeCount, 0);
			ASSERT_LE(p.activeCount, 3);
			ASSERT_TRUE(p.activeCount > 0 || !c->HasData());
		}
		// Stopping earlier would mean that the music ran out and the later changes were never
		// tried.
		EXPECT_EQ(400, round) << (ima ? "IMA ADPCM" : "PCM");
	}
}

//! Three segments of different lengths, each with its cues; sync rules (with and without
//! fades) between every pair of states, and rules that leave at a cue.
std::string musicUnevenPiece(bool ima, int channels)
{
	// The same wave is used either as PCM or encoded as IMA ADPCM, so both kinds get identical
	// lengths and cues.
	const auto segment = [&](int frames, int hz) {
		const std::string wav = musicTone(frames, hz, channels);
		return ima ? auvratest::imaSegment(wav) : wav;
	};
	// C enters at frame 3000, beyond all 2500 frames of B, so a position carried over from C need
	// not exist in B. Playlists of 1000 passes keep the music going through thousands of calls.
	return "segment A " + segment(6000, 300) + " cue 500 cue 4500\n" + "segment B " + segment(2500, 500) +
		" cue 100 cue 2000 cue 2300\n" + "segment C " + segment(9000, 700) + " cue 3000 cue 8000\n" +
		"playlist a passes 1000\ngroup a\nelement a 0 A start 1 loops 3\n"
		"playlist b passes 1000\ngroup b\nelement b 0 B start 0 loops 2 toend 1\n"
		"playlist c passes 1000\ngroup c\nelement c 0 C start 1 loops 2\n"
		"rule sync sync 1 exit 0\nrule blend sync 1 exit 0 fadein 0.02 fadeinend 0.03 fadeout 0.04\n"
		"rule cut exit 6 start 1\nrule next exit 4 fadeout 0.01\nrule late exit 5 fadeout 0.02 toend 1\n"
		"state a a\nstate b b\nstate c c\n"
		"transition a b sync\ntransition b a sync\ntransition a c blend\ntransition c a blend restart 1\n"
		"transition b c sync\ntransition c b next\ntransition b b late\ntransition c c cut\n";
}

TEST(MusicCursor, ASyncSwitchToAShorterSegmentTakesItsPassesAndPlaysOn)
{
	for (int ima = 0; ima <= 1; ++ima)
	{
		SCOPED_TRACE(ima ? "IMA ADPCM" : "PCM");
		const std::string a = ima ? auvratest::imaSegment(musicTone(9000, 300)) : musicTone(9000, 300);
		const std::string b = ima ? auvratest::imaSegment(musicTone(2500, 500)) : musicTone(2500, 500);
		auvratest::MusicPiece piece(auvratest::buildMusic("segment A " + a + " cue 3000 cue 8000\nsegment B " + b +
			" cue 100 cue 2000\nplaylist a passes 100\ngroup a\nelement a 0 A start 1 loops 4\n"
			"playlist b passes 100\ngroup b\nelement b 0 B start 0 loops 3\nrule sync sync 1 exit 0\n"
			"state a a\nstate b b\ntransition a b sync\n"));
		DecoderNativeCursor* c = piece.cursor();
		// Into A's second pass, which starts at its entry cue, 3000: beyond all of B's.
		ASSERT_EQ(10000u, auvratest::MusicPiece::play(c, 10000, 500).size());
		ASSERT_EQ(3000, c->GetSubDecoder()->Position().current.loopStart);
		c->SetInteractiveMusicState("b");
		// One pass of B from 100 to 2000 has 1901 frames, so 20000 frames take it through many
		// passes. A switch that used up the loops at once or got stuck would come out short.
		ASSERT_EQ(20000u, auvratest::MusicPiece::play(c, 20000, 700).size());
		const SegmentState& s = c->GetSubDecoder()->Position().current;
		EXPECT_EQ(1, s.segment);
		// The end frame is included in the pass, so the position may stand one past it between
		// calls, but no further.
		EXPECT_EQ(2000, s.endFrame);
		EXPECT_EQ(100, s.loopStart);
		EXPECT_LE(s.framePosition, s.endFrame + 1);
		EXPECT_TRUE(c->HasData());
	}
}

TEST(MusicCursor, APassThatCanYieldNoFrameFinishesItsSegmentInsteadOfLoopingForever)
{
	for (int ima = 0; ima <= 1; ++ima)
	{
		SCOPED_TRACE(ima ? "IMA ADPCM" : "PCM");
		const std::string a = ima ? auvratest::imaSegment(musicTone(3000, 300)) : musicTone(3000, 300);
		auvratest::MusicPiece piece(auvratest::buildMusic(
			"segment A " + a + " cue 100 cue 2000\nplaylist a\ngroup a\nelement a 0 A loops 50\nstate a a\n"));
		DecoderNativeCursor* c = piece.cursor();
		// Some frames are played first, so that the snapshot holds a segment that is really
		// sounding.
		ASSERT_EQ(500u, auvratest::MusicPiece::play(c, 500, 500).size());
		AuvraNativeSubDecoder* sub = c->GetSubDecoder();
		// A looping pass whose loop start lies beyond its end: every seek lands past the end.
		NativeSubDecoderState snapshot(piece.decoder->m_playlists);
		// The snapshot is edited and put back, which reaches a state that the cues of the piece do
		// not produce: the pass ends at 2000 and is to loop from 2500.
		sub->GetState(&snapshot);
		SegmentState& s = snapshot.m_position.current;
		s.loopStart = 2500;
		// Frame 2001 is one past the end, so the next Decode has to finish the pass before it can
		// give a frame.
		s.framePosition = 2001;
		// PCM reads at the byte position; IMA ADPCM refills from the frame position.
		s.bytePosition = ima ? s.bytePosition : 2001 * 2;
		// With a million loops left, code that simply tried the next pass would go round that
		// often, and the counter would show it.
		s.loopsRemaining = 1000000;
		sub->SetState(&snapshot);
		// The counter runs on from the frames already played, so only its growth is compared. At
		// most 8 pass ends are allowed before the segment is given up.
		const uint64_t before = sub->PassEnds();
		std::vector<int16_t> out(1000);
		EXPECT_EQ(0, sub->Decode(out.data(), 2000));
		EXPECT_LE(sub->PassEnds() - before, 8u);
		EXPECT_FALSE(sub->HasData());
	}
}

TEST(MusicCursor, SeededStateChangesAndDecodesEachMakeProgressOrReturn)
{
	struct Case
	{
		bool ima;
		int channels;
	};
	const Case cases[] = {{true, 1}, {true, 2}, {false, 1}, {false, 2}};
	// The shortest pass of the piece, B's from its entry cue to its exit cue.
	const int shortestPass = 2000 - 100 + 1;
	for (const Case& k : cases)
	{
		SCOPED_TRACE(std::string(k.ima ? "IMA ADPCM" : "PCM") + ", channels " + std::to_string(k.channels));
		auvratest::MusicPiece piece(auvratest::buildMusic(musicUnevenPiece(k.ima, k.channels)));
		DecoderNativeCursor* c = piece.cursor();
		ASSERT_EQ(k.channels, c->m_trackParams.numChannels);
		const AuvraNativeSubDecoder* sub = c->GetSubDecoder();
		const char* states[] = {"a", "b", "c"};
		// A fixed seed for each case makes a failure repeatable with the same standard library.
		// The distribution is not specified bit for bit, so another library may draw other
		// lengths.
		std::mt19937 random(8675309u + unsigned(k.channels) + (k.ima ? 100u : 0u));
		std::uniform_int_distribution<int> frames(1, 5000);
		std::vector<int16_t> buffer(std::size_t(5000 * k.channels));
		int round = 0;
		for (; round < 3000 && c->HasData(); ++round)
		{
			if (random() % 3 == 0)
				c->SetInteractiveMusicState(states[random() % 3]);
			// Half the limit is cut to whole frames, 2 bytes per channel: a stereo limit of 1002
			// gives 501 and then 500.
			if (random() % 97 == 0)
				c->Rewind(c->GetRewindLimit() / 2 / (2 * k.channels) * (2 * k.channels));
			const int want = frames(random);
			const int bytes = want * 2 * k.channels;
			const uint64_t passEndsBefore = sub->PassEnds();
			const int got = c->Decode(buffer.data(), bytes);
			// Each of the three sounding segments ends a pass at most once a pass length, and
			// a few times more where a switch installs a segment.
			const uint64_t passEnds = sub->PassEnds() - passEndsBefore;
			// The bound grows with the request. For 5000 frames 5000 / 1901 is 2, so 3 * (2 + 6) =
			// 24 pass ends are allowed; for a single frame it is 18. A segment that ends passes
			// without giving frames would exceed it.
			ASSERT_LE(passEnds, uint64_t(3 * (want / shortestPass + 6))) << "round " << round;
			// A short result is accepted only together with the end of the music, so a call cannot
			// return early and leave a gap.
			ASSERT_TRUE(got == bytes || !c->HasData()) << "round " << round << ": " << got << " of " << bytes;
		}
		EXPECT_EQ(3000, round) << "the playlists last far longer than the calls";
	}
}

TEST(MusicCursor, PcmSeeksPastTheSegmentAreRefused)
{
	auvratest::MusicPiece piece(auvratest::buildMusic(
		"segment A " + musicTone(1000, 440) + "\nplaylist p\ngroup p\nelement p 0 A\nstate s p\n"));
	auto* pcm = static_cast<AuvraNativeSubDecoderPCM*>(piece.cursor()->GetSubDecoder());
	// Seeking works on the state passed in, so a separate one shows exactly which fields a seek
	// changes.
	SegmentState s = SegmentState::Idle(SEGMENT_ROLE_OLD);
	s.segment = 0;
	EXPECT_EQ(0, pcm->SeekSegment(400, s));
	// A mono frame of 16 bits is 2 bytes, so frame 400 starts at byte 800.
	EXPECT_EQ(800, s.bytePosition);
	EXPECT_EQ(-1, pcm->SeekSegment(1001, s));
	// The refused seek to 1001, past the 1000 frames of the segment, leaves the earlier position
	// in place.
	EXPECT_EQ(400, s.framePosition);
}

} // namespace
