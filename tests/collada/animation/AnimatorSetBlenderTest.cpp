// Animator sets playing one library of a set at a time, and blenders cross-fading animators.
#include <string>
#include <vector>

#include "AnimatorFixture.h"
#include "collada/animation/CAnimationSet.h"
#include "collada/animation/CSceneNodeAnimatorBlender.h"
#include "collada/animation/CSceneNodeAnimatorSet.h"
#include "scene/ITimelineController.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

//! Two libraries of one character: "walk" moves the hip to +1000 and the tip to +100 over
//! its whole range (0 to 1000 ms, an event at 500); "run" moves the hip to -1000, leaves the
//! tip at rest (5, 6, 7) and plays its clip "late" from 400 ms (an event at 700).
class AnimatorSetBlender : public animtest::AnimatorFixture
{
protected:
	void SetUp() override
	{
		using namespace animtest;
		AnimatorFixture::SetUp();
		// The animations name their vectors by position: the hip reads 0 and 1, the tip 2 and 3.
		// The hip's keys must therefore come first when the two texts are joined below.
		const std::string hipKeys = positionKeys(1000, 1000.0f);
		const std::string tipKeys = keys(2, "s32", "0 1000") + keys(6, "f32", "0 0 0 100 0 0");
		Walk = library("blend_walk", rangedModel(0, 1000,
			positionAnimation("hip-p", "hip", 0) + positionAnimation("tip-p", "tip", 2), hipKeys + tipKeys,
			nodeScene(node("hip") + placedNode("tip", "1 2 3")) + eventAt(500, "stepA")));
		Run = library("blend_run", rangedModel(0, 1000, positionAnimation("hip-p", "hip", 0),
			positionKeys(1000, -1000.0f),
			nodeScene(node("hip") + placedNode("tip", "5 6 7")) + clips(clip("late", 400, 1000)) + eventAt(700, "stepB")));
		Set = new CAnimationSet();
		// The order of adding gives the animation index: 0 is walk and 1 is run, which
		// setCurrentAnimation relies on in the tests.
		Set->addAnimationLibrary(Walk);
		Set->addAnimationLibrary(Run);
		Set->compile();
		// Loading run left Db on that library, so it is set back to walk before the scene is made.
		// The scene gets no animator of its own (false), because each test attaches the one it
		// examines.
		Db = Walk;
		Root = Db.constructScene(Driver, false);
	}
	void TearDown() override
	{
		// The test's reference on the set is given up here, and the base class then drops Root
		// along with the animators attached to it.
		if (Set)
			Set->drop();
		AnimatorFixture::TearDown();
	}
	core::vector3d<f32> position(const char* uid) const { return Root->getSceneNodeFromUID(uid)->getPosition(); }

	CColladaDatabase Walk;
	CColladaDatabase Run;
	CAnimationSet* Set = nullptr;
};

struct SEventLog
{
	// A static function fits the plain callback pointer, and the log comes back through the user
	// pointer, so it must outlive the updates that report to it.
	static void record(const STriggeredEvent& e, void* user) { static_cast<SEventLog*>(user)->Names.push_back(e.Name); }
	std::vector<std::string> Names;
};

} // namespace

TEST_F(AnimatorSetBlender, AnAnimatorSetPlaysOneLibraryAndItsRestValues)
{
	// The two libraries share their hip track, and the tip counts although only walk animates it:
	// two tracks, not three.
	ASSERT_EQ(Set->getAnimatedTrackCount(), 2u);
	CSceneNodeAnimatorSet* player = new CSceneNodeAnimatorSet(Set);
	Root->addAnimator(player);
	// Root holds its own reference now, so the player stays usable for as long as the scene keeps
	// it.
	player->drop();
	ASSERT_EQ(player->getTarget(0), Root->getSceneNodeFromUID("hip"));
	SEventLog log;
	player->setEventsCallback(&SEventLog::record, &log);
	player->setCurrentAnimation(0);

	// The first call only fixes the starting point of the clock. The second comes 300 ms later, so
	// the hip is at 1000 * 0.3 = 300 and the tip at 100 * 0.3 = 30.
	player->animateNode(nullptr, 10000);
	player->animateNode(nullptr, 10300);
	EXPECT_NEAR(position("hip").X, 300.0f, 1e-3f) << "the whole range of a library without clips";
	EXPECT_NEAR(position("tip").X, 30.0f, 1e-3f);
	// Going from 300 to 600 ms passes the event at 500 once.
	player->animateNode(nullptr, 10600);
	EXPECT_EQ(log.Names, std::vector<std::string>{"stepA"});

	player->setCurrentAnimation(1);
	EXPECT_EQ(player->getTimelineCtrl()->getCurrentTime(), 400) << "clip 0 of a library with clips";
	// The tip is moved away on purpose: reading 5 and 7 afterwards shows that the rest value is
	// written, not merely left in place.
	Root->getSceneNodeFromUID("tip")->setPosition(core::vector3d<f32>(9, 9, 9));
	// As the first call after the switch it moves no time, so the hip is read at 400 ms, which is
	// -400. The call 400 ms later reaches 800 and passes the event at 700.
	player->animateNode(nullptr, 20000);
	EXPECT_NEAR(position("hip").X, -400.0f, 1e-3f);
	EXPECT_NEAR(position("tip").X, 5.0f, 1e-6f) << "the rest value of a channel the library does not animate";
	EXPECT_NEAR(position("tip").Z, 7.0f, 1e-6f);
	player->animateNode(nullptr, 20400);
	EXPECT_NEAR(player->getTimelineCtrl()->getCurrentTime(), 800, 1);
	ASSERT_NE(player->getEventsManager(), nullptr);
	EXPECT_EQ(player->getEventsManager()->getEventTimeFromEventName("stepB"), 700);
	EXPECT_EQ(log.Names, (std::vector<std::string>{"stepA", "stepB"})) << "the events of the new library only";
	EXPECT_STREQ(player->getAnimationVisualSceneID(1), "vs");
}

TEST_F(AnimatorSetBlender, WeightsAreNormalisedInPlaceAndZeroWeightsFallBackToTheFirstAnimator)
{
	CSceneNodeAnimatorSet* walking = new CSceneNodeAnimatorSet(Set);
	CSceneNodeAnimatorSet* running = new CSceneNodeAnimatorSet(Set);
	running->setCurrentAnimation(1);
	// Selecting run starts it at 400 ms in its clip. Widening the range leaves that time as it is,
	// so run stays 400 ms ahead of walk.
	running->getTimelineCtrl()->setRange(0, 1000, true);
	CSceneNodeAnimatorBlender* blender = new CSceneNodeAnimatorBlender();
	blender->addAnimator(walking);
	blender->addAnimator(running);
	walking->drop();
	running->drop();
	// Compiling points the animators at the blender's buffer, and attaching the blender to Root
	// then binds its own targets to the scene nodes. Values thus pass from animator to buffer to
	// node.
	blender->compile(nullptr);
	Root->addAnimator(blender);
	blender->drop();
	ASSERT_EQ(blender->getTarget(0), Root->getSceneNodeFromUID("hip"));
	EXPECT_EQ(walking->getTarget(0), blender->getValueSlot(0)) << "the animators write into the buffer";
	// The slots of one target lie side by side, one per animator. A position takes three floats,
	// so the second slot starts 12 bytes on.
	EXPECT_EQ(running->getTarget(0), static_cast<u8*>(blender->getValueSlot(0)) + 12);

	// The weights add up to 0.5, and dividing each by that sum gives 0.5 and 0.5, which getWeight
	// then returns.
	blender->setWeight(0, 0.25f);
	blender->setWeight(1, 0.25f);
	blender->animateNode(nullptr, 5000);
	blender->animateNode(nullptr, 5200);
	EXPECT_FLOAT_EQ(blender->getWeight(0), 0.5f);
	EXPECT_FLOAT_EQ(blender->getWeight(1), 0.5f);
	// Walk at 200 ms: +200; run at 400 + 200 ms: -600.
	EXPECT_NEAR(position("hip").X, 0.5f * 200.0f + 0.5f * -600.0f, 1e-3f);

	// With a sum of zero there is nothing to divide by, so the weights become 1 and 0. Both times
	// are noted first to show that neither animator advances in that update.
	blender->setWeight(0, 0.0f);
	blender->setWeight(1, 0.0f);
	const int walkTime = walking->getTimelineCtrl()->getCurrentTime();
	const int runTime = running->getTimelineCtrl()->getCurrentTime();
	blender->animateNode(nullptr, 5500);
	EXPECT_FLOAT_EQ(blender->getWeight(0), 1.0f);
	EXPECT_FLOAT_EQ(blender->getWeight(1), 0.0f);
	EXPECT_EQ(walking->getTimelineCtrl()->getCurrentTime(), walkTime) << "weight 0: not evaluated";
	EXPECT_EQ(running->getTimelineCtrl()->getCurrentTime(), runTime);
	// Walk moves the hip one unit per millisecond, so its last X equals its last time.
	EXPECT_NEAR(position("hip").X, static_cast<f32>(walkTime), 1e-3f) << "animator 0's last values at full weight";
}

TEST_F(AnimatorSetBlender, AChannelTheSecondAnimatorLacksBlendsTheFirstAnimatorsValue)
{
	CSceneNodeAnimator* walking = Walk.constructAnimator();
	CSceneNodeAnimator* running = Run.constructAnimator();
	ASSERT_NE(walking, nullptr);
	ASSERT_NE(running, nullptr);
	CSceneNodeAnimatorBlender* blender = new CSceneNodeAnimatorBlender();
	blender->addAnimator(walking);
	blender->addAnimator(running);
	walking->drop();
	running->drop();
	blender->compile(nullptr);
	ASSERT_EQ(blender->getTargetCount(), 2);
	// Target 1 is the tip. Floats 0 to 2 belong to walk and 3 to 5 to run, so index 3 is the X
	// that run would write.
	const f32* tipSlots = static_cast<const f32*>(blender->getValueSlot(1));
	EXPECT_EQ(tipSlots[3], 0.0f) << "the second slot of the tip stays zero after compile";
	Root->addAnimator(blender);
	blender->drop();
	running->getTimelineCtrl()->setRange(0, 1000, true);

	blender->setWeight(0, 0.5f);
	blender->setWeight(1, 0.5f);
	blender->animateNode(nullptr, 0);
	blender->animateNode(nullptr, 500);
	// Walk is at 500 ms and run at 400 + 500 = 900 ms, which blends to -200.
	EXPECT_NEAR(position("hip").X, 0.5f * 500.0f + 0.5f * -900.0f, 1e-3f);
	// Walk alone supplies the tip, 100 * 0.5 = 50. Mixing in run's zero slot at half weight would
	// give 25.
	EXPECT_NEAR(position("tip").X, 50.0f, 1e-3f) << "not halved toward zero";
}
