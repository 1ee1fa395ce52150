// The update thread's pacing over a scripted clock: no pass sleeps for real.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "auvra/AuvraThread.h"
#include "auvra/ThreadPlatform.h"

using namespace auvra;

namespace
{

// Time moves only when a callback "works" or the thread "sleeps"; the sleeps are recorded.
class ScriptedPlatform : public ThreadPlatform
{
public:
	explicit ScriptedPlatform(std::size_t wanted) : m_wanted(wanted) {}

	int64_t NowMicroseconds() override { return m_now.load(); }
	void SleepMilliseconds(int milliseconds) override
	{
		m_now += int64_t(milliseconds) * 1000;
		std::lock_guard<std::mutex> lock(m_mutex);
		m_sleeps.push_back(milliseconds);
		if (m_sleeps.size() == m_wanted)
			m_enough.notify_all();
		if (m_sleeps.size() > m_wanted)
			std::this_thread::yield();
	}
	int StartThread(pthread_t* thread, void* (*body)(void*), void* arg) override
	{
		if (m_refuse)
			return 11;
		return pthread_create(thread, nullptr, body, arg);
	}

	void Work(int milliseconds) { m_now += int64_t(milliseconds) * 1000; }
	std::vector<int> WaitForSleeps()
	{
		std::unique_lock<std::mutex> lock(m_mutex);
		m_enough.wait(lock, [this] { return m_sleeps.size() >= m_wanted; });
		return std::vector<int>(m_sleeps.begin(), m_sleeps.begin() + long(m_wanted));
	}

	bool m_refuse = false;

private:
	std::atomic<int64_t> m_now{int64_t(1765000000) * 1000000};
	std::size_t m_wanted;
	std::mutex m_mutex;
	std::condition_variable m_enough;
	std::vector<int> m_sleeps;
};

struct Job
{
	ScriptedPlatform* platform;
	int cost;
	std::atomic<int> calls{0};
};

void work(void* first, void*)
{
	Job* job = static_cast<Job*>(first);
	job->platform->Work(job->cost);
	++job->calls;
}

std::vector<int> sleepsFor(int cost, std::size_t passes)
{
	ScriptedPlatform platform(passes);
	Job job{&platform, cost};
	AuvraThread thread(work, &job, nullptr, "pacing", &platform);
	EXPECT_TRUE(thread.IsStarted());
	const std::vector<int> sleeps = platform.WaitForSleeps();
	thread.Stop();
	return sleeps;
}

TEST(AuvraThread, AQuickCallbackSettlesBetweenSixAndTenMilliseconds)
{
	EXPECT_EQ((std::vector<int>{1, 10, 6, 10, 6, 10, 6, 10}), sleepsFor(2, 8));
	EXPECT_EQ((std::vector<int>{1, 10, 10, 10, 10}), sleepsFor(0, 5));
}

TEST(AuvraThread, ASlowCallbackSleepsOneMillisecond)
{
	EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1}), sleepsFor(30, 5));
}

TEST(AuvraThread, StopWaitsForThePassAndNoPassFollows)
{
	ScriptedPlatform platform(3);
	Job job{&platform, 2};
	AuvraThread thread(work, &job, nullptr, "stopping", &platform);
	platform.WaitForSleeps();
	thread.Stop();
	const int calls = job.calls.load();
	EXPECT_GE(calls, 3);
	thread.Stop();
	EXPECT_EQ(calls, job.calls.load());
	EXPECT_FALSE(thread.IsStarted());
}

TEST(AuvraThread, NamesAreCutToSixtyThreeCharacters)
{
	const std::string longName(100, 'n');
	AuvraThread named(nullptr, nullptr, nullptr, longName.c_str());
	EXPECT_EQ(std::string(63, 'n'), named.GetName());
	AuvraThread unnamed(nullptr, nullptr, nullptr, nullptr);
	EXPECT_STREQ("AuvraThread", unnamed.GetName());
	EXPECT_FALSE(unnamed.IsStarted()) << "no callback, no thread";
	unnamed.Stop();
}

TEST(AuvraThread, AThreadThatDoesNotStartIsReported)
{
	ScriptedPlatform platform(1);
	platform.m_refuse = true;
	Job job{&platform, 2};
	testing::internal::CaptureStderr();
	AuvraThread thread(work, &job, nullptr, "refused", &platform);
	const std::string log = testing::internal::GetCapturedStderr();
	EXPECT_FALSE(thread.IsStarted());
	EXPECT_NE(std::string::npos, log.find("thread refused did not start")) << log;
	thread.Stop();
	EXPECT_EQ(0, job.calls.load());
}

TEST(AuvraThread, TheSystemClockAndSleepAreReal)
{
	const double before = AuvraThread::GetTime();
	AuvraThread::Sleep(2);
	EXPECT_GE(AuvraThread::GetTime() - before, 0.0015);
	EXPECT_TRUE(pthread_equal(pthread_self(), AuvraThread::GetCurThreadId()));
}

// A thread on the system platform that is still running while the process exits.
struct SExitRace
{
	std::mutex Mutex;
	std::condition_variable Passed;
	bool Exiting = false;
	int PassesSinceExit = 0;
};

SExitRace* exitRace()
{
	// Never destroyed: the thread reads it during the process's exit.
	static SExitRace* const race = new SExitRace();
	return race;
}

void exitRacePass(void*, void*)
{
	SExitRace* race = exitRace();
	std::lock_guard<std::mutex> lock(race->Mutex);
	if (race->Exiting)
	{
		++race->PassesSinceExit;
		race->Passed.notify_all();
	}
}

// Registered before the system platform exists, so it runs after everything made later
// is destroyed; each pass it waits for reads the clock and sleeps on that platform.
void exitRaceAfterStatics()
{
	SExitRace* race = exitRace();
	std::unique_lock<std::mutex> lock(race->Mutex);
	race->Exiting = true;
	if (!race->Passed.wait_for(lock, std::chrono::seconds(30), [race] { return race->PassesSinceExit >= 3; }))
		_exit(3);
}

// Each death test re-runs the program for itself, so the system platform is made in it.
TEST(AuvraThreadDeathTest, AThreadStillRunningAtProcessExitKeepsItsPlatform)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			exitRace();
			std::atexit(exitRaceAfterStatics);
			static AuvraThread* const thread = new AuvraThread(exitRacePass, nullptr, nullptr, "left running");
			if (!thread->IsStarted())
				_exit(2);
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
}

} // namespace
