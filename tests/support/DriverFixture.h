#ifndef KV_TESTS_SUPPORT_DRIVERFIXTURE_H
#define KV_TESTS_SUPPORT_DRIVERFIXTURE_H

#include <type_traits>

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "video/driver/CNullDriver.h"

namespace pelune
{
namespace test
{

//! Starts the engine before each test and shuts it down after it.
class EngineFixture : public ::testing::Test
{
protected:
	void SetUp() override { pelune::init(); }
	void TearDown() override { pelune::exit(); }
};

//! A null driver for each test (or a default-constructed subclass D of it), made after the
//! engine's start-up and dropped before its shut-down.
template <class D = video::CNullDriver>
class NullDriverFixture : public EngineFixture
{
protected:
	void SetUp() override
	{
		EngineFixture::SetUp();
		if constexpr (std::is_same<D, video::CNullDriver>::value)
			Driver = video::createNullDriver(nullptr);
		else
			Driver = new D();
	}
	void TearDown() override
	{
		Driver->drop();
		EngineFixture::TearDown();
	}
	D* Driver = nullptr;
};

} // namespace test
} // namespace pelune

#endif
