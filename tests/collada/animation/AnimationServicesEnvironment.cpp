// The animation services for every test of this program.
#include "tests/support/AnimationServicesEnvironment.h"
