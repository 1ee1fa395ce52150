/*
 * Forwards text drawing to a wrapped GUI font and offers the textures of a bitmap font as numbered
 * pages. A null font is accepted: it draws nothing and has no pages.
 */
#include "gui/CGUISceneTextFont.h"

#include "gui/IGUIFontBitmap.h"
#include "gui/IGUISpriteBank.h"

namespace pelune
{
namespace gui
{

namespace
{

IGUISpriteBank* sceneFontBank(IGUIFont* font)
{
	// The type check is what makes the cast below valid. Callers must handle the null given for
	// other fonts.
	if (!font || font->getType() != EGFT_BITMAP)
		return nullptr;
	return static_cast<IGUIFontBitmap*>(font)->getSpriteBank();
}

} // namespace

CGUISceneTextFont::CGUISceneTextFont(IGUIFont* font) : Font(font)
{
	if (Font)
		Font->grab();
}

CGUISceneTextFont::~CGUISceneTextFont()
{
	if (Font)
		Font->drop();
}

void CGUISceneTextFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter,
	bool vcenter, const core::rect<s32>* clip)
{
	if (Font)
		Font->draw(text, position, color, hcenter, vcenter, clip);
}

bool CGUISceneTextFont::isBitmapFont() const
{
	return Font && Font->getType() == EGFT_BITMAP;
}

u32 CGUISceneTextFont::getPageCount() const
{
	IGUISpriteBank* bank = sceneFontBank(Font);
	return bank ? bank->getTextureCount() : 0;
}

boost::intrusive_ptr<video::ITexture> CGUISceneTextFont::getPage(u32 index) const
{
	IGUISpriteBank* bank = sceneFontBank(Font);
	// An index past the last page gives null without asking the bank.
	return bank && index < bank->getTextureCount() ? bank->getTexture(index) : nullptr;
}

} // namespace gui
} // namespace pelune
