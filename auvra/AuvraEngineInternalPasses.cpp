// The engine's gains, listener and priority banks, the operations on groups of emitters and
// the emitter pass.

#include <cstring>

#include "auvra/AuvraEngineInternal.h"
#include "auvra/DriverInterface.h"
#include "auvra/EmitterObj.h"

namespace auvra
{

namespace
{

// Every master and group fade runs this much longer than asked, so that a fade of 0
// lands on the first pass after the call.
const float kFadeExtra = 0.001f;
// Upper bound in seconds for one pass. After a long stall the fades move on by at most this much
// instead of jumping to their end.
const float kLongestPass = 0.1f;

// Limits a gain to 0..1: -0.5 becomes 0 and 1.5 becomes 1.
float clampGain(float gain)
{
	return gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
}

} // namespace

void AuvraEngineInternal::SetMasterGain(float gain, float fade)
{
	Mutex::Scoped lock(m_mutex);
	m_masterGain.Retarget(clampGain(gain), fade + kFadeExtra);
}

// Each set bit picks a group: mask 5 retargets groups 0 and 2. Bits from kAuvraGroupCount upward
// are ignored.
void AuvraEngineInternal::SetGroupGain(uint32_t groupMask, float gain, float fade)
{
	Mutex::Scoped lock(m_mutex);
	for (int g = 0; g < kAuvraGroupCount; ++g)
		if (groupMask & (1u << g))
			m_groupGains[g].Retarget(clampGain(gain), fade + kFadeExtra);
}

// Reports the gain being faded to, not the one heard now: right after SetMasterGain(0.2, 3) it
// already answers 0.2.
float AuvraEngineInternal::GetMasterGain()
{
	Mutex::Scoped lock(m_mutex);
	return m_masterGain.target;
}

float AuvraEngineInternal::GetGroupGain(int group)
{
	if (group < 0 || group >= kAuvraGroupCount)
		return 0.0f;
	Mutex::Scoped lock(m_mutex);
	return m_groupGains[group].target;
}

// Runs the action on the merged and the pending emitters of the chosen groups, so one created
// since the last pass is reached too. Both gates are held for reading meanwhile, so an action must
// not request write access to them or add or remove emitters.
template <typename Action>
void AuvraEngineInternal::ForEachInGroups(uint32_t groupMask, Action action)
{
	AccessController::Read access(m_emitterAccess);
	for (const auto& entry : m_emitters)
	{
		EmitterObj* emitter = static_cast<EmitterObj*>(entry.second);
		if (emitter->IsGroup(groupMask))
			action(emitter);
	}
	AccessController::Read pending(m_pendingEmitterAccess);
	for (const auto& entry : m_pendingEmitters)
	{
		EmitterObj* emitter = static_cast<EmitterObj*>(entry.second);
		if (emitter->IsGroup(groupMask))
			action(emitter);
	}
}

// PlayEmitter sets the loop flag, so each emitter's current flag is passed back in to keep it
// unchanged.
void AuvraEngineInternal::PlayAllEmitters(uint32_t groupMask, float fade)
{
	ForEachInGroups(groupMask, [&](EmitterObj* e) { PlayEmitter(e, e->GetLoop(), fade); });
}

void AuvraEngineInternal::StopAllEmitters(uint32_t groupMask, float fade)
{
	ForEachInGroups(groupMask, [&](EmitterObj* e) { StopEmitter(e, fade); });
}

void AuvraEngineInternal::PauseAllEmitters(uint32_t groupMask, float fade)
{
	ForEachInGroups(groupMask, [&](EmitterObj* e) { e->Pause(fade); });
}

void AuvraEngineInternal::ResumeAllEmitters(uint32_t groupMask, float fade)
{
	ForEachInGroups(groupMask, [&](EmitterObj* e) { e->Resume(fade); });
}

void AuvraEngineInternal::SetPriorityBank(int bank, int minimumPriority, int maximumCount, int behavior)
{
	m_priorityBanks.SetPriorityBank(bank, minimumPriority, maximumCount, behavior);
}

// Only stores the vector and marks it; the driver receives it from FlushListener in the next
// emitter pass. Several calls between two passes cost one driver call, with the last values.
void AuvraEngineInternal::Set3DListenerPosition(float x, float y, float z)
{
	Mutex::Scoped lock(m_mutex);
	const float v[3] = {x, y, z};
	std::memcpy(m_listenerPosition, v, sizeof(v));
	m_dirty[DIRTY_POSITION] = true;
}

void AuvraEngineInternal::Set3DListenerVelocity(float x, float y, float z)
{
	Mutex::Scoped lock(m_mutex);
	const float v[3] = {x, y, z};
	std::memcpy(m_listenerVelocity, v, sizeof(v));
	m_dirty[DIRTY_VELOCITY] = true;
}

void AuvraEngineInternal::Set3DListenerOrientation(float fx, float fy, float fz, float ux, float uy, float uz)
{
	Mutex::Scoped lock(m_mutex);
	// The first vector takes elements 0 to 2 and the second 3 to 5; the getter relies on this
	// layout.
	const float v[6] = {fx, fy, fz, ux, uy, uz};
	std::memcpy(m_listenerOrientation, v, sizeof(v));
	m_dirty[DIRTY_ORIENTATION] = true;
}

void AuvraEngineInternal::Get3DListenerPosition(float& x, float& y, float& z)
{
	Mutex::Scoped lock(m_mutex);
	x = m_listenerPosition[0];
	y = m_listenerPosition[1];
	z = m_listenerPosition[2];
}

void AuvraEngineInternal::Get3DListenerVelocity(float& x, float& y, float& z)
{
	Mutex::Scoped lock(m_mutex);
	x = m_listenerVelocity[0];
	y = m_listenerVelocity[1];
	z = m_listenerVelocity[2];
}

void AuvraEngineInternal::Get3DListenerOrientation(float& fx, float& fy, float& fz, float& ux, float& uy, float& uz)
{
	Mutex::Scoped lock(m_mutex);
	fx = m_listenerOrientation[0];
	fy = m_listenerOrientation[1];
	fz = m_listenerOrientation[2];
	ux = m_listenerOrientation[3];
	uy = m_listenerOrientation[4];
	uz = m_listenerOrientation[5];
}

void AuvraEngineInternal::Set3DGeneralParameterf(int index, float value)
{
	Mutex::Scoped lock(m_mutex);
	if (index == AUVRA_3D_DOPPLER_FACTOR)
		m_generalParameters.dopplerFactor = value;
	else if (index == AUVRA_3D_SPEED_OF_SOUND)
		m_generalParameters.speedOfSound = value;
	else
		return;
	// The parameter index doubles as the dirty slot, so the two accepted constants must equal
	// DIRTY_DOPPLER and DIRTY_SPEED. Other indexes have returned above and mark nothing.
	m_dirty[index] = true;
}

void AuvraEngineInternal::Set3DGeneralParameteri(int index, int value)
{
	if (index != AUVRA_3D_DISTANCE_MODEL)
		return;
	Mutex::Scoped lock(m_mutex);
	m_generalParameters.distanceModel = value;
	m_dirty[DIRTY_MODEL] = true;
}

void AuvraEngineInternal::Set3DGeneralParameter(const Auvra3DGeneralParameters& parameters)
{
	Mutex::Scoped lock(m_mutex);
	m_generalParameters = parameters;
	m_dirty[DIRTY_DOPPLER] = m_dirty[DIRTY_SPEED] = m_dirty[DIRTY_MODEL] = true;
}

// An index that is not a float parameter leaves value as the caller set it.
void AuvraEngineInternal::Get3DGeneralParameterf(int index, float& value)
{
	Mutex::Scoped lock(m_mutex);
	if (index == AUVRA_3D_DOPPLER_FACTOR)
		value = m_generalParameters.dopplerFactor;
	else if (index == AUVRA_3D_SPEED_OF_SOUND)
		value = m_generalParameters.speedOfSound;
}

void AuvraEngineInternal::Get3DGeneralParameteri(int index, int& value)
{
	Mutex::Scoped lock(m_mutex);
	if (index == AUVRA_3D_DISTANCE_MODEL)
		value = m_generalParameters.distanceModel;
}

void AuvraEngineInternal::Get3DGeneralParameter(Auvra3DGeneralParameters& parameters)
{
	Mutex::Scoped lock(m_mutex);
	parameters = m_generalParameters;
}

// Sends only what changed since the last flush. The caller must hold m_mutex and have a driver;
// while there is none, the flags stay set and the values wait for it.
void AuvraEngineInternal::FlushListener()
{
	// The order must follow the DIRTY slots, since i selects the flag, the value and the driver's
	// parameter number alike.
	void* values[DIRTY_COUNT] = {&m_generalParameters.dopplerFactor, &m_generalParameters.speedOfSound,
		&m_generalParameters.distanceModel, m_listenerPosition, m_listenerVelocity, m_listenerOrientation};
	for (int i = 0; i < DIRTY_COUNT; ++i)
		if (m_dirty[i])
		{
			m_driver->Set3DParameter(i, values[i]);
			m_dirty[i] = false;
		}
}

// One emitter pass: listener and driver, gains, merge, emitter updates, then reclaiming. While the
// engine is suspended nothing of this runs, so fades stand still and new emitters stay pending.
void AuvraEngineInternal::UpdateEmitters(float dt)
{
	{
		Mutex::Scoped lock(m_mutex);
		if (m_suspendCount > 0)
			return;
		// A negative step counts as 0 and a step of 0.25 is cut to 0.1.
		dt = dt < 0.0f ? 0.0f : (dt > kLongestPass ? kLongestPass : dt);
		if (m_driver)
		{
			FlushListener();
			m_driver->Update(dt);
		}
		m_masterGain.Advance(dt);
		const float master = m_masterGain.Value();
		for (int g = 0; g < kAuvraGroupCount; ++g)
		{
			m_groupGains[g].Advance(dt);
			// Master and group multiply: a master of 0.5 and a group at 0.4 give 0.2.
			m_combinedGains[g] = master * m_groupGains[g].Value();
		}
	}
	{
		// Both gates are held for writing, main before pending, so no reader sees an emitter in
		// both tables or in neither.
		AccessController::Write access(m_emitterAccess);
		AccessController::Write pending(m_pendingEmitterAccess);
		if (!m_pendingEmitters.empty())
		{
			m_emitters.Merge(m_pendingEmitters);
			m_pendingEmitters.Forget();
		}
	}
	{
		AccessController::Read access(m_emitterAccess);
		for (const auto& entry : m_emitters)
		{
			EmitterObj* emitter = static_cast<EmitterObj*>(entry.second);
			// Set before Update, so the emitter already works with this pass's gain.
			emitter->SetGainModifier(m_combinedGains[emitter->GetGroup()]);
			emitter->Update(dt);
		}
		// A second walk, so an emitter that ends during the updates is picked up in the same pass.
		// It is only collected here, as the table must not change while it is being walked.
		for (const auto& entry : m_emitters)
		{
			EmitterObj* emitter = static_cast<EmitterObj*>(entry.second);
			if (emitter->ShouldDie())
				m_deadEmitters.push_back(emitter);
		}
		m_priorityBanks.Update();
	}
	ReclaimDeadEmitters();
}

void AuvraEngineInternal::ReclaimDeadEmitters()
{
	// Checked before write access is requested, so a pass without dead emitters does not hold up
	// the readers.
	if (m_deadEmitters.empty())
		return;
	AccessController::Write access(m_emitterAccess);
	while (!m_deadEmitters.empty())
	{
		EmitterObj* emitter = m_deadEmitters.back();
		m_deadEmitters.pop_back();
		if (DetachEmitterObject(emitter->GetId()))
			KillEmitter(emitter);
	}
}

} // namespace auvra
