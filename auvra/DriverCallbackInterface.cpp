/*
 * Mixes the sources of a software driver into one 16-bit stereo block. FillBuffer takes the driver
 * mutex; the block then publishes the 3D parameters, has each source add its frames to a shared
 * 32-bit buffer and clamps the sums. Sources borrow the shared work buffer during that pass, so
 * its use depends on the same lock.
 */
#include "auvra/DriverCallbackInterface.h"

#include <cstring>

#include "auvra/DriverCallbackSourceInterface.h"

namespace auvra
{

DriverCallbackInterface::MixingBuffer DriverCallbackInterface::m_sMixingBuffer = {0, nullptr};
DriverCallbackInterface::WorkBuffer DriverCallbackInterface::m_sWorkBuffer = {0, nullptr};

DriverCallbackInterface::DriverCallbackInterface()
	: m_active(false), m_nextSourceId(1), m_generalParameters{1.0f, 343.3f, 2}, m_listenerParameters()
{
}

DriverCallbackInterface::~DriverCallbackInterface()
{
	Mutex::Scoped lock(m_driverMutex);
	AuvraFree(m_sMixingBuffer.samples);
	m_sMixingBuffer = {0, nullptr};
	AuvraFree(m_sWorkBuffer.bytes);
	m_sWorkBuffer = {0, nullptr};
	m_sources.clear();
}

void DriverCallbackInterface::Init(void*)
{
	m_sMixingBuffer = {0, nullptr};
	m_sWorkBuffer = {0, nullptr};
}

void DriverCallbackInterface::FillBuffer(short* out, int frames)
{
	Mutex::Scoped lock(m_driverMutex);
	// An inactive driver leaves out untouched, so the caller has to provide the silence.
	if (m_active)
		_FillBuffer(out, frames);
}

void DriverCallbackInterface::_FillBuffer(short* out, int frames)
{
	// Handed over at the start of the block, so that all sources in it work with the same
	// listener.
	DriverCallbackSourceInterface::Set3DParameters(m_listenerParameters, m_generalParameters);
	if (frames < 1 || !out)
		return;
	// Capacity counts stereo frames, not samples. The old contents need not survive growth because
	// the buffer is zeroed for each block; after a failed allocation capacity 0 makes the next
	// block try again.
	if (m_sMixingBuffer.capacity < frames)
	{
		AuvraFree(m_sMixingBuffer.samples);
		m_sMixingBuffer.samples = static_cast<int32_t*>(AuvraAlloc(std::size_t(frames) * 2 * sizeof(int32_t)));
		m_sMixingBuffer.capacity = m_sMixingBuffer.samples ? frames : 0;
		if (!m_sMixingBuffer.samples)
			return;
	}
	int32_t* mix = m_sMixingBuffer.samples;
	std::memset(mix, 0, std::size_t(frames) * 2 * sizeof(int32_t));
	for (DriverCallbackSourceInterface* source : m_sources)
		source->FillBuffer(mix, frames);
	const int count = frames * 2;
	for (int i = 0; i < count; ++i)
	{
		const int32_t v = mix[i];
		// Clamping waits until all sources are summed: 30000 + 10000 - 15000 gives 25000, while
		// clamping after each source would give 17767.
		out[i] = short(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
	}
}

void DriverCallbackInterface::Set3DParameter(int type, void* value)
{
	Mutex::Scoped lock(m_driverMutex);
	_Set3DParameter(type, value);
}

void DriverCallbackInterface::_Set3DParameter(int type, const void* value)
{
	if (!value)
		return;
	switch (type)
	{
	case AUVRA_3D_DOPPLER_FACTOR:
		std::memcpy(&m_generalParameters.dopplerFactor, value, sizeof(float));
		break;
	case AUVRA_3D_SPEED_OF_SOUND:
		std::memcpy(&m_generalParameters.speedOfSound, value, sizeof(float));
		break;
	case AUVRA_3D_DISTANCE_MODEL:
		std::memcpy(&m_generalParameters.distanceModel, value, sizeof(int32_t));
		break;
	case AUVRA_3D_LISTENER_POSITION:
		std::memcpy(m_listenerParameters.position, value, 3 * sizeof(float));
		break;
	case AUVRA_3D_LISTENER_VELOCITY:
		std::memcpy(m_listenerParameters.velocity, value, 3 * sizeof(float));
		break;
	case AUVRA_3D_LISTENER_ORIENTATION:
		std::memcpy(m_listenerParameters.forward, value, 3 * sizeof(float));
		// The value holds six floats, first the forward vector and then the up vector.
		std::memcpy(m_listenerParameters.up, static_cast<const float*>(value) + 3, 3 * sizeof(float));
		break;
	default:
		break;
	}
}

void DriverCallbackInterface::SetDefaultParameter()
{
	m_generalParameters = {1.0f, 343.3f, 2};
	m_listenerParameters = ListenerParameters{{0, 0, 0}, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}};
}

// Growing discards the contents and moves the memory, so pointers from an earlier call must not be
// kept.
DriverCallbackInterface::WorkBuffer& DriverCallbackInterface::GetWorkBuffer(int bytes)
{
	if (m_sWorkBuffer.capacity < bytes)
	{
		AuvraFree(m_sWorkBuffer.bytes);
		m_sWorkBuffer.bytes = static_cast<unsigned char*>(AuvraAlloc(std::size_t(bytes)));
		m_sWorkBuffer.capacity = m_sWorkBuffer.bytes ? bytes : 0;
	}
	return m_sWorkBuffer;
}

} // namespace auvra
