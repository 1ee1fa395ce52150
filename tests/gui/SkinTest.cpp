/*
 * Checks the GUI skin against an independent model of its drawing. A table pairs each skin call
 * with a function that appends the rectangles it should produce to an Expected object; the main
 * test runs every pair for four skin types and compares the result, in order, with what the
 * recording driver received. The remaining tests cover the lookup tables, the fallback and
 * reference counting of fonts, the transfer of settings through attributes, and a skin that has no
 * driver.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/CAttributes.h"
#include "gui/CGUIFont.h"
#include "gui/CGUISkin.h"
#include "tests/gui/GuiFixture.h"

namespace
{
namespace skin {

using namespace pelune;
using namespace pelune::gui;

typedef core::rect<s32> Rect;
using video::SColor;

// The skin's colour sets as alpha, red, green, blue: types 0 and 1, then 2 and above.
const SColor SetA[] = {{101, 50, 50, 50},    {101, 130, 130, 130}, {101, 210, 210, 210}, {101, 255, 255, 255},
					   {101, 210, 210, 210}, {101, 16, 14, 115},   {200, 255, 255, 255}, {101, 100, 100, 100},
					   {240, 10, 10, 10},    {240, 130, 130, 130}, {101, 8, 36, 107},    {240, 255, 255, 255},
					   {101, 165, 165, 165}, {101, 210, 210, 210}, {200, 0, 0, 0},       {200, 255, 255, 225},
					   {101, 230, 230, 230}, {101, 255, 255, 255}, {200, 10, 10, 10},    {200, 255, 255, 255},
					   {200, 8, 36, 107}};
const SColor SetB[] = {{96, 118, 121, 130},  {80, 228, 232, 241},  {192, 203, 210, 217}, {64, 199, 204, 220},
					   {128, 46, 49, 58},    {128, 64, 64, 64},    {240, 208, 208, 208}, {192, 100, 100, 100},
					   {208, 22, 22, 22},    {60, 20, 20, 20},     {108, 96, 96, 96},    {208, 224, 224, 224},
					   {240, 165, 165, 165}, {240, 210, 210, 210}, {240, 15, 32, 51},    {192, 203, 210, 217},
					   {240, 224, 224, 224}, {240, 240, 240, 240}, {208, 22, 22, 22},    {208, 22, 22, 22},
					   {208, 96, 96, 96}};

// Positions in SetA and SetB of the colours the expected drawings use, so one name serves both
// sets.
enum
{
	Dark = 0,
	Shadow = 1,
	Face = 2,
	High = 3,
	Light = 4,
	Window = 17
};

// Moves x by the fraction f of its distance to y, then clamps to 0..255 and cuts off the decimals:
// 240 towards 255 by 0.1 is 241.5 and gives 241. The values become floats before the subtraction
// because y may be smaller than x, which would wrap in unsigned arithmetic.
u32 towards(u32 x, u32 y, f32 f)
{
	const f32 v = static_cast<f32>(x) + (static_cast<f32>(y) - static_cast<f32>(x)) * f;
	return v <= 0.0f ? 0u : (v >= 255.0f ? 255u : static_cast<u32>(v));
}

// Alpha moves towards 255 together with the colour channels, so a lightened colour also becomes
// more opaque. SetB's Window colour, 240 in all four channels, becomes 241 in each when lightened
// by 0.1.
SColor lighten(SColor c, f32 f)
{
	return SColor(towards(c.getAlpha(), 255, f), towards(c.getRed(), 255, f), towards(c.getGreen(), 255, f),
				  towards(c.getBlue(), 255, f));
}

// The result lies nearer to d, at 60 percent of the way, alpha included. For SetB's Face and Dark
// the green channel goes from 210 towards 121, and 156.6 is cut to 156.
SColor mix(SColor c, SColor d)
{
	return SColor(towards(c.getAlpha(), d.getAlpha(), 0.6f), towards(c.getRed(), d.getRed(), 0.6f),
				  towards(c.getGreen(), d.getGreen(), 0.6f), towards(c.getBlue(), d.getBlue(), 0.6f));
}

//! The expected 2D calls of one operation for one skin type, built from the skin's lists.
class Expected
{
public:
	// Type 0 is flat and type 1 shaded with SetA, type 2 is shaded and type 3 flat with SetB.
	explicit Expected(s32 type) : Type(type), Colors(type < 2 ? SetA : SetB), Gradient(type == 1 || type == 2) {}

	SColor c(s32 index) const { return Colors[index]; }
	// The clip is left null here because the test compares the recorded clip with its own
	// rectangle instead.
	void fill(SColor color, const Rect& r) { Calls.push_back({r, Rect(), color, color, color, color, nullptr}); }
	void fill(s32 index, const Rect& r) { fill(c(index), r); }
	// Corners go in as left pair, then right pair, upper before lower; leftRight() and topBottom()
	// rely on this order.
	void corners(SColor ul, SColor ll, SColor ur, SColor lr, const Rect& r)
	{
		Calls.push_back({r, Rect(), ul, ll, ur, lr, nullptr});
	}
	void leftRight(SColor a, SColor b, const Rect& r) { corners(a, a, b, b, r); }
	void topBottom(SColor a, SColor b, const Rect& r) { corners(a, b, a, b, r); }
	// The right-hand colour matters only for the shaded types 1 and 2; flat types ignore it and
	// fill with Face.
	void face(SColor right, const Rect& r)
	{
		if (Gradient)
			leftRight(c(Face), right, r);
		else
			fill(Face, r);
	}
	// Builds the border by overpainting: each fill covers the previous one except for a one-pixel
	// edge. High survives at the right and bottom, Shadow at the top and left, then Light and Dark
	// do the same one pixel further in, which leaves the background inset by 2 on every side. The
	// order of the fills is therefore part of the expected result.
	void sunken(SColor background, const Rect& r)
	{
		const s32 x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
		const s32 x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
		fill(High, r);
		fill(Shadow, Rect(x1, y1, x2 - 1, y2 - 1));
		fill(Light, Rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1));
		fill(Dark, Rect(x1 + 1, y1 + 1, x2 - 2, y2 - 2));
		fill(background, Rect(x1 + 2, y1 + 2, x2 - 2, y2 - 2));
	}
	// Bound to R's coordinates: a light top and left edge, a dark right and bottom edge, and a
	// shadow line just inside the dark one.
	void raisedFrame()
	{
		fill(High, Rect(10, 20, 110, 21));
		fill(High, Rect(10, 20, 11, 70));
		fill(Dark, Rect(109, 20, 110, 70));
		fill(Shadow, Rect(108, 21, 109, 69));
		fill(Dark, Rect(10, 69, 110, 70));
		fill(Shadow, Rect(11, 68, 109, 69));
	}

	s32 Type;
	const SColor* Colors;
	bool Gradient;
	std::vector<test::SRecordedRectangle> Calls;
};

// The literal coordinates in the table below are worked out from this rectangle, 100 wide and 50
// high; changing it means changing them too.
const Rect R(10, 20, 110, 70);
const SColor Background(255, 1, 2, 3);
const SColor Title(200, 100, 50, 10);

// Both members are plain function pointers, so the lambdas in the table cannot capture anything;
// what they need comes in as parameters or from the constants above.
struct SOperation
{
	const char* Name;
	void (*Draw)(IGUISkin& skin, const Rect* clip);
	void (*Expect)(Expected& e);
};

const SOperation Operations[] = {
	{"button pane standard", [](IGUISkin& s, const Rect* clip) { s.draw3DButtonPaneStandard(nullptr, R, clip); },
	 [](Expected& e) {
		 // Type 2 replaces the raised border with a sunken one, one pixel larger than R on each
		 // side.
		 if (e.Type == 2)
			 return e.sunken(lighten(e.c(Window), 1.0f - 0.9f), Rect(9, 19, 111, 71));
		 e.fill(Dark, R);
		 e.fill(High, Rect(10, 20, 109, 69));
		 e.fill(Shadow, Rect(11, 21, 109, 69));
		 e.face(mix(e.c(Face), e.c(Dark)), Rect(11, 21, 108, 68));
	 }},
	{"button pane pressed", [](IGUISkin& s, const Rect* clip) { s.draw3DButtonPanePressed(nullptr, R, clip); },
	 [](Expected& e) {
		 e.fill(High, R);
		 e.fill(Dark, Rect(10, 20, 109, 69));
		 e.fill(Shadow, Rect(11, 21, 109, 69));
		 // The same 97 by 47 face as in the standard pane, moved one pixel right and down to look
		 // pushed in. Type 2 has no special case here and takes the shaded face.
		 e.face(mix(e.c(Face), e.c(Dark)), Rect(12, 22, 109, 69));
	 }},
	{"sunken pane", [](IGUISkin& s, const Rect* clip) { s.draw3DSunkenPane(nullptr, Background, false, true, R, clip); },
	 [](Expected& e) { e.sunken(Background, R); }},
	{"flat sunken pane",
	 [](IGUISkin& s, const Rect* clip) { s.draw3DSunkenPane(nullptr, Background, true, true, R, clip); },
	 [](Expected& e) {
		 // The background comes first and covers all of R; the four edge lines are then drawn over
		 // it.
		 e.fill(Background, R);
		 e.fill(Shadow, Rect(10, 20, 110, 21));
		 e.fill(Shadow, Rect(10, 20, 11, 70));
		 e.fill(High, Rect(109, 20, 110, 70));
		 e.fill(High, Rect(10, 69, 110, 70));
	 }},
	{"window background",
	 [](IGUISkin& s, const Rect* clip) {
		 // The call returns the title bar's area, the same rectangle that is filled last below.
		 // This check holds only when the skin has a driver.
		 EXPECT_EQ(Rect(12, 22, 108, 39), s.draw3DWindowBackground(nullptr, true, Title, R, clip));
	 },
	 [](Expected& e) {
		 e.raisedFrame();
		 const Rect face(11, 21, 108, 68);
		 if (!e.Gradient)
			 e.fill(Face, face);
		 else if (e.Type == 2)
			 e.leftRight(lighten(e.c(Window), 1.0f - 0.9f), lighten(e.c(Window), 1.0f - 0.8f), face);
		 else
			 e.corners(e.c(Face), e.c(Face), e.c(Face), e.c(Shadow), face);
		 const Rect title(12, 22, 108, 39);
		 // The title bar is shaded in the flat types too: types other than 2 run from the title
		 // colour down to one moved 80 percent towards opaque black, which takes alpha from 200 to
		 // 244.
		 if (e.Type == 2)
			 e.leftRight(Title, lighten(Title, 1.0f - 0.8f), title);
		 else
			 e.topBottom(Title, SColor(towards(200, 255, 0.8f), towards(100, 0, 0.8f), towards(50, 0, 0.8f),
									   towards(10, 0, 0.8f)),
						 title);
	 }},
	{"menu pane", [](IGUISkin& s, const Rect* clip) { s.draw3DMenuPane(nullptr, R, clip); },
	 [](Expected& e) {
		 // The sunken pane reaches four pixels above R but only one pixel beyond its other sides.
		 if (e.Type == 2)
			 return e.sunken(lighten(e.c(Window), 1.0f - 0.9f), Rect(9, 16, 111, 71));
		 e.raisedFrame();
		 e.face(e.c(Shadow), Rect(11, 21, 108, 68));
	 }},
	{"tool bar", [](IGUISkin& s, const Rect* clip) { s.draw3DToolBar(nullptr, R, clip); },
	 [](Expected& e) {
		 e.fill(Shadow, Rect(10, 69, 110, 70));
		 if (!e.Gradient)
			 return e.fill(Face, Rect(10, 20, 110, 69));
		 if (e.Type == 1)
			 return e.leftRight(e.c(Face), e.c(Shadow), Rect(10, 20, 110, 69));
		 // Setting the upper four alpha bits makes the bar nearly opaque: Face's 192 and Shadow's
		 // 80 both become 240. Unlike the other types, type 2 fills the whole of R, so it also
		 // covers the shadow line drawn first.
		 SColor top = e.c(Face), bottom = e.c(Shadow);
		 top.setAlpha(top.getAlpha() | 0xF0);
		 bottom.setAlpha(bottom.getAlpha() | 0xF0);
		 e.topBottom(top, bottom, R);
	 }},
	{"tab button above", [](IGUISkin& s, const Rect* clip) { s.draw3DTabButton(nullptr, true, R, clip, EGA_UPPER_LEFT); },
	 [](Expected& e) {
		 e.fill(High, Rect(11, 20, 108, 21));
		 e.fill(High, Rect(10, 21, 11, 70));
		 e.fill(Face, Rect(11, 21, 108, 70));
		 e.fill(Shadow, Rect(108, 21, 109, 70));
		 // Starts one pixel lower than the shadow line beside it, which bevels the upper right
		 // corner.
		 e.fill(Dark, Rect(109, 22, 110, 70));
	 }},
	{"tab button below",
	 [](IGUISkin& s, const Rect* clip) { s.draw3DTabButton(nullptr, false, R, clip, EGA_LOWER_RIGHT); },
	 [](Expected& e) {
		 e.fill(High, Rect(11, 69, 108, 70));
		 e.fill(High, Rect(10, 20, 11, 69));
		 // Face and shadow begin at 19, one pixel above R.
		 e.fill(Face, Rect(11, 19, 108, 69));
		 e.fill(Shadow, Rect(108, 19, 109, 69));
		 e.fill(Dark, Rect(109, 19, 110, 68));
	 }},
	{"tab body above",
	 [](IGUISkin& s, const Rect* clip) { s.draw3DTabBody(nullptr, true, true, R, clip, -1, EGA_UPPER_LEFT); },
	 [](Expected& e) {
		 // With a tab height of -1 the skin chooses the height itself, and the body starts 32
		 // pixels below R's top in all four types.
		 e.fill(High, Rect(10, 52, 11, 70));
		 e.fill(Shadow, Rect(109, 52, 110, 70));
		 e.fill(Shadow, Rect(10, 69, 110, 70));
		 e.face(e.c(Shadow), Rect(11, 52, 109, 69));
	 }},
	{"tab body below",
	 [](IGUISkin& s, const Rect* clip) { s.draw3DTabBody(nullptr, true, true, R, clip, 10, EGA_CENTER); },
	 [](Expected& e) {
		 // The given tab height of 10 makes the body end at 58, 12 pixels above R's bottom.
		 e.fill(High, Rect(10, 20, 11, 58));
		 e.fill(Shadow, Rect(109, 20, 110, 58));
		 e.fill(High, Rect(10, 20, 110, 21));
		 e.face(e.c(Shadow), Rect(11, 19, 109, 58));
	 }},
	{"rectangle", [](IGUISkin& s, const Rect* clip) { s.draw2DRectangle(nullptr, Background, R, clip); },
	 [](Expected& e) { e.fill(Background, R); }},
};

class Skin : public test::GuiDriverFixture
{
};

TEST_F(Skin, EveryDrawOperationOfEveryTypeMakesItsListOfFills)
{
	KV_REQUIRE_2D_DRIVER();
	// Smaller than R on purpose: the expected rectangles stay uncut, so the skin has to hand the
	// clip to the driver and not apply it itself.
	const Rect clip(0, 0, 50, 50);
	for (s32 type = 0; type < 4; ++type)
	{
		CGUISkin skin(static_cast<EGUI_SKIN_TYPE>(type), Driver);
		for (const SOperation& op : Operations)
		{
			Driver->Rectangles.clear();
			op.Draw(skin, &clip);
			Expected e(type);
			op.Expect(e);
			const std::string where = std::string(op.Name) + ", type " + std::to_string(type);
			// Stops the test on a different count, since the loop indexes both lists with the same
			// i.
			ASSERT_EQ(e.Calls.size(), Driver->Rectangles.size()) << where;
			for (std::size_t i = 0; i < e.Calls.size(); ++i)
			{
				const test::SRecordedRectangle& got = Driver->Rectangles[i];
				const test::SRecordedRectangle& want = e.Calls[i];
				EXPECT_EQ(want.Destination, got.Destination) << where << ", call " << i;
				EXPECT_EQ(want.UpperLeft, got.UpperLeft) << where << ", call " << i;
				EXPECT_EQ(want.LowerLeft, got.LowerLeft) << where << ", call " << i;
				EXPECT_EQ(want.UpperRight, got.UpperRight) << where << ", call " << i;
				EXPECT_EQ(want.LowerRight, got.LowerRight) << where << ", call " << i;
				// Compares addresses: the caller's own clip pointer has to reach the driver.
				EXPECT_EQ(&clip, got.Clip) << where << ", call " << i;
			}
		}
	}
}

TEST_F(Skin, TablesFollowTheType)
{
	for (s32 type = 0; type < 4; ++type)
	{
		CGUISkin skin(static_cast<EGUI_SKIN_TYPE>(type), Driver);
		EXPECT_EQ(type, skin.getType());
		for (s32 i = 0; i < EGDC_COUNT; ++i)
			EXPECT_EQ((type < 2 ? SetA : SetB)[i], skin.getColor(static_cast<EGUI_DEFAULT_COLOR>(i))) << i;
		EXPECT_EQ(type < 2 ? 30 : 48, skin.getSize(EGDS_MENU_HEIGHT));
		EXPECT_EQ(type < 2 ? 0 : 2, skin.getSize(EGDS_TEXT_DISTANCE_Y));
		EXPECT_EQ(0, skin.getSize(static_cast<EGUI_DEFAULT_SIZE>(10)));
	}
	CGUISkin skin(EGST_WINDOWS_METALLIC, Driver);
	EXPECT_STREQ(L"OK", skin.getDefaultText(static_cast<EGUI_DEFAULT_TEXT>(8)));
	EXPECT_STREQ(L"Restore", skin.getDefaultText(EGDT_WINDOW_RESTORE));
	EXPECT_EQ(242u, skin.getIcon(EGDI_WINDOW_RESIZE));
	EXPECT_EQ(232u, skin.getIcon(EGDI_MENU_MORE));
	EXPECT_EQ(246u, skin.getIcon(EGDI_DIRECTORY));
	EXPECT_EQ(0u, skin.getIcon(static_cast<EGUI_DEFAULT_ICON>(23)));
}

TEST_F(Skin, UnsetFontSlotsFallBackToTheDefaultFont)
{
	CGUIFont* first = new CGUIFont(nullptr, "first");
	// The inner block destroys the skin before the reference counts are checked, so its references
	// must be gone by then.
	CGUIFont* second = new CGUIFont(nullptr, "second");
	{
		CGUISkin skin(EGST_WINDOWS_CLASSIC, Driver);
		EXPECT_EQ(nullptr, skin.getFont(EGDF_MENU));
		skin.setFont(first);
		EXPECT_EQ(first, skin.getFont(EGDF_MENU));
		EXPECT_EQ(first, skin.getFont(static_cast<EGUI_DEFAULT_FONT>(9)));
		skin.setFont(second, EGDF_TOOLTIP);
		EXPECT_EQ(second, skin.getFont(EGDF_TOOLTIP));
		EXPECT_EQ(first, skin.getFont(EGDF_WINDOW));
		// Setting the font a slot holds keeps it alive.
		skin.setFont(second, EGDF_TOOLTIP);
		// One reference is the test's and one the slot's; setting the same font again must not add
		// a third or lose one.
		EXPECT_EQ(2, second->getReferenceCount());
		// A null font for number 7 must leave the default font in place.
		skin.setFont(nullptr, static_cast<EGUI_DEFAULT_FONT>(7));
		EXPECT_EQ(first, skin.getFont());
	}
	EXPECT_EQ(1, first->getReferenceCount());
	EXPECT_EQ(1, second->getReferenceCount());
	first->drop();
	second->drop();
}

TEST_F(Skin, AttributesCarryColoursSizesTextsAndIconsIntoAnotherType)
{
	CGUISkin source(EGST_WINDOWS_METALLIC, Driver);
	source.setColor(EGDC_WINDOW, SColor(1, 2, 3, 4));
	source.setSize(EGDS_BUTTON_WIDTH, 99);
	source.setDefaultText(EGDT_MSG_BOX_NO, L"Nein");
	source.setIcon(EGDI_FILE, 7);
	io::CAttributes attributes;
	source.serializeAttributes(&attributes);
	// Every table entry becomes one attribute, including those left at their defaults.
	EXPECT_EQ(EGDC_COUNT + EGDS_COUNT + EGDT_COUNT + EGDI_COUNT, attributes.getAttributeCount());

	CGUISkin target(EGST_UNKNOWN, Driver);
	target.deserializeAttributes(&attributes);
	// The type itself is not carried over; only the tables change.
	EXPECT_EQ(EGST_UNKNOWN, target.getType());
	for (s32 i = 0; i < EGDC_COUNT; ++i)
		EXPECT_EQ(source.getColor(static_cast<EGUI_DEFAULT_COLOR>(i)), target.getColor(static_cast<EGUI_DEFAULT_COLOR>(i)));
	EXPECT_EQ(99, target.getSize(EGDS_BUTTON_WIDTH));
	EXPECT_EQ(30, target.getSize(EGDS_MENU_HEIGHT));
	EXPECT_STREQ(L"Nein", target.getDefaultText(EGDT_MSG_BOX_NO));
	EXPECT_EQ(7u, target.getIcon(EGDI_FILE));
}

TEST_F(Skin, WithoutADriverNothingIsDrawn)
{
	CGUISkin skin(EGST_WINDOWS_METALLIC, nullptr);
	Driver->Rectangles.clear();
	// The window background is left out because its table entry expects the title area, while
	// without a driver the call returns the whole rectangle, as checked below.
	for (const SOperation& op : Operations)
		if (std::string(op.Name) != "window background")
			op.Draw(skin, nullptr);
	EXPECT_EQ(R, skin.draw3DWindowBackground(nullptr, true, Title, R));
	EXPECT_TRUE(Driver->Rectangles.empty());
	// Nothing is compared here; the call only has to return without a driver.
	skin.drawIcon(nullptr, EGDI_FILE, core::position2d<s32>(5, 5));
}

} // namespace skin
} // namespace
