/*
 * Creates widgets from a type number or a type name by calling the matching creator of the
 * environment. A name is first looked up in GUIElementTypeNames, where the index of an entry is
 * its type value, and the result takes the same path as a number. Unknown names become
 * EGUIET_ELEMENT, for which nothing is created, so the caller gets null.
 */
#include "gui/CDefaultGUIElementFactory.h"

#include <cstring>

#include "gui/IGUIEnvironment.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIColorSelectDialog.h"
#include "gui/IGUIComboBox.h"
#include "gui/IGUIContextMenu.h"
#include "gui/IGUIFileOpenDialog.h"
#include "gui/IGUIInOutFader.h"
#include "gui/IGUIListBox.h"
#include "gui/IGUIMeshViewer.h"
#include "gui/IGUITabControl.h"
#include "gui/IGUITable.h"
#include "gui/IGUIToolBar.h"
#include "gui/IGUIWindow.h"
#include "gui/IGUICheckBox.h"
#include "gui/IGUIEditBox.h"
#include "gui/IGUIImage.h"
#include "gui/IGUIScrollBar.h"
#include "gui/IGUISpinBox.h"
#include "gui/IGUIStaticText.h"

namespace pelune
{
namespace gui
{

IGUIElement* CDefaultGUIElementFactory::addGUIElement(EGUI_ELEMENT_TYPE type, IGUIElement* parent)
{
	// A starting size for the creators that take a rectangle; menus, tool bars, dialogs, message
	// boxes, modal screens, faders and images are created without it.
	const core::rect<s32> r(0, 0, 100, 100);
	IGUIEnvironment* e = Environment;
	switch (type)
	{
	case EGUIET_BUTTON:
		return e->addButton(r, parent, -1, nullptr, nullptr);
	case EGUIET_CHECK_BOX:
		return e->addCheckBox(false, r, parent, -1, nullptr);
	case EGUIET_COMBO_BOX:
		return e->addComboBox(r, parent, -1);
	case EGUIET_CONTEXT_MENU:
		return e->addContextMenu(r, parent, -1);
	case EGUIET_MENU:
		return e->addMenu(parent, -1);
	case EGUIET_EDIT_BOX:
		return e->addEditBox(nullptr, r, true, parent, -1);
	case EGUIET_FILE_OPEN_DIALOG:
		return e->addFileOpenDialog(nullptr, true, parent, -1);
	case EGUIET_COLOR_SELECT_DIALOG:
		return e->addColorSelectDialog(nullptr, true, parent, -1);
	case EGUIET_IN_OUT_FADER:
		return e->addInOutFader(nullptr, parent, -1);
	case EGUIET_IMAGE:
		return e->addImage(nullptr, core::position2d<s32>(0, 0), true, parent, -1, nullptr);
	case EGUIET_LIST_BOX:
		return e->addListBox(r, parent, -1, false);
	case EGUIET_MESH_VIEWER:
		return e->addMeshViewer(r, parent, -1, nullptr);
	case EGUIET_MESSAGE_BOX:
		return e->addMessageBox(nullptr, nullptr, false, 0, parent, -1);
	case EGUIET_MODAL_SCREEN:
		return e->addModalScreen(parent);
	case EGUIET_SCROLL_BAR:
		return e->addScrollBar(false, r, parent, -1);
	case EGUIET_SPIN_BOX:
		return e->addSpinBox(L"0.0", r, parent, -1);
	case EGUIET_STATIC_TEXT:
		return e->addStaticText(nullptr, r, false, true, parent, -1, false);
	case EGUIET_TAB:
		return e->addTab(r, parent, -1);
	case EGUIET_TAB_CONTROL:
		return e->addTabControl(r, parent, false, true, -1);
	case EGUIET_TABLE:
		return e->addTable(r, parent, -1, false);
	case EGUIET_TOOL_BAR:
		return e->addToolBar(parent, -1);
	case EGUIET_WINDOW:
		return e->addWindow(r, false, nullptr, parent, -1);
	// These two name no widget. They are listed in place of a default label, so a compiler that
	// checks switches can point at a new type that lacks a case.
	case EGUIET_COUNT:
	case EGUIET_ELEMENT:
		break;
	}
	return nullptr;
}

IGUIElement* CDefaultGUIElementFactory::addGUIElement(const char* typeName, IGUIElement* parent)
{
	return addGUIElement(getTypeFromName(typeName), parent);
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getCreateableGUIElementType(s32 index) const
{
	// The cast folds both range checks into one: -1 becomes 4294967295 and fails like an index
	// that is too large.
	return static_cast<u32>(index) < EGUIET_COUNT ? static_cast<EGUI_ELEMENT_TYPE>(index) : EGUIET_ELEMENT;
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(s32 index) const
{
	return static_cast<u32>(index) < EGUIET_COUNT ? GUIElementTypeNames[index] : nullptr;
}

const char* CDefaultGUIElementFactory::getCreateableGUIElementTypeName(EGUI_ELEMENT_TYPE type) const
{
	// Goes through the index version, so EGUIET_COUNT gives null rather than a read past the
	// names.
	return getCreateableGUIElementTypeName(static_cast<s32>(type));
}

EGUI_ELEMENT_TYPE CDefaultGUIElementFactory::getTypeFromName(const char* name) const
{
	// The table must end with a null entry, as that stops the search, and its order must match the
	// enum, because the index is returned as the type. A null name skips the loop.
	for (s32 i = 0; name && GUIElementTypeNames[i]; ++i)
		if (std::strcmp(name, GUIElementTypeNames[i]) == 0)
			return static_cast<EGUI_ELEMENT_TYPE>(i);
	return EGUIET_ELEMENT;
}

} // namespace gui
} // namespace pelune
