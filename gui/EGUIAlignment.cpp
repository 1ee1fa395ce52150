/*
 * Turns stored alignment names into enum values by position, so the name order must match
 * EGUI_ALIGNMENT; negative results become upper-left.
 */
#include "gui/EGUIAlignment.h"

#include "core/attributes/IAttributes.h"

namespace pelune
{
namespace gui
{

const char* const GUIAlignmentNames[] = {"upperLeft", "lowerRight", "center", "scale", nullptr};

EGUI_ALIGNMENT readAlignmentAttribute(io::IAttributes* in, const char* name)
{
	const s32 a = in->getEnum(name, GUIAlignmentNames);
	return a < 0 ? EGA_UPPER_LEFT : static_cast<EGUI_ALIGNMENT>(a);
}

} // namespace gui
} // namespace pelune
