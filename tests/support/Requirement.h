#ifndef KV_TESTS_SUPPORT_REQUIREMENT_H
#define KV_TESTS_SUPPORT_REQUIREMENT_H

// What a test needs from the machine (a GL context, SDL's dummy audio device, a built asset):
// where it is missing the test is skipped with the reason, except in CI (CI=true), whose
// machine is set up with all of it, so that there the missing piece is a failure.

#include <gtest/gtest.h>

namespace pelune
{
namespace test
{

//! True when the CI environment variable says the tests run in CI.
bool inCI();

//! A fatal failure in CI, a skip elsewhere.
::testing::TestPartResult::Type missingRequirementResult();

//! The first words of the message of a missing requirement.
const char* missingRequirementSummary();

} // namespace test
} // namespace pelune

//! KV_REQUIRE(condition) << "reason": returns from the test (or its SetUp) as a skip with the
//! reason when the condition is false, or as a fatal failure when running in CI.
#define KV_REQUIRE(condition)                                                                       \
	GTEST_AMBIGUOUS_ELSE_BLOCKER_                                                                   \
	if (condition)                                                                                  \
		;                                                                                           \
	else                                                                                            \
		return ::testing::internal::AssertHelper(::pelune::test::missingRequirementResult(), __FILE__, \
												 __LINE__, ::pelune::test::missingRequirementSummary()) = \
				   ::testing::Message()

#endif
