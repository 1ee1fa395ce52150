/*
 * Draws animated sprites by picking a frame from the elapsed time and following its two numbers to
 * a texture and a source rectangle. Missing entries along that path end the draw silently.
 */
#include "gui/CGUISpriteBank.h"

#include "gui/IGUIEnvironment.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace gui
{

CGUISpriteBank::CGUISpriteBank(IGUIEnvironment* environment)
	: Environment(environment), Driver(environment ? environment->getVideoDriver() : nullptr)
{
	if (Driver)
		Driver->grab();
}

CGUISpriteBank::~CGUISpriteBank()
{
	// The textures are released while the reference to the driver is still held.
	Textures.clear();
	if (Driver)
		Driver->drop();
}

IGUISpriteBank::TexturePtr CGUISpriteBank::getTexture(u32 index) const
{
	return index < Textures.size() ? Textures[index] : TexturePtr();
}

void CGUISpriteBank::setTexture(u32 index, const TexturePtr& texture)
{
	// Growing leaves empty pointers in the gap, which draw2DSprite skips.
	if (Textures.size() <= index)
		Textures.resize(index + 1);
	Textures[index] = texture;
}

void CGUISpriteBank::draw2DSprite(u32 index, const core::position2d<s32>& position, const core::rect<s32>* clip,
								  const video::SColor& color, u32 startTime, u32 currentTime, bool loop, bool center)
{
	if (index >= Sprites.size() || Sprites[index].Frames.empty())
		return;
	const SGUISprite& sprite = Sprites[index];
	const u32 frameCount = static_cast<u32>(sprite.Frames.size());
	u32 frame = 0;
	// A frame time of 0 means a still image and also avoids dividing by zero. With four frames of
	// 100 each and 550 elapsed, steps is 5: looping shows frame 1, otherwise the last frame, 3,
	// stays.
	if (sprite.frameTime)
	{
		const u32 steps = (currentTime - startTime) / sprite.frameTime;
		frame = loop ? steps % frameCount : (steps < frameCount - 1 ? steps : frameCount - 1);
	}

	const SGUISpriteFrame& f = sprite.Frames[frame];
	if (f.textureNumber >= Textures.size() || !Textures[f.textureNumber] || f.rectNumber >= Rectangles.size())
		return;
	const core::rect<s32>& source = Rectangles[f.rectNumber];

	core::position2d<s32> destination = position;
	if (center)
	{
		destination.X -= source.getWidth() / 2;
		destination.Y -= source.getHeight() / 2;
	}
	video::C2DDriver::draw2DImage(Driver, Textures[f.textureNumber], destination, source, clip, color, true);
}

} // namespace gui
} // namespace pelune
