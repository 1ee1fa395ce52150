#ifndef PELUNE_GUI_EGUIALIGNMENT_H
#define PELUNE_GUI_EGUIALIGNMENT_H

namespace pelune
{
namespace io
{
class IAttributes;
}
namespace gui
{

//! How an edge follows its parent when the parent is resized.
enum EGUI_ALIGNMENT
{
	//! Stays at its distance from the parent's upper-left corner.
	EGA_UPPER_LEFT = 0,
	//! Keeps its distance from the parent's lower-right corner.
	EGA_LOWER_RIGHT,
	//! Moves by half of the parent's change.
	EGA_CENTER,
	//! Sits at a fixed fraction of the parent's size.
	EGA_SCALE
};

//! Null-terminated.
extern const char* const GUIAlignmentNames[];

//! An alignment attribute read by name; upper-left when missing or unknown.
EGUI_ALIGNMENT readAlignmentAttribute(io::IAttributes* in, const char* name);

} // namespace gui
} // namespace pelune

#endif
