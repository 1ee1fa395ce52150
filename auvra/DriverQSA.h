#ifndef AUVRA_DRIVERQSA_H
#define AUVRA_DRIVERQSA_H

#include <cstdint>

#include "auvra/DriverCallbackInterface.h"

namespace pelune
{
class PcmSink;
}

namespace auvra
{

class AuvraThread;

//! The output driver of the platform: one 48 kHz stereo 16-bit playback channel of the
//! platform's PCM service, fed by a thread of its own ("DriverQSA::Update") that mixes one
//! block per pass under the driver mutex and writes it after letting the mutex go, so
//! that a write waiting for the device never holds up the engine's threads.
class DriverQSA : public DriverCallbackInterface
{
public:
	static const int kRate = 48000;
	static const int kChannels = 2;

	//! Over the given sink (not owned), or over the platform's own device when null.
	explicit DriverQSA(pelune::PcmSink* sink = nullptr);
	~DriverQSA() override;

	void Init(void* parameter) override;
	void Shutdown() override;
	void Suspend() override;
	void Resume() override;
	void PrintDebug() override {}
	DriverSourceInterface* CreateDriverSource(void* format, void* driverData, int priority) override;
	void DestroyDriverSource(DriverSourceInterface* source) override;

	//! One pass of the update thread: mix a block, write it, recover from a short write.
	void DoCallback();
	static void UpdateThreaded(void* driver, void*);

	bool IsActive();
	//! Bytes of one block (0 until the channel is open).
	int GetBufferSize() const { return m_bufferSize; }

private:
	DriverQSA(const DriverQSA&) = delete;
	DriverQSA& operator=(const DriverQSA&) = delete;

	//! Opens the channel and the block buffer under the driver mutex; false leaves it closed.
	bool OpenChannel();
	void Recover(int written, int total);

	pelune::PcmSink* m_sink;
	pelune::PcmSink* m_ownSink;
	bool m_open;
	int16_t* m_pcmBuffer;
	int32_t m_bufferSize;
	bool m_paused;
	AuvraThread* m_updateThread;
};

//! The engine's driver: a DriverQSA over the platform's device (or the given sink), started.
DriverInterface* CreateDriver(pelune::PcmSink* sink = nullptr);

} // namespace auvra

#endif
