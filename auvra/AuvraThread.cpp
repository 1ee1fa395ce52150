/*
 * Runs one callback over and over on a platform thread at a steady pace, and supplies the
 * library's clock. The constructor starts Update, which enters the loop in _Update; each round
 * copies the flags under the mutex, calls the callback unlocked, then sleeps for what
 * SleepAfterPass returns. Stop clears the flags and joins, so the loop ends at its next check of
 * m_running.
 */
#include "auvra/AuvraThread.h"

#include <atomic>
#include <cstring>

#include "auvra/AuvraTrace.h"
#include "auvra/ThreadPlatform.h"

namespace auvra
{

namespace
{

const int64_t kAimMilliseconds = 20;
const int64_t kMinSleep = 1;
const int64_t kMaxSleep = 10;

} // namespace

AuvraThread::AuvraThread(Callback callback, void* first, void* second, const char* name, ThreadPlatform* platform)
	: m_callback(callback), m_first(first), m_second(second), m_enabled(true), m_running(callback != nullptr),
	  m_lastStart(0), m_thread(), m_started(false), m_platform(platform ? platform : &ThreadPlatform::System())
{
	std::strncpy(m_name, name ? name : "AuvraThread", sizeof(m_name) - 1);
	m_name[sizeof(m_name) - 1] = '\0';
	if (!callback)
		return;
	const int error = m_platform->StartThread(&m_thread, Update, this);
	if (error != 0)
	{
		LogError("thread %s did not start (error %d)", m_name, error);
		Mutex::Scoped lock(m_mutex);
		m_running = false;
		return;
	}
	m_started = true;
}

AuvraThread::~AuvraThread()
{
	Stop();
}

void AuvraThread::Stop()
{
	{
		Mutex::Scoped lock(m_mutex);
		m_enabled = false;
		m_running = false;
	}
	if (m_started)
	{
		// The lock is released by now: the worker takes the same mutex to read its flags, so
		// joining while holding it would deadlock. Clearing m_started makes a second Stop skip the
		// join.
		pthread_join(m_thread, nullptr);
		m_started = false;
	}
}

void* AuvraThread::Update(void* thread)
{
	static_cast<AuvraThread*>(thread)->_Update();
	return nullptr;
}

// A previous start 12 ms ago and a 2 ms pass give 20 - 12 - 2 = 6; a start 25 ms ago gives a
// negative number, raised to 1.
int AuvraThread::SleepAfterPass(int64_t t0, int64_t t1)
{
	// Whole milliseconds, truncated toward zero; 64 bits, since the first pass measures
	// from 0 and the interval is then the whole epoch.
	const int64_t sleep = kAimMilliseconds - (t0 - m_lastStart) / 1000 - (t1 - t0) / 1000;
	m_lastStart = t0;
	if (sleep < kMinSleep)
		return int(kMinSleep);
	return int(sleep > kMaxSleep ? kMaxSleep : sleep);
}

void AuvraThread::_Update()
{
	for (;;)
	{
		bool running;
		bool enabled;
		{
			Mutex::Scoped lock(m_mutex);
			running = m_running;
			enabled = m_enabled;
		}
		if (!running)
			return;
		const int64_t t0 = m_platform->NowMicroseconds();
		if (enabled)
			m_callback(m_first, m_second);
		const int64_t t1 = m_platform->NowMicroseconds();
		m_platform->SleepMilliseconds(SleepAfterPass(t0, t1));
	}
}

pthread_t AuvraThread::GetCurThreadId()
{
	return pthread_self();
}

void AuvraThread::Sleep(int milliseconds)
{
	ThreadPlatform::System().SleepMilliseconds(milliseconds);
}

namespace
{

std::atomic<double (*)()> s_timeSource{nullptr};

} // namespace

double AuvraThread::GetTime()
{
	// One load into a local, so a concurrent reset to null cannot fall between the test and the
	// call.
	if (double (*source)() = s_timeSource.load())
		return source();
	return double(ThreadPlatform::System().NowMicroseconds()) / 1000000.0;
}

void AuvraThread::SetTimeSource(double (*source)()) { s_timeSource.store(source); }

} // namespace auvra
