/*
 * Declares a table widget that keeps its headers in Columns and its cells in Rows, addressed by
 * row first and column second. The public overrides read and change that data by index, while the
 * private helpers cover sizes, scroll shifts, picking by mouse position and drawing. Both counts
 * come straight from the vectors, so no separate counter has to be kept in step. The inline
 * setters just store their value and recompute nothing.
 */
#ifndef PELUNE_GUI_CGUITABLE_H
#define PELUNE_GUI_CGUITABLE_H

#include <vector>

#include "core/String.h"
#include "gui/IGUITable.h"

namespace pelune
{
namespace gui
{

// Used here only through pointers, so forward declarations are enough; code that calls into them
// needs the full headers.
class IGUIFont;
class IGUIScrollBar;

//! A sunken box of columns and rows with scroll bars that appear when the content does not
//! fit. Header clicks activate and order a column, header borders resize it, cells show
//! their text cut to the column with "...".
class CGUITable : public IGUITable
{
public:
	CGUITable(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle,
			  bool clip = true, bool drawBack = false, bool moveOverSelect = true);
	~CGUITable() override;

	bool onEvent(const SEvent& event) override;
	void draw() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void addColumn(const wchar_t* caption, s32 columnIndex = -1) override;
	void removeColumn(u32 columnIndex) override;
	s32 getColumnCount() const override { return static_cast<s32>(Columns.size()); }
	bool setActiveColumn(s32 idx, bool doOrder = false) override;
	s32 getActiveColumn() const override { return ActiveTab; }
	EGUI_ORDERING_MODE getActiveColumnOrdering() const override { return CurrentOrdering; }
	void setColumnWidth(u32 columnIndex, u32 width) override;
	// Leaves CurrentResizedColumn alone, so switching this off does not by itself end a resize
	// under way.
	void setResizableColumns(bool resizable) override { ResizableColumns = resizable; }
	bool hasResizableColumns() const override { return ResizableColumns; }
	void setColumnOrdering(u32 columnIndex, EGUI_COLUMN_ORDERING mode) override;
	// Returned without a check against Rows. Test it before passing it on as a u32 row index,
	// where -1 would turn into 4294967295.
	s32 getSelected() const override { return Selected; }
	s32 getSelectedColumn() const override { return SelectedColumn; }
	s32 getRowCount() const override { return static_cast<s32>(Rows.size()); }
	void addRow(u32 rowIndex) override;
	void removeRow(u32 rowIndex) override;
	void clearRows() override;
	void swapRows(u32 rowIndexA, u32 rowIndexB) override;
	void orderRows(s32 columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) override;
	void getRowColumn(u32 x, u32 y, s32& row, s32& column) override;
	void setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text) override;
	void setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text, video::SColor color) override;
	void setCellData(u32 rowIndex, u32 columnIndex, void* data) override;
	void setCellColor(u32 rowIndex, u32 columnIndex, video::SColor color) override;
	const wchar_t* getCellText(u32 rowIndex, u32 columnIndex) const override;
	void* getCellData(u32 rowIndex, u32 columnIndex) const override;
	void clear() override;
	// Replaces the whole set. To add one flag, combine it with getDrawFlags() first.
	void setDrawFlags(s32 flags) override { DrawFlags = flags; }
	s32 getDrawFlags() const override { return DrawFlags; }
	void setSelectableColumn(bool selectable) override { SelectColumn = selectable; }
	bool getSelectableColumn() override { return SelectColumn; }

	virtual void refreshControls();
	virtual void checkScrollbars();

	u32 getColumnWidth(u32 columnIndex) const;
	const wchar_t* getCellDisplayText(u32 rowIndex, u32 columnIndex) const;
	// Hands out the table's own pointer without taking a reference for the caller.
	IGUIScrollBar* getVerticalScrollBar() const { return VerticalScrollBar; }
	IGUIScrollBar* getHorizontalScrollBar() const { return HorizontalScrollBar; }
	s32 getItemHeight() const { return ItemHeight; }

private:
	// BrokenText is derived from Text and a column width, so it goes stale when either changes and
	// has to be cut again.
	struct Cell
	{
		core::stringw Text;
		core::stringw BrokenText;
		video::SColor Color;
		// A plain pointer: copies of a cell share it, and destroying a cell does not free what it
		// points to.
		void* Data = nullptr;
	};

	struct Row
	{
		// Has its own length, so adding or removing an entry in Columns does not resize it; each
		// row must be changed as well.
		std::vector<Cell> Items;
	};

	struct Column
	{
		core::stringw Name;
		video::SColor TextColor;
		u32 Width = 0;
		EGUI_COLUMN_ORDERING OrderingMode = EGCO_NONE;
	};

	void recalculateWidths();
	void recalculateHeights();
	// The result goes to brokenText and the source stays whole, so a column that grows can show
	// more of it again.
	void breakText(const core::stringw& text, core::stringw& brokenText, u32 cellWidth);
	//! A column or cell attribute of a stored table, found by the indices in its name.
	void readIndexedAttribute(io::IAttributes* in, s32 index);
	void selectNew(s32 ypos, bool onlyHover = false);
	void selectColumn(s32 xpos, bool onlyHover = false);
	bool selectColumnHeader(s32 xpos, s32 ypos);
	bool dragColumnStart(s32 xpos, s32 ypos);
	bool dragColumnUpdate(s32 xpos);
	bool offerToScrollBars(const SEvent& event);
	bool onMouse(const SEvent& event);
	s32 horizontalShift() const;
	s32 verticalShift() const;
	core::rect<s32> clientArea() const;
	bool cellValid(u32 rowIndex, u32 columnIndex) const;
	void drawRows(IGUIFont* font, const core::rect<s32>& tableRect, const core::rect<s32>& clientClip);
	void drawHeaders(IGUIFont* font, const core::rect<s32>& tableRect, s32 headerBottom);

	std::vector<Column> Columns;
	std::vector<Row> Rows;
	// The members from here down have no initialisers, unlike those of Cell and Column, so a
	// constructor has to set each of them.
	IGUIFont* Font;
	IGUIScrollBar* VerticalScrollBar;
	IGUIScrollBar* HorizontalScrollBar;
	bool Clip;
	bool DrawBack;
	bool MoveOverSelect;
	bool Selecting;
	s32 CurrentResizedColumn;
	s32 ResizeStart;
	bool ResizableColumns;
	bool SelectColumn;
	s32 ItemHeight;
	s32 TotalItemHeight;
	s32 TotalItemWidth;
	s32 Selected;
	s32 SelectedColumn;
	s32 CellHeightPadding;
	s32 CellWidthPadding;
	s32 ActiveTab;
	EGUI_ORDERING_MODE CurrentOrdering;
	s32 DrawFlags;
};

} // namespace gui
} // namespace pelune

#endif
