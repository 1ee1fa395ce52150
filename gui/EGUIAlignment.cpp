#include "gui/EGUIAlignment.h"

namespace pelune
{
namespace gui
{

const char* const GUIAlignmentNames[] = {"upperLeft", "lowerRight", "center", "scale", nullptr};

} // namespace gui
} // namespace pelune
