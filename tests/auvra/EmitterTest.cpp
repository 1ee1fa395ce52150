// Emitters: fades of play, pause, resume and stop, restarts, groups, 3D values, the end of
// a sound and the reclaiming of finished emitters.

#include "PlayFixture.h"
#include "auvra/AuvraTrace.h"

using namespace auvra;
using auvratest::PlayTest;
using auvratest::RecordingSource;

namespace
{

// Drives emitters through playing, fading, pausing, stopping and reclaiming, with update passes
// run by hand so that time moves in known steps. A test requests something from the engine, runs
// passes, then compares the engine's answers with what the output source received. In the status
// values checked here 1 is playing, 2 paused and 4 stopped, while 0x10 and 0x20 are added during a
// fade in or out. The step of 1/64 second is exact in binary, so fade sums can be compared without
// drift.
const float kTick = 1.0f / 64;

class AuvraEmitters : public PlayTest
{
protected:
	//! A playing emitter of a long constant sound, ticked once.
	EmitterHandle started(float fade = 0.0f)
	{
		// Kept in the fixture so that the data source is still held after this helper returns and
		// tests can compare its id.
		data = monoDc(48000 * 4);
		EmitterHandle e = engine->CreateEmitter(data, 0, nullptr);
		engine->Play(e, false, fade);
		pass(kTick);
		return e;
	}

	DataHandle data;
};

TEST_F(AuvraEmitters, PlayWithoutFadeIsAtFullGainOnTheNextTick)
{
	EmitterHandle e = started();
	EXPECT_FLOAT_EQ(1.0f, engine->GetGain(e));
	EXPECT_EQ(1, engine->GetStatus(e));
	EXPECT_TRUE(engine->IsPlaying(e));
	EXPECT_EQ(1, driver->LastSource()->GetState());
}

TEST_F(AuvraEmitters, PlayTracesItsStepsOnlyWithTheTraceSwitchOn)
{
	data = monoDc(4800);
	EmitterHandle e = engine->CreateEmitter(data, 0, nullptr);
	testing::internal::CaptureStdout();
	engine->Play(e, false, 0.0f);
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	SetTraceEnabled(true);
	testing::internal::CaptureStdout();
	// No pass has run since the first Play, yet the trace below takes the reset branch: the
	// request alone makes the emitter count as playing.
	engine->Play(e, false, 0.0f);
	const std::string traced = testing::internal::GetCapturedStdout();
	// The switch is a free function outside the fixture, so the test turns it off itself.
	SetTraceEnabled(false);
	// Compared character for character, so any change to the trace wording or its order has to be
	// made here too.
	EXPECT_EQ("      [qdr] Play!!!....\n"
			  "      [qdr] start of play internal.\n"
			  "      [qdr] valid emmitter\n"
			  "      [qdr] is in priority bank.\n"
			  "      [qdr] Valid priority bank\n"
			  "      [qdr] adding emmitter success!\n"
			  "      [qdr] Reset because is playing\n"
			  "      [qdr] calling emmitter Play....\n",
		traced);
}

TEST_F(AuvraEmitters, PlayWithAFadeRisesLinearlyOverTheFade)
{
	EmitterHandle e = started(0.5f);
	// One tick of 1/64 s in a fade of 1/2 s gives 1/32.
	EXPECT_FLOAT_EQ(1.0f / 32, engine->GetGain(e));
	EXPECT_EQ(0x11, engine->GetStatus(e)) << "fading in";
	passes(15, kTick);
	EXPECT_FLOAT_EQ(0.5f, engine->GetGain(e));
	// Now 32 ticks, 0.5 s, have passed: the gain is full, but the fade flag is cleared by the tick
	// after.
	passes(16, kTick);
	EXPECT_FLOAT_EQ(1.0f, engine->GetGain(e));
	EXPECT_EQ(0x11, engine->GetStatus(e)) << "done one tick after the end";
	pass(kTick);
	EXPECT_EQ(1, engine->GetStatus(e));
}

TEST_F(AuvraEmitters, PauseFadesOutThenPausesTheSourceAndResumeFadesBackIn)
{
	EmitterHandle e = started();
	engine->Pause(e, 0.3f);
	pass(kTick);
	EXPECT_EQ(0x21, engine->GetStatus(e)) << "fading out";
	// 0.3 s is 19.2 ticks. These bring the count to 20, just past the end of the fade, and the
	// source is paused by a later tick.
	passes(19, kTick);
	EXPECT_EQ(0x21, engine->GetStatus(e));
	pass(kTick);
	pass(kTick);
	EXPECT_EQ(2, engine->GetStatus(e));
	EXPECT_EQ(2, driver->LastSource()->GetState());
	EXPECT_FLOAT_EQ(0.0f, driver->LastSource()->GetGain());
	EXPECT_FALSE(engine->IsPlaying(e));

	engine->Resume(e, 0.3f);
	pass(kTick);
	EXPECT_EQ(0x11, engine->GetStatus(e));
	EXPECT_NEAR(kTick / 0.3f, engine->GetGain(e), 1e-5) << "from silence";
}

TEST_F(AuvraEmitters, AShorterStopShortensTheFadeAndALongerOneIsIgnored)
{
	struct Case
	{
		float first;
		float second;
		// Ticks counted from the second stop, one tick after the first.
		int stoppedAfter;
	};
	// A fade of 0.1 s is 6.4 ticks, so it is over at the 7th and the emitter stops at the 8th. In
	// the first case that is counted from the second stop, giving 8; in the second from the first
	// stop, giving 7. With equal lengths the first fade stays: 65 ticks less the one already run
	// is 64, where a restarted fade would give 65.
	for (const Case& c : {Case{1.0f, 0.1f, 8}, Case{0.1f, 2.0f, 7}, Case{1.0f, 1.0f, 64}})
	{
		SCOPED_TRACE(c.first);
		SCOPED_TRACE(c.second);
		EmitterHandle e = started();
		engine->Stop(e, c.first);
		pass(kTick);
		engine->Stop(e, c.second);
		int ticks = 0;
		// The limit of 200 turns a stop that never comes into a failed expectation instead of an
		// endless loop.
		while (engine->GetStatus(e) != 4 && ticks < 200)
		{
			pass(kTick);
			++ticks;
		}
		EXPECT_EQ(c.stoppedAfter, ticks);
		EXPECT_TRUE(engine->IsDone(e));
		engine->KillEmitter(e);
	}
}

TEST_F(AuvraEmitters, PlayingAPlayingEmitterRestartsItFromTheBeginning)
{
	EmitterHandle e = started();
	passes(20);
	EXPECT_NEAR(0.21f, engine->GetPlayCursor(e), 0.02f);
	engine->Play(e, false, 0.0f);
	passes(3);
	// Without the restart the cursor would have moved on beyond 0.21.
	EXPECT_NEAR(0.02f, engine->GetPlayCursor(e), 0.011f);
	EXPECT_EQ(1, engine->GetStatus(e));
}

TEST_F(AuvraEmitters, GroupsOutsideTheTableBecomeGroupZero)
{
	EmitterHandle e = started();
	EXPECT_EQ(2, engine->GetGroup(e)) << "from the data source";
	engine->SetGroup(e, 40);
	EXPECT_EQ(0, engine->GetGroup(e));
	// 31 is the highest group number that is kept.
	engine->SetGroup(e, 31);
	EXPECT_EQ(31, engine->GetGroup(e));
	engine->SetGroup(e, -1);
	EXPECT_EQ(0, engine->GetGroup(e));
}

TEST_F(AuvraEmitters, AFinishedEmitterLivesWhileAHandleHoldsItAndGoesInTheNextPass)
{
	DataHandle shortSound = monoDc(480);
	int64_t id;
	{
		EmitterHandle e = engine->CreateEmitter(shortSound, 0, nullptr);
		// Saved because the handle is gone by the time the list of deaths is checked.
		id = e.GetId();
		engine->Play(e, false, 0.0f);
		for (int i = 0; i < 10 && !engine->IsDone(e); ++i)
			pass();
		EXPECT_TRUE(engine->IsDone(e));
		passes(3);
		EXPECT_TRUE(engine->IsValid(e)) << "held by the handle";
		EXPECT_TRUE(deaths.empty());
	}
	// Dropping the last handle does not destroy the emitter by itself; the pass below does.
	EXPECT_EQ(1, emitterCount());
	pass();
	EXPECT_EQ(std::vector<int64_t>{id}, deaths);
	EXPECT_EQ(0, emitterCount());
	EXPECT_EQ(0u, driver->SourceCount()) << "its output source went with it";
}

TEST_F(AuvraEmitters, ALoopingEmitterNeverFinishes)
{
	DataHandle shortSound = monoDc(480);
	EmitterHandle e = engine->CreateEmitter(shortSound, 0, nullptr);
	engine->Play(e, true, 0.0f);
	passes(50);
	EXPECT_TRUE(engine->IsPlaying(e));
	EXPECT_FALSE(engine->IsDone(e));
	// The 480 frames are supplied again for every round, so the uploads keep growing although the
	// sound is short.
	EXPECT_GT(driver->LastSource()->Uploads().size(), 40u);
	// A loop has no end of its own, so an explicit stop is what makes it done.
	engine->Stop(e, 0.0f);
	passes(3);
	EXPECT_TRUE(engine->IsDone(e));
}

TEST_F(AuvraEmitters, AMonoEmitterSendsEachChangedValueOnceAndAStereoOneNone)
{
	EmitterHandle mono = started();
	RecordingSource* monoSource = driver->LastSource();
	// The first tick sends the full set of values, in ascending order and without a 7.
	EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10}), monoSource->Sent3DTypes());
	engine->Set3DEmitterPosition(mono, 1, 2, 3);
	engine->Set3DEmitterParameterf(mono, 7, 5.0f);
	passes(2);
	// Two passes add a single 8 for the new position, and parameter 7 adds nothing.
	EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 8}), monoSource->Sent3DTypes());
	float value = 0;
	engine->Get3DEmitterParameterf(mono, 7, value);
	EXPECT_EQ(5.0f, value) << "kept and reported only";
	engine->Get3DEmitterParameterf(mono, 2, value);
	EXPECT_EQ(100.0f, value) << "the default reference distance";
	float x = 0, y = 0, z = 0;
	engine->Get3DEmitterPosition(mono, x, y, z);
	EXPECT_EQ(3.0f, z);
	// The integer getter leaves its output alone for a parameter it does not supply, so the
	// caller's value survives.
	int untouched = 42;
	engine->Get3DEmitterParameteri(mono, 3, untouched);
	EXPECT_EQ(42, untouched);

	// 9600 interleaved samples make the 4800 stereo frames given in the format.
	std::vector<int16_t> stereo(9600, 100);
	DataHandle stereoData = memorySource(stereo, {2, 48000, 16, 4800});
	EmitterHandle two = engine->CreateEmitter(stereoData, 0, nullptr);
	engine->Play(two, false, 0.0f);
	engine->Set3DEmitterPosition(two, 1, 2, 3);
	passes(2);
	EXPECT_TRUE(driver->LastSource()->Sent3DTypes().empty());
}

TEST_F(AuvraEmitters, HandlesReachUserDataTheDataSourceAndEveryEmitter)
{
	EmitterHandle e = started();
	EXPECT_EQ(-1, engine->GetUserData(e));
	EmitterHandleUserData word = 77;
	engine->SetUserData(e, word);
	EXPECT_EQ(77, engine->GetUserData(e));
	EXPECT_EQ(data.GetId(), engine->GetData(e).GetId());
	// No pass follows its creation, so this emitter is still pending when the handles are listed.
	EmitterHandle pending = engine->CreateEmitter(data, 3, nullptr);
	EXPECT_EQ(3, engine->GetPriority(pending));
	EmitterHandle all[4];
	EXPECT_EQ(2, engine->GetAllEmitters(all, 4)) << "main table, then pending";
	EXPECT_EQ(e.GetId(), all[0].GetId());
	EXPECT_EQ(pending.GetId(), all[1].GetId());
	engine->KillEmitter(pending);
	// Killing takes effect at once, without a pass, even for a pending emitter.
	EXPECT_FALSE(engine->IsValid(pending));
	EXPECT_EQ(-1073741824, engine->GetPriority(pending));
	// A dead handle counts as done, so a loop waiting for the end also finishes.
	EXPECT_TRUE(engine->IsDone(pending));
	DataHandle none = engine->GetData(pending);
	EXPECT_EQ(-1, none.GetId());
}

TEST_F(AuvraEmitters, AnEmitterWithoutAUsableOutputFailsAndIsReclaimed)
{
	DataHandle invalid;
	EXPECT_EQ(-1, engine->CreateEmitter(invalid, 0, nullptr).GetId());
	// Creation still succeeds with this zero; the failure shows in the first pass after Play.
	int32_t noRecords = 0;
	DataHandle sound = monoDc(4800);
	EmitterHandle e = engine->CreateEmitter(sound, 0, &noRecords);
	ASSERT_NE(-1, e.GetId());
	engine->Play(e, false, 0.0f);
	pass();
	EXPECT_EQ(1u, deaths.size()) << "a failed emitter goes although a handle holds it";
	EXPECT_FALSE(engine->IsValid(e));
	EXPECT_EQ(0, engine->GetStatus(e));
}

} // namespace
