/*
 * Manages the stack of render targets, the part of the screen the framebuffer covers, and the
 * mapping between screen and device coordinates under rotation. The bottom of the stack is the
 * framebuffer and the top is the target being drawn to. Screen coordinates count from the
 * framebuffer area's upper-left corner in the turned view, while device coordinates belong to the
 * unturned display. Resizing and turning update the area first and the viewport after it, because
 * the viewport is clamped to the new size. Capturing to a texture and the list of render buffers
 * are handled here too.
 */
#include "video/driver/IVideoDriver.h"

#include <algorithm>
#include <utility>

#include "video/driver/IFramebuffer.h"
#include "video/driver/IRenderBuffer.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{

namespace
{

// Indexed by the orientation's value and closed by a null entry.
const char* const OrientationNames[] = {"0", "90", "180", "270", 0};

template <class T>
void clampRect(core::rect<T>& r, T left, T top, T right, T bottom)
{
	r.LowerRightCorner.X = std::min(r.LowerRightCorner.X, right);
	r.LowerRightCorner.Y = std::min(r.LowerRightCorner.Y, bottom);
	r.UpperLeftCorner.X = std::max(r.UpperLeftCorner.X, left);
	r.UpperLeftCorner.Y = std::max(r.UpperLeftCorner.Y, top);
	// Keeps the result from turning inside out. Clamping 10 to 20 into 0 to 5 first gives 10 to 5,
	// and this step makes it the empty range 5 to 5.
	r.UpperLeftCorner.Y = std::min(r.UpperLeftCorner.Y, r.LowerRightCorner.Y);
	r.UpperLeftCorner.X = std::min(r.UpperLeftCorner.X, r.LowerRightCorner.X);
}

} // namespace

const char* const* getStringsInternal(E_ORIENTATION*) { return OrientationNames; }

void IRenderTarget::setViewport(const core::rect<s32>& viewport)
{
	// Stored before clamping, so a caller may pass this target's own Viewport, as onResize does.
	Viewport = viewport;
	clampRect(Viewport, 0, 0, Size.Width, Size.Height);
	// Other targets only remember the viewport; the driver's state belongs to the current one.
	if (Driver && Driver->getCurrentRenderTarget() == this)
		Driver->setViewportImpl(Viewport);
}

IVideoDriver::IFramebuffer* IVideoDriver::getFramebuffer() const
{
	// The cast relies on the first target pushed being the framebuffer.
	return RenderTargets.empty() ? 0 : static_cast<IFramebuffer*>(RenderTargets.front().get());
}

IRenderTarget* IVideoDriver::getCurrentRenderTarget() const
{
	return RenderTargets.empty() ? 0 : RenderTargets.back().get();
}

void IVideoDriver::pushRenderTarget(const boost::intrusive_ptr<IRenderTarget>& target)
{
	if (!target)
		return;
	// What is batched so far belongs to the target bound now.
	flush();
	// Set only while bind runs, so code called from there can tell a push from another bind.
	InternalFlags |= EIF_PUSHING_RENDER_TARGET;
	RenderTargets.push_back(target);
	target->bind();
	InternalFlags &= ~EIF_PUSHING_RENDER_TARGET;
}

boost::intrusive_ptr<IRenderTarget> IVideoDriver::popRenderTarget()
{
	if (RenderTargets.empty())
		return 0;
	// The last target is returned but stays on the stack, so the framebuffer cannot be popped.
	if (RenderTargets.size() == 1)
		return RenderTargets.front();
	boost::intrusive_ptr<IRenderTarget> top = RenderTargets.back();
	// Batched geometry was meant for the old top and has to go out while that is still bound.
	flush();
	top->unbind();
	RenderTargets.pop_back();
	RenderTargets.back()->bind();
	return top;
}

core::dimension2d<s32> IVideoDriver::setFramebufferScreenInternal(const core::rect<s32>& area)
{
	IFramebuffer* fb = getFramebuffer();
	if (!fb)
		return core::dimension2d<s32>();
	// Returned so the caller can tell whether the viewport covered the whole old area. The
	// viewport itself is not touched here.
	const core::dimension2d<s32> previous = fb->Size;
	const core::dimension2d<s32> screen = fb->getScreenSize();
	core::rect<s32> r = area;
	clampRect(r, 0, 0, screen.Width, screen.Height);
	fb->ScreenLeft = r.UpperLeftCorner.X;
	fb->ScreenTop = r.UpperLeftCorner.Y;
	fb->Size = core::dimension2d<s32>(r.getWidth(), r.getHeight());
	// What the area leaves of the screen: 1000 on a width of 1280 gives 280. Zero in both
	// directions means the area fills the screen.
	fb->FreeWidth = screen.Width - fb->Size.Width;
	fb->FreeHeight = screen.Height - fb->Size.Height;
	return previous;
}

void IVideoDriver::setFramebufferScreen(const core::rect<s32>& area)
{
	IFramebuffer* fb = getFramebuffer();
	if (!fb)
		return;
	const core::dimension2d<s32> previous = setFramebufferScreenInternal(area);
	const core::rect<s32>& vp = fb->Viewport;
	// A viewport that filled the old area grows or shrinks with it; another one is kept and only
	// clamped.
	if (vp == core::rect<s32>(0, 0, previous.Width, previous.Height))
		fb->setViewport(core::rect<s32>(0, 0, fb->Size.Width, fb->Size.Height));
	else
		fb->setViewport(vp); // keeps it inside the new size
	InternalFlags |= EIF_FRAMEBUFFER_SCREEN_SET;
}

void IVideoDriver::onResize(const core::dimension2d<s32>& size)
{
	IFramebuffer* fb = getFramebuffer();
	if (!fb)
		return;
	s32 w = size.Width, h = size.Height;
	// The new size is given for the unturned display, while the framebuffer keeps its size as seen
	// after the turn.
	if (Orientation == EOO_90 || Orientation == EOO_270)
		std::swap(w, h);

	const core::dimension2d<s32> previous = fb->Size;
	// A partial area keeps its place and size and is cut only where it no longer fits. An area
	// 1000 wide at left 0 leaves 600 free on a width of 1600; on a width of 800 it shrinks to 800
	// with nothing free.
	if (fb->FreeWidth != 0 || fb->FreeHeight != 0)
	{
		core::rect<s32> r(fb->ScreenLeft, fb->ScreenTop, fb->ScreenLeft + fb->Size.Width,
						  fb->ScreenTop + fb->Size.Height);
		clampRect(r, 0, 0, w, h);
		fb->ScreenLeft = r.UpperLeftCorner.X;
		fb->ScreenTop = r.UpperLeftCorner.Y;
		fb->FreeWidth = w - r.getWidth();
		fb->FreeHeight = h - r.getHeight();
	}
	// With nothing free, this makes the framebuffer fill the new screen.
	fb->Size = core::dimension2d<s32>(w - fb->FreeWidth, h - fb->FreeHeight);

	if (fb->Viewport == core::rect<s32>(0, 0, previous.Width, previous.Height))
		fb->setViewport(core::rect<s32>(0, 0, fb->Size.Width, fb->Size.Height));
	else
		fb->setViewport(fb->Viewport);
}

void IVideoDriver::setOrientation(E_ORIENTATION orientation)
{
	IFramebuffer* fb = getFramebuffer();
	if (orientation == Orientation || !fb)
		return;

	// Both rectangles go to device space under the old orientation and come back under the new
	// one, so they stay at the same place on the display. The viewport is relative to the area, so
	// it is converted while the area's offset is still set.
	core::rect<s32> viewport = fb->Viewport;
	screen2Device(viewport);
	core::rect<s32> area(fb->ScreenLeft, fb->ScreenTop, fb->ScreenLeft + fb->Size.Width,
						 fb->ScreenTop + fb->Size.Height);
	const core::dimension2d<s32> screen = fb->getScreenSize();
	// The area rectangle already includes its offset. Going to full screen sets the offset to
	// zero, so the conversions of area do not count it twice.
	setFramebufferScreenInternal(core::rect<s32>(0, 0, screen.Width, screen.Height));
	screen2Device(area);

	const bool oldOdd = (Orientation & 1) != 0;
	const bool newOdd = (orientation & 1) != 0;
	// Only a change between an upright and a sideways orientation swaps width and height; going
	// from 90 to 270 keeps them.
	if (oldOdd != newOdd)
		std::swap(fb->Size.Width, fb->Size.Height);

	Orientation = orientation;

	device2Screen(area);
	// Comes before the viewport's conversion, which subtracts the area's new offset, and before
	// setViewport, which clamps to its new size.
	setFramebufferScreenInternal(area);
	device2Screen(viewport);
	fb->setViewport(viewport);
}

namespace
{

template <class T>
bool isIdentityMapping(const IVideoDriver::IFramebuffer* fb, E_ORIENTATION orientation)
{
	// With no free space the area's offset is zero as well, so without a turn there is nothing to
	// map.
	return !fb || (orientation == EOO_0 && fb->getFreeWidth() == 0 && fb->getFreeHeight() == 0);
}

template <class T>
void toDevice(const IVideoDriver::IFramebuffer* fb, E_ORIENTATION orientation, T& x, T& y)
{
	if (isIdentityMapping<T>(fb, orientation))
		return;
	const core::dimension2d<s32> screen = fb->getScreenSize();
	const T W = static_cast<T>(screen.Width);
	const T H = static_cast<T>(screen.Height);
	// The offset is added before the turn because it is measured in screen space; toScreen
	// subtracts it after turning back.
	x += static_cast<T>(fb->getScreenLeft());
	y += static_cast<T>(fb->getScreenTop());
	const T ox = x, oy = y;
	switch (orientation)
	{
	// On an 800 by 480 screen with no offset, (100, 50) becomes (50, 700). The formulas map edges,
	// so x = 0 goes to 800 and not to 799.
	case EOO_90:
		x = oy;
		y = W - ox;
		break;
	case EOO_180:
		x = W - ox;
		y = H - oy;
		break;
	case EOO_270:
		x = H - oy;
		y = ox;
		break;
	default:
		break;
	}
}

template <class T>
void toScreen(const IVideoDriver::IFramebuffer* fb, E_ORIENTATION orientation, T& x, T& y)
{
	if (isIdentityMapping<T>(fb, orientation))
		return;
	const core::dimension2d<s32> screen = fb->getScreenSize();
	const T W = static_cast<T>(screen.Width);
	const T H = static_cast<T>(screen.Height);
	const T ox = x, oy = y;
	switch (orientation)
	{
	// Undoes the case above: (50, 700) gives x = 800 - 700 = 100 and y = 50.
	case EOO_90:
		x = W - oy;
		y = ox;
		break;
	case EOO_180:
		x = W - ox;
		y = H - oy;
		break;
	case EOO_270:
		x = oy;
		y = H - ox;
		break;
	default:
		break;
	}
	x -= static_cast<T>(fb->getScreenLeft());
	y -= static_cast<T>(fb->getScreenTop());
}

// Maps both corners; where the mapping mirrors an axis the corners trade that coordinate so the
// rectangle stays upper-left to lower-right.
template <class T>
void mapRect(const IVideoDriver::IFramebuffer* fb, E_ORIENTATION orientation, core::rect<T>& r, bool toDeviceSpace)
{
	// Also needed without a framebuffer, when the points would stay as they are and the swap below
	// would turn the rectangle inside out.
	if (isIdentityMapping<T>(fb, orientation))
		return;
	void (*const map)(const IVideoDriver::IFramebuffer*, E_ORIENTATION, T&, T&) =
		toDeviceSpace ? &toDevice<T> : &toScreen<T>;
	// On an 800 by 480 screen at 90, (100, 50) to (300, 200) maps to (50, 700) and (200, 500).
	// Swapping y then gives (50, 500) to (200, 700).
	map(fb, orientation, r.UpperLeftCorner.X, r.UpperLeftCorner.Y);
	map(fb, orientation, r.LowerRightCorner.X, r.LowerRightCorner.Y);
	if (orientation == EOO_180)
		std::swap(r.UpperLeftCorner, r.LowerRightCorner);
	else if (orientation == EOO_90 || orientation == EOO_270)
	{
		// Towards the device a quarter turn mirrors y, a three-quarter turn x; back the other way round.
		if ((orientation == EOO_90) == toDeviceSpace)
			std::swap(r.UpperLeftCorner.Y, r.LowerRightCorner.Y);
		else
			std::swap(r.UpperLeftCorner.X, r.LowerRightCorner.X);
	}
}

} // namespace

// The two directions undo each other as long as neither the orientation nor the framebuffer area
// changes in between.
void IVideoDriver::screen2DevicePos(s32& x, s32& y) const { toDevice(getFramebuffer(), Orientation, x, y); }
void IVideoDriver::screen2DevicePos(f32& x, f32& y) const { toDevice(getFramebuffer(), Orientation, x, y); }
void IVideoDriver::device2ScreenPos(s32& x, s32& y) const { toScreen(getFramebuffer(), Orientation, x, y); }
void IVideoDriver::device2ScreenPos(f32& x, f32& y) const { toScreen(getFramebuffer(), Orientation, x, y); }
void IVideoDriver::screen2Device(core::rect<s32>& r) const { mapRect(getFramebuffer(), Orientation, r, true); }
void IVideoDriver::screen2Device(core::rect<f32>& r) const { mapRect(getFramebuffer(), Orientation, r, true); }
void IVideoDriver::device2Screen(core::rect<s32>& r) const { mapRect(getFramebuffer(), Orientation, r, false); }
void IVideoDriver::device2Screen(core::rect<f32>& r) const { mapRect(getFramebuffer(), Orientation, r, false); }

bool IVideoDriver::captureFramebuffer(const boost::intrusive_ptr<ITexture>& texture,
									  const core::position2d<s32>& destination,
									  const core::rect<s32>& source, u8 level, u32 face, bool flag)
{
	// A request that does not fit the texture returns false before anything is read.
	if (!texture || level >= texture->getMipmapCount())
		return false;
	if ((texture->getStateFlags() & ITexture::ESF_ONLY_CLIENT_LEVEL_0) && level != 0)
		return false;
	if (face >= texture->getFaceCount())
		return false;
	if (destination.X >= static_cast<s32>(texture->getWidth()) ||
		destination.Y >= static_cast<s32>(texture->getHeight()))
		return false;
	IRenderTarget* current = getCurrentRenderTarget();
	if (!current)
		return false;

	core::position2d<s32> p = destination;
	core::rect<s32> s = source;
	// Cuts off the part that would fall left of the texture. A destination x of -10 with a source
	// starting at 20 becomes 0 and 30.
	if (p.X < 0)
	{
		s.UpperLeftCorner.X -= p.X;
		p.X = 0;
	}
	if (p.Y < 0)
	{
		s.UpperLeftCorner.Y -= p.Y;
		p.Y = 0;
	}
	// Limits the source to the current target's viewport, so it may be empty by the time it is
	// passed on.
	const core::rect<s32>& vp = current->getViewport();
	clampRect(s, vp.UpperLeftCorner.X, vp.UpperLeftCorner.Y, vp.LowerRightCorner.X,
			  vp.LowerRightCorner.Y);
	return captureFramebufferImpl(texture, p, s, level, face, flag);
}

void IVideoDriver::registerRenderBuffer(IRenderBuffer* buffer)
{
	// The list holds plain pointers and keeps nothing alive, so a buffer has to be unregistered
	// before it is destroyed.
	if (buffer)
		RenderBuffers.push_back(buffer);
}

void IVideoDriver::unregisterRenderBuffer(IRenderBuffer* buffer)
{
	// Removes every entry for this buffer, so one that was registered twice is gone after one
	// call. An unknown pointer changes nothing.
	RenderBuffers.erase(std::remove(RenderBuffers.begin(), RenderBuffers.end(), buffer),
						RenderBuffers.end());
}

void IVideoDriver::clearRenderBuffers()
{
	// The buffers stay registered. An unbind must not add or remove list entries, as that would
	// break this loop.
	for (IRenderBuffer* buffer : RenderBuffers)
		buffer->unbind();
}

} // namespace video
} // namespace pelune
