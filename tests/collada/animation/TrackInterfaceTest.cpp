// The track interface: the quaternion blender and addition, slerp, quantised keys, the key
// index limit and relative values.
#include <cmath>
#include <string>

#include "AnimationFixture.h"
#include "collada/animation/CFloatEx.h"
#include "collada/animation/QuaternionMath.h"
#include "collada/animation/SceneNodeTracks.h"

using namespace pelune;
using namespace pelune::collada;
using namespace pelune::collada::animation_track;
using animtest::keys;
using animtest::sampler;

namespace
{

// Returned as the interface, so the tests below exercise the calls that other users of a track
// make.
const IAnimationTrackEx& rotations() { return CSceneNodeQuaternionTrack<float>::getInstance(); }

void expectNear(const core::quaternion& a, const core::quaternion& b, const char* what)
{
	// Compares component by component, so q and -q count as different although they are the same
	// rotation. Expected values must have the right sign.
	EXPECT_NEAR(a.X, b.X, 1e-6f) << what;
	EXPECT_NEAR(a.Y, b.Y, 1e-6f) << what;
	EXPECT_NEAR(a.Z, b.Z, 1e-6f) << what;
	EXPECT_NEAR(a.W, b.W, 1e-6f) << what;
}

class TrackInterface : public animtest::AnimationFixture
{
};

} // namespace

TEST(QuaternionBlend, AFirstWeightOfExactlyOneWinsAndNoWeightGivesTheIdentity)
{
	const core::quaternion q[3] = {core::quaternion(0, 0, 1, 0), core::quaternion(1, 0, 0, 0), core::quaternion(0, 1, 0, 0)};
	core::quaternion out(5, 5, 5, 5);
	// The zero weight is passed over, so the first value with weight is q[1]. Its weight of
	// exactly 1 ends the blend, and the result is an exact copy.
	const f32 first[3] = {0.0f, 1.0f, 0.5f};
	rotations().getBlendedValue(q, first, 3, &out);
	EXPECT_EQ(out, q[1]) << "later weights are ignored";
	const f32 none[3] = {0.0f, 0.0f, 0.0f};
	rotations().getBlendedValue(q, none, 3, &out);
	EXPECT_EQ(out, core::quaternion(0, 0, 0, 1));
	// Filled with junk again, so that the identity seen next must have been written by the call
	// with a count of 0.
	out = core::quaternion(5, 5, 5, 5);
	rotations().getBlendedValue(q, none, 0, &out);
	EXPECT_EQ(out, core::quaternion(0, 0, 0, 1));
	const f32 half[2] = {0.5f, 0.5f};
	const core::quaternion ends[2] = {core::quaternion(0, 0, 0, 1), core::quaternion(0, 0, 1, 0)};
	rotations().getBlendedValue(ends, half, 2, &out);
	// Halfway from the identity to a half turn about Z is a quarter turn, whose Z and W are both
	// sin 45° = cos 45° = sqrt(0.5).
	expectNear(out, core::quaternion(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), "an even blend is the halfway slerp");
	rotations().getIdentityValue(&out);
	EXPECT_EQ(out, core::quaternion(0, 0, 0, 1));
}

TEST(QuaternionBlend, AddingANegativeWeightAppliesTheInverse)
{
	const core::quaternion q(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
	const f32 w[1] = {-1.0f};
	core::quaternion out;
	rotations().getAddedValue(&q, w, 1, &out);
	// For a unit quaternion the conjugate is the inverse, so a weight of -1 undoes the rotation.
	expectNear(out, conjugate(q), "the inverse rotation");
	const core::quaternion both[2] = {q, q};
	const f32 ones[2] = {1.0f, 1.0f};
	rotations().getAddedValue(both, ones, 2, &out);
	// Z is 2 * sqrt(0.5) * sqrt(0.5) = 1 and W is 0.5 - 0.5 = 0.
	expectNear(out, core::quaternion(0, 0, 1, 0), "two quarter turns make a half turn");
}

TEST(Slerp, OppositeSignsEndsAndNearlyEqualRotations)
{
	const core::quaternion q(0.5f, 0.5f, 0.5f, 0.5f);
	const core::quaternion minus(-0.5f, -0.5f, -0.5f, -0.5f);
	// Both ends are the same rotation with a dot product of -1. The result is -q even at t = 0, so
	// it is the first argument whose sign is flipped to match the second. Code that compares the
	// start value must allow for that.
	for (f32 t : {0.0f, 0.3f, 1.0f})
		expectNear(slerp(q, minus, t), minus, "slerp(q, -q) is -q");
	const core::quaternion a(0, 0, 0, 1);
	const core::quaternion b(0, 1, 0, 0);
	expectNear(slerp(a, b, 0.0f), a, "t = 0");
	expectNear(slerp(a, b, 1.0f), b, "t = 1");
	// The dot product with a is about 1, where the sines a slerp divides by go to zero. c itself
	// is slightly longer than 1, yet the result must have unit length.
	const core::quaternion c(0, 0.01f, 0, 1);
	const core::quaternion r = slerp(a, c, 0.5f);
	EXPECT_NEAR(r.X * r.X + r.Y * r.Y + r.Z * r.Z + r.W * r.W, 1.0f, 1e-6f) << "renormalised linear blend";
	EXPECT_NEAR(r.Y, 0.005f, 1e-4f);
}

TEST_F(TrackInterface, QuantisedKeysKeyIndexLimitAndRelativeValues)
{
	std::string times;
	std::string values;
	for (int i = 0; i < 30002; ++i)
	{
		times += std::to_string(i) + " ";
		// Key 0 is 1 and the rest are 100, so falling back to key 0 shows in the value. The last
		// index is 30001, one past the limit.
		values += std::to_string(i == 0 ? 1 : 100) + " ";
	}
	// A stored key is decoded as raw * scale + offset: -128 * 0.5 = -64 and 127 * 0.5 = 63.5. Read
	// as unsigned, the first byte would give +64.
	const std::string quantised = R"(<offsetScale><SOffsetScale encoding="0"><scales><blob type="f32">0.5</blob></scales>
<offsets><blob type="f32">0</blob></offsets></SOffsetScale></offsetScale>)";
	ASSERT_TRUE(load("interface",
					 animtest::model(animtest::animation("i8", sampler(4, 0, 1), animtest::channel("n", 2), quantised) +
										 animtest::animation("many", sampler(4, 2, 3), animtest::channel("p", 28)) +
										 animtest::animation("rot", sampler(4, 0, 4, 1, 6, 4), animtest::channel("n", 5)),
									 keys(2, "s32", "0 100") + keys(2, "s8", "-128 127") + keys(30002, "s32", times) +
										 keys(30002, "f32", values) + keys(8, "f32", "0 0 0.6 0.8 0 0.6 0 0.8"))));
	// The output needs room for a whole vector although the key holds one component, because the
	// track writes three floats.
	f32 v[3] = {9, 9, 9};
	accessor(0).getAnimator()->getKeyBasedValue(accessor(0), 0, v);
	EXPECT_EQ(v[0], -64.0f) << "8-bit keys are signed";
	accessor(0).getAnimator()->getKeyBasedValue(accessor(0), 1, v);
	EXPECT_EQ(v[0], 63.5f);

	int hint = 0;
	f32 f = 0.0f;
	accessor(1).getValue(30001, &f, hint, true);
	EXPECT_EQ(hint, 0) << "a key past 30000 becomes key 0";
	EXPECT_EQ(f, 1.0f);
	// A lookup at 30000 is still within the limit and gives the ordinary value 100.
	accessor(1).getValue(30000, &f, hint, true);
	EXPECT_EQ(f, 100.0f);

	core::quaternion q;
	// The first time is the reference and the second the time asked for; both are 100 here.
	accessor(2).getValue(100, 100, &q, hint, true);
	expectNear(q, core::quaternion(0, 0, 0, 1), "a rotation relative to itself is the identity");
	accessor(2).getAnimator()->getKeyBasedValue(accessor(2), 0, 1, &q);
	// The order matters, as quaternion products do not commute: the key stands on the left and the
	// inverse of the reference key on the right.
	expectNear(q, hamilton(core::quaternion(0, 0.6f, 0, 0.8f), conjugate(core::quaternion(0, 0, 0.6f, 0.8f))),
			   "relative to the reference key");

	const f32 raw = 3.5f;
	f32 copy = 0.0f;
	CFloatEx::s_Instance.retrieveValue(&raw, &copy);
	EXPECT_EQ(copy, 3.5f) << "the target's bytes";
}
