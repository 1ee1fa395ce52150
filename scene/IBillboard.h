#ifndef PELUNE_SCENE_IBILLBOARD_H
#define PELUNE_SCENE_IBILLBOARD_H

#include "core/SColor.h"
#include "core/dimension2d.h"

namespace pelune
{
namespace scene
{

//! A camera-facing quad's size and its top and bottom colours.
class IBillboard
{
public:
	virtual ~IBillboard() {}

	virtual void setSize(const core::dimension2d<f32>& size) = 0;
	virtual const core::dimension2d<f32>& getSize() const = 0;
	virtual void setColor(video::SColor color) = 0;
	virtual void setColor(video::SColor top, video::SColor bottom) = 0;
	virtual void getColor(video::SColor& top, video::SColor& bottom) const = 0;
};

} // namespace scene
} // namespace pelune

#endif
