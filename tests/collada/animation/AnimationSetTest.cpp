// Animation sets: the channels several libraries share, what each library gives each
// channel, and their ranges.
#include <string>
#include <unistd.h>

#include "AnimatorFixture.h"
#include "collada/animation/CAnimationSet.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// Set stays null in a test that makes its own sets; otherwise TearDown gives up the test's
// reference.
class AnimationSet : public animtest::AnimatorFixture
{
protected:
	void TearDown() override
	{
		// The set goes before the base class takes down the manager and file system its libraries
		// were loaded through.
		if (Set)
			Set->drop();
		AnimatorFixture::TearDown();
	}
	CAnimationSet* Set = nullptr;
};

std::string quaternionAnimation(const char* target)
{
	// Times come from key vector 0 and values from vector 1, so the vectors of quaternionKeys()
	// have to come first in the model.
	return animtest::animation(std::string(target) + "-q", animtest::sampler(4, 0, 1, 1, 6, 4), animtest::channel(target, 5));
}

// Two keys of four components make 8 values, with w last: no rotation, then a quarter turn about Z
// (0.7071068 is the sine and cosine of 45 degrees).
std::string quaternionKeys() { return animtest::keys(2, "s32", "0 1000") + animtest::keys(8, "f32", "0 0 0 1 0 0 0.7071068 0.7071068"); }

std::string angleAnimation(const char* target)
{
	// One animated component is the angle. The default value supplies four components, and mask 15
	// has the four lowest bits set, one for each of them.
	return animtest::animation(std::string(target) + "-angle", animtest::sampler(4, 0, 1, 1, 6, 1),
							   animtest::channel(target, 9), "<defaultValue><SDefaultValue mask=\"15\" componentCount=\"4\"/></defaultValue>");
}

} // namespace

TEST_F(AnimationSet, QuaternionAndAngleRotationsOfOneBoneAreOneChannelAnimatedByBoth)
{
	using namespace animtest;
	const std::string scene = nodeScene(node("bone") + node("tip"));
	Set = new CAnimationSet();
	EXPECT_EQ(Set->addAnimationLibrary(library("set_quaternion", rangedModel(0, 1000, quaternionAnimation("bone") +
												   positionAnimation("tip-x", "tip", 0, 2), quaternionKeys(), scene))), 0);
	EXPECT_EQ(Set->addAnimationLibrary(library("set_angle", rangedModel(100, 600, angleAnimation("bone"),
												   keys(2, "s32", "0 1000") + keys(2, "f32", "0 1.5"), scene))), 1);
	Set->compile();
	// Three animations were added, but both rotations of the bone share a track; the other track
	// is the position of the tip.
	ASSERT_EQ(Set->getAnimatedTrackCount(), 2u);
	EXPECT_EQ(Set->getChannel(0)->Channels[0].Kind, 5u);
	EXPECT_EQ(Set->getBinding(0).Kind, CAnimationSet::EBK_ANIMATED);
	// Bindings are laid out library by library: index = library * track count + channel. With two
	// tracks, 2 is the bone in the second library and 3 is the tip there.
	EXPECT_EQ(Set->getBinding(2).Kind, CAnimationSet::EBK_ANIMATED) << "the angle animates the quaternion channel";
	EXPECT_EQ(Set->getBinding(2).Animation->Channels[0].Kind, 9u);
	EXPECT_EQ(Set->getBinding(3).Kind, CAnimationSet::EBK_REST_VALUE) << "the tip has only its rest position there";
	EXPECT_NE(Set->getBinding(3).RestValue, nullptr);
	EXPECT_EQ(Set->getAnimationStart(1), 100);
	EXPECT_EQ(Set->getAnimationEnd(1), 600);
	// The range comes from the library's own model, 600 - 100, although its keys run from 0 to
	// 1000.
	EXPECT_EQ(Set->getAnimationLength(1), 500);
	EXPECT_EQ(Set->getAnimationLength(5), 0) << "no such library";
}

TEST_F(AnimationSet, APositionComponentJoinsThePositionChannelOfItsNode)
{
	using namespace animtest;
	Set = new CAnimationSet();
	const CColladaDatabase db = library("set_components",
		rangedModel(0, 1000, positionAnimation("p", "tip", 0) + positionAnimation("px", "tip", 0, 2) +
								 positionAnimation("q", "bone", 0),
					positionKeys(1000, 1.0f), nodeScene(node("bone") + node("tip"))));
	ASSERT_EQ(Set->addAnimationLibrary(db), 0);
	// The result is the channel's index. Adding the same position again finds channel 0, and the
	// bone's position opens channel 1.
	EXPECT_EQ(Set->addAnimation(db.getAnimation(0)), 0);
	EXPECT_EQ(Set->addAnimation(db.getAnimation(1)), 0) << "position X after the position of the same node";
	EXPECT_EQ(Set->addAnimation(db.getAnimation(2)), 1);
}

TEST_F(AnimationSet, AChannelALibraryCannotFillIsDroppedOrKeptByTheMismatchBehaviour)
{
	using namespace animtest;
	const CColladaDatabase full = library("set_full", rangedModel(0, 1000,
		positionAnimation("p", "tip", 0) + positionAnimation("e", "extra", 0), positionKeys(1000, 1.0f),
		nodeScene(node("tip") + node("extra"))));
	const CColladaDatabase lacking = library("set_lacking", rangedModel(0, 1000, positionAnimation("p", "tip", 0),
		positionKeys(1000, 2.0f), nodeScene(node("tip"))));
	for (const E_MISMATCH_BEHAVIOR behaviour : {EMB_DROP, EMB_KEEP})
	{
		// A fresh set for each behaviour, since the tracks of the first pass would otherwise count
		// in the second. It is local, so it is dropped at the end of the pass.
		CAnimationSet* set = new CAnimationSet();
		set->setMismatchBehavior(behaviour);
		set->addAnimationLibrary(full);
		set->addAnimationLibrary(lacking);
		set->compile();
		if (behaviour == EMB_DROP)
			EXPECT_EQ(set->getAnimatedTrackCount(), 1u) << "no library animates \"extra\" any more";
		else
		{
			ASSERT_EQ(set->getAnimatedTrackCount(), 2u);
			// Library 1, channel 1 with two tracks. The second model has no node "extra" at all,
			// so there is not even a rest value to point to, and whoever reads this binding must
			// expect null.
			EXPECT_EQ(set->getBinding(2 + 1).Kind, CAnimationSet::EBK_REST_VALUE);
			EXPECT_EQ(set->getBinding(2 + 1).RestValue, nullptr);
			EXPECT_EQ(set->getBinding(1).Kind, CAnimationSet::EBK_ANIMATED);
		}
		set->drop();
	}
}

TEST_F(AnimationSet, AFileThatDoesNotLoadAddsNothingAndSaysSo)
{
	using namespace animtest;
	Set = new CAnimationSet();
	const CColladaDatabase db = library("set_url", rangedModel(0, 1000, positionAnimation("p", "tip", 0),
		positionKeys(1000, 1.0f), nodeScene(node("tip"))));
	ASSERT_NE(db.getFile(), nullptr);
	// Same name pattern as load() uses, process id included, so this path names the file built
	// above.
	const std::string path = "animtest/set_url_" + std::to_string(getpid()) + ".bdae";
	EXPECT_EQ(Set->addAnimationLibrary(path.c_str()), 0) << "the file loaded already";
	// Capturing starts after the successful add, so the text holds just what the failing one
	// reports.
	pelune::test::LogCapture log;
	EXPECT_EQ(Set->addAnimationLibrary("animtest/no_such_library.bdae"), -1) << "not the index of the library before";
	const std::string out = log.text();
	const std::string line = "ERROR: CAnimationSet::addAnimationLibrary: Unable to add url: animtest/no_such_library.bdae\n";
	const std::size_t at = out.find(line);
	ASSERT_NE(at, std::string::npos) << out;
	// Searching again from one character past the first hit finds a second copy of the line if
	// there is one.
	EXPECT_EQ(out.find(line, at + 1), std::string::npos) << "once";
	EXPECT_EQ(Set->getAnimationCount(), 1u);

	// With no library added before, the failure must still be -1 and not an index such as 0.
	CAnimationSet* empty = new CAnimationSet();
	testing::internal::CaptureStdout();
	EXPECT_EQ(empty->addAnimationLibrary("animtest/no_such_library.bdae"), -1);
	testing::internal::GetCapturedStdout();
	empty->drop();
}
