#ifndef PELUNE_GUI_CGUISCENETEXTFONT_H
#define PELUNE_GUI_CGUISCENETEXTFONT_H

#include "gui/IGUIFont.h"
#include "scene/ISceneTextFont.h"

namespace pelune
{
namespace gui
{

//! A GUI font as the scene's text nodes draw with it; holds one reference to the font.
class CGUISceneTextFont : public scene::ISceneTextFont
{
public:
	explicit CGUISceneTextFont(IGUIFont* font);
	~CGUISceneTextFont() override;

	void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter, bool vcenter,
		const core::rect<s32>* clip) override;
	bool isBitmapFont() const override;
	//! The pages of a bitmap font's sprite bank; none for other fonts.
	u32 getPageCount() const override;
	boost::intrusive_ptr<video::ITexture> getPage(u32 index) const override;

private:
	IGUIFont* Font;
};

} // namespace gui
} // namespace pelune

#endif
