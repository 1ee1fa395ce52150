// The test helper for what a test needs from the machine: a skip with the reason outside CI,
// a failure with the reason where CI=true.

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/Requirement.h"

namespace
{

//! Sets CI for its lifetime and puts back what was there.
class ScopedCI
{
public:
	explicit ScopedCI(const char* value)
	{
		const char* old = std::getenv("CI");
		Had = old != nullptr;
		if (Had)
			Old = old;
		if (value)
			::setenv("CI", value, 1);
		else
			::unsetenv("CI");
	}
	~ScopedCI()
	{
		if (Had)
			::setenv("CI", Old.c_str(), 1);
		else
			::unsetenv("CI");
	}

private:
	bool Had = false;
	std::string Old;
};

bool ReachedTheEnd = false;

void needs(bool present)
{
	ReachedTheEnd = false;
	KV_REQUIRE(present) << "the device is absent";
	ReachedTheEnd = true;
}

//! Collects the results that one call of needs(present) reports.
void resultsOf(bool present, ::testing::TestPartResultArray& results)
{
	::testing::ScopedFakeTestPartResultReporter reporter(
		::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
	needs(present);
}

TEST(MissingRequirement, OutsideCIIsASkipThatStopsTheTestWithItsReason)
{
	for (const char* value : {static_cast<const char*>(nullptr), "", "false", "0"})
	{
		SCOPED_TRACE(value ? value : "unset");
		ScopedCI ci(value);
		EXPECT_FALSE(pelune::test::inCI());
		::testing::TestPartResultArray results;
		resultsOf(false, results);
		ASSERT_EQ(1, results.size());
		EXPECT_TRUE(results.GetTestPartResult(0).skipped());
		EXPECT_NE(nullptr, std::strstr(results.GetTestPartResult(0).message(), "the device is absent"));
		EXPECT_FALSE(ReachedTheEnd);
	}
}

TEST(MissingRequirement, InCIIsAFatalFailureWithItsReason)
{
	for (const char* value : {"true", "1"})
	{
		SCOPED_TRACE(value);
		ScopedCI ci(value);
		EXPECT_TRUE(pelune::test::inCI());
		::testing::TestPartResultArray results;
		resultsOf(false, results);
		ASSERT_EQ(1, results.size());
		EXPECT_TRUE(results.GetTestPartResult(0).fatally_failed());
		EXPECT_NE(nullptr, std::strstr(results.GetTestPartResult(0).message(), "the device is absent"));
		EXPECT_FALSE(ReachedTheEnd);
	}
}

TEST(MissingRequirement, WhatIsPresentLetsTheTestRunOnInCIOrNot)
{
	for (const char* value : {"true", static_cast<const char*>(nullptr)})
	{
		ScopedCI ci(value);
		::testing::TestPartResultArray results;
		resultsOf(true, results);
		EXPECT_EQ(0, results.size());
		EXPECT_TRUE(ReachedTheEnd);
	}
}

} // namespace
