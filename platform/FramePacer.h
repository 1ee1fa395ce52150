#ifndef PELUNE_PLATFORM_FRAMEPACER_H
#define PELUNE_PLATFORM_FRAMEPACER_H

#include <cstdint>

namespace pelune
{
namespace platform
{

//! Holds buffer swaps to the tablet's panel rate: its EGL surface swaps with an interval of
//! one, so the game never shows more than 60 frames a second there. A desktop display that
//! does not wait for the refresh (Xvfb, a software renderer) gets the same rate from this:
//! after each swap the caller waits the time `delayAfterSwap` returns. Slots follow one
//! another a period apart, so the rate does not drift; a frame that comes late takes no
//! wait and the slots start again from it.
class FramePacer
{
public:
	explicit FramePacer(std::int64_t periodNs) : m_Period(periodNs), m_Next(0), m_bStarted(false) {}

	//! The wait in nanoseconds after a swap at nowNs (a steady clock's time).
	std::int64_t delayAfterSwap(std::int64_t nowNs)
	{
		if (m_Period <= 0)
			return 0;
		if (!m_bStarted || nowNs >= m_Next)
		{
			m_bStarted = true;
			m_Next = nowNs + m_Period;
			return 0;
		}
		const std::int64_t wait = m_Next - nowNs;
		m_Next += m_Period;
		return wait;
	}

	//! The panel's period: 60 frames a second.
	static constexpr std::int64_t PanelPeriodNs = 1000000000 / 60;

private:
	std::int64_t m_Period;
	std::int64_t m_Next;
	bool m_bStarted;
};

} // namespace platform
} // namespace pelune

#endif
