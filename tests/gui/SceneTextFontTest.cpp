/*
 * Checks the scene text font as a wrapper around a GUI font: it exposes the font's pages, passes
 * drawing on to it, and copes with having no font at all.
 */
#include <gtest/gtest.h>

#include "gui/CGUISceneTextFont.h"
#include "tests/gui/GuiFixture.h"

using namespace pelune;

namespace
{

class SceneTextFont : public test::GuiEnvironmentFixture
{
};

} // namespace

TEST_F(SceneTextFont, TheBuiltInFontReachesTheSceneAsABitmapFontWithItsPages)
{
	KV_REQUIRE_2D_DRIVER();
	gui::IGUIFont* builtIn = Environment->getBuiltInFont();
	ASSERT_NE(builtIn, nullptr);
	gui::CGUISceneTextFont* font = new gui::CGUISceneTextFont(builtIn);
	EXPECT_TRUE(font->isBitmapFont());
	ASSERT_GE(font->getPageCount(), 1u);
	EXPECT_NE(font->getPage(0), nullptr);
	// The page count is one past the last valid index, so it must give null.
	EXPECT_EQ(font->getPage(font->getPageCount()), nullptr);
	// Drawing goes through the GUI font into the 2D driver.
	const std::size_t before = Driver->Rectangles.size();
	font->draw(L"Hi", core::rect<s32>(0, 0, 100, 20), video::SColor(255, 255, 255, 255), false, false, nullptr);
	EXPECT_GT(Driver->Rectangles.size(), before);
	font->drop();

	// A null font must still construct and report no pages.
	gui::CGUISceneTextFont none(nullptr);
	EXPECT_FALSE(none.isBitmapFont());
	EXPECT_EQ(none.getPageCount(), 0u);
}
