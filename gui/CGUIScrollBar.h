#ifndef PELUNE_GUI_CGUISCROLLBAR_H
#define PELUNE_GUI_CGUISCROLLBAR_H

#include "gui/IGUIScrollBar.h"

namespace pelune
{
namespace gui
{

class IGUIButton;

//! Moved by its arrows, by a held press on the track (one large step toward the pointer at
//! most every 200 ms of real time), by dragging the thumb, by the wheel while focused and by
//! eight keys; every change goes to the parent.
class CGUIScrollBar : public IGUIScrollBar
{
public:
	CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
				  core::rect<s32> rectangle, bool noclip = false);
	~CGUIScrollBar() override;

	bool onEvent(const SEvent& event) override;
	void updateAbsolutePosition() override;
	void draw() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	s32 getMax() const override { return Max; }
	void setMax(s32 max) override;
	s32 getSmallStep() const override { return SmallStep; }
	void setSmallStep(s32 step) override { SmallStep = step > 0 ? step : 10; }
	s32 getLargeStep() const override { return LargeStep; }
	void setLargeStep(s32 step) override { LargeStep = step > 0 ? step : 50; }
	s32 getPos() const override { return Pos; }
	void setPos(s32 pos) override;

	//! The position a pointer stands for, unclamped; 0 when the bar has no room for a thumb.
	s32 getPosFromMousePos(s32 x, s32 y) const;
	IGUIButton* getUpButton() const { return UpButton; }
	IGUIButton* getDownButton() const { return DownButton; }
	const core::rect<s32>& getSliderRect() const { return SliderRect; }

private:
	void refreshControls();
	s32 thickness() const;
	s32 length() const;
	bool onMouse(const SEvent& event);
	bool onKey(const SEvent& event);
	void reportChange();
	void repeatTray();

	IGUIButton* UpButton;
	IGUIButton* DownButton;
	core::rect<s32> SliderRect;
	bool Dragging;
	bool Horizontal;
	bool DraggedBySlider;
	bool TrayClick;
	s32 Pos;
	s32 DrawPos;
	s32 DrawHeight;
	s32 Max;
	s32 SmallStep;
	s32 LargeStep;
	s32 DesiredPos;
	u32 LastChange;
};

} // namespace gui
} // namespace pelune

#endif
