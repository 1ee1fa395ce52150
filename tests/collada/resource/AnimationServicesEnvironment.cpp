#include <gtest/gtest.h>

#include "collada/animation/CAnimationServices.h"

namespace
{

//! Gives every model these tests load its animation tracks and animator, as the engine's
//! start-up does.
class AnimationServicesEnvironment : public ::testing::Environment
{
public:
	void SetUp() override { pelune::collada::CAnimationServices::registerAsAnimationServices(); }
};

::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new AnimationServicesEnvironment);

} // namespace
