#ifndef KV_GAME_DATA_SINGLETON_H
#define KV_GAME_DATA_SINGLETON_H

//! Process-wide instance of T, built on first use and destroyed at exit: the base of the
//! game's managers from the data layer up.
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
