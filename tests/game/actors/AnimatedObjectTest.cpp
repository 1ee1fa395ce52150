// The animated object over kvmodel fixtures (clips "short" 0-100 and "long" 101-1101 of one
// timeline, events at 0, 50, 100 and 600 ms): its own clock, the intervals it dispatches, clip
// ends, names, root motion and its 9-byte play record.
#include <cstring>
#include <string>
#include <vector>

#include "AnimatedObjectFixture.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/io/IReadFile.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using actortest::actorModel;
using actortest::CRecordingObject;
using core::vector3df;

namespace
{

class AnimatedObject : public actortest::ActorScene
{
protected:
	bool load(IAnimatedObject& object)
	{
		return object.LoadMeshAndAnimator(Driver, nullptr, actorModel("actor_clips").c_str(), nullptr);
	}
	scene::ISceneNode* mover(IAnimatedObject& object) { return object.GetMeshNode()->getSceneNodeFromName("mover"); }
};

//! Accepts a fixed number of bytes, then refuses.
class CAnimShortWriteFile : public io::IWriteFile
{
public:
	explicit CAnimShortWriteFile(u32 room) : Room(room) {}
	s32 write(const void*, u32 count) override
	{
		const u32 n = count < Room ? count : Room;
		Room -= n;
		return static_cast<s32>(n);
	}
	void flush() override {}
	bool seek(long, bool) override { return false; }
	long getPos() const override { return 0; }
	const char* getFileName() const override { return "<short>"; }
	const char* getFullPath() const override { return "<short>"; }
	u32 Room;
};

io::IReadFile* animRecordFile(const std::vector<u8>& bytes)
{
	u8* copy = new u8[bytes.size() + 1];
	std::memcpy(copy, bytes.data(), bytes.size());
	return io::createMemoryReadFile(copy, static_cast<long>(bytes.size()), "<record>", true);
}

} // namespace

TEST_F(AnimatedObject, ALoopingClipDispatchesBothWrappedIntervalsAndSkipsWholeLoops)
{
	CRecordingObject object;
	ASSERT_TRUE(load(object));
	ASSERT_TRUE(object.SetAnim("short", true));
	EXPECT_EQ(object.GetAnimLength(), 100);
	object.UpdateAnim(80);
	EXPECT_EQ(object.Events, (std::vector<std::string>{"ev_start", "ev_mid"}));
	object.Events.clear();
	// 80 + 40 wraps to 20: (s + 80, e) then (s, s + 20).
	object.UpdateAnim(40);
	EXPECT_EQ(object.GetAnimTime(), 20);
	EXPECT_EQ(object.Events, (std::vector<std::string>{"ev_end", "ev_start"}));
	EXPECT_EQ(object.Loops, 1);
	EXPECT_TRUE(object.IsEnded());
	// 250 ms from 0: time 50 and only (s, s + 50).
	CRecordingObject skipping;
	ASSERT_TRUE(load(skipping));
	skipping.SetAnim(0, true);
	skipping.UpdateAnim(250);
	EXPECT_EQ(skipping.GetAnimTime(), 50);
	EXPECT_EQ(skipping.Events, (std::vector<std::string>{"ev_start", "ev_mid"}));
}

TEST_F(AnimatedObject, AClipPlayedOnceStaysOnItsLastFrameAndReportsItsEndEveryUpdate)
{
	CRecordingObject object;
	ASSERT_TRUE(load(object));
	object.SetAnim(0, false);
	object.UpdateAnim(150);
	EXPECT_EQ(object.GetAnimTime(), 99);
	EXPECT_EQ(object.Loops, 1);
	EXPECT_EQ(object.Switches, 1);
	EXPECT_TRUE(object.IsEnded());
	object.UpdateAnim(10);
	EXPECT_EQ(object.Loops, 2);
	// SetLoop clears the end flag; a suspended object stands still.
	object.SetLoop(false);
	EXPECT_FALSE(object.IsEnded());
	object.SetSuspended(true);
	object.UpdateAnim(10);
	EXPECT_EQ(object.Loops, 2);
}

TEST_F(AnimatedObject, TheMeshIsPosedFromThePlayingClipOfTheSharedTimeline)
{
	CRecordingObject object;
	ASSERT_TRUE(load(object));
	ASSERT_TRUE(object.SetAnim("long", true));
	// A hidden mesh is not posed, but its clock and events run.
	object.GetMeshNode()->setVisible(false);
	object.UpdateAnim(400);
	EXPECT_EQ(object.GetAnimTime(), 400);
	EXPECT_NEAR(mover(object)->getPosition().X, 0.0f, 1e-3f);
	EXPECT_TRUE(object.Events.empty());
	object.UpdateAnim(100);
	EXPECT_EQ(object.Events, (std::vector<std::string>{"ev_long"}));
	object.GetMeshNode()->setVisible(true);
	object.UpdateAnim(0);
	// Position 601 of the timeline: half way from (0,0,0) at 101 to (100,50,0) at 1101.
	EXPECT_NEAR(mover(object)->getPosition().X, 50.0f, 1e-3f);
	EXPECT_NEAR(mover(object)->getPosition().Y, 25.0f, 1e-3f);
}

TEST_F(AnimatedObject, ANegativeSpeedPlaysBackwardsAndIsSavedAsAForwardPlay)
{
	CRecordingObject object;
	ASSERT_TRUE(load(object));
	ASSERT_TRUE(object.SetAnimWithSpeed("long", -2.0f, false));
	object.UpdateAnim(100);
	EXPECT_TRUE(object.GetAnim().m_bReverse);
	EXPECT_EQ(object.GetAnim().GetPlayPosition(), 1101 - 200);
	EXPECT_NEAR(mover(object)->getPosition().X, 80.0f, 1e-3f);
	io::CMemoryWriteFile saved;
	ASSERT_TRUE(object.Save(&saved));
	ASSERT_EQ(saved.getBufferSize(), 9u);
	CRecordingObject restored;
	ASSERT_TRUE(load(restored));
	io::IReadFile* file = animRecordFile(std::vector<u8>(saved.getBuffer(), saved.getBuffer() + 9));
	EXPECT_TRUE(restored.Load(file));
	file->drop();
	EXPECT_EQ(restored.GetAnim().m_nIndex, 1);
	EXPECT_FLOAT_EQ(restored.GetAnim().m_fSpeed, 2.0f);
	EXPECT_FALSE(restored.GetAnim().m_bReverse);
	EXPECT_FALSE(restored.GetAnim().m_bLoop);
}

TEST_F(AnimatedObject, ACutPlayRecordIsRefusedAndAFullDiskFailsTheSave)
{
	CRecordingObject object;
	ASSERT_TRUE(load(object));
	object.SetAnim(1, true);
	for (u32 room : {0u, 4u, 8u})
	{
		CAnimShortWriteFile full(room);
		EXPECT_FALSE(object.Save(&full)) << room;
	}
	// Index 0, speed 3 and the loop byte missing: nothing changes.
	const std::vector<u8> cut = {0, 0, 0, 0, 0, 0, 0x40, 0x40};
	io::IReadFile* file = animRecordFile(cut);
	EXPECT_FALSE(object.Load(file));
	file->drop();
	EXPECT_EQ(object.GetAnim().m_nIndex, 1);
	EXPECT_FLOAT_EQ(object.GetAnim().m_fSpeed, 1.0f);
}

TEST_F(AnimatedObject, NamesQueriesAndEventCountsFollowTheTimeline)
{
	CRecordingObject object;
	ASSERT_TRUE(load(object));
	EXPECT_STREQ(object.GetPlayAniName(), "null");
	EXPECT_STREQ(object.GetAnimNameFromIndex(2), "none");
	EXPECT_STREQ(object.GetAnimNameFromIndex(1), "long");
	EXPECT_TRUE(object.HasAnims());
	// An unknown name plays clip 0; with a speed it changes nothing.
	object.SetAnim(1, false);
	EXPECT_FALSE(object.SetAnim("nothing", true));
	EXPECT_EQ(object.GetAnim().m_nIndex, 0);
	EXPECT_EQ(object.GetAnim().m_szName[0], '\0');
	EXPECT_FALSE(object.SetAnimWithSpeed("nothing", 2.0f, true));
	EXPECT_EQ(object.GetAnim().m_nIndex, 0);
	EXPECT_STREQ(object.GetPlayAniName(), "short");
	ASSERT_TRUE(object.SetAnim("SHORT", false));
	EXPECT_STREQ(object.GetAnim().m_szName, "SHORT");
	// Events at the clip's start and end count; those behind the play position do not.
	EXPECT_EQ(object.GetEventCountFromEventName("ev_start"), 1);
	EXPECT_EQ(object.GetEventCountFromEventName("ev_end"), 1);
	EXPECT_EQ(object.GetEventCountFromEventName("ev_long"), 0);
	object.UpdateAnim(60);
	EXPECT_EQ(object.GetCurEventCountFromEventName("ev_mid"), 0);
	EXPECT_EQ(object.GetCurEventCountFromEventName("ev_end"), 1);
	EXPECT_TRUE(object.IsGoingToLoop(40));
	EXPECT_FALSE(object.IsGoingToLoop(39));
	// Without an animator every name is empty.
	CRecordingObject empty;
	EXPECT_STREQ(empty.GetPlayAniName(), "");
	EXPECT_STREQ(empty.GetAnimNameFromIndex(0), "");
	EXPECT_EQ(empty.GetEventCountFromEventName("ev_start"), 0);
}

TEST_F(AnimatedObject, TheClipNameStaysTerminatedAtItsLimit)
{
	TAnim anim;
	const std::string longName(40, 'w');
	anim.SetName(longName.c_str());
	EXPECT_EQ(std::strlen(anim.m_szName), TAnim::NAME_LENGTH);
	TAnim copy = anim;
	EXPECT_EQ(std::string(copy.m_szName) + "_idle", std::string(32, 'w') + "_idle");
}

TEST_F(AnimatedObject, RootMotionReportsTheMotionNodesStepsAndWrapsTheLoop)
{
	CRecordingObject object;
	ASSERT_TRUE(load(object));
	object.SetMotionNode(Scene, "mover");
	object.RegisterMotionAnim(1);
	ASSERT_TRUE(object.IsMotionData(1));
	EXPECT_FALSE(object.IsMotionData(0));
	EXPECT_FALSE(object.IsMotionData(-1));
	const TMotionAnimData* motion = object.GetMotionData(1);
	EXPECT_NEAR(motion->m_vEnd.X, 100.0f, 1e-3f);
	EXPECT_NEAR(motion->m_vEnd.Y, 50.0f, 1e-3f);
	object.SetAnimWithMotion(1, true);
	object.UpdateAnim(500);
	EXPECT_NEAR(object.Motion.X, 50.0f, 1e-3f);
	EXPECT_NEAR(object.Motion.Y, 25.0f, 1e-3f);
	// The motion node's y goes back to the record's start y.
	EXPECT_NEAR(mover(object)->getPosition().Y, 0.0f, 1e-3f);
	// Wrapping adds the whole clip's travel: 500 + 600 = 1100 → 100.
	object.UpdateAnim(600);
	EXPECT_EQ(object.GetAnimTime(), 100);
	EXPECT_NEAR(object.Motion.X, 110.0f, 1e-2f);
}
