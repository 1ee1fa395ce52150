#ifndef AUVRA_AUVRAENGINEINTERNAL_H
#define AUVRA_AUVRAENGINEINTERNAL_H

#include <atomic>
#include <cstdint>

#include "auvra/AccessController.h"
#include "auvra/Auvra3DTypes.h"
#include "auvra/AuvraCallback.h"
#include "auvra/AuvraMemory.h"
#include "auvra/AuvraRamp.h"
#include "auvra/AuvraTypes.h"
#include "auvra/DataHandle.h"
#include "auvra/DecoderInterface.h"
#include "auvra/DriverInterface.h"
#include "auvra/EmitterHandle.h"
#include "auvra/HandlableContainer.h"
#include "auvra/Mutex.h"
#include "auvra/PriorityBankManager.h"
#include "auvra/StreamInterface.h"
#include "auvra/TrackParams.h"

namespace auvra
{

class DataObj;
class DriverInterface;
struct DebugInfo;
class EmitterObj;
class Handlable;

//! The one engine implementation: the stream and decoder type tables, the data-source and
//! emitter tables (main and pending, each behind its access controller), the slot stamps
//! that validate handles' cached pointers, the data work queue of the source pass, the
//! output driver, master and group gains, the listener, the priority banks and the
//! emitter pass.
//!
//! Locks nest in one order: a kind's main controller before its pending one; data read
//! access before emitter access; any controller before an object mutex or the work-queue
//! mutex; the priority-bank mutex before an emitter's mutex. No thread holds data write
//! access while it waits for an emitter controller. The engine mutex guards the gains,
//! the listener, the suspend count and the driver pointer's use in the pass.
class AuvraEngineInternal
{
public:
	static const int kMaxTypes = 31;
	static const uint32_t kSlotCount = 16;
	static const int kPriorityBankCount = 28;

	AuvraEngineInternal();
	//! Releases every data source (main, then pending) with its emitters, destroys the
	//! driver and clears the singleton, so that handles still alive reach nothing.
	virtual ~AuvraEngineInternal();

	//! Creates the output driver when none was given, and the file layer.
	virtual void Initialize();
	//! The driver the engine plays through (owned; replaces none that exists).
	void SetDriver(DriverInterface* driver);
	DriverInterface* GetDriver() { return m_driver; }
	//! Nested: the driver is suspended by the first call and resumed by the last.
	virtual void Suspend();
	virtual void Resume();
	virtual bool IsSuspended();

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

	//! Emitters of a ready data source; the invalid handle when the source, its stream or
	//! decoder, the driver or the output source is missing. The asynchronous form opens
	//! its cursor at the emitter's first tick.
	EmitterHandle CreateEmitter(DataHandle& handle, int priority, void* driverParameter);
	EmitterHandle CreateEmitterAsync(DataHandle& handle, int priority, void* driverParameter);
	//! Admits the emitter to its priority bank and plays it (a playing one restarts).
	void Play(EmitterHandle& handle, bool loop, float fade);
	//! Takes the emitter out of its bank and stops it after the fade.
	void Stop(EmitterHandle& handle, float fade);
	void Pause(EmitterHandle& handle, float fade);
	void Resume(EmitterHandle& handle, float fade);
	void KillEmitter(EmitterHandle& handle);
	void SetGain(EmitterHandle& handle, float gain, float ramp);
	float GetGain(EmitterHandle& handle);
	void SetPitch(EmitterHandle& handle, float pitch, float ramp);
	float GetPitch(EmitterHandle& handle);
	void SetLoop(EmitterHandle& handle, bool loop);
	void SetPriority(EmitterHandle& handle, int priority);
	int GetPriority(EmitterHandle& handle);
	void SetGroup(EmitterHandle& handle, int group);
	int GetGroup(EmitterHandle& handle);
	void SetPlayCursor(EmitterHandle& handle, float seconds);
	float GetPlayCursor(EmitterHandle& handle);
	int GetStatus(EmitterHandle& handle);
	bool IsDone(EmitterHandle& handle);
	bool IsPlaying(EmitterHandle& handle);
	bool IsAlive(EmitterHandle& handle);
	bool IsValid(EmitterHandle& handle);
	bool IsReady(EmitterHandle& handle);
	void SetAutoKillAfterDone(EmitterHandle& handle, bool kill);
	EmitterHandleUserData GetUserData(EmitterHandle& handle);
	void SetUserData(EmitterHandle& handle, EmitterHandleUserData& data);
	//! Handles of the main then the pending emitters, at most capacity; the number filled.
	int GetAllEmitters(EmitterHandle* handles, int capacity);
	//! The emitter's data source (invalid when either is missing).
	DataHandle GetData(EmitterHandle& handle);
	void SetDSPEmitterParameter(EmitterHandle& handle, int index, void* value);
	void Set3DEmitterParameteri(EmitterHandle& handle, int index, int value);
	void Set3DEmitterParameterf(EmitterHandle& handle, int index, float value);
	void Set3DEmitterParameters(EmitterHandle& handle, const Auvra3DEmitterParameters& parameters);
	void Set3DEmitterPosition(EmitterHandle& handle, float x, float y, float z);
	void Set3DEmitterVelocity(EmitterHandle& handle, float x, float y, float z);
	void Set3DEmitterDirection(EmitterHandle& handle, float x, float y, float z);
	//! The getters leave the outputs untouched for other indices or a missing emitter.
	void Get3DEmitterParameteri(EmitterHandle& handle, int index, int& value);
	void Get3DEmitterParameterf(EmitterHandle& handle, int index, float& value);
	void Get3DEmitterParameters(EmitterHandle& handle, Auvra3DEmitterParameters& parameters);
	void Get3DEmitterPosition(EmitterHandle& handle, float& x, float& y, float& z);
	void Get3DEmitterVelocity(EmitterHandle& handle, float& x, float& y, float& z);
	void Get3DEmitterDirection(EmitterHandle& handle, float& x, float& y, float& z);
	void RegisterForEmitterStateChangeNotification(EmitterHandle& handle, EmitterStateCallback callback,
		void* userData);
	void UnregisterForEmitterStateChangeNotification(EmitterHandle& handle);

	//! Gains are clamped to 0..1 and reached over the fade plus 1 ms; the getters give
	//! the targets.
	virtual void SetMasterGain(float gain, float fade);
	virtual void SetGroupGain(uint32_t groupMask, float gain, float fade);
	float GetMasterGain();
	float GetGroupGain(int group);
	//! Every emitter, main table then pending, whose group is in the mask.
	void PlayAllEmitters(uint32_t groupMask, float fade);
	void StopAllEmitters(uint32_t groupMask, float fade);
	void PauseAllEmitters(uint32_t groupMask, float fade);
	void ResumeAllEmitters(uint32_t groupMask, float fade);
	void SetPriorityBank(int bank, int minimumPriority, int maximumCount, int behavior);
	PriorityBankManager& GetPriorityBanks() { return m_priorityBanks; }

	//! Listener and general 3D values, sent to the driver by the next emitter pass.
	void Set3DListenerPosition(float x, float y, float z);
	void Set3DListenerVelocity(float x, float y, float z);
	void Set3DListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz);
	void Get3DListenerPosition(float& x, float& y, float& z);
	void Get3DListenerVelocity(float& x, float& y, float& z);
	void Get3DListenerOrientation(float& fx, float& fy, float& fz, float& ux, float& uy, float& uz);
	void Set3DGeneralParameterf(int index, float value);
	void Set3DGeneralParameteri(int index, int value);
	void Set3DGeneralParameter(const Auvra3DGeneralParameters& parameters);
	void Get3DGeneralParameterf(int index, float& value);
	void Get3DGeneralParameteri(int index, int& value);
	void Get3DGeneralParameter(Auvra3DGeneralParameters& parameters);

	//! The emitter pass: 3D values and gains, merging new emitters, one tick each,
	//! pruning the banks and reclaiming finished, unreferenced emitters.
	virtual void UpdateEmitters(float dt);
	//! The one destruction path of an emitter already detached from the tables.
	virtual void KillEmitter(EmitterObj* emitter);

	//! Moves a native emitter's interactive music to the named state.
	void SetInteractiveMusicState(EmitterHandle& handle, const char* state);

	//! Output-driver pass-through under the engine mutex; nothing without a driver.
	void SetOutputMode(AuvraOutputMode mode);
	//! -1 without a driver.
	AuvraOutputMode GetOutputMode();
	void SetSFXPresetActive(int preset, bool active, float fade);
	void SetDynamicBusRouting(char* routing);
	void SetStaticBusRouting(char* routing);
	//! Accepted and ignored: no driver here routes buses.
	void SetRoutingVolume(char* from, char* to, int type, float gain, float fade, float unused);

	//! Sources and emitters of the main tables and how many of those emitters play.
	void GetDebugInfo(DebugInfo& info);
	//! The driver's state, then the output source of every emitter of every main source.
	void PrintDebug();

	//! Lookups; the caller holds read or write access of the kind's main controller.
	DataObj* GetDataObject(Handle& handle);
	Handlable* GetEmitterObject(Handle& handle);
	int64_t GetFreeDataObjectId();
	int64_t GetFreeEmitterObjectId();
	//! From the main table (caller holds its write access), else from the pending table.
	DataObj* DetachDataObject(int64_t id);
	Handlable* DetachEmitterObject(int64_t id);

	void IncreaseDataObjectRefCount(Handle& handle);
	void DecreaseDataObjectRefCount(Handle& handle);
	void IncreaseEmitterObjectRefCount(Handle& handle);
	void DecreaseEmitterObjectRefCount(Handle& handle);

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
	EmitterHandle NewEmitter(DataHandle& handle, int priority, void* driverParameter, bool deferred);
	EmitterObj* FindEmitter(Handle& handle);
	void TakeOutOfBank(EmitterObj* emitter);
	//! Bank admission, restart and play of one emitter (caller holds emitter read access).
	void PlayEmitter(EmitterObj* emitter, bool loop, float fade);
	void StopEmitter(EmitterObj* emitter, float fade);
	//! Calls the action on every emitter of the mask, main table then pending.
	template <typename Action>
	void ForEachInGroups(uint32_t groupMask, Action action);
	void FlushListener();
	void GiveBackCursors(EmitterObj* emitter);
	void ReclaimDeadEmitters();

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
	// that no lost increment lets a stale cached pointer pass the stamp test. They outlive
	// the engine and never go back, since handles reach the next engine through the
	// singleton and must find their cached pointers stale there.
	static std::atomic<uint32_t> s_slotStamps[kSlotCount];
	std::atomic<uint32_t> m_nextSlot;

	AuvraDeque<DataObj*> m_workQueue;
	Mutex m_workQueueMutex;

	enum Dirty
	{
		DIRTY_DOPPLER,
		DIRTY_SPEED,
		DIRTY_MODEL,
		DIRTY_POSITION,
		DIRTY_VELOCITY,
		DIRTY_ORIENTATION,
		DIRTY_COUNT
	};

	Mutex m_mutex;
	DriverInterface* m_driver;
	AuvraRamp m_masterGain;
	AuvraRamp m_groupGains[kAuvraGroupCount];
	float m_combinedGains[kAuvraGroupCount];
	float m_listenerPosition[3];
	float m_listenerVelocity[3];
	float m_listenerOrientation[6];
	Auvra3DGeneralParameters m_generalParameters;
	bool m_dirty[DIRTY_COUNT];
	int32_t m_suspendCount;
	AuvraVector<EmitterObj*> m_deadEmitters;
	PriorityBankManager m_priorityBanks;
};

//! The engine singleton, created on first call.
AuvraEngineInternal* GetAuvraEngineInternal();

} // namespace auvra

#endif
