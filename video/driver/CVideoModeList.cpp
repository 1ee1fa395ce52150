/*
 * Keeps the display modes free of duplicates and sorted, with the desktop size and depth stored
 * apart from that list. Sorting happens on insertion, so the getters only index the vector.
 */
#include "video/driver/CVideoModeList.h"

#include <algorithm>

namespace pelune
{
namespace video
{

namespace
{
// Strict ordering: two equal modes compare false both ways, which addMode relies on to detect
// duplicates.
bool modeLess(const CVideoModeList::SVideoMode& a, const CVideoModeList::SVideoMode& b)
{
	if (a.Width != b.Width)
		return a.Width < b.Width;
	if (a.Height != b.Height)
		return a.Height < b.Height;
	return a.Depth < b.Depth;
}
} // namespace

CVideoModeList::CVideoModeList() : Desktop(0, 0), DesktopDepth(0)
{
}

void CVideoModeList::setDesktop(s32 depth, const core::dimension2d<int>& size)
{
	DesktopDepth = depth;
	Desktop = size;
}

void CVideoModeList::addMode(const core::dimension2d<int>& size, s32 depth)
{
	const SVideoMode mode = {size.Width, size.Height, depth};
	// Inserting at the sorted position keeps the list ordered and finds an equal mode.
	auto it = std::lower_bound(VideoModes.begin(), VideoModes.end(), mode, modeLess);
	// lower_bound already guarantees that *it is not less than mode, so one reversed comparison
	// proves equality.
	if (it != VideoModes.end() && !modeLess(mode, *it))
		return;
	VideoModes.insert(it, mode);
}

s32 CVideoModeList::getVideoModeCount() const
{
	return static_cast<s32>(VideoModes.size());
}

core::dimension2d<int> CVideoModeList::getVideoModeResolution(s32 index) const
{
	// The check comes first because operator[] does none; an empty list rejects index 0 too.
	if (index < 0 || index >= getVideoModeCount())
		return core::dimension2d<int>(0, 0);
	return core::dimension2d<int>(VideoModes[index].Width, VideoModes[index].Height);
}

s32 CVideoModeList::getVideoModeDepth(s32 index) const
{
	if (index < 0 || index >= getVideoModeCount())
		return 0;
	return VideoModes[index].Depth;
}

const core::dimension2d<int>& CVideoModeList::getDesktopResolution() const
{
	return Desktop;
}

s32 CVideoModeList::getDesktopDepth() const
{
	return DesktopDepth;
}

} // namespace video
} // namespace pelune
