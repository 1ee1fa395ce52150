#ifndef AUVRA_AUVRATHREAD_H
#define AUVRA_AUVRATHREAD_H

#include <cstdint>
#include <pthread.h>

#include "auvra/Mutex.h"

namespace auvra
{

class ThreadPlatform;

//! A named worker that calls one callback over and over, aiming at one call every 20 ms:
//! after each pass it sleeps 20 ms minus the time since the previous start minus the
//! pass's own time, but never less than 1 ms nor more than 10 ms.
class AuvraThread
{
public:
	typedef void (*Callback)(void* first, void* second);

	//! Starts the thread at once when a callback is given; a null name is "AuvraThread".
	//! A null platform is the system's.
	AuvraThread(Callback callback, void* first, void* second, const char* name, ThreadPlatform* platform = nullptr);
	//! Stop().
	~AuvraThread();

	//! Ends the loop and waits for the pass in progress. Not to be called from the callback.
	void Stop();

	//! False when no callback was given or the platform refused to start the thread.
	bool IsStarted() const { return m_started; }
	const char* GetName() const { return m_name; }

	//! The body of the platform thread.
	static void* Update(void* thread);
	static pthread_t GetCurThreadId();
	static void Sleep(int milliseconds);
	//! Wall-clock seconds since the epoch, microsecond resolution (or the source's seconds).
	static double GetTime();
	//! Replaces the clock GetTime reads (seconds; a game run at a fixed step a frame); null
	//! restores the system's. The source is read from the sound's threads.
	static void SetTimeSource(double (*source)());

private:
	AuvraThread(const AuvraThread&) = delete;
	AuvraThread& operator=(const AuvraThread&) = delete;

	void _Update();
	//! Milliseconds to sleep after a pass that started at t0 and ended at t1 (microseconds).
	int SleepAfterPass(int64_t t0, int64_t t1);

	Callback m_callback;
	void* m_first;
	void* m_second;
	Mutex m_mutex;
	bool m_enabled;
	bool m_running;
	int64_t m_lastStart;
	char m_name[64];
	pthread_t m_thread;
	bool m_started;
	ThreadPlatform* m_platform;
};

} // namespace auvra

#endif
