/*
 * Lets tests run the real mixing code in fixed steps and look at what the engine sent to it. A
 * test calls Mix for each block it wants, and the base driver fills that block from the sources
 * listed in m_sources. The engine creates and destroys those sources through the driver, under the
 * driver's mutex. Each source notes its uploads and 3D parameter types before it passes them on,
 * so recording leaves the sound unchanged. The records have mutexes of their own and are handed
 * out as copies, so a test may read them while an update thread is running.
 */
#ifndef KV_TESTS_AUVRA_TESTDRIVER_H
#define KV_TESTS_AUVRA_TESTDRIVER_H

// A software-mixing driver without a thread or a device: the test mixes blocks by hand.
// Its sources are the platform driver's, recording what is uploaded to them.

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "auvra/AuvraMemory.h"
#include "auvra/DriverCallbackInterface.h"
#include "auvra/DriverCallbackSourceInterface.h"
#include "auvra/DriverQSASource.h"

namespace auvratest
{

class RecordingSource : public auvra::DriverQSASource
{
public:
	RecordingSource(const auvra::TrackParams* format, const void* driverData, uint32_t id)
		: DriverQSASource(format, driverData, id)
	{
	}
	// Notes the address and size, not the contents; the buffer may have been reused by the time a
	// test looks at the pair. The inner block ends the lock before the base class is called, so
	// the two are never nested.
	void UploadData(void* data, int bytes) override
	{
		{
			std::lock_guard<std::mutex> lock(m_uploadsMutex);
			m_uploads.emplace_back(data, bytes);
		}
		DriverQSASource::UploadData(data, bytes);
	}
	// Keeps the type alone, in the order sent, which is enough to check what was updated and when.
	void Set3DParameter(int type, void* value) override
	{
		{
			std::lock_guard<std::mutex> lock(m_uploadsMutex);
			m_3dTypes.push_back(type);
		}
		DriverQSASource::Set3DParameter(type, value);
	}
	// Returns a copy made under the lock, since a reference could be changed by another thread
	// during the test's loop.
	std::vector<std::pair<void*, int>> Uploads()
	{
		std::lock_guard<std::mutex> lock(m_uploadsMutex);
		return m_uploads;
	}
	std::vector<int> Sent3DTypes()
	{
		std::lock_guard<std::mutex> lock(m_uploadsMutex);
		return m_3dTypes;
	}

private:
	std::mutex m_uploadsMutex;
	std::vector<std::pair<void*, int>> m_uploads;
	std::vector<int> m_3dTypes;
};

class TestDriver : public auvra::DriverCallbackInterface
{
public:
	//! A driver at 48 kHz whose blocks last blockFrames.
	explicit TestDriver(int blockFrames = 1024)
	{
		Init(nullptr);
		auvra::DriverCallbackSourceInterface::SetDriverSampleRate(48000);
		// A block of 1024 frames lasts about 21.3 ms. The rate and the period are set on the
		// source class and not on one source, so a later driver changes them for all.
		auvra::DriverCallbackSourceInterface::SetDriverCallbackPeriod(float(blockFrames) / 48000.0f);
		SetDefaultParameter();
		m_active = true;
	}

	void Shutdown() override {}
	void Suspend() override { ++suspends; }
	void Resume() override { ++resumes; }
	void PrintDebug() override {}
	// Does no work but count, so a test can tell how many passes have reached the driver.
	void Update(float) override { ++updates; }
	void Set3DParameter(int type, void* value) override
	{
		{
			std::lock_guard<std::mutex> lock(m_recordMutex);
			set3D.push_back(type);
		}
		DriverCallbackInterface::Set3DParameter(type, value);
	}

	auvra::DriverSourceInterface* CreateDriverSource(void* format, void* driverData, int) override
	{
		auvra::Mutex::Scoped lock(m_driverMutex);
		// The number rises with each creation and is not reused, so a source can't be mistaken for
		// an earlier one.
		RecordingSource* source = auvra::AuvraNew<RecordingSource>(
			static_cast<const auvra::TrackParams*>(format), driverData, m_nextSourceId++);
		m_sources.push_back(source);
		return source;
	}
	void DestroyDriverSource(auvra::DriverSourceInterface* source) override
	{
		if (!source)
			return;
		auvra::Mutex::Scoped lock(m_driverMutex);
		// The source leaves the list before it is deleted, and both happen under the same lock, so
		// nobody who takes the lock can find a pointer to a deleted source.
		for (auto it = m_sources.begin(); it != m_sources.end(); ++it)
			if (*it == source)
			{
				m_sources.erase(it);
				break;
			}
		auvra::AuvraDelete(source);
	}

	//! One block of interleaved stereo, as the device would get it.
	std::vector<short> Mix(int frames)
	{
		// Two values per frame, zeroed first, so whatever the mixer leaves unwritten is silence.
		std::vector<short> out(std::size_t(frames) * 2, 0);
		FillBuffer(out.data(), frames);
		return out;
	}
	std::size_t SourceCount()
	{
		auvra::Mutex::Scoped lock(m_driverMutex);
		return m_sources.size();
	}
	// The newest source still alive, or null when there is none. The pointer stays valid just
	// until the engine destroys that source.
	RecordingSource* LastSource()
	{
		auvra::Mutex::Scoped lock(m_driverMutex);
		return m_sources.empty() ? nullptr : static_cast<RecordingSource*>(m_sources.back());
	}
	std::vector<int> Set3DTypes()
	{
		std::lock_guard<std::mutex> lock(m_recordMutex);
		return set3D;
	}

	int suspends = 0;
	int resumes = 0;
	//! Counted by the emitter pass, which may run on an update thread.
	std::atomic<int> updates{0};

private:
	// Guards set3D, which is separate from the records that the sources keep for themselves.
	std::mutex m_recordMutex;
	std::vector<int> set3D;
};

} // namespace auvratest

#endif
