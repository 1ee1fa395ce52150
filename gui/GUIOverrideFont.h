// An element's own font, set over the skin's: the text elements keep one each.
#pragma once

#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

//! The element's own font when it has one, else the skin's (null without either).
inline IGUIFont* overrideOrSkinFont(IGUIFont* overrideFont, IGUIEnvironment* environment)
{
	if (overrideFont)
		return overrideFont;
	IGUISkin* skin = environment ? environment->getSkin() : nullptr;
	return skin ? skin->getFont() : nullptr;
}

//! Holds font in slot, grabbed, and lets go of the one held before; false when slot held it already.
inline bool replaceOverrideFont(IGUIFont*& slot, IGUIFont* font)
{
	if (font == slot)
		return false;
	if (font)
		font->grab();
	if (slot)
		slot->drop();
	slot = font;
	return true;
}

} // namespace gui
} // namespace pelune
