#ifndef PELUNE_GUI_CGUITOOLBAR_H
#define PELUNE_GUI_CGUITOOLBAR_H

#include "gui/IGUIToolBar.h"

namespace pelune
{
namespace gui
{

//! Docks below the full-width bars already at the top of its parent, takes the skin's
//! menu height and lines its buttons up from the left.
class CGUIToolBar : public IGUIToolBar
{
public:
	CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle);

	bool onEvent(const SEvent& event) override;
	void updateAbsolutePosition() override;
	void draw() override;
	IGUIButton* addButton(s32 id = -1, const wchar_t* text = nullptr, const wchar_t* tooltiptext = nullptr,
						  const TexturePtr& img = TexturePtr(), const TexturePtr& pressedimg = TexturePtr(),
						  bool isPushButton = false, bool useAlphaChannel = false) override;

	s32 getButtonX() const { return ButtonX; }

private:
	core::rect<s32> buttonRect(s32 x, const TexturePtr& img, const wchar_t* text) const;

	s32 ButtonX;
};

} // namespace gui
} // namespace pelune

#endif
