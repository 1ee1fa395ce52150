/*
 * Implements one page of a tab control, with a number, a text colour and an optional background
 * painted before the base class draws. When its attributes are loaded under a tab control, the
 * page also registers itself there.
 */
#include "gui/CGUITab.h"

#include "core/attributes/IAttributes.h"
#include "gui/CGUITabControl.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

CGUITab::CGUITab(s32 number, IGUIEnvironment* environment, IGUIElement* parent, const core::rect<s32>& rectangle,
				 s32 id)
	: IGUITab(environment, parent, id, rectangle), Number(number), DrawBackground(false), BackColor(0, 0, 0, 0),
	  TextColor(255, 0, 0, 0)
{
	// Without a skin the text colour stays opaque black.
	if (IGUISkin* skin = Environment->getSkin())
		TextColor = skin->getColor(EGDC_BUTTON_TEXT);
}

void CGUITab::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	if (skin && DrawBackground)
		skin->draw2DRectangle(this, BackColor, AbsoluteRect, &AbsoluteClippingRect);
	IGUIElement::draw();
}

void CGUITab::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUITab::serializeAttributes(out, options);
	out->addInt("TabNumber", Number);
	out->addBool("DrawBackground", DrawBackground);
	out->addColor("BackColor", BackColor);
	out->addColor("TextColor", TextColor);
}

void CGUITab::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUITab::deserializeAttributes(in, options);
	setNumber(in->getInt("TabNumber"));
	setDrawBackground(in->getBool("DrawBackground"));
	setBackgroundColor(in->getColor("BackColor"));
	setTextColor(in->getColor("TextColor"));
	// The type check is what makes the cast valid. The number is already set when the control
	// receives the tab, and a visible tab is made active only after it was added.
	if (Parent && Parent->getType() == EGUIET_TAB_CONTROL)
	{
		CGUITabControl* control = static_cast<CGUITabControl*>(Parent);
		control->addTab(this);
		if (isVisible())
			control->setActiveTab(this);
	}
}

} // namespace gui
} // namespace pelune
