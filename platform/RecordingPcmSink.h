#ifndef PELUNE_PLATFORM_RECORDINGPCMSINK_H
#define PELUNE_PLATFORM_RECORDINGPCMSINK_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/PcmSink.h"

namespace pelune
{

//! A PCM sink that keeps every byte written to it, for tests and captures. It grants a
//! fixed block size and never makes the writer wait, unless writes are held: then each
//! Write records its block and waits for Step, so a test can run the writer in lockstep.
class RecordingPcmSink : public PcmSink
{
public:
	explicit RecordingPcmSink(int blockBytes = 4096);
	~RecordingPcmSink() override;

	int Open(int rate, int channels) override;
	int Write(const void* data, int bytes) override;
	int Status() override;
	int Prepare() override;
	void Pause() override;
	void Resume() override;
	void Drain() override;
	void Close() override;
	const char* LastError() const override { return m_error; }

	//! Scripting: the next Open fails; the next Write returns this count (once); Status
	//! reports this state.
	void FailNextOpen() { m_failOpen = true; }
	void ShortNextWrite(int result);
	void SetStatus(int state);

	//! Lockstep: while held, each Write records its bytes and then waits for one Step.
	//! Returns the count of writes recorded when the hold changed: the first held write is
	//! the next one, even if the writer is already waiting in it when the caller looks.
	std::size_t HoldWrites(bool hold);
	void Step();
	//! Waits (at most the given milliseconds) until this many writes were recorded and the
	//! writer waits in the last one. True when that happened.
	bool WaitForWrites(std::size_t writes, int milliseconds = 20000);

	//! Every byte written, in order.
	std::vector<int16_t> Samples();
	std::size_t Writes();
	//! The byte count of each Write call.
	std::vector<int> WriteSizes();
	int Rate() const { return m_rate; }
	int Channels() const { return m_channels; }
	int Opens() const { return m_opens; }
	int Pauses();
	int Resumes();
	int Prepares();
	int Drains();
	int Closes();

private:
	int m_blockBytes;
	int m_rate;
	int m_channels;
	int m_opens;
	bool m_failOpen;
	const char* m_error;
	std::mutex m_mutex;
	std::condition_variable m_changed;
	std::vector<int16_t> m_samples;
	std::vector<int> m_writeSizes;
	bool m_hold;
	bool m_waiting;
	std::size_t m_steps;
	int m_shortWrite;
	bool m_shortPending;
	int m_status;
	int m_pauses;
	int m_resumes;
	int m_prepares;
	int m_drains;
	int m_closes;
};

} // namespace pelune

#endif
