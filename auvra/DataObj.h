#ifndef AUVRA_DATAOBJ_H
#define AUVRA_DATAOBJ_H

#include <cstdint>

#include "auvra/AuvraMemory.h"
#include "auvra/AuvraTypes.h"
#include "auvra/Handlable.h"
#include "auvra/Mutex.h"
#include "auvra/TrackParams.h"

namespace auvra
{

class DecoderInterface;
class StreamInterface;

//! One loaded sound: its stream, the decoder that understands it, the PCM format found in
//! it and the ids of the emitters playing it. The engine owns and destroys the stream and
//! the decoder; the object mutex guards the fields, the state mutex the state.
class DataObj : public Handlable
{
public:
	enum State
	{
		STATE_FAILED = -1,
		STATE_READY = 0,
		STATE_LOAD_PENDING = 3,
		STATE_RELEASE_REQUESTED = 4
	};

	DataObj(int64_t id, int32_t slot, int32_t group, const TrackParams& format, StreamInterface* stream,
		DecoderInterface* decoder, int32_t state, int32_t loadKind);
	~DataObj() override;

	DataHandleUserData GetUserData();
	void SetUserData(DataHandleUserData data);
	int32_t GetGroup();
	//! True when the source's group bit is set in the mask.
	bool IsGroup(uint32_t mask);
	int32_t GetUid();
	void SetUid(int32_t uid);
	int32_t GetPriorityBankId();
	void SetPriorityBankId(int32_t bank);
	TrackParams GetFormat();

	bool IsReady();
	int32_t GetState();
	//! Seconds: frames / rate.
	float GetDuration();

	void RegisterEmitter(int64_t id);
	//! Removes the first equal id.
	void UnregisterEmitter(int64_t id);
	//! The newest emitter id, or -1 when none is left.
	int64_t LastEmitterId();
	AuvraVector<int64_t> GetEmitterIds();

	//! Marks the source for release (state 4).
	void NeedToDie();
	//! Unreferenced and without emitters, released on request, or failed.
	bool ShouldDie();
	//! The deferred load of an asynchronous source (source pass, under data read access).
	void Update();

	//! For the engine: the stream and decoder it destroys with the source.
	StreamInterface* GetStream() const { return m_stream; }
	DecoderInterface* GetDecoder() const { return m_decoder; }

	//! True while on the engine's work queue; guarded by the work-queue mutex.
	bool m_queued;

private:
	void SetState(int32_t state);
	bool ProbeFormat(TrackParams& format);
	bool LoadPlain();
	bool LoadMemoryCopy();
	bool LoadRaw();

	int32_t m_group;
	int32_t m_priorityBankId;
	int32_t m_uid;
	TrackParams m_format;
	StreamInterface* m_stream;
	DecoderInterface* m_decoder;
	AuvraVector<int64_t> m_emitterIds;
	DataHandleUserData m_userData;
	bool m_needToDie;
	int32_t m_state;
	int32_t m_loadKind;
	Mutex m_stateMutex;
};

} // namespace auvra

#endif
