// The animator base: timeline controller plumbing, clip selection and binding.
#include <gtest/gtest.h>

#include "SceneTestNodes.h"

using namespace scenetest;

TEST(SceneNodeAnimator, FreshAnimatorDefaults)
{
	CScriptedAnimator* a = new CScriptedAnimator();
	EXPECT_EQ(ESNAT_UNKNOWN, a->getType());
	EXPECT_EQ(10u, static_cast<u32>(a->getType()));
	EXPECT_EQ(0, a->getLength());
	EXPECT_EQ(nullptr, a->getTimelineCtrl());
	EXPECT_FALSE(a->isEventReceiverEnabled());
	EXPECT_FALSE(a->onEvent(SEvent()));
	EXPECT_STREQ("cameraMaya", SceneNodeAnimatorTypeNames[ESNAT_CAMERA_MAYA]);
	// The entry at 9 is null, so a walk through the names can end there; the unknown type, 10,
	// lies beyond it and has no name to look up.
	EXPECT_EQ(nullptr, SceneNodeAnimatorTypeNames[9]);
	a->drop();
}

// The creator holds one reference and the animator one, hence 2. Setting the same controller again
// must leave that balance, and setting null gives the animator's reference back.
TEST(SceneNodeAnimator, SameControllerTwiceKeepsItsCount)
{
	CListTimeline* clock = new CListTimeline({"idle"});
	CScriptedAnimator* a = new CScriptedAnimator();
	a->setTimelineCtrl(clock);
	EXPECT_EQ(2, clock->getReferenceCount());
	a->setTimelineCtrl(clock);
	EXPECT_EQ(2, clock->getReferenceCount());
	a->setTimelineCtrl(nullptr);
	EXPECT_EQ(1, clock->getReferenceCount());
	EXPECT_EQ(nullptr, a->getTimelineCtrl());
	a->setTimelineCtrl(clock);
	a->drop();
	// The animator's destruction released its reference.
	EXPECT_EQ(1, clock->getReferenceCount());
	clock->drop();
}

// Names match without regard to case, so "walk" finds "Walk" at index 1. An unknown name returns
// -1 and leaves the current clip as it was.
TEST(SceneNodeAnimator, ClipsByNameAndIndexGoThroughTheController)
{
	CListTimeline* clock = new CListTimeline({"idle", "Walk", "run"});
	CScriptedAnimator* a = new CScriptedAnimator();
	a->setTimelineCtrl(clock);
	EXPECT_EQ(1, a->setAnimationClip("walk"));
	EXPECT_EQ(1, clock->Current);
	EXPECT_EQ(-1, a->setAnimationClip("swim"));
	EXPECT_EQ(1, clock->Current);
	EXPECT_EQ(2, a->getAnimationClipIndex("RUN"));
	EXPECT_EQ(-1, a->getAnimationClipIndex("swim"));
	a->setAnimationClip(0);
	EXPECT_EQ(0, clock->Current);
	// The animator's own reference keeps the controller alive until the animator goes.
	clock->drop();
	a->drop();
}

TEST(SceneNodeAnimator, ClipCallsWithoutAControllerDoNothing)
{
	CScriptedAnimator* a = new CScriptedAnimator();
	a->setAnimationClip(3);
	EXPECT_EQ(-1, a->setAnimationClip("walk"));
	EXPECT_EQ(-1, a->getAnimationClipIndex("walk"));
	a->drop();
}

// Adding null and removing an animator twice do nothing, so just one bind and one unbind are
// logged. The unbind sees 2 references, the test's and the node's: the node lets go only
// afterwards, so the animator is still alive during the call.
TEST(SceneNodeAnimator, BindOnAddAndUnbindBeforeTheNodesRelease)
{
	CEmptySceneNode* node = new CEmptySceneNode();
	node->setName("n");
	CScriptedAnimator* a = new CScriptedAnimator();
	node->addAnimator(nullptr);
	node->addAnimator(a);
	node->removeAnimator(a);
	node->removeAnimator(a);
	const std::vector<std::string> expected = {"bind n", "unbind n refs 2"};
	EXPECT_EQ(expected, a->Events);
	EXPECT_EQ(1, a->getReferenceCount());
	EXPECT_TRUE(node->getAnimators().empty());

	// A cloned node runs clones of the animators, each bound once.
	node->addAnimator(a);
	ISceneNode* copy = node->clone();
	ASSERT_EQ(1u, copy->getAnimators().size());
	CScriptedAnimator* cloned = static_cast<CScriptedAnimator*>(copy->getAnimators().front());
	EXPECT_EQ(std::vector<std::string>{"bind n"}, cloned->Events);
	// Only the copied node holds the clone, so it is released together with that node.
	EXPECT_EQ(1, cloned->getReferenceCount());
	copy->drop();
	node->drop();
	a->drop();
}
