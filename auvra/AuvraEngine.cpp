/*
 * Puts a single facade object in front of the internal audio engine and forwards calls to it
 * through a static pointer. While that pointer is null, commands do nothing and queries return a
 * fixed fallback. Initialize registers the stream and decoder factories and then creates two
 * threads, whose functions call back into the internal engine to update emitters and sources.
 * Teardown runs the other way: the threads are deleted first, then the internal engine.
 */
#include "auvra/AuvraEngine.h"

#include <new>

#include "auvra/AuvraAlloc.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/AuvraMemory.h"
#include "auvra/AuvraThread.h"
#include "auvra/AuvraTrace.h"
#include "auvra/DecoderMSWav.h"
#include "auvra/DecoderNative.h"
#include "auvra/DecoderRaw.h"
#include "auvra/DecoderStbVorbis.h"
#include "auvra/StreamCFile.h"
#include "auvra/StreamMemoryBuffer.h"

namespace auvra
{

AuvraEngine* AuvraEngine::s_auvraEngine = nullptr;
// Static, so the thread functions, which have no this pointer, can reach the internal engine
// directly.
AuvraEngineInternal* AuvraEngine::m_internal = nullptr;

AuvraEngine::AuvraEngine()
	: m_emitterThread(nullptr), m_sourceThread(nullptr), m_lastUpdateTime(0.0), m_initialized(false)
{
	// Only fetched here; Initialize starts it. The destructor deletes it, so the facade owns it.
	m_internal = GetAuvraEngineInternal();
}

// Builds the engine on the first call and returns the same object afterwards. If the allocation
// fails the pointer stays null, the caller gets null, and the next call tries again.
AuvraEngine* AuvraEngine::GetAuvraEngine()
{
	if (s_auvraEngine)
		return s_auvraEngine;
	// The constructor is not public, so the block is built here rather than by AuvraNew.
	void* block = AuvraAlloc(sizeof(AuvraEngine));
	if (block)
		s_auvraEngine = new (block) AuvraEngine();
	return s_auvraEngine;
}

// Clearing the pointer lets a later GetAuvraEngine build a fresh object, which needs its own
// Initialize because m_initialized starts out false.
void AuvraEngine::DestroyAuvraEngine()
{
	AuvraDelete(s_auvraEngine);
	s_auvraEngine = nullptr;
}

AuvraEngine::~AuvraEngine()
{
	// Comes before the delete below because the thread functions call through m_internal.
	Shutdown();
	AuvraDelete(m_internal);
	m_internal = nullptr;
}

// Runs once per object: a second call returns at the first test, so the factories are not
// registered twice and no second pair of threads is made.
void AuvraEngine::Initialize()
{
	if (!m_internal || m_initialized)
		return;
	m_initialized = true;
	m_internal->Initialize();
	// The factories are registered before the threads exist, so the first source or emitter pass
	// already finds them in place.
	m_internal->RegisterStreamType(StreamMemoryBufferFactory);
	m_internal->RegisterStreamType(StreamCFileFactory);
	m_internal->RegisterDecoderType(DecoderRawFactory);
	m_internal->RegisterDecoderType(DecoderMSWavFactory);
	m_internal->RegisterDecoderType(DecoderStbVorbisFactory);
	m_internal->RegisterDecoderType(DecoderNativeFactory);
	m_internal->RegisterDecoderType(nullptr);
	// The clock is set before the threads start, so the first emitter pass reads it
	// without racing this write.
	m_lastUpdateTime = AuvraThread::GetTime();
	// The this pointer arrives as facade in UpdateEmittersThreaded, which needs it for
	// m_lastUpdateTime. The source function ignores both of its arguments.
	m_emitterThread = AuvraNew<AuvraThread>(UpdateEmittersThreaded, this, nullptr, "AuvraEngine::UpdateEmitters");
	m_sourceThread = AuvraNew<AuvraThread>(UpdateSourcesThreaded, this, nullptr, "AuvraEngine::UpdateSources");
}

// Each pointer is cleared after its delete, so when the destructor calls this again after an
// explicit Shutdown, it does not pass on a stale thread pointer.
void AuvraEngine::Shutdown()
{
	AuvraDelete(m_emitterThread);
	m_emitterThread = nullptr;
	AuvraDelete(m_sourceThread);
	m_sourceThread = nullptr;
}

void AuvraEngine::SuspendEngine()
{
	if (m_internal)
		m_internal->Suspend();
}

void AuvraEngine::ResumeEngine()
{
	if (m_internal)
		m_internal->Resume();
}

// Reports true without an internal engine, since nothing can be running then.
bool AuvraEngine::IsEngineSuspended()
{
	return !m_internal || m_internal->IsSuspended();
}

// Does nothing, as do UpdateSources and UpdateEmitters below: the updating happens in the static
// thread functions, so calling these from a frame loop has no effect.
void AuvraEngine::Update(float)
{
}

void AuvraEngine::UpdateSources()
{
}

void AuvraEngine::UpdateEmitters(float)
{
}

// One emitter pass: measures the time since the previous pass and hands it to the internal engine.
// The facade must be the AuvraEngine itself, as the void pointer is cast back without a check.
void AuvraEngine::UpdateEmittersThreaded(void* facade, void*)
{
	if (!m_internal || !facade)
		return;
	AuvraEngine* engine = static_cast<AuvraEngine*>(facade);
	const double now = AuvraThread::GetTime();
	double elapsed = now - engine->m_lastUpdateTime;
	// A clock that steps back counts as no time passed. With a last time of 10.0 and now at 9.9,
	// elapsed becomes 0 instead of -0.1.
	if (elapsed < 0.0)
		elapsed = 0.0;
	// The stored time only moves forward. In the example above it stays 10.0, so a next reading of
	// 10.1 gives 0.1 and the stretch from 9.9 to 10.0 is not counted twice.
	if (now > engine->m_lastUpdateTime)
		engine->m_lastUpdateTime = now;
	// Narrowed to float only after the subtraction; large clock values cut to float first would
	// lose the small difference between passes.
	m_internal->UpdateEmitters(float(elapsed));
}

void AuvraEngine::UpdateSourcesThreaded(void*, void*)
{
	if (m_internal)
		m_internal->UpdateSources();
}

// Does both passes in turn on the calling thread, sources before emitters. The facade matters only
// to the second, which skips its work if it is null.
void AuvraEngine::UpdateThreaded(void* facade, void*)
{
	UpdateSourcesThreaded(nullptr, nullptr);
	UpdateEmittersThreaded(facade, nullptr);
}

// Gives -1 when there is no internal engine; otherwise the internal engine's own result is
// returned unchanged.
int AuvraEngine::RegisterStreamType(StreamFactory factory)
{
	return m_internal ? m_internal->RegisterStreamType(factory) : -1;
}

int AuvraEngine::RegisterDecoderType(DecoderFactory factory)
{
	return m_internal ? m_internal->RegisterDecoderType(factory) : -1;
}

// Without an internal engine the caller gets a default-constructed handle, not an error code. The
// asynchronous form and the two conversions below fall back the same way.
DataHandle AuvraEngine::LoadDataSource(int streamType, void* streamParam, int decoderType, void* decoderParam,
	int group)
{
	if (!m_internal)
		return DataHandle();
	return m_internal->LoadDataSource(streamType, streamParam, decoderType, decoderParam, group);
}

DataHandle AuvraEngine::LoadDataSourceAsync(int streamType, void* streamParam, int decoderType, void* decoderParam,
	int group, AuvraSourceLoadingFlags flags)
{
	if (!m_internal)
		return DataHandle();
	return m_internal->LoadDataSourceAsync(streamType, streamParam, decoderType, decoderParam, group, flags);
}

DataHandle AuvraEngine::ConvertToRamBufferSource(DataHandle& handle)
{
	return m_internal ? m_internal->ConvertToRamBufferSource(handle) : DataHandle();
}

DataHandle AuvraEngine::ConvertToRawSource(DataHandle& handle)
{
	return m_internal ? m_internal->ConvertToRawSource(handle) : DataHandle();
}

// Takes a mask of groups, while the overload below takes one handle. The argument's type alone
// decides which is called, so an integer is read as a mask.
void AuvraEngine::ReleaseDatasource(uint32_t groupMask)
{
	if (m_internal)
		m_internal->ReleaseDatasource(groupMask);
}

void AuvraEngine::ReleaseDatasource(DataHandle& handle)
{
	if (m_internal)
		m_internal->ReleaseDatasource(handle);
}

// The fallback of 0 looks the same as a duration of 0, so test IsValid when the difference
// matters.
float AuvraEngine::GetDuration(DataHandle& handle)
{
	return m_internal ? m_internal->GetDuration(handle) : 0.0f;
}

bool AuvraEngine::IsValid(DataHandle& handle)
{
	return m_internal && m_internal->IsValid(handle);
}

bool AuvraEngine::IsReady(DataHandle& handle)
{
	return m_internal && m_internal->IsReady(handle);
}

// With no internal engine the count is 0 and the handles array is left unwritten, so read only as
// many entries as the result says. GetEmitterHandles behaves alike.
int AuvraEngine::GetAllDataSources(DataHandle* handles, int capacity)
{
	return m_internal ? m_internal->GetAllDataSources(handles, capacity) : 0;
}

int AuvraEngine::GetEmitterHandles(DataHandle& handle, EmitterHandle* handles, int capacity)
{
	return m_internal ? m_internal->GetEmitterHandles(handle, handles, capacity) : 0;
}

int AuvraEngine::GetUid(DataHandle& handle)
{
	return m_internal ? m_internal->GetUid(handle) : -1;
}

void AuvraEngine::SetUid(DataHandle& handle, int uid)
{
	if (m_internal)
		m_internal->SetUid(handle, uid);
}

void AuvraEngine::SetPriorityBankId(DataHandle& handle, int bank)
{
	if (m_internal)
		m_internal->SetPriorityBankId(handle, bank);
}

// Without an internal engine this yields -1, as GetUid does, so stored user data of -1 cannot be
// told from that case.
DataHandleUserData AuvraEngine::GetUserData(DataHandle& handle)
{
	return m_internal ? m_internal->GetUserData(handle) : -1;
}

void AuvraEngine::SetUserData(DataHandle& handle, DataHandleUserData& data)
{
	if (m_internal)
		m_internal->SetUserData(handle, data);
}

// As with loading, a default-constructed handle is the fallback. The driver parameter is an
// untyped pointer that is passed on without being read here.
EmitterHandle AuvraEngine::CreateEmitter(DataHandle& handle, int priority, void* driverParameter)
{
	return m_internal ? m_internal->CreateEmitter(handle, priority, driverParameter) : EmitterHandle();
}

EmitterHandle AuvraEngine::CreateEmitterAsync(DataHandle& handle, int priority, void* driverParameter)
{
	return m_internal ? m_internal->CreateEmitterAsync(handle, priority, driverParameter) : EmitterHandle();
}

void AuvraEngine::Play(EmitterHandle& handle, bool loop, float fade)
{
	// Traced before the null test, so a log that shows this line without the next two means there
	// was no internal engine.
	Trace("   [qdr] test internal\n");
	if (!m_internal)
		return;
	Trace("   [qdr] Valid internal...\n");
	Trace("   [qdr] calling play internal.\n");
	m_internal->Play(handle, loop, fade);
}

// The fade is handed on as given, with no clamping here. The same holds for Pause and Resume.
void AuvraEngine::Stop(EmitterHandle& handle, float fade)
{
	if (m_internal)
		m_internal->Stop(handle, fade);
}

void AuvraEngine::Pause(EmitterHandle& handle, float fade)
{
	if (m_internal)
		m_internal->Pause(handle, fade);
}

void AuvraEngine::Resume(EmitterHandle& handle, float fade)
{
	if (m_internal)
		m_internal->Resume(handle, fade);
}

void AuvraEngine::KillEmitter(EmitterHandle& handle)
{
	if (m_internal)
		m_internal->KillEmitter(handle);
}

// Neither the gain nor the ramp is range-checked at this level; SetPitch passes its values on in
// the same way.
void AuvraEngine::SetGain(EmitterHandle& handle, float gain, float ramp)
{
	if (m_internal)
		m_internal->SetGain(handle, gain, ramp);
}

float AuvraEngine::GetGain(EmitterHandle& handle)
{
	return m_internal ? m_internal->GetGain(handle) : 0.0f;
}

void AuvraEngine::SetPitch(EmitterHandle& handle, float pitch, float ramp)
{
	if (m_internal)
		m_internal->SetPitch(handle, pitch, ramp);
}

float AuvraEngine::GetPitch(EmitterHandle& handle)
{
	return m_internal ? m_internal->GetPitch(handle) : 0.0f;
}

void AuvraEngine::SetLoop(EmitterHandle& handle, bool loop)
{
	if (m_internal)
		m_internal->SetLoop(handle, loop);
}

void AuvraEngine::SetPriority(EmitterHandle& handle, int priority)
{
	if (m_internal)
		m_internal->SetPriority(handle, priority);
}

// The fallback is kNoPriority, whereas GetGroup below falls back to 0, which reads like an
// ordinary group number.
int AuvraEngine::GetPriority(EmitterHandle& handle)
{
	return m_internal ? m_internal->GetPriority(handle) : kNoPriority;
}

void AuvraEngine::SetGroup(EmitterHandle& handle, int group)
{
	if (m_internal)
		m_internal->SetGroup(handle, group);
}

int AuvraEngine::GetGroup(EmitterHandle& handle)
{
	return m_internal ? m_internal->GetGroup(handle) : 0;
}

void AuvraEngine::SetPlayCursor(EmitterHandle& handle, float seconds)
{
	if (m_internal)
		m_internal->SetPlayCursor(handle, seconds);
}

float AuvraEngine::GetPlayCursor(EmitterHandle& handle)
{
	return m_internal ? m_internal->GetPlayCursor(handle) : 0.0f;
}

int AuvraEngine::GetStatus(EmitterHandle& handle)
{
	return m_internal ? m_internal->GetStatus(handle) : 0;
}

// True without an internal engine, the opposite of the queries that follow, so code waiting for an
// emitter to finish does not wait for ever.
bool AuvraEngine::IsDone(EmitterHandle& handle)
{
	return !m_internal || m_internal->IsDone(handle);
}

bool AuvraEngine::IsPlaying(EmitterHandle& handle)
{
	return m_internal && m_internal->IsPlaying(handle);
}

bool AuvraEngine::IsAlive(EmitterHandle& handle)
{
	return m_internal && m_internal->IsAlive(handle);
}

bool AuvraEngine::IsValid(EmitterHandle& handle)
{
	return m_internal && m_internal->IsValid(handle);
}

bool AuvraEngine::IsReady(EmitterHandle& handle)
{
	return m_internal && m_internal->IsReady(handle);
}

void AuvraEngine::SetAutoKillAfterDone(EmitterHandle& handle, bool kill)
{
	if (m_internal)
		m_internal->SetAutoKillAfterDone(handle, kill);
}

DataHandle AuvraEngine::GetData(EmitterHandle& handle)
{
	return m_internal ? m_internal->GetData(handle) : DataHandle();
}

EmitterHandleUserData AuvraEngine::GetUserData(EmitterHandle& handle)
{
	return m_internal ? m_internal->GetUserData(handle) : -1;
}

void AuvraEngine::SetUserData(EmitterHandle& handle, EmitterHandleUserData& data)
{
	if (m_internal)
		m_internal->SetUserData(handle, data);
}

int AuvraEngine::GetAllEmitters(EmitterHandle* handles, int capacity)
{
	return m_internal ? m_internal->GetAllEmitters(handles, capacity) : 0;
}

// The state string goes through as a bare pointer; it is neither checked for null nor copied at
// this level.
void AuvraEngine::SetInteractiveMusicState(EmitterHandle& handle, const char* state)
{
	if (m_internal)
		m_internal->SetInteractiveMusicState(handle, state);
}

// The void pointer carries no type or size, so the caller must pass what the given index calls
// for.
void AuvraEngine::SetDSPEmitterParameter(EmitterHandle& handle, int index, void* value)
{
	if (m_internal)
		m_internal->SetDSPEmitterParameter(handle, index, value);
}

void AuvraEngine::SetMasterGain(float gain, float fade)
{
	if (m_internal)
		m_internal->SetMasterGain(gain, fade);
}

float AuvraEngine::GetMasterGain()
{
	return m_internal ? m_internal->GetMasterGain() : 0.0f;
}

// Addresses groups by mask, while GetGroupGain takes a single group number; the same integer must
// not be passed to both.
void AuvraEngine::SetGroupGain(uint32_t groupMask, float gain, float fade)
{
	if (m_internal)
		m_internal->SetGroupGain(groupMask, gain, fade);
}

float AuvraEngine::GetGroupGain(int group)
{
	return m_internal ? m_internal->GetGroupGain(group) : 0.0f;
}

// This and the three bulk commands after it take a group mask, not a group number, and hand it on
// unchanged.
void AuvraEngine::PlayAllEmitters(uint32_t groupMask, float fade)
{
	if (m_internal)
		m_internal->PlayAllEmitters(groupMask, fade);
}

void AuvraEngine::StopAllEmitters(uint32_t groupMask, float fade)
{
	if (m_internal)
		m_internal->StopAllEmitters(groupMask, fade);
}

void AuvraEngine::PauseAllEmitters(uint32_t groupMask, float fade)
{
	if (m_internal)
		m_internal->PauseAllEmitters(groupMask, fade);
}

void AuvraEngine::ResumeAllEmitters(uint32_t groupMask, float fade)
{
	if (m_internal)
		m_internal->ResumeAllEmitters(groupMask, fade);
}

void AuvraEngine::SetPriorityBank(int bank, int minimumPriority, int maximumCount, PriorityBankBehavior behavior)
{
	if (m_internal)
		m_internal->SetPriorityBank(bank, minimumPriority, maximumCount, behavior);
}

void AuvraEngine::Set3DListenerPosition(float x, float y, float z)
{
	if (m_internal)
		m_internal->Set3DListenerPosition(x, y, z);
}

void AuvraEngine::Set3DListenerVelocity(float x, float y, float z)
{
	if (m_internal)
		m_internal->Set3DListenerVelocity(x, y, z);
}

void AuvraEngine::Set3DListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz)
{
	if (m_internal)
		m_internal->Set3DListenerOrientation(fx, fy, fz, ux, uy, uz);
}

// Without an internal engine the references are not written, so callers should set the variables
// beforehand. This goes for the other 3D getters below too.
void AuvraEngine::Get3DListenerPosition(float& x, float& y, float& z)
{
	if (m_internal)
		m_internal->Get3DListenerPosition(x, y, z);
}

void AuvraEngine::Get3DListenerVelocity(float& x, float& y, float& z)
{
	if (m_internal)
		m_internal->Get3DListenerVelocity(x, y, z);
}

void AuvraEngine::Get3DListenerOrientation(float& fx, float& fy, float& fz, float& ux, float& uy, float& uz)
{
	if (m_internal)
		m_internal->Get3DListenerOrientation(fx, fy, fz, ux, uy, uz);
}

// The f and i forms differ in the type of the value they carry. The index is passed on unchecked,
// so the caller has to pair it with the right form.
void AuvraEngine::Set3DGeneralParameterf(int index, float value)
{
	if (m_internal)
		m_internal->Set3DGeneralParameterf(index, value);
}

void AuvraEngine::Set3DGeneralParameteri(int index, int value)
{
	if (m_internal)
		m_internal->Set3DGeneralParameteri(index, value);
}

// Taken by value, so the caller's structure stays as it was.
void AuvraEngine::Set3DGeneralParameter(Auvra3DGeneralParameters parameters)
{
	if (m_internal)
		m_internal->Set3DGeneralParameter(parameters);
}

void AuvraEngine::Get3DGeneralParameterf(int index, float& value)
{
	if (m_internal)
		m_internal->Get3DGeneralParameterf(index, value);
}

void AuvraEngine::Get3DGeneralParameteri(int index, int& value)
{
	if (m_internal)
		m_internal->Get3DGeneralParameteri(index, value);
}

void AuvraEngine::Get3DGeneralParameter(Auvra3DGeneralParameters& parameters)
{
	if (m_internal)
		m_internal->Get3DGeneralParameter(parameters);
}

void AuvraEngine::Set3DEmitterPosition(EmitterHandle& handle, float x, float y, float z)
{
	if (m_internal)
		m_internal->Set3DEmitterPosition(handle, x, y, z);
}

void AuvraEngine::Set3DEmitterVelocity(EmitterHandle& handle, float x, float y, float z)
{
	if (m_internal)
		m_internal->Set3DEmitterVelocity(handle, x, y, z);
}

void AuvraEngine::Set3DEmitterDirection(EmitterHandle& handle, float x, float y, float z)
{
	if (m_internal)
		m_internal->Set3DEmitterDirection(handle, x, y, z);
}

// In the order of Auvra3DEmitterParameters, entry 0, the relative flag, is the one integer;
// entries 1 to 7, such as the maximum distance at 1, are floats and belong with the f form.
void AuvraEngine::Set3DEmitterParameteri(EmitterHandle& handle, int index, int value)
{
	if (m_internal)
		m_internal->Set3DEmitterParameteri(handle, index, value);
}

void AuvraEngine::Set3DEmitterParameterf(EmitterHandle& handle, int index, float value)
{
	if (m_internal)
		m_internal->Set3DEmitterParameterf(handle, index, value);
}

// Hands over the whole block in one call, so fill in every field first; a field left unset is
// passed on with the rest.
void AuvraEngine::Set3DEmitterParameters(EmitterHandle& handle, Auvra3DEmitterParameters parameters)
{
	if (m_internal)
		m_internal->Set3DEmitterParameters(handle, parameters);
}

void AuvraEngine::Get3DEmitterPosition(EmitterHandle& handle, float& x, float& y, float& z)
{
	if (m_internal)
		m_internal->Get3DEmitterPosition(handle, x, y, z);
}

void AuvraEngine::Get3DEmitterVelocity(EmitterHandle& handle, float& x, float& y, float& z)
{
	if (m_internal)
		m_internal->Get3DEmitterVelocity(handle, x, y, z);
}

void AuvraEngine::Get3DEmitterDirection(EmitterHandle& handle, float& x, float& y, float& z)
{
	if (m_internal)
		m_internal->Get3DEmitterDirection(handle, x, y, z);
}

void AuvraEngine::Get3DEmitterParameteri(EmitterHandle& handle, int index, int& value)
{
	if (m_internal)
		m_internal->Get3DEmitterParameteri(handle, index, value);
}

void AuvraEngine::Get3DEmitterParameterf(EmitterHandle& handle, int index, float& value)
{
	if (m_internal)
		m_internal->Get3DEmitterParameterf(handle, index, value);
}

void AuvraEngine::Get3DEmitterParameters(EmitterHandle& handle, Auvra3DEmitterParameters& parameters)
{
	if (m_internal)
		m_internal->Get3DEmitterParameters(handle, parameters);
}

void AuvraEngine::RegisterForEmitterStateChangeNotification(EmitterHandle&, EmitterStateCallback, void*)
{
}

void AuvraEngine::UnregisterForEmitterStateChangeNotification(EmitterHandle&)
{
}

void AuvraEngine::SetOutputMode(AuvraOutputMode mode)
{
	if (m_internal)
		m_internal->SetOutputMode(mode);
}

// Falls back to -1 without an internal engine, so check for that before passing the result to
// SetOutputMode to restore a saved mode.
AuvraOutputMode AuvraEngine::GetOutputMode()
{
	return m_internal ? m_internal->GetOutputMode() : -1;
}

void AuvraEngine::SetSFXPresetActive(int preset, bool active, float fade)
{
	if (m_internal)
		m_internal->SetSFXPresetActive(preset, active, fade);
}

// The parameter is a non-const char pointer, so a string literal cannot be passed directly.
// SetStaticBusRouting and the bus names of SetRoutingVolume have the same form.
void AuvraEngine::SetDynamicBusRouting(char* routing)
{
	if (m_internal)
		m_internal->SetDynamicBusRouting(routing);
}

void AuvraEngine::SetStaticBusRouting(char* routing)
{
	if (m_internal)
		m_internal->SetStaticBusRouting(routing);
}

void AuvraEngine::SetRoutingVolume(char* from, char* to, AuvraDSPGeneralParameter::BusRoutingType type, float gain,
	float fade, float unused)
{
	// The routing type is turned into a plain int for the internal call, and the last argument is
	// forwarded too despite its name.
	if (m_internal)
		m_internal->SetRoutingVolume(from, to, int(type), gain, fade, unused);
}

// With no internal engine info keeps its old contents, so clear it first if stale figures would
// mislead.
void AuvraEngine::GetDebugInfo(DebugInfo& info)
{
	if (m_internal)
		m_internal->GetDebugInfo(info);
}

void AuvraEngine::PrintDebug()
{
	if (m_internal)
		m_internal->PrintDebug();
}

} // namespace auvra
