#ifndef PELUNE_GUI_IGUIEDITBOX_H
#define PELUNE_GUI_IGUIEDITBOX_H

#include "core/SColor.h"
#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

class IGUIFont;

//! A text entry field, one line or several, with caret, selection, clipboard and scrolling.
class IGUIEditBox : public IGUIElement
{
public:
	IGUIEditBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_EDIT_BOX, environment, parent, id, rectangle)
	{
	}

	virtual void setOverrideFont(IGUIFont* font = nullptr) = 0;
	virtual void setOverrideColor(video::SColor color) = 0;
	virtual void enableOverrideColor(bool enable) = 0;
	virtual void setDrawBorder(bool border) = 0;
	virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
	virtual void setWordWrap(bool enable) = 0;
	virtual bool isWordWrapEnabled() const = 0;
	virtual void setMultiLine(bool enable) = 0;
	virtual bool isMultiLineEnabled() const = 0;
	virtual void setAutoScroll(bool enable) = 0;
	virtual bool isAutoScrollEnabled() const = 0;
	//! On: single line, shown masked, never copied, cut or saved.
	virtual void setPasswordBox(bool passwordBox, wchar_t passwordChar = L'*') = 0;
	virtual bool isPasswordBox() const = 0;
	virtual core::dimension2d<s32> getTextDimension() = 0;
	//! 0: unlimited. A longer text is cut; the caret and selection stay inside it.
	virtual void setMax(u32 max) = 0;
	virtual u32 getMax() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
