#ifndef KV_TESTS_SUPPORT_PATIENCE_H
#define KV_TESTS_SUPPORT_PATIENCE_H

// Tests that wait for another thread poll with a deadline. The deadline only tells a hang from
// a slow machine, so it is generous: a loaded machine may take long, a hung one never ends.

#include <chrono>
#include <thread>

namespace pelune
{
namespace test
{

//! How long a test waits for another thread before it calls it hung.
constexpr int PatienceMilliseconds = 20000;

//! Polls until the condition holds; false when the deadline passes first.
template <class Condition>
bool waitUntil(Condition done, int milliseconds = PatienceMilliseconds)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
	while (!done())
	{
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return true;
}

} // namespace test
} // namespace pelune

#endif
