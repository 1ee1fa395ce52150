#ifndef PELUNE_VIDEO_CVIDEOMODELIST_H
#define PELUNE_VIDEO_CVIDEOMODELIST_H

#include <vector>

#include "core/SAllocator.h"
#include "video/driver/IVideoModeList.h"

namespace pelune
{
namespace video
{

//! Distinct modes in ascending order of width, height and depth.
class CVideoModeList : public IVideoModeList
{
public:
	struct SVideoMode
	{
		s32 Width;
		s32 Height;
		s32 Depth;
	};

	CVideoModeList();

	void setDesktop(s32 depth, const core::dimension2d<int>& size);
	//! Adds a mode unless an equal one is listed.
	void addMode(const core::dimension2d<int>& size, s32 depth);

	s32 getVideoModeCount() const override;
	core::dimension2d<int> getVideoModeResolution(s32 index) const override;
	s32 getVideoModeDepth(s32 index) const override;
	const core::dimension2d<int>& getDesktopResolution() const override;
	s32 getDesktopDepth() const override;

private:
	std::vector<SVideoMode, core::SAllocator<SVideoMode> > VideoModes;
	core::dimension2d<int> Desktop;
	s32 DesktopDepth;
};

} // namespace video
} // namespace pelune

#endif
