/*
 * Runs the playback channel: it opens a PCM sink, mixes the sources into one block and writes that
 * block from a dedicated thread. Construction already opens the channel, writes a first block and
 * starts the thread, whose passes then go through DoCallback. The driver mutex guards the source
 * list, the mix and the paused and active flags, while the writes of a pass happen outside it.
 * Shutdown has to stop the thread before it takes the mutex and frees the block.
 */
#include "auvra/DriverQSA.h"

#include <cstdio>

#include "auvra/AuvraThread.h"
#include "auvra/AuvraTrace.h"
#include "auvra/DriverQSASource.h"
#include "platform/PcmSink.h"
#include "platform/SdlPcmSink.h"

namespace auvra
{

namespace
{

const int kFrameBytes = DriverQSA::kChannels * 2;

} // namespace

DriverQSA::DriverQSA(pelune::PcmSink* sink)
	: m_sink(sink), m_ownSink(nullptr), m_open(false), m_pcmBuffer(nullptr), m_bufferSize(0), m_paused(false),
	  m_updateThread(nullptr)
{
	// m_ownSink is set only for a sink made here, so the destructor deletes that one and leaves a
	// caller's sink alone.
	if (!m_sink)
		m_sink = m_ownSink = AuvraNew<pelune::SdlPcmSink>();
	Init(nullptr);
}

DriverQSA::~DriverQSA()
{
	// Shutdown still uses the sink, so it must come before the delete.
	Shutdown();
	AuvraDelete(m_ownSink);
}

bool DriverQSA::OpenChannel()
{
	if (!m_sink)
	{
		LogError("output: no PCM service");
		return false;
	}
	// Two voices: the mixer writes interleaved stereo whatever the device could take.
	const int granted = m_sink->Open(kRate, kChannels);
	if (granted < kFrameBytes)
	{
		LogError("output: the PCM channel did not open (%s)", m_sink->LastError());
		if (granted > 0)
			m_sink->Close();
		return false;
	}
	// Set before the allocation, so that Shutdown closes the channel even when there is no memory
	// for the block.
	m_open = true;
	// Keeps whole frames only: a grant of 4099 bytes becomes 4096, which is 1024 frames or about
	// 21.3 ms.
	m_bufferSize = granted - granted % kFrameBytes;
	m_pcmBuffer = static_cast<int16_t*>(AuvraAlloc(std::size_t(m_bufferSize)));
	if (!m_pcmBuffer)
		LogError("output: no memory for a block of %d bytes", int(m_bufferSize));
	// The period the sources see is the block's real duration.
	DriverCallbackSourceInterface::SetDriverCallbackPeriod(float(m_bufferSize / kFrameBytes) / float(kRate));
	DriverCallbackSourceInterface::SetDriverSampleRate(kRate);
	return true;
}

void DriverQSA::Init(void*)
{
	bool opened;
	{
		Mutex::Scoped lock(m_driverMutex);
		DriverCallbackInterface::Init(nullptr);
		opened = OpenChannel();
		if (opened && m_pcmBuffer)
			_FillBuffer(m_pcmBuffer, m_bufferSize / kFrameBytes);
		SetDefaultParameter();
	}
	if (!opened)
		return;
	if (m_pcmBuffer)
		m_sink->Write(m_pcmBuffer, m_bufferSize);
	// If the thread cannot start, the channel stays open and m_open stays true, so Shutdown still
	// closes it.
	m_updateThread = AuvraNew<AuvraThread>(UpdateThreaded, this, nullptr, "DriverQSA::Update");
	if (!m_updateThread || !m_updateThread->IsStarted())
	{
		std::printf("error in DriverQSA init, could not start AuvraThread\n");
		AuvraDelete(m_updateThread);
		m_updateThread = nullptr;
		return;
	}
	Mutex::Scoped lock(m_driverMutex);
	m_paused = false;
	// CreateDriverSource, Suspend and Resume do nothing while this is false, so it is set only
	// once the thread is running.
	m_active = true;
}

void DriverQSA::UpdateThreaded(void* driver, void*)
{
	static_cast<DriverQSA*>(driver)->DoCallback();
}

void DriverQSA::DoCallback()
{
	{
		Mutex::Scoped lock(m_driverMutex);
		// A paused pass mixes nothing, so the sources keep their positions until Resume.
		if (!m_pcmBuffer || m_paused)
			return;
		_FillBuffer(m_pcmBuffer, m_bufferSize / kFrameBytes);
	}
	// Only this thread touches the block, and Shutdown stops it before freeing the block.
	const int written = m_sink->Write(m_pcmBuffer, m_bufferSize);
	if (written < m_bufferSize)
		Recover(written, m_bufferSize);
}

// Makes one attempt to finish a short write. The channel is prepared again only from the ready or
// underrun state; a failed status or prepare is reported and the write is still tried.
void DriverQSA::Recover(int written, int total)
{
	Trace("entering DriverQSA Recover\n");
	const int state = m_sink->Status();
	if (state < 0)
		std::fprintf(stderr, "underrun: playback channel status error\n");
	if (state == pelune::PcmSink::STATE_READY || state == pelune::PcmSink::STATE_UNDERRUN)
	{
		if (m_sink->Prepare() < 0)
			std::fprintf(stderr, "underrun: playback channel prepare error\n");
	}
	// A negative result counts as nothing written, so the whole block is sent again. With 1024 of
	// 4096 bytes written, the remaining 3072 go out from offset 1024.
	const int done = written > 0 ? written : 0;
	m_sink->Write(reinterpret_cast<unsigned char*>(m_pcmBuffer) + done, total - done);
}

void DriverQSA::Suspend()
{
	Trace("****entering DriverQSA Suspend\n");
	Mutex::Scoped lock(m_driverMutex);
	if (!m_active)
		return;
	m_sink->Pause();
	m_paused = true;
}

void DriverQSA::Resume()
{
	Trace("****entering DriverQSA Resume\n");
	Mutex::Scoped lock(m_driverMutex);
	if (!m_active)
		return;
	m_sink->Resume();
	m_paused = false;
}

void DriverQSA::Shutdown()
{
	Trace("****entering DriverQSA Shutdown\n");
	// Makes a second call harmless, such as the destructor's after an explicit Shutdown.
	if (!m_open)
		return;
	// Before the mutex: a pass waiting for it must be able to finish.
	if (m_updateThread)
	{
		m_updateThread->Stop();
		AuvraDelete(m_updateThread);
		m_updateThread = nullptr;
	}
	Mutex::Scoped lock(m_driverMutex);
	m_active = false;
	m_sink->Drain();
	m_sink->Close();
	m_open = false;
	AuvraFree(m_pcmBuffer);
	m_pcmBuffer = nullptr;
}

bool DriverQSA::IsActive()
{
	Mutex::Scoped lock(m_driverMutex);
	return m_active;
}

DriverSourceInterface* DriverQSA::CreateDriverSource(void* format, void* driverData, int)
{
	Mutex::Scoped lock(m_driverMutex);
	if (!m_active || !format)
		return nullptr;
	DriverQSASource* source =
		AuvraNew<DriverQSASource>(static_cast<const TrackParams*>(format), driverData, m_nextSourceId);
	if (!source)
		return nullptr;
	// The list changes under the mutex that the mix also holds, so a pass never sees it half
	// changed. The id advances only when a source was made.
	m_sources.push_back(source);
	++m_nextSourceId;
	return source;
}

void DriverQSA::DestroyDriverSource(DriverSourceInterface* source)
{
	if (!source)
		return;
	Mutex::Scoped lock(m_driverMutex);
	for (auto it = m_sources.begin(); it != m_sources.end(); ++it)
		if (*it == source)
		{
			m_sources.erase(it);
			break;
		}
	// Deleted with the mutex still held, so no pass can be mixing this source. One that is not in
	// the list is deleted too.
	AuvraDelete(source);
}

// The constructor runs Init, so the driver comes back already started. A failed start still
// returns an object; IsActive tells the two apart.
DriverInterface* CreateDriver(pelune::PcmSink* sink)
{
	return AuvraNew<DriverQSA>(sink);
}

} // namespace auvra
