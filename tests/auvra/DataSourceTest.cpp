// Data sources over raw PCM made by sox: loading from memory and files, synchronously and on
// the source thread, conversions, release and the source pass.

#include <atomic>
#include <climits>

#include "EngineFixture.h"
#include "auvra/AuvraThread.h"
#include "tests/support/Patience.h"

using auvratest::EngineTest;

namespace
{
namespace datasource {

using namespace auvra;

// Exercises the life of a data source: a load creates it, at once or deferred to the source pass,
// handles keep it, and a pass reclaims it once it is released, failed or without handles. Most
// tests call the pass by hand, so the state before and after one pass can be checked; others run
// it on a thread through this function. New sources wait in a pending table until a pass merges
// them into the main one, and several tests depend on which table a source is in.
void sourcePass(void* engine, void*)
{
	static_cast<AuvraEngineInternal*>(engine)->UpdateSources();
}

class AuvraDataSources : public EngineTest
{
protected:
	//! Runs the source pass on its own thread until the condition holds (at most 20 s).
	template <typename Condition>
	bool passUntil(Condition done)
	{
		AuvraThread thread(sourcePass, engine, nullptr, "AuvraEngine::UpdateSources");
		pelune::test::waitUntil(done);
		thread.Stop();
		// The condition is evaluated again after the stop, so a wait that ran out of time gives
		// false.
		return done();
	}
};

TEST_F(AuvraDataSources, RawPcmLoadsFromMemoryAndFromAFile)
{
	DataHandle fromFile = loadMonoFile();
	DataHandle fromMemory = loadMonoMemory();
	for (DataHandle* h : {&fromFile, &fromMemory})
	{
		EXPECT_NE(-1, h->GetId());
		EXPECT_TRUE(engine->IsValid(*h));
		EXPECT_TRUE(engine->IsReady(*h));
		// The file holds 11025 frames at 22050 Hz, which is half a second.
		EXPECT_FLOAT_EQ(0.5f, engine->GetDuration(*h));
		EXPECT_EQ(monoBytes, streamBytes(*h));
		EXPECT_EQ(-1, engine->GetUid(*h));
		EXPECT_EQ(-1, engine->GetUserData(*h));
	}
	// Valid ids count up from 1 in the order of creation, and -1 marks a handle without a source.
	EXPECT_EQ(1, fromFile.GetId());
	EXPECT_EQ(2, fromMemory.GetId());
	engine->SetUid(fromFile, 7);
	DataHandleUserData word = 0x1234;
	engine->SetUserData(fromFile, word);
	EXPECT_EQ(7, engine->GetUid(fromFile));
	EXPECT_EQ(0x1234, engine->GetUserData(fromFile));
	engine->UpdateSources();
	EXPECT_TRUE(engine->IsReady(fromFile)) << "held by a handle, the pass keeps it";
	EXPECT_EQ(2, sourceCount());
}

// Each load kind, done by the source thread: plain, copied into memory, decoded to raw.
TEST_F(AuvraDataSources, AsynchronousLoadsFinishOnTheSourceThread)
{
	// These handles keep the finished sources alive through the passes of the later rounds;
	// without them the final count of 3 would not hold.
	std::vector<DataHandle> kept;
	for (AuvraSourceLoadingFlags kind : {AUVRA_LOAD_PLAIN, AUVRA_LOAD_MEMORY_COPY, AUVRA_LOAD_RAW})
	{
		SCOPED_TRACE(kind);
		TrackParams format = kStereo48000;
		const std::string path = auvratest::fixture("tone_s16_48000.raw");
		DataHandle h = engine->LoadDataSourceAsync(1, const_cast<char*>(path.c_str()), 0, &format, 3,
			kind | AUVRA_LOAD_ASYNC);
		ASSERT_TRUE(engine->IsValid(h));
		EXPECT_FALSE(engine->IsReady(h));
		EXPECT_EQ(0.0f, engine->GetDuration(h)) << "nothing is known while pending";
		ASSERT_TRUE(passUntil([&] { return engine->IsReady(h); }));
		EXPECT_FLOAT_EQ(0.25f, engine->GetDuration(h));
		// The read access must last as long as the raw object pointer is used, since the pointer
		// itself does not keep the source alive.
		AccessController::Read access(engine->GetDataAccess());
		DataObj* source = engine->GetDataObject(h);
		// Only the plain load still reads from the file (stream type 1); the other two kinds end
		// on a memory stream (type 0).
		EXPECT_EQ(kind == AUVRA_LOAD_PLAIN ? 1 : 0, source->GetStream()->GetType());
		EXPECT_EQ(3, source->GetGroup());
		kept.push_back(h);
	}
	EXPECT_EQ(3, sourceCount());
	EXPECT_EQ(auvratest::readFile(auvratest::fixture("tone_s16_48000.raw")), streamBytes(kept[2]));
}

TEST_F(AuvraDataSources, ConversionsMakeNewSourcesAndLeaveTheOldOne)
{
	DataHandle file = loadMonoFile(5);
	DataHandle ram = engine->ConvertToRamBufferSource(file);
	DataHandle raw = engine->ConvertToRawSource(file);
	ASSERT_TRUE(engine->IsReady(ram));
	ASSERT_TRUE(engine->IsReady(raw));
	EXPECT_EQ(3, sourceCount());
	for (DataHandle* h : {&ram, &raw})
	{
		EXPECT_EQ(monoBytes, streamBytes(*h));
		EXPECT_FLOAT_EQ(0.5f, engine->GetDuration(*h));
		AccessController::Read access(engine->GetDataAccess());
		DataObj* source = engine->GetDataObject(*h);
		// Both conversions end as a raw decoder over a memory stream and keep the group of the
		// source they came from.
		EXPECT_EQ(0, source->GetStream()->GetType());
		EXPECT_EQ(0, source->GetDecoder()->GetType());
		EXPECT_EQ(5, source->GetGroup());
	}
	EXPECT_EQ(monoBytes, streamBytes(file));
	AccessController::Read access(engine->GetDataAccess());
	EXPECT_EQ(1, engine->GetDataObject(file)->GetStream()->GetType());
}

// A header that promises more than the file holds: the new source holds what was produced.
TEST_F(AuvraDataSources, ConversionsAreSizedByTheBytesProduced)
{
	// The header promises 20000 mono 16-bit frames, 40000 bytes, but the file has 11025 frames,
	// 22050 bytes.
	TrackParams promised = {1, 22050, 16, 20000};
	DataHandle file = engine->LoadDataSource(1, const_cast<char*>(monoPath.c_str()), 0, &promised, 2);
	DataHandle raw = engine->ConvertToRawSource(file);
	EXPECT_EQ(monoBytes, streamBytes(raw));
	EXPECT_EQ(11025, formatOf(raw).numSamples);

	const std::string path = monoPath;
	DataHandle async = engine->LoadDataSourceAsync(1, const_cast<char*>(path.c_str()), 0, &promised, 2, AUVRA_LOAD_RAW);
	engine->UpdateSources();
	ASSERT_TRUE(engine->IsReady(async));
	EXPECT_EQ(monoBytes, streamBytes(async));
	// The duration follows the corrected frame count, 11025 / 22050 = 0.5 s; the promised 20000
	// frames would give about 0.91 s.
	EXPECT_FLOAT_EQ(0.5f, engine->GetDuration(async));
}

// 2 channels x 2 bytes x 2^30 frames is 2^32 bytes: it must not wrap to a small size.
TEST_F(AuvraDataSources, HeaderProductsAreComputedInSixtyFourBits)
{
	TrackParams huge = {2, 48000, 16, 1 << 30};
	DataHandle file = engine->LoadDataSource(1, const_cast<char*>(monoPath.c_str()), 0, &huge, 2);
	// A plain load accepts the header, as it copies nothing; the size matters only when a
	// conversion has to hold the decoded bytes.
	ASSERT_TRUE(engine->IsReady(file));
	EXPECT_EQ(-1, engine->ConvertToRawSource(file).GetId());
	DataHandle async = engine->LoadDataSourceAsync(1, const_cast<char*>(monoPath.c_str()), 0, &huge, 2, AUVRA_LOAD_RAW);
	engine->UpdateSources();
	// The deferred load already gave out a handle, so its refusal shows as a failed state and not
	// as id -1.
	EXPECT_EQ(DataObj::STATE_FAILED, stateOf(async));
}

TEST_F(AuvraDataSources, BadTypesAndZeroChannelsLeaveNothingBehind)
{
	TrackParams format = kMono22050;
	TrackParams silent = {0, 22050, 16, 100};
	char* path = const_cast<char*>(monoPath.c_str());
	// Each row has one fault. Streams 2 and -1 and decoders 4, 31 and -3 name no usable factory,
	// decoder 1 does not accept this input, and the last two rows have zero channels and no
	// format.
	struct
	{
		int stream;
		int decoder;
		TrackParams* params;
	} cases[] = {{2, 0, &format}, {-1, 0, &format}, {1, 4, &format}, {1, 1, &format}, {1, 31, &format},
		{1, -3, &format}, {1, 0, &silent}, {1, 0, nullptr}};
	for (const auto& c : cases)
	{
		testing::internal::CaptureStderr();
		EXPECT_EQ(-1, engine->LoadDataSource(c.stream, path, c.decoder, c.params, 1).GetId());
		// A refused load must also say so on stderr, hence the capture around each case.
		EXPECT_NE("", testing::internal::GetCapturedStderr());
	}
	// An unknown type is refused in the call itself, with id -1, and is not left for the source
	// pass to find.
	EXPECT_EQ(-1, engine->LoadDataSourceAsync(7, path, 0, &format, 1, 0).GetId());
	EXPECT_EQ(-1, engine->LoadDataSourceAsync(1, path, 4, &format, 1, 0).GetId());
	EXPECT_EQ(-1, engine->LoadDataSource(1, const_cast<char*>("missing.raw"), 0, &format, 1).GetId());
	EXPECT_EQ(0, sourceCount());
}

// While suspended the source pass neither loads nor reclaims; the resume lets both happen.
TEST_F(AuvraDataSources, WhileSuspendedTheSourcePassLoadsAndReleasesNothing)
{
	TrackParams format = kMono22050;
	DataHandle pending = engine->LoadDataSourceAsync(1, const_cast<char*>(monoPath.c_str()), 0, &format, 1,
		AUVRA_LOAD_MEMORY_COPY | AUVRA_LOAD_ASYNC);
	DataHandle released = loadMonoMemory();
	engine->ReleaseDatasource(released);
	engine->Suspend();
	// Two passes, so that work merely put off by one pass would show up here; after the resume a
	// single pass does both the load and the reclaim.
	engine->UpdateSources();
	engine->UpdateSources();
	EXPECT_FALSE(engine->IsReady(pending));
	EXPECT_TRUE(engine->IsValid(released));
	engine->Resume();
	engine->UpdateSources();
	EXPECT_TRUE(engine->IsReady(pending));
	EXPECT_FALSE(engine->IsValid(released));
}

// A failed deferred load is reclaimed by the next pass, though its handle lives on.
TEST_F(AuvraDataSources, AFailedAsynchronousLoadIsCleanedUp)
{
	// The missing format is not noticed by the call: the handle is valid at first, and the load
	// fails in the pass.
	DataHandle h = engine->LoadDataSourceAsync(1, const_cast<char*>(monoPath.c_str()), 0, nullptr, 1, AUVRA_LOAD_PLAIN);
	ASSERT_TRUE(engine->IsValid(h));
	engine->UpdateSources();
	EXPECT_EQ(DataObj::STATE_FAILED, stateOf(h));
	EXPECT_FALSE(engine->IsReady(h));
	// The first pass marks the failure and leaves the source in place, so its state can still be
	// read; this second pass removes it.
	engine->UpdateSources();
	EXPECT_FALSE(engine->IsValid(h));
	EXPECT_EQ(0, sourceCount());
}

TEST_F(AuvraDataSources, ReleasingByHandleOrGroupMaskReclaimsInTheNextPass)
{
	DataHandle a = loadMonoFile(1);
	DataHandle b = loadMonoMemory(2);
	DataHandle c = loadMonoMemory(3);
	DataHandle d = engine->LoadDataSourceAsync(0, nullptr, 0, nullptr, 3, AUVRA_LOAD_PLAIN);
	engine->ReleaseDatasource(a);
	EXPECT_TRUE(engine->IsValid(a)) << "nothing goes before the pass";
	// A released source stops being ready at once, though it stays valid until a pass removes it.
	EXPECT_FALSE(engine->IsReady(a));
	engine->UpdateSources();
	EXPECT_FALSE(engine->IsValid(a));
	EXPECT_TRUE(engine->IsValid(b));

	// Created after the pass, so it is still in the pending table when the mask is applied, while
	// c has already been merged.
	DataHandle e = loadMonoMemory(3);
	// This overload takes a mask of groups, bit n for group n. Group 9 has no sources, which does
	// no harm, and b in group 2 is not matched.
	engine->ReleaseDatasource((1u << 3) | (1u << 9));
	engine->UpdateSources();
	EXPECT_TRUE(engine->IsValid(b));
	EXPECT_FALSE(engine->IsValid(c));
	EXPECT_FALSE(engine->IsValid(d));
	EXPECT_FALSE(engine->IsValid(e)) << "pending sources are released too";
	EXPECT_EQ(1, sourceCount());
	// Queries through a handle whose source is gone give the neutral answers, 0 and -1.
	EXPECT_EQ(0.0f, engine->GetDuration(a));
	EXPECT_EQ(-1, engine->GetUid(a));
}

TEST_F(AuvraDataSources, ASourceWithoutHandlesIsReclaimedByThePass)
{
	{
		// The handle lives only in this block: while it exists a pass keeps the source, and
		// afterwards nothing refers to it.
		DataHandle h = loadMonoFile();
		engine->UpdateSources();
		EXPECT_EQ(1, sourceCount());
	}
	EXPECT_EQ(1, sourceCount()) << "until the next pass";
	engine->UpdateSources();
	EXPECT_EQ(0, sourceCount());
}

TEST_F(AuvraDataSources, AReleaseKillsTheSourcesEmittersNewestFirst)
{
	DataHandle h = loadMonoMemory();
	const int64_t first = addEmitter(h);
	const int64_t second = addEmitter(h);
	const int64_t third = addEmitter(h);
	DataHandle other = loadMonoMemory();
	// An emitter of another source; its id must not appear among the deaths.
	addEmitter(other);

	EmitterHandle listed[8];
	ASSERT_EQ(3, engine->GetEmitterHandles(h, listed, 8));
	EXPECT_EQ(first, listed[0].GetId());
	EXPECT_EQ(third, listed[2].GetId());
	// The result is the number of handles written, limited by the capacity: 2 here, although the
	// source has 3 emitters.
	EXPECT_EQ(2, engine->GetEmitterHandles(h, listed, 2));
	EXPECT_EQ(0, engine->GetEmitterHandles(h, listed, 0));

	engine->ReleaseDatasource(h);
	engine->UpdateSources();
	// The kill order is the reverse of the listing, which runs from the oldest emitter to the
	// newest.
	EXPECT_EQ((std::vector<int64_t>{third, second, first}), deaths);
	EXPECT_FALSE(engine->IsValid(h));
	EXPECT_TRUE(engine->IsValid(other));
	AccessController::Read access(engine->GetEmitterAccess());
	EXPECT_EQ(nullptr, engine->GetEmitterObject(listed[0])) << "the handle's emitter is gone";
}

TEST_F(AuvraDataSources, GroupsOutsideTheTableBecomeGroupZero)
{
	testing::internal::CaptureStderr();
	DataHandle h = loadMonoMemory(40);
	DataHandle n = loadMonoMemory(-2);
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("group 40 is outside 0..31"));
	DataHandle kept = loadMonoMemory(31);
	AccessController::Read access(engine->GetDataAccess());
	EXPECT_EQ(0, engine->GetDataObject(h)->GetGroup());
	EXPECT_EQ(0, engine->GetDataObject(n)->GetGroup());
	EXPECT_EQ(31, engine->GetDataObject(kept)->GetGroup());
	// IsGroup takes a mask, so group 31 answers to bit 31, 0x80000000, and the sources moved to
	// group 0 answer to bit 0.
	EXPECT_TRUE(engine->GetDataObject(kept)->IsGroup(0x80000000u));
	EXPECT_TRUE(engine->GetDataObject(h)->IsGroup(1u));
}

TEST_F(AuvraDataSources, ListingsStopAtTheCapacity)
{
	DataHandle a = loadMonoMemory();
	// The pass moves a into the main table; b is made after it and stays pending, so the listing
	// has to draw on both tables.
	engine->UpdateSources();
	DataHandle b = loadMonoMemory();
	DataHandle list[2] = {a, a};
	EXPECT_EQ(0, engine->GetAllDataSources(list, 0));
	EXPECT_EQ(a.GetId(), list[1].GetId()) << "nothing was touched";
	EXPECT_EQ(1, engine->GetAllDataSources(list, 1));
	EXPECT_EQ(2, engine->GetAllDataSources(list, 2));
	EXPECT_EQ(a.GetId(), list[0].GetId()) << "main table first";
	EXPECT_EQ(b.GetId(), list[1].GetId()) << "then the pending one";
}

// A native-container source reports decoder kind 4, an empty type: its RAM copy fails.
TEST_F(AuvraDataSources, ARamCopyUsesTheKindTheDecoderReports)
{
	struct FourDecoder : DecoderRaw
	{
		using DecoderRaw::DecoderRaw;
		// Only the reported kind changes; the decoding is still that of the raw decoder.
		int GetType() override { return 4; }
	};
	// The first free decoder slot is 5, and the load below uses that number.
	ASSERT_EQ(5, engine->RegisterDecoderType(
		[](void* p) -> DecoderInterface* { return AuvraNew<FourDecoder>(static_cast<TrackParams*>(p)); }));
	TrackParams format = kMono22050;
	DataHandle h = engine->LoadDataSource(1, const_cast<char*>(monoPath.c_str()), 5, &format, 1);
	ASSERT_TRUE(engine->IsReady(h));
	testing::internal::CaptureStderr();
	EXPECT_EQ(-1, engine->ConvertToRamBufferSource(h).GetId());
	testing::internal::GetCapturedStderr();
	// A raw conversion works because its result uses the raw decoder whatever kind the old one
	// reports.
	EXPECT_NE(-1, engine->ConvertToRawSource(h).GetId());
}

TEST_F(AuvraDataSources, TypeTablesHoldThirtyOneFactories)
{
	// Slots 0 to 4 are taken at the start, so 5 to 30 fill the table of 31. A null factory takes
	// up a slot too, and after that even a real one is refused.
	for (int type = 5; type < 31; ++type)
		EXPECT_EQ(type, engine->RegisterDecoderType(nullptr));
	EXPECT_EQ(-1, engine->RegisterDecoderType(DecoderRawFactory));
	for (int type = 2; type < 31; ++type)
		EXPECT_EQ(type, engine->RegisterStreamType(nullptr));
	EXPECT_EQ(-1, engine->RegisterStreamType(StreamMemoryBufferFactory));
}

TEST_F(AuvraDataSources, ConversionsOfMissingOrPendingSourcesFail)
{
	DataHandle invalid;
	EXPECT_EQ(-1, engine->ConvertToRamBufferSource(invalid).GetId());
	EXPECT_EQ(-1, engine->ConvertToRawSource(invalid).GetId());
	TrackParams format = kMono22050;
	// No pass runs in this test, so the source stays pending, and the conversions must refuse it
	// without loading it themselves.
	DataHandle pending = engine->LoadDataSourceAsync(1, const_cast<char*>(monoPath.c_str()), 0, &format, 1, 0);
	EXPECT_EQ(-1, engine->ConvertToRamBufferSource(pending).GetId());
	EXPECT_EQ(-1, engine->ConvertToRawSource(pending).GetId());
	EXPECT_EQ(1, sourceCount());
}

// Callers load, copy, query, convert and release while the source thread merges and
// reclaims: every source ends reclaimed and no lookup trusts a dead pointer.
TEST_F(AuvraDataSources, CallersAndTheSourceThreadWorkTogether)
{
	AuvraThread pass(sourcePass, engine, nullptr, "AuvraEngine::UpdateSources");
	std::vector<std::thread> callers;
	std::atomic<int> wrong{0};
	for (int t = 0; t < 3; ++t)
		callers.emplace_back([&, t] {
			for (int i = 0; i < 200; ++i)
			{
				// Each caller uses its own number as the group, so its mask release further down
				// cannot reach a source another caller is still checking.
				DataHandle h = loadMonoMemory(t);
				DataHandle copy(h);
				// The duration is read before this caller releases the source, so anything but 0.5
				// is an error and not a lost race.
				if (engine->GetDuration(copy) != 0.5f)
					++wrong;
				if (i % 10 == 0)
				{
					DataHandle ram = engine->ConvertToRamBufferSource(h);
					if (!engine->IsReady(ram))
						++wrong;
				}
				if (i % 3 == 0)
					engine->ReleaseDatasource(h);
				if (i % 7 == 0)
					engine->ReleaseDatasource(1u << t);
				DataHandle listed[4];
				engine->GetAllDataSources(listed, 4);
			}
		});
	for (std::thread& c : callers)
		c.join();
	// The callers' handles ended with their loops, so the pass can reclaim what was never released
	// explicitly.
	pelune::test::waitUntil([this] { return sourceCount() == 0; });
	pass.Stop();
	EXPECT_EQ(0, wrong.load());
	EXPECT_EQ(0, sourceCount());
}

} // namespace datasource
} // namespace
