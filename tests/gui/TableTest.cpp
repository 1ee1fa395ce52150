/*
 * Drives the table widget through its interface and through simulated mouse events, then compares
 * rows, selection, column widths and the events that reach the recording parent. Mouse positions
 * are worked out from the table's corner, item height and column widths, since the header takes
 * one item height above the rows. The later tests write a table to attributes, or build such a
 * list by hand, and read it into a second table, including counts too large to accept.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "gui/CGUITable.h"
#include "gui/IGUIFont.h"
#include "gui/IGUIScrollBar.h"
#include "gui/IGUISkin.h"
#include "tests/gui/NameLookupCounter.h"
#include "tests/gui/WidgetFixture.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

class Table : public test::WidgetFixture
{
protected:
	// Adds a further table under Parent on each call. Tables made with the default rectangle lie
	// on top of each other, so clicks are meant for the one made last.
	CGUITable* table(const core::rect<s32>& r = core::rect<s32>(0, 0, 400, 300))
	{
		return static_cast<CGUITable*>(Environment->addTable(r, Parent));
	}
	// Measured with the skin's own font, so the expected widths hold for whichever font the skin
	// has.
	s32 width(const wchar_t* text) const { return Environment->getSkin()->getFont()->getDimension(text).Width; }
	//! One column of the texts, one row each.
	CGUITable* column(std::initializer_list<const wchar_t*> texts)
	{
		CGUITable* t = table();
		t->addColumn(L"name");
		for (const wchar_t* text : texts)
		{
			// The current count as index appends at the end; the row must exist before its text is
			// set.
			t->addRow(static_cast<u32>(t->getRowCount()));
			t->setCellText(static_cast<u32>(t->getRowCount() - 1), 0, text);
		}
		return t;
	}
	// Copies the first column from top to bottom, so a later sort does not change a list already
	// taken.
	std::vector<std::wstring> texts(const CGUITable* t) const
	{
		std::vector<std::wstring> out;
		for (s32 i = 0; i < t->getRowCount(); ++i)
			out.push_back(t->getCellText(static_cast<u32>(i), 0));
		return out;
	}
};

} // namespace

TEST_F(Table, AFreshTableAndItsFirstColumn)
{
	CGUITable* t = table();
	EXPECT_EQ(0, t->getColumnCount());
	EXPECT_EQ(-1, t->getActiveColumn());
	EXPECT_EQ(-1, t->getSelected());
	EXPECT_EQ(-1, t->getSelectedColumn()) << "no column is selected before the first selection";
	EXPECT_EQ(7, t->getDrawFlags());
	EXPECT_FALSE(t->getVerticalScrollBar()->isVisible());
	t->addColumn(L"Caption");
	EXPECT_EQ(0, t->getActiveColumn());
	// A new column is as wide as its caption plus 25; setColumnWidth goes no lower than the
	// caption plus 10.
	EXPECT_EQ(static_cast<u32>(width(L"Caption") + 25), t->getColumnWidth(0));
	t->setColumnWidth(0, 1);
	EXPECT_EQ(static_cast<u32>(width(L"Caption") + 10), t->getColumnWidth(0));

	t->addRow(0);
	t->setCellText(0, 0, L"old");
	// Inserting at index 0 moves the existing cells one column to the right and gives each row an
	// empty cell in front.
	t->addColumn(L"front", 0);
	EXPECT_STREQ(L"old", t->getCellText(0, 1));
	EXPECT_STREQ(L"", t->getCellText(0, 0));
	// An index beyond the end is ignored: with one row, neither adding at 3 nor removing 1 changes
	// the count.
	t->addRow(3);
	EXPECT_EQ(1, t->getRowCount());
	t->removeRow(1);
	EXPECT_EQ(1, t->getRowCount());
}

TEST_F(Table, SortingIsStableByCodePointsAndTheSelectionFollowsItsRow)
{
	CGUITable* t = column({L"b", L"a", L"ab", L"", L"a"});
	// The data marks the two equal texts by their original rows, 1 and 4, since the texts alone
	// could not show which came first.
	t->setCellData(4, 0, reinterpret_cast<void*>(4));
	t->setCellData(1, 0, reinterpret_cast<void*>(1));
	t->orderRows(0, EGOM_ASCENDING);
	EXPECT_EQ((std::vector<std::wstring>{L"", L"a", L"a", L"ab", L"b"}), texts(t));
	EXPECT_EQ(reinterpret_cast<void*>(1), t->getCellData(1, 0)) << "equal texts keep their order";
	EXPECT_EQ(reinterpret_cast<void*>(4), t->getCellData(2, 0));
	t->orderRows(0, EGOM_DESCENDING);
	EXPECT_EQ((std::vector<std::wstring>{L"b", L"ab", L"a", L"a", L""}), texts(t));
	// Descending is not the ascending list reversed: row 1 still comes before row 4 among the
	// equal texts.
	EXPECT_EQ(reinterpret_cast<void*>(1), t->getCellData(2, 0));

	CGUITable* s = column({L"c", L"b", L"a"});
	// Swapping a row with itself and removing a row that does not exist must leave the three rows
	// as they are.
	s->swapRows(0, 0);
	s->removeRow(5);
	// Select "c" by a release on the first row.
	press(10, s->getAbsolutePosition().UpperLeftCorner.Y + s->getItemHeight() + 3);
	// One item height skips the header and 3 more pixels land in row 0.
	release(10, s->getAbsolutePosition().UpperLeftCorner.Y + s->getItemHeight() + 3);
	ASSERT_EQ(0, s->getSelected());
	s->orderRows(0, EGOM_ASCENDING);
	// "c" moves from row 0 to row 2, and the selected index moves with it.
	EXPECT_EQ(2, s->getSelected());
	EXPECT_STREQ(L"c", s->getCellText(static_cast<u32>(s->getSelected()), 0));
}

TEST_F(Table, HeaderClicksOrderByTheColumnsMode)
{
	CGUITable* t = column({L"b", L"a", L"c"});
	t->addColumn(L"custom");
	t->setColumnOrdering(0, EGCO_ASCEND_DESCEND);
	t->setColumnOrdering(1, EGCO_CUSTOM);
	// Three pixels below the top edge lies in the header.
	const s32 y = t->getAbsolutePosition().UpperLeftCorner.Y + 3;
	// Column 0 is active from the start, so the first press already sorts; the second turns the
	// direction round.
	press(5, y);
	EXPECT_EQ(EGOM_ASCENDING, t->getActiveColumnOrdering());
	EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), texts(t));
	press(5, y);
	EXPECT_EQ(EGOM_DESCENDING, t->getActiveColumnOrdering());
	EXPECT_EQ((std::vector<std::wstring>{L"c", L"b", L"a"}), texts(t));

	Parent->clear();
	// Ten pixels past the width of column 0 hit the header of the custom column.
	const s32 customX = static_cast<s32>(t->getColumnWidth(0)) + 10;
	press(customX, y);
	// The first press sends two events, one for the new active column and one for the order. The
	// second finds the column active and adds one, which makes 3.
	EXPECT_EQ(2, Parent->count(EGEK_TABLE_HEADER_CHANGED)) << "made active and asked to order";
	press(customX, y);
	EXPECT_EQ(3, Parent->count(EGEK_TABLE_HEADER_CHANGED));
	EXPECT_EQ(EGOM_NONE, t->getActiveColumnOrdering());
}

TEST_F(Table, CellTextsAreCutToTheColumnWithDots)
{
	CGUITable* t = column({});
	// Wider than the lower bound of the name plus 10, so the width is taken as given and leaves
	// room for about six letters.
	t->setColumnWidth(0, static_cast<u32>(width(L"name") + 10 + width(L"abcdef")));
	t->addRow(0);
	const struct
	{
		const wchar_t* Text;
		// A line feed forces the cut even where the text would fit, since a cell shows a single
		// line.
		bool Cut;
	} cases[] = {{L"abc", false}, {L"a much longer text than fits", true}, {L"ab\ncd", true}, {L"\nx", true}};
	for (const auto& c : cases)
	{
		t->setCellText(0, 0, c.Text);
		const std::wstring shown = t->getCellDisplayText(0, 0);
		if (!c.Cut)
		{
			EXPECT_EQ(std::wstring(c.Text), shown);
			continue;
		}
		// Stops here on a shorter text, because size() - 3 would wrap round below.
		ASSERT_GE(shown.size(), 3u) << shown.size();
		EXPECT_EQ(L"...", shown.substr(shown.size() - 3));
		// What stands before the dots must be the beginning of the cell's own text.
		EXPECT_EQ(std::wstring(c.Text).compare(0, shown.size() - 3, shown.substr(0, shown.size() - 3)), 0);
	}
	t->setCellText(0, 0, L"ab\ncd");
	EXPECT_STREQ(L"...", t->getCellDisplayText(0, 0)) << "a short part before the line feed leaves only the dots";
}

TEST_F(Table, TheVerticalBarAppearsWithTheOverflowAsItsMaximum)
{
	CGUITable* t = table(core::rect<s32>(0, 0, 200, 63));
	t->addColumn(L"x");
	const s32 ih = t->getItemHeight();
	for (int i = 0; i < 5; ++i)
		t->addRow(0);
	// The rows get what is left below the header and 2 pixels of border. With an item height of 20
	// that is 41; five rows need 100, so the bar's maximum is 59.
	const s32 client = 63 - ih - 2;
	// Makes sure the skin's font gives rows tall enough to overflow; otherwise the checks below
	// would mean nothing.
	ASSERT_GT(5 * ih, client);
	EXPECT_TRUE(t->getVerticalScrollBar()->isVisible());
	EXPECT_FALSE(t->getHorizontalScrollBar()->isVisible());
	EXPECT_EQ(5 * ih - client, t->getVerticalScrollBar()->getMax());
	EXPECT_EQ(0, t->getVerticalScrollBar()->getPos());
	post(test::mouseEvent(EMIE_MOUSE_WHEEL, 50, 30, -1.0f));
	// One wheel step towards the user scrolls down by 10.
	EXPECT_EQ(10, t->getVerticalScrollBar()->getPos());
}

TEST_F(Table, AColumnSelectedAgainIsComparedWithThePreviousColumn)
{
	// "Selected again" was reported whenever the new column was column 1.
	CGUITable* t = column({L"r"});
	t->addColumn(L"two");
	t->addColumn(L"three");
	t->setSelectableColumn(true);
	const s32 y = t->getAbsolutePosition().UpperLeftCorner.Y + t->getItemHeight() + 4;
	const s32 second = static_cast<s32>(t->getColumnWidth(0)) + 5;
	const s32 third = second + static_cast<s32>(t->getColumnWidth(1));
	std::vector<EGUI_EVENT_KIND> kinds;
	// Two clicks on each column: the first reports a change, the second a repeat. Ending on column
	// 2 shows that the repeat does not depend on a particular column number.
	for (s32 x : {second, second, third, third})
	{
		// Cleared before each click, so the last recorded kind belongs to this click.
		Parent->clear();
		press(x, y);
		release(x, y);
		kinds.push_back(Parent->Kinds.back());
	}
	EXPECT_EQ((std::vector<EGUI_EVENT_KIND>{EGEK_TABLE_CHANGED, EGEK_TABLE_SELECTED_AGAIN, EGEK_TABLE_CHANGED,
											EGEK_TABLE_SELECTED_AGAIN}),
			  kinds);
	EXPECT_EQ(2, t->getSelectedColumn());
}

TEST_F(Table, DraggingAHeaderBorderResizesDownToTheName)
{
	CGUITable* t = column({L"x"});
	// The right border of the first column, one pixel further in for the table's frame.
	const s32 border = t->getAbsolutePosition().UpperLeftCorner.X + 1 + static_cast<s32>(t->getColumnWidth(0));
	const s32 y = t->getAbsolutePosition().UpperLeftCorner.Y + 3;
	press(border - 2, y);
	// Pressed at border - 2 and moved to border + 28, the mouse has gone 30 to the right, and the
	// width grows by 30.
	post(test::mouseEvent(EMIE_MOUSE_MOVED, border + 28, y));
	EXPECT_EQ(static_cast<u32>(width(L"name") + 25 + 30), t->getColumnWidth(0));
	// The far left asks for less than the name needs, so the width stops at the name plus 10.
	post(test::mouseEvent(EMIE_MOUSE_MOVED, 0, y));
	EXPECT_EQ(static_cast<u32>(width(L"name") + 10), t->getColumnWidth(0));
	release(0, y);
}

TEST_F(Table, ReadingAStoredTableLooksUpAFixedNumberOfNamesWhateverItsSize)
{
	struct Size
	{
		u32 columns;
		u32 rows;
	};
	std::vector<u32> lookups;
	// The sizes hold 6 and 1,200 cells; a lookup by name per cell would make the two counts differ
	// widely.
	for (const Size& size : {Size{2, 3}, Size{30, 40}})
	{
		CGUITable* t = table();
		for (u32 c = 0; c < size.columns; ++c)
			t->addColumn((L"c" + std::to_wstring(c)).c_str());
		for (u32 r = 0; r < size.rows; ++r)
		{
			t->addRow(r);
			for (u32 c = 0; c < size.columns; ++c)
				t->setCellText(r, c, (std::to_wstring(r) + L"/" + std::to_wstring(c)).c_str(), video::SColor(255, r, c, 7));
		}
		test::CNameLookupCounter* a = new test::CNameLookupCounter();
		t->serializeAttributes(a);
		// Writing is over; from here the counter sees the reading alone.
		a->Lookups = 0;
		CGUITable* copy = table();
		copy->deserializeAttributes(a);
		lookups.push_back(a->Lookups);
		a->drop();
		ASSERT_EQ(static_cast<s32>(size.columns), copy->getColumnCount());
		ASSERT_EQ(static_cast<s32>(size.rows), copy->getRowCount());
		// The last cell is the one to go wrong if reading by position slips anywhere before it.
		const u32 r = size.rows - 1, c = size.columns - 1;
		EXPECT_EQ(std::to_wstring(r) + L"/" + std::to_wstring(c), copy->getCellText(r, c));
		EXPECT_EQ(t->getColumnWidth(c), copy->getColumnWidth(c));
	}
	EXPECT_EQ(lookups[0], lookups[1]) << "1,200 cells took as many name lookups as 6";
}

TEST_F(Table, MoreCellsThanStoredAttributesAreRefused)
{
	CGUITable* t = column({L"a", L"b"});
	io::IAttributes* a = FileSystem->createEmptyAttributes();
	t->serializeAttributes(a);
	// Each count alone is within the attributes present; their product is not.
	const s32 most = a->getAttributeCount();
	a->setAttribute("ColumnCount", most);
	a->setAttribute("RowCount", most);
	test::LogCapture log;
	CGUITable* copy = table();
	copy->deserializeAttributes(a);
	a->drop();
	// The columns are still made; it is the rows that are given up, with a warning.
	EXPECT_EQ(most, copy->getColumnCount());
	EXPECT_EQ(0, copy->getRowCount());
	EXPECT_TRUE(log.contains("no rows are read", ELL_WARNING)) << log.text();
	// A table with columns but no rows must also draw.
	Environment->drawAll();
}

TEST_F(Table, ManyTallStoredRowsAndWideColumnsAddUpWithinRange)
{
	// Each padding and width at the stored bound, and as many rows, or columns, as the list
	// has attributes: their totals pass the 32-bit range.
	const struct
	{
		const char* Count;
		s32 Many;
	} sizes[] = {{"RowCount", 66000}, {"ColumnCount", 132000}};
	for (const auto& size : sizes)
	{
		io::IAttributes* a = FileSystem->createEmptyAttributes();
		a->addInt(size.Count, size.Many);
		a->addInt("CellHeightPadding", 1 << 14);
		// These serve both rounds. With ColumnCount they are the widths, and 132,000 * 16,384 =
		// 2,162,688,000 lies above the largest s32, 2,147,483,647. With RowCount they merely make
		// the list long enough for that many rows to be accepted.
		for (s32 i = 0; i < size.Many; ++i)
			a->addInt(("Column" + std::to_string(i) + "width").c_str(), 1 << 14);
		CGUITable* copy = table();
		copy->deserializeAttributes(a);
		a->drop();
		const bool rows = std::string(size.Count) == "RowCount";
		// The count that is not stored reads as 0.
		EXPECT_EQ(rows ? size.Many : 0, copy->getRowCount()) << size.Count;
		EXPECT_EQ(rows ? 0 : size.Many, copy->getColumnCount()) << size.Count;
		Environment->drawAll();
		// Taken out before the next round, so that drawAll there draws the new table alone.
		copy->remove();
	}
}

TEST_F(Table, ColumnsRowsAndCellsComeBackFromAttributes)
{
	CGUITable* t = column({L"first", L"second"});
	t->addColumn(L"other");
	t->setCellText(1, 1, L"cell", video::SColor(255, 9, 8, 7));
	t->setColumnOrdering(1, EGCO_DESCEND);
	io::IAttributes* a = FileSystem->createEmptyAttributes();
	t->serializeAttributes(a);
	// Stored tables depend on these exact names, including the small c of "cell"; renaming one in
	// both writing and reading would still pass the checks on the copy.
	EXPECT_TRUE(a->existsAttribute("Column1OrderingMode"));
	EXPECT_TRUE(a->existsAttribute("Row1cell1text"));
	CGUITable* copy = table();
	copy->deserializeAttributes(a);
	// Released before the copy is checked, so the copy has to stand on its own data.
	a->drop();
	ASSERT_EQ(2, copy->getColumnCount());
	ASSERT_EQ(2, copy->getRowCount());
	EXPECT_STREQ(L"second", copy->getCellText(1, 0));
	EXPECT_STREQ(L"cell", copy->getCellText(1, 1));
	EXPECT_EQ(t->getColumnWidth(1), copy->getColumnWidth(1));
}
