/*
 * Covers an element's rectangle with a colour that moves between two end colours over a span of
 * time. Starting a fade records its start and end times and orders the colour pair by direction;
 * each draw then derives the colour from the clock, so nothing has to be advanced between frames.
 */
#include "gui/CGUIInOutFader.h"

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "gui/IGUIEnvironment.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace gui
{

namespace
{

// Blends one channel and clamps it to 0 to 255 before the cast, which drops the fraction: from 0
// to 255 at t = 0.5 gives 127.5, stored as 127.
u32 faderChannel(u32 from, u32 to, f32 t)
{
	f32 v = static_cast<f32>(from) + t * (static_cast<f32>(to) - static_cast<f32>(from));
	v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
	return static_cast<u32>(v);
}

} // namespace

CGUIInOutFader::CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle)
	: IGUIInOutFader(environment, parent, id, rectangle), StartTime(0), EndTime(0), Action(EFA_NOTHING)
{
	// Action is still EFA_NOTHING here, so this call sets FullColor and TransColor but leaves the
	// Color pair untouched; the two assignments below fill it.
	setColor(video::SColor(0, 0, 0, 0));
	// Before the first fade the stored pair is the full and the transparent colour.
	Color[0] = FullColor;
	Color[1] = TransColor;
}

// Derives both ends from one colour: the same red, green and blue with alpha 255 and with alpha 0.
// The alpha passed in is ignored.
void CGUIInOutFader::setColor(video::SColor color)
{
	video::SColor full = color;
	video::SColor trans = color;
	full.setAlpha(255);
	trans.setAlpha(0);
	setColor(full, trans);
}

void CGUIInOutFader::setColor(video::SColor source, video::SColor dest)
{
	FullColor = source;
	TransColor = dest;
	// Color[0] is where the running fade begins and Color[1] where it ends, so a fade out swaps
	// the two. Changing colours in mid-fade takes effect at the next draw.
	if (Action == EFA_FADE_IN)
	{
		Color[0] = FullColor;
		Color[1] = TransColor;
	}
	else if (Action == EFA_FADE_OUT)
	{
		Color[0] = TransColor;
		Color[1] = FullColor;
	}
}

void CGUIInOutFader::start(u32 time, EFadeAction action)
{
	StartTime = os::Timer::getTime();
	EndTime = StartTime + time;
	Action = action;
	// Must follow the assignment of Action, because setColor orders the pair by it.
	setColor(FullColor, TransColor);
}

void CGUIInOutFader::fadeIn(u32 time) { start(time, EFA_FADE_IN); }

void CGUIInOutFader::fadeOut(u32 time) { start(time, EFA_FADE_OUT); }

// The end time itself still counts as fading; the fader is ready only after it.
bool CGUIInOutFader::isReady() const { return os::Timer::getTime() > EndTime; }

video::SColor CGUIInOutFader::colorAt(u32 now) const
{
	f32 d = 0.0f;
	if (now <= EndTime)
	{
		// The share of the fade still to run: from 1000 to 3000 at time 1500 it is 1500 / 2000 =
		// 0.75, so t is 0.25. Past the end d stays 0 and the result is Color[1].
		d = static_cast<f32>(EndTime - now) / static_cast<f32>(EndTime - StartTime);
		// A fade of zero length drawn in its first millisecond divides 0 by 0. The negated test
		// also catches that NaN and yields the start colour.
		if (!(d >= 0.0f))
			d = 1.0f;
		d = d > 1.0f ? 1.0f : d;
	}
	const f32 t = 1.0f - d;
	const video::SColor& a = Color[0];
	const video::SColor& b = Color[1];
	return video::SColor(faderChannel(a.getAlpha(), b.getAlpha(), t), faderChannel(a.getRed(), b.getRed(), t),
						 faderChannel(a.getGreen(), b.getGreen(), t), faderChannel(a.getBlue(), b.getBlue(), t));
}

void CGUIInOutFader::draw()
{
	if (!IsVisible || Action == EFA_NOTHING)
		return;
	const u32 now = os::Timer::getTime();
	// A finished fade in switches itself off, and later draws leave at the first test. A finished
	// fade out keeps its Action and goes on covering with its end colour.
	if (now > EndTime && Action == EFA_FADE_IN)
	{
		Action = EFA_NOTHING;
		return;
	}
	if (video::IVideoDriver* driver = Environment->getVideoDriver())
		video::C2DDriver::draw2DRectangle(driver, colorAt(now), AbsoluteRect, &AbsoluteClippingRect);
	IGUIElement::draw();
}

void CGUIInOutFader::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUIInOutFader::serializeAttributes(out, options);
	out->addColor("FullColor", Color[0]);
	out->addColor("TransColor", Color[1]);
}

void CGUIInOutFader::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUIInOutFader::deserializeAttributes(in, options);
	Color[0] = in->getColor("FullColor");
	Color[1] = in->getColor("TransColor");
}

} // namespace gui
} // namespace pelune
