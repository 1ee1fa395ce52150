#ifndef PELUNE_GUI_CGUIINOUTFADER_H
#define PELUNE_GUI_CGUIINOUTFADER_H

#include "gui/IGUIInOutFader.h"

namespace pelune
{
namespace gui
{

//! A fade out goes from the transparent to the full colour and keeps covering; a fade in
//! goes the other way and then stops drawing.
class CGUIInOutFader : public IGUIInOutFader
{
public:
	CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle);

	void draw() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	video::SColor getColor() const override { return TransColor; }
	void setColor(video::SColor color) override;
	void setColor(video::SColor source, video::SColor dest) override;
	void fadeIn(u32 time) override;
	void fadeOut(u32 time) override;
	bool isReady() const override;

	//! The colour a draw at the time would fill with.
	video::SColor colorAt(u32 now) const;

private:
	enum EFadeAction
	{
		EFA_NOTHING = 0,
		EFA_FADE_IN,
		EFA_FADE_OUT
	};

	void start(u32 time, EFadeAction action);

	u32 StartTime;
	u32 EndTime;
	EFadeAction Action;
	video::SColor FullColor;
	video::SColor TransColor;
	video::SColor Color[2];
};

} // namespace gui
} // namespace pelune

#endif
