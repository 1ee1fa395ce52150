#ifndef PELUNE_GUI_IGUIFILEOPENDIALOG_H
#define PELUNE_GUI_IGUIFILEOPENDIALOG_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! A dialog choosing a file; the parent reads the name when EGEK_DIALOG_SELECTED arrives.
class IGUIFileOpenDialog : public IGUIElement
{
public:
	IGUIFileOpenDialog(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_FILE_OPEN_DIALOG, environment, parent, id, rectangle)
	{
	}

	//! Empty while no file is chosen.
	virtual const wchar_t* getFileName() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
