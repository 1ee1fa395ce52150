#include "game/rpg/CTrophyProc.h"

namespace
{
CTrophyProc*& replacement()
{
	static CTrophyProc* tracker = nullptr;
	return tracker;
}
} // namespace

CTrophyProc* CTrophyProc::GetInstance()
{
	static CTrophyProc builtIn;
	return replacement() ? replacement() : &builtIn;
}

void CTrophyProc::OnTrigger(int, unsigned, bool) {}

void CTrophyProc::Replace(CTrophyProc* tracker) { replacement() = tracker; }
