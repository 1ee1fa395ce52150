#ifndef KV_APP_SINGLETON_H
#define KV_APP_SINGLETON_H

// stand-in until the application shell is built
//! Process-wide instance of T, built on first use and destroyed at exit.
template <class T>
class Singleton
{
public:
	static T* GetInstance()
	{
		static T instance;
		return &instance;
	}

protected:
	Singleton() {}
	virtual ~Singleton() {}

private:
	Singleton(const Singleton&) = delete;
	Singleton& operator=(const Singleton&) = delete;
};

#endif
