#ifndef PELUNE_GUI_CGUIMESSAGEBOX_H
#define PELUNE_GUI_CGUIMESSAGEBOX_H

#include "core/String.h"
#include "gui/CGUIWindow.h"

namespace pelune
{
namespace gui
{

class IGUIStaticText;

//! The flag bits choosing a message box's buttons.
enum EMESSAGE_BOX_FLAG
{
	EMBF_OK = 0x1,
	EMBF_CANCEL = 0x2,
	EMBF_YES = 0x4,
	EMBF_NO = 0x8
};

//! A window with a wrapped message and up to four answer buttons; the first answer (a
//! click, or Return, Escape, Y or N pressed and released) goes to the parent, then the box
//! removes itself.
class CGUIMessageBox : public CGUIWindow
{
public:
	CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text, s32 flags,
				   IGUIElement* parent, s32 id, core::rect<s32> rectangle);
	~CGUIMessageBox() override;

	bool onEvent(const SEvent& event) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	IGUIButton* getButton(EMESSAGE_BOX_FLAG flag) const;
	IGUIStaticText* getMessage() const { return StaticText; }

private:
	void refreshControls();
	void layOutMessage(s32 buttonHeight, s32 buttonWidth, s32 titleRoom);
	bool answer(EGUI_EVENT_KIND kind);
	bool pressButton(IGUIButton* button);
	bool onKeyDown(EKEY_CODE key);
	bool onKeyUp(EKEY_CODE key);

	IGUIButton* OkButton;
	IGUIButton* CancelButton;
	IGUIButton* YesButton;
	IGUIButton* NoButton;
	IGUIStaticText* StaticText;
	s32 Flags;
	core::stringw MessageText;
	bool Pressed;
};

} // namespace gui
} // namespace pelune

#endif
