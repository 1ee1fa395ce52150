#ifndef PELUNE_GUI_IGUISPRITEBANK_H
#define PELUNE_GUI_IGUISPRITEBANK_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SColor.h"
#include "core/rect.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace gui
{

struct SGUISpriteFrame
{
	u32 textureNumber;
	u32 rectNumber;
};

//! An animation of frames; a frame time of 0 shows the first frame only.
struct SGUISprite
{
	SGUISprite() : frameTime(0) {}

	std::vector<SGUISpriteFrame> Frames;
	u32 frameTime;
};

//! Textures, source rectangles in them and timed sprites over both.
class IGUISpriteBank : public virtual IReferenceCounted
{
public:
	typedef boost::intrusive_ptr<video::ITexture> TexturePtr;

	//! For the owner to fill.
	virtual std::vector<core::rect<s32> >& getPositions() = 0;
	virtual std::vector<SGUISprite>& getSprites() = 0;
	virtual u32 getTextureCount() const = 0;
	//! An empty handle past the end.
	virtual TexturePtr getTexture(u32 index) const = 0;
	virtual void addTexture(const TexturePtr& texture) = 0;
	//! Grows the list with empty entries up to the index.
	virtual void setTexture(u32 index, const TexturePtr& texture) = 0;
	virtual void draw2DSprite(u32 index, const core::position2d<s32>& position, const core::rect<s32>* clip,
							  const video::SColor& color, u32 startTime = 0, u32 currentTime = 0, bool loop = true,
							  bool center = false) = 0;
};

} // namespace gui
} // namespace pelune

#endif
