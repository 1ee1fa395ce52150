// The engine's output-driver pass-through, interactive-music requests and debug reports.

#include "auvra/AuvraEngine.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/DataObj.h"
#include "auvra/DriverInterface.h"
#include "auvra/EmitterObj.h"

namespace auvra
{

// The request goes to the emitter and not to the driver, so the emitter gate guards it instead of
// m_mutex. Detaching an emitter needs write access to that gate, so the pointer stays good until
// this call ends.
void AuvraEngineInternal::SetInteractiveMusicState(EmitterHandle& handle, const char* state)
{
	AccessController::Read access(m_emitterAccess);
	if (EmitterObj* emitter = FindEmitter(handle))
		emitter->SetInteractiveMusicState(state);
}

void AuvraEngineInternal::SetOutputMode(AuvraOutputMode mode)
{
	Mutex::Scoped lock(m_mutex);
	if (m_driver)
		m_driver->SetOutputMode(mode);
}

// Answers -1 when there is no driver; the setters around it do nothing in that case.
AuvraOutputMode AuvraEngineInternal::GetOutputMode()
{
	Mutex::Scoped lock(m_mutex);
	return m_driver ? m_driver->GetOutputMode() : -1;
}

void AuvraEngineInternal::SetSFXPresetActive(int preset, bool active, float fade)
{
	Mutex::Scoped lock(m_mutex);
	if (m_driver)
		m_driver->SetSFXPresetActive(preset, active, fade);
}

void AuvraEngineInternal::SetDynamicBusRouting(char* routing)
{
	Mutex::Scoped lock(m_mutex);
	if (m_driver)
		m_driver->SetDynamicBusRouting(routing);
}

void AuvraEngineInternal::SetStaticBusRouting(char* routing)
{
	Mutex::Scoped lock(m_mutex);
	if (m_driver)
		m_driver->SetStaticBusRouting(routing);
}

void AuvraEngineInternal::SetRoutingVolume(char*, char*, int, float, float, float)
{
}

// Counts come from the merged tables, so sources and emitters still pending are left out until an
// update pass merges them.
void AuvraEngineInternal::GetDebugInfo(DebugInfo& info)
{
	AccessController::Read data(m_dataAccess);
	// Data access comes before emitter access, the same order as in PrintDebug and
	// GetEmitterHandles.
	AccessController::Read emitters(m_emitterAccess);
	info.dataSourceCount = int(m_data.size());
	info.emitterCount = int(m_emitters.size());
	info.playingEmitterCount = 0;
	for (const auto& entry : m_emitters)
		if (static_cast<EmitterObj*>(entry.second)->IsPlaying())
			++info.playingEmitterCount;
	info.reserved = -1;
}

void AuvraEngineInternal::PrintDebug()
{
	{
		// m_mutex is dropped before the table gates are requested, so it is not held during the
		// walk.
		Mutex::Scoped lock(m_mutex);
		if (m_driver)
			m_driver->PrintDebug();
	}
	AccessController::Read data(m_dataAccess);
	AccessController::Read emitters(m_emitterAccess);
	// Emitters are reached through their sources; an id that m_emitters does not hold is skipped.
	for (const auto& entry : m_data)
		for (int64_t id : static_cast<DataObj*>(entry.second)->GetEmitterIds())
			if (Handlable* emitter = m_emitters.Find(id))
				static_cast<EmitterObj*>(emitter)->PrintDebug();
}

} // namespace auvra
