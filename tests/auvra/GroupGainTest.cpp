// Master and group gains, the emitter pass's clamp of its interval, suspending, operations
// on groups of emitters and the listener values sent to the driver.

#include "PlayFixture.h"

using namespace auvra;
using auvratest::PlayTest;

namespace
{

// Runs emitter passes by hand and compares what the engine reports with what its driver was told.
// playingIn starts a sound in a given group, and pass and passes then move time on. Setters and
// requests such as Stop take hold at once in what is stored, while an emitter's gain and finished
// state follow in later passes; several tests check both sides of that gap.
class AuvraGroups : public PlayTest
{
protected:
	EmitterHandle playingIn(int group)
	{
		// The handle is kept in the fixture so that the sound stays referenced after this helper
		// returns. Its 192000 frames are long enough to be still playing when the checks run.
		sounds.push_back(monoDc(48000 * 4, 8000, group));
		EmitterHandle e = engine->CreateEmitter(sounds.back(), 0, nullptr);
		engine->Play(e, false, 0.0f);
		return e;
	}

	std::vector<DataHandle> sounds;
};

TEST_F(AuvraGroups, AGroupFadeIsLinearOverTheFadeAndOneMillisecond)
{
	EmitterHandle three = playingIn(3);
	EmitterHandle other = playingIn(4);
	pass(0.1f);
	// Groups are chosen by a bit mask, bit n for group n, so this reaches group 3 and leaves group
	// 4 alone.
	engine->SetGroupGain(1u << 3, 0.5f, 1.0f);
	EXPECT_FLOAT_EQ(0.5f, engine->GetGroupGain(3)) << "the target at once";
	for (int k = 1; k <= 10; ++k)
	{
		pass(0.1f);
		// The fade lasts 1.001 s. After the first pass the gain is 1 - 0.5 * 0.1 / 1.001 =
		// 0.95005, and after the tenth 0.5005, just short of its target; the eleventh pass reaches
		// it.
		EXPECT_NEAR(1.0f - 0.5f * (0.1f * k / 1.001f), engine->GetGain(three), 1e-5) << k;
	}
	pass(0.1f);
	EXPECT_FLOAT_EQ(0.5f, engine->GetGain(three));
	EXPECT_FLOAT_EQ(1.0f, engine->GetGain(other));

	// A fade of 0 still lasts the extra millisecond, so the new gain shows after the next pass.
	engine->SetMasterGain(0.5f, 0.0f);
	pass(0.1f);
	EXPECT_FLOAT_EQ(0.25f, engine->GetGain(three)) << "master times group";
	EXPECT_FLOAT_EQ(0.5f, engine->GetGain(other));
}

TEST_F(AuvraGroups, GainsAreHeldBetweenZeroAndOne)
{
	engine->SetMasterGain(2.0f, 0.0f);
	EXPECT_FLOAT_EQ(1.0f, engine->GetMasterGain());
	engine->SetMasterGain(-1.0f, 0.0f);
	EXPECT_FLOAT_EQ(0.0f, engine->GetMasterGain());
	// The mask names all 32 groups, and group 31 is the last of them.
	engine->SetGroupGain(0xFFFFFFFFu, 3.0f, 0.0f);
	EXPECT_FLOAT_EQ(1.0f, engine->GetGroupGain(31));
	engine->SetGroupGain(0, 0.2f, 0.0f);
	EXPECT_FLOAT_EQ(1.0f, engine->GetGroupGain(0)) << "an empty mask changes nothing";
	// Indices on both sides of 0 to 31 answer 0 instead of reading outside the gains.
	EXPECT_FLOAT_EQ(0.0f, engine->GetGroupGain(32));
	EXPECT_FLOAT_EQ(0.0f, engine->GetGroupGain(-1));
}

TEST_F(AuvraGroups, ALongStallAdvancesEveryFadeByATenthOfASecond)
{
	EmitterHandle e = playingIn(2);
	pass(0.01f);
	engine->SetMasterGain(0.0f, 1.0f);
	// The interval of 5 s is cut to 0.1 s, so the gain falls to about 0.9. Uncut, the one-second
	// fade would have been over in this single pass.
	engine->UpdateEmitters(5.0f);
	EXPECT_NEAR(1.0f - 0.1f / 1.001f, engine->GetGain(e), 1e-5);
}

TEST_F(AuvraGroups, WhileSuspendedGainsAreStoredButNothingAdvances)
{
	EmitterHandle e = playingIn(2);
	pass();
	engine->Suspend();
	// Suspends are counted: two calls here need two resumes before anything advances.
	engine->Suspend();
	EXPECT_EQ(1, driver->suspends) << "only the outermost call reaches the driver";
	engine->SetGroupGain(1u << 2, 0.0f, 0.0f);
	EXPECT_FLOAT_EQ(0.0f, engine->GetGroupGain(2));
	engine->Stop(e, 0.0f);
	passes(5);
	EXPECT_FLOAT_EQ(1.0f, engine->GetGain(e));
	// 1 is the playing status, and the added bit 0x20 marks a stop that is waiting to be carried
	// out.
	EXPECT_EQ(0x21, engine->GetStatus(e)) << "the stop is asked for, not carried out";
	EXPECT_EQ(1, driver->LastSource()->GetState()) << "no tick ran";
	engine->Resume();
	EXPECT_TRUE(engine->IsSuspended());
	engine->Resume();
	EXPECT_FALSE(engine->IsSuspended());
	EXPECT_EQ(1, driver->resumes);
	// The count must not fall below zero, or a later suspend would not take effect.
	engine->Resume();
	EXPECT_EQ(1, driver->resumes) << "a resume without a suspend does nothing";
	passes(2);
	EXPECT_EQ(4, engine->GetStatus(e));
}

TEST_F(AuvraGroups, GroupOperationsReachEmittersCreatedSinceTheLastPass)
{
	EmitterHandle ticked = playingIn(1);
	pass();
	EmitterHandle pending = playingIn(5);
	EmitterHandle spared = playingIn(6);
	// The mask holds groups 1 and 5, one emitter from before the last pass and one from after it;
	// group 6 is left out as the control.
	engine->StopAllEmitters((1u << 1) | (1u << 5), 0.05f);
	EXPECT_FALSE(engine->IsPlaying(pending)) << "still in the pending table";
	EXPECT_TRUE(engine->IsPlaying(spared));
	passes(10);
	EXPECT_TRUE(engine->IsDone(ticked));
	EXPECT_TRUE(engine->IsPlaying(spared));

	engine->PauseAllEmitters(1u << 6, 0.0f);
	passes(2);
	EXPECT_EQ(2, engine->GetStatus(spared));
	engine->ResumeAllEmitters(1u << 6, 0.0f);
	passes(2);
	EXPECT_EQ(1, engine->GetStatus(spared));
}

TEST_F(AuvraGroups, PlayAllReplaysWithTheLoopFlagLastApplied)
{
	// Just 480 frames, so played once it would be over well within the 20 passes at the end.
	DataHandle shortSound = monoDc(480, 8000, 7);
	EmitterHandle looping = engine->CreateEmitter(shortSound, 0, nullptr);
	engine->Play(looping, true, 0.0f);
	passes(2);
	engine->StopAllEmitters(1u << 7, 0.0f);
	passes(3);
	EXPECT_TRUE(engine->IsDone(looping));
	// This call takes no loop flag, so the emitter has to remember the one from its own Play.
	engine->PlayAllEmitters(1u << 7, 0.0f);
	passes(20);
	EXPECT_TRUE(engine->IsPlaying(looping)) << "it loops again";
}

TEST_F(AuvraGroups, ChangedListenerValuesReachTheDriverOnceInTheirOrder)
{
	engine->Set3DListenerOrientation(0, 0, -1, 0, 1, 0);
	engine->Set3DListenerPosition(1, 2, 3);
	engine->Set3DGeneralParameteri(2, 4);
	engine->Set3DGeneralParameterf(0, 2.0f);
	engine->Set3DGeneralParameterf(7, 2.0f);
	pass();
	pass();
	// The second pass sends nothing, since no value changed in between, but it still counts as an
	// update of the driver.
	EXPECT_EQ((std::vector<int>{0, 2, 3, 5}), driver->Set3DTypes());
	EXPECT_EQ(2, driver->updates.load());
	float x, y, z;
	engine->Get3DListenerPosition(x, y, z);
	EXPECT_EQ(2.0f, y);
	Auvra3DGeneralParameters general;
	engine->Get3DGeneralParameter(general);
	EXPECT_EQ(4, general.distanceModel);
	EXPECT_EQ(2.0f, general.dopplerFactor);
}

} // namespace
