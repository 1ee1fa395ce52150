#ifndef AUVRA_THREADPLATFORM_H
#define AUVRA_THREADPLATFORM_H

#include <cstdint>
#include <pthread.h>

namespace auvra
{

//! The platform calls an update thread makes: the wall clock, sleeping and starting the
//! thread. System() is the real one; tests give their own so that no pass sleeps for real.
class ThreadPlatform
{
public:
	virtual ~ThreadPlatform() {}

	//! Wall-clock time in microseconds since the epoch.
	virtual int64_t NowMicroseconds() = 0;
	virtual void SleepMilliseconds(int milliseconds) = 0;
	//! 0 when the thread runs body(arg), else an error number.
	virtual int StartThread(pthread_t* thread, void* (*body)(void*), void* arg) = 0;

	static ThreadPlatform& System();
};

} // namespace auvra

#endif
