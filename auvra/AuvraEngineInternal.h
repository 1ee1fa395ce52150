#ifndef AUVRA_AUVRAENGINEINTERNAL_H
#define AUVRA_AUVRAENGINEINTERNAL_H

#include <atomic>
#include <cstdint>

#include "auvra/AccessController.h"
#include "auvra/AuvraMemory.h"
#include "auvra/AuvraTypes.h"
#include "auvra/DataHandle.h"
#include "auvra/DecoderInterface.h"
#include "auvra/EmitterHandle.h"
#include "auvra/HandlableContainer.h"
#include "auvra/Mutex.h"
#include "auvra/StreamInterface.h"
#include "auvra/TrackParams.h"

namespace auvra
{

class DataObj;
class Handlable;

//! The one engine implementation: the stream and decoder type tables, the data-source and
//! emitter tables (main and pending, each behind its access controller), the slot stamps
//! that validate handles' cached pointers, and the data work queue of the source pass.
//!
//! Locks nest in one order: a kind's main controller before its pending one; data read
//! access before emitter access; any controller before an object mutex or the work-queue
//! mutex. No thread holds data write access while it waits for an emitter controller.
class AuvraEngineInternal
{
public:
	static const int kMaxTypes = 31;
	static const uint32_t kSlotCount = 16;

	AuvraEngineInternal();
	//! Releases every data source (main, then pending) with its emitters and clears the
	//! singleton, so that handles still alive reach nothing.
	virtual ~AuvraEngineInternal();

	//! The source pass: merges the pending sources, then works through the queue as it
	//! stood when the pass began (reclaims or runs deferred loads).
	virtual void UpdateSources();

	//! The type number of the appended factory; -1 when the table holds 31 already.
	int RegisterStreamType(StreamFactory factory);
	int RegisterDecoderType(DecoderFactory factory);

	DataHandle LoadDataSource(int streamType, void* streamParam, int decoderType, void* decoderParam, int group);
	DataHandle LoadDataSourceAsync(int streamType, void* streamParam, int decoderType, void* decoderParam, int group,
		AuvraSourceLoadingFlags flags);
	//! A new source over a memory copy of the old one's stream; the old one is unchanged.
	DataHandle ConvertToRamBufferSource(DataHandle& handle);
	//! A new source of the old one's fully decoded PCM with the raw decoder.
	DataHandle ConvertToRawSource(DataHandle& handle);
	void ReleaseDatasource(DataHandle& handle);
	//! Every source, main and pending, whose group is in the mask.
	void ReleaseDatasource(uint32_t groupMask);
	float GetDuration(DataHandle& handle);
	bool IsValid(DataHandle& handle);
	bool IsReady(DataHandle& handle);
	//! Handles of the main then the pending sources, at most capacity; the number filled.
	int GetAllDataSources(DataHandle* handles, int capacity);
	//! Handles of the source's emitters (main table in id order, then pending).
	int GetEmitterHandles(DataHandle& handle, EmitterHandle* handles, int capacity);
	int GetUid(DataHandle& handle);
	void SetUid(DataHandle& handle, int uid);
	void SetPriorityBankId(DataHandle& handle, int bank);
	DataHandleUserData GetUserData(DataHandle& handle);
	void SetUserData(DataHandle& handle, DataHandleUserData& data);

	//! Lookups; the caller holds read or write access of the kind's main controller.
	DataObj* GetDataObject(DataHandle& handle);
	Handlable* GetEmitterObject(EmitterHandle& handle);
	int64_t GetFreeDataObjectId();
	int64_t GetFreeEmitterObjectId();
	//! From the main table (caller holds its write access), else from the pending table.
	DataObj* DetachDataObject(int64_t id);
	Handlable* DetachEmitterObject(int64_t id);

	void IncreaseDataObjectRefCount(DataHandle& handle);
	void DecreaseDataObjectRefCount(DataHandle& handle);
	void IncreaseEmitterObjectRefCount(EmitterHandle& handle);
	void DecreaseEmitterObjectRefCount(EmitterHandle& handle);

	//! A new object's stamp slot: 0..15 in turn.
	uint32_t TakeSlot();
	uint32_t GetSlotStamp(uint32_t slot) const;
	//! Adds a new emitter to the pending emitter table.
	void AddEmitterObject(Handlable* emitter);
	//! Puts the source on the work queue unless it is there already.
	void QueueDataObject(DataObj* source);

	AccessController& GetDataAccess() { return m_dataAccess; }
	AccessController& GetEmitterAccess() { return m_emitterAccess; }

	static AuvraEngineInternal* s_auvraEngineInternal;

private:
	AuvraEngineInternal(const AuvraEngineInternal&) = delete;
	AuvraEngineInternal& operator=(const AuvraEngineInternal&) = delete;

	StreamInterface* CreateStream(int type, void* param);
	DecoderInterface* CreateDecoder(int type, void* param);
	//! Probes the format and files the new source; the stream and decoder are consumed.
	DataHandle LoadWith(StreamInterface* stream, DecoderInterface* decoder, int group);
	DataHandle AddDataObject(StreamInterface* stream, DecoderInterface* decoder, const TrackParams& format, int group,
		int32_t state, int32_t loadKind);
	DataHandle MakeDataHandle(Handlable* object);
	EmitterHandle MakeEmitterHandle(Handlable* object);
	void BumpSlotStamp(uint32_t slot);
	DataObj* TakeQueued();
	void ReclaimOrLoad(DataObj* source);
	//! Destroys a detached source: its emitters newest first, its decoder, stream and itself.
	void ReleaseDataObject(DataObj* source);
	void KillSourceEmitters(DataObj* source);
	int FillEmitterHandles(const HandlableContainer& table, const AuvraVector<int64_t>& ids, EmitterHandle* handles,
		int filled, int capacity);

	StreamFactory m_streamFactories[kMaxTypes];
	int m_streamFactoryCount;
	DecoderFactory m_decoderFactories[kMaxTypes];
	int m_decoderFactoryCount;

	HandlableContainer m_data;
	HandlableContainer m_pendingData;
	HandlableContainer m_emitters;
	HandlableContainer m_pendingEmitters;
	AccessController m_dataAccess;
	AccessController m_pendingDataAccess;
	AccessController m_emitterAccess;
	AccessController m_pendingEmitterAccess;

	// Shared by every thread that creates or destroys objects: increments are atomic so
	// that no lost increment lets a stale cached pointer pass the stamp test.
	std::atomic<uint32_t> m_slotStamps[kSlotCount];
	std::atomic<uint32_t> m_nextSlot;

	AuvraDeque<DataObj*> m_workQueue;
	Mutex m_workQueueMutex;
};

//! The engine singleton, created on first call.
AuvraEngineInternal* GetAuvraEngineInternal();

} // namespace auvra

#endif
