// Scene-node transform tracks over kvmodel-built animations: every channel type 1 to 13 in
// every key encoding, component tracks with and without a default value, angle tracks and
// the blenders of the node values.
#include <cmath>
#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "collada/animation/CAnimationTrackEx.h"
#include "scene/CEmptySceneNode.h"

using namespace pelune;
using namespace pelune::collada;
using animtest::keys;
using animtest::sampler;

namespace
{

// Tracks with a default value take their missing parts from this node. Translation and scale are
// equal on purpose here, so one expected row serves both. The rotation starts with 0 0 1, the Z
// axis that the expected angle results turn about.
const char* const Node = R"(<visualScenes><SVisualScene id="vs"><nodes>
  <SNode id="n" translation="1 2 3" rotation="0 0 1 0" scale="1 2 3"/></nodes></SVisualScene></visualScenes>)";

//! Key values of a channel type: two keys of its component count.
std::vector<f32> keyValues(u32 type)
{
	// Types 1 and 10 carry a whole vector per key, 5 a quaternion, 6 to 9 one angle, and the
	// remaining ones a single component.
	if (type == 1 || type == 10)
		return {2, 4, 6, 4, 8, 12};
	if (type == 5)
		return {0, 0, 0, 1, 0, 0, 1, 0};
	if (type >= 6 && type <= 9)
		return {0, 3};
	return {2, 6};
}

//! Encoding 0 (s8), 1 (s16) or 2 (f32): quantised keys are stored as v / 0.5.
std::string valueVector(u32 type, u32 encoding)
{
	const std::vector<f32> v = keyValues(type);
	std::string text;
	// Doubling undoes the scale of 0.5 that is applied on decoding. The cast loses nothing, as the
	// values are whole numbers, and the largest, 12 * 2 = 24, fits into an s8.
	for (f32 x : v)
		text += (encoding == 2 ? std::to_string(x) : std::to_string(static_cast<int>(x * 2))) + " ";
	// The count is the number of scalars and not of keys: two vector keys make 6.
	return keys(static_cast<unsigned>(v.size()), encoding == 0 ? "s8" : encoding == 1 ? "s16" : "f32", text);
}

std::string scaleOffset(u32 encoding, u32 components)
{
	std::string half;
	std::string zero;
	// One scale and one offset per component; the count must match the component count given to
	// the sampler.
	for (u32 i = 0; i < components; ++i)
	{
		half += "0.5 ";
		zero += "0 ";
	}
	return "<offsetScale><SOffsetScale encoding=\"" + std::to_string(encoding) + "\"><scales><blob type=\"f32\">" + half +
		   "</blob></scales><offsets><blob type=\"f32\">" + zero + "</blob></offsets></SOffsetScale></offsetScale>";
}

// Four slots hold a quaternion. For positions and scales the fourth stays 0 and is not compared.
struct SExpected
{
	f32 At1000[4];
	f32 At250[4];
};

SExpected expected(u32 type)
{
	// The angle runs from 0 to 3 radians, so at 250 ms it is 0.75, and a quaternion takes half of
	// it: 0.375. At 1000 ms the half angle is 1.5.
	const f32 c = std::cos(0.375f);
	const f32 s = std::sin(0.375f);
	if (type == 1 || type == 10)
		return {{4, 8, 12}, {2.5f, 5, 7.5f}};
	// The keys go from the identity to a half turn about Z. A quarter of the way is pi / 4, with a
	// half angle of pi / 8.
	if (type == 5)
		return {{0, 0, 1, 0}, {0, 0, std::sin(3.14159265f / 8), std::cos(3.14159265f / 8)}};
	if (type >= 6 && type <= 9)
		return {{0, 0, std::sin(1.5f), std::cos(1.5f)}, {0, 0, s, c}};
	// Maps 2, 3, 4 and 11, 12, 13 to the axes 0, 1, 2. For type 12: 12 - 2 = 10, 10 % 9 = 1, 1 % 3
	// = 1, which is Y.
	const int axis = static_cast<int>((type - 2) % 9 % 3);
	SExpected e = {{1, 2, 3}, {1, 2, 3}};
	e.At1000[axis] = 6;
	// A quarter of the way from 2 to 6; the other two axes keep the node's values.
	e.At250[axis] = 3;
	return e;
}

class TransformTracks : public animtest::AnimationFixture
{
protected:
	void check(const char* what, const scene::ISceneNode& n, u32 type, const f32* want)
	{
		// Types 1 to 4 drive the position, 5 to 9 the rotation and 10 to 13 the scale.
		const bool rotation = type >= 5 && type <= 9;
		const bool scale = type >= 10;
		const f32 got[4] = {rotation ? n.getRotation().X : scale ? n.getScale().X : n.getPosition().X,
							rotation ? n.getRotation().Y : scale ? n.getScale().Y : n.getPosition().Y,
							rotation ? n.getRotation().Z : scale ? n.getScale().Z : n.getPosition().Z,
							rotation ? n.getRotation().W : 0.0f};
		for (int c = 0; c < (rotation ? 4 : 3); ++c)
			EXPECT_NEAR(got[c], want[c], 1e-5f) << what << " type " << type << " component " << c;
	}
};

} // namespace

TEST_F(TransformTracks, EveryTypeInEveryEncodingAtAKeyAndBetweenKeys)
{
	std::string animations;
	std::string vectors = keys(2, "s32", "0 1000");
	// Vector 0 is the shared time vector, so values start at 1. The counter has to advance in step
	// with the text appended to vectors.
	int vector = 1;
	for (u32 encoding = 0; encoding < 3; ++encoding)
		for (u32 type = 1; type <= 13; ++type)
		{
			// There are two keys per type, so half of the scalars belong to one key.
			const u32 components = static_cast<u32>(keyValues(type).size() / 2);
			animations += animtest::animation("a", sampler(4, 0, vector, 1, 6, static_cast<int>(components)),
											  animtest::channel("n", type),
											  "<defaultValue><SDefaultValue mask=\"15\" componentCount=\"3\"/></defaultValue>" +
												  (encoding == 2 ? std::string() : scaleOffset(encoding, components)));
			vectors += valueVector(type, encoding);
			++vector;
		}
	ASSERT_TRUE(load("transforms", animtest::model(animations, vectors, Node)));
	for (int i = 0; i < 39; ++i)
	{
		// Undoes the nested loops above: 3 encodings of 13 types give 39 animations, with the type
		// changing fastest. Animation 14 is type 2 in encoding 1.
		const u32 type = static_cast<u32>(i % 13 + 1);
		const SAnimationAccessor acc = accessor(i);
		ASSERT_NE(acc.getAnimator(), nullptr) << "animation " << i;
		// Angle tracks have one float per key but still produce a quaternion of 16 bytes, so
		// buffers must be sized by the value and not by the key.
		EXPECT_EQ(acc.getAnimator()->getValueSize(), type >= 5 && type <= 9 ? 16 : 12);
		const SExpected e = expected(type);
		// A fresh node for each animation, so nothing written by the previous track can pass for a
		// result.
		scene::CEmptySceneNode node;
		int hint = 0;
		acc.applyValue(1000, &node, nullptr, hint, true);
		EXPECT_EQ(hint, 0) << "a hinted lookup on key 1 takes key 0 at fraction 1";
		check("at a key", node, type, e.At1000);
		// The hint is carried over from the previous call; key 0 is also the right start for 250.
		acc.applyValue(250, &node, nullptr, hint, true);
		check("between keys", node, type, e.At250);
		f32 buffer[4] = {9, 9, 9, 9};
		acc.getValue(250, buffer, hint, true);
		for (int c = 0; c < (type >= 5 && type <= 9 ? 4 : 3); ++c)
			EXPECT_NEAR(buffer[c], e.At250[c], 1e-5f) << "get, type " << type;
	}
}

TEST_F(TransformTracks, ComponentTracksTakeTheRestFromTheDefaultValue)
{
	const std::string withDefault = "<defaultValue><SDefaultValue mask=\"2\" componentCount=\"3\"/></defaultValue>";
	ASSERT_TRUE(load("components",
					 animtest::model(animtest::animation("y", sampler(4, 0, 1), animtest::channel("n", 3), withDefault) +
										 animtest::animation("bare", sampler(4, 0, 1), animtest::channel("n", 3)) +
										 animtest::animation("angle", sampler(4, 0, 1), animtest::channel("n", 7)) +
										 animtest::animation("axis", sampler(4, 0, 2), animtest::channel("n", 8), withDefault),
									 keys(1, "s32", "0") + keys(1, "f32", "7") + keys(1, "f32", "1.5707963"), Node)));
	scene::CEmptySceneNode node;
	int hint = 0;
	accessor(0).applyValue(0, &node, nullptr, hint, true);
	// X and Z are the node's 1 and 3, and the key 7 fills Y.
	EXPECT_EQ(node.getPosition(), core::vector3d<f32>(1, 7, 3));
	accessor(1).applyValue(0, &node, nullptr, hint, true);
	EXPECT_EQ(node.getPosition(), core::vector3d<f32>(7, 0, 0)) << "without a default value the key goes to X";
	f32 buffer[3] = {9, 9, 9};
	accessor(1).getValue(0, buffer, hint, true);
	EXPECT_EQ(buffer[0], 7.0f);
	EXPECT_EQ(buffer[1], 0.0f) << "the other components are cleared, not left stale";
	EXPECT_EQ(buffer[2], 0.0f);
	// This track reads the same key vector as the first two, so its angle is 7. With no axis to
	// turn about, the result is still the identity.
	accessor(2).applyValue(0, &node, nullptr, hint, true);
	EXPECT_EQ(node.getRotation(), core::quaternion(0, 0, 0, 1)) << "an angle needs the default value's axis";
	accessor(3).applyValue(0, &node, nullptr, hint, true);
	// The key is pi / 2, so Z and W are the sine and cosine of pi / 4.
	EXPECT_NEAR(node.getRotation().Z, std::sin(3.14159265f / 4), 1e-6f);
	EXPECT_NEAR(node.getRotation().W, std::cos(3.14159265f / 4), 1e-6f);
}

TEST_F(TransformTracks, ScaleIdentityIsZeroAndVectorsSumWithoutNormalising)
{
	ASSERT_TRUE(load("scale", animtest::model(animtest::animation("s", sampler(4, 0, 1, 1, 6, 3), animtest::channel("n", 10)),
											  keys(1, "s32", "0") + keys(3, "f32", "1 1 1"), Node)));
	const IAnimationTrackEx* track = animation(0)->Track;
	ASSERT_NE(track, nullptr);
	f32 id[3] = {9, 9, 9};
	track->getIdentityValue(id);
	// The neutral scale is zero because these values are summed. Starting a sum from 1 1 1 would
	// add one to the result.
	EXPECT_EQ(id[0] + id[1] + id[2], 0.0f);
	const f32 values[6] = {2, 4, 6, 4, 8, 10};
	f32 w[2] = {0.5f, 0.5f};
	f32 out[3];
	track->getBlendedValue(values, w, 2, out);
	// With equal weights this is the average: (2 + 4) / 2 = 3, and (6 + 10) / 2 = 8 for Z.
	EXPECT_EQ(out[0], 3.0f);
	EXPECT_EQ(out[2], 8.0f);
	w[0] = 0.25f;
	track->getBlendedValue(values, w, 1, out);
	EXPECT_EQ(out[1], 4.0f) << "one value is taken whatever its weight";
	w[0] = w[1] = 1.0f;
	scene::CEmptySceneNode node;
	track->applyAddedValue(values, w, 2, &node, nullptr);
	// Adding does not divide by the weight sum of 2, so X is 2 + 4 = 6 and not 3.
	EXPECT_EQ(node.getScale(), core::vector3d<f32>(6, 12, 16));
	f32 back[3];
	// static_cast makes no check at run time, so this relies on the track of channel type 10
	// deriving from CAnimationTrackEx.
	static_cast<const CAnimationTrackEx*>(track)->retrieveValue(&node, back);
	EXPECT_EQ(back[2], 16.0f);
}
