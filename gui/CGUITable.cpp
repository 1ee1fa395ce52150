/*
 * Shows rows of text cells under a header whose columns can be sorted, resized and selected, with
 * scroll bars that appear on demand. Rows and Columns change together: a row has one cell for each
 * column, and cell access and drawing depend on that. Adding or removing either refreshes the
 * totals and ends in checkScrollbars. Mouse events go from onEvent to onMouse, where a press tries
 * the scroll bars, column borders, header and rows in that order. Drawing and hit testing use the
 * same origin and scroll shifts, so a change to one needs the other.
 */
#include "gui/CGUITable.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "gui/GUIEvent.h"
#include "gui/GUIIndexedName.h"
#include "gui/GUIItemCount.h"
#include "gui/GUIRect.h"
#include "gui/GUIStoredGeometry.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUIScrollBar.h"
#include "gui/IGUISkin.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace gui
{

// In both lists the position of a name is its enum value, because the reading code casts the
// position found straight to the enum. A new mode needs its name at the matching place before the
// closing nullptr.
const char* const GUIColumnOrderingNames[] = {"none", "custom", "ascend", "descend", "ascend_descend", nullptr};
const char* const GUIOrderingModeNames[] = {"none", "ascending", "descending", nullptr};

namespace
{

//! Code point order; a proper prefix is smaller.
bool tableTextLess(const core::stringw& a, const core::stringw& b)
{
	// The casts matter because wchar_t is signed on some platforms, where high values would
	// otherwise sort before the letters. Upper case comes before lower case, as Z is 90 and a is
	// 97.
	return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
										[](wchar_t x, wchar_t y) { return static_cast<u32>(x) < static_cast<u32>(y); });
}

//! The rows' height or the columns' width in all: stored tables may hold more than the
//! 32-bit range can add up, and the scroll bars compute with the total.
s32 totalLength(s64 length) { return static_cast<s32>(std::min<s64>(length, 1 << 30)); }

} // namespace

CGUITable::CGUITable(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle,
					 bool clip, bool drawBack, bool moveOverSelect)
	: IGUITable(environment, parent, id, rectangle), Font(nullptr), VerticalScrollBar(nullptr),
	  HorizontalScrollBar(nullptr), Clip(clip), DrawBack(drawBack), MoveOverSelect(moveOverSelect), Selecting(false),
	  CurrentResizedColumn(-1), ResizeStart(0), ResizableColumns(true), SelectColumn(false), ItemHeight(0),
	  TotalItemHeight(0), TotalItemWidth(0), Selected(-1), SelectedColumn(-1), CellHeightPadding(2),
	  CellWidthPadding(5), ActiveTab(-1), CurrentOrdering(EGOM_NONE), DrawFlags(EGTDF_ROWS | EGTDF_COLUMNS | EGTDF_ACTIVE_ROW)
{
	// Both bars must exist before refreshControls, which calls methods on them. The 100 by 100
	// rectangles last until checkScrollbars shows a bar and places it.
	VerticalScrollBar = Environment->addScrollBar(false, core::rect<s32>(0, 0, 100, 100), this, -1);
	HorizontalScrollBar = Environment->addScrollBar(true, core::rect<s32>(0, 0, 100, 100), this, -1);
	for (IGUIScrollBar* bar : {VerticalScrollBar, HorizontalScrollBar})
	{
		// Paired with the drops in the destructor, so the two pointers stay valid for the table's
		// lifetime.
		bar->grab();
		bar->setNotClipped(false);
		bar->setSubElement(true);
	}
	refreshControls();
}

CGUITable::~CGUITable()
{
	VerticalScrollBar->drop();
	HorizontalScrollBar->drop();
	if (Font)
		Font->drop();
}

// Hiding both bars first makes checkScrollbars treat a bar it shows as new, so scrolling starts
// again at 0.
void CGUITable::refreshControls()
{
	updateAbsolutePosition();
	VerticalScrollBar->setVisible(false);
	HorizontalScrollBar->setVisible(false);
	recalculateHeights();
	recalculateWidths();
}

void CGUITable::recalculateWidths()
{
	// Summed in 64 bits, because totalLength has to see the true sum before it can cap it.
	s64 width = 0;
	for (const Column& c : Columns)
		width += c.Width;
	TotalItemWidth = totalLength(width);
	checkScrollbars();
}

// ItemHeight is worked out again only when the skin's font differs from the one held in Font. A
// new padding alone has no effect here, which is why deserializeAttributes clears Font first.
// Without a font, ItemHeight is 0.
void CGUITable::recalculateHeights()
{
	TotalItemHeight = 0;
	IGUISkin* skin = Environment->getSkin();
	IGUIFont* font = skin ? skin->getFont() : nullptr;
	if (font != Font)
	{
		if (Font)
			Font->drop();
		Font = font;
		ItemHeight = 0;
		if (Font)
		{
			// A font 12 pixels high with the default padding of 2 gives rows of 16.
			ItemHeight = Font->getDimension(L"A").Height + CellHeightPadding * 2;
			Font->grab();
		}
	}
	// The factors are widened before they are multiplied. 100000000 rows of 20 pixels make
	// 2000000000, which totalLength cuts to 1073741824.
	TotalItemHeight = totalLength(static_cast<s64>(ItemHeight) * static_cast<s64>(Rows.size()));
	checkScrollbars();
}

// Decides from the totals which bars are needed, then places them. The earlier visibility is
// remembered so that a bar that was already showing keeps its position while a newly shown one
// starts at 0.
void CGUITable::checkScrollbars()
{
	IGUISkin* skin = Environment->getSkin();
	if (!HorizontalScrollBar || !VerticalScrollBar || !skin)
		return;
	const s32 s = skin->getSize(EGDS_SCROLLBAR_SIZE);
	const bool wasHorizontal = HorizontalScrollBar->isVisible();
	const bool wasVertical = VerticalScrollBar->isVisible();
	HorizontalScrollBar->setVisible(false);
	VerticalScrollBar->setVisible(false);

	const s32 w = AbsoluteRect.LowerRightCorner.X - (AbsoluteRect.UpperLeftCorner.X + 1);
	s32 bottom = AbsoluteRect.LowerRightCorner.Y;
	if (TotalItemWidth > w)
	{
		bottom -= s;
		HorizontalScrollBar->setVisible(true);
		HorizontalScrollBar->setMax(TotalItemWidth - w);
	}
	// The header takes one ItemHeight off the visible height. In a table 100 pixels high with rows
	// of 20 and no horizontal bar, h is 78, so four rows (80) bring up the vertical bar with a
	// maximum of 2.
	const s32 h = bottom - AbsoluteRect.UpperLeftCorner.Y - ItemHeight - 2;
	if (TotalItemHeight > h)
	{
		VerticalScrollBar->setVisible(true);
		VerticalScrollBar->setMax(TotalItemHeight - h);
		// The vertical bar takes s pixels of width, which can make columns that fitted too wide.
		// With w at 199, s at 16 and a total of 190, the limit falls to 183 and the horizontal bar
		// appears with a maximum of 7.
		if (!HorizontalScrollBar->isVisible() && TotalItemWidth > w - s)
		{
			HorizontalScrollBar->setVisible(true);
			HorizontalScrollBar->setMax(TotalItemWidth - (w - s));
		}
	}

	const s32 W = RelativeRect.getWidth();
	const s32 H = RelativeRect.getHeight();
	// When both bars show, each stops s pixels short so that they do not overlap in the corner.
	const bool both = VerticalScrollBar->isVisible() && HorizontalScrollBar->isVisible();
	if (VerticalScrollBar->isVisible())
	{
		if (!wasVertical)
			VerticalScrollBar->setPos(0);
		VerticalScrollBar->setRelativePosition(core::rect<s32>(W - s, 1, W - 1, H - 1 - (both ? s : 0)));
	}
	if (HorizontalScrollBar->isVisible())
	{
		if (!wasHorizontal)
			HorizontalScrollBar->setPos(0);
		HorizontalScrollBar->setRelativePosition(core::rect<s32>(1, H - s, W - 1 - (both ? s : 0), H - 1));
	}
}

// An index outside the existing columns, such as -1, appends. The rows get an empty cell at the
// same place, which keeps cells lined up with their columns.
void CGUITable::addColumn(const wchar_t* caption, s32 columnIndex)
{
	Column column;
	column.Name = caption ? caption : L"";
	// A caption 40 pixels wide with a padding of 5 gives 40 + 10 + 15 = 65.
	column.Width = static_cast<u32>((Font ? Font->getDimension(column.Name.c_str()).Width : 0) +
									CellWidthPadding * 2 + 15);
	if (IGUISkin* skin = Environment->getSkin())
		column.TextColor = skin->getColor(EGDC_BUTTON_TEXT);
	if (columnIndex >= 0 && columnIndex < static_cast<s32>(Columns.size()))
	{
		Columns.insert(Columns.begin() + columnIndex, column);
		for (Row& row : Rows)
			row.Items.insert(row.Items.begin() + columnIndex, Cell());
	}
	else
	{
		Columns.push_back(column);
		for (Row& row : Rows)
			row.Items.push_back(Cell());
	}
	if (ActiveTab == -1)
		ActiveTab = 0;
	recalculateWidths();
}

void CGUITable::removeColumn(u32 columnIndex)
{
	if (columnIndex < Columns.size())
	{
		Columns.erase(Columns.begin() + columnIndex);
		for (Row& row : Rows)
			row.Items.erase(row.Items.begin() + columnIndex);
	}
	// Removing the active column or one to its left makes the first column active, or none (-1)
	// when no columns remain. With column 2 active, removing column 1 leaves column 0 active.
	if (static_cast<s32>(columnIndex) <= ActiveTab)
		ActiveTab = Columns.empty() ? -1 : 0;
	recalculateWidths();
}

// With doOrder the column's own mode picks the ordering and the rows are sorted; without it the
// column just becomes active. EGCO_CUSTOM leaves the sorting to the parent, which is told through
// EGEK_TABLE_HEADER_CHANGED.
bool CGUITable::setActiveColumn(s32 idx, bool doOrder)
{
	if (idx < 0 || idx >= static_cast<s32>(Columns.size()))
		return false;
	const bool changed = ActiveTab != idx;
	ActiveTab = idx;
	if (doOrder)
	{
		switch (Columns[idx].OrderingMode)
		{
		case EGCO_CUSTOM:
			CurrentOrdering = EGOM_NONE;
			reportToParent(this, EGEK_TABLE_HEADER_CHANGED);
			break;
		case EGCO_ASCEND:
			CurrentOrdering = EGOM_ASCENDING;
			break;
		case EGCO_DESCEND:
			CurrentOrdering = EGOM_DESCENDING;
			break;
		case EGCO_ASCEND_DESCEND:
			// Repeated clicks on one header alternate. From EGOM_NONE the first result is
			// ascending.
			CurrentOrdering = CurrentOrdering == EGOM_ASCENDING ? EGOM_DESCENDING : EGOM_ASCENDING;
			break;
		default:
			CurrentOrdering = EGOM_NONE;
			break;
		}
		// With EGOM_NONE this returns without moving a row.
		orderRows(getActiveColumn(), CurrentOrdering);
	}
	if (changed)
		reportToParent(this, EGEK_TABLE_HEADER_CHANGED);
	return true;
}

u32 CGUITable::getColumnWidth(u32 columnIndex) const
{
	return columnIndex < Columns.size() ? Columns[columnIndex].Width : 0;
}

void CGUITable::setColumnWidth(u32 columnIndex, u32 width)
{
	if (columnIndex < Columns.size())
	{
		// The caption and its padding always fit: asking for 30 with a caption of 40 and a padding
		// of 5 gives 50.
		const u32 minimum = static_cast<u32>(
			(Font ? Font->getDimension(Columns[columnIndex].Name.c_str()).Width : 0) + CellWidthPadding * 2);
		Columns[columnIndex].Width = width >= minimum ? width : minimum;
		// The display text was cut for the old width, so it is built again from the full text.
		for (Row& row : Rows)
			breakText(row.Items[columnIndex].Text, row.Items[columnIndex].BrokenText, Columns[columnIndex].Width);
	}
	recalculateWidths();
}

// No row moves here; the mode takes effect when setActiveColumn next runs with doOrder for this
// column.
void CGUITable::setColumnOrdering(u32 columnIndex, EGUI_COLUMN_ORDERING mode)
{
	if (columnIndex < Columns.size())
		Columns[columnIndex].OrderingMode = mode;
}

// rowIndex may equal the row count, which appends; a larger one is ignored. The new row gets its
// cells at once to match the columns.
void CGUITable::addRow(u32 rowIndex)
{
	if (rowIndex > Rows.size())
		return;
	Row row;
	row.Items.resize(Columns.size());
	Rows.insert(Rows.begin() + rowIndex, row);
	recalculateHeights();
}

void CGUITable::removeRow(u32 rowIndex)
{
	if (rowIndex >= Rows.size())
		return;
	Rows.erase(Rows.begin() + rowIndex);
	// Keeps the selection inside the table. If the only row was selected, Selected becomes -1.
	if (Selected >= static_cast<s32>(Rows.size()))
		Selected = static_cast<s32>(Rows.size()) - 1;
	recalculateHeights();
}

void CGUITable::clearRows()
{
	Rows.clear();
	VerticalScrollBar->setPos(0);
	recalculateHeights();
}

void CGUITable::clear()
{
	Rows.clear();
	Columns.clear();
	VerticalScrollBar->setPos(0);
	HorizontalScrollBar->setPos(0);
	recalculateHeights();
	recalculateWidths();
}

void CGUITable::swapRows(u32 rowIndexA, u32 rowIndexB)
{
	if (rowIndexA >= Rows.size() || rowIndexB >= Rows.size())
		return;
	std::swap(Rows[rowIndexA], Rows[rowIndexB]);
	// The selection stays with the row's content: with row 1 selected, swapping rows 1 and 4
	// selects row 4.
	if (Selected == static_cast<s32>(rowIndexA))
		Selected = static_cast<s32>(rowIndexB);
	else if (Selected == static_cast<s32>(rowIndexB))
		Selected = static_cast<s32>(rowIndexA);
}

// A columnIndex of -1 means the active column, which may itself be -1, hence the range check after
// it. Sorting indexes first and moving the rows afterwards lets Selected be mapped to its row's
// new place.
void CGUITable::orderRows(s32 columnIndex, EGUI_ORDERING_MODE mode)
{
	if (columnIndex == -1)
		columnIndex = getActiveColumn();
	if (columnIndex < 0 || columnIndex >= static_cast<s32>(Columns.size()))
		return;
	if (mode != EGOM_ASCENDING && mode != EGOM_DESCENDING)
		return;
	// A stable sort of row indexes: equal texts keep their order, as the pairwise swaps of
	// the original order did, in O(n log n).
	std::vector<u32> order(Rows.size());
	std::iota(order.begin(), order.end(), 0u);
	const u32 c = static_cast<u32>(columnIndex);
	// Descending order swaps the arguments instead of negating the result. A negated less-than
	// would call equal texts smaller than each other, which std::stable_sort does not allow.
	if (mode == EGOM_ASCENDING)
		std::stable_sort(order.begin(), order.end(),
						 [&](u32 a, u32 b) { return tableTextLess(Rows[a].Items[c].Text, Rows[b].Items[c].Text); });
	else
		std::stable_sort(order.begin(), order.end(),
						 [&](u32 a, u32 b) { return tableTextLess(Rows[b].Items[c].Text, Rows[a].Items[c].Text); });
	// order holds each index once, so no row is moved from twice. Texts c, a, b with row 0
	// selected give the order 1, 2, 0, and Selected becomes 2. A Selected of -1 matches no index
	// and stays.
	std::vector<Row> sorted;
	sorted.reserve(Rows.size());
	s32 selected = Selected;
	for (std::size_t i = 0; i < order.size(); ++i)
	{
		sorted.push_back(std::move(Rows[order[i]]));
		if (static_cast<s32>(order[i]) == Selected)
			selected = static_cast<s32>(i);
	}
	Rows.swap(sorted);
	Selected = selected;
}

// Checking the column against Columns is enough for a lookup in Items, because rows are kept at
// one cell per column.
bool CGUITable::cellValid(u32 rowIndex, u32 columnIndex) const
{
	return rowIndex < Rows.size() && columnIndex < Columns.size();
}

void CGUITable::setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text)
{
	if (!cellValid(rowIndex, columnIndex))
		return;
	Cell& cell = Rows[rowIndex].Items[columnIndex];
	cell.Text = text ? text : L"";
	breakText(cell.Text, cell.BrokenText, Columns[columnIndex].Width);
	// With a skin, a colour set earlier is replaced by the default; the overload below takes the
	// colour from the caller.
	if (IGUISkin* skin = Environment->getSkin())
		cell.Color = skin->getColor(EGDC_BUTTON_TEXT);
}

void CGUITable::setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text, video::SColor color)
{
	if (!cellValid(rowIndex, columnIndex))
		return;
	Cell& cell = Rows[rowIndex].Items[columnIndex];
	cell.Text = text ? text : L"";
	breakText(cell.Text, cell.BrokenText, Columns[columnIndex].Width);
	cell.Color = color;
}

void CGUITable::setCellData(u32 rowIndex, u32 columnIndex, void* data)
{
	// The pointer is stored as it is and handed back by getCellData.
	if (cellValid(rowIndex, columnIndex))
		Rows[rowIndex].Items[columnIndex].Data = data;
}

void CGUITable::setCellColor(u32 rowIndex, u32 columnIndex, video::SColor color)
{
	if (cellValid(rowIndex, columnIndex))
		Rows[rowIndex].Items[columnIndex].Color = color;
}

// Returns the full text, while getCellDisplayText returns the one cut to the column width. Both
// give nullptr for an invalid cell. The result points into the table's own string, so do not keep
// it across a change to the table.
const wchar_t* CGUITable::getCellText(u32 rowIndex, u32 columnIndex) const
{
	return cellValid(rowIndex, columnIndex) ? Rows[rowIndex].Items[columnIndex].Text.c_str() : nullptr;
}

const wchar_t* CGUITable::getCellDisplayText(u32 rowIndex, u32 columnIndex) const
{
	return cellValid(rowIndex, columnIndex) ? Rows[rowIndex].Items[columnIndex].BrokenText.c_str() : nullptr;
}

void* CGUITable::getCellData(u32 rowIndex, u32 columnIndex) const
{
	return cellValid(rowIndex, columnIndex) ? Rows[rowIndex].Items[columnIndex].Data : nullptr;
}

// Builds the single line that is drawn for a cell. Reading stops at a line break or at the
// character that takes the summed widths past the cell's inner width, and a text cut short ends in
// dots. If Font or the skin's font is missing, brokenText is left as it was.
void CGUITable::breakText(const core::stringw& text, core::stringw& brokenText, u32 cellWidth)
{
	IGUISkin* skin = Environment->getSkin();
	IGUIFont* font = skin ? skin->getFont() : nullptr;
	if (!Font || !font)
		return;
	// A column 65 wide with a padding of 5 leaves 55 pixels for text.
	const s32 maxLength = static_cast<s32>(cellWidth) - CellWidthPadding * 2;
	const s32 maxLengthDots = maxLength - font->getDimension(L"...").Width;
	core::stringw line;
	core::stringw lineDots;
	u32 pos = 0;
	std::size_t i = 0;
	for (; i < text.size(); ++i)
	{
		const wchar_t c[2] = {text[i], 0};
		if (c[0] == L'\n')
			break;
		pos += static_cast<u32>(font->getDimension(c).Width);
		if (pos > static_cast<u32>(maxLength))
			break;
		if (font->getDimension((line + c[0]).c_str()).Width > maxLengthDots)
			lineDots = line;
		line += c[0];
	}
	// i reaches the end only when nothing was cut, and then the line is used without dots.
	brokenText = i < text.size() ? lineDots + L"..." : line;
}

// A hidden bar counts as 0, so a position left over from when it was visible does not shift the
// columns.
s32 CGUITable::horizontalShift() const
{
	return HorizontalScrollBar->isVisible() ? HorizontalScrollBar->getPos() : 0;
}

s32 CGUITable::verticalShift() const
{
	return VerticalScrollBar->isVisible() ? VerticalScrollBar->getPos() : 0;
}

// Above the rows this returns without writing either output, and column is also left alone when x
// hits no column, so callers must initialise both. A point below the last row gives a row of -1.
void CGUITable::getRowColumn(u32 x, u32 y, s32& row, s32& column)
{
	if (!Environment->getSkin() || static_cast<s32>(y) < AbsoluteRect.UpperLeftCorner.Y + ItemHeight)
		return;
	u32 r = 0;
	// With the top at 100, rows of 20, y at 165 and a scroll position of 10, this is 54 / 20 = 2.
	// The test also avoids a division by zero when there is no font.
	if (ItemHeight != 0)
		r = (y - static_cast<u32>(AbsoluteRect.UpperLeftCorner.Y) - static_cast<u32>(ItemHeight) - 1 +
			 static_cast<u32>(verticalShift())) /
			static_cast<u32>(ItemHeight);
	row = r < Rows.size() ? static_cast<s32>(r) : -1;
	s32 right = AbsoluteRect.UpperLeftCorner.X + 1 - horizontalShift() + TotalItemWidth;
	for (s32 j = static_cast<s32>(Columns.size()) - 1; j >= 0; --j)
	{
		const s32 left = right - static_cast<s32>(Columns[j].Width);
		if (left <= static_cast<s32>(x) && static_cast<s32>(x) < right)
		{
			column = j;
			return;
		}
		right = left;
	}
}

// Clamps to the existing rows, so a click below the last row selects the last one, and an empty
// table gives -1. With the top at 100, rows of 20, a scroll position of 0 and ypos 165, the row is
// 44 / 20 = 2.
void CGUITable::selectNew(s32 ypos, bool onlyHover)
{
	if (!Environment->getSkin() || ypos < AbsoluteRect.UpperLeftCorner.Y + ItemHeight)
		return;
	const s32 old = Selected;
	if (ItemHeight != 0)
		Selected = (ypos - AbsoluteRect.UpperLeftCorner.Y - 1 - ItemHeight + VerticalScrollBar->getPos()) / ItemHeight;
	if (Selected >= static_cast<s32>(Rows.size()))
		Selected = static_cast<s32>(Rows.size()) - 1;
	else if (Selected < 0)
		Selected = 0;
	// Picking the same row again is reported too, under its own event type, so the parent can tell
	// the two cases apart.
	if (Parent && !onlyHover)
		reportToParent(this, Selected != old ? EGEK_TABLE_CHANGED : EGEK_TABLE_SELECTED_AGAIN);
}

void CGUITable::selectColumn(s32 xpos, bool onlyHover)
{
	if (!SelectColumn)
		return;
	s32 left = AbsoluteRect.UpperLeftCorner.X + 1 - horizontalShift();
	for (s32 j = 0; j < static_cast<s32>(Columns.size()); ++j)
	{
		const s32 width = static_cast<s32>(Columns[j].Width);
		// The right end is excluded, so a point on a border belongs to the column on its right. A
		// point past the last column changes nothing.
		if (left <= xpos && xpos < left + width)
		{
			const s32 old = SelectedColumn;
			SelectedColumn = j;
			if (Parent && !onlyHover)
				reportToParent(this, SelectedColumn == old ? EGEK_TABLE_SELECTED_AGAIN : EGEK_TABLE_CHANGED);
			return;
		}
		left += width;
	}
}

bool CGUITable::selectColumnHeader(s32 xpos, s32 ypos)
{
	if (ypos > AbsoluteRect.UpperLeftCorner.Y + ItemHeight)
		return false;
	s32 left = AbsoluteRect.UpperLeftCorner.X + 1 - horizontalShift();
	for (s32 j = 0; j < static_cast<s32>(Columns.size()); ++j)
	{
		const s32 width = static_cast<s32>(Columns[j].Width);
		if (left <= xpos && xpos < left + width)
		{
			// Passing true also sorts, so a click on a header both activates the column and orders
			// the rows by its mode.
			setActiveColumn(j, true);
			return true;
		}
		left += width;
	}
	return false;
}

// A border can be grabbed from 3 pixels left of it to 2 pixels right of it, anywhere down to the
// header's lower edge.
bool CGUITable::dragColumnStart(s32 xpos, s32 ypos)
{
	if (!ResizableColumns || ypos > AbsoluteRect.UpperLeftCorner.Y + ItemHeight || Columns.empty())
		return false;
	s32 border = AbsoluteRect.UpperLeftCorner.X + 1 - horizontalShift() + TotalItemWidth;
	// Goes from right to left, so when two borders are within reach the right one wins. A column
	// of width 0 can then still be pulled open.
	for (s32 j = static_cast<s32>(Columns.size()) - 1; j >= 0; --j)
	{
		if (border - 3 <= xpos && xpos < border + 3)
		{
			CurrentResizedColumn = j;
			ResizeStart = xpos;
			return true;
		}
		border -= static_cast<s32>(Columns[j].Width);
	}
	return false;
}

bool CGUITable::dragColumnUpdate(s32 xpos)
{
	// The column may have been removed since the drag began, so the index is checked again on each
	// move.
	if (!ResizableColumns || CurrentResizedColumn < 0 || CurrentResizedColumn >= static_cast<s32>(Columns.size()))
	{
		CurrentResizedColumn = -1;
		return false;
	}
	// A column 80 wide, grabbed at 200 and moved to 212, becomes 92. ResizeStart then follows to
	// 212, so the next move adds just its own distance. The clamp to 0 comes before the cast to
	// u32, which would turn a negative width into a huge one.
	s32 width = static_cast<s32>(Columns[CurrentResizedColumn].Width) + xpos - ResizeStart;
	width = width < 0 ? 0 : width;
	setColumnWidth(static_cast<u32>(CurrentResizedColumn), static_cast<u32>(width));
	ResizeStart = xpos;
	return true;
}

// A bar gets the event when it is visible, lies under the pointer and the table has the focus. If
// it does not take the event, the caller goes on with the table's own handling.
bool CGUITable::offerToScrollBars(const SEvent& event)
{
	if (!Environment->hasFocus(this))
		return false;
	const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
	for (IGUIScrollBar* bar : {VerticalScrollBar, HorizontalScrollBar})
		if (bar->isVisible() && containsInclusive(bar->getAbsolutePosition(), p) && bar->onEvent(event))
			return true;
	return false;
}

bool CGUITable::onMouse(const SEvent& event)
{
	const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
	switch (event.MouseInput.Event)
	{
	case EMIE_MOUSE_WHEEL:
		// A wheel value of 1 lowers the position by 10, towards the first row.
		VerticalScrollBar->setPos(VerticalScrollBar->getPos() + static_cast<s32>(event.MouseInput.Wheel) * -10);
		return true;
	case EMIE_LMOUSE_PRESSED_DOWN:
		if (offerToScrollBars(event))
			return true;
		// Must come before the header test: the borders lie inside the header, so a press on one
		// would otherwise sort the rows instead of starting a resize.
		if (dragColumnStart(p.X, p.Y))
		{
			Environment->setFocus(this);
			return true;
		}
		if (selectColumnHeader(p.X, p.Y))
			return true;
		// Until the button is released, moving the pointer over the table changes the selected
		// row.
		Selecting = true;
		Environment->setFocus(this);
		return true;
	case EMIE_LMOUSE_LEFT_UP:
		// Both states end before any of the returns below, so no release leaves a resize or a
		// selection running.
		CurrentResizedColumn = -1;
		Selecting = false;
		if (!containsInclusive(AbsoluteRect, p))
			Environment->removeFocus(this);
		if (offerToScrollBars(event))
			return true;
		selectNew(p.Y, false);
		selectColumn(p.X, false);
		return true;
	case EMIE_MOUSE_MOVED:
		// A running resize comes before selection, so dragging a border across the rows does not
		// change the selected row.
		if (CurrentResizedColumn >= 0 && dragColumnUpdate(p.X))
			return true;
		if ((Selecting || MoveOverSelect) && containsInclusive(AbsoluteRect, p))
		{
			selectNew(p.Y, false);
			return true;
		}
		break;
	default:
		break;
	}
	return passToParent(this, event);
}

bool CGUITable::onEvent(const SEvent& event)
{
	if (!IsEnabled)
		return passToParent(this, event);
	if (event.EventType == EET_GUI_EVENT)
	{
		if (event.GUIEvent.EventType == EGEK_FOCUS_LOST)
		{
			// The release of the button may go elsewhere once the focus is lost, so a drag ends
			// here. The event itself still reaches the parent. A move of the table's own bars, in
			// contrast, is consumed: drawing reads the bar positions afresh, so there is nothing
			// to update.
			CurrentResizedColumn = -1;
			Selecting = false;
		}
		else if (event.GUIEvent.EventType == EGEK_SCROLL_BAR_CHANGED &&
				 (event.GUIEvent.Caller == VerticalScrollBar || event.GUIEvent.Caller == HorizontalScrollBar))
			return true;
	}
	else if (event.EventType == EET_MOUSE_INPUT_EVENT)
		return onMouse(event);
	return passToParent(this, event);
}

// Needs a skin; draw has made sure of one by getting a font from it. The result leaves out visible
// scroll bars and 1 pixel at the left and top.
core::rect<s32> CGUITable::clientArea() const
{
	IGUISkin* skin = Environment->getSkin();
	const s32 s = skin->getSize(EGDS_SCROLLBAR_SIZE);
	core::rect<s32> r = AbsoluteRect;
	r.UpperLeftCorner.X += 1;
	r.UpperLeftCorner.Y += 1;
	if (VerticalScrollBar->isVisible())
		r.LowerRightCorner.X -= s;
	if (HorizontalScrollBar->isVisible())
		r.LowerRightCorner.Y -= s;
	return r;
}

void CGUITable::drawRows(IGUIFont* font, const core::rect<s32>& tableRect, const core::rect<s32>& clientClip)
{
	IGUISkin* skin = Environment->getSkin();
	video::IVideoDriver* driver = Environment->getVideoDriver();
	const s32 headerBottom = tableRect.UpperLeftCorner.Y + ItemHeight;
	// Rows begin 1 pixel below the header and move up by the scroll position. clientClip starts at
	// the same line, so a row that is scrolled halfway out does not paint over the header.
	core::rect<s32> rowRect(tableRect.UpperLeftCorner.X - horizontalShift(), headerBottom + 1 - verticalShift(), 0, 0);
	rowRect.LowerRightCorner.X = rowRect.UpperLeftCorner.X + TotalItemWidth;
	rowRect.LowerRightCorner.Y = rowRect.UpperLeftCorner.Y + ItemHeight;
	for (std::size_t i = 0; i < Rows.size(); ++i)
	{
		// Rows outside the table are not drawn, but rowRect still advances past them so that later
		// rows land in the right place.
		if (rowRect.LowerRightCorner.Y >= AbsoluteRect.UpperLeftCorner.Y &&
			rowRect.UpperLeftCorner.Y <= AbsoluteRect.LowerRightCorner.Y)
		{
			if (DrawFlags & EGTDF_ROWS)
				video::C2DDriver::draw2DRectangle(driver, skin->getColor(EGDC_3D_SHADOW),
												  core::rect<s32>(rowRect.UpperLeftCorner.X, rowRect.LowerRightCorner.Y - 1,
																  rowRect.LowerRightCorner.X, rowRect.LowerRightCorner.Y),
												  &clientClip);
			const bool selected = static_cast<s32>(i) == Selected;
			if (selected && (DrawFlags & EGTDF_ACTIVE_ROW))
				video::C2DDriver::draw2DRectangle(driver, skin->getColor(EGDC_HIGH_LIGHT), rowRect, &clientClip);
			s32 x = rowRect.UpperLeftCorner.X;
			for (std::size_t j = 0; j < Columns.size(); ++j)
			{
				core::rect<s32> textRect = rowRect;
				textRect.UpperLeftCorner.X = x + CellWidthPadding;
				textRect.LowerRightCorner.X = x + static_cast<s32>(Columns[j].Width) - CellWidthPadding;
				const Cell& cell = Rows[i].Items[j];
				// Grey for a disabled table wins over the selection colour, which in turn wins
				// over the cell's own colour.
				const video::SColor color =
					!IsEnabled ? skin->getColor(EGDC_GRAY_TEXT)
							   : (selected ? skin->getColor(EGDC_HIGH_LIGHT_TEXT) : cell.Color);
				font->draw(cell.BrokenText.c_str(), textRect, color, false, true, &clientClip);
				x += static_cast<s32>(Columns[j].Width);
			}
		}
		rowRect.UpperLeftCorner.Y += ItemHeight;
		rowRect.LowerRightCorner.Y += ItemHeight;
	}
}

void CGUITable::drawHeaders(IGUIFont* font, const core::rect<s32>& tableRect, s32 headerBottom)
{
	IGUISkin* skin = Environment->getSkin();
	video::IVideoDriver* driver = Environment->getVideoDriver();
	// Headers shift sideways with the cells but take no vertical shift, so they stay in place
	// while the rows scroll.
	s32 x = tableRect.UpperLeftCorner.X - horizontalShift();
	for (std::size_t j = 0; j < Columns.size(); ++j)
	{
		const s32 width = static_cast<s32>(Columns[j].Width);
		const core::rect<s32> columnRect(x, tableRect.UpperLeftCorner.Y, x + width, headerBottom);
		skin->draw3DButtonPaneStandard(this, columnRect, &tableRect);
		if (DrawFlags & EGTDF_COLUMNS)
			video::C2DDriver::draw2DRectangle(driver, skin->getColor(EGDC_3D_SHADOW),
											  core::rect<s32>(x, headerBottom + 1, x + 1, tableRect.LowerRightCorner.Y),
											  &tableRect);
		if (SelectColumn && static_cast<s32>(j) == SelectedColumn)
			video::C2DDriver::draw2DRectangle(
				driver, skin->getColor(EGDC_HIGH_LIGHT),
				core::rect<s32>(x, tableRect.UpperLeftCorner.Y, x + width, tableRect.LowerRightCorner.Y), &tableRect);
		core::rect<s32> textRect = columnRect;
		textRect.UpperLeftCorner.X += CellWidthPadding;
		font->draw(Columns[j].Name.c_str(), textRect, skin->getColor(IsEnabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT),
				   false, true, &tableRect);
		// The up arrow stands for ascending order; the other orderings, EGOM_NONE included, show
		// the down arrow.
		if (static_cast<s32>(j) == ActiveTab)
			skin->drawIcon(this, CurrentOrdering == EGOM_ASCENDING ? EGDI_CURSOR_UP : EGDI_CURSOR_DOWN,
						   core::position2d<s32>(columnRect.LowerRightCorner.X - 5 - CellWidthPadding,
												 tableRect.UpperLeftCorner.Y + 7),
						   0, 0, false, &tableRect);
		x += width;
	}
	// Fills the header from the last column to the right edge, where no column paints.
	skin->draw3DButtonPaneStandard(
		this, core::rect<s32>(x, tableRect.UpperLeftCorner.Y, tableRect.LowerRightCorner.X, headerBottom), &tableRect);
}

void CGUITable::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	IGUIFont* font = skin ? skin->getFont() : nullptr;
	if (!font)
		return;
	const core::rect<s32> tableRect = clientArea();
	const s32 headerBottom = tableRect.UpperLeftCorner.Y + ItemHeight;
	core::rect<s32> clientClip = tableRect;
	clientClip.UpperLeftCorner.Y = headerBottom + 1;
	// The pane is the background and has to come first. The base class draws the children, the
	// scroll bars among them, last and therefore on top.
	skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, DrawBack, AbsoluteRect,
						   Clip ? &AbsoluteClippingRect : nullptr);
	drawRows(font, tableRect, clientClip);
	drawHeaders(font, tableRect, headerBottom);
	IGUIElement::draw();
}

// The names written here are taken apart again by readIndexedAttribute, so the two must stay in
// step. The cut display text is not stored, since reading builds it from the full text, and
// neither are the cells' data pointers.
void CGUITable::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUITable::serializeAttributes(out, options);
	out->addInt("ColumnCount", static_cast<s32>(Columns.size()));
	for (u32 i = 0; i < Columns.size(); ++i)
	{
		out->addString(indexedName("Column", i, "name").c_str(), Columns[i].Name.c_str());
		out->addColor(indexedName("Column", i, "color").c_str(), Columns[i].TextColor);
		out->addInt(indexedName("Column", i, "width").c_str(), static_cast<s32>(Columns[i].Width));
		out->addEnum(indexedName("Column", i, "OrderingMode").c_str(), Columns[i].OrderingMode, GUIColumnOrderingNames);
	}
	out->addInt("RowCount", static_cast<s32>(Rows.size()));
	for (u32 i = 0; i < Rows.size(); ++i)
		for (u32 c = 0; c < Rows[i].Items.size(); ++c)
		{
			out->addString(indexedName("Row", i, "cell", c, "text").c_str(), Rows[i].Items[c].Text.c_str());
			out->addColor(indexedName("Row", i, "cell", c, "color").c_str(), Rows[i].Items[c].Color);
		}
	out->addBool("Clip", Clip);
	out->addBool("DrawBack", DrawBack);
	out->addBool("MoveOverSelect", MoveOverSelect);
	out->addBool("ResizableColumns", ResizableColumns);
	out->addInt("CellWidthPadding", CellWidthPadding);
	out->addInt("CellHeightPadding", CellHeightPadding);
	out->addEnum("CurrentOrdering", CurrentOrdering, GUIOrderingModeNames);
	out->addInt("DrawFlags", DrawFlags);
}

void CGUITable::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUITable::deserializeAttributes(in, options);
	// The columns are sized before the rows because an empty row needs one cell per column, and
	// both must have their full size before the indexed attributes are filled in.
	Columns.assign(static_cast<std::size_t>(readItemCount(in, "ColumnCount")), Column());
	s32 rowCount = readItemCount(in, "RowCount");
	// Every stored cell has attributes of its own, so a saved table never holds more cells than
	// its list has attributes: a larger product would only fill memory with empty cells.
	if (static_cast<s64>(rowCount) * static_cast<s64>(Columns.size()) > in->getAttributeCount())
	{
		os::Printer::log("RowCount", "times ColumnCount exceeds the attributes stored: no rows are read", ELL_WARNING);
		rowCount = 0;
	}
	Row empty;
	empty.Items.resize(Columns.size());
	Rows.assign(static_cast<std::size_t>(rowCount), empty);
	// One pass over the list: the column and cell attributes carry their indices in their names.
	for (s32 i = 0; i < in->getAttributeCount(); ++i)
		readIndexedAttribute(in, i);
	// Waits until the whole list is read, because a column's width may come after the texts of its
	// cells. It also has to run before Font is cleared below, as breakText does nothing without
	// it.
	for (Row& row : Rows)
		for (u32 c = 0; c < Columns.size(); ++c)
			breakText(row.Items[c].Text, row.Items[c].BrokenText, Columns[c].Width);
	ItemHeight = 0;
	TotalItemHeight = 0;
	TotalItemWidth = 0;
	if (Font)
		Font->drop();
	// With Font null, recalculateHeights sees the skin's font as new and works out ItemHeight from
	// the padding read below. That is why refreshControls comes last.
	Font = nullptr;
	Clip = in->getBool("Clip");
	DrawBack = in->getBool("DrawBack");
	MoveOverSelect = in->getBool("MoveOverSelect");
	CurrentResizedColumn = -1;
	ResizeStart = 0;
	ResizableColumns = in->getBool("ResizableColumns");
	Selected = -1;
	CellWidthPadding = readGeometry(in, "CellWidthPadding");
	CellHeightPadding = readGeometry(in, "CellHeightPadding");
	ActiveTab = -1;
	Selecting = false;
	const s32 ordering = in->getEnum("CurrentOrdering", GUIOrderingModeNames);
	// The range check keeps the cast inside the enum; zero, a negative or a too large value gives
	// EGOM_NONE.
	CurrentOrdering = ordering > 0 && ordering < EGOM_COUNT ? static_cast<EGUI_ORDERING_MODE>(ordering) : EGOM_NONE;
	DrawFlags = in->getInt("DrawFlags");
	refreshControls();
}

// Handles one attribute by its name and ignores names that fit neither pattern, since the list
// also holds the table's plain settings.
void CGUITable::readIndexedAttribute(io::IAttributes* in, s32 index)
{
	const char* name = in->getAttributeName(index);
	u32 column = 0;
	if (const char* tail = parseIndexedName(name, "Column", column))
	{
		// An index past the stored count is skipped; the table does not grow to fit it.
		if (column >= Columns.size())
			return;
		// A negative width is raised to 0 before the cast to u32, which would make it a huge one.
		Column& c = Columns[column];
		if (std::strcmp(tail, "name") == 0)
			c.Name = in->getStringW(index);
		else if (std::strcmp(tail, "color") == 0)
			c.TextColor = in->getColor(index);
		else if (std::strcmp(tail, "width") == 0)
			c.Width = static_cast<u32>(std::max<s32>(0, readGeometry(in, index)));
		else if (std::strcmp(tail, "OrderingMode") == 0)
		{
			const s32 mode = in->getEnum(index, GUIColumnOrderingNames);
			c.OrderingMode = mode > 0 && mode < EGCO_COUNT ? static_cast<EGUI_COLUMN_ORDERING>(mode) : EGCO_NONE;
		}
		return;
	}
	u32 row = 0;
	// A cell name is parsed in two steps: the row index first, then the column index from the
	// rest. tail is null when either step fails.
	const char* cellPart = parseIndexedName(name, "Row", row);
	const char* tail = cellPart ? parseIndexedName(cellPart, "cell", column) : nullptr;
	if (!tail || row >= Rows.size() || column >= Columns.size())
		return;
	Cell& cell = Rows[row].Items[column];
	if (std::strcmp(tail, "text") == 0)
		cell.Text = in->getStringW(index);
	else if (std::strcmp(tail, "color") == 0)
		cell.Color = in->getColor(index);
}

} // namespace gui
} // namespace pelune
