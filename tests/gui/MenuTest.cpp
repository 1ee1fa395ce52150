/*
 * Checks layout and event handling of context menus, menu bars and tool bars, and the colour and
 * timing of a fader. Menu items are highlighted by position and then clicked or released on, and a
 * chosen item reaches the parent as EGEK_MENU_ITEM_SELECTED. Bar items can own sub-menus, which
 * are filled through getSubMenu and opened by clicking the bar. The fader works from os::Timer, so
 * the clock has to be set before a fade starts.
 */
#include <gtest/gtest.h>

#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "core/os.h"
#include "gui/CGUIContextMenu.h"
#include "gui/CGUIInOutFader.h"
#include "gui/CGUIMenu.h"
#include "gui/CGUIToolBar.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

// Gives "left,top,right,bottom", so a failed comparison shows the four numbers directly.
std::string menuRectText(const core::rect<s32>& r)
{
	return std::to_string(r.UpperLeftCorner.X) + "," + std::to_string(r.UpperLeftCorner.Y) + "," +
		   std::to_string(r.LowerRightCorner.X) + "," + std::to_string(r.LowerRightCorner.Y);
}

class Menu : public test::WidgetFixture
{
protected:
	IGUIFont* menuFont() const { return Environment->getSkin()->getFont(EGDF_MENU); }
	s32 textHeight() const { return menuFont()->getDimension(L"A").Height; }
	CGUIContextMenu* popup(const core::rect<s32>& r = core::rect<s32>(100, 100, 200, 200))
	{
		return static_cast<CGUIContextMenu*>(Environment->addContextMenu(r, Parent));
	}
	CGUIMenu* bar() { return static_cast<CGUIMenu*>(Environment->addMenu(Parent)); }
};

} // namespace

TEST_F(Menu, ContextMenuItemsStackFromOffsetThreeAndSizeTheMenu)
{
	CGUIContextMenu* m = popup();
	// The menu computes its own height, so the 100 passed to popup does not survive even while it
	// is empty.
	EXPECT_EQ(100, m->getRelativePosition().getWidth());
	EXPECT_EQ(10, m->getRelativePosition().getHeight()) << "3 + 5 raised to 10";
	const s32 h = textHeight();
	m->addItem(L"one");
	m->addItem(L"two");
	m->addItem(L"three");
	EXPECT_EQ(3, m->getItemOffset(0));
	EXPECT_EQ(3 + h, m->getItemOffset(1));
	EXPECT_EQ(3 + 2 * h, m->getItemOffset(2));
	// The 8 is made up of 3 above the first row and 5 below the last.
	EXPECT_EQ(3 * h + 8, m->getRelativePosition().getHeight());
	// The items are now "one", "three" and the separator. The separator still starts at 3 + 2h;
	// its height of 10 shows only in the total below.
	m->removeItem(1);
	m->addSeparator();
	EXPECT_EQ(3 + h, m->getItemOffset(1));
	EXPECT_EQ(3 + 2 * h, m->getItemOffset(2)) << "a separator is 10 high";
	EXPECT_EQ(2 * h + 10 + 8, m->getRelativePosition().getHeight());
	// The widest text sets the menu's width, with 40 added to its measured width.
	m->setItemText(0, L"a rather long menu item text");
	EXPECT_EQ(menuFont()->getDimension(L"a rather long menu item text").Width + 40, m->getRelativePosition().getWidth());
}

TEST_F(Menu, ClicksChooseSkipOrMissItems)
{
	CGUIContextMenu* m = popup();
	m->addItem(L"choose", 7);
	m->addSeparator();
	m->addItem(L"disabled", 8, false);
	m->addItem(L"more", 9, true, true);
	const core::rect<s32>& a = m->getAbsolutePosition();
	const s32 x = a.UpperLeftCorner.X + 30;
	// Item offsets are relative to the menu's top, so the absolute top is added to get a screen
	// position in the middle of the item.
	auto centre = [&](u32 i) { return a.UpperLeftCorner.Y + m->getItemOffset(i) + m->getItemSize(i).Height / 2; };
	// A result of 2 means the click hit the menu without choosing anything, 1 that an item was
	// chosen, and 0, checked after the loop, that it missed the menu. The choosing case runs last,
	// so its effects cannot reach the others.
	const struct
	{
		u32 Item;
		u32 Result;
	} cases[] = {{1, 2}, {2, 2}, {3, 2}, {0, 1}};
	for (const auto& c : cases)
	{
		// Highlighting goes first, just as a mouse move precedes a real click.
		m->highlight(core::position2d<s32>(x, centre(c.Item)), false);
		EXPECT_EQ(c.Result, m->sendClick(core::position2d<s32>(x, centre(c.Item)))) << c.Item;
	}
	EXPECT_EQ(1, Parent->count(EGEK_MENU_ITEM_SELECTED));
	EXPECT_EQ(0u, m->sendClick(core::position2d<s32>(900, 500)));

	EXPECT_EQ(m, Environment->getFocus());
	// Closing takes the menu away from its parent and may release the last reference, so this one
	// keeps the pointer valid for the check.
	m->grab();
	release(900, 500);
	EXPECT_EQ(nullptr, m->getParent()) << "a missed click closes the pop-up";
	m->drop();
}

TEST_F(Menu, ContextMenuItemsComeBackFromAttributes)
{
	CGUIContextMenu* m = popup();
	// The items differ in command id, check mark and enabled state, so a value stored under the
	// wrong index would show up.
	m->addItem(L"first", 3, true, false, true);
	m->addSeparator();
	m->addItem(L"third", 5, false);
	io::IAttributes* a = FileSystem->createEmptyAttributes();
	m->serializeAttributes(a);
	EXPECT_TRUE(a->existsAttribute("Text2"));
	CGUIContextMenu* copy = popup();
	copy->deserializeAttributes(a);
	a->drop();
	ASSERT_EQ(3u, copy->getItemCount());
	EXPECT_STREQ(L"first", copy->getItemText(0));
	EXPECT_TRUE(copy->isItemChecked(0));
	EXPECT_EQ(3, copy->getItemCommandId(0));
	// The separator has an empty text but still takes up an index, which keeps "third" at 2.
	EXPECT_STREQ(L"", copy->getItemText(1));
	EXPECT_FALSE(copy->isItemEnabled(2));
	EXPECT_EQ(5, copy->getItemCommandId(2));
}

TEST_F(Menu, TheBarSpansTheParentAndLaysItsItemsSideBySide)
{
	CGUIMenu* m = bar();
	EXPECT_EQ(textHeight() + 5, m->getRelativePosition().getHeight());
	EXPECT_EQ(1024, m->getRelativePosition().getWidth());
	m->addItem(L"File", -1, true, true);
	m->addSeparator();
	m->addItem(L"Edit", -1, true, true);
	// A bar item is as wide as its text plus 20, and the next item starts right where it ends.
	const s32 fileWidth = menuFont()->getDimension(L"File").Width + 20;
	EXPECT_EQ(0, m->getItemOffset(0));
	EXPECT_EQ(fileWidth, m->getItemOffset(1));
	EXPECT_EQ(fileWidth, m->getItemOffset(2)) << "a separator takes no room";
	EXPECT_EQ(fileWidth, m->getItemSize(0).Width);
}

TEST_F(Menu, ClicksOpenAndCloseSubMenusAndHoverSwitchesThem)
{
	CGUIMenu* m = bar();
	// The fourth argument gives the item a sub-menu, which getSubMenu returns below.
	m->addItem(L"File", -1, true, true);
	m->addItem(L"Edit", -1, true, true);
	IGUIContextMenu* file = m->getSubMenu(0);
	IGUIContextMenu* edit = m->getSubMenu(1);
	file->addItem(L"Open", 11);
	const s32 y = m->getAbsolutePosition().getHeight() / 2;
	const s32 fileX = m->getItemOffset(0) + 5;
	const s32 editX = m->getItemOffset(1) + 5;
	release(fileX, y);
	EXPECT_TRUE(file->isVisible());
	// No click is needed here, since a sub-menu is already open and hovering over another item
	// swaps them.
	post(test::mouseEvent(EMIE_MOUSE_MOVED, editX, y));
	EXPECT_TRUE(edit->isVisible());
	EXPECT_FALSE(file->isVisible());
	release(editX, y);
	EXPECT_FALSE(edit->isVisible()) << "a second click closes";
	post(test::mouseEvent(EMIE_MOUSE_MOVED, fileX, y));
	EXPECT_FALSE(file->isVisible()) << "with none open, moving only highlights";

	release(fileX, y);
	const core::rect<s32>& open = file->getAbsolutePosition();
	// The first row starts 3 below the sub-menu's top, and half the text height more reaches its
	// middle.
	const core::position2d<s32> item(open.UpperLeftCorner.X + 30, open.UpperLeftCorner.Y + 3 + textHeight() / 2);
	// The move highlights "Open" and the release chooses it, which also hides the sub-menu and
	// resets the bar's selection to -1.
	post(test::mouseEvent(EMIE_MOUSE_MOVED, item.X, item.Y));
	release(item.X, item.Y);
	EXPECT_EQ(1, Parent->count(EGEK_MENU_ITEM_SELECTED));
	EXPECT_FALSE(file->isVisible());
	EXPECT_EQ(-1, m->getSelectedItem());
}

TEST_F(Menu, SubMenusKeepTheirWidthThroughEveryLayoutOfTheBar)
{
	// Each layout of the bar used to narrow its sub-menus by 5 pixels.
	CGUIMenu* m = bar();
	m->addItem(L"File", -1, true, true);
	CGUIContextMenu* file = static_cast<CGUIContextMenu*>(m->getSubMenu(0));
	file->addItem(L"Open");
	const s32 width = file->getRelativePosition().getWidth();
	// Each added item lays out the bar again, so a loss of 5 pixels per layout would add up to 20
	// here.
	for (int i = 0; i < 4; ++i)
		m->addItem(L"more");
	EXPECT_EQ(width, file->getRelativePosition().getWidth());
	EXPECT_EQ(m->getRelativePosition().getHeight(), file->getRelativePosition().UpperLeftCorner.Y);
}

TEST_F(Menu, ToolBarsDockBelowTheFullWidthBars)
{
	// All three bars are created without a parent argument and so are siblings; each tool bar has
	// to find the full-width bars already there and dock beneath them.
	CGUIMenu* m = static_cast<CGUIMenu*>(Environment->addMenu());
	const s32 menuHeight = m->getRelativePosition().getHeight();
	const s32 barHeight = Environment->getSkin()->getSize(EGDS_MENU_HEIGHT);
	CGUIToolBar* first = static_cast<CGUIToolBar*>(Environment->addToolBar());
	CGUIToolBar* second = static_cast<CGUIToolBar*>(Environment->addToolBar());
	EXPECT_EQ(menuRectText(core::rect<s32>(0, menuHeight, 1024, menuHeight + barHeight)),
			  menuRectText(first->getRelativePosition()));
	EXPECT_EQ(menuHeight + barHeight, second->getRelativePosition().UpperLeftCorner.Y);

	const auto image = texture("tool", 16, 16);
	// A 16x16 image gives a 24x22 button, 8 wider and 6 higher than the image. The next button
	// starts 3 after the right edge, at 32 + 3 = 35.
	EXPECT_EQ("8,2,32,24", menuRectText(first->addButton(-1, nullptr, nullptr, image)->getRelativePosition()));
	EXPECT_EQ("35,2,59,24", menuRectText(first->addButton(-1, nullptr, nullptr, image)->getRelativePosition()));
	EXPECT_EQ(59, first->getButtonX());
	// x = 500 is far to the right of the last button, which ends at 59, so the bar itself has to
	// consume the press.
	EXPECT_TRUE(first->onEvent(test::mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 500, menuHeight + 5)));
}

TEST_F(Menu, AToolBarButtonWithoutImageTakesTheSizeOfItsCaption)
{
	// Without an image the button got (x, 2)-(0, 0), a 1 x 1 button, and the next one
	// started again at the left.
	CGUIToolBar* bar = static_cast<CGUIToolBar*>(Environment->addToolBar());
	IGUIButton* text = bar->addButton(-1, L"Save");
	const core::dimension2d<s32> d = Environment->getSkin()->getFont(EGDF_BUTTON)->getDimension(L"Save");
	// The margins match those of an image button: the caption's width plus 8 and its height plus
	// 6, starting from (8, 2).
	EXPECT_EQ(menuRectText(core::rect<s32>(8, 2, 16 + d.Width, d.Height + 8)), menuRectText(text->getRelativePosition()));
	IGUIButton* next = bar->addButton(-1, L"Load");
	EXPECT_EQ(text->getRelativePosition().LowerRightCorner.X + 3, next->getRelativePosition().UpperLeftCorner.X);
}

TEST_F(Menu, AFaderIsHalfwayAtHalfTimeAndReadyOnlyAfterTheEnd)
{
	CGUIInOutFader* f = static_cast<CGUIInOutFader*>(Environment->addInOutFader(nullptr, Parent));
	os::Timer::setTime(1000);
	f->fadeOut(1000);
	// Half of 255 is 127.5, cut to 127. Times past the end, such as 2500, stay at 255.
	EXPECT_EQ(127u, f->colorAt(1500).getAlpha());
	EXPECT_EQ(0u, f->colorAt(1000).getAlpha());
	EXPECT_EQ(255u, f->colorAt(2500).getAlpha());
	// The fade ends at 1000 + 1000 = 2000, and at exactly that time it still counts as running.
	os::Timer::setTime(2000);
	EXPECT_FALSE(f->isReady());
	os::Timer::setTime(2001);
	EXPECT_TRUE(f->isReady());

	f->setColor(video::SColor(40, 10, 20, 30));
	// The alpha of 40 is not kept: only red, green and blue are taken over, because the fade
	// determines the alpha.
	EXPECT_EQ(video::SColor(0, 10, 20, 30), f->getColor());
	// A zero duration must not be divided by; at its start time the fade is still fully opaque,
	// and one millisecond later it is over.
	f->fadeIn(0);
	EXPECT_EQ(255u, f->colorAt(2001).getAlpha());
	os::Timer::setTime(2002);
	Driver->Rectangles.clear();
	Environment->drawAll();
	Environment->drawAll();
	EXPECT_TRUE(Driver->Rectangles.empty()) << "a finished fade in draws nothing";
}
