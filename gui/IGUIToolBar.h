/*
 * Declares the abstract interface of a tool bar whose one operation adds a button, with optional
 * texts and images.
 */
#ifndef PELUNE_GUI_IGUITOOLBAR_H
#define PELUNE_GUI_IGUITOOLBAR_H

#include <boost/intrusive_ptr.hpp>

#include "gui/IGUIElement.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace gui
{

class IGUIButton;

//! A strip of image buttons along the parent's full width.
class IGUIToolBar : public IGUIElement
{
public:
	// The reference count sits in the texture itself, so a raw texture pointer can be wrapped
	// again without starting a second count.
	typedef boost::intrusive_ptr<video::ITexture> TexturePtr;

	IGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_TOOL_BAR, environment, parent, id, rectangle)
	{
	}

	// A texture left out arrives as a null pointer.
	virtual IGUIButton* addButton(s32 id = -1, const wchar_t* text = nullptr, const wchar_t* tooltiptext = nullptr,
								  const TexturePtr& img = TexturePtr(), const TexturePtr& pressedimg = TexturePtr(),
								  bool isPushButton = false, bool useAlphaChannel = false) = 0;
};

} // namespace gui
} // namespace pelune

#endif
