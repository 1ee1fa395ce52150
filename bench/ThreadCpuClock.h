#ifndef KV_BENCH_THREADCPUCLOCK_H
#define KV_BENCH_THREADCPUCLOCK_H

#include <ctime>

//! Seconds of processor time the calling thread has used. The side-by-side ratios time
//! both sides with it: on a shared machine wall time also counts other processes' turns.
inline double threadCpuSeconds()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

#endif
