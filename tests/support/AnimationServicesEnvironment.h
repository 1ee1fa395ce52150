#ifndef KV_TESTS_SUPPORT_ANIMATIONSERVICESENVIRONMENT_H
#define KV_TESTS_SUPPORT_ANIMATIONSERVICESENVIRONMENT_H

#include <gtest/gtest.h>

#include "collada/animation/CAnimationServices.h"

namespace pelune
{
namespace test
{

//! Gives every model a test program loads its animation tracks and animator, as the engine's
//! start-up does. A program that includes this header registers it once.
class AnimationServicesEnvironment : public ::testing::Environment
{
public:
	void SetUp() override { collada::CAnimationServices::registerAsAnimationServices(); }
};

inline ::testing::Environment* const RegisteredAnimationServices =
	::testing::AddGlobalTestEnvironment(new AnimationServicesEnvironment);

} // namespace test
} // namespace pelune

#endif
