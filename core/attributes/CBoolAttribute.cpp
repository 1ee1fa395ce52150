/*
 * Parses bool text; null gives false without ever reaching strcmp.
 */
#include "core/attributes/CBoolAttribute.h"

#include <cstring>

namespace pelune
{
namespace io
{

void CBoolAttribute::setString(const char* text) { BoolValue = text && std::strcmp(text, "true") == 0; }

} // namespace io
} // namespace pelune
