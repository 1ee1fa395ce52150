// The conversation box over the 3D scene, drawn with the game's compiled movie on Mesa: its
// name box and its line box hide what lies behind them, so that a bright scene (the camp fire's
// sparks) does not show through.

#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "tests/support/GLContext.h"
#include "tests/support/GameMenusOnMesa.h"
#include "tests/support/MenuSlotsOnMesa.h"

namespace talkboxcover
{

class TalkBoxCoverOnMesa : public pelune::test::GameMenusOnMesa
{
protected:
	//! One frame of the menus over a scene cleared to the colour; the frame read back.
	std::vector<pelune::u8> drawOver(pelune::video::SColor scene)
	{
		Mgr->Update(16);
		Driver->setClearColor(scene);
		Driver->clearBuffers(1);
		Mgr->Render();
		if (swfrt::s_render_handler)
			swfrt::s_render_handler->flush();
		std::vector<pelune::u8> frame(std::size_t(Width) * Height * 4, 0);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
		return frame;
	}
	static std::vector<int> at(const std::vector<pelune::u8>& frame, int x, int y)
	{
		const std::size_t k = (std::size_t(Height - 1 - y) * Width + std::size_t(x)) * 4;
		return {frame[k], frame[k + 1], frame[k + 2]};
	}
	static const int Width = pelune::test::GLContext::Width;
	static const int Height = pelune::test::GLContext::Height;
};

TEST_F(TalkBoxCoverOnMesa, ABrightSceneDoesNotShowThroughTheNameBoxOrTheLineBox)
{
	UI_Dialog* box = menuTestSlot<UI_Dialog>(*Mgr, MenuMgr::SlotDialog, "dialog_ipad");
	ASSERT_TRUE(box);
	box->setDialogMode(1);
	box->setCharName("Taric");
	box->initPage("The fire keeps the wolves off.");
	box->setShow(true);
	for (int frame = 0; frame < 8; ++frame)
		drawOver(pelune::video::SColor(255, 0, 0, 0));

	const std::vector<pelune::u8> dark = drawOver(pelune::video::SColor(255, 0, 0, 0));
	const std::vector<pelune::u8> bright = drawOver(pelune::video::SColor(255, 255, 255, 255));
	ASSERT_NE(at(dark, 10, 10), at(bright, 10, 10)) << "the scene shows beside the box";

	struct Spot
	{
		const char* what;
		int x, y;
	};
	// Spots of the plates clear of the name and the lines.
	const Spot spots[] = {
		{"name box, left", 44, 370},
		{"name box, right of the name", 340, 408},
		{"line box, top left", 46, 426},
		{"line box, between the lines", 512, 499},
		{"line box, bottom right", 978, 578},
	};
	for (const Spot& s : spots)
	{
		SCOPED_TRACE(s.what);
		const std::vector<int> over = at(bright, s.x, s.y);
		const std::vector<int> under = at(dark, s.x, s.y);
		for (int k = 0; k < 3; ++k)
			EXPECT_LE(std::abs(over[k] - under[k]), 1)
				<< "channel " << k << ": " << under[k] << " over a dark scene, " << over[k] << " over a bright one";
	}
}

} // namespace talkboxcover
