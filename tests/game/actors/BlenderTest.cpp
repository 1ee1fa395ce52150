// Cross-fades of the blender object over the kvmodel fixture "actor_clips" (clips "short"
// 0-100 and "long" 101-1101 moving the node "mover"), and the cinematic bases.
#include <string>
#include <vector>

#include "AnimatedObjectFixture.h"
#include "collada/animation/CSceneNodeAnimatorBlender.h"
#include "collada/animation/STriggeredEvent.h"
#include "game/actors/CCinematicAnimatedWithBlenderObject.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using actortest::actorModel;

namespace
{

// Records what the object reports while it plays: Loops counts the clip end reports, Events keeps
// the event names in the order they came. A test clears Events before the step it wants to look
// at.
class CBlendRecorder : public CCinematicAnimatedWithBlenderObject
{
public:
	void OnLoop() override { ++Loops; }
	void EventsCallback(const collada::STriggeredEvent& event) override { Events.push_back(event.Name); }
	int Loops = 0;
	std::vector<std::string> Events;
};

class Blender : public actortest::ActorScene
{
protected:
	// The one file serves as mesh and as animation set. Asking for the blender too makes a set
	// that built no fade machinery fail here, before a test dereferences GetBlender().
	bool load(CBlendRecorder& object)
	{
		const std::string file = actorModel("actor_clips");
		return object.LoadMeshAndAnimator(Driver, nullptr, file.c_str(), file.c_str()) && object.GetBlender();
	}
	// Needs a loaded object, since the mesh node is used without a null check.
	static scene::ISceneNode* mover(IAnimatedObject& object)
	{
		return object.GetMeshNode()->getSceneNodeFromName("mover");
	}
};

} // namespace

TEST_F(Blender, AFadeOf300KeepsNinetyPercentAndMixesTheTwoClipsByItsWeights)
{
	CBlendRecorder object;
	ASSERT_TRUE(load(object));
	object.SetAnim(1, true);
	object.UpdateAnim(400);
	// Starting a fade of 300 already takes a tenth off, so 270 remain. The step of 30 below leaves
	// 240, and 240 / 300 gives the old clip its weight of 0.8 in slot 0, the new one 0.2 in slot
	// 1.
	object.SetAnimFromCurrentAnim(0, true, false, 300, 3);
	EXPECT_EQ(object.GetFadeRemaining(), 270);
	EXPECT_EQ(object.GetFadeTotal(), 300);
	EXPECT_EQ(object.GetPrevAnim().m_nIndex, 1);
	object.UpdateAnim(30);
	EXPECT_NEAR(object.GetBlender()->getWeight(0), 0.8f, 1e-5f);
	EXPECT_NEAR(object.GetBlender()->getWeight(1), 0.2f, 1e-5f);
	EXPECT_EQ(object.GetPrevAnim().m_nTime, 430);
	EXPECT_EQ(object.GetAnimTime(), 30);
	// 0.8 of "long" at 531 (43, 21.5) and 0.2 of "short" at 30 (3, 1.5).
	EXPECT_NEAR(mover(object)->getPosition().X, 35.0f, 0.25f);
	// X is 0.8 * 43 + 0.2 * 3 = 35, and Y is 0.8 * 21.5 + 0.2 * 1.5 = 17.5.
	EXPECT_NEAR(mover(object)->getPosition().Y, 17.5f, 0.25f);
	// The update that takes the fade to 0 is a plain one.
	object.UpdateAnim(240);
	EXPECT_EQ(object.GetFadeRemaining(), 0);
	// The new clip stood at 30 and gets the full 240: 270 wraps in a clip of 100 to 70, where
	// "short" alone puts the node at x = 7.
	EXPECT_EQ(object.GetAnimTime(), 70);
	EXPECT_NEAR(mover(object)->getPosition().X, 7.0f, 0.15f);
}

TEST_F(Blender, ModeZeroFreezesBothClocksAndDispatchesNothing)
{
	CBlendRecorder object;
	ASSERT_TRUE(load(object));
	object.SetAnim(1, true);
	object.UpdateAnim(400);
	object.Events.clear();
	object.SetAnimFromCurrentAnim(0, true, false, 300, 0);
	object.UpdateAnim(30);
	EXPECT_EQ(object.GetPrevAnim().m_nTime, 400);
	EXPECT_EQ(object.GetAnimTime(), 0);
	EXPECT_TRUE(object.Events.empty());
	// Mode 1 runs only the old clock.
	object.SetAnimFromCurrentAnim(0, true, false, 300, 1);
	// The second switch fades from clip 0, which mode 0 had left at time 0, so the old clock now
	// reads 30 and not 430.
	object.UpdateAnim(30);
	EXPECT_EQ(object.GetPrevAnim().m_nTime, 30);
	EXPECT_EQ(object.GetAnimTime(), 0);
}

TEST_F(Blender, ANewClipThatWrapsDuringTheFadeMakesNoEndReport)
{
	CBlendRecorder object;
	ASSERT_TRUE(load(object));
	object.SetAnim(1, true);
	// Of the 1000, 900 remain at the start and 780 after the two steps of 60, so the wrap from 60
	// to 120, read as 20, falls well inside the fade. Its events still arrive, but OnLoop stays
	// silent.
	object.SetAnimFromCurrentAnim(0, true, false, 1000, 2);
	object.UpdateAnim(60);
	object.Events.clear();
	object.UpdateAnim(60);
	EXPECT_EQ(object.GetAnimTime(), 20);
	EXPECT_EQ(object.Loops, 0);
	EXPECT_EQ(object.Events, (std::vector<std::string>{"ev_end", "ev_start"}));
	// After the fade the plain steps report ends again.
	for (int i = 0; i < 10; ++i)
		object.UpdateAnim(100);
	EXPECT_GT(object.Loops, 0);
}

TEST_F(Blender, NoFadeWithoutFadeTimeOrWithoutAPlayingClip)
{
	CBlendRecorder object;
	ASSERT_TRUE(load(object));
	// Nothing plays yet, so there is no clip to fade from and "long" starts at once in spite of
	// the 500.
	object.SetAnimFromCurrentAnim_StringWithSpeed("long", true, 1.0f, 500, 3);
	EXPECT_EQ(object.GetFadeRemaining(), 0);
	EXPECT_STREQ(object.GetAnim().m_szName, "long");
	// A fade time of 0 switches directly. The clip does not loop, and passing its end at 100 with
	// a step of 150 is reported once.
	object.SetAnimFromCurrentAnim(0, false, false, 0, 3);
	object.UpdateAnim(150);
	EXPECT_EQ(object.Loops, 1);
	// An unknown name keeps the playing clip and fades from it to itself.
	object.SetAnimFromCurrentAnim_String("nothing", true, 300, 3);
	EXPECT_EQ(object.GetAnim().m_nIndex, 0);
	EXPECT_EQ(object.GetFadeRemaining(), 270);
	EXPECT_TRUE(object.IsAnimationName("short"));
	EXPECT_FALSE(object.AnimationExistence("nothing"));
}

TEST_F(Blender, AnAnimationFileThatFailsBuildsNoFadeMachinery)
{
	CBlendRecorder object;
	ASSERT_TRUE(object.LoadMesh(Driver, nullptr, actorModel("actor_clips").c_str()));
	object.LoadAnimator(actorModel("missing_animation").c_str());
	EXPECT_EQ(object.GetBlender(), nullptr);
	// Switching to a real set keeps the mesh and plays nothing until asked.
	scene::ISceneNode* mesh = object.GetMeshNode();
	// A position unlike the default shows that the switch keeps the same node and its placement,
	// and does not build a fresh mesh.
	mesh->setPosition(core::vector3df(5, 6, 7));
	object.SwtichAnimationSet(actorModel("actor_clips").c_str());
	EXPECT_EQ(object.GetMeshNode(), mesh);
	EXPECT_EQ(mesh->getPosition(), core::vector3df(5, 6, 7));
	EXPECT_NE(object.GetBlender(), nullptr);
	EXPECT_EQ(object.GetAnim().m_nIndex, -1);
	EXPECT_TRUE(object.HasAnims());
}

TEST_F(Blender, OnlyTheJoinedCinematicObjectCallsItselfAnimated)
{
	CCinematicObject plain;
	EXPECT_FALSE(plain.IsAnimated());
	EXPECT_FALSE(plain.IsAnimatedWithBlender());
	CBlendRecorder joined;
	// Asking through the base reference proves that the answers come from the joined class by
	// virtual dispatch.
	const CCinematicObject& asCinematic = joined;
	EXPECT_TRUE(asCinematic.IsAnimated());
	EXPECT_TRUE(asCinematic.IsAnimatedWithBlender());
}
