/*
 * Drives list boxes with key and mouse events and direct calls, then checks the selection, the
 * events the parent received, the scroll bar and the attribute round trip. The selection is an
 * index, with -1 for none, so removing an earlier item has to shift it. Keyboard tests give the
 * box the focus before posting keys, and timing tests move os::Timer between events because the
 * box compares their times.
 */
#include <gtest/gtest.h>

#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "core/os.h"
#include "gui/CGUIListBox.h"
#include "gui/IGUIFont.h"
#include "gui/IGUIScrollBar.h"
#include "tests/gui/WidgetFixture.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

class ListBox : public test::WidgetFixture
{
protected:
	CGUIListBox* box(std::initializer_list<const wchar_t*> items, const core::rect<s32>& r = core::rect<s32>(0, 0, 200, 300))
	{
		CGUIListBox* b = static_cast<CGUIListBox*>(Environment->addListBox(r, Parent));
		for (const wchar_t* item : items)
			b->addItem(item);
		return b;
	}
	// The key code is 0x41 whatever letter is typed, so a search can only find the right item
	// through the character in the event.
	void typeLetter(wchar_t c) { post(test::keyEvent(static_cast<EKEY_CODE>(0x41), true, c)); }
};

} // namespace

TEST_F(ListBox, RemovingItemsKeepsTheSelectionOnTheSameItemOrClearsIt)
{
	// With index 2 selected, removing 0 shifts it to 1, removing 2 clears it and removing 3 leaves
	// it alone. Index 7 lies past the four items, so that removal must change nothing.
	const struct
	{
		s32 Selected;
		u32 Removed;
		s32 After;
	} cases[] = {{2, 0, 1}, {2, 2, -1}, {2, 3, 2}, {-1, 0, -1}, {0, 7, 0}};
	for (const auto& c : cases)
	{
		CGUIListBox* b = box({L"a", L"b", L"c", L"d"});
		b->setSelected(c.Selected);
		b->removeItem(c.Removed);
		EXPECT_EQ(c.After, b->getSelected()) << c.Selected << " " << c.Removed;
		b->remove();
	}
	CGUIListBox* b = box({L"a", L"b", L"c"});
	// An index past the end selects nothing; it is not clamped to the last item.
	b->setSelected(5);
	EXPECT_EQ(-1, b->getSelected());
	Environment->setFocus(b);
	post(test::keyEvent(KEY_END, true));
	EXPECT_EQ(2, b->getSelected());
	b->clear();
	post(test::keyEvent(KEY_UP, true));
	EXPECT_EQ(-1, b->getSelected());
}

TEST_F(ListBox, TheSameLetterTypedAgainCyclesAndAPauseStartsANewSearch)
{
	CGUIListBox* b = box({L"apple", L"banana", L"avocado", L"berry", L"apricot"});
	Environment->setFocus(b);
	typeLetter(L'a');
	EXPECT_EQ(0, b->getSelected());
	os::Timer::setTime(100);
	typeLetter(L'a');
	EXPECT_EQ(2, b->getSelected());
	os::Timer::setTime(200);
	typeLetter(L'a');
	EXPECT_EQ(4, b->getSelected());
	os::Timer::setTime(300);
	typeLetter(L'a');
	EXPECT_EQ(0, b->getSelected()) << "wraps to the top";
	os::Timer::setTime(400);
	// Both "apple" and "apricot" start with "ap", so the selected item has to win over a later
	// match.
	typeLetter(L'p');
	EXPECT_EQ(0, b->getSelected()) << "\"ap\" still matches the selected item";
	os::Timer::setTime(900);
	typeLetter(L'b');
	EXPECT_EQ(1, b->getSelected()) << "500 ms later the buffer starts again";
	// Six letters were typed but only five changes are reported, because the 'p' left the
	// selection at 0.
	EXPECT_EQ(5, Parent->count(EGEK_LISTBOX_CHANGED));
}

TEST_F(ListBox, TheLetterSearchFoldsAsciiCaseOnly)
{
	// Characters 0x20 apart in ASCII letters match; 0x61 and 0x20 (65 apart) do not.
	CGUIListBox* b = box({L" space", L"Apple", L"\u00e9t\u00e9", L"\u00c9cole"});
	Environment->setFocus(b);
	typeLetter(L'a');
	EXPECT_EQ(1, b->getSelected());
	// Moving the clock to 1000 ends the first search; otherwise this letter would extend the "a"
	// already typed.
	os::Timer::setTime(1000);
	typeLetter(L'\u00e9');
	EXPECT_EQ(2, b->getSelected()) << "only the exact non-ASCII letter";
}

TEST_F(ListBox, ASecondReleaseWithin500msReportsSelectedAgain)
{
	CGUIListBox* b = box({L"one", L"two", L"three"});
	const s32 row = b->getItemHeight();
	ASSERT_GT(row, 0);
	// Half a row below the top of the second row, so the click lands on index 1 away from the row
	// edges.
	const s32 y = row + row / 2;
	press(10, y);
	release(10, y);
	os::Timer::setTime(499);
	press(10, y);
	release(10, y);
	// This is exactly 500 ms after the release at 499. The third release is expected to report a
	// plain change again, so the limit itself is already outside the repeat window.
	os::Timer::setTime(999);
	press(10, y);
	release(10, y);
	EXPECT_EQ(1, b->getSelected());
	std::vector<EGUI_EVENT_KIND> reports;
	// Keeps only the two list box kinds in order of arrival, so other events sent to the parent do
	// not disturb the comparison.
	for (EGUI_EVENT_KIND k : Parent->Kinds)
		if (k == EGEK_LISTBOX_CHANGED || k == EGEK_LISTBOX_SELECTED_AGAIN)
			reports.push_back(k);
	EXPECT_EQ((std::vector<EGUI_EVENT_KIND>{EGEK_LISTBOX_CHANGED, EGEK_LISTBOX_SELECTED_AGAIN, EGEK_LISTBOX_CHANGED}),
			  reports);
}

TEST_F(ListBox, TheScrollBarShowsOnlyWhileTheItemsDoNotFit)
{
	CGUIListBox* b = box({}, core::rect<s32>(0, 0, 200, 50));
	b->addItem(L"a");
	EXPECT_FALSE(b->getScrollBar()->isVisible());
	for (int i = 0; i < 10; ++i)
		b->addItem(L"more");
	EXPECT_TRUE(b->getScrollBar()->isVisible());
	b->setSelected(-1);
	EXPECT_EQ(b->getScrollBar()->getMax(), b->getScrollBar()->getPos()) << "an empty selection scrolls to the end";
	b->clear();
	EXPECT_FALSE(b->getScrollBar()->isVisible());
}

TEST_F(ListBox, ItemLabelsCarryDecimalIndicesAndEveryItemComesBack)
{
	// One character per index made names that ended early at 0 and repeated every 256.
	CGUIListBox* b = box({});
	for (int i = 0; i < 300; ++i)
		b->addItem(std::to_wstring(i).c_str());
	b->setItemOverrideColor(257, EGUI_LBC_TEXT, video::SColor(255, 1, 2, 3));
	io::IAttributes* attributes = FileSystem->createEmptyAttributes();
	b->serializeAttributes(attributes);
	EXPECT_TRUE(attributes->existsAttribute("text0"));
	EXPECT_TRUE(attributes->existsAttribute("UseColText299"));
	EXPECT_TRUE(attributes->existsAttribute("ColText257"));

	CGUIListBox* copy = box({});
	copy->deserializeAttributes(attributes);
	// The caller's reference is given up before the checks, so the copy has to hold its own texts
	// and colours.
	attributes->drop();
	ASSERT_EQ(300u, copy->getItemCount());
	EXPECT_STREQ(L"0", copy->getListItem(0));
	EXPECT_STREQ(L"256", copy->getListItem(256));
	EXPECT_TRUE(copy->hasItemOverrideColor(257, EGUI_LBC_TEXT));
	// 257 and 1 are equal modulo 256, so an index cut down to one byte would put the colour here.
	EXPECT_FALSE(copy->hasItemOverrideColor(1, EGUI_LBC_TEXT));
	EXPECT_EQ(video::SColor(255, 1, 2, 3), copy->getItemOverrideColor(257, EGUI_LBC_TEXT));
}

TEST_F(ListBox, AnItemCountBeyondTheStoredAttributesReadsNoItems)
{
	// A file claiming two billion items made the box add empty items until memory ran out.
	io::IAttributes* attributes = FileSystem->createEmptyAttributes();
	attributes->addInt("ItemCount", 2000000000);
	attributes->addString("text0", L"only one");
	test::LogCapture log;
	// The box starts with an item so that the count of 0 below also shows that old items are
	// cleared when the stored count is rejected.
	CGUIListBox* b = box({L"old"});
	b->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_EQ(0u, b->getItemCount());
	EXPECT_TRUE(log.contains("ItemCount: exceeds the attributes stored", ELL_WARNING)) << log.text();
}
