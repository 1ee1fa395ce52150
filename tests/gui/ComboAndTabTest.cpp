/*
 * Exercises the combo box and the tab control through their concrete classes, which give access to
 * the open list and the scroll arrows. The combo box tests open the list with a mouse release and
 * follow selection, change events and focus. The tab control tests cover activation, numbering and
 * scrolling. Both widgets are also written to attributes and read back, including with an
 * alignment name that is not in the list.
 */
#include <gtest/gtest.h>

#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "gui/CGUIComboBox.h"
#include "gui/CGUITab.h"
#include "gui/CGUITabControl.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIFont.h"
#include "gui/IGUIListBox.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

class ComboBox : public test::WidgetFixture
{
protected:
	CGUIComboBox* combo(int items)
	{
		CGUIComboBox* c =
			static_cast<CGUIComboBox*>(Environment->addComboBox(core::rect<s32>(10, 10, 160, 30), Parent));
		for (int i = 0; i < items; ++i)
			c->addItem((L"item " + std::to_wstring(i)).c_str());
		return c;
	}
	// Follows the skin's font, so the expected list heights hold for a font of another size.
	s32 rowHeight() const { return Environment->getSkin()->getFont()->getDimension(L"A").Height + 4; }
};

class TabControl : public test::WidgetFixture
{
protected:
	CGUITabControl* control(s32 width = 400)
	{
		return static_cast<CGUITabControl*>(Environment->addTabControl(core::rect<s32>(0, 0, width, 200), Parent));
	}
};

} // namespace

TEST_F(ComboBox, TheOpenListShowsAtMostFiveRows)
{
	// Each pair is the item count and the rows shown: 8 items are capped at 5 rows, 3 show 3, and
	// an empty box still opens one row high.
	for (const auto& c : {std::make_pair(8, 5), std::make_pair(3, 3), std::make_pair(0, 1)})
	{
		CGUIComboBox* box = combo(c.first);
		// A release over the box opens the list without a press before it.
		release(20, 20);
		ASSERT_NE(nullptr, box->getListBox()) << c.first;
		EXPECT_EQ(c.second * rowHeight(), box->getListBox()->getAbsolutePosition().getHeight()) << c.first;
		EXPECT_EQ(box->getListBox(), Environment->getFocus());
		EXPECT_EQ(30, box->getListBox()->getAbsolutePosition().UpperLeftCorner.Y);
		Environment->setFocus(nullptr);
		box->remove();
	}
}

TEST_F(ComboBox, SelectionFollowsAddsRemovesAndKeys)
{
	CGUIComboBox* box = combo(3);
	EXPECT_EQ(0, box->getSelected());
	// There are only indices 0 to 2, so 5 is ignored and the old selection stays.
	box->setSelected(5);
	EXPECT_EQ(0, box->getSelected());
	box->setSelected(2);
	// Removing an item before the selected one moves the index from 2 to 1, so that it still names
	// "item 2".
	box->removeItem(0);
	EXPECT_EQ(1, box->getSelected());
	EXPECT_STREQ(L"item 2", box->getText());
	// This removes the selected item itself. The selection becomes -1 and the text null, although
	// "item 1" is still in the list.
	box->removeItem(1);
	EXPECT_EQ(-1, box->getSelected());
	EXPECT_EQ(nullptr, box->getText());

	CGUIComboBox* keys = combo(3);
	Environment->setFocus(keys);
	Parent->clear();
	post(test::keyEvent(KEY_UP, true));
	EXPECT_EQ(0, keys->getSelected());
	EXPECT_EQ(0, Parent->count(EGEK_COMBO_BOX_CHANGED));
	// End moves from 0 to 2 and reports once; Down on the last item changes nothing, so the count
	// stays at 1.
	post(test::keyEvent(KEY_END, true));
	post(test::keyEvent(KEY_DOWN, true));
	EXPECT_EQ(2, keys->getSelected());
	EXPECT_EQ(1, Parent->count(EGEK_COMBO_BOX_CHANGED));
}

TEST_F(ComboBox, PickingTheSelectedItemReportsAndFocusLeavingCloses)
{
	CGUIComboBox* box = combo(3);
	release(20, 20);
	ASSERT_NE(nullptr, box->getListBox());
	Parent->clear();
	// The middle of the first row: the list begins at the bottom edge of the box, which is 30.
	// That row is the item already selected.
	const s32 y = 30 + rowHeight() / 2;
	press(20, y);
	release(20, y);
	EXPECT_EQ(nullptr, box->getListBox()) << "a pick closes the list";
	EXPECT_EQ(0, box->getSelected());
	EXPECT_EQ(1, Parent->count(EGEK_COMBO_BOX_CHANGED)) << "reported although nothing changed";

	release(20, 20);
	ASSERT_NE(nullptr, box->getListBox());
	IGUIElement* other = Environment->addButton(core::rect<s32>(500, 500, 520, 520), Parent);
	Environment->setFocus(other);
	EXPECT_EQ(nullptr, box->getListBox());
}

TEST_F(ComboBox, ItemsAndSelectionComeBackFromAttributes)
{
	CGUIComboBox* box = combo(3);
	box->setSelected(2);
	io::IAttributes* a = FileSystem->createEmptyAttributes();
	box->serializeAttributes(a);
	EXPECT_TRUE(a->existsAttribute("Item0Text"));
	EXPECT_TRUE(a->existsAttribute("Item2Text"));
	CGUIComboBox* copy = combo(0);
	copy->deserializeAttributes(a);
	a->drop();
	// Stops the test here if the items were not loaded, before the index 1 is used.
	ASSERT_EQ(3u, copy->getItemCount());
	EXPECT_STREQ(L"item 1", copy->getItem(1));
	EXPECT_EQ(2, copy->getSelected());
}

TEST_F(ComboBox, AlignmentNamesTheListLacksReadAsUpperLeftInTheComboBoxAndTheTabControl)
{
	struct Case
	{
		IGUIElement* element;
		const char* attribute;
	};
	const Case cases[] = {{combo(2), "HTextAlign"}, {combo(2), "VTextAlign"},
		{Environment->addTabControl(core::rect<s32>(0, 100, 300, 300), Parent), "TabVerticalAlignment"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.attribute);
		io::IAttributes* a = FileSystem->createEmptyAttributes();
		c.element->serializeAttributes(a);
		ASSERT_TRUE(a->existsAttribute(c.attribute));
		// A name outside the enumeration; reading it must give a valid value, which the second
		// serialisation shows as "upperLeft".
		a->setAttribute(c.attribute, "sideways");
		c.element->deserializeAttributes(a);
		io::IAttributes* again = FileSystem->createEmptyAttributes();
		c.element->serializeAttributes(again);
		EXPECT_STREQ("upperLeft", again->getEnum(c.attribute));
		again->drop();
		a->drop();
	}
	// Drawing uses the alignments just loaded, so it must cope with them as well.
	Environment->drawAll();
}

TEST_F(TabControl, ActivationShowsOnePageAndReportsChangesOnly)
{
	CGUITabControl* c = control();
	IGUITab* tabs[3] = {c->addTab(L"one"), c->addTab(L"two"), c->addTab(L"three")};
	EXPECT_EQ(0, c->getActiveTab());
	EXPECT_TRUE(tabs[0]->isVisible());
	EXPECT_FALSE(tabs[1]->isVisible());
	Parent->clear();
	EXPECT_TRUE(c->setActiveTab(2));
	EXPECT_TRUE(tabs[2]->isVisible());
	EXPECT_FALSE(tabs[0]->isVisible());
	// True tells that the index is valid, not that anything changed: this repeat adds no event,
	// and 5 gives false and leaves tab 2 active.
	EXPECT_TRUE(c->setActiveTab(2));
	EXPECT_FALSE(c->setActiveTab(5));
	EXPECT_EQ(2, c->getActiveTab());
	EXPECT_EQ(1, Parent->count(EGEK_TAB_CHANGED));
	c->setTabHeight(-4);
	c->setTabExtraWidth(-1);
	EXPECT_EQ(0, c->getTabHeight());
	EXPECT_EQ(0, c->getTabExtraWidth());
	// The later tabs close the gap, so their numbers fall from 1 and 2 to 0 and 1.
	tabs[0]->remove();
	EXPECT_EQ(0, tabs[1]->getNumber());
	EXPECT_EQ(1, tabs[2]->getNumber());
}

TEST_F(TabControl, OverflowingTabsShowArrowsThatScrollWhileTheRestStillOverflows)
{
	CGUITabControl* c = control(300);
	c->addTab(L"tab");
	EXPECT_FALSE(c->getUpButton()->isVisible());
	for (int i = 0; i < 9; ++i)
		c->addTab(L"tab");
	EXPECT_TRUE(c->getUpButton()->isVisible());
	EXPECT_TRUE(c->getDownButton()->isVisible());
	// Ten clicks are more than ten tabs can need, so the position afterwards shows where scrolling
	// stops by itself.
	for (int i = 0; i < 10; ++i)
		c->onEvent(test::makeClick(c->getDownButton()));
	const s32 last = c->getFirstVisibleTab();
	EXPECT_GT(last, 0);
	EXPECT_LT(last, 9) << "stops once the remaining tabs fit";
	for (int i = 0; i < 10; ++i)
		c->onEvent(test::makeClick(c->getUpButton()));
	EXPECT_EQ(0, c->getFirstVisibleTab());
}

TEST_F(TabControl, LoadedTabNumbersTakeTheirSlotCappedAtTheEndAndNoSlotStaysEmpty)
{
	// A number far past the list made empty slots that measuring and drawing walked into.
	CGUITabControl* c = control();
	c->addTab(L"zero");
	IGUITab* one = c->addTab(L"one");
	CGUITab* loaded = new CGUITab(1, Environment, c, core::rect<s32>(0, 0, 10, 10), -1);
	// Gives up the creator's reference; the parent passed to the constructor keeps the tab alive
	// for the calls that follow.
	loaded->drop();
	c->addTab(loaded);
	// The loaded tab asked for slot 1 and got it, which pushes "one" on to slot 2 and renumbers
	// it.
	EXPECT_EQ(loaded, c->getTab(1));
	EXPECT_EQ(one, c->getTab(2));
	EXPECT_EQ(2, one->getNumber());

	CGUITab* far = new CGUITab(1000000, Environment, c, core::rect<s32>(0, 0, 10, 10), -1);
	far->drop();
	c->addTab(far);
	// Three tabs fill slots 0 to 2, so the number 1000000 is cut to 3 and the count becomes 4.
	EXPECT_EQ(4, c->getTabCount());
	EXPECT_EQ(3, far->getNumber());
	for (s32 i = 0; i < c->getTabCount(); ++i)
		EXPECT_NE(nullptr, c->getTab(i)) << i;
	Environment->drawAll();
}
