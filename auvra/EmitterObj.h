#ifndef AUVRA_EMITTEROBJ_H
#define AUVRA_EMITTEROBJ_H

#include <cstdint>

#include "auvra/Auvra3DTypes.h"
#include "auvra/AuvraCallback.h"
#include "auvra/AuvraMemory.h"
#include "auvra/AuvraRamp.h"
#include "auvra/AuvraTypes.h"
#include "auvra/Handlable.h"
#include "auvra/TrackParams.h"

namespace auvra
{

class DataObj;
class DecoderCursorInterface;
class DecoderNativeCursor;
class DriverSourceInterface;

//! One playing instance of a data source: it owns an output source of the driver and a
//! decoder cursor, and once per tick of the emitter pass turns the caller's requests (play,
//! stop, pause, resume with fades, gain and pitch ramps, looping, 3D values) into calls on
//! the output source and keeps it supplied with audio. Two states: what the caller asked
//! (requested) and what the output source reports (state); codes 0 idle, 1 playing,
//! 2 paused, 3 stopped, -1 failed. The object mutex guards every field.
class EmitterObj : public Handlable
{
public:
	enum State
	{
		STATE_FAILED = -1,
		STATE_IDLE = 0,
		STATE_PLAYING = 1,
		STATE_PAUSED = 2,
		STATE_STOPPED = 3
	};
	//! The type the native interactive-music decoder reports.
	static const int kNativeDecoderType = 4;
	static const int k3DParameterCount = 11;
	static const int kMusicStateNameLength = 33;

	struct Setup
	{
		int32_t priority;
		int32_t priorityBank;
		int32_t bufferSize;
		DriverSourceInterface* outputSource;
		DecoderCursorInterface* cursor;
		DataObj* dataSource;
		//! The format of the cursor, or of the data source when the cursor is deferred.
		TrackParams format;
		int32_t decoderType;
		bool needsLoad;
	};

	EmitterObj(int64_t id, int32_t slot, const Setup& setup);
	~EmitterObj() override;

	//! The chunk size for this pair; cutReferenceSize also cuts the whole-sound size of
	//! two referencing sides down to whole frames (creation does, the deferred open not).
	static int ChunkSize(DriverSourceInterface* output, DecoderCursorInterface* cursor, bool cutReferenceSize);

	void Play(float fade);
	void Stop(float fade);
	void Pause(float fade);
	void Resume(float fade);
	//! The next tick rewinds the sound.
	void Reset();
	//! One tick of the emitter pass.
	void Update(float dt);

	bool IsPlaying();
	bool IsDone();
	bool ShouldDie();
	bool IsAlive() { return !ShouldDie(); }
	bool IsReady();
	bool IsGroup(uint32_t mask);
	//! 17 fading in, 33 fading out, 1 playing, 2 paused, 4 idle or stopped, 0 failed.
	int GetStatus();
	bool GetLoop();
	int32_t GetGroup();
	void SetGroup(int32_t group);
	void SetGainModifier(float value);
	bool IsInBank();
	void SetInBank(bool inBank);
	int32_t GetPriority();
	void SetPriority(int32_t priority);
	int32_t GetPriorityBank();

	void SetGain(float gain, float ramp);
	float GetGain();
	void SetPitch(float pitch, float ramp);
	float GetPitch();
	void SetLoop(bool loop);
	void SetAutoKillAfterDone(bool kill);
	EmitterHandleUserData GetUserData();
	void SetUserData(EmitterHandleUserData data);
	//! Index 0 and a non-empty string only: it reaches the output source at the next tick.
	void SetDSPParameter(int index, const char* value);

	void Set3DParameteri(int index, int32_t value);
	void Set3DParameterf(int index, float value);
	void Set3DVector(int index, float x, float y, float z);
	bool Get3DParameteri(int index, int32_t& value);
	bool Get3DParameterf(int index, float& value);
	bool Get3DVector(int index, float& x, float& y, float& z);

	//! Seconds into the sound (not for native content); a paused emitter becomes stopped.
	void SetPlayCursor(float seconds);
	float GetPlayCursor();

	//! Interactive-music content only: the cursor queues the state at once, and the next
	//! tick restarts under it (idle or stopped) or decodes the unplayed audio again.
	//! Names are cut to kMusicStateNameLength characters.
	void SetInteractiveMusicState(const char* name);

	void SetStateCallback(EmitterStateCallback callback, void* userData);
	//! Turns a raised state-changed flag into one notification when a callback is stored.
	bool NeedToSendStateChangedCallback(EmitterStateCallback& callback, void*& userData, EmitterExternState& state);

	//! For the engine's destruction path.
	DriverSourceInterface* TakeOutputSource();
	DecoderCursorInterface* TakeCursor();
	DataObj* GetDataSource() const { return m_dataSource; }
	//! Has the output source, when there is one, print its state.
	void PrintDebug();
	//! Frees owned buffers (not borrowed ones) and the effect strings.
	void FreeBuffers();

private:
	EmitterObj(const EmitterObj&) = delete;
	EmitterObj& operator=(const EmitterObj&) = delete;

	void Apply3DDefaults(bool raise);
	bool SetupBuffers();
	bool LoadAsync();
	void FailLoad();
	void Send3DValues();
	void ProcessNonNativeData();
	void ProcessNativeData();
	//! Decodes the next chunk into the current slot and uploads it.
	void FeedNextChunk();
	DecoderNativeCursor* NativeCursor() const;
	void CarryOutRequest();
	bool _IsDone() const;
	bool _IsPlaying() const;
	int64_t FrameBytes() const;

	bool m_needsLoad;
	int32_t m_bytesPerSecond;
	int32_t m_totalBytes;
	int32_t m_group;
	int32_t m_priority;
	int32_t m_priorityBank;
	bool m_inBank;
	float m_appliedGain;
	float m_effectiveGain;
	float m_requestedGain;
	float m_gainModifier;
	AuvraRamp m_gainRamp;
	AuvraRamp m_fadeRamp;
	float m_appliedPitch;
	float m_currentPitch;
	AuvraRamp m_pitchRamp;
	bool m_loopApplied;
	bool m_loopRequested;
	int32_t m_state;
	int32_t m_requestedState;
	bool m_stateChanged;
	bool m_rewindPending;
	AuvraVector3f m_position;
	AuvraVector3f m_direction;
	AuvraVector3f m_velocity;
	int32_t m_relative;
	float m_3dFloats[7];
	bool m_3dDirty[k3DParameterCount];
	char* m_appliedEffect;
	char* m_pendingEffect;
	AuvraVector<unsigned char*> m_buffers;
	int32_t m_currentBuffer;
	int32_t m_bufferCount;
	int32_t m_bufferSize;
	DriverSourceInterface* m_outputSource;
	DecoderCursorInterface* m_cursor;
	DataObj* m_dataSource;
	TrackParams m_format;
	bool m_needToDie;
	bool m_autoKillAfterDone;
	EmitterHandleUserData m_userData;
	EmitterStateCallback m_stateCallback;
	void* m_callbackUserData;
	int32_t m_decoderType;
	bool m_restart;
	bool m_musicStateChangePending;
	char m_musicStateName[kMusicStateNameLength + 1];
};

} // namespace auvra

#endif
