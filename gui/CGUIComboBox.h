#ifndef PELUNE_GUI_CGUICOMBOBOX_H
#define PELUNE_GUI_CGUICOMBOBOX_H

#include <vector>

#include "core/String.h"
#include "gui/IGUIComboBox.h"

namespace pelune
{
namespace gui
{

class IGUIButton;
class IGUIListBox;
class IGUIStaticText;

//! Opens a list box of at most five rows below itself; a pick there selects, closes and
//! reports. Keys and the wheel move the selection while the list is closed.
class CGUIComboBox : public IGUIComboBox
{
public:
	CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle);

	bool onEvent(const SEvent& event) override;
	void draw() override;
	const wchar_t* getText() const override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	u32 getItemCount() const override { return static_cast<u32>(Items.size()); }
	const wchar_t* getItem(u32 index) const override;
	u32 addItem(const wchar_t* text) override;
	void removeItem(u32 index) override;
	void clear() override;
	s32 getSelected() const override { return Selected; }
	void setSelected(s32 index) override;
	void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;

	//! The open drop-down list, null while closed.
	IGUIListBox* getListBox() const { return ListBox; }
	IGUIButton* getListButton() const { return ListButton; }

private:
	void openCloseMenu();
	void sendSelectionChangedEvent();
	bool onKey(const SEvent& event);
	bool onMouse(const SEvent& event);
	bool onGUI(const SEvent& event);
	void keepSelectionInRange(s32 old);
	bool isInside(const IGUIElement* element, const IGUIElement* ancestor) const;

	IGUIButton* ListButton;
	IGUIStaticText* SelectedText;
	IGUIListBox* ListBox;
	std::vector<core::stringw> Items;
	s32 Selected;
	bool HasFocus;
	IGUIElement* LastFocus;
	EGUI_ALIGNMENT HAlign;
	EGUI_ALIGNMENT VAlign;
};

} // namespace gui
} // namespace pelune

#endif
