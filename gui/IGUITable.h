/*
 * Declares the abstract interface of a table element, along with the enums for header clicks, sort
 * direction and drawing. Cells are addressed by row and column index, so inserting, removing,
 * swapping or ordering rows can change which cell an index means. A caller that keeps indices
 * across such calls has to look them up again.
 */
#ifndef PELUNE_GUI_IGUITABLE_H
#define PELUNE_GUI_IGUITABLE_H

#include "core/SColor.h"
#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! What a click on a column header does.
enum EGUI_COLUMN_ORDERING
{
	EGCO_NONE = 0,
	EGCO_CUSTOM,
	EGCO_ASCEND,
	EGCO_DESCEND,
	EGCO_ASCEND_DESCEND,
	// Equals 5, because the values above it count up from 0; a new ordering has to go before it to
	// keep it a count.
	EGCO_COUNT
};

//! Null-terminated.
extern const char* const GUIColumnOrderingNames[];

enum EGUI_ORDERING_MODE
{
	EGOM_NONE = 0,
	EGOM_ASCENDING,
	EGOM_DESCENDING,
	// Equals 3, one more than the last mode.
	EGOM_COUNT
};

//! Null-terminated.
extern const char* const GUIOrderingModeNames[];

enum EGUI_TABLE_DRAW_FLAGS
{
	// Each flag is a separate bit, so they combine with a bitwise or: rows plus the active row is
	// 1 | 4 = 5.
	EGTDF_ROWS = 1,
	EGTDF_COLUMNS = 2,
	EGTDF_ACTIVE_ROW = 4
};

//! Columns with headers over rows of text cells; one row selectable.
class IGUITable : public IGUIElement
{
public:
	IGUITable(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_TABLE, environment, parent, id, rectangle)
	{
	}

	//! An index out of range appends.
	virtual void addColumn(const wchar_t* caption, s32 columnIndex = -1) = 0;
	// The index is unsigned, so the -1 that appends in addColumn would arrive here as 4294967295.
	virtual void removeColumn(u32 columnIndex) = 0;
	virtual s32 getColumnCount() const = 0;
	virtual bool setActiveColumn(s32 idx, bool doOrder = false) = 0;
	virtual s32 getActiveColumn() const = 0;
	virtual EGUI_ORDERING_MODE getActiveColumnOrdering() const = 0;
	//! Never narrower than the column's name.
	virtual void setColumnWidth(u32 columnIndex, u32 width) = 0;
	virtual void setResizableColumns(bool resizable) = 0;
	virtual bool hasResizableColumns() const = 0;
	virtual void setColumnOrdering(u32 columnIndex, EGUI_COLUMN_ORDERING mode) = 0;
	virtual s32 getSelected() const = 0;
	//! -1 before the first column selection.
	virtual s32 getSelectedColumn() const = 0;
	virtual s32 getRowCount() const = 0;
	virtual void addRow(u32 rowIndex) = 0;
	virtual void removeRow(u32 rowIndex) = 0;
	virtual void clearRows() = 0;
	virtual void swapRows(u32 rowIndexA, u32 rowIndexB) = 0;
	//! -1 orders by the active column. Stable.
	virtual void orderRows(s32 columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) = 0;
	// Answers through the two references; x and y are unsigned, so a negative coordinate would
	// arrive as a huge positive one.
	virtual void getRowColumn(u32 x, u32 y, s32& row, s32& column) = 0;
	virtual void setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text) = 0;
	virtual void setCellText(u32 rowIndex, u32 columnIndex, const wchar_t* text, video::SColor color) = 0;
	// The table receives a bare pointer without size or deleter, so whoever reads it back through
	// getCellData must know its type and lifetime.
	virtual void setCellData(u32 rowIndex, u32 columnIndex, void* data) = 0;
	virtual void setCellColor(u32 rowIndex, u32 columnIndex, video::SColor color) = 0;
	virtual const wchar_t* getCellText(u32 rowIndex, u32 columnIndex) const = 0;
	virtual void* getCellData(u32 rowIndex, u32 columnIndex) const = 0;
	virtual void clear() = 0;
	virtual void setDrawFlags(s32 flags) = 0;
	virtual s32 getDrawFlags() const = 0;
	virtual void setSelectableColumn(bool selectable) = 0;
	virtual bool getSelectableColumn() = 0;
};

} // namespace gui
} // namespace pelune

#endif
