/*
 * Stores sprites as lists of frames that refer by index to shared lists of rectangles and
 * textures, so reordering either list changes what existing sprites show.
 */
#ifndef PELUNE_GUI_CGUISPRITEBANK_H
#define PELUNE_GUI_CGUISPRITEBANK_H

#include "gui/IGUISpriteBank.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
}

namespace gui
{

class IGUIEnvironment;

class CGUISpriteBank : public IGUISpriteBank
{
public:
	//! Keeps a reference on the environment's driver (none without an environment).
	explicit CGUISpriteBank(IGUIEnvironment* environment);
	~CGUISpriteBank() override;

	// This and getSprites hand out the lists themselves for editing. Nothing is checked until a
	// sprite is drawn.
	std::vector<core::rect<s32> >& getPositions() override { return Rectangles; }
	std::vector<SGUISprite>& getSprites() override { return Sprites; }
	u32 getTextureCount() const override { return static_cast<u32>(Textures.size()); }
	TexturePtr getTexture(u32 index) const override;
	void addTexture(const TexturePtr& texture) override { Textures.push_back(texture); }
	// An index past the end enlarges the list.
	void setTexture(u32 index, const TexturePtr& texture) override;
	void draw2DSprite(u32 index, const core::position2d<s32>& position, const core::rect<s32>* clip,
					  const video::SColor& color, u32 startTime = 0, u32 currentTime = 0, bool loop = true,
					  bool center = false) override;

private:
	std::vector<SGUISprite> Sprites;
	std::vector<core::rect<s32> > Rectangles;
	std::vector<TexturePtr> Textures;
	// Kept as a plain pointer without a reference, unlike the driver.
	IGUIEnvironment* Environment;
	video::IVideoDriver* Driver;
};

} // namespace gui
} // namespace pelune

#endif
