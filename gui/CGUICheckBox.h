#ifndef PELUNE_GUI_CGUICHECKBOX_H
#define PELUNE_GUI_CGUICHECKBOX_H

#include "gui/IGUICheckBox.h"

namespace pelune
{
namespace gui
{

//! A press arms it; the matching release flips it and tells the parent (only with a parent).
class CGUICheckBox : public IGUICheckBox
{
public:
	CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle);

	bool onEvent(const SEvent& event) override;
	void draw() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void setChecked(bool checked) override { Checked = checked; }
	bool isChecked() const override { return Checked; }

private:
	bool onKey(const SEvent& event);
	bool onMouse(const SEvent& event);
	void toggleAndReport();

	bool Pressed;
	bool Checked;
	u32 CheckTime;
};

} // namespace gui
} // namespace pelune

#endif
