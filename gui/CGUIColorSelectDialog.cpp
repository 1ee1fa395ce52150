/*
 * Builds a colour-picking dialog that centres itself on its parent, shows a hue ring and adds
 * seven rows in which a scroll bar writes its value into the edit box beside it. The ring is
 * computed pixel by pixel and registered under one texture name, so a later dialog can take it
 * from the texture manager instead of drawing it again. Clicks and scroll changes arrive in onGUI,
 * where OK and Cancel send their event before the dialog removes itself.
 */
#include "gui/CGUIColorSelectDialog.h"

#include <cmath>
#include <cstdio>

#include "core/ProcessBuffer.h"
#include "gui/GUIDrag.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEditBox.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUIImage.h"
#include "gui/IGUIScrollBar.h"
#include "gui/IGUISkin.h"
#include "gui/IGUIStaticText.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CImage.h"
#include "video/texture/CTextureManager.h"

namespace pelune
{
namespace gui
{

namespace
{

struct SColorRow
{
	const wchar_t* Pre;
	const wchar_t* Init;
	const wchar_t* Post;
	s32 X;
	s32 Y;
	s32 Lowest;
	s32 Highest;
};

// The order fixes the row numbers for getRowEditBox and getRowScrollBar: 0 is A, 1 to 3 are R, G,
// B and 4 to 6 are H, S, L.
const SColorRow ColorRowTemplate[] = {{L"A:", L"0", nullptr, 20, 165, 0, 255},	 {L"R:", L"0", nullptr, 20, 205, 0, 255},
									  {L"G:", L"0", nullptr, 20, 230, 0, 255},	 {L"B:", L"0", nullptr, 20, 255, 0, 255},
									  {L"H:", L"0", L"\u00b0", 180, 205, 0, 360}, {L"S:", L"0", L"%", 180, 230, 0, 100},
									  {L"L:", L"0", L"%", 180, 255, 0, 100}};

const char* const ColorRingName = "#colorring";

// The ring's arithmetic is single precision throughout, with these constants.
const f32 RingTwoPi = 6.2831855f;
const f32 RingHalfPi = 1.5707964f;
const f32 RingTwoThirdsPi = 2.0943952f;
const f32 RingThirdPi = 1.0471976f;
const f32 RingPi = 3.1415927f;
const f32 RingFourThirdsPi = 4.1887903f;

// Gives one channel's strength along the hue circle: it rises over the first sixth, stays at 1 up
// to half a turn, falls over the next sixth and is 0 for the rest. At a = pi / 6 the result is
// 0.5.
f32 ringRamp(f32 a)
{
	while (a > RingTwoPi)
		a -= RingTwoPi;
	while (a < 0.0f)
		a += RingTwoPi;
	if (a < RingThirdPi)
		return a / RingThirdPi;
	if (a < RingPi)
		return 1.0f;
	if (a < RingFourThirdsPi)
		return (RingFourThirdsPi - a) / RingThirdPi;
	return 0.0f;
}

u32 ringChannel(f32 v) { return static_cast<u32>(v * 255.0f) & 0xff; }

video::SColor ringPixel(s32 x, s32 y, s32 r, video::SColor fill)
{
	const f32 d = std::sqrt(static_cast<f32>(x * x + y * y));
	const f32 n = d / static_cast<f32>(r);
	video::SColor c = fill;
	// At the centre d is 0, but then n is 0 too, so the division by d below is not reached.
	if (n >= 0.5f)
	{
		// The angle is 0 at the left, a quarter turn at the top and half a turn at the right; acos
		// covers only that half, so points with y > 0 are mirrored. Straight up gives h = 0, and
		// the ramps at 2/3 pi, 0 and -2/3 pi make it red.
		f32 theta = std::acos(static_cast<f32>(-x) * (1.0f / d));
		if (y > 0)
			theta = RingTwoPi - theta;
		const f32 h = theta - RingHalfPi;
		c = video::SColor(255, ringChannel(ringRamp(h + RingTwoThirdsPi)), ringChannel(ringRamp(h)),
						  ringChannel(ringRamp(h - RingTwoThirdsPi)));
		// Fades in the inner edge: 0.05 * 5100 = 255, so alpha climbs from 0 at half the radius to
		// 255 at 0.55. The outer edge fades out likewise from 0.95.
		if (n <= 0.55f)
			c.setAlpha(static_cast<u32>((n - 0.5f) * 5100.0f));
	}
	if (n >= 0.95f)
		c.setAlpha(255 - static_cast<u32>((n - 0.95f) * 5100.0f));
	return c;
}

} // namespace

boost::intrusive_ptr<video::CImage> CGUIColorSelectDialog::makeColorRing(const core::dimension2d<int>& size,
																		 s32 supersampling)
{
	const core::dimension2d<int> dim(size.Width * supersampling, size.Height * supersampling);
	boost::intrusive_ptr<video::CImage> image(new video::CImage(video::EPF_A8R8G8B8, dim));
	const video::SColor fill(0, 128, 128, 128);
	// The ring loop skips points outside the circle, so they need the transparent fill first.
	for (s32 y = 0; y < dim.Height; ++y)
		for (s32 x = 0; x < dim.Width; ++x)
			image->setPixel(static_cast<u32>(x), static_cast<u32>(y), fill);
	// Centre and radius come from the width alone: 128 gives c = 64 and r = 60. The bounds test
	// below protects an image whose height is smaller.
	const s32 c = dim.Width / 2;
	const s32 r = c - 4;
	for (s32 y = -r; y <= r; ++y)
		for (s32 x = -r; x <= r; ++x)
			if (x * x + y * y < r * r && c + x >= 0 && c + x < dim.Width && c + y >= 0 && c + y < dim.Height)
				image->setPixel(static_cast<u32>(c + x), static_cast<u32>(c + y), ringPixel(x, y, r, fill));
	if (supersampling > 1)
	{
		boost::intrusive_ptr<video::CImage> scaled(new video::CImage(video::EPF_A8R8G8B8, size));
		image->copyToScalingBoxFilter(scaled, 0);
		image = scaled;
	}
	return image;
}

void CGUIColorSelectDialog::buildColorRing(const core::dimension2d<int>& size, s32 supersampling, video::SColor)
{
	video::IVideoDriver* driver = Environment->getVideoDriver();
	const boost::intrusive_ptr<video::CImage> image = makeColorRing(size, supersampling);
	// The mipmap option belongs to the driver, so its former value is put back once this texture
	// is made.
	const bool mipmaps = driver->getOption(video::EVDO_TEXTURE_MIPMAPS);
	driver->setOption(video::EVDO_TEXTURE_MIPMAPS, false);
	ColorRingTexture = driver->getTextureManager()->addTexture(ColorRingName, image, true, video::ETL_LINEAR);
	driver->setOption(video::EVDO_TEXTURE_MIPMAPS, mipmaps);
}

CGUIColorSelectDialog::CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
											 s32 id)
	: CGUIDialog(environment, parent, id, core::rect<s32>(0, 0, 350, 300)), ColorRing(nullptr)
{
	// The parent must not be null. In an 800 x 600 parent the corner lands at 225, 150.
	const core::rect<s32>& p = parent->getAbsolutePosition();
	const s32 left = (p.getWidth() - 350) / 2;
	const s32 top = (p.getHeight() - 300) / 2;
	setRelativePosition(core::rect<s32>(left, top, left + 350, top + 300));
	Text = title ? title : L"";

	addDialogButtons();

	IGUISkin* skin = Environment->getSkin();
	video::IVideoDriver* driver = Environment->getVideoDriver();
	core::SScopedProcessArray<char> nameBuffer;
	ColorRingTexture = driver->getTextureManager()->getTexture(ColorRingName, true, nameBuffer).first;
	if (!ColorRingTexture)
		buildColorRing(core::dimension2d<int>(128, 128), 1,
					   skin ? skin->getColor(EGDC_3D_SHADOW) : video::SColor(255, 0, 0, 0));
	ColorRing = Environment->addImage(ColorRingTexture, core::position2d<s32>(20, 20), true, this, -1, nullptr);
	ColorRing->setSubElement(true);
	ColorRing->grab();

	for (u32 i = 0; i < sizeof(ColorRowTemplate) / sizeof(ColorRowTemplate[0]); ++i)
		addRow(i);
	bringToFront(CancelButton);
	bringToFront(OKButton);
}

void CGUIColorSelectDialog::addRow(u32 index)
{
	const SColorRow& row = ColorRowTemplate[index];
	const s32 x = row.X;
	const s32 y = row.Y;
	if (row.Pre)
		Environment->addStaticText(row.Pre, core::rect<s32>(x, y, x + 15, y + 20), false, false, this, -1, false)
			->setSubElement(true);
	if (row.Post)
		Environment->addStaticText(row.Post, core::rect<s32>(x + 52, y, x + 67, y + 20), false, false, this, -1, false)
			->setSubElement(true);
	SBatteryItem item;
	item.Edit = Environment->addEditBox(row.Init, core::rect<s32>(x + 15, y, x + 50, y + 20), true, this, -1);
	item.Edit->setSubElement(true);
	item.Edit->grab();
	item.Scrollbar = Environment->addScrollBar(true, core::rect<s32>(x + 70, y + 4, x + 130, y + 16), this, -1);
	item.Scrollbar->grab();
	item.Scrollbar->setSubElement(true);
	// The bar covers only the span above Lowest; onGUI adds Lowest back for the text.
	item.Scrollbar->setMax(row.Highest - row.Lowest);
	item.Scrollbar->setSmallStep(1);
	item.Lowest = row.Lowest;
	Battery.push_back(item);
}

CGUIColorSelectDialog::~CGUIColorSelectDialog()
{
	ColorRing->drop();
	for (SBatteryItem& item : Battery)
	{
		item.Edit->drop();
		item.Scrollbar->drop();
	}
}

bool CGUIColorSelectDialog::onGUI(const SEvent& event)
{
	const IGUIElement* caller = event.GUIEvent.Caller;
	switch (event.GUIEvent.EventType)
	{
	case EGEK_BUTTON_CLICKED:
		if (caller == CloseButton || caller == CancelButton)
		{
			// The event is sent before remove, and no member is touched afterwards.
			sendCancelEvent();
			remove();
			return true;
		}
		if (caller == OKButton)
		{
			sendSelectedEvent();
			remove();
			return true;
		}
		break;
	case EGEK_SCROLL_BAR_CHANGED:
		for (SBatteryItem& item : Battery)
			if (item.Scrollbar == caller)
			{
				wchar_t text[16];
				std::swprintf(text, 16, L"%d", item.Scrollbar->getPos() + item.Lowest);
				item.Edit->setText(text);
			}
		return true;
	case EGEK_FOCUS_LOST:
		// Losing the focus ends a window drag in progress; the event still goes on to the parent.
		Drag.Active = false;
		break;
	default:
		break;
	}
	return passToParent(this, event);
}

bool CGUIColorSelectDialog::onMouse(const SEvent& event)
{
	return dragWindow(
		this, Drag, event, [this] { Environment->setFocus(this); }, [this] { Environment->removeFocus(this); });
}

} // namespace gui
} // namespace pelune
