#ifndef PELUNE_GUI_IGUIBUTTON_H
#define PELUNE_GUI_IGUIBUTTON_H

#include <boost/intrusive_ptr.hpp>

#include "core/SColor.h"
#include "gui/IGUIElement.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace gui
{

class IGUIFont;
class IGUISpriteBank;

//! The sprite slots of a button; it draws 0 while released and 1 while pressed.
enum EGUI_BUTTON_STATE
{
	EGBS_BUTTON_UP = 0,
	EGBS_BUTTON_DOWN,
	EGBS_BUTTON_MOUSE_OVER,
	EGBS_BUTTON_MOUSE_OFF,
	EGBS_BUTTON_FOCUSED,
	EGBS_BUTTON_NOT_FOCUSED,
	EGBS_COUNT
};

//! A push button that reports a click to its parent on release; as a push button it toggles.
class IGUIButton : public IGUIElement
{
public:
	typedef boost::intrusive_ptr<video::ITexture> TexturePtr;

	IGUIButton(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_BUTTON, environment, parent, id, rectangle)
	{
	}

	virtual void setOverrideFont(IGUIFont* font = nullptr) = 0;
	virtual void setImage(const TexturePtr& image) = 0;
	virtual void setImage(const TexturePtr& image, const core::rect<s32>& pos) = 0;
	virtual void setPressedImage(const TexturePtr& image) = 0;
	virtual void setPressedImage(const TexturePtr& image, const core::rect<s32>& pos) = 0;
	virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
	//! Without a sprite bank the state only loses its sprite.
	virtual void setSprite(EGUI_BUTTON_STATE state, s32 index, video::SColor color = video::SColor(255, 255, 255, 255),
						   bool loop = false) = 0;
	virtual void setIsPushButton(bool isPushButton) = 0;
	virtual void setPressed(bool pressed) = 0;
	virtual bool isPressed() const = 0;
	virtual void setUseAlphaChannel(bool useAlphaChannel) = 0;
	virtual bool isAlphaChannelUsed() const = 0;
	virtual bool isPushButton() const = 0;
	virtual void setDrawBorder(bool border) = 0;
	virtual bool isDrawingBorder() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
