#ifndef KV_TESTS_SUPPORT_GLSLVALIDATOR_H
#define KV_TESTS_SUPPORT_GLSLVALIDATOR_H

#include <string>

namespace pelune
{
namespace test
{

//! Whether glslangValidator (an independent compiler) accepts the source as GLSL ES 1.00 of a
//! stage ("vert" or "frag"), behind the header the driver gives every stage. Its messages go to log.
bool isValidGLSLES100(const std::string& stage, const std::string& source, std::string& log,
					  const std::string& prologue = "");

} // namespace test
} // namespace pelune

#endif
