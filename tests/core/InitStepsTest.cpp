/*
 * Checks the counted start-up and shutdown of a list of steps, first on local CInitSteps objects
 * and then on the engine's own list. Only the first init runs the steps and only the matching last
 * exit undoes them, in reverse order. The step functions and the listener append to global
 * vectors, which the tests clear before comparing. The engine tests need its count to be zero when
 * they begin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CInitSteps.h"
#include "core/Initialization.h"
#include "core/ProcessBuffer.h"
#include "core/SSharedString.h"
#include "tests/support/LogCapture.h"

namespace
{
namespace initsteps {

using namespace pelune;

// Shared log of the step functions: a letter for the step, then + for set-up or - for teardown.
std::vector<std::string> Calls;

void stepA(bool up) { Calls.push_back(std::string("A") + (up ? "+" : "-")); }
void stepB(bool up) { Calls.push_back(std::string("B") + (up ? "+" : "-")); }
void stepC(bool up) { Calls.push_back(std::string("C") + (up ? "+" : "-")); }

TEST(InitSteps, RegistrationCountsUp)
{
	CInitSteps steps;
	EXPECT_EQ(steps.registerStep(stepA), 1);
	EXPECT_EQ(steps.registerStep(stepB), 2);
	EXPECT_EQ(steps.registerStep(stepC), 3);
	EXPECT_EQ(steps.getSteps().size(), 3u);
}

TEST(InitSteps, FirstInitSetsUpAndLastExitTearsDownInReverse)
{
	CInitSteps steps;
	steps.registerStep(stepA);
	steps.registerStep(stepB);
	steps.registerStep(stepC);
	Calls.clear();

	EXPECT_TRUE(steps.init());
	EXPECT_FALSE(steps.init());
	EXPECT_EQ(Calls, (std::vector<std::string>{"A+", "B+", "C+"}));
	// Two inits were made, so the first exit only lowers the count and no step runs.
	EXPECT_FALSE(steps.exit());
	EXPECT_EQ(Calls.size(), 3u);
	EXPECT_TRUE(steps.exit());
	EXPECT_EQ(Calls, (std::vector<std::string>{"A+", "B+", "C+", "C-", "B-", "A-"}));
	EXPECT_EQ(steps.getCount(), 0);
}

// An unmatched exit must not push the counter below zero: that would make the next init
// skip the set-up and leave the engine without its heaps.
TEST(InitSteps, UnmatchedExitIsIgnoredAndLogged)
{
	CInitSteps steps;
	steps.registerStep(stepA);
	Calls.clear();
	test::LogCapture log;
	EXPECT_FALSE(steps.exit());
	EXPECT_FALSE(steps.exit());
	EXPECT_EQ(steps.getCount(), 0);
	EXPECT_EQ(log.count(ELL_WARNING), 2u);
	EXPECT_TRUE(Calls.empty());

	// Had the two surplus exits been counted, this init would not be the first and would run
	// nothing.
	EXPECT_TRUE(steps.init());
	EXPECT_EQ(Calls, (std::vector<std::string>{"A+"}));
	EXPECT_TRUE(steps.exit());
	EXPECT_EQ(Calls, (std::vector<std::string>{"A+", "A-"}));
}

std::vector<std::string> Heard;
// A step registered without a name arrives as null and is written as "?".
void listen(s32 index, const char* name, bool up)
{
	Heard.push_back(std::to_string(index) + (name ? name : "?") + (up ? "+" : "-"));
}

TEST(InitSteps, ListenerHearsEachStepBeforeItRuns)
{
	CInitSteps steps;
	steps.registerStep(stepA, "a");
	steps.registerStep(stepB);
	steps.setListener(listen);
	Heard.clear();
	steps.init();
	steps.exit();
	// The listener's index starts at 0, although registerStep returns 1 for the first step.
	EXPECT_EQ(Heard, (std::vector<std::string>{"0a+", "1?+", "1?-", "0a-"}));

	// The engine's own list names its core steps, the interned strings first.
	Heard.clear();
	// With the engine already up, init would run no steps and the listener would hear nothing.
	ASSERT_EQ(getInitializationCount(), 0);
	setInitStepListener(listen);
	init();
	exit();
	setInitStepListener(nullptr);
	ASSERT_GE(Heard.size(), 4u);
	EXPECT_EQ(Heard.front(), "0shared-string heap+");
	EXPECT_EQ(Heard.back(), "0shared-string heap-");
	// The first half of the list is set-up and the second teardown. Entry i must match entry i
	// from the end once the final sign is cut off.
	const std::size_t n = Heard.size() / 2;
	for (std::size_t i = 0; i < n; ++i)
		EXPECT_EQ(Heard[i].substr(0, Heard[i].size() - 1), Heard[Heard.size() - 1 - i].substr(0, Heard[i].size() - 1));
}

TEST(InitSteps, EngineInitBringsUpTheCoreServices)
{
	ASSERT_EQ(getInitializationCount(), 0);
	// Starts from an empty process buffer heap, so the 65536 bytes seen later must come from init.
	ASSERT_EQ(core::setProcessBufferHeapSize(0), 0);
	EXPECT_FALSE(core::detail::isSharedStringHeapActive());

	EXPECT_TRUE(init());
	EXPECT_FALSE(init());
	EXPECT_TRUE(core::detail::isSharedStringHeapActive());
	EXPECT_EQ(core::getProcessBufferHeapSize(), 65536u);
	// One init is still open after this exit, so the string heap has to stay active.
	EXPECT_FALSE(exit());
	EXPECT_TRUE(core::detail::isSharedStringHeapActive());
	EXPECT_TRUE(exit());
	EXPECT_FALSE(core::detail::isSharedStringHeapActive());
	EXPECT_EQ(core::getProcessBufferHeapSize(), 0u);
	EXPECT_FALSE(exit());
	EXPECT_EQ(getInitializationCount(), 0);
}

} // namespace initsteps
} // namespace
