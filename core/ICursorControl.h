#ifndef PELUNE_CORE_ICURSORCONTROL_H
#define PELUNE_CORE_ICURSORCONTROL_H

#include "core/IReferenceCounted.h"
#include "core/position2d.h"
#include "core/rect.h"

namespace pelune
{
namespace gui
{

//! The pointer position the platform reports, absolute and relative to the window.
class ICursorControl : public IReferenceCounted
{
public:
	virtual void setVisible(bool visible) = 0;
	virtual bool isVisible() const = 0;
	virtual void setPosition(const core::position2d<f32>& position) = 0;
	virtual void setPosition(f32 x, f32 y) = 0;
	virtual void setPosition(const core::position2d<s32>& position) = 0;
	virtual void setPosition(s32 x, s32 y) = 0;
	virtual const core::position2d<s32>& getPosition() = 0;
	virtual core::position2d<f32> getRelativePosition() = 0;
	//! Null uses the whole window again.
	virtual void setReferenceRect(core::rect<s32>* rect = nullptr) = 0;
};

} // namespace gui
} // namespace pelune

#endif
