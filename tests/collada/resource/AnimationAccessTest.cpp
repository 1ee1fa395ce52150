// Animation access of the model database: the track chosen for every channel kind and key
// encoding, the material-parameter tracks, lookups by target and kind family, and the
// animator that plays a resource.
#include <string>
#include <vector>

#include "ModelObjectFixture.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CSceneNodeAnimator.h"
#include "collada/animation/CWeightEx.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/IAnimationServices.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// Key vectors: 0 times, 1 floats, 2 s8, 3 s16, 4 u8; each holds two keys of up to four components.
const char* const Vectors = R"(<SDataVector count="2"><values><blob type="s32">0 1000</blob></values></SDataVector>
<SDataVector count="8"><values><blob type="f32">0 1 2 3 4 5 6 7</blob></values></SDataVector>
<SDataVector count="8"><values><blob type="s8">0 1 2 3 4 5 6 7</blob></values></SDataVector>
<SDataVector count="8"><values><blob type="s16">0 1 2 3 4 5 6 7</blob></values></SDataVector>
<SDataVector count="8"><values><blob type="u8">0 1 2 3 4 5 6 7</blob></values></SDataVector>)";

// One animation of a test model: its single channel, its sampler and its optional records. The
// rows are filled by position, so the order of the fields is part of how every test below is
// written.
struct SChannelSpec
{
	std::string Target;
	unsigned Kind;
	//! -1: no encoding record.
	int Encoding;
	// Value 1 makes the sampler read the u8 vector whatever the encoding; with other values the
	// encoding picks the vector.
	int ValueKind;
	int Components;
	//! A default-value record when the mask is not 0.
	unsigned Mask;
	// A nonzero size also brings the record by itself: mask 0 with size 2 writes one, while mask 0
	// with size 0 leaves it out. Negative and oversized values go through unchanged, so that
	// refusals can be tested.
	int Size;
	// Left out of the channel when empty.
	std::string SubTarget;
};

// Writes the XML of one animation with one sampler and one channel. Every animation gets the same
// id "a", so the tests tell them apart by index or by target and kind, not by id.
std::string animation(const SChannelSpec& c)
{
	// The storage has to fit the way the keys are read: value kind 1 takes the bytes (4), encoding
	// 0 the s8 keys (2), encoding 1 the s16 keys (3). Encodings -1, 2 and 3 all fall through to
	// the floats (1).
	const int vector = c.ValueKind == 1 ? 4 : c.Encoding == 0 ? 2 : c.Encoding == 1 ? 3 : 1;
	std::string extra;
	if (c.Mask || c.Size)
		extra += "<defaultValue><SDefaultValue mask=\"" + std::to_string(c.Mask) + "\" componentCount=\"" +
				 std::to_string(c.Size) + "\"/></defaultValue>";
	// Scales of 1 and offsets of 0 are the same in every record, so two specs with a record differ
	// here by their encoding number alone.
	if (c.Encoding >= 0)
		extra += "<offsetScale><SOffsetScale encoding=\"" + std::to_string(c.Encoding) +
				 "\"><scales><blob type=\"f32\">1 1 1 1</blob></scales><offsets><blob type=\"f32\">0 0 0 "
				 "0</blob></offsets></SOffsetScale></offsetScale>";
	return "<SAnimation id=\"a\"><samplers><SAnimationSampler interpolation=\"1\" timeEncoding=\"4\" keyTimes=\"0\" "
		   "valueKind=\"" + std::to_string(c.ValueKind) + "\" componentCount=\"" + std::to_string(c.Components) +
		   "\" keyValues=\"" + std::to_string(vector) + "\"/></samplers><channels><SChannel target=\"" + c.Target +
		   "\" kind=\"" + std::to_string(c.Kind) + "\"" +
		   (c.SubTarget.empty() ? std::string() : " subTarget=\"" + c.SubTarget + "\"") + "/></channels>" + extra +
		   "</SAnimation>";
}

// Builds the whole model text. The animations are written in the order of the channels, so spec i
// is the animation that the tests ask for as resolved animation i. The extra text goes in as
// further blocks of the root record.
std::string model(const std::vector<SChannelSpec>& channels, const std::string& extra = "")
{
	std::string animations;
	for (const SChannelSpec& c : channels)
		animations += animation(c);
	// The only segment runs from 0 to 1000, the same span as the two key times, and its one data
	// block holds the vectors that all samplers index.
	return "<bdae><SCollada version=\"0,0,0,773\"><animations>" + animations +
		   "</animations><segments><SSegmentList><segments><SAnimationSegment start=\"0\" end=\"1000\" "
		   "dataCount=\"1\"><data><SAnimationData><vectors>" + Vectors +
		   "</vectors></SAnimationData></data></SAnimationSegment></segments></SSegmentList></segments>" + extra +
		   "<visualScenes><SVisualScene id=\"vs\"><nodes><SNode id=\"n\"/></nodes></SVisualScene></visualScenes>"
		   "</SCollada></bdae>";
}

// Components per key for a channel kind: three for kinds 1 and 10, four for kind 5, one for the
// rest.
int componentsOf(unsigned kind)
{
	return kind == 1 || kind == 10 ? 3 : kind == 5 ? 4 : 1;
}

class AnimationAccess : public modeltest::ModelObjectFixture
{
protected:
	// The track chosen for animation i, or null when its kind, encoding or parameter shape has
	// none. Tracks are compared by address: equal pointers mean that two animations share one
	// track.
	const IAnimationTrackEx* track(int i) const
	{
		return CColladaDatabase::getAnimationTrackEx(Db.getResolvedAnimation(i));
	}
};

} // namespace

TEST_F(AnimationAccess, EveryKindInEveryEncodingGetsItsTrackOrNone)
{
	std::vector<SChannelSpec> channels;
	// Five encodings of 93 kinds each make 465 animations, encoding by encoding. The lookup below
	// relies on exactly this nesting and on both ranges being complete.
	for (int encoding = -1; encoding <= 3; ++encoding)
		for (unsigned kind = 0; kind <= 92; ++kind)
			channels.push_back({"n", kind, encoding, 6, kind == 86 ? 1 : componentsOf(kind), 15, 3, ""});
	ASSERT_TRUE(load("kinds", model(channels)));
	// Turns a pair back into its index: encoding 0 with kind 14 is 1 * 93 + 14 = 107. The added 1
	// makes room for encoding -1 at the front.
	auto at = [&](int encoding, unsigned kind) { return track((encoding + 1) * 93 + static_cast<int>(kind)); };

	for (int encoding = -1; encoding <= 3; ++encoding)
	{
		// Encoding 3 is the one value without tracks for the transform kinds 1 to 13.
		const bool known = encoding != 3;
		for (unsigned kind = 1; kind <= 13; ++kind)
			EXPECT_EQ(at(encoding, kind) != nullptr, known) << "kind " << kind << " encoding " << encoding;
		// Holds for encoding 3 as well, where all four answers are null.
		for (unsigned kind : {7u, 8u, 9u})
			EXPECT_EQ(at(encoding, kind), at(encoding, 6)) << "angle keys share one track, kind " << kind;
		for (unsigned kind : {0u, 15u, 17u, 19u, 21u, 27u, 71u, 85u, 92u})
			EXPECT_EQ(at(encoding, kind), nullptr) << "kind " << kind;
		// The kinds outside the transforms take one track whatever the encoding.
		for (unsigned kind : {14u, 16u, 20u, 28u, 33u, 39u, 70u, 87u, 91u})
		{
			EXPECT_NE(at(encoding, kind), nullptr) << "kind " << kind;
			// In the first round this compares a track with itself; the later rounds are the ones
			// that show the encoding has no say here.
			EXPECT_EQ(at(encoding, kind), at(-1, kind)) << "kind " << kind;
		}
	}
	EXPECT_EQ(at(-1, 1), at(2, 1)) << "no encoding record reads float keys";
	// The integer and float encodings have separate tracks for the same kind, so a mixed-up
	// encoding cannot go unnoticed.
	EXPECT_NE(at(0, 1), at(1, 1));
	EXPECT_NE(at(1, 1), at(2, 1));
	EXPECT_NE(at(2, 2), at(2, 3));
	// Kind 14 must give this very instance, not merely some track.
	EXPECT_EQ(at(0, 14), &animation_track::CWeightEx::s_Instance);
	EXPECT_EQ(at(2, 33), at(2, 57)) << "three-float parameters share the vector track";
	EXPECT_EQ(at(2, 28), at(2, 70)) << "float parameters share the float track";
	EXPECT_EQ(at(2, 87), at(2, 90)) << "texture transforms share one track";
}

// For kind 86 the track depends on four values together: value type, key components k, parameter
// size s and mask. Each row is one combination, and its place in the table is the number given to
// track(), so a new row belongs at the end unless the numbers below are changed too.
TEST_F(AnimationAccess, MaterialParameterTracksByValueTypeComponentsSizeAndMask)
{
	struct SRow
	{
		// The value type and the number of components in one key.
		int ValueKind, K;
		unsigned Mask;
		int Size;
	};
	const SRow rows[] = {
		{6, 1, 0, 1}, {6, 1, 1, 1}, {6, 1, 2, 1},                // 0-2: s 1: whole, same, none
		{6, 1, 0, 2}, {6, 1, 3, 2}, {6, 1, 1, 2}, {6, 1, 2, 2}, {6, 1, 4, 2}, // 3-7
		{6, 1, 8, 4}, {6, 1, 0, 4},                              // 8-9
		{6, 1, 1, 0}, {6, 1, 1, 5}, {6, 1, 0, -3},               // 10-12: sizes outside 1 to 4
		{6, 2, 15, 2}, {6, 4, 15, 4}, {6, 5, 15, 4},             // 13-15
		{1, 3, 15, 3}, {1, 4, 15, 4}, {1, 1, 15, 4}, {1, 1, 4, 4}, {1, 1, 1, 1}, {1, 1, 3, 4}, // 16-21
		{2, 1, 15, 4},                                           // 22
	};
	std::vector<SChannelSpec> channels;
	for (const SRow& r : rows)
		channels.push_back({"m", 86, -1, r.ValueKind, r.K, r.Mask, r.Size, "diffuse"});
	ASSERT_TRUE(load("parameters", model(channels)));

	EXPECT_NE(track(0), nullptr);
	EXPECT_EQ(track(1), track(0)) << "s 1: mask 1 is the whole float";
	// Mask 2 names component 1, which a one-float parameter does not have.
	EXPECT_EQ(track(2), nullptr);
	EXPECT_NE(track(3), nullptr);
	EXPECT_EQ(track(4), track(3)) << "mask 3 names no component: the whole parameter";
	// Masks 1 and 2 each name one component of a two-float parameter; each component has its own
	// track, apart from the one for the whole parameter.
	EXPECT_NE(track(5), nullptr);
	EXPECT_NE(track(5), track(3));
	EXPECT_NE(track(6), track(5));
	EXPECT_EQ(track(7), nullptr) << "component 2 of a two-float parameter";
	// Mask 8 names component 3, the last that a size of 4 allows.
	EXPECT_NE(track(8), nullptr);
	EXPECT_NE(track(8), track(9));
	for (int i : {10, 11, 12})
		EXPECT_EQ(track(i), nullptr) << "row " << i << ": a single float of a parameter size outside 1 to 4";
	EXPECT_NE(track(13), nullptr);
	// Row 14 has four components per key, row 9 has one component with size 4 and mask 0; both
	// lead to the same track.
	EXPECT_EQ(track(14), track(9)) << "four floats whole, by k or by s";
	// Five components in a key fit no parameter, even with a valid size and mask.
	EXPECT_EQ(track(15), nullptr);
	EXPECT_NE(track(16), nullptr);
	EXPECT_NE(track(17), nullptr);
	EXPECT_NE(track(16), track(17));
	EXPECT_EQ(track(18), track(17)) << "one byte with mask 15 is the whole colour";
	// Mask 4 picks component 2 of the four bytes, which is a different track from the whole
	// colour.
	EXPECT_NE(track(19), nullptr);
	EXPECT_NE(track(19), track(18));
	EXPECT_EQ(track(20), nullptr) << "a byte component needs a parameter of at least 2";
	// Mask 3 on a four-byte parameter names neither a single component nor the whole, so there is
	// no track. For two floats the same mask meant the whole.
	EXPECT_EQ(track(21), nullptr);
	EXPECT_EQ(track(22), nullptr) << "value type 2";
}

// The lookup does not insist on the exact kind: some kinds form families, and the first animation
// of the family in file order wins. The order of these rows therefore decides the expected
// answers.
TEST_F(AnimationAccess, LookupsByTargetAndKindFamily)
{
	const std::vector<SChannelSpec> channels = {
		{"other", 2, 2, 6, 1, 15, 3, ""},   // 0
		{"n", 3, 2, 6, 1, 15, 3, ""},       // 1
		{"n", 9, 2, 6, 1, 15, 3, ""},       // 2
		{"n", 89, -1, 6, 1, 0, 0, ""},      // 3
		{"n", 30, -1, 6, 1, 0, 0, ""},      // 4: sub-target 0
		{"m", 86, -1, 6, 4, 0, 0, "Diffuse"}, // 5
		{"n", 1, 2, 6, 3, 0, 0, ""},        // 6
	};
	ASSERT_TRUE(load("families", model(channels)));
	auto record = [&](int i) { return Db.getResolvedAnimation(i)->Record; };

	// Row 0 has kind 2 exactly but another target, and row 6 is of the same family but comes
	// later. The cast selects the numeric sub-target, since a bare 0 could also be taken for a
	// null string.
	EXPECT_EQ(Db.getAnimation("n", 2u, static_cast<u8>(0)), record(1)) << "kind 2 finds a position of kind 3 first";
	EXPECT_EQ(Db.getAnimation("n", 4u, static_cast<u8>(0)), record(1));
	EXPECT_EQ(Db.getAnimation("n", 5u, static_cast<u8>(0)), record(2)) << "quaternion keys find the angle form";
	EXPECT_EQ(Db.getAnimation("n", 256u, static_cast<u8>(0)), record(3)) << "256 finds any texture transform";
	EXPECT_EQ(Db.getAnimation("n", 87u, static_cast<u8>(0)), record(3));
	EXPECT_EQ(Db.getAnimation("n", 30u, static_cast<u8>(0)), record(4));
	EXPECT_EQ(Db.getAnimation("n", 30u, static_cast<u8>(1)), nullptr) << "other kinds match the sub-target";
	// The family does not work in this direction: row 2 has angle keys of kind 9 for the same
	// node, yet asking for kind 6 finds nothing.
	EXPECT_EQ(Db.getAnimation("n", 6u, static_cast<u8>(0)), nullptr);
	EXPECT_EQ(Db.getAnimation("nobody", 1u, static_cast<u8>(0)), nullptr);
	EXPECT_EQ(Db.getAnimation("m", 86, "diffuse"), record(5)) << "parameters compare without case";
	EXPECT_EQ(Db.getAnimation("m", 86, "specular"), nullptr);
	// The parameter exists, but on target "m"; the name alone is not enough.
	EXPECT_EQ(Db.getAnimation("n", 86, "diffuse"), nullptr);
	// Row 6 has kind 1, and its partner is the first position animation of the same node, row 1,
	// rather than row 6 itself.
	EXPECT_EQ(Db.getBlendableAnimation(record(6)), record(1));
	// The casts choose between the two overloads; both must answer null for null.
	EXPECT_EQ(Db.getBlendableAnimation(static_cast<const SAnimation*>(nullptr)), nullptr);
	EXPECT_EQ(Db.getBlendableAnimation(static_cast<const SChannel*>(nullptr)), nullptr);
}

TEST_F(AnimationAccess, TheAnimatorTakesEveryPlayableAnimationAndTheEvents)
{
	// Kind 15 gives no track, so only the first of the two animations can reach the animator.
	const std::vector<SChannelSpec> channels = {{"n", 1, 2, 6, 3, 0, 0, ""}, {"n", 15, -1, 6, 1, 0, 0, ""}};
	ASSERT_TRUE(load("animator", model(channels)));
	CSceneNodeAnimator* animator = Db.constructAnimator();
	ASSERT_NE(animator, nullptr);
	ASSERT_EQ(animator->getAnimationTracks().size(), 1u) << "kind 15 has no track";
	EXPECT_EQ(animator->getAnimationTracks()[0], Db.getResolvedAnimation(0)->Record);
	EXPECT_EQ(animator->EventsManager, nullptr) << "no events block";
	// Each constructed animator comes with a reference that the caller has to drop, here and after
	// every later construction.
	animator->drop();

	ASSERT_TRUE(load("events", model(channels, R"(<events><SEvents encoding="4" keyCount="1">
      <keys><blob type="x32">000001F4</blob></keys>
      <nameLists><SEventNames><names><SText value="hit"/></names></SEventNames></nameLists></SEvents></events>)")));
	animator = Db.constructAnimator();
	ASSERT_NE(animator, nullptr);
	ASSERT_NE(animator->EventsManager, nullptr);
	// Known names give a time of 0 or more, which keeps them apart from the -1 for unknown ones.
	EXPECT_GE(animator->EventsManager->getEventTimeFromEventName("hit"), 0);
	EXPECT_EQ(animator->EventsManager->getEventTimeFromEventName("miss"), -1);
	animator->drop();

	// Without animations, events or animated images there is no animator at all, so callers have
	// to expect null.
	ASSERT_TRUE(load("still", model({})));
	EXPECT_EQ(Db.constructAnimator(), nullptr) << "nothing to animate";
	ASSERT_TRUE(load("flipbook", model({}, R"(<images><SImage id="ifl" file="a.ifl" kind="1"/></images>)")));
	animator = Db.constructAnimator();
	ASSERT_NE(animator, nullptr) << "an animated image alone still gets an animator";
	EXPECT_TRUE(animator->getAnimationTracks().empty());
	animator->drop();
}

TEST_F(AnimationAccess, WithoutAnimationServicesAModelLoadsStillWithNoTrackNorAnimator)
{
	// The services are shared by the whole process. A destructor puts them back even when a failed
	// ASSERT leaves the test early; otherwise later tests would run without tracks.
	struct SRestore
	{
		~SRestore() { CAnimationServices::registerAsAnimationServices(); }
	} restore;
	// Has to happen before the load, so that the model is read with no services present.
	IAnimationServices::set(nullptr);
	const std::vector<SChannelSpec> channels = {{"n", 1, 2, 6, 3, 0, 0, ""}};
	ASSERT_TRUE(load("unserved", model(channels)));
	// The animation itself is still resolved; only its track is missing.
	ASSERT_NE(Db.getResolvedAnimation(0), nullptr);
	EXPECT_EQ(track(0), nullptr);
	EXPECT_EQ(Db.constructAnimator(), nullptr);
	CRootSceneNode* scene = Db.constructScene(Driver, true);
	ASSERT_NE(scene, nullptr);
	EXPECT_TRUE(scene->getAnimators().empty());
	scene->drop();
}
