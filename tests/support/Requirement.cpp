/*
 * Turns the CI environment variable into the outcome of a missing requirement; only the exact
 * values "true" and "1" count as CI, so "TRUE" or an unset variable gives a skip.
 */
#include "tests/support/Requirement.h"

#include <cstdlib>
#include <cstring>

namespace pelune
{
namespace test
{

bool inCI()
{
	const char* ci = std::getenv("CI");
	return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

::testing::TestPartResult::Type missingRequirementResult()
{
	return inCI() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

const char* missingRequirementSummary()
{
	return inCI() ? "CI (CI=true) sets the machine up with what this test needs, yet it is missing:" : "";
}

} // namespace test
} // namespace pelune
