#ifndef PELUNE_PLATFORM_PCMSINK_H
#define PELUNE_PLATFORM_PCMSINK_H

namespace pelune
{

//! The tablet's PCM playback service: one channel of interleaved signed 16-bit
//! little-endian samples, written in blocks of the size the device grants.
class PcmSink
{
public:
	//! Channel states that Status reports.
	enum State
	{
		STATE_READY = 1,
		STATE_RUNNING = 2,
		STATE_UNDERRUN = 4
	};

	virtual ~PcmSink() {}

	//! Opens the channel; the block size in bytes it grants, or -1 (LastError says why).
	virtual int Open(int rate, int channels) = 0;
	//! Queues bytes; returns how many were accepted. Fewer than asked (or -1) signals an
	//! underrun or a device error; Status and Prepare then recover the channel.
	virtual int Write(const void* data, int bytes) = 0;
	//! The channel state, or -1 when it cannot be read.
	virtual int Status() = 0;
	//! Makes the channel ready for data again; 0 on success, -1 on failure.
	virtual int Prepare() = 0;
	//! Stop and restart consuming data. A Write waiting for room returns while paused.
	virtual void Pause() = 0;
	virtual void Resume() = 0;
	//! Plays out what is queued.
	virtual void Drain() = 0;
	//! Releases the channel; Open may follow again.
	virtual void Close() = 0;
	//! The reason of the last failure ("" when none).
	virtual const char* LastError() const = 0;
};

} // namespace pelune

#endif
