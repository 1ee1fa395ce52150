#ifndef PELUNE_GUI_CGUIDIALOG_H
#define PELUNE_GUI_CGUIDIALOG_H

#include "gui/GUIDrag.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

//! What the movable dialogs share: a drag by the body, the frame and caption, and the close
//! button in the title bar with OK and Cancel on the right. While enabled, GUI events go to
//! onGUI and mouse events to onMouse.
template <class Base>
class CGUIDialog : public Base
{
public:
	CGUIDialog(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: Base(environment, parent, id, rectangle)
	{
	}

	~CGUIDialog() override
	{
		for (IGUIButton* b : {CloseButton, OKButton, CancelButton})
			if (b)
				b->drop();
	}

	bool onEvent(const SEvent& event) override
	{
		return dispatchDialogEvent(
			this, event, [this](const SEvent& e) { return onGUI(e); }, [this](const SEvent& e) { return onMouse(e); });
	}

	void draw() override
	{
		if (drawDialogFrame(this, this->Environment->getSkin()))
			IGUIElement::draw();
	}

	IGUIButton* getOkButton() const { return OKButton; }
	IGUIButton* getCancelButton() const { return CancelButton; }
	IGUIButton* getCloseButton() const { return CloseButton; }

protected:
	virtual bool onGUI(const SEvent& event) = 0;
	virtual bool onMouse(const SEvent& event) = 0;

	//! The close, OK and Cancel buttons, placed for the dialog's present width.
	void addDialogButtons()
	{
		IGUIEnvironment* env = this->Environment;
		IGUISkin* skin = env->getSkin();
		const s32 bw = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : 15;
		const s32 w = this->RelativeRect.getWidth();
		CloseButton = env->addButton(core::rect<s32>(w - bw - 4, 3, w - 4, 3 + bw), this, -1, L"",
									 skin ? skin->getDefaultText(EGDT_WINDOW_CLOSE) : L"Close");
		CloseButton->setTabStop(false);
		if (skin && skin->getSpriteBank())
		{
			CloseButton->setSpriteBank(skin->getSpriteBank());
			const s32 icon = static_cast<s32>(skin->getIcon(EGDI_WINDOW_CLOSE));
			CloseButton->setSprite(EGBS_BUTTON_UP, icon, skin->getColor(EGDC_WINDOW_SYMBOL));
			CloseButton->setSprite(EGBS_BUTTON_DOWN, icon, skin->getColor(EGDC_WINDOW_SYMBOL));
		}
		OKButton = env->addButton(core::rect<s32>(w - 80, 30, w - 10, 50), this, -1,
								  skin ? skin->getDefaultText(EGDT_MSG_BOX_OK) : L"OK");
		CancelButton = env->addButton(core::rect<s32>(w - 80, 55, w - 10, 75), this, -1,
									  skin ? skin->getDefaultText(EGDT_MSG_BOX_CANCEL) : L"Cancel");
		for (IGUIButton* b : {CloseButton, OKButton, CancelButton})
		{
			b->setSubElement(true);
			b->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_UPPER_LEFT);
			b->grab();
		}
	}

	void sendSelectedEvent() { reportToParent(this, EGEK_DIALOG_SELECTED); }
	void sendCancelEvent() { reportToParent(this, EGEK_DIALOG_CANCELLED); }

	SWindowDrag Drag;
	IGUIButton* CloseButton = nullptr;
	IGUIButton* OKButton = nullptr;
	IGUIButton* CancelButton = nullptr;
};

} // namespace gui
} // namespace pelune

#endif
