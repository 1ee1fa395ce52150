/*
 * Stands in for a playback device by storing samples, write sizes and call counts that a test
 * reads back as copies. One mutex guards the recording, and one condition variable links the
 * writer thread to the test. During a hold, the writer records its block first and then sleeps
 * until enough steps were given, so the test can inspect a block before letting the writer go on.
 */
#include "platform/RecordingPcmSink.h"

#include <chrono>
#include <cstring>

namespace pelune
{

RecordingPcmSink::RecordingPcmSink(int blockBytes)
	: m_blockBytes(blockBytes), m_rate(0), m_channels(0), m_opens(0), m_failOpen(false), m_error(""), m_hold(false),
	  m_waiting(false), m_steps(0), m_shortWrite(0), m_shortPending(false), m_status(STATE_READY), m_pauses(0),
	  m_resumes(0), m_prepares(0), m_drains(0), m_closes(0)
{
}

RecordingPcmSink::~RecordingPcmSink()
{
	HoldWrites(false);
}

int RecordingPcmSink::Open(int rate, int channels)
{
	// A refusal is used up by one call and leaves the rate, the channels and the count of opens
	// unchanged.
	if (m_failOpen)
	{
		m_failOpen = false;
		m_error = "refused by the test";
		return -1;
	}
	m_error = "";
	m_rate = rate;
	m_channels = channels;
	++m_opens;
	return m_blockBytes;
}

int RecordingPcmSink::Write(const void* data, int bytes)
{
	std::unique_lock<std::mutex> lock(m_mutex);
	if (m_shortPending)
	{
		m_shortPending = false;
		// The scripted result is logged in place of the byte count asked for, and no samples are
		// stored.
		m_writeSizes.push_back(m_shortWrite);
		return m_shortWrite;
	}
	if (!data || bytes <= 0)
		return bytes == 0 ? 0 : -1;
	const std::size_t at = m_samples.size();
	// Whole samples only: 5 bytes add 2 samples from 4 bytes, yet 5 is logged and returned.
	m_samples.resize(at + std::size_t(bytes) / 2);
	std::memcpy(m_samples.data() + at, data, std::size_t(bytes) / 2 * 2);
	m_writeSizes.push_back(bytes);
	if (m_hold)
	{
		// The ticket is this write's number, counted from 1. With 3 writes logged at the hold,
		// m_steps is 3, so write 4 sleeps until Step makes it 4.
		const std::size_t ticket = m_writeSizes.size();
		m_waiting = true;
		m_changed.notify_all();
		m_changed.wait(lock, [&] { return !m_hold || m_steps >= ticket; });
		m_waiting = false;
	}
	m_changed.notify_all();
	return bytes;
}

int RecordingPcmSink::Status()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_status;
}

// Leaves m_status alone, so a scripted underrun lasts until SetStatus changes it.
int RecordingPcmSink::Prepare()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	++m_prepares;
	return 0;
}

void RecordingPcmSink::Pause()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	++m_pauses;
}

void RecordingPcmSink::Resume()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	++m_resumes;
}

void RecordingPcmSink::Drain()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	++m_drains;
}

void RecordingPcmSink::Close()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	++m_closes;
}

void RecordingPcmSink::ShortNextWrite(int result)
{
	std::lock_guard<std::mutex> lock(m_mutex);
	m_shortWrite = result;
	m_shortPending = true;
}

void RecordingPcmSink::SetStatus(int state)
{
	std::lock_guard<std::mutex> lock(m_mutex);
	m_status = state;
}

std::size_t RecordingPcmSink::HoldWrites(bool hold)
{
	std::lock_guard<std::mutex> lock(m_mutex);
	m_hold = hold;
	// Calling this again during a hold raises m_steps to the ticket of a waiting Write and so
	// releases it.
	m_steps = m_writeSizes.size();
	m_changed.notify_all();
	return m_steps;
}

void RecordingPcmSink::Step()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	++m_steps;
	m_changed.notify_all();
}

bool RecordingPcmSink::WaitForWrites(std::size_t writes, int milliseconds)
{
	std::unique_lock<std::mutex> lock(m_mutex);
	// Just after Step, m_waiting may still be true for the old write; the count keeps that from
	// passing for the next one.
	return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
		[&] { return m_writeSizes.size() >= writes && (!m_hold || m_waiting); });
}

std::vector<int16_t> RecordingPcmSink::Samples()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_samples;
}

std::size_t RecordingPcmSink::Writes()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_writeSizes.size();
}

std::vector<int> RecordingPcmSink::WriteSizes()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_writeSizes;
}

int RecordingPcmSink::Pauses()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_pauses;
}

int RecordingPcmSink::Resumes()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_resumes;
}

int RecordingPcmSink::Prepares()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_prepares;
}

int RecordingPcmSink::Drains()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_drains;
}

int RecordingPcmSink::Closes()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_closes;
}

} // namespace pelune
