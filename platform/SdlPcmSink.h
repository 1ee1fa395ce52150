#ifndef PELUNE_PLATFORM_SDLPCMSINK_H
#define PELUNE_PLATFORM_SDLPCMSINK_H

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/PcmSink.h"

namespace pelune
{

//! PCM output through an SDL audio device (whatever the desktop has); without a device,
//! SDL's dummy driver, which consumes samples at the real rate. Writes wait while two
//! blocks are queued, so the writer runs at the device's pace.
class SdlPcmSink : public PcmSink
{
public:
	//! The block size asked of the device, in frames.
	static const int kBlockFrames = 1024;

	SdlPcmSink();
	~SdlPcmSink() override;

	int Open(int rate, int channels) override;
	int Write(const void* data, int bytes) override;
	int Status() override;
	int Prepare() override;
	void Pause() override;
	void Resume() override;
	void Drain() override;
	void Close() override;
	const char* LastError() const override { return m_error.c_str(); }

	//! The SDL audio driver in use ("" when closed).
	const char* DriverName() const;

private:
	SdlPcmSink(const SdlPcmSink&) = delete;
	SdlPcmSink& operator=(const SdlPcmSink&) = delete;

	bool InitAudio();
	//! Restarts SDL's audio on its dummy driver; false when it already ran on it.
	bool UseDummyDriver();
	bool OpenDevice(int rate, int channels);
	//! Waits until the queue has room for the bytes; false when paused, closed or stuck.
	bool WaitForRoom(uint32_t bytes);

	uint32_t m_device;
	int m_blockBytes;
	bool m_audioInitialised;
	std::atomic<bool> m_paused;
	std::atomic<bool> m_underrun;
	std::string m_error;
};

} // namespace pelune

#endif
