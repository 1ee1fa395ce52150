// Segment mixing and transitions of interactive music, on sox segments of constant levels
// and of tones: joins at cue points to the frame, loop passes, fades, clamping, and the
// music's end.

#include <algorithm>

#include <gtest/gtest.h>

#include "MusicFixtures.h"

using namespace auvra;

namespace
{

// Both cue pairs used below, up to frame 4000, lie inside this length.
const int kMusicSegmentFrames = 4800;

//! Two states over segments A and B of constant levels: calm loops A (cues 1000, 4000),
//! battle plays B (cues 600, 3000) once; the rule between them is given.
std::string musicTwoStates(double a, double b, const std::string& rule, const std::string& transition)
{
	// The rule and the transition are pasted in as whole lines. A rule has to end in a newline,
	// since the state lines follow it directly; an empty one leaves the states without a rule.
	return "segment A " + auvratest::dcSegment(1, kMusicSegmentFrames, a) + " cue 1000 cue 4000\n" +
		"segment B " + auvratest::dcSegment(1, kMusicSegmentFrames, b) + " cue 600 cue 3000\n" +
		"playlist calm\ngroup calm\nelement calm 0 A start 1 loops 100\n" +
		"playlist fight\ngroup fight\nelement fight 0 B start 1 loops 1\n" + rule +
		"state calm calm\nstate battle fight\n" + transition;
}

// Reads the level back from the WAV instead of computing it, so sox's own rounding is included.
// The segment is constant, so its first sample stands for all of them.
int16_t musicLevelOf(double level)
{
	return auvratest::wavSamples(auvratest::dcSegment(1, kMusicSegmentFrames, level))[0];
}

//! The output in chunks, with the state asked for after the given frames.
std::vector<int16_t> musicPlayWithChange(auvratest::MusicPiece& piece, int frames, int chunk, int changeAt,
	const char* state = "battle")
{
	// The first part stops exactly at changeAt whatever the chunk, because play() shortens its
	// last call: 960 frames in chunks of 333 are 333, 333 and 294.
	DecoderNativeCursor* c = piece.cursor();
	std::vector<int16_t> out = auvratest::MusicPiece::play(c, changeAt, chunk);
	c->SetInteractiveMusicState(state);
	const std::vector<int16_t> rest = auvratest::MusicPiece::play(c, frames - changeAt, chunk);
	out.insert(out.end(), rest.begin(), rest.end());
	return out;
}

TEST(MusicMix, ExitAtCueTwoJoinsTheNextEntryCueToTheFrameWhateverTheBuffers)
{
	struct Case
	{
		double a;
		double b;
		int chunk;
	};
	// The switch point, 4000 - 600, falls inside buffers of 480 frames; 0.9 + 0.9 clamps.
	const Case cases[] = {{0.1, 0.2, 480}, {0.1, 0.2, 1}, {0.1, 0.2, 333}, {0.1, 0.2, 4096}, {0.9, 0.9, 480}};
	for (const Case& k : cases)
	{
		auvratest::MusicPiece piece(auvratest::buildMusic(
			musicTwoStates(k.a, k.b, "rule cut exit 6 start 1\n", "transition calm battle cut\n")));
		// The request at frame 960 comes well before the switch point, so the cursor has to hold
		// it until A nears its second cue.
		const std::vector<int16_t> out = musicPlayWithChange(piece, 6000, k.chunk, 960);
		ASSERT_EQ(6000u, out.size());
		const int a = musicLevelOf(k.a);
		const int b = musicLevelOf(k.b);
		for (int t = 0; t < 6000; ++t)
		{
			// A sounds through frame 4000 and B from 3400, so both are heard for 601 frames. At
			// 0.9 each the sum is about 58980, which has to come out as 32767 and not wrap round.
			const int expected = std::min(32767, (t <= 4000 ? a : 0) + (t >= 3400 ? b : 0));
			ASSERT_EQ(expected, out[std::size_t(t)]) << "frame " << t << " in chunks of " << k.chunk;
		}
	}
}

TEST(MusicMix, ARuleOfExitZeroWithoutFadesReplacesTheSegmentAtOnce)
{
	// The fade-in ends where it starts, so the caps leave no fade at all.
	auvratest::MusicPiece piece(auvratest::buildMusic(musicTwoStates(0.1, 0.2, "rule now exit 0 start 0 fadein 0.01\n",
		"transition calm battle now\n")));
	// The 2040 frames after the change are fewer than the 2401 from B's first cue to its second,
	// so battle's only loop cannot run out during the check.
	const std::vector<int16_t> out = musicPlayWithChange(piece, 3000, 480, 960);
	ASSERT_EQ(3000u, out.size());
	const int16_t a = musicLevelOf(0.1);
	const int16_t b = musicLevelOf(0.2);
	for (int t = 0; t < 3000; ++t)
		ASSERT_EQ(t < 960 ? a : b, out[std::size_t(t)]) << "frame " << t;
}

TEST(MusicMix, StatesWithoutARuleSwitchPlainlyAtTheEndOfThePass)
{
	// calm loops A three times from cue 1: the change waits for the last pass, where B's
	// lead-in starts so that its cue 1 meets A's cue 2 (frame 4000).
	std::string text = musicTwoStates(0.1, 0.2, "", "transition calm battle none\n");
	// find() returns the first match, which is calm's element; the 9 is the length of "loops 100".
	// If the text above changes and nothing matches, replace() throws.
	text.replace(text.find("loops 100"), 9, "loops 3");
	auvratest::MusicPiece piece(auvratest::buildMusic(text));
	const std::vector<int16_t> out = musicPlayWithChange(piece, 4001 + 2 * 3001 + 500, 480, 960);
	// The first pass plays frames 0 to 4000 and each later one 1000 to 4000, so the three passes
	// take 4001 + 2 * 3001 = 10003 frames. A's last cue is at 10002, and B, whose cue lies 600
	// frames in, starts at 9402.
	const int joined = 4001 + 2 * 3001;
	const int leadIn = joined - 1 - 600;
	ASSERT_EQ(std::size_t(joined + 500), out.size());
	const int16_t a = musicLevelOf(0.1);
	const int16_t b = musicLevelOf(0.2);
	EXPECT_EQ(a, out[std::size_t(leadIn - 1)]);
	EXPECT_EQ(a + b, out[std::size_t(leadIn)]) << "battle's segment starts in calm's last pass";
	EXPECT_EQ(a + b, out[std::size_t(joined - 1)]);
	EXPECT_EQ(b, out[std::size_t(joined)]);
	// Frame 6401 is where B's lead-in would start if the switch were made in the second pass,
	// whose second cue falls at 7001.
	EXPECT_EQ(a, out[std::size_t(4001 + 2400)]) << "not in the second pass";
}

TEST(MusicMix, LoopCountsPlayTheLeadInOnceAndTheTailBesideTheNextSegment)
{
	const std::string toneA = auvratest::toneSegment(1, 500, "sine 441 vol 0.3");
	const std::string toneB = auvratest::toneSegment(1, 400, "sine 803 vol 0.3");
	const std::vector<int16_t> a = auvratest::wavSamples(toneA);
	const std::vector<int16_t> b = auvratest::wavSamples(toneB);
	// The same piece is played with A cut at its second cue and with A's tail left to ring out. B
	// then joins at output frame 703 or 702.
	for (int toEnd = 0; toEnd <= 1; ++toEnd)
	{
		auvratest::MusicPiece piece(auvratest::buildMusic("segment A " + toneA + " cue 100 cue 300\nsegment B " + toneB +
			" cue 50 cue 350\nplaylist p\ngroup p\nelement p 0 A start 1 loops 3 toend " + std::to_string(toEnd) +
			"\nelement p 0 B start 0\nstate s p\n"));
		// Held as int so that A's tail and B can be added before the sum is clamped to 16 bits.
		std::vector<int> expected;
		for (int f = 0; f <= 300; ++f)
			expected.push_back(a[std::size_t(f)]);
		for (int pass = 0; pass < 2; ++pass)
			for (int f = 100; f <= 300; ++f)
				expected.push_back(a[std::size_t(f)]);
		// B starts at its cue 1; with play-to-end it starts at A's cue 2 while A's tail plays.
		const std::size_t join = toEnd ? expected.size() - 1 : expected.size();
		if (toEnd)
			for (int f = 301; f <= 499; ++f)
				expected.push_back(a[std::size_t(f)]);
		for (int f = 50; f <= 350; ++f)
		{
			const std::size_t at = join + std::size_t(f - 50);
			// Positions rise by one, so a single new zero is always enough. With play-to-end B is
			// first added onto A's tail, which ends at frame 901, and then runs on alone to 1002.
			if (at >= expected.size())
				expected.push_back(0);
			expected[at] = std::max(-32768, std::min(32767, expected[at] + b[std::size_t(f)]));
		}
		const std::vector<int16_t> out =
			auvratest::MusicPiece::play(piece.cursor(), int(expected.size()), 256);
		// play() stops as soon as a call yields nothing, so music that ends too early shows up
		// here as a shorter result.
		ASSERT_EQ(expected.size(), out.size()) << "play-to-end " << toEnd;
		for (std::size_t t = 0; t < expected.size(); ++t)
			ASSERT_EQ(expected[t], out[t]) << "frame " << t << ", play-to-end " << toEnd;
	}
}

TEST(MusicMix, ADyingSegmentIsSilencedWithinOneBuffer)
{
	// Exit 0 switches at once, and the fade-out of 0.5 s is 24000 frames, far longer than the
	// 480-frame buffers, so A is still sounding when the second change arrives.
	const std::string text = "segment A " + auvratest::dcSegment(1, 48000, 0.1) + "\nsegment B " +
		auvratest::dcSegment(1, 48000, 0.2) + "\nsegment C " + auvratest::dcSegment(1, 48000, 0.3) +
		"\nplaylist a\ngroup a\nelement a 0 A loops 9\nplaylist b\ngroup b\nelement b 0 B loops 9\n"
		"playlist c\ngroup c\nelement c 0 C loops 9\nrule slow exit 0 fadeout 0.5\n"
		"state a a\nstate b b\nstate c c\ntransition a b slow\ntransition b c slow\n";
	auvratest::MusicPiece piece(auvratest::buildMusic(text));
	DecoderNativeCursor* c = piece.cursor();
	auvratest::MusicPiece::play(c, 960, 480);
	c->SetInteractiveMusicState("b");
	auvratest::MusicPiece::play(c, 480, 480);
	ASSERT_EQ(2, c->GetSubDecoder()->Position().activeCount) << "A fades out beside B";
	c->SetInteractiveMusicState("c");
	auvratest::MusicPiece::play(c, 480, 480);
	// The second change makes C current and B old, which leaves A only the dying place; one buffer
	// later that place has to be empty, marked by -1. Segments are numbered in the order of the
	// text: A 0, B 1, C 2.
	const NativeMixPosition& p = c->GetSubDecoder()->Position();
	EXPECT_EQ(-1, p.dying.segment) << "A, half a second from silence, is gone after one buffer";
	EXPECT_EQ(2, p.activeCount);
	EXPECT_EQ(1, p.old.segment);
	EXPECT_EQ(2, p.current.segment);
}

TEST(MusicMix, AStateWhosePlaylistYieldsNothingEndsTheMusic)
{
	// The group has no elements, so the starting state has nothing to play. The channel count is
	// still known before the first Decode.
	auvratest::MusicPiece piece(auvratest::buildMusic(
		"segment A " + auvratest::dcSegment(1, 480, 0.1) + "\nplaylist p\ngroup p\nstate s p\n"));
	DecoderNativeCursor* c = piece.cursor();
	ASSERT_EQ(1, c->m_trackParams.numChannels);
	int16_t buffer[480];
	EXPECT_EQ(0, c->Decode(buffer, sizeof(buffer)));
	EXPECT_FALSE(c->HasData()) << "an emitter of it finishes instead of playing silence";
}

TEST(MusicMix, TheMusicEndsWhenThePlaylistRunsOut)
{
	auvratest::MusicPiece piece(auvratest::buildMusic("segment A " + auvratest::dcSegment(1, 480, 0.1) +
		"\nplaylist p\ngroup p\nelement p 0 A loops 2\nstate s p\n"));
	DecoderNativeCursor* c = piece.cursor();
	// Without cues a pass is the whole segment, so two loops give 960 frames. Calls of 100 put
	// both the loop point and the end inside a buffer.
	EXPECT_EQ(960u, auvratest::MusicPiece::play(c, 2000, 100).size());
	EXPECT_FALSE(c->HasData());
}

} // namespace
