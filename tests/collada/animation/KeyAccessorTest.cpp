// The key accessor over kvmodel-built animations: time conversions, binary, hinted and
// cached key searches, and fractions.
#include <string>

#include "AnimationFixture.h"
#include "collada/animation/CAnimationTrackEx.h"

using animtest::keys;
using animtest::sampler;

namespace
{
namespace keyaccessor {

using namespace pelune;
using namespace pelune::collada;

//! Float parameter animations (kind 28) of the given key times; values are 2 x key index.
std::string floatAnimation(const char* id, int encoding, int timeVector, int valueVector, int interpolation = 1)
{
	// Interpolation 1 is linear and 0 holds each key's value. Vector arguments are positions in
	// the model's vector list, so several animations can share one vector.
	return animtest::animation(id, sampler(encoding, timeVector, valueVector, interpolation), animtest::channel("p", 28));
}

std::string values(int n)
{
	// Key i gets the value 2 * i, so a value read back tells which key or gap it came from.
	std::string s;
	for (int i = 0; i < n; ++i)
		s += std::to_string(2 * i) + " ";
	return s;
}

class KeyAccessor : public animtest::AnimationFixture
{
};

TEST_F(KeyAccessor, FrameThreeIs99MillisecondsAsATimeBut100InTheSearch)
{
	// Both animations hold the same first two frames in different widths and share value vector 1,
	// so one loop can check the two encodings alike.
	ASSERT_TRUE(load("frames", animtest::model(floatAnimation("u8", 1, 0, 1) + floatAnimation("u16", 3, 2, 1),
											 keys(3, "u8", "0 3 6") + keys(3, "f32", "0 2 4") + keys(3, "u16", "0 3 300"))));
	for (int i = 0; i < 2; ++i)
	{
		const SAnimationAccessor acc = accessor(i);
		// At 30 frames a second frame 3 falls on 100 ms, but the key time is cut to 99. The search
		// compares against 100, so 99 ms still belongs to key 0 with fraction 99 / 100.
		EXPECT_EQ(acc.getKeyTime(0, 1), 99);
		s32 key = -1;
		f32 fraction = -1.0f;
		EXPECT_FALSE(acc.findKeyFrameNo(0, 100, key, fraction)) << "an exact hit at 100 ms";
		EXPECT_EQ(key, 1);
		// When the search returns false the fraction keeps its old content, so a caller must not
		// use it then.
		EXPECT_EQ(fraction, -1.0f) << "not written without interpolation";
		EXPECT_TRUE(acc.findKeyFrameNo(0, 99, key, fraction));
		EXPECT_EQ(key, 0);
		EXPECT_FLOAT_EQ(fraction, 0.99f);
	}
	// 16-bit frames above 255: frame 300 lies at 10000 ms (9999 as a key time).
	const SAnimationAccessor wide = accessor(1);
	EXPECT_EQ(wide.getEnd(0), 9999);
	EXPECT_EQ(wide.getLength(0), 9999);
	s32 key = 0;
	EXPECT_FALSE(wide.findKeyFrameNo(0, 10000, key));
	EXPECT_EQ(key, 2);
}

TEST_F(KeyAccessor, HintedAndBinarySearchGiveTheSameValueOnEveryKeyOf1000)
{
	// Keys are 70 ms apart up to key 900 at 63000 ms; from key 901 on they are shifted by 70000.
	// Key 950 thus lies at 66500 + 70000 = 136500, beyond what 16 bits can hold.
	std::string times;
	for (int i = 0; i < 1000; ++i)
		times += std::to_string(i * 70 + (i > 900 ? 70000 : 0)) + " ";
	ASSERT_TRUE(load("thousand", animtest::model(floatAnimation("ms", 4, 0, 1), keys(1000, "s32", times) + keys(1000, "f32", values(1000)))));
	const SAnimationAccessor acc = accessor(0);
	const CAnimationTrackEx* track = static_cast<const CAnimationTrackEx*>(acc.getAnimator());
	ASSERT_NE(track, nullptr);
	// The hint is both input and output: getValue leaves the key it found there for the next call,
	// so it ends on the last key, 999.
	int hint = 0;
	// Offset 0 lands on the key itself and 35 after it, which for the last key is past the end.
	for (int k = 0; k < 1000; ++k)
		for (int offset : {0, 35})
		{
			const s32 t = acc.getKeyTime(0, k) + offset;
			// The two start values differ, so a pair of calls that wrote nothing could not pass as
			// equal.
			f32 hinted = -1.0f;
			f32 binary = -2.0f;
			track->getValue(acc, t, &hinted, hint, true);
			track->getValue(acc, t, &binary, true);
			ASSERT_FLOAT_EQ(hinted, binary) << "key " << k << " + " << offset;
			s32 a = -1;
			s32 b = -2;
			// Key numbers are compared only off the keys. On a key's own time a hinted search may
			// answer the key before it with fraction 1, which gives the same value under another
			// number.
			if (offset)
			{
				acc.findKeyFrameNo(0, t, a, 3 * k);
				acc.findKeyFrameNo(0, t, b);
				ASSERT_EQ(a, b) << "between keys, even from a far hint";
			}
		}
	EXPECT_EQ(hint, 999);
	// Millisecond keys above 65535 compare like small ones.
	s32 key = 0;
	EXPECT_FALSE(acc.findKeyFrameNo(0, acc.getKeyTime(0, 950), key, 2000));
	EXPECT_EQ(key, 950) << "a hint past the last key is clamped";
}

TEST_F(KeyAccessor, EveryHintNearAndFarFindsTheKeyOfTheHintedRule)
{
	// Keys with a repeated time and a one-millisecond gap; times before, on, between and after
	// them; hints from below 0 to past the last key.
	const s32 k[] = {0, 100, 200, 300, 300, 350, 351, 500};
	// Must equal the number of entries in the array above, since it sizes the key vectors and
	// bounds the rule below.
	const s32 n = 8;
	std::string times;
	for (s32 v : k)
		times += std::to_string(v) + " ";
	ASSERT_TRUE(load("hints", animtest::model(floatAnimation("h", 4, 0, 1), keys(n, "s32", times) + keys(n, "f32", values(n)))));
	const SAnimationAccessor acc = accessor(0);
	// The rule: the hint clamped, one key back when the hint's key is later than t, else the
	// hint and the two keys after it in turn; otherwise the binary search.
	auto expected = [&](s32 t, s32 hint) {
		// The search without a hint serves as the reference wherever the hint does not help.
		s32 binary = 0;
		acc.findKeyFrameNo(0, t, binary);
		// Hints of -2 and -1 become 0, and those of 8 and 9 become 7.
		const s32 c = hint < 0 ? 0 : hint > n - 1 ? n - 1 : hint;
		// Just one step back is tried. At 150 ms hint 2 (200) steps back to key 1 (100), while
		// hint 7 finds key 6 (351) still too late and takes the binary answer.
		if (k[c] > t)
			return c > 0 && k[c - 1] <= t ? c - 1 : binary;
		// A key is taken as soon as the next one is not earlier than t. At 320 ms hint 2 passes
		// keys 2 and 3, both followed by 300, and stops at key 4, followed by 350. At 100 ms hint
		// 0 answers key 0, not 1, because the next key's time equals t.
		for (s32 j = c; j <= c + 2; ++j)
			if (j == n - 1 || (j < n - 1 && k[j + 1] >= t))
				return j;
		return binary;
	};
	for (s32 t = -20; t <= 520; ++t)
		for (s32 hint = -2; hint <= n + 1; ++hint)
		{
			s32 key = -1;
			f32 fraction = -1.0f;
			const bool between = acc.findKeyFrameNo(0, t, key, fraction, hint);
			const s32 want = expected(t, hint);
			ASSERT_EQ(key, want) << "at " << t << " ms from hint " << hint;
			// Interpolation is wanted only when a later key exists and t is not exactly on the
			// found key.
			ASSERT_EQ(between, want < n - 1 && t != k[want]) << "at " << t << " ms from hint " << hint;
			if (between)
			{
				// Times before the first key would give a negative fraction: at -20 ms it is -20 /
				// 100, which is clamped to 0.
				const f32 f = f32(t - k[want]) / f32(k[want + 1] - k[want]);
				ASSERT_FLOAT_EQ(fraction, f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f) << "at " << t << " ms from hint " << hint;
			}
		}
}

TEST_F(KeyAccessor, TheCacheAnswersASecondChannelWithoutSearching)
{
	ASSERT_TRUE(load("cache", animtest::model(floatAnimation("a", 4, 0, 2) + floatAnimation("b", 4, 1, 2),
											keys(2, "s32", "0 1000") + keys(2, "s32", "500 600") + keys(2, "f32", "0 1"))));
	// Both accessors below use this one cache, although their animations have different key times:
	// 0 and 1000 against 500 and 600.
	SKeyLookupCache cache = {0.0f, -1, 0, 0, 1};
	s32 key = -1;
	f32 fraction = 0.0f;
	EXPECT_TRUE(accessor(0, &cache).findKeyFrameNo(0, 250, key, fraction));
	EXPECT_FLOAT_EQ(fraction, 0.25f);
	key = -1;
	fraction = 0.0f;
	// The second channel would not give 0.25 by its own keys, since 250 ms lies before its first.
	// The cache does not notice that, so it may be shared only between channels with the same key
	// times.
	EXPECT_TRUE(accessor(1, &cache).findKeyFrameNo(0, 250, key, fraction)) << "the first channel's answer";
	EXPECT_EQ(key, 0);
	EXPECT_FLOAT_EQ(fraction, 0.25f);
	// Without the cache the second channel lies before its first key.
	cache.Enabled = 0;
	// With the cache off the channel searches its own keys: 250 is before 500, so the fraction is
	// 0.
	EXPECT_TRUE(accessor(1, &cache).findKeyFrameNo(0, 250, key, fraction));
	EXPECT_EQ(fraction, 0.0f);
}

TEST_F(KeyAccessor, BeforeTheFirstKeyAfterTheLastAndSingleKeys)
{
	// The first and third animations share times and values and differ only in interpolation; the
	// second reads a vector with a single key.
	ASSERT_TRUE(load("ends", animtest::model(floatAnimation("two", 4, 0, 1) + floatAnimation("one", 4, 2, 1) +
												 floatAnimation("step", 4, 0, 1, 0),
											 keys(2, "s32", "100 200") + keys(2, "f32", "5 7") + keys(1, "s32", "100"))));
	const SAnimationAccessor two = accessor(0);
	s32 key = -1;
	f32 fraction = -1.0f;
	// Before the first key the search still asks for interpolation, but with fraction 0, so the
	// first key's value results.
	EXPECT_TRUE(two.findKeyFrameNo(0, 50, key, fraction)) << "before the first key";
	EXPECT_EQ(key, 0);
	EXPECT_EQ(fraction, 0.0f);
	EXPECT_FALSE(two.findKeyFrameNo(0, 300, key, fraction)) << "after the last key";
	EXPECT_EQ(key, 1);
	EXPECT_FALSE(two.findKeyFrameNo(0, 200, key)) << "on the last key";
	EXPECT_EQ(key, 1);
	// With one key there is nothing to interpolate towards, so the answer is key 0 before, on and
	// after it, and the hint of 7 is clamped.
	for (s32 t : {0, 100, 5000})
	{
		EXPECT_FALSE(accessor(1).findKeyFrameNo(0, t, key, fraction, 7));
		EXPECT_EQ(key, 0);
	}
	EXPECT_FALSE(accessor(2).findKeyFrameNo(0, 150, key, fraction)) << "a step sampler never interpolates";
	EXPECT_EQ(key, 0);
	f32 v = 0.0f;
	// Interpolation is requested and 199 ms is just short of the second key, yet the sampler's own
	// step mode wins and the value stays 5.
	static_cast<const CAnimationTrackEx*>(accessor(2).getAnimator())->getValue(accessor(2), 199, &v, true);
	EXPECT_EQ(v, 5.0f) << "the earlier key holds";
}

TEST_F(KeyAccessor, KeysThatLeaveTheirDataGiveNoTrack)
{
	// Three key times but two values; a vector index past the block.
	ASSERT_TRUE(load("short", animtest::model(floatAnimation("few", 4, 0, 1) + floatAnimation("past", 4, 0, 5) +
												  floatAnimation("fine", 4, 0, 2) +
												  floatAnimation("bad", 9, 0, 2) +
												  animtest::animation("huge", sampler(4, 0, 2), animtest::channel("m", 86, "P"),
																	  R"(<defaultValue><SDefaultValue mask="1" componentCount="771809377"/></defaultValue>)"),
											  keys(3, "s32", "0 1 2") + keys(2, "f32", "1 2") + keys(3, "f32", "1 2 3"))));
	// The file loads in spite of its bad animations; each one is judged by itself and merely gets
	// no track. Code that uses a track therefore has to check for null.
	EXPECT_EQ(animation(0)->Track, nullptr);
	EXPECT_EQ(animation(1)->Track, nullptr);
	// Three times and three values match here, so this animation keeps its track among the refused
	// ones.
	EXPECT_NE(animation(2)->Track, nullptr);
	EXPECT_EQ(animation(3)->Track, nullptr) << "an unknown key-time encoding";
	EXPECT_EQ(animation(4)->Track, nullptr) << "a parameter of no known size";
}

TEST_F(KeyAccessor, HeldKeysChangeOnTheNextKeysTimeWithOrWithoutAHint)
{
	// A step sampler, and a linear one read without interpolation (an animator in step mode).
	ASSERT_TRUE(load("held", animtest::model(floatAnimation("step", 4, 0, 1, 0) + floatAnimation("linear", 4, 0, 1, 1),
										   keys(3, "s32", "0 100 200") + keys(3, "f32", "10 20 30"))));
	for (int animation = 0; animation < 2; ++animation)
	{
		const SAnimationAccessor acc = accessor(animation);
		const CAnimationTrackEx* track = static_cast<const CAnimationTrackEx*>(acc.getAnimator());
		ASSERT_NE(track, nullptr);
		// The hint is carried from sample to sample in rising time, as in playback, so most
		// searches start from the key found before.
		int hint = 0;
		const struct
		{
			// The pair 99 and 100 matters most. From hint 0 the linear animation's search at 100
			// ms may answer key 0 with fraction 1, and the held value must then be the next key's
			// 20, not 10.
			s32 T;
			f32 Want;
		} samples[] = {{0, 10}, {50, 10}, {99, 10}, {100, 20}, {150, 20}, {200, 30}};
		for (const auto& s : samples)
		{
			f32 hinted = -1.0f;
			f32 binary = -2.0f;
			track->getValue(acc, s.T, &hinted, hint, false);
			track->getValue(acc, s.T, &binary, false);
			EXPECT_FLOAT_EQ(hinted, s.Want) << "animation " << animation << " at " << s.T << " ms with a hint";
			EXPECT_FLOAT_EQ(binary, s.Want) << "animation " << animation << " at " << s.T << " ms";
		}
	}
}

TEST_F(KeyAccessor, HintedPositionValuesComeFromTheKeyTheHintedSearchFinds)
{
	// Position keys (three floats, a different value per key) on times with a repeat and a
	// one-unit gap, in each time encoding, linear and held.
	struct SCase
	{
		int Encoding;
		const char* Type;
		const char* Times;
	};
	// The frame times match the millisecond ones closely: frames 3, 6, 9 and 15 fall on 100, 200,
	// 300 and 500 ms. One range of test times therefore covers all three encodings.
	const SCase cases[] = {{1, "u8", "0 3 6 9 9 10 11 15"}, {3, "u16", "0 3 6 9 9 10 11 15"},
						   {4, "s32", "0 100 200 300 300 350 351 500"}};
	const s32 n = 8;
	std::string positions;
	for (int k = 0; k < n; ++k)
		positions += std::to_string(k + 1) + " " + std::to_string(10 * k - 5) + " " + std::to_string(100 * k * k) + " ";
	std::string animations;
	std::string vectors;
	for (int c = 0; c < 3; ++c)
	{
		// Each encoding adds a held animation and then a linear one, so animation i uses case i /
		// 2 and is linear when i is odd. Vectors 0 to 2 are the times, and all six read their
		// positions from vector 3.
		for (int interpolation = 0; interpolation < 2; ++interpolation)
			animations += animtest::animation("p", sampler(cases[c].Encoding, c, 3, interpolation, 6, 3), animtest::channel("n", 1));
		vectors += keys(n, cases[c].Type, cases[c].Times);
	}
	vectors += keys(3 * n, "f32", positions);
	const std::string node = R"(<visualScenes><SVisualScene id="vs"><nodes>
  <SNode id="n" translation="1 2 3" rotation="0 0 1 0" scale="1 1 1"/></nodes></SVisualScene></visualScenes>)";
	ASSERT_TRUE(load("positions", animtest::model(animations, vectors, node)));
	for (int i = 0; i < 6; ++i)
	{
		const SAnimationAccessor acc = accessor(i);
		const IAnimationTrackEx* track = acc.getAnimator();
		ASSERT_NE(track, nullptr);
		ASSERT_EQ(animation(i)->Vectors.Block, acc.Data) << "the keys are read through the resolved vectors";
		for (s32 t = -20; t <= 520; ++t)
			for (s32 hint = -2; hint <= n + 1; ++hint)
				for (bool interpolate : {false, true})
				{
					s32 key = -1;
					f32 fraction = 0.0f;
					// The search result is the yardstick: the expected value is built from its key
					// and fraction, and getValue has to reach the same one from the same hint.
					const bool between = acc.findKeyFrameNo(0, t, key, fraction, hint);
					f32 want[3];
					// Without interpolation a fraction of 1 means that t has reached the next key,
					// so that key's value is held. At 100 ms from hint 0 the linear millisecond
					// animation finds key 0 but must give key 1's position.
					if (between && interpolate)
						track->getKeyBasedValue(acc, key, key + 1, fraction, want);
					else
						track->getKeyBasedValue(acc, between && fraction >= 1.0f ? key + 1 : key, want);
					f32 got[3] = {-1.0f, -1.0f, -1.0f};
					int h = hint;
					track->getValue(acc, t, got, h, interpolate);
					// The hint receives the key the search found, even when the value was taken
					// from the key after it.
					ASSERT_EQ(h, key) << "animation " << i << " at " << t << " from hint " << hint;
					for (int c = 0; c < 3; ++c)
						ASSERT_EQ(got[c], want[c]) << "animation " << i << " at " << t << " from hint " << hint
												   << (interpolate ? ", interpolated" : ", held") << " component " << c;
				}
	}
}

} // namespace keyaccessor
} // namespace
