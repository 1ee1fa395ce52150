#ifndef AUVRA_MUTEX_H
#define AUVRA_MUTEX_H

#include <pthread.h>

namespace auvra
{

//! A platform mutex with default attributes (not recursive).
class Mutex
{
public:
	Mutex();
	~Mutex();

	void Lock();
	void Unlock();
	//! True when the lock was taken.
	bool TryLock();

	//! Holds the mutex for its scope.
	class Scoped
	{
	public:
		explicit Scoped(Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
		~Scoped() { m_mutex.Unlock(); }

	private:
		Scoped(const Scoped&) = delete;
		Scoped& operator=(const Scoped&) = delete;
		Mutex& m_mutex;
	};

private:
	Mutex(const Mutex&) = delete;
	Mutex& operator=(const Mutex&) = delete;

	pthread_mutex_t m_mutex;
};

} // namespace auvra

#endif
