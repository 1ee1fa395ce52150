// The engine's tables, handle lookups, reference counts and slot stamps.

#include "auvra/AuvraEngineInternal.h"

#include "auvra/AuvraTrace.h"
#include "auvra/DataObj.h"
#include "auvra/DecoderInterface.h"
#include "auvra/DriverQSA.h"
#include "auvra/EmitterObj.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/StreamInterface.h"

namespace auvra
{

// Keeps the engine's shared state and turns handles into objects. A handle carries an id, a cached
// pointer, a slot and that slot's stamp. A lookup uses the pointer while the stamp still matches,
// and otherwise searches the main table and then the pending one by id. Detaching an object
// follows the same order of tables. Dropping a data reference also queues the source for the
// source pass, while dropping an emitter reference only lowers its count. Factories must be
// registered before a stream or decoder of their type can be made.
AuvraEngineInternal* AuvraEngineInternal::s_auvraEngineInternal = nullptr;
std::atomic<uint32_t> AuvraEngineInternal::s_slotStamps[kSlotCount];

AuvraEngineInternal* GetAuvraEngineInternal()
{
	// The test and the creation are not locked, so the first call must finish before other threads
	// ask for the engine.
	if (!AuvraEngineInternal::s_auvraEngineInternal)
		AuvraEngineInternal::s_auvraEngineInternal = AuvraNew<AuvraEngineInternal>();
	return AuvraEngineInternal::s_auvraEngineInternal;
}

namespace
{

// Room for the emitters one pass may reclaim without allocating.
const std::size_t kDeadEmitterRoom = 128;

} // namespace

AuvraEngineInternal::AuvraEngineInternal()
	: m_streamFactories(), m_streamFactoryCount(0), m_decoderFactories(), m_decoderFactoryCount(0), m_nextSlot(0),
	  m_driver(nullptr), m_masterGain(RestingRamp(1.0f)), m_listenerPosition(), m_listenerVelocity(),
	  m_listenerOrientation(), m_generalParameters{0.0f, 0.0f, 0}, m_dirty(), m_suspendCount(0),
	  m_priorityBanks(kPriorityBankCount)
{
	for (int g = 0; g < kAuvraGroupCount; ++g)
	{
		m_groupGains[g] = RestingRamp(1.0f);
		// Matches the resting master and group gains: 1 * 1 = 1.
		m_combinedGains[g] = 1.0f;
	}
	m_deadEmitters.reserve(kDeadEmitterRoom);
}

void AuvraEngineInternal::Initialize()
{
	// A driver handed to SetDriver beforehand is kept; the default one is made only when there is
	// none.
	if (!m_driver)
		m_driver = CreateDriver();
	FileSystemInterface::GetInstance();
}

void AuvraEngineInternal::SetDriver(DriverInterface* driver)
{
	Mutex::Scoped lock(m_mutex);
	if (!m_driver)
		m_driver = driver;
}

void AuvraEngineInternal::Suspend()
{
	Mutex::Scoped lock(m_mutex);
	// Without a driver the call is not counted, so IsSuspended stays false.
	if (!m_driver)
		return;
	if (m_suspendCount == 0)
		m_driver->Suspend();
	++m_suspendCount;
}

void AuvraEngineInternal::Resume()
{
	Mutex::Scoped lock(m_mutex);
	// A resume without a matching suspend is dropped, which keeps the count from going below 0.
	if (!m_driver || m_suspendCount == 0)
		return;
	// After two suspends the count is 2: the first resume only lowers it to 1, and the second
	// restarts the driver and sets 0.
	if (m_suspendCount > 1)
	{
		--m_suspendCount;
		return;
	}
	m_driver->Resume();
	m_suspendCount = 0;
}

bool AuvraEngineInternal::IsSuspended()
{
	Mutex::Scoped lock(m_mutex);
	return m_suspendCount > 0;
}

AuvraEngineInternal::~AuvraEngineInternal()
{
	// Every object goes, so no cached pointer of any slot may pass from here on.
	for (uint32_t slot = 0; slot < kSlotCount; ++slot)
		BumpSlotStamp(slot);
	// Sources take their emitters with them, so this has to come before the driver is deleted.
	for (const auto& entry : m_data)
		ReleaseDataObject(static_cast<DataObj*>(entry.second));
	// The entries now point at destroyed objects, so they are dropped without being used again.
	m_data.Forget();
	for (const auto& entry : m_pendingData)
		ReleaseDataObject(static_cast<DataObj*>(entry.second));
	m_pendingData.Forget();
	// Queued pointers refer to sources released above and must not be worked on.
	m_workQueue.clear();
	AuvraDelete(m_driver);
	m_driver = nullptr;
	FileSystemInterface::DestroyInstance();
	// Handles store the address of this pointer, not the engine's own address, so clearing it cuts
	// off all of them at once.
	if (s_auvraEngineInternal == this)
		s_auvraEngineInternal = nullptr;
	m_emitters.Clear();
	m_pendingEmitters.Clear();
}

int AuvraEngineInternal::RegisterStreamType(StreamFactory factory)
{
	if (m_streamFactoryCount >= kMaxTypes)
		return -1;
	m_streamFactories[m_streamFactoryCount] = factory;
	// The old count is the new type's number: the first factory gets 0, and the 31st gets 30 and
	// fills the table.
	return m_streamFactoryCount++;
}

int AuvraEngineInternal::RegisterDecoderType(DecoderFactory factory)
{
	if (m_decoderFactoryCount >= kMaxTypes)
		return -1;
	m_decoderFactories[m_decoderFactoryCount] = factory;
	return m_decoderFactoryCount++;
}

StreamInterface* AuvraEngineInternal::CreateStream(int type, void* param)
{
	// The type number comes from the caller, so it is checked against the registered count before
	// it indexes the table.
	if (type < 0 || type >= m_streamFactoryCount || !m_streamFactories[type])
	{
		LogError("data source: no stream type %d", type);
		return nullptr;
	}
	StreamInterface* stream = m_streamFactories[type](param);
	if (!stream)
		LogError("data source: stream type %d made no stream", type);
	return stream;
}

DecoderInterface* AuvraEngineInternal::CreateDecoder(int type, void* param)
{
	if (type < 0 || type >= m_decoderFactoryCount || !m_decoderFactories[type])
	{
		LogError("data source: no decoder type %d", type);
		return nullptr;
	}
	DecoderInterface* decoder = m_decoderFactories[type](param);
	if (!decoder)
		LogError("data source: decoder type %d made no decoder", type);
	return decoder;
}

// Slots are shared, not owned: the first 16 objects get 0 to 15 and the 17th gets 0 again.
uint32_t AuvraEngineInternal::TakeSlot()
{
	// 2^32 is a multiple of 16, so the counter may wrap freely.
	return m_nextSlot.fetch_add(1) % kSlotCount;
}

uint32_t AuvraEngineInternal::GetSlotStamp(uint32_t slot) const
{
	// A slot out of range yields 0, which could equal a handle's stamp, so the lookups test the
	// slot themselves before comparing.
	return slot < kSlotCount ? s_slotStamps[slot].load() : 0;
}

// Makes cached pointers taken under the old stamp fail the lookup test. With the stamp going from
// 7 to 8, a handle holding 7 falls back to the search by id. This also hits live objects that
// share the slot; they are simply found again by id.
void AuvraEngineInternal::BumpSlotStamp(uint32_t slot)
{
	if (slot < kSlotCount)
		s_slotStamps[slot].fetch_add(1);
}

DataHandle AuvraEngineInternal::MakeDataHandle(Handlable* object)
{
	const uint32_t slot = uint32_t(object->GetSlot());
	return DataHandle(object->GetId(), &s_auvraEngineInternal, object, GetSlotStamp(slot), slot);
}

EmitterHandle AuvraEngineInternal::MakeEmitterHandle(Handlable* object)
{
	const uint32_t slot = uint32_t(object->GetSlot());
	return EmitterHandle(object->GetId(), &s_auvraEngineInternal, object, GetSlotStamp(slot), slot);
}

DataObj* AuvraEngineInternal::GetDataObject(Handle& handle)
{
	uint32_t stamp;
	uint32_t slot;
	handle.GetTimeStamp(stamp, slot);
	Handlable* object = handle.GetObjectPointer();
	if (object && slot < kSlotCount && GetSlotStamp(slot) == stamp)
		return static_cast<DataObj*>(object);
	object = m_data.Find(handle.GetId());
	if (!object)
	{
		// This access ends before the object is used. The object stays valid because detaching it
		// needs main write access, which the caller's own main access keeps out.
		AccessController::Read pending(m_pendingDataAccess);
		object = m_pendingData.Find(handle.GetId());
	}
	if (!object)
		return nullptr;
	// Renews the handle's stamp, so a handle with a cached pointer can skip the search next time.
	// The lookup therefore changes the handle passed in.
	handle.SetTimeStamp(GetSlotStamp(uint32_t(object->GetSlot())), uint32_t(object->GetSlot()));
	return static_cast<DataObj*>(object);
}

Handlable* AuvraEngineInternal::GetEmitterObject(Handle& handle)
{
	uint32_t stamp;
	uint32_t slot;
	handle.GetTimeStamp(stamp, slot);
	Handlable* object = handle.GetObjectPointer();
	if (object && slot < kSlotCount && GetSlotStamp(slot) == stamp)
		return object;
	Trace("         [qdr] eobj IS 0\n");
	Trace("         [qdr] find object with id\n");
	object = m_emitters.Find(handle.GetId());
	if (object)
	{
		Trace("         [qdr] eobj exist!!!\n");
		Trace("         [qdr] set time stamps\n");
	}
	else
	{
		Trace("         [qdr] eobj NOT EXIST\n");
		// Taken and released by hand, so no return may be placed between the two calls.
		m_pendingEmitterAccess.GetReadAccess();
		Trace("         [qdr] find object with id #2\n");
		object = m_pendingEmitters.Find(handle.GetId());
		Trace("         [qdr] Release Read Access\n");
		m_pendingEmitterAccess.ReleaseReadAccess();
		if (!object)
		{
			Trace("         [qdr] !!! eobj stills NULL!!!\n");
			return nullptr;
		}
		Trace("         [qdr] now eobj EXIST...\n");
		Trace("         [qdr] setTimeStamp...\n");
	}
	handle.SetTimeStamp(GetSlotStamp(uint32_t(object->GetSlot())), uint32_t(object->GetSlot()));
	return object;
}

int64_t AuvraEngineInternal::GetFreeDataObjectId()
{
	AccessController::Write access(m_dataAccess);
	// New emitters wait in the pending table but take their ids from the main one, so an id stays
	// the same when the emitter is merged.
	return m_data.GetFreeHandleId();
}

int64_t AuvraEngineInternal::GetFreeEmitterObjectId()
{
	AccessController::Write access(m_emitterAccess);
	return m_emitters.GetFreeHandleId();
}

// Only removes the object from its table; the caller then has to destroy it. Returns null when
// neither table knows the id.
DataObj* AuvraEngineInternal::DetachDataObject(int64_t id)
{
	Handlable* object = m_data.Detach(id);
	if (!object)
	{
		AccessController::Write pending(m_pendingDataAccess);
		object = m_pendingData.Detach(id);
	}
	return static_cast<DataObj*>(object);
}

Handlable* AuvraEngineInternal::DetachEmitterObject(int64_t id)
{
	Handlable* object = m_emitters.Detach(id);
	if (!object)
	{
		AccessController::Write pending(m_pendingEmitterAccess);
		object = m_pendingEmitters.Detach(id);
	}
	return object;
}

// Takes only the pending controller, so adding an emitter does not wait for a holder of the main
// one.
void AuvraEngineInternal::AddEmitterObject(Handlable* emitter)
{
	AccessController::Write pending(m_pendingEmitterAccess);
	m_pendingEmitters.Add(emitter);
}

void AuvraEngineInternal::IncreaseDataObjectRefCount(Handle& handle)
{
	AccessController::Read access(m_dataAccess);
	if (DataObj* source = GetDataObject(handle))
		source->Retain();
}

void AuvraEngineInternal::DecreaseDataObjectRefCount(Handle& handle)
{
	AccessController::Read access(m_dataAccess);
	if (DataObj* source = GetDataObject(handle))
	{
		// The count drops before the source is queued, so the source pass finds the lowered value.
		// The source is queued whatever count remains; the decision to reclaim it is left to that
		// pass.
		source->Release();
		QueueDataObject(source);
	}
}

void AuvraEngineInternal::IncreaseEmitterObjectRefCount(Handle& handle)
{
	AccessController::Read access(m_emitterAccess);
	if (Handlable* emitter = GetEmitterObject(handle))
		emitter->Retain();
}

// Nothing is queued here, unlike for data sources, because the emitter pass looks for finished,
// unreferenced emitters itself.
void AuvraEngineInternal::DecreaseEmitterObjectRefCount(Handle& handle)
{
	AccessController::Read access(m_emitterAccess);
	if (Handlable* emitter = GetEmitterObject(handle))
		emitter->Release();
}

void AuvraEngineInternal::QueueDataObject(DataObj* source)
{
	Mutex::Scoped lock(m_workQueueMutex);
	// The flag is tested and set under the queue's mutex, so two threads dropping references at
	// once cannot enter the same source twice.
	if (source->m_queued)
		return;
	source->m_queued = true;
	m_workQueue.push_back(source);
}

} // namespace auvra
