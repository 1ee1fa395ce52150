/*
 * Paints widget backgrounds, borders and title bars from tables of colours, sizes, texts, icons
 * and fonts that callers can read and replace. The constructor fills the tables for one skin type;
 * the type and UseGradient then choose between flat fills, gradients and a separate look for
 * EGST_BURNING_SKIN. The draw methods cut a rectangle into edges and a face and pass the pieces
 * through fill, face and the gradient helpers to the driver. They paint from back to front, so the
 * order of the calls decides which colour remains at an edge. Icons take another path, through the
 * sprite bank.
 */
#include "gui/CGUISkin.h"

#include "core/attributes/IAttributes.h"
#include "gui/GUIStoredGeometry.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISpriteBank.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace gui
{

namespace
{

using video::SColor;

// Alpha, red, green, blue: types 0 and 1, then types 2 and above.
const SColor ClassicColors[EGDC_COUNT] = {
	SColor(101, 50, 50, 50),    SColor(101, 130, 130, 130), SColor(101, 210, 210, 210), SColor(101, 255, 255, 255),
	SColor(101, 210, 210, 210), SColor(101, 16, 14, 115),   SColor(200, 255, 255, 255), SColor(101, 100, 100, 100),
	SColor(240, 10, 10, 10),    SColor(240, 130, 130, 130), SColor(101, 8, 36, 107),    SColor(240, 255, 255, 255),
	SColor(101, 165, 165, 165), SColor(101, 210, 210, 210), SColor(200, 0, 0, 0),       SColor(200, 255, 255, 225),
	SColor(101, 230, 230, 230), SColor(101, 255, 255, 255), SColor(200, 10, 10, 10),    SColor(200, 255, 255, 255),
	SColor(200, 8, 36, 107)};

const SColor OtherColors[EGDC_COUNT] = {
	SColor(96, 118, 121, 130),  SColor(80, 228, 232, 241),  SColor(192, 203, 210, 217), SColor(64, 199, 204, 220),
	SColor(128, 46, 49, 58),    SColor(128, 64, 64, 64),    SColor(240, 208, 208, 208), SColor(192, 100, 100, 100),
	SColor(208, 22, 22, 22),    SColor(60, 20, 20, 20),     SColor(108, 96, 96, 96),    SColor(208, 224, 224, 224),
	SColor(240, 165, 165, 165), SColor(240, 210, 210, 210), SColor(240, 15, 32, 51),    SColor(192, 203, 210, 217),
	SColor(240, 224, 224, 224), SColor(240, 240, 240, 240), SColor(208, 22, 22, 22),    SColor(208, 22, 22, 22),
	SColor(208, 96, 96, 96)};

const s32 ClassicSizes[EGDS_COUNT] = {14, 30, 15, 18, 500, 200, 80, 30, 2, 0};
const s32 OtherSizes[EGDS_COUNT] = {14, 48, 15, 18, 500, 200, 80, 30, 3, 2};

const wchar_t* const DefaultTexts[EGDT_COUNT] = {L"OK",    L"Cancel",   L"Yes",      L"No",
												 L"Close", L"Maximize", L"Minimize", L"Restore"};

const u32 DefaultIcons[EGDI_COUNT] = {225, 226, 227, 228, 242, 229, 230, 231, 232, 232, 233, 234,
									  235, 236, 237, 238, 239, 240, 241, 243, 244, 245, 246};

// The draw operations' colour arithmetic: each channel, alpha included, in single
// precision, clamped to 0..255 and truncated.
u32 channel(f32 v) { return v <= 0.0f ? 0u : (v >= 255.0f ? 255u : static_cast<u32>(v)); }

// Moves x the fraction f of the way to y. Both become floats before the subtraction, since y - x
// in u32 would wrap for a falling channel: 200 towards 100 at 0.6 gives 140, and 100 towards 200
// gives 160.
u32 towards(u32 x, u32 y, f32 f)
{
	const f32 a = static_cast<f32>(x);
	return channel(a + (static_cast<f32>(y) - a) * f);
}

SColor lighten(SColor c, f32 f)
{
	return SColor(towards(c.getAlpha(), 255, f), towards(c.getRed(), 255, f), towards(c.getGreen(), 255, f),
				  towards(c.getBlue(), 255, f));
}

// The blend is uneven: the result lies 60 % of the way from c to d, so swapping the arguments
// changes the colour.
SColor mix(SColor c, SColor d)
{
	const f32 f = 0.6f;
	return SColor(towards(c.getAlpha(), d.getAlpha(), f), towards(c.getRed(), d.getRed(), f),
				  towards(c.getGreen(), d.getGreen(), f), towards(c.getBlue(), d.getBlue(), f));
}

//! 20 % of the colour, its alpha 80 % of the way to opaque.
SColor darkTitle(SColor c)
{
	const f32 f = 0.8f;
	return SColor(towards(c.getAlpha(), 255, f), towards(c.getRed(), 0, f), towards(c.getGreen(), 0, f),
				  towards(c.getBlue(), 0, f));
}

// These differences carry rounding that the truncation in channel can expose. 1.0f - 0.8f lies
// just below 0.2, so a channel of 0 lightened by Lighten20 becomes 50, where 0.2f would give 51.
const f32 Lighten10 = 1.0f - 0.9f;
const f32 Lighten20 = 1.0f - 0.8f;

core::rect<s32> R(s32 x1, s32 y1, s32 x2, s32 y2) { return core::rect<s32>(x1, y1, x2, y2); }

} // namespace

// UseGradient is worked out from the parameter because the member Type is declared after it and is
// not set yet at that point. A type not named here gets the second set of colours and sizes and no
// gradients.
CGUISkin::CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver)
	: SpriteBank(nullptr), Driver(driver), UseGradient(type == EGST_WINDOWS_METALLIC || type == EGST_BURNING_SKIN),
	  Type(type)
{
	const bool classic = type == EGST_WINDOWS_CLASSIC || type == EGST_WINDOWS_METALLIC;
	for (u32 i = 0; i < EGDC_COUNT; ++i)
		Colors[i] = classic ? ClassicColors[i] : OtherColors[i];
	for (u32 i = 0; i < EGDS_COUNT; ++i)
		Sizes[i] = classic ? ClassicSizes[i] : OtherSizes[i];
	for (u32 i = 0; i < EGDT_COUNT; ++i)
		Texts[i] = DefaultTexts[i];
	for (u32 i = 0; i < EGDI_COUNT; ++i)
		Icons[i] = DefaultIcons[i];
	// The slots must start as null, because setFont and the destructor drop whatever non-null
	// pointer they find.
	for (u32 i = 0; i < EGDF_COUNT; ++i)
		Fonts[i] = nullptr;
}

// Gives back the references taken by setFont and setSpriteBank. The driver is left alone because
// the skin never grabbed it.
CGUISkin::~CGUISkin()
{
	for (IGUIFont* font : Fonts)
		if (font)
			font->drop();
	if (SpriteBank)
		SpriteBank->drop();
}

video::SColor CGUISkin::getColor(EGUI_DEFAULT_COLOR color) const
{
	// The cast to unsigned turns negative values into huge ones, so one comparison rejects both
	// ends. The other table accessors rely on the same test.
	return static_cast<u32>(color) < EGDC_COUNT ? Colors[color] : video::SColor();
}

void CGUISkin::setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor)
{
	if (static_cast<u32>(which) < EGDC_COUNT)
		Colors[which] = newColor;
}

s32 CGUISkin::getSize(EGUI_DEFAULT_SIZE size) const
{
	return static_cast<u32>(size) < EGDS_COUNT ? Sizes[size] : 0;
}

void CGUISkin::setSize(EGUI_DEFAULT_SIZE which, s32 size)
{
	if (static_cast<u32>(which) < EGDS_COUNT)
		Sizes[which] = size;
}

const wchar_t* CGUISkin::getDefaultText(EGUI_DEFAULT_TEXT text) const
{
	// An index out of range gets the EGDT_MSG_BOX_OK text as it stands now, including a
	// replacement made through setDefaultText.
	return (static_cast<u32>(text) < EGDT_COUNT ? Texts[text] : Texts[EGDT_MSG_BOX_OK]).c_str();
}

void CGUISkin::setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText)
{
	// Null clears the text instead of reaching the string assignment.
	if (static_cast<u32>(which) < EGDT_COUNT)
		Texts[which] = newText ? newText : L"";
}

// An empty slot or an index out of range falls back to the default font. That slot is itself null
// until setFont fills it, so callers must expect null.
IGUIFont* CGUISkin::getFont(EGUI_DEFAULT_FONT which) const
{
	if (static_cast<u32>(which) < EGDF_COUNT && Fonts[which])
		return Fonts[which];
	return Fonts[EGDF_DEFAULT];
}

// Passing null empties the slot, and getFont then falls back to the default font for it.
void CGUISkin::setFont(IGUIFont* font, EGUI_DEFAULT_FONT which)
{
	if (static_cast<u32>(which) >= EGDF_COUNT)
		return;
	// Grab first: the slot may already hold this font.
	if (font)
		font->grab();
	if (Fonts[which])
		Fonts[which]->drop();
	Fonts[which] = font;
}

void CGUISkin::setSpriteBank(IGUISpriteBank* bank)
{
	// The new reference is taken before the old one is dropped, so setting the bank already held
	// cannot destroy it in between. Null detaches the bank, after which drawIcon draws nothing.
	if (bank)
		bank->grab();
	if (SpriteBank)
		SpriteBank->drop();
	SpriteBank = bank;
}

u32 CGUISkin::getIcon(EGUI_DEFAULT_ICON icon) const
{
	// The 0 for an index out of range can also be a real sprite number, so the result alone does
	// not tell the two apart.
	return static_cast<u32>(icon) < EGDI_COUNT ? Icons[icon] : 0;
}

void CGUISkin::setIcon(EGUI_DEFAULT_ICON icon, u32 index)
{
	if (static_cast<u32>(icon) < EGDI_COUNT)
		Icons[icon] = index;
}

// Passes Driver on unchecked. The public draw methods that lead here return early when it is null,
// and a new caller has to do the same.
void CGUISkin::fill(video::SColor color, const core::rect<s32>& r, const core::rect<s32>* clip) const
{
	video::C2DDriver::draw2DRectangle(Driver, color, r, clip);
}

void CGUISkin::fill(EGUI_DEFAULT_COLOR color, const core::rect<s32>& r, const core::rect<s32>* clip) const
{
	// There is no range check here, so color must be a real table entry; the callers in this class
	// pass fixed enumerators.
	fill(Colors[color], r, clip);
}

void CGUISkin::horizontalGradient(video::SColor a, video::SColor b, const core::rect<s32>& r,
								  const core::rect<s32>* clip) const
{
	// The call takes four corner colours, and the two gradient helpers differ only in their order:
	// pairs of equal neighbours here, alternating colours in verticalGradient.
	video::C2DDriver::draw2DRectangle(Driver, r, a, a, b, b, clip);
}

void CGUISkin::verticalGradient(video::SColor a, video::SColor b, const core::rect<s32>& r,
								const core::rect<s32>* clip) const
{
	video::C2DDriver::draw2DRectangle(Driver, r, a, b, a, b, clip);
}

void CGUISkin::face(video::SColor right, const core::rect<s32>& r, const core::rect<s32>* clip) const
{
	if (UseGradient)
		horizontalGradient(Colors[EGDC_3D_FACE], right, r, clip);
	else
		fill(EGDC_3D_FACE, r, clip);
}

void CGUISkin::draw3DButtonPaneStandard(IGUIElement* element, const core::rect<s32>& rect,
										const core::rect<s32>* clip)
{
	if (!Driver)
		return;
	const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
	const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
	if (Type == EGST_BURNING_SKIN)
	{
		// The sunken pane is one pixel larger on each side, so its two pixel border lies half
		// outside the button. For (0, 0, 100, 20) the pane is (-1, -1, 101, 21) and its inner fill
		// is (1, 1, 99, 19).
		draw3DSunkenPane(element, lighten(Colors[EGDC_WINDOW], Lighten10), false, true, R(x1 - 1, y1 - 1, x2 + 1, y2 + 1),
						 clip);
		return;
	}
	// Each fill covers all but a one pixel strip of what lies below it, so the order must stay.
	// For (0, 0, 100, 20) the dark shadow remains at x 99 and y 19, the highlight at x 0 and y 0,
	// the shadow at x 98 and y 18, and the face fills (1, 1, 98, 18).
	fill(EGDC_3D_DARK_SHADOW, R(x1, y1, x2, y2), clip);
	fill(EGDC_3D_HIGH_LIGHT, R(x1, y1, x2 - 1, y2 - 1), clip);
	fill(EGDC_3D_SHADOW, R(x1 + 1, y1 + 1, x2 - 1, y2 - 1), clip);
	face(mix(Colors[EGDC_3D_FACE], Colors[EGDC_3D_DARK_SHADOW]), R(x1 + 1, y1 + 1, x2 - 2, y2 - 2), clip);
}

void CGUISkin::draw3DButtonPanePressed(IGUIElement*, const core::rect<s32>& rect, const core::rect<s32>* clip)
{
	if (!Driver)
		return;
	const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
	const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
	// The standard pane with its light reversed: dark edges remain at the top and left, the
	// highlight at the bottom and right. For (0, 0, 100, 20) the face is (2, 2, 99, 19), the same
	// size as in the raised state but shifted by one pixel, which makes the button appear to move.
	fill(EGDC_3D_HIGH_LIGHT, R(x1, y1, x2, y2), clip);
	fill(EGDC_3D_DARK_SHADOW, R(x1, y1, x2 - 1, y2 - 1), clip);
	fill(EGDC_3D_SHADOW, R(x1 + 1, y1 + 1, x2 - 1, y2 - 1), clip);
	face(mix(Colors[EGDC_3D_FACE], Colors[EGDC_3D_DARK_SHADOW]), R(x1 + 2, y1 + 2, x2 - 1, y2 - 1), clip);
}

void CGUISkin::draw3DSunkenPane(IGUIElement*, video::SColor bgcolor, bool flat, bool fillBackGround,
								const core::rect<s32>& rect, const core::rect<s32>* clip)
{
	if (!Driver)
		return;
	const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
	const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
	if (flat)
	{
		// The background goes first because it covers the whole rectangle and would otherwise hide
		// the four lines.
		if (fillBackGround)
			fill(bgcolor, rect, clip);
		fill(EGDC_3D_SHADOW, R(x1, y1, x2, y1 + 1), clip);
		fill(EGDC_3D_SHADOW, R(x1, y1, x1 + 1, y2), clip);
		// The highlight lines come after the shadow lines and so own the corners they share, at
		// the upper right and lower left.
		fill(EGDC_3D_HIGH_LIGHT, R(x2 - 1, y1, x2, y2), clip);
		fill(EGDC_3D_HIGH_LIGHT, R(x1, y2 - 1, x2, y2), clip);
		return;
	}
	if (fillBackGround)
		fill(EGDC_3D_HIGH_LIGHT, rect, clip);
	// Nested fills build a border two pixels wide. The outer ring keeps shadow at the top and
	// left, the inner ring keeps dark shadow there and light at the bottom and right, and bgcolor
	// fills what is left inside.
	fill(EGDC_3D_SHADOW, R(x1, y1, x2 - 1, y2 - 1), clip);
	fill(EGDC_3D_LIGHT, R(x1 + 1, y1 + 1, x2 - 1, y2 - 1), clip);
	fill(EGDC_3D_DARK_SHADOW, R(x1 + 1, y1 + 1, x2 - 2, y2 - 2), clip);
	fill(bgcolor, R(x1 + 2, y1 + 2, x2 - 2, y2 - 2), clip);
}

// Draws only the edges and leaves the inside untouched: one pixel at the top and left, two at the
// right and bottom. Callers fit their face to these widths, so a change here has to be matched in
// draw3DWindowBackground and draw3DMenuPane.
void CGUISkin::drawRaisedFrame(const core::rect<s32>& r, const core::rect<s32>* clip) const
{
	const s32 x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
	const s32 x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
	fill(EGDC_3D_HIGH_LIGHT, R(x1, y1, x2, y1 + 1), clip);
	fill(EGDC_3D_HIGH_LIGHT, R(x1, y1, x1 + 1, y2), clip);
	// Drawn after the top highlight, so the upper right corner ends up dark.
	fill(EGDC_3D_DARK_SHADOW, R(x2 - 1, y1, x2, y2), clip);
	fill(EGDC_3D_SHADOW, R(x2 - 2, y1 + 1, x2 - 1, y2 - 1), clip);
	fill(EGDC_3D_DARK_SHADOW, R(x1, y2 - 1, x2, y2), clip);
	fill(EGDC_3D_SHADOW, R(x1 + 1, y2 - 2, x2 - 1, y2 - 1), clip);
}

core::rect<s32> CGUISkin::draw3DWindowBackground(IGUIElement*, bool drawTitleBar, video::SColor titleBarColor,
												 const core::rect<s32>& rect, const core::rect<s32>* clip)
{
	// Without a driver the caller gets the whole rectangle back, not a title bar area.
	if (!Driver)
		return rect;
	const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
	const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
	drawRaisedFrame(rect, clip);

	// Inset by one pixel at the top and left and by two at the right and bottom, which is the
	// thickness of the raised frame on those sides.
	const core::rect<s32> faceRect = R(x1 + 1, y1 + 1, x2 - 2, y2 - 2);
	if (!UseGradient)
		fill(EGDC_3D_FACE, faceRect, clip);
	else if (Type == EGST_BURNING_SKIN)
		horizontalGradient(lighten(Colors[EGDC_WINDOW], Lighten10), lighten(Colors[EGDC_WINDOW], Lighten20), faceRect,
						   clip);
	else
	{
		const SColor f = Colors[EGDC_3D_FACE];
		// Three corners keep the face colour and only the fourth, at the lower right, takes the
		// shadow, so the shading runs diagonally.
		video::C2DDriver::draw2DRectangle(Driver, faceRect, f, f, f, Colors[EGDC_3D_SHADOW], clip);
	}

	// The title bar area is computed and returned even when drawTitleBar is false, so callers can
	// place things by it either way. It is two pixels taller than the button width: a width of 15
	// gives the rows from y1 + 2 up to, but not including, y1 + 19.
	const core::rect<s32> title = R(x1 + 2, y1 + 2, x2 - 2, y1 + 4 + Sizes[EGDS_WINDOW_BUTTON_WIDTH]);
	if (drawTitleBar)
	{
		if (Type == EGST_BURNING_SKIN)
			horizontalGradient(titleBarColor, lighten(titleBarColor, Lighten20), title, clip);
		else
			verticalGradient(titleBarColor, darkTitle(titleBarColor), title, clip);
	}
	return title;
}

void CGUISkin::draw3DMenuPane(IGUIElement* element, const core::rect<s32>& rect, const core::rect<s32>* clip)
{
	if (!Driver)
		return;
	const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
	const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
	if (Type == EGST_BURNING_SKIN)
	{
		// The pane starts three pixels higher than asked, and draw3DButtonPaneStandard adds one
		// more on each side, so the painted area is (x1 - 1, y1 - 4, x2 + 1, y2 + 1).
		draw3DButtonPaneStandard(element, R(x1, y1 - 3, x2, y2), clip);
		return;
	}
	drawRaisedFrame(rect, clip);
	face(Colors[EGDC_3D_SHADOW], R(x1 + 1, y1 + 1, x2 - 2, y2 - 2), clip);
}

void CGUISkin::draw3DToolBar(IGUIElement*, const core::rect<s32>& rect, const core::rect<s32>* clip)
{
	if (!Driver)
		return;
	const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
	const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
	// The bottom row is a separating line. The flat and horizontal variants stop at y2 - 1 to keep
	// it, while the burning skin's gradient is drawn over the full rectangle.
	fill(EGDC_3D_SHADOW, R(x1, y2 - 1, x2, y2), clip);
	if (!UseGradient)
		fill(EGDC_3D_FACE, R(x1, y1, x2, y2 - 1), clip);
	else if (Type == EGST_BURNING_SKIN)
	{
		SColor top = Colors[EGDC_3D_FACE];
		SColor bottom = Colors[EGDC_3D_SHADOW];
		// Setting the upper four bits lifts alpha to at least 240 and keeps the lower four: 101
		// becomes 245 and 192 becomes 240. Only the local copies change, not the skin's colours.
		top.setAlpha(top.getAlpha() | 0xF0);
		bottom.setAlpha(bottom.getAlpha() | 0xF0);
		verticalGradient(top, bottom, rect, clip);
	}
	else
		horizontalGradient(Colors[EGDC_3D_FACE], Colors[EGDC_3D_SHADOW], R(x1, y1, x2, y2 - 1), clip);
}

void CGUISkin::draw3DTabButton(IGUIElement*, bool, const core::rect<s32>& rect, const core::rect<s32>* clip,
							   EGUI_ALIGNMENT alignment)
{
	if (!Driver)
		return;
	const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
	const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
	// A tab above its body has no line along its bottom, so it can run into the body. The top line
	// stops short at both ends and the right edge starts two pixels down, which cuts the corners.
	if (alignment == EGA_UPPER_LEFT)
	{
		fill(EGDC_3D_HIGH_LIGHT, R(x1 + 1, y1, x2 - 2, y1 + 1), clip);
		fill(EGDC_3D_HIGH_LIGHT, R(x1, y1 + 1, x1 + 1, y2), clip);
		fill(EGDC_3D_FACE, R(x1 + 1, y1 + 1, x2 - 2, y2), clip);
		fill(EGDC_3D_SHADOW, R(x2 - 2, y1 + 1, x2 - 1, y2), clip);
		fill(EGDC_3D_DARK_SHADOW, R(x2 - 1, y1 + 2, x2, y2), clip);
		return;
	}
	// Any other alignment gets the mirrored tab: the closing line is at the bottom and the top
	// stays open towards the body.
	fill(EGDC_3D_HIGH_LIGHT, R(x1 + 1, y2 - 1, x2 - 2, y2), clip);
	fill(EGDC_3D_HIGH_LIGHT, R(x1, y1, x1 + 1, y2 - 1), clip);
	fill(EGDC_3D_FACE, R(x1 + 1, y1 - 1, x2 - 2, y2 - 1), clip);
	fill(EGDC_3D_SHADOW, R(x2 - 2, y1 - 1, x2 - 1, y2 - 1), clip);
	fill(EGDC_3D_DARK_SHADOW, R(x2 - 1, y1 - 1, x2, y2 - 2), clip);
}

void CGUISkin::draw3DTabBody(IGUIElement*, bool border, bool background, const core::rect<s32>& rect,
							 const core::rect<s32>* clip, s32 tabHeight, EGUI_ALIGNMENT alignment)
{
	if (!Driver)
		return;
	const s32 x1 = rect.UpperLeftCorner.X, y1 = rect.UpperLeftCorner.Y;
	const s32 x2 = rect.LowerRightCorner.X, y2 = rect.LowerRightCorner.Y;
	// -1 stands for the skin's button height. Any other value is used as given, 0 included.
	const s32 h = tabHeight == -1 ? Sizes[EGDS_BUTTON_HEIGHT] : tabHeight;
	const bool above = alignment == EGA_UPPER_LEFT;
	// The body starts two pixels beyond the strip of tabs: with y1 at 0 and a height of 30, its
	// sides begin at y 32. No line is drawn on the side that faces the tabs.
	if (border && above)
	{
		fill(EGDC_3D_HIGH_LIGHT, R(x1, y1 + h + 2, x1 + 1, y2), clip);
		fill(EGDC_3D_SHADOW, R(x2 - 1, y1 + h + 2, x2, y2), clip);
		fill(EGDC_3D_SHADOW, R(x1, y2 - 1, x2, y2), clip);
	}
	else if (border)
	{
		fill(EGDC_3D_HIGH_LIGHT, R(x1, y1, x1 + 1, y2 - h - 2), clip);
		fill(EGDC_3D_SHADOW, R(x2 - 1, y1, x2, y2 - h - 2), clip);
		fill(EGDC_3D_HIGH_LIGHT, R(x1, y1, x2, y1 + 1), clip);
	}
	if (background)
		face(Colors[EGDC_3D_SHADOW], above ? R(x1 + 1, y1 + h + 2, x2 - 1, y2 - 1) : R(x1 + 1, y1 - 1, x2 - 1, y2 - h - 2),
			 clip);
}

void CGUISkin::drawIcon(IGUIElement*, EGUI_DEFAULT_ICON icon, const core::position2d<s32> position, u32 starttime,
						u32 currenttime, bool loop, const core::rect<s32>* clip)
{
	if (!SpriteBank)
		return;
	// The last argument centres the sprite, so position is the middle of the icon and not its
	// upper left corner. The colour passed is opaque black.
	SpriteBank->draw2DSprite(getIcon(icon), position, clip, video::SColor(255, 0, 0, 0), starttime, currenttime, loop,
							 true);
}

void CGUISkin::draw2DRectangle(IGUIElement*, const video::SColor& color, const core::rect<s32>& pos,
							   const core::rect<s32>* clip)
{
	if (Driver)
		fill(color, pos, clip);
}

// Each value is stored under the name at the same index in the name tables, so those tables must
// keep the order of the enumerations. Fonts, the sprite bank and the skin type are not written.
void CGUISkin::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	for (u32 i = 0; i < EGDC_COUNT; ++i)
		out->addColor(GUISkinColorNames[i], Colors[i]);
	for (u32 i = 0; i < EGDS_COUNT; ++i)
		out->addInt(GUISkinSizeNames[i], Sizes[i]);
	for (u32 i = 0; i < EGDT_COUNT; ++i)
		out->addString(GUISkinTextNames[i], Texts[i].c_str());
	for (u32 i = 0; i < EGDI_COUNT; ++i)
		out->addInt(GUISkinIconNames[i], static_cast<s32>(Icons[i]));
}

// Overwrites every colour, size, text and icon, so values set by hand have to be set afterwards.
// Fonts, the sprite bank and the type stay as they were.
void CGUISkin::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	for (u32 i = 0; i < EGDC_COUNT; ++i)
		Colors[i] = in->getColor(GUISkinColorNames[i]);
	for (u32 i = 0; i < EGDS_COUNT; ++i)
		Sizes[i] = readGeometry(in, GUISkinSizeNames[i]);
	for (u32 i = 0; i < EGDT_COUNT; ++i)
		Texts[i] = in->getStringW(GUISkinTextNames[i]);
	for (u32 i = 0; i < EGDI_COUNT; ++i)
		Icons[i] = static_cast<u32>(in->getInt(GUISkinIconNames[i]));
}

} // namespace gui
} // namespace pelune
