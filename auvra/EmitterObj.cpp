// The emitter: its requests, fades and ramps, the two-level state machine and the tick.

#include "auvra/EmitterObj.h"

#include <cfloat>
#include <climits>
#include <cstring>

#include "auvra/DecoderCursorInterface.h"
#include "auvra/DriverSourceInterface.h"

namespace auvra
{

namespace
{

// Byte counts are computed in 64 bits and saturate here, so a very long sound gives INT_MAX
// instead of a wrapped negative number.
int32_t clampToInt(int64_t value)
{
	return int32_t(value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : value));
}

// Returns null when the allocation fails; the copy is released with AuvraFree.
char* copyString(const char* text)
{
	const std::size_t size = std::strlen(text) + 1;
	char* copy = static_cast<char*>(AuvraAlloc(size));
	if (copy)
		std::memcpy(copy, text, size);
	return copy;
}

} // namespace

EmitterObj::EmitterObj(int64_t id, int32_t slot, const Setup& setup)
	: Handlable(id, slot), m_needsLoad(setup.needsLoad), m_bytesPerSecond(1), m_totalBytes(0), m_group(0),
	  m_priority(setup.priority), m_priorityBank(setup.priorityBank), m_inBank(false), m_appliedGain(1.0f),
	  m_effectiveGain(1.0f), m_requestedGain(1.0f), m_gainModifier(1.0f), m_gainRamp(RestingRamp(1.0f)),
	  m_fadeRamp(RestingRamp(1.0f)), m_appliedPitch(1.0f), m_currentPitch(1.0f), m_pitchRamp(RestingRamp(1.0f)),
	  m_loopApplied(false), m_loopRequested(false), m_state(STATE_IDLE), m_requestedState(STATE_IDLE),
	  m_stateChanged(false), m_rewindPending(false), m_position{0, 0, 0}, m_direction{0, 0, 0},
	  m_velocity{0, 0, 0}, m_relative(0), m_3dFloats(), m_3dDirty(), m_appliedEffect(nullptr),
	  m_pendingEffect(nullptr), m_currentBuffer(0), m_bufferCount(0), m_bufferSize(setup.bufferSize),
	  m_outputSource(setup.outputSource), m_cursor(setup.cursor), m_dataSource(setup.dataSource),
	  m_format(setup.format), m_needToDie(false), m_autoKillAfterDone(false), m_userData(-1),
	  m_stateCallback(nullptr), m_callbackUserData(nullptr), m_decoderType(setup.decoderType), m_restart(true),
	  m_musicStateChangePending(false), m_musicStateName()
{
	const TrackParams& f = m_format;
	const int64_t sampleBytes = f.bitsPerSample / 8;
	// An incomplete format leaves the rate at 1, so GetPlayCursor has no zero divisor. Two
	// channels at 44100 Hz and 16 bits give 2 * 44100 * 2 = 176400.
	if (f.numChannels > 0 && f.samplingRate > 0 && sampleBytes > 0)
		m_bytesPerSecond = clampToInt(int64_t(f.numChannels) * f.samplingRate * sampleBytes);
	m_totalBytes = clampToInt(int64_t(f.numChannels) * f.numSamples * sampleBytes);
	// A deferred emitter gets its cursor and buffers from LoadAsync in its first tick. Any other
	// needs both source and cursor now, or it is marked to die.
	if (m_needsLoad)
		Apply3DDefaults(true);
	else
	{
		const bool ready = m_cursor && m_outputSource;
		Apply3DDefaults(ready);
		if (!ready || !SetupBuffers())
			m_needToDie = true;
	}
}

// Releases nothing itself: the destruction path has to call FreeBuffers and take the output source
// and the cursor out first.
EmitterObj::~EmitterObj()
{
}

// With raise set, every value is marked dirty, so that the next Send3DValues pushes the defaults
// to a source that may hold other values.
void EmitterObj::Apply3DDefaults(bool raise)
{
	m_relative = 0;
	const float defaults[7] = {FLT_MAX, 100.0f, 1.0f, 360.0f, 360.0f, 0.0f, FLT_MAX};
	std::memcpy(m_3dFloats, defaults, sizeof(defaults));
	m_position = m_velocity = m_direction = AuvraVector3f{0, 0, 0};
	for (bool& dirty : m_3dDirty)
		dirty = raise;
}

int64_t EmitterObj::FrameBytes() const
{
	const TrackParams& f = m_cursor ? m_cursor->m_trackParams : m_format;
	return f.FrameBytes();
}

void EmitterObj::Play(float fade)
{
	Mutex::Scoped lock(m_mutex);
	// A requested pause is undone from the level its fade has reached; otherwise a new ramp from 0
	// to 1 begins.
	if (m_requestedState == STATE_PAUSED)
		m_fadeRamp.Retarget(1.0f, fade);
	else
		m_fadeRamp = AuvraRamp{0.0f, 1.0f, 0.0f, fade, false};
	m_requestedState = STATE_PLAYING;
}

void EmitterObj::Stop(float fade)
{
	Mutex::Scoped lock(m_mutex);
	if (m_state == STATE_PLAYING)
	{
		// A repeated stop can only shorten the fade: with 0.5 s remaining, a fade of 2 s is
		// ignored and one of 0.1 s takes over.
		if (m_requestedState == STATE_STOPPED && fade >= m_fadeRamp.Remaining())
			return;
		m_requestedState = STATE_STOPPED;
		m_fadeRamp.Retarget(0.0f, fade);
		return;
	}
	// The source is not playing, so there is nothing to fade out.
	m_requestedState = STATE_STOPPED;
	m_fadeRamp = RestingRamp(1.0f);
}

void EmitterObj::Pause(float fade)
{
	Mutex::Scoped lock(m_mutex);
	switch (m_requestedState)
	{
	case STATE_PAUSED:
	case STATE_STOPPED:
		// A pause during a pending pause or stop may hasten the fade but leaves the request alone,
		// so it can't turn a stop into a pause.
		if (fade < m_fadeRamp.Remaining())
			m_fadeRamp.Retarget(0.0f, fade);
		break;
	case STATE_PLAYING:
		m_requestedState = STATE_PAUSED;
		// When the source has not started yet, no audible sound needs a fade.
		if (m_state == STATE_PLAYING)
			m_fadeRamp.Retarget(0.0f, fade);
		else
			m_fadeRamp = RestingRamp(1.0f);
		break;
	default:
		break;
	}
}

void EmitterObj::Resume(float fade)
{
	Mutex::Scoped lock(m_mutex);
	// The second test covers a source that is still paused although the request has already moved
	// on. A requested stop is not undone by a resume.
	if (m_requestedState == STATE_PAUSED || (m_state == STATE_PAUSED && m_requestedState != STATE_STOPPED))
	{
		m_requestedState = STATE_PLAYING;
		m_fadeRamp.Retarget(1.0f, fade);
	}
}

void EmitterObj::Reset()
{
	Mutex::Scoped lock(m_mutex);
	m_rewindPending = true;
}

void EmitterObj::Send3DValues()
{
	// Only one-channel content is given 3D values. For other content the dirty flags simply stay
	// raised.
	if (!m_cursor || m_cursor->m_trackParams.numChannels != 1)
		return;
	if (m_3dDirty[0])
	{
		m_outputSource->Set3DParameter(0, &m_relative);
		m_3dDirty[0] = false;
	}
	for (int i = 1; i <= 6; ++i)
		if (m_3dDirty[i])
		{
			m_outputSource->Set3DParameter(i, &m_3dFloats[i - 1]);
			m_3dDirty[i] = false;
		}
	// Parameters 8, 9 and 10 are position, velocity and direction. The same order is used in
	// Set3DVector and Get3DVector and must stay equal in all three.
	AuvraVector3f* vectors[3] = {&m_position, &m_velocity, &m_direction};
	for (int i = 0; i < 3; ++i)
		if (m_3dDirty[8 + i])
		{
			float xyz[3] = {vectors[i]->x, vectors[i]->y, vectors[i]->z};
			m_outputSource->Set3DParameter(8 + i, xyz);
			m_3dDirty[8 + i] = false;
		}
}

// The order of a tick matters: open and rewind come first, then settings and ramps, then the
// source's state is read, audio is fed, and the request is carried out last, so that Play finds a
// chunk already queued.
void EmitterObj::Update(float dt)
{
	Mutex::Scoped lock(m_mutex);
	const int32_t atEntry = m_state;
	// The state test keeps a failed load from being tried again on every tick.
	if (m_needsLoad && m_state != STATE_FAILED)
	{
		if (!LoadAsync())
			return;
		m_needsLoad = false;
	}
	if (!m_outputSource || !m_cursor)
		return;
	if (m_rewindPending)
	{
		m_rewindPending = false;
		m_cursor->Reset();
		m_state = m_outputSource->GetState();
		// An idle source needs no reset, so the tick goes on. Otherwise the source is reset as
		// well and feeding waits for the next tick.
		if (m_state != STATE_IDLE)
		{
			m_outputSource->Reset();
			return;
		}
	}
	if (m_loopRequested != m_loopApplied)
	{
		m_cursor->SetLoop(m_loopRequested);
		m_loopApplied = m_loopRequested;
	}
	Send3DValues();
	if (m_pendingEffect)
	{
		// The applied string stays owned by the emitter until another effect replaces it or
		// FreeBuffers runs.
		AuvraFree(m_appliedEffect);
		m_appliedEffect = m_pendingEffect;
		m_pendingEffect = nullptr;
		m_outputSource->SetDSPParameter(0, m_appliedEffect);
	}
	m_outputSource->Update(dt);

	m_gainRamp.Advance(dt);
	m_fadeRamp.Advance(dt);
	// The three factors multiply: modifier 0.5, fade 0.5 and gain 0.8 give 0.2.
	m_effectiveGain = m_gainModifier * m_fadeRamp.Value() * m_gainRamp.Value();
	// Compares with what the source reports, not with m_appliedGain, because CarryOutRequest also
	// sets the source's gain when pausing.
	if (m_outputSource->GetGain() != m_effectiveGain)
	{
		m_outputSource->SetGain(m_effectiveGain);
		m_appliedGain = m_effectiveGain;
	}
	m_pitchRamp.Advance(dt);
	m_currentPitch = m_pitchRamp.Value();
	if (m_outputSource->GetPitch() != m_currentPitch)
	{
		m_outputSource->SetPitch(m_currentPitch);
		m_appliedPitch = m_currentPitch;
	}

	m_state = m_outputSource->GetState();
	// A source reports stopped both at the end of the sound and when it merely ran dry. With no
	// data left in the cursor this is the end, so the request follows; otherwise the sound would
	// be started again. With data left, the feed below refills the source and the playing request
	// restarts it.
	if (m_state == STATE_STOPPED && m_requestedState != STATE_STOPPED && !m_cursor->HasData())
	{
		m_requestedState = STATE_STOPPED;
		m_rewindPending = true;
		m_restart = true;
	}
	if (m_state == STATE_FAILED)
	{
		// Raised on the tick that enters the failed state, not on those that stay in it.
		if (atEntry != STATE_FAILED)
			m_stateChanged = true;
		return;
	}
	if (m_decoderType == kNativeDecoderType)
		ProcessNativeData();
	else
		ProcessNonNativeData();
	if (m_requestedState != m_state)
		CarryOutRequest();
	// Becoming idle is not announced; it follows a rewind rather than a change a listener would
	// care about.
	if (m_state != atEntry && m_state != STATE_IDLE)
		m_stateChanged = true;
}

// Called when request and state differ. A branch that leaves without acting keeps the request
// pending, so the next tick tries again.
void EmitterObj::CarryOutRequest()
{
	switch (m_requestedState)
	{
	case STATE_IDLE:
		// Nothing specific was asked, so the request adopts whatever the source is doing.
		m_requestedState = m_state;
		break;
	case STATE_PLAYING:
		// From here on a change of music state is made within the running sound instead of by a
		// clean restart.
		m_restart = false;
		m_outputSource->Play();
		m_state = m_outputSource->GetState();
		break;
	case STATE_PAUSED:
		// The source keeps playing until the fade-out has finished.
		if (!m_fadeRamp.done)
			break;
		m_outputSource->SetGain(0.0f);
		m_outputSource->Pause();
		m_state = m_outputSource->GetState();
		break;
	case STATE_STOPPED:
		// After a stop and its rewind the source can report idle. Settling the request at idle too
		// makes _IsDone true again.
		if (m_state == STATE_IDLE)
		{
			m_requestedState = STATE_IDLE;
			break;
		}
		if (!m_fadeRamp.done)
			break;
		m_outputSource->Stop();
		m_state = m_outputSource->GetState();
		// Recorded as stopped because Update raises no change for idle, and the stop would go
		// unannounced.
		if (m_state == STATE_IDLE)
			m_state = STATE_STOPPED;
		m_restart = true;
		m_rewindPending = true;
		break;
	default:
		// FeedNextChunk reports its errors by requesting STATE_FAILED, which becomes the real
		// state here.
		m_state = m_requestedState = STATE_FAILED;
		break;
	}
}

// Both levels must agree: an idle source with a pending play is not done. Takes no lock, since
// callers such as ShouldDie already hold m_mutex.
bool EmitterObj::_IsDone() const
{
	return (m_state == STATE_STOPPED && m_requestedState == STATE_STOPPED) ||
		(m_state == STATE_IDLE && m_requestedState == STATE_IDLE);
}

bool EmitterObj::_IsPlaying() const
{
	// A requested play counts even before the source has started.
	return m_state == STATE_PLAYING || m_requestedState == STATE_PLAYING;
}

bool EmitterObj::IsPlaying()
{
	Mutex::Scoped lock(m_mutex);
	return _IsPlaying();
}

bool EmitterObj::IsDone()
{
	Mutex::Scoped lock(m_mutex);
	return _IsDone();
}

bool EmitterObj::ShouldDie()
{
	Mutex::Scoped lock(m_mutex);
	// A finished emitter lives on while references to it remain; a failed one or one marked to die
	// does not wait for them.
	return (_IsDone() && m_refCount == 0) || m_needToDie || m_state == STATE_FAILED;
}

bool EmitterObj::IsReady()
{
	Mutex::Scoped lock(m_mutex);
	return !m_needsLoad;
}

bool EmitterObj::IsGroup(uint32_t mask)
{
	Mutex::Scoped lock(m_mutex);
	// One bit per group: mask 0x5 matches groups 0 and 2.
	return (mask & (1u << m_group)) != 0;
}

int EmitterObj::GetStatus()
{
	Mutex::Scoped lock(m_mutex);
	switch (m_state)
	{
	case STATE_PLAYING:
		if (m_fadeRamp.done)
			return 0x01;
		// During a fade the request gives the direction; a pending pause or stop both read as
		// fading out.
		return m_requestedState == STATE_PLAYING ? 0x11 : 0x21;
	case STATE_PAUSED:
		return 0x02;
	case STATE_IDLE:
	case STATE_STOPPED:
		return 0x04;
	default:
		return 0;
	}
}

bool EmitterObj::GetLoop()
{
	Mutex::Scoped lock(m_mutex);
	// Reports what the cursor was told, so a SetLoop shows up after the next tick.
	return m_loopApplied;
}

int32_t EmitterObj::GetGroup()
{
	Mutex::Scoped lock(m_mutex);
	return m_group;
}

void EmitterObj::SetGroup(int32_t group)
{
	Mutex::Scoped lock(m_mutex);
	// Out-of-range groups fall back to 0, which keeps the shift in IsGroup from being negative.
	m_group = group >= 0 && group < kAuvraGroupCount ? group : 0;
}

void EmitterObj::SetGainModifier(float value)
{
	Mutex::Scoped lock(m_mutex);
	m_gainModifier = value;
}

bool EmitterObj::IsInBank()
{
	Mutex::Scoped lock(m_mutex);
	return m_inBank;
}

void EmitterObj::SetInBank(bool inBank)
{
	Mutex::Scoped lock(m_mutex);
	m_inBank = inBank;
}

int32_t EmitterObj::GetPriority()
{
	Mutex::Scoped lock(m_mutex);
	return m_priority;
}

void EmitterObj::SetPriority(int32_t priority)
{
	Mutex::Scoped lock(m_mutex);
	m_priority = priority;
}

int32_t EmitterObj::GetPriorityBank()
{
	Mutex::Scoped lock(m_mutex);
	return m_priorityBank;
}

void EmitterObj::SetGain(float gain, float ramp)
{
	Mutex::Scoped lock(m_mutex);
	m_requestedGain = gain;
	m_gainRamp.Retarget(gain, ramp);
}

float EmitterObj::GetGain()
{
	Mutex::Scoped lock(m_mutex);
	// The result of the last tick, with fade and modifier included, not the value passed to
	// SetGain.
	return m_effectiveGain;
}

void EmitterObj::SetPitch(float pitch, float ramp)
{
	Mutex::Scoped lock(m_mutex);
	// GetPitch returns the target at once, until the next tick replaces it with the ramp's value.
	m_currentPitch = pitch;
	m_pitchRamp.Retarget(pitch, ramp);
}

float EmitterObj::GetPitch()
{
	Mutex::Scoped lock(m_mutex);
	return m_currentPitch;
}

void EmitterObj::SetLoop(bool loop)
{
	Mutex::Scoped lock(m_mutex);
	m_loopRequested = loop;
}

void EmitterObj::SetAutoKillAfterDone(bool kill)
{
	Mutex::Scoped lock(m_mutex);
	m_autoKillAfterDone = kill;
}

EmitterHandleUserData EmitterObj::GetUserData()
{
	Mutex::Scoped lock(m_mutex);
	return m_userData;
}

void EmitterObj::SetUserData(EmitterHandleUserData data)
{
	Mutex::Scoped lock(m_mutex);
	m_userData = data;
}

void EmitterObj::SetDSPParameter(int index, const char* value)
{
	if (index != 0 || !value || !*value)
		return;
	char* copy = copyString(value);
	Mutex::Scoped lock(m_mutex);
	// A waiting effect that no tick has picked up yet is dropped, so the last call before a tick
	// wins.
	AuvraFree(m_pendingEffect);
	m_pendingEffect = copy;
}

void EmitterObj::Set3DParameteri(int index, int32_t value)
{
	if (index != 0)
		return;
	Mutex::Scoped lock(m_mutex);
	m_relative = value;
	m_3dDirty[0] = true;
}

void EmitterObj::Set3DParameterf(int index, float value)
{
	if (index < 1 || index > 7)
		return;
	Mutex::Scoped lock(m_mutex);
	// Parameters 1 to 7 live in slots 0 to 6, while the dirty flags use the parameter number
	// itself.
	m_3dFloats[index - 1] = value;
	m_3dDirty[index] = true;
}

void EmitterObj::Set3DVector(int index, float x, float y, float z)
{
	AuvraVector3f* vectors[3] = {&m_position, &m_velocity, &m_direction};
	if (index < 8 || index > 10)
		return;
	Mutex::Scoped lock(m_mutex);
	*vectors[index - 8] = AuvraVector3f{x, y, z};
	m_3dDirty[index] = true;
}

bool EmitterObj::Get3DParameteri(int index, int32_t& value)
{
	if (index != 0)
		return false;
	Mutex::Scoped lock(m_mutex);
	value = m_relative;
	return true;
}

bool EmitterObj::Get3DParameterf(int index, float& value)
{
	if (index < 1 || index > 7)
		return false;
	Mutex::Scoped lock(m_mutex);
	value = m_3dFloats[index - 1];
	return true;
}

bool EmitterObj::Get3DVector(int index, float& x, float& y, float& z)
{
	const AuvraVector3f* vectors[3] = {&m_position, &m_velocity, &m_direction};
	if (index < 8 || index > 10)
		return false;
	Mutex::Scoped lock(m_mutex);
	x = vectors[index - 8]->x;
	y = vectors[index - 8]->y;
	z = vectors[index - 8]->z;
	return true;
}

void EmitterObj::SetStateCallback(EmitterStateCallback callback, void* userData)
{
	Mutex::Scoped lock(m_mutex);
	m_stateCallback = callback;
	m_callbackUserData = userData;
}

bool EmitterObj::NeedToSendStateChangedCallback(EmitterStateCallback& callback, void*& userData,
	EmitterExternState& state)
{
	Mutex::Scoped lock(m_mutex);
	// Without a callback the flag stays raised, so one stored later still learns of the change.
	// Several changes between two calls merge into one notification with the current state.
	if (!m_stateChanged || !m_stateCallback)
		return false;
	// The callback is handed out rather than run here, so the caller can run it once the lock is
	// released.
	callback = m_stateCallback;
	userData = m_callbackUserData;
	switch (m_state)
	{
	case STATE_PLAYING:
		state = EMITTER_EXTERN_PLAYING;
		break;
	case STATE_PAUSED:
		state = EMITTER_EXTERN_PAUSED;
		break;
	case STATE_IDLE:
	case STATE_STOPPED:
		state = EMITTER_EXTERN_STOPPED;
		break;
	default:
		state = EMITTER_EXTERN_FAILED;
		break;
	}
	m_stateChanged = false;
	return true;
}

DriverSourceInterface* EmitterObj::TakeOutputSource()
{
	Mutex::Scoped lock(m_mutex);
	DriverSourceInterface* source = m_outputSource;
	// The caller takes over the source, and later ticks return early without it.
	m_outputSource = nullptr;
	return source;
}

void EmitterObj::PrintDebug()
{
	Mutex::Scoped lock(m_mutex);
	if (m_outputSource)
		m_outputSource->PrintDebug();
}

// FreeBuffers must run before this, because it asks the cursor whether the slots are borrowed.
DecoderCursorInterface* EmitterObj::TakeCursor()
{
	Mutex::Scoped lock(m_mutex);
	DecoderCursorInterface* cursor = m_cursor;
	m_cursor = nullptr;
	return cursor;
}

} // namespace auvra
