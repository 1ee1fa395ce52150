// The field HUD's buttons for a rider drawn on Mesa's OpenGL ES: the OFF above TALK is small, a
// fraction of TALK's size on the frame, and stands clear of it.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "menus/MenuMgr.h"
#include "menus/RenderFX.h"
#include "menus/UI_GetItem.h"
#include "tests/support/FakeFieldHudGame.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/GLContext.h"
#include "tests/support/MenuSlotsOnMesa.h"
#include "tests/support/GameMenusOnMesa.h"
#include "tests/support/ScopedScreenHost.h"

namespace fieldhudoffbutton
{

class FieldHudOffButtonOnMesa : public pelune::test::GameMenusOnMesa
{
protected:
	//! The frame's pixels, top row first, as RGB.
	std::vector<pelune::u8> frame()
	{
		const int w = pelune::test::GLContext::Width, h = pelune::test::GLContext::Height;
		std::vector<pelune::u8> rgba(static_cast<std::size_t>(w * h * 4));
		glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		std::vector<pelune::u8> rgb(static_cast<std::size_t>(w * h * 3));
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x)
				for (int c = 0; c < 3; ++c)
					rgb[static_cast<std::size_t>(((h - 1 - y) * w + x) * 3 + c)] =
					    rgba[static_cast<std::size_t>((y * w + x) * 4 + c)];
		return rgb;
	}
	//! The box round the pixels of the colour (within 6 a channel) in the frame's right part.
	static bool boxOf(const std::vector<pelune::u8>& rgb, const int colour[3], int& x0, int& y0, int& x1, int& y1)
	{
		const int w = pelune::test::GLContext::Width, h = pelune::test::GLContext::Height;
		x0 = w, y0 = h, x1 = -1, y1 = -1;
		for (int y = 0; y < h; ++y)
			for (int x = w / 2; x < w; ++x)
			{
				const pelune::u8* p = &rgb[static_cast<std::size_t>((y * w + x) * 3)];
				bool same = true;
				for (int c = 0; c < 3; ++c)
					same = same && std::abs(p[c] - colour[c]) <= 6;
				if (!same)
					continue;
				x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
			}
		return x1 >= 0;
	}
};

TEST_F(FieldHudOffButtonOnMesa, TheRidersOffAboveTalkIsSmallAndClearOfIt)
{
	UI_GetItem* hud = menuTestSlot<UI_GetItem>(*Mgr, MenuMgr::SlotGetItem, "getItem_ipad");
	ASSERT_TRUE(hud);
	FakeFieldHudGame game;
	ScopedScreenHost useHost(&game);
	game.Riding = true;
	hud->Update(40, true);
	hud->setState(GameCommon::UI_BUTTON_TALK);
	for (int k = 0; k < 2; ++k)
		menuTestDrawSlots(*Mgr, *Driver);
	const std::vector<pelune::u8> rgb = frame();
	// The buttons' faces (content/menus/getItem_ipad.txt): TALK's blue, OFF's brown.
	const int talkFace[3] = {46, 84, 140}, offFace[3] = {120, 84, 40};
	int tx0, ty0, tx1, ty1, ox0, oy0, ox1, oy1;
	ASSERT_TRUE(boxOf(rgb, talkFace, tx0, ty0, tx1, ty1)) << "TALK is drawn";
	ASSERT_TRUE(boxOf(rgb, offFace, ox0, oy0, ox1, oy1)) << "OFF is drawn";
	const int talkW = tx1 - tx0 + 1, talkH = ty1 - ty0 + 1, offW = ox1 - ox0 + 1, offH = oy1 - oy0 + 1;
	EXPECT_NEAR(120, talkW, 3);
	EXPECT_NEAR(120, talkH, 3);
	EXPECT_LE(offW * offH * 3, talkW * talkH) << "OFF " << offW << " x " << offH << " beside TALK " << talkW << " x "
	                                           << talkH;
	EXPECT_LE(offW, talkW * 2 / 3) << "OFF narrower than TALK";
	EXPECT_LT(oy1, ty0) << "OFF above TALK, clear of it";
	EXPECT_LE(tx0, ox0);
	EXPECT_LE(ox1, tx1) << "OFF within TALK's width";
}

} // namespace fieldhudoffbutton
