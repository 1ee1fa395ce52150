/*
 * Holds the state of one page of a tab control: its place in the control's list, its text colour
 * and an optional background. The setters store plain values, and the owning CGUITabControl reads
 * the number and text colour back later.
 */
#ifndef PELUNE_GUI_CGUITAB_H
#define PELUNE_GUI_CGUITAB_H

#include "gui/IGUITabControl.h"

namespace pelune
{
namespace gui
{

//! A plain container page; read from a file under a tab control it joins that control.
class CGUITab : public IGUITab
{
public:
	CGUITab(s32 number, IGUIEnvironment* environment, IGUIElement* parent, const core::rect<s32>& rectangle, s32 id);

	void draw() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	s32 getNumber() const override { return Number; }
	// CGUITabControl keeps this equal to the page's index in its list, so a call from elsewhere
	// does not move the page.
	virtual void setNumber(s32 n) { Number = n; }
	void setDrawBackground(bool draw = true) override { DrawBackground = draw; }
	void setBackgroundColor(video::SColor c) override { BackColor = c; }
	bool isDrawingBackground() const override { return DrawBackground; }
	video::SColor getBackgroundColor() const override { return BackColor; }
	void setTextColor(video::SColor c) override { TextColor = c; }
	video::SColor getTextColor() const override { return TextColor; }

private:
	s32 Number;
	bool DrawBackground;
	video::SColor BackColor;
	video::SColor TextColor;
};

} // namespace gui
} // namespace pelune

#endif
