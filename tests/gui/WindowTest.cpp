/*
 * Checks the window and the message box: the layout of their buttons, dragging, and how they are
 * closed. Clicks reach a window either as a ready-made button event handed to onEvent or as mouse
 * and key events through the environment. Closing asks the parent first, and a window whose close
 * is not absorbed takes itself out of the tree. Tests that look at a window after that hold a
 * reference of their own.
 */
#include <gtest/gtest.h>

#include "gui/CGUIMessageBox.h"
#include "gui/CGUIWindow.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIFont.h"
#include "gui/IGUIStaticText.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

// Left, top, right, bottom as one string, so a failed comparison prints both rectangles in full.
std::string windowRectText(const core::rect<s32>& r)
{
	return std::to_string(r.UpperLeftCorner.X) + "," + std::to_string(r.UpperLeftCorner.Y) + "," +
		   std::to_string(r.LowerRightCorner.X) + "," + std::to_string(r.LowerRightCorner.Y);
}

//! A parent that absorbs EGEK_CLOSED when asked to.
class CClosingParent : public test::CEventRecorder
{
public:
	using CEventRecorder::CEventRecorder;
	// Records first and decides afterwards, so an absorbed close still counts.
	bool onEvent(const SEvent& event) override
	{
		CEventRecorder::onEvent(event);
		return Absorb && event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == EGEK_CLOSED;
	}
	bool Absorb = false;
};

class Window : public test::WidgetFixture
{
protected:
	// Not modal and without a caption; the parent keeps the window.
	CGUIWindow* window(IGUIElement* parent, s32 width = 200)
	{
		return static_cast<CGUIWindow*>(Environment->addWindow(core::rect<s32>(0, 0, width, 100), false, nullptr, parent));
	}
	CGUIMessageBox* messageBox(s32 flags, const wchar_t* text = L"Hello")
	{
		return static_cast<CGUIMessageBox*>(Environment->addMessageBox(L"Note", text, false, flags, Parent));
	}
};

} // namespace

TEST_F(Window, TitleButtonsSitAtTheRightAndFollowAWiderWindow)
{
	CGUIWindow* w = window(Parent);
	// The right edge stands 4 pixels inside the width of 200. Buttons are 15 wide with gaps of 2,
	// so each starts 17 further left: 181, 164, 147. The hidden ones keep their places.
	EXPECT_EQ("181,3,196,18", windowRectText(w->getCloseButton()->getRelativePosition()));
	EXPECT_EQ("164,3,179,18", windowRectText(w->getMaximizeButton()->getRelativePosition()));
	EXPECT_EQ("147,3,162,18", windowRectText(w->getMinimizeButton()->getRelativePosition()));
	EXPECT_TRUE(w->getCloseButton()->isVisible());
	EXPECT_FALSE(w->getMaximizeButton()->isVisible());
	EXPECT_FALSE(w->getMinimizeButton()->isVisible());
	w->setRelativePosition(core::rect<s32>(0, 0, 250, 100));
	EXPECT_EQ("231,3,246,18", windowRectText(w->getCloseButton()->getRelativePosition()));
}

TEST_F(Window, TheCloseButtonRemovesTheWindowUnlessTheParentAbsorbsTheClose)
{
	CClosingParent* parent = new CClosingParent(Environment, Environment, core::rect<s32>(0, 0, 1024, 600));
	CGUIWindow* kept = window(parent);
	parent->Absorb = true;
	// The click counts as handled even when the parent stops the close.
	EXPECT_TRUE(kept->onEvent(test::makeClick(kept->getCloseButton())));
	EXPECT_EQ(parent, kept->getParent());
	EXPECT_EQ(1, parent->count(EGEK_CLOSED));

	parent->Absorb = false;
	// The removal releases the parent's reference; this one keeps the window alive for the
	// question below.
	kept->grab();
	EXPECT_TRUE(kept->onEvent(test::makeClick(kept->getCloseButton())));
	EXPECT_EQ(nullptr, kept->getParent());
	kept->drop();
}

TEST_F(Window, DraggingStopsAtTheParentsOuterPixels)
{
	CGUIWindow* w = window(Parent);
	press(50, 10);
	post(test::mouseEvent(EMIE_MOUSE_MOVED, 60, 20));
	EXPECT_EQ("10,10,210,110", windowRectText(w->getAbsolutePosition()));
	// The parent's outermost pixel column: the move is ignored and does not become the new
	// starting point.
	post(test::mouseEvent(EMIE_MOUSE_MOVED, 0, 20));
	EXPECT_EQ("10,10,210,110", windowRectText(w->getAbsolutePosition()));
	post(test::mouseEvent(EMIE_MOUSE_MOVED, 70, 20));
	// Counted from the last accepted position, 70 - 60 adds 10 to the left edge of 10; counted
	// from the ignored 0 it would have been 80.
	EXPECT_EQ("20,10,220,110", windowRectText(w->getAbsolutePosition()));
}

TEST_F(Window, AMessageBoxLaysItselfOutFromTheSkinSizes)
{
	CGUIMessageBox* box = static_cast<CGUIMessageBox*>(Environment->addMessageBox(L"Note", L"Hello", false,
																				   EMBF_OK | EMBF_CANCEL, Parent));
	ASSERT_NE(nullptr, box);
	const s32 th = box->getMessage()->getTextHeight();
	const s32 h = th + 17 + 75;
	EXPECT_EQ(h, box->getRelativePosition().getHeight());
	EXPECT_EQ((600 - h) / 2, box->getRelativePosition().UpperLeftCorner.Y);
	const s32 w = box->getRelativePosition().getWidth();
	// Each button takes 80 plus a gap of 15, so two take 190; a box 300 wide starts them at 55.
	const s32 x = (w - 2 * 95) / 2;
	const s32 top = 30 + 17 + th;
	EXPECT_EQ(windowRectText(core::rect<s32>(x, top, x + 80, top + 30)), windowRectText(box->getButton(EMBF_OK)->getRelativePosition()));
	EXPECT_EQ(windowRectText(core::rect<s32>(x + 95, top, x + 175, top + 30)),
			  windowRectText(box->getButton(EMBF_CANCEL)->getRelativePosition()));
	EXPECT_EQ(box->getButton(EMBF_OK), Environment->getFocus());
	// A button that was not asked for does not exist.
	EXPECT_EQ(nullptr, box->getButton(EMBF_YES));
}

TEST_F(Window, EscapeOnAYesNoBoxAnswersCancelThroughTheCloseButton)
{
	CGUIMessageBox* box = messageBox(EMBF_YES | EMBF_NO);
	// Held because the answer removes the box, and its parent is read afterwards.
	box->grab();
	post(test::keyEvent(KEY_ESCAPE, true));
	post(test::keyEvent(KEY_ESCAPE, false));
	EXPECT_EQ(1, Parent->count(EGEK_MESSAGEBOX_CANCEL));
	EXPECT_EQ(nullptr, box->getParent());
	box->drop();

	CGUIMessageBox* stays = messageBox(EMBF_OK);
	// Escape comes between Return's press and release, so the release no longer answers OK. Escape
	// itself is not released here, and the box stays.
	post(test::keyEvent(KEY_RETURN, true));
	post(test::keyEvent(KEY_ESCAPE, true));
	post(test::keyEvent(KEY_RETURN, false));
	EXPECT_EQ(0, Parent->count(EGEK_MESSAGEBOX_OK));
	EXPECT_EQ(Parent, stays->getParent());
}

TEST_F(Window, ClickingAnAnswerButtonRemovesTheBoxWhileTheButtonStillHandlesTheRelease)
{
	// The box goes away inside the click its own button reports; nothing may touch it after.
	CGUIMessageBox* box = messageBox(EMBF_OK);
	const core::rect<s32>& ok = box->getButton(EMBF_OK)->getAbsolutePosition();
	// Taken as numbers before the click, since ok refers to a rectangle inside the button that the
	// click removes.
	const s32 x = ok.getCenter().X;
	const s32 y = ok.getCenter().Y;
	press(x, y);
	release(x, y);
	EXPECT_EQ(1, Parent->count(EGEK_MESSAGEBOX_OK));
	// The box was the parent's one child.
	EXPECT_TRUE(Parent->getChildren().empty());
	Environment->drawAll();
}
