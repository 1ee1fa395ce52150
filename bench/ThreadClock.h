#ifndef KV_BENCH_THREADCLOCK_H
#define KV_BENCH_THREADCLOCK_H

#include <ctime>

//! CPU seconds of the calling thread, its system time included: on a shared machine the wall
//! clock also counts the time other programs take.
inline double threadCpuSeconds()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

#endif
