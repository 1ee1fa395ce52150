#ifndef PELUNE_VIDEO_IVIDEOMODELIST_H
#define PELUNE_VIDEO_IVIDEOMODELIST_H

#include "core/IReferenceCounted.h"
#include "core/dimension2d.h"

namespace pelune
{
namespace video
{

//! The display modes a platform offers, and the desktop mode.
class IVideoModeList : public IReferenceCounted
{
public:
	virtual s32 getVideoModeCount() const = 0;
	//! (0, 0) for an index outside the list.
	virtual core::dimension2d<int> getVideoModeResolution(s32 index) const = 0;
	//! 0 for an index outside the list.
	virtual s32 getVideoModeDepth(s32 index) const = 0;
	virtual const core::dimension2d<int>& getDesktopResolution() const = 0;
	virtual s32 getDesktopDepth() const = 0;
};

} // namespace video
} // namespace pelune

#endif
