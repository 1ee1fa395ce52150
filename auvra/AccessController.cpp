/*
 * Admits many readers or one writer by means of two counters. The mutex guards the counters and is
 * not held for the length of the access.
 */
#include "auvra/AccessController.h"

#include <unistd.h>

namespace auvra
{

namespace
{

const useconds_t kPollMicroseconds = 1000;

} // namespace

AccessController::AccessController() : m_readers(0), m_writer(0)
{
}

void AccessController::GetReadAccess()
{
	for (;;)
	{
		m_mutex.Lock();
		// Leaves the loop with the mutex still locked, so test and count are one step.
		if (m_writer == 0)
			break;
		m_mutex.Unlock();
		usleep(kPollMicroseconds);
	}
	++m_readers;
	m_mutex.Unlock();
}

void AccessController::ReleaseReadAccess()
{
	Mutex::Scoped lock(m_mutex);
	--m_readers;
}

void AccessController::GetWriteAccess()
{
	for (;;)
	{
		m_mutex.Lock();
		if (m_writer == 0 && m_readers == 0)
			break;
		m_mutex.Unlock();
		usleep(kPollMicroseconds);
	}
	m_writer = 1;
	m_mutex.Unlock();
}

void AccessController::ReleaseWriteAccess()
{
	Mutex::Scoped lock(m_mutex);
	--m_writer;
}

} // namespace auvra
