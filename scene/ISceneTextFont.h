#ifndef PELUNE_SCENE_ISCENETEXTFONT_H
#define PELUNE_SCENE_ISCENETEXTFONT_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SColor.h"
#include "core/rect.h"

namespace pelune
{
namespace video
{
class ITexture;
} // namespace video

namespace scene
{

//! What the text nodes need of a font. The scene does not know the GUI: the GUI's fonts
//! are handed in through an implementation of this on their side.
class ISceneTextFont : public virtual IReferenceCounted
{
public:
	//! Draws text in the screen rectangle, centred on either axis when asked.
	virtual void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter,
		bool vcenter, const core::rect<s32>* clip) = 0;
	//! True for a font drawn from texture pages (a bitmap font).
	virtual bool isBitmapFont() const = 0;
	virtual u32 getPageCount() const = 0;
	virtual boost::intrusive_ptr<video::ITexture> getPage(u32 index) const = 0;
};

} // namespace scene
} // namespace pelune

#endif
