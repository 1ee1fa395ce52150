// How emitters supply their output sources: chunk sizes and buffers, borrowed memory, the
// deferred open of asynchronous emitters and the play cursor.

#include <set>

#include "PlayFixture.h"
#include "SoxTones.h"

using namespace auvra;
using auvratest::PlayTest;

namespace
{

// Checks how sound data travels from a data source through an emitter to its output source. Sounds
// are played with passes run by hand, and the address and size of the uploads recorded by the
// driver's last source show whether data was copied into buffers or lent. Further tests follow an
// emitter whose opening is put off to a pass, and the play cursor while playing and paused.
class AuvraFeeding : public PlayTest
{
};

// A quarter second of 22050 Hz mono is 11025 bytes, cut to whole frames; the source holds
// three chunks, so the emitter cycles through four buffers of its own.
TEST_F(AuvraFeeding, AFileSoundIsFedInQuarterSecondsThroughOneBufferMoreThanTheSourceHolds)
{
	const std::string path = auvratest::soxTone("tone2s_m16_22050.raw", 22050, 1, "synth 2 sine 440");
	ASSERT_FALSE(path.empty());
	// Two seconds at 22050 Hz are 44100 frames, or 88200 bytes.
	TrackParams format = {1, 22050, 16, 44100};
	DataHandle sound = engine->LoadDataSource(1, const_cast<char*>(path.c_str()), 0, &format, 2);
	EmitterHandle e = engine->CreateEmitter(sound, 0, nullptr);
	engine->Play(e, false, 0.0f);
	// Up to 15 seconds of passes for a two-second sound, so a stalled feed ends in the assertion
	// below.
	for (int i = 0; i < 300 && !engine->IsDone(e); ++i)
		pass(0.05f);
	ASSERT_TRUE(engine->IsDone(e));
	const std::vector<std::pair<void*, int>> uploads = driver->LastSource()->Uploads();
	// Eight chunks of 11024 bytes make 88192, which leaves 8 bytes, or four frames, for a ninth.
	ASSERT_EQ(9u, uploads.size());
	std::set<void*> buffers;
	for (std::size_t i = 0; i < uploads.size(); ++i)
	{
		EXPECT_EQ(i < 8 ? 11024 : 88200 - 8 * 11024, uploads[i].second) << i;
		buffers.insert(uploads[i].first);
	}
	EXPECT_EQ(4u, buffers.size());
}

TEST_F(AuvraFeeding, ASoundInMemoryIsLentToTheSourceWithoutACopy)
{
	DataHandle sound = monoDc(4800);
	const unsigned char* memory;
	{
		// Held while the data object is in use and released at the end of the block, before the
		// emitter is created and played.
		AccessController::Read access(engine->GetDataAccess());
		StreamInterface* stream = engine->GetDataObject(sound)->GetStream();
		StreamCursorInterface* cursor = stream->CreateNewCursor();
		unsigned char* at = nullptr;
		// ReadRef hands out a pointer into the stream's own memory, so its first address can be
		// compared with the upload.
		ASSERT_EQ(16, cursor->ReadRef(at, 16));
		memory = at;
		stream->DestroyCursor(cursor);
	}
	EmitterHandle e = engine->CreateEmitter(sound, 0, nullptr);
	engine->Play(e, false, 0.0f);
	pass();
	const std::vector<std::pair<void*, int>> uploads = driver->LastSource()->Uploads();
	ASSERT_EQ(1u, uploads.size());
	EXPECT_EQ(memory, uploads[0].first) << "the source plays the data source's own bytes";
	// 4800 mono frames of 16 bits are 9600 bytes.
	EXPECT_EQ(9600, uploads[0].second) << "the whole sound in one chunk";
}

TEST_F(AuvraFeeding, AnAsynchronousEmitterOpensItsCursorAtItsFirstTick)
{
	DataHandle sound = monoDc(4800);
	EmitterHandle e = engine->CreateEmitterAsync(sound, 0, nullptr);
	ASSERT_NE(-1, e.GetId());
	// The handle is valid straight away, but the emitter is not ready before a pass has opened it.
	EXPECT_FALSE(engine->IsReady(e));
	engine->Play(e, false, 0.0f);
	pass();
	EXPECT_TRUE(engine->IsReady(e));
	pass();
	EXPECT_EQ(1, engine->GetStatus(e));
	EXPECT_EQ(1u, driver->LastSource()->Uploads().size());
}

TEST_F(AuvraFeeding, ThePlayCursorSeeksAndStopsAPausedEmitter)
{
	DataHandle sound = monoDc(48000);
	EmitterHandle e = engine->CreateEmitter(sound, 0, nullptr);
	engine->Play(e, false, 0.0f);
	passes(10);
	EXPECT_NEAR(0.11f, engine->GetPlayCursor(e), 0.011f);
	engine->SetPlayCursor(e, 0.5f);
	// The new position is reported at once, before a pass has run.
	EXPECT_FLOAT_EQ(0.5f, engine->GetPlayCursor(e));
	passes(10);
	EXPECT_NEAR(0.6f, engine->GetPlayCursor(e), 0.011f);
	engine->SetPlayCursor(e, -1.0f);
	EXPECT_FLOAT_EQ(0.0f, engine->GetPlayCursor(e)) << "a negative time is the beginning";
	passes(2);
	EXPECT_EQ(1, engine->GetStatus(e)) << "a playing emitter plays on from there";

	engine->Pause(e, 0.0f);
	passes(2);
	ASSERT_EQ(2, engine->GetStatus(e));
	// Unlike the seeks above, a seek while paused ends the emitter: it goes to stopped instead of
	// waiting at the new position.
	engine->SetPlayCursor(e, 0.25f);
	passes(2);
	EXPECT_EQ(4, engine->GetStatus(e));
	EXPECT_TRUE(engine->IsDone(e));
}

} // namespace
