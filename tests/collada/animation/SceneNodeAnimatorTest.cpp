// The animator of one resource: which time it plays, what it evaluates and what it skips.
#include <string>

#include "AnimatorFixture.h"
#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "scene/ITimelineController.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

class SceneNodeAnimator : public animtest::AnimatorFixture
{
protected:
	//! A node "a" whose X goes from 0 at 0 ms to 2000 at 2000 ms: X reads the playing time.
	bool loadClock(const std::string& name, int start, int end, const std::string& extra = "")
	{
		using namespace animtest;
		// The keys rise by one unit per millisecond, so a position can be read directly as a time.
		// Nodes "b" and "c" have no animation of their own. The start and end set the playing
		// range and do not change the keys.
		return load(name, rangedModel(start, end, positionAnimation("a-pos", "a", 0), positionKeys(2000, 2000.0f),
									  nodeScene(node("a") + node("b") + node("c")) + extra));
	}
	// Reads the scene node and not the animator's target, so it shows what really arrived in the
	// scene. The scene must have been constructed before, since the lookup result is used
	// unchecked.
	f32 playedX() const { return Root->getSceneNodeFromUID("a")->getPosition().X; }
};

} // namespace

TEST_F(SceneNodeAnimator, WithoutATimelineTheClockWrapsOverTheLengthFromTheStart)
{
	ASSERT_TRUE(loadClock("animator_clock", 100, 1100));
	CSceneNodeAnimator* animator = animatorOf(constructScene());
	ASSERT_NE(animator, nullptr);
	EXPECT_EQ(animator->getLength(), 1000);
	// Without a timeline the clock passed to animateNode picks the time by itself, with no earlier
	// call needed as a base.
	animator->setTimelineCtrl(nullptr);
	animator->animateNode(nullptr, 2500);
	// The raw clock is wrapped first and the start added afterwards: 2500 % 1000 = 500, and 500 +
	// 100 = 600. Subtracting the start before wrapping would give 500.
	EXPECT_NEAR(playedX(), 600.0f, 1e-3f);
}

TEST_F(SceneNodeAnimator, WithATimelineThePlayingTimeIsTheTimelinesWhateverTheClock)
{
	ASSERT_TRUE(loadClock("animator_timeline", 0, 2000, animtest::clips(animtest::clip("late", 1000, 2000))));
	CSceneNodeAnimator* animator = animatorOf(constructScene());
	ASSERT_NE(animator, nullptr);
	// The first clock value only sets the base that later steps are measured from, so its size
	// does not matter. The node argument may be null because the animator writes to the targets it
	// has bound.
	animator->animateNode(nullptr, 777777);
	EXPECT_NEAR(playedX(), 1000.0f, 1e-3f) << "clip 0 starts at 1000 ms";
	animator->animateNode(nullptr, 777777 + 250);
	EXPECT_NEAR(playedX(), 1250.0f, 1e-3f);

	// Compute writes the value into the memory the target names, here a buffer of its own.
	core::vector3d<f32> value;
	// This redirects binding 0 away from node "a", so what is computed from here on lands in the
	// buffer.
	animator->setTarget(0, &value, nullptr);
	animator->getTimelineCtrl()->jumpTo(1500);
	// Computing evaluates at the time the timeline already has and takes no clock, so the jump to
	// 1500 is seen at once.
	animator->computeAnimationValues(0);
	EXPECT_NEAR(value.X, 1500.0f, 1e-3f);
	EXPECT_NEAR(playedX(), 1250.0f, 1e-3f) << "the node keeps its value";
}

TEST_F(SceneNodeAnimator, WithoutBindingsNeitherTimelineNorEventsMove)
{
	using namespace animtest;
	// The event key 0x64 is 100, which lies between the clocks 0 and 500 used below. A timeline
	// that moved would pass it and raise the count.
	const std::string events = R"(<events><SEvents encoding="4" keyCount="1">
      <keys><blob type="x32">0x64</blob></keys>
      <nameLists><SEventNames><names><SText value="step"/></names></SEventNames></nameLists></SEvents></events>)";
	ASSERT_TRUE(load("animator_empty", rangedModel(0, 1000, "", keys(1, "s32", "0"), nodeScene(node("a")) + events)));
	CSceneNodeAnimator* animator = animatorOf(constructScene());
	ASSERT_NE(animator, nullptr) << "the events alone make an animator";
	ASSERT_NE(animator->EventsManager, nullptr);
	int reported = 0;
	// The lambda captures nothing; the counter reaches it through UserData, which has to point to
	// an int that is still alive when an event fires.
	animator->EventsManager->EventCallback = [](const STriggeredEvent&, void* user) { ++*static_cast<int*>(user); };
	animator->EventsManager->UserData = &reported;
	animator->animateNode(nullptr, 0);
	animator->animateNode(nullptr, 500);
	// updateTime is a second way to advance the animator, and it has to stay still as well.
	animator->updateTime(700);
	EXPECT_EQ(animator->getTimelineCtrl()->getCurrentTime(), 0);
	EXPECT_EQ(reported, 0);
}

TEST_F(SceneNodeAnimator, UnboundBindingsAreSkippedAndRemovalShiftsTheLaterOnes)
{
	using namespace animtest;
	const std::string animations = positionAnimation("p-a", "a", 0) + positionAnimation("p-ghost", "ghost", 0) +
								   positionAnimation("p-c", "c", 0);
	ASSERT_TRUE(load("animator_skip", rangedModel(0, 2000, animations, positionKeys(2000, 2000.0f),
												   nodeScene(node("a") + node("c")))));
	CSceneNodeAnimator* animator = animatorOf(constructScene());
	ASSERT_NE(animator, nullptr);
	// The binding to "ghost" is counted although no node has that UID. It keeps its index and has
	// a null target, which evaluation must step over to reach "c".
	ASSERT_EQ(animator->getTargetCount(), 3);
	EXPECT_EQ(animator->getTarget(1), nullptr);
	animator->animateNode(nullptr, 0);
	// The clock 0 before it set the base, so this step of 400 ms plays time 400.
	animator->animateNode(nullptr, 400);
	EXPECT_NEAR(Root->getSceneNodeFromUID("c")->getPosition().X, 400.0f, 1e-3f);

	// Removal goes by animation, not by index. The binding of "c" moves from 2 to 1, so indices
	// kept from before a removal are stale.
	animator->removeAnimationTrack(Db.getAnimation(1));
	ASSERT_EQ(animator->getTargetCount(), 2);
	EXPECT_STREQ(animator->getBindURI(1), "c");
	EXPECT_EQ(animator->getTarget(1), Root->getSceneNodeFromUID("c"));
	// The database still returns the same animation at index 1. If removal went by index, this
	// call would take out "c".
	animator->removeAnimationTrack(Db.getAnimation(1));
	EXPECT_EQ(animator->getTargetCount(), 2) << "that animation has no binding any more";
}

TEST_F(SceneNodeAnimator, AttributesGiveTheRangeInSecondsAndTheSource)
{
	ASSERT_TRUE(loadClock("animator_attributes", 0, 2000));
	CSceneNodeAnimator* animator = animatorOf(constructScene());
	ASSERT_NE(animator, nullptr);
	// The caller owns this reference and gives it back with drop at the end.
	io::IAttributes* attributes = FileSystem->createEmptyAttributes();
	ASSERT_NE(attributes, nullptr);
	animator->serializeAttributes(attributes);
	EXPECT_FLOAT_EQ(attributes->getFloat("BlendOutWeight"), 1.0f);
	EXPECT_FLOAT_EQ(attributes->getFloat("Start"), 0.0f);
	// The range is 0 to 2000 ms, and the attributes divide it by 1000.
	EXPECT_FLOAT_EQ(attributes->getFloat("End"), 2.0f);
	EXPECT_FLOAT_EQ(attributes->getFloat("Length"), 2.0f);
	EXPECT_EQ(std::string(attributes->getString("Binded to").c_str()), Root->getUID());
	// A search rather than a comparison, because the source may hold more than the name given to
	// load.
	EXPECT_NE(std::string(attributes->getString("Source").c_str()).find("animator_attributes"),
			  std::string::npos);
	attributes->drop();
}
