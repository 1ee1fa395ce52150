#ifndef KV_GAME_FIGHTER_FIGHTERRANDOM_H
#define KV_GAME_FIGHTER_FIGHTERRANDOM_H

#include <chrono>
#include <vector>

#include "core/Types.h"

//! The battle code's generator: seed = seed x 1664525 + 1013904223 (mod 2^32), result seed >> 16.
//! Every source file that draws numbers keeps its own instance (a file-static object); each
//! starts from the millisecond part of the wall clock at program start. Tests reseed them all.
class CFighterRandom
{
public:
	CFighterRandom() : m_Seed(startSeed()) { registry().push_back(this); }
	~CFighterRandom()
	{
		std::vector<CFighterRandom*>& all = registry();
		for (auto it = all.begin(); it != all.end(); ++it)
			if (*it == this)
			{
				all.erase(it);
				break;
			}
	}

	//! The next number, 0 to 65535.
	pelune::u32 Next()
	{
		m_Seed = m_Seed * 1664525u + 1013904223u;
		return m_Seed >> 16;
	}
	void Seed(pelune::u32 seed) { m_Seed = seed; }
	pelune::u32 GetSeed() const { return m_Seed; }

	//! Gives every generator of the program the same seed.
	static void SeedAll(pelune::u32 seed)
	{
		for (CFighterRandom* r : registry())
			r->Seed(seed);
	}

private:
	CFighterRandom(const CFighterRandom&) = delete;
	CFighterRandom& operator=(const CFighterRandom&) = delete;

	static pelune::u32 startSeed()
	{
		const auto now = std::chrono::system_clock::now().time_since_epoch();
		return static_cast<pelune::u32>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
	}
	static std::vector<CFighterRandom*>& registry()
	{
		static std::vector<CFighterRandom*> all;
		return all;
	}

	pelune::u32 m_Seed;
};

#endif
