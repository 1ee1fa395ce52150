// Handles, their reference counts and stamp-guarded cached pointers; the tables and gates.

#include <atomic>
#include <thread>

#include "EngineFixture.h"
#include "auvra/AccessController.h"
#include "auvra/AuvraTrace.h"
#include "auvra/HandlableContainer.h"

using namespace auvra;
using auvratest::EngineTest;

namespace
{

// Follows a handle from its id and cached pointer to the object in the engine's tables. Copies
// count references through the engine, and a cached pointer is used just while the stamp of its
// slot is unchanged; otherwise the object is searched by id, in the pending table as well. The
// last tests need no engine and take the parts one by one: the reference count, the owning tables,
// the reader and writer gate and the mutex.
class AuvraHandles : public EngineTest
{
};

TEST_F(AuvraHandles, ACopyAddsOneReferenceAndItsEndTakesItBack)
{
	DataHandle h = loadMonoMemory();
	EXPECT_EQ(1, refCountOf(h));
	{
		DataHandle copy(h);
		EXPECT_EQ(2, refCountOf(h));
		DataHandle assigned;
		assigned = copy;
		EXPECT_EQ(3, refCountOf(h));
		// Assigning a handle to itself must leave the count at 3; a release without a matching
		// retain could let the object die while in use.
		assigned = assigned;
		EXPECT_EQ(3, refCountOf(h));
		EXPECT_TRUE(assigned == h);
	}
	EXPECT_EQ(1, refCountOf(h));
	DataHandle other = loadMonoMemory();
	DataHandle moving(h);
	// The assignment gives back the reference on h, from 2 to 1, and takes one on other, from 1 to
	// 2.
	moving = other;
	EXPECT_EQ(1, refCountOf(h));
	EXPECT_EQ(2, refCountOf(other));
}

TEST_F(AuvraHandles, ADeathInTheSlotForcesASearchById)
{
	DataHandle a = loadMonoMemory();
	uint32_t stamp;
	uint32_t slot;
	a.GetTimeStamp(stamp, slot);
	// Sixteen later sources take the slots in turn: the last one shares a's slot.
	std::vector<DataHandle> others;
	for (int i = 0; i < 16; ++i)
		others.push_back(loadMonoMemory());
	uint32_t otherStamp;
	uint32_t otherSlot;
	others.back().GetTimeStamp(otherStamp, otherSlot);
	ASSERT_EQ(slot, otherSlot);

	// The release is a request, and UpdateSources carries it out. The slot's stamp changes at that
	// death, so the checks come after the pass.
	engine->ReleaseDatasource(others.back());
	engine->UpdateSources();
	EXPECT_NE(stamp, engine->GetSlotStamp(slot)) << "the death bumped the slot";
	EXPECT_FALSE(engine->IsValid(others.back())) << "its cached pointer is no longer trusted";

	// The source a is alive, but its stamp is stale because the two shared a slot, so its cached
	// pointer is passed over and the table is searched.
	EXPECT_TRUE(engine->IsValid(a)) << "found again by id";
	uint32_t rearmed;
	a.GetTimeStamp(rearmed, slot);
	// A successful search gives the handle the slot's current stamp, so the next lookup can use
	// the cached pointer again.
	EXPECT_EQ(engine->GetSlotStamp(slot), rearmed);
	EXPECT_TRUE(engine->IsReady(others.front())) << "other slots keep their stamps";
}

TEST_F(AuvraHandles, PendingObjectsAreFoundByEveryLookup)
{
	DataHandle h = loadMonoFile();
	// Made without a pointer or a current stamp, this handle can be resolved by its id alone.
	DataHandle byId(h.GetId(), &AuvraEngineInternal::s_auvraEngineInternal, nullptr, 0, 0);
	EXPECT_EQ(2, refCountOf(h)) << "a handle made from an id counts through the engine";
	EXPECT_TRUE(engine->IsReady(byId));
	EXPECT_FLOAT_EQ(0.5f, engine->GetDuration(byId));
	EXPECT_EQ(1, sourceCount());

	const int64_t id = addEmitter(h);
	EmitterHandle e(id, &AuvraEngineInternal::s_auvraEngineInternal, nullptr, 0, 0);
	{
		// The pointer fetched below is not counted as a reference, so read access is held for as
		// long as it is used.
		AccessController::Read access(engine->GetEmitterAccess());
		Handlable* emitter = engine->GetEmitterObject(e);
		ASSERT_NE(nullptr, emitter);
		EXPECT_EQ(1, emitter->GetRefCount());
	}
}

TEST_F(AuvraHandles, EmitterMissTraceLinesAppearOnlyWithTheSwitchOn)
{
	DataHandle h = loadMonoMemory();
	const int64_t id = addEmitter(h);
	EmitterHandle e(id, &AuvraEngineInternal::s_auvraEngineInternal, nullptr, 0, 0);
	AccessController::Read access(engine->GetEmitterAccess());
	testing::internal::CaptureStdout();
	engine->GetEmitterObject(e);
	EXPECT_EQ("", testing::internal::GetCapturedStdout());
	// The second lookup of the same pending emitter prints the miss lines, so the first one did
	// not spare it the search.
	SetTraceEnabled(true);
	testing::internal::CaptureStdout();
	engine->GetEmitterObject(e);
	const std::string traced = testing::internal::GetCapturedStdout();
	SetTraceEnabled(false);
	EXPECT_NE(std::string::npos, traced.find("         [qdr] eobj NOT EXIST\n"));
	EXPECT_NE(std::string::npos, traced.find("         [qdr] now eobj EXIST...\n"));
}

TEST_F(AuvraHandles, HandlesOutliveTheEngine)
{
	DataHandle h = loadMonoMemory();
	DataHandle copy(h);
	AuvraDelete(engine);
	// Cleared so that nothing afterwards uses the deleted engine.
	engine = nullptr;
	EXPECT_EQ(nullptr, h.GetEngine());
	// Copying, assigning and ending handles without an engine has no count to change; the check is
	// that it runs through without touching the freed source.
	DataHandle later(copy);
	later = h;
}

// The handle's link reads the singleton, so a handle kept across engines reaches the
// next one: its cached pointer, into the first engine's freed source, must not pass there.
TEST_F(AuvraHandles, AHandleKeptAcrossEnginesIsNotTrustedByTheNextOne)
{
	DataHandle kept = loadMonoMemory();
	EmitterHandle keptEmitter = engine->CreateEmitter(kept, 0, nullptr);
	AuvraDelete(engine);
	engine = AuvraNew<auvratest::RecordingEngine>(&deaths);
	// The handle holds the address of this singleton pointer, not the engine itself, so changing
	// it here redirects handles made before.
	AuvraEngineInternal::s_auvraEngineInternal = engine;
	EXPECT_EQ(engine, kept.GetEngine());
	EXPECT_FALSE(engine->IsValid(kept));
	EXPECT_FALSE(engine->IsValid(keptEmitter));
	EXPECT_EQ(0.0f, engine->GetDuration(kept));
	EXPECT_FALSE(engine->IsPlaying(keptEmitter));
}

TEST(AuvraInvalidHandle, TheInvalidHandleMatchesNothing)
{
	DataHandle invalid;
	EXPECT_EQ(-1, invalid.GetId());
	EXPECT_EQ(nullptr, invalid.GetObjectPointer());
	EXPECT_EQ(nullptr, invalid.GetEngine());
	EmitterHandle other;
	EXPECT_TRUE(invalid == other) << "ids alone are compared";
}

TEST(AuvraHandlables, ReleaseStopsAtZero)
{
	Handlable object(1, 0);
	// An object starts with a count of 0. Had this release taken it to -1, two retains and a
	// release would end at 0 and not at 1.
	object.Release();
	EXPECT_EQ(0, object.GetRefCount());
	object.Retain();
	object.Retain();
	object.Release();
	EXPECT_EQ(1, object.GetRefCount());
}

TEST(AuvraContainers, KeepObjectsInIdOrderAndOwnWhatTheyErase)
{
	HandlableContainer main;
	HandlableContainer pending;
	EXPECT_EQ(1, main.GetFreeHandleId());
	EXPECT_EQ(2, main.GetFreeHandleId());
	std::vector<int64_t> deaths;
	// The ids come in mixed order and include a negative one, so the order checked later must come
	// from the table and not from the insertions.
	for (int64_t id : {5, -3, 9})
		pending.Add(AuvraNew<auvratest::RecordingEmitter>(id, 0, &deaths));
	pending.Add(nullptr);
	main.Merge(pending);
	EXPECT_EQ(3u, pending.size()) << "a merge leaves the other table";
	// After the merge both tables point at the same three objects. Forget empties this one without
	// deleting them, which would otherwise happen twice.
	pending.Forget();
	std::vector<int64_t> order;
	for (const auto& entry : main)
		order.push_back(entry.first);
	EXPECT_EQ((std::vector<int64_t>{-3, 5, 9}), order);
	// Detach hands the object to the caller, who must delete it: it leaves the table, yet no death
	// is recorded.
	Handlable* five = main.Detach(5);
	EXPECT_EQ(nullptr, main.Find(5));
	EXPECT_EQ(nullptr, main.Detach(5));
	EXPECT_TRUE(deaths.empty());
	main.Erase(9);
	EXPECT_EQ((std::vector<int64_t>{9}), deaths);
	AuvraDelete(five);
	main.Clear();
	// The 9 died in Erase, the 5 by the test's own delete, and -3, the last one in the table, in
	// Clear.
	EXPECT_EQ((std::vector<int64_t>{9, 5, -3}), deaths);
	EXPECT_TRUE(main.empty());
}

TEST(AuvraAccessControllers, ReadersShareAndAWriterIsAlone)
{
	AccessController gate;
	std::atomic<int> inside{0};
	std::atomic<bool> overlap{false};
	std::atomic<int> readersSeen{0};
	gate.GetReadAccess();
	gate.GetReadAccess();
	std::thread writer([&] {
		gate.GetWriteAccess();
		if (inside.fetch_add(1) != 0)
			overlap = true;
		// The writer has just counted itself, so this stores 1; the change from 0 to 1 shows that
		// it got in.
		readersSeen = inside.load();
		inside.fetch_sub(1);
		gate.ReleaseWriteAccess();
	});
	// Gives the writer time to reach the gate. If it starts late the check below still passes, so
	// a slow machine causes no false failure.
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_EQ(0, readersSeen.load()) << "the writer waits for both readers";
	gate.ReleaseReadAccess();
	gate.ReleaseReadAccess();
	writer.join();
	EXPECT_EQ(1, readersSeen.load());
	EXPECT_FALSE(overlap.load());

	gate.GetWriteAccess();
	std::atomic<bool> read{false};
	std::thread reader([&] {
		AccessController::Read access(gate);
		read = true;
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_FALSE(read.load()) << "readers wait for the writer";
	gate.ReleaseWriteAccess();
	reader.join();
	EXPECT_TRUE(read.load());
}

TEST(AuvraMutexes, TryLockFailsWhileHeld)
{
	Mutex m;
	ASSERT_TRUE(m.TryLock());
	// The attempt comes from a second thread because a mutex is held by a thread, and the join
	// before Unlock makes sure it happens while the lock is held.
	std::thread other([&] { EXPECT_FALSE(m.TryLock()); });
	other.join();
	m.Unlock();
}

} // namespace
