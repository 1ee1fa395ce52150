#ifndef PELUNE_GUI_EGUIELEMENTTYPES_H
#define PELUNE_GUI_EGUIELEMENTTYPES_H

namespace pelune
{
namespace gui
{

//! The index of an element's type name in GUIElementTypeNames.
enum EGUI_ELEMENT_TYPE
{
	EGUIET_BUTTON = 0,
	EGUIET_CHECK_BOX,
	EGUIET_COMBO_BOX,
	EGUIET_CONTEXT_MENU,
	EGUIET_MENU,
	EGUIET_EDIT_BOX,
	EGUIET_FILE_OPEN_DIALOG,
	EGUIET_COLOR_SELECT_DIALOG,
	EGUIET_IN_OUT_FADER,
	EGUIET_IMAGE,
	EGUIET_LIST_BOX,
	EGUIET_MESH_VIEWER,
	EGUIET_MESSAGE_BOX,
	EGUIET_MODAL_SCREEN,
	EGUIET_SCROLL_BAR,
	EGUIET_SPIN_BOX,
	EGUIET_STATIC_TEXT,
	EGUIET_TAB,
	EGUIET_TAB_CONTROL,
	EGUIET_TABLE,
	EGUIET_TOOL_BAR,
	EGUIET_WINDOW,
	EGUIET_COUNT,
	//! The environment's root, and no such type for the factories.
	EGUIET_ELEMENT = 23
};

//! Null-terminated, EGUIET_COUNT names.
extern const char* const GUIElementTypeNames[];

//! The type's name; "" for a type without one (the root's).
const char* getGUIElementTypeName(EGUI_ELEMENT_TYPE type);

} // namespace gui
} // namespace pelune

#endif
