/*
 * Lists four kinds of font as consecutive values starting at 0.
 */
#ifndef PELUNE_GUI_EGUIFONTTYPE_H
#define PELUNE_GUI_EGUIFONTTYPE_H

namespace pelune
{
namespace gui
{

enum EGUI_FONT_TYPE
{
	EGFT_BITMAP = 0,
	EGFT_VECTOR,
	EGFT_OS,
	EGFT_CUSTOM
};

} // namespace gui
} // namespace pelune

#endif
