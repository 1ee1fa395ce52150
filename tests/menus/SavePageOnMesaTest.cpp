// The save page drawn with the compiled movie and the game's English texts on Mesa's OpenGL ES:
// at a save stone and from the pause menu it carries one title, the save's or the load's, with
// nothing written above it.

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "menus/MenuMgr.h"
#include "menus/UI_SaveLoad.h"
#include "tests/support/GLContext.h"
#include "tests/support/GameMenusOnMesa.h"
#include "tests/support/MenuSlotsOnMesa.h"
#include "tests/support/MenuTestSupport.h"

namespace savepagemesa
{

class SavePageOnMesa : public pelune::test::GameMenusOnMesa
{
protected:
	void draw()
	{
		menuTestDrawSlots(*Mgr, *Driver);
		Frame.assign(std::size_t(Width) * Height * 4, 0);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Frame.data());
	}
	//! The pixels of rows y0 to y1 (all columns but the edges') that differ from the
	//! colour at (x, y).
	int strays(int y0, int y1, int x, int y) const
	{
		const std::size_t plate = (std::size_t(Height - 1 - y) * Width + std::size_t(x)) * 4;
		int n = 0;
		for (int py = y0; py <= y1; ++py)
			for (int px = 8; px < Width - 8; ++px)
			{
				const std::size_t k = (std::size_t(Height - 1 - py) * Width + std::size_t(px)) * 4;
				for (int c = 0; c < 3; ++c)
					if (std::abs(int(Frame[k + c]) - int(Frame[plate + c])) > 6)
					{
						++n;
						break;
					}
			}
		return n;
	}
	static const int Width = pelune::test::GLContext::Width;
	static const int Height = pelune::test::GLContext::Height;
	std::vector<pelune::u8> Frame;
};

TEST_F(SavePageOnMesa, ThePageHasOneTitle)
{
	UI_SaveLoad* page = menuTestSlot<UI_SaveLoad>(*Mgr, MenuMgr::SlotSaveLoad, "saveLoad_ipad");
	ASSERT_NE(nullptr, page);
	// The game shows the page's slot, then opens it.
	Mgr->setUIProcessEnable(MenuMgr::SlotSaveLoad, 1);
	draw();
	const struct
	{
		int mode;
		const char* title;
	} layouts[] = {{UI_SaveLoad::ModeSavePoint, "Save"}, {UI_SaveLoad::ModeLoadInGame, "Load"}};
	for (const auto& layout : layouts)
	{
		SCOPED_TRACE(layout.title);
		if (layout.mode == UI_SaveLoad::ModeSavePoint)
			page->initSave(layout.mode);
		else
			page->initLoad(layout.mode);
		for (int f = 0; f < 4; ++f)
			draw();
		EXPECT_EQ(layout.title, menuTestFieldText(*page, "_root.title_txt"));
		EXPECT_GT(strays(56, 100, 4, 4), 40) << "the title is drawn";
		EXPECT_EQ(0, strays(4, 48, 4, 4)) << "nothing above the title";
	}
}

} // namespace savepagemesa
