#include "auvra/ThreadPlatform.h"

#include <sys/time.h>
#include <unistd.h>

namespace auvra
{

namespace
{

class SystemThreadPlatform : public ThreadPlatform
{
public:
	int64_t NowMicroseconds() override
	{
		timeval now;
		gettimeofday(&now, nullptr);
		return int64_t(now.tv_sec) * 1000000 + now.tv_usec;
	}

	void SleepMilliseconds(int milliseconds) override { usleep(useconds_t(milliseconds) * 1000); }

	int StartThread(pthread_t* thread, void* (*body)(void*), void* arg) override
	{
		return pthread_create(thread, nullptr, body, arg);
	}
};

} // namespace

ThreadPlatform& ThreadPlatform::System()
{
	// Never destroyed: an audio thread still running while the process exits keeps its clock.
	static SystemThreadPlatform* const platform = new SystemThreadPlatform();
	return *platform;
}

} // namespace auvra
