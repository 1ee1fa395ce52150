#ifndef AUVRA_AUVRAENGINE_H
#define AUVRA_AUVRAENGINE_H

#include <cstdint>

#include "auvra/Auvra3DTypes.h"
#include "auvra/AuvraCallback.h"
#include "auvra/AuvraTypes.h"
#include "auvra/DataHandle.h"
#include "auvra/DecoderInterface.h"
#include "auvra/DriverInterface.h"
#include "auvra/EmitterHandle.h"
#include "auvra/PriorityBankManager.h"
#include "auvra/StreamInterface.h"

namespace auvra
{

class AuvraEngineInternal;
class AuvraThread;

//! What GetDebugInfo reports.
struct DebugInfo
{
	int dataSourceCount;
	int emitterCount;
	int playingEmitterCount;
	//! Always -1.
	int reserved;
};

//! Kinds of bus routing a routing volume applies to; no driver here interprets them.
struct AuvraDSPGeneralParameter
{
	enum BusRoutingType
	{
		BUS_ROUTING_STATIC = 0,
		BUS_ROUTING_DYNAMIC = 1
	};
};

//! The audio library's one public entry point: a process-wide singleton that owns the two
//! update threads and forwards every operation to the engine implementation.
//!
//! Type numbers registered by Initialize: streams 0 memory buffer (StreamMemoryBufferParams),
//! 1 file (the file name); decoders 0 raw PCM (TrackParams), 1 WAV, 2 Ogg Vorbis,
//! 3 interactive-music container, 4 none (loads with it always fail).
//!
//! Every operation below except the creation and life ones works without an engine
//! implementation and then answers the invalid handle, 0, false, -1 (user data, uid,
//! output mode), true (IsDone), -1073741824 (GetPriority) or nothing; 3D getters then
//! leave their outputs untouched. Units: seconds, linear gains (1 unchanged), playback-rate
//! pitch, group masks with bit g for group g.
//!
//! Not thread-safe to create or initialize: both happen once on the main thread.
class AuvraEngine
{
public:
	static const int kNoPriority = -1073741824;

	//! The singleton, created (with the engine implementation) on the first call.
	static AuvraEngine* GetAuvraEngine();
	static void DestroyAuvraEngine();

	//! Shutdown, then destroys the engine implementation.
	virtual ~AuvraEngine();
	//! Driver, file layer, type tables and the two update threads; only the first call
	//! does anything.
	virtual void Initialize();
	//! Stops the update threads; the engine and its data stay.
	virtual void Shutdown();
	//! Nested: the first suspend pauses the driver, the matching last resume restarts it.
	virtual void SuspendEngine();
	virtual void ResumeEngine();
	//! True while suspended, and when there is no engine implementation.
	virtual bool IsEngineSuspended();

	//! The threads do the work; these do nothing.
	static void Update(float dt);
	static void UpdateSources();
	static void UpdateEmitters(float dt);
	//! Thread callbacks: the first takes the facade, whose last update time it keeps.
	static void UpdateEmittersThreaded(void* facade, void* unused);
	static void UpdateSourcesThreaded(void* unused, void* unused2);
	//! The source pass then the emitter pass, in one call.
	static void UpdateThreaded(void* facade, void* unused);

	//! The new type number; -1 when the table is full (31) or there is no engine.
	static int RegisterStreamType(StreamFactory factory);
	static int RegisterDecoderType(DecoderFactory factory);

	// Data sources.
	static DataHandle LoadDataSource(int streamType, void* streamParam, int decoderType, void* decoderParam,
		int group);
	static DataHandle LoadDataSourceAsync(int streamType, void* streamParam, int decoderType, void* decoderParam,
		int group, AuvraSourceLoadingFlags flags);
	static DataHandle ConvertToRamBufferSource(DataHandle& handle);
	static DataHandle ConvertToRawSource(DataHandle& handle);
	static void ReleaseDatasource(uint32_t groupMask);
	static void ReleaseDatasource(DataHandle& handle);
	static float GetDuration(DataHandle& handle);
	static bool IsValid(DataHandle& handle);
	static bool IsReady(DataHandle& handle);
	static int GetAllDataSources(DataHandle* handles, int capacity);
	static int GetEmitterHandles(DataHandle& handle, EmitterHandle* handles, int capacity);
	static int GetUid(DataHandle& handle);
	static void SetUid(DataHandle& handle, int uid);
	static void SetPriorityBankId(DataHandle& handle, int bank);
	static DataHandleUserData GetUserData(DataHandle& handle);
	static void SetUserData(DataHandle& handle, DataHandleUserData& data);

	// Emitters.
	static EmitterHandle CreateEmitter(DataHandle& handle, int priority, void* driverParameter);
	static EmitterHandle CreateEmitterAsync(DataHandle& handle, int priority, void* driverParameter);
	static void Play(EmitterHandle& handle, bool loop, float fade);
	static void Stop(EmitterHandle& handle, float fade);
	static void Pause(EmitterHandle& handle, float fade);
	static void Resume(EmitterHandle& handle, float fade);
	static void KillEmitter(EmitterHandle& handle);
	static void SetGain(EmitterHandle& handle, float gain, float ramp);
	static float GetGain(EmitterHandle& handle);
	static void SetPitch(EmitterHandle& handle, float pitch, float ramp);
	static float GetPitch(EmitterHandle& handle);
	static void SetLoop(EmitterHandle& handle, bool loop);
	static void SetPriority(EmitterHandle& handle, int priority);
	static int GetPriority(EmitterHandle& handle);
	static void SetGroup(EmitterHandle& handle, int group);
	static int GetGroup(EmitterHandle& handle);
	static void SetPlayCursor(EmitterHandle& handle, float seconds);
	static float GetPlayCursor(EmitterHandle& handle);
	static int GetStatus(EmitterHandle& handle);
	static bool IsDone(EmitterHandle& handle);
	static bool IsPlaying(EmitterHandle& handle);
	static bool IsAlive(EmitterHandle& handle);
	static bool IsValid(EmitterHandle& handle);
	static bool IsReady(EmitterHandle& handle);
	static void SetAutoKillAfterDone(EmitterHandle& handle, bool kill);
	static DataHandle GetData(EmitterHandle& handle);
	static EmitterHandleUserData GetUserData(EmitterHandle& handle);
	static void SetUserData(EmitterHandle& handle, EmitterHandleUserData& data);
	static int GetAllEmitters(EmitterHandle* handles, int capacity);
	static void SetInteractiveMusicState(EmitterHandle& handle, const char* state);
	static void SetDSPEmitterParameter(EmitterHandle& handle, int index, void* value);

	// Gains and groups.
	static void SetMasterGain(float gain, float fade);
	static float GetMasterGain();
	static void SetGroupGain(uint32_t groupMask, float gain, float fade);
	//! 0 for a group outside 0..31.
	static float GetGroupGain(int group);
	static void PlayAllEmitters(uint32_t groupMask, float fade);
	static void StopAllEmitters(uint32_t groupMask, float fade);
	static void PauseAllEmitters(uint32_t groupMask, float fade);
	static void ResumeAllEmitters(uint32_t groupMask, float fade);

	static void SetPriorityBank(int bank, int minimumPriority, int maximumCount, PriorityBankBehavior behavior);

	// Three-dimensional sound: listener and general parameters (0 Doppler factor,
	// 1 speed of sound, 2 distance model; other indices are ignored).
	static void Set3DListenerPosition(float x, float y, float z);
	static void Set3DListenerVelocity(float x, float y, float z);
	static void Set3DListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz);
	static void Get3DListenerPosition(float& x, float& y, float& z);
	static void Get3DListenerVelocity(float& x, float& y, float& z);
	static void Get3DListenerOrientation(float& fx, float& fy, float& fz, float& ux, float& uy, float& uz);
	static void Set3DGeneralParameterf(int index, float value);
	static void Set3DGeneralParameteri(int index, int value);
	static void Set3DGeneralParameter(Auvra3DGeneralParameters parameters);
	static void Get3DGeneralParameterf(int index, float& value);
	static void Get3DGeneralParameteri(int index, int& value);
	static void Get3DGeneralParameter(Auvra3DGeneralParameters& parameters);

	// Three-dimensional sound of one emitter.
	static void Set3DEmitterPosition(EmitterHandle& handle, float x, float y, float z);
	static void Set3DEmitterVelocity(EmitterHandle& handle, float x, float y, float z);
	static void Set3DEmitterDirection(EmitterHandle& handle, float x, float y, float z);
	static void Set3DEmitterParameteri(EmitterHandle& handle, int index, int value);
	static void Set3DEmitterParameterf(EmitterHandle& handle, int index, float value);
	static void Set3DEmitterParameters(EmitterHandle& handle, Auvra3DEmitterParameters parameters);
	static void Get3DEmitterPosition(EmitterHandle& handle, float& x, float& y, float& z);
	static void Get3DEmitterVelocity(EmitterHandle& handle, float& x, float& y, float& z);
	static void Get3DEmitterDirection(EmitterHandle& handle, float& x, float& y, float& z);
	static void Get3DEmitterParameteri(EmitterHandle& handle, int index, int& value);
	static void Get3DEmitterParameterf(EmitterHandle& handle, int index, float& value);
	static void Get3DEmitterParameters(EmitterHandle& handle, Auvra3DEmitterParameters& parameters);

	//! Accepted and ignored.
	static void RegisterForEmitterStateChangeNotification(EmitterHandle& handle, EmitterStateCallback callback,
		void* userData);
	static void UnregisterForEmitterStateChangeNotification(EmitterHandle& handle);

	// Output driver pass-through; the driver here ignores modes, presets and routing.
	static void SetOutputMode(AuvraOutputMode mode);
	//! -1 without a driver.
	static AuvraOutputMode GetOutputMode();
	static void SetSFXPresetActive(int preset, bool active, float fade);
	static void SetDynamicBusRouting(char* routing);
	static void SetStaticBusRouting(char* routing);
	static void SetRoutingVolume(char* from, char* to, AuvraDSPGeneralParameter::BusRoutingType type, float gain,
		float fade, float unused);

	static void GetDebugInfo(DebugInfo& info);
	static void PrintDebug();

	static AuvraEngine* s_auvraEngine;
	static AuvraEngineInternal* m_internal;

protected:
	AuvraEngine();

private:
	AuvraEngine(const AuvraEngine&) = delete;
	AuvraEngine& operator=(const AuvraEngine&) = delete;

	AuvraThread* m_emitterThread;
	AuvraThread* m_sourceThread;
	double m_lastUpdateTime;
	bool m_initialized;
};

} // namespace auvra

#endif
