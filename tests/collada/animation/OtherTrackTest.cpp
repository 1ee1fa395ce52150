// Float, vector, visibility and morph-weight tracks.
#include <string>

#include "AnimationFixture.h"
#include "collada/animation/CFloatEx.h"
#include "collada/animation/CVector3dEx.h"
#include "collada/animation/CVisibilityEx.h"
#include "collada/animation/CWeightEx.h"
#include "scene/CEmptySceneNode.h"

using namespace pelune;
using namespace pelune::collada;
using namespace pelune::collada::animation_track;
using animtest::channel;
using animtest::keys;
using animtest::sampler;

namespace
{

class OtherTracks : public animtest::AnimationFixture
{
};

} // namespace

TEST(FloatTrack, TheWeightAppliesEvenToASingleValue)
{
	// These comparisons are exact because every input and result is a binary fraction: 2 * 0.25 =
	// 0.5. The vector track treats a lone value differently and ignores its weight.
	const f32 v = 2.0f;
	const f32 w = 0.25f;
	f32 out = 0.0f;
	CFloatEx::s_Instance.getBlendedValue(&v, &w, 1, &out);
	EXPECT_EQ(out, 0.5f);
	const f32 two[2] = {2.0f, 4.0f};
	const f32 ws[2] = {0.5f, 0.5f};
	// The sum is weighted but not divided by the weights: 2 * 0.5 + 4 * 0.5 = 3.
	CFloatEx::s_Instance.getAddedValue(two, ws, 2, &out);
	EXPECT_EQ(out, 3.0f);
}

TEST(VectorTrack, BlendsAreRunningMeansAndAZeroWeightSumMovesNothing)
{
	const f32 one[3] = {1, 2, 3};
	const f32 quarter = 0.25f;
	f32 out[3] = {};
	CVector3dEx::s_Instance.getBlendedValue(one, &quarter, 1, out);
	EXPECT_EQ(out[1], 2.0f) << "a single value is taken as it is";
	const f32 two[6] = {0, 0, 0, 10, 0, 0};
	const f32 w13[2] = {1.0f, 3.0f};
	// As a running mean, the result starts at the first value, 0, and moves towards the second by
	// its share of the weight so far, 3 / (1 + 3): 0 + 0.75 * 10 = 7.5.
	CVector3dEx::s_Instance.getBlendedValue(two, w13, 2, out);
	EXPECT_EQ(out[0], 7.5f);
	const f32 three[9] = {3, 0, 0, 6, 0, 0, 9, 0, 0};
	const f32 even[3] = {1.0f, 1.0f, 1.0f};
	// Traced in steps: 3, then half of the way to 6 gives 4.5, then a third of the way to 9 gives
	// 6.
	CVector3dEx::s_Instance.getBlendedValue(three, even, 3, out);
	EXPECT_FLOAT_EQ(out[0], 6.0f) << "equal weights: the average";
	const f32 zero[3] = {0.0f, 0.0f, 2.0f};
	// The weight sum is still 0 after two values, so the third one has the share 2 / 2 = 1 and is
	// taken whole.
	CVector3dEx::s_Instance.getBlendedValue(three, zero, 3, out);
	EXPECT_FLOAT_EQ(out[0], 9.0f) << "steps with no weight so far move nothing";
	// A NaN compares unequal to itself, so this line fails if a 0 / 0 has reached the output.
	EXPECT_EQ(out[0], out[0]) << "no division by a zero sum";
	// A count of 2 reads just the two zero weights. The result is then the first value, whose X is
	// 0.
	CVector3dEx::s_Instance.getBlendedValue(two, zero, 2, out);
	EXPECT_EQ(out[0], 0.0f);
	f32 mixed[3] = {2, 2, 2};
	CVector3dEx::s_Instance.getBlendedValue(two, w13, 2, mixed, 0.5f);
	EXPECT_EQ(mixed[0], 0.5f * 7.5f + 0.5f * 2.0f) << "the weighted form mixes into the output";
}

TEST_F(OtherTracks, VectorKeysWithWeightsAndFloatKeys)
{
	// Key vectors are numbered in the order they are appended: 0 holds the times, 1 the two XYZ
	// keys and 2 the two floats. The samplers refer to them by these numbers, so a vector put in
	// between would shift the later ones.
	ASSERT_TRUE(load("vectors", animtest::model(animtest::animation("v", sampler(4, 0, 1, 1, 6, 3), channel("ps", 33)) +
													animtest::animation("f", sampler(4, 0, 2), channel("ps", 40)),
												keys(2, "s32", "0 1000") + keys(6, "f32", "0 0 0 10 20 30") + keys(2, "f32", "1 3"))));
	// Tracks are shared instances picked by channel type, which is why comparing addresses is
	// enough to tell which one was chosen.
	ASSERT_EQ(animation(0)->Track, &CVector3dEx::s_Instance);
	ASSERT_EQ(animation(1)->Track, &CFloatEx::s_Instance);
	f32 out[3] = {1, 1, 1};
	CVector3dEx::s_Instance.getKeyBasedValue(accessor(0), 1, out, 0.0f);
	EXPECT_EQ(out[2], 1.0f) << "weight 0 leaves the output";
	CVector3dEx::s_Instance.getKeyBasedValue(accessor(0), 1, out, 1.0f);
	EXPECT_EQ(out[2], 30.0f) << "weight 1 is the key";
	int hint = 0;
	// The target here is plain memory for three floats, not a scene node. Time 500 is halfway
	// between the keys, so Y is 0 + 0.5 * 20 = 10.
	accessor(0).applyValue(500, out, nullptr, hint, true);
	EXPECT_EQ(out[1], 10.0f) << "the key value goes straight into the target";
	f32 f = 0.0f;
	// A quarter of the way from 1 to 3: 1 + 0.25 * 2 = 1.5.
	accessor(1).applyValue(250, &f, nullptr, hint, true);
	EXPECT_EQ(f, 1.5f);
	// The reference key comes first, so this is key 1 minus key 0: 3 - 1 = 2.
	CFloatEx::s_Instance.getKeyBasedValue(accessor(1), 0, 1, &f);
	EXPECT_EQ(f, 2.0f) << "relative to the reference key";
}

TEST_F(OtherTracks, VisibilityFollowsKeysBlendsAndSums)
{
	ASSERT_TRUE(load("visibility", animtest::model(animtest::animation("vis", sampler(4, 0, 1), channel("n", 20)),
												   keys(3, "s32", "0 1000 2000") + keys(3, "f32", "0.5 0.99 1"))));
	ASSERT_EQ(animation(0)->Track, &CVisibilityEx::s_Instance);
	scene::CEmptySceneNode node;
	int hint = 0;
	accessor(0).applyValue(0, &node, nullptr, hint, true);
	EXPECT_FALSE(node.isVisible()) << "0.5 is hidden";
	// Visibility steps from key to key. The key at 1000 still holds at 1999, and its 0.99 does not
	// count as shown.
	accessor(0).applyValue(1999, &node, nullptr, hint, true);
	EXPECT_FALSE(node.isVisible()) << "0.99 stays hidden until the next key";
	accessor(0).applyValue(2001, &node, nullptr, hint, true);
	EXPECT_TRUE(node.isVisible());

	const s32 shownHidden[2] = {1, 0};
	const f32 halves[2] = {0.5f, 0.5f};
	const f32 first[2] = {1.0f, 0.0f};
	// Blending works like a logical AND over the values that have a weight: one hidden value with
	// weight 0.5 is enough to hide the node.
	CVisibilityEx::s_Instance.applyBlendedValue(shownHidden, halves, 2, &node, nullptr);
	EXPECT_FALSE(node.isVisible()) << "a weighted hidden value hides";
	CVisibilityEx::s_Instance.applyBlendedValue(shownHidden, first, 2, &node, nullptr);
	EXPECT_TRUE(node.isVisible()) << "a hidden value without weight does not";
	const s32 hiddenShown[2] = {0, 1};
	const s32 hidden[2] = {0, 0};
	const f32 ones[2] = {1.0f, 1.0f};
	// Adding works like a logical OR instead: one shown value makes the node visible, and it takes
	// two hidden ones here to hide it.
	CVisibilityEx::s_Instance.applyAddedValue(hiddenShown, ones, 2, &node, nullptr);
	EXPECT_TRUE(node.isVisible());
	CVisibilityEx::s_Instance.applyAddedValue(hidden, ones, 2, &node, nullptr);
	EXPECT_FALSE(node.isVisible());
	// The 7 is neither of the two valid results, so a call that wrote nothing would be noticed.
	s32 v = 7;
	CVisibilityEx::s_Instance.getBlendedValue(shownHidden, halves, 2, &v);
	EXPECT_EQ(v, 0);
	CVisibilityEx::s_Instance.getAddedValue(hiddenShown, ones, 2, &v);
	EXPECT_EQ(v, 1);
	CVisibilityEx::s_Instance.getIdentityValue(&v);
	EXPECT_EQ(v, 1);
	// The blends above take s32 values, but retrieving writes a u8. A caller that passes an s32
	// has to clear it first, or the other three bytes keep what they held.
	u8 flag[4] = {9, 9, 9, 9};
	node.setVisible(true);
	CVisibilityEx::s_Instance.retrieveValue(&node, flag);
	EXPECT_EQ(flag[0], 1);
	EXPECT_EQ(flag[1], 9) << "only the first byte is written";
}

TEST_F(OtherTracks, MorphWeightsAreWrittenStraightIntoTheWeight)
{
	ASSERT_TRUE(load("weights", animtest::model(animtest::animation("w", sampler(4, 0, 1), channel("m", 14)),
												keys(4, "s32", "0 1 2 3") + keys(4, "f32", "0 0.2 0.3 0.5"))));
	ASSERT_EQ(animation(0)->Track, &CWeightEx::s_Instance);
	f32 weight = 9.0f;
	// 0.5 - 0.2 is not exact in binary, hence the tolerant comparison.
	CWeightEx::s_Instance.getKeyBasedValue(accessor(0), 1, 3, &weight);
	EXPECT_FLOAT_EQ(weight, 0.3f) << "key 3 relative to key 1";
	const f32 values[2] = {0.5f, 1.0f};
	const f32 ws[2] = {0.5f, 0.25f};
	// The blend replaces the 0.3 left from before instead of adding to it: 0.5 * 0.5 + 1 * 0.25 =
	// 0.5.
	CWeightEx::s_Instance.applyBlendedValue(values, ws, 2, &weight, nullptr);
	EXPECT_EQ(weight, 0.5f);
	int hint = 0;
	accessor(0).applyValue(3, &weight, nullptr, hint, true);
	EXPECT_EQ(weight, 0.5f);
}
