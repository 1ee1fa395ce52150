#ifndef AUVRA_DRIVERCALLBACKINTERFACE_H
#define AUVRA_DRIVERCALLBACKINTERFACE_H

#include <cstdint>

#include "auvra/Auvra3DTypes.h"
#include "auvra/AuvraMemory.h"
#include "auvra/DriverInterface.h"
#include "auvra/Mutex.h"

namespace auvra
{

class DriverCallbackSourceInterface;

//! A driver that mixes in software: each block asks every source for its frames, sums them
//! in 32 bits and clamps the sum to interleaved signed 16-bit stereo. The mixing and work
//! buffers are shared by all drivers (one exists at a time) and only grow.
//! Locks: the driver mutex before a source's mutex.
class DriverCallbackInterface : public DriverInterface
{
public:
	struct MixingBuffer
	{
		int32_t capacity;
		int32_t* samples;
	};
	struct WorkBuffer
	{
		int32_t capacity;
		unsigned char* bytes;
	};

	DriverCallbackInterface();
	//! Frees the shared buffers and forgets the sources without destroying them.
	~DriverCallbackInterface() override;

	//! Clears the shared buffer descriptors (nothing is freed).
	void Init(void* parameter) override;
	void Set3DParameter(int type, void* value) override;
	//! Mixes one block of frames into out when the driver is active.
	virtual void FillBuffer(short* out, int frames);

	//! Doppler factor 1, speed of sound 343.3, model 2, listener at rest at the origin
	//! facing -z with +y up.
	void SetDefaultParameter();
	//! The shared work buffer grown to at least the bytes (capacity 0 when that failed).
	static WorkBuffer& GetWorkBuffer(int bytes);

	static MixingBuffer m_sMixingBuffer;
	static WorkBuffer m_sWorkBuffer;

protected:
	//! One block; the caller holds the driver mutex.
	void _FillBuffer(short* out, int frames);
	void _Set3DParameter(int type, const void* value);

	Mutex m_driverMutex;
	bool m_active;
	uint32_t m_nextSourceId;
	AuvraList<DriverCallbackSourceInterface*> m_sources;
	Auvra3DGeneralParameters m_generalParameters;
	ListenerParameters m_listenerParameters;

private:
	DriverCallbackInterface(const DriverCallbackInterface&) = delete;
	DriverCallbackInterface& operator=(const DriverCallbackInterface&) = delete;
};

} // namespace auvra

#endif
