#include "gui/EGUIElementTypes.h"

namespace pelune
{
namespace gui
{

const char* const GUIElementTypeNames[] = {
	"button", "checkBox", "comboBox", "contextMenu", "menu", "editBox", "fileOpenDialog", "colorSelectDialog",
	"inOutFader", "image", "listBox", "meshViewer", "messageBox", "modalScreen", "scrollBar", "spinBox",
	"staticText", "tab", "tabControl", "table", "toolBar", "window", nullptr};

static_assert(sizeof(GUIElementTypeNames) / sizeof(GUIElementTypeNames[0]) == EGUIET_COUNT + 1,
			  "one name per creatable type and the terminator");

const char* getGUIElementTypeName(EGUI_ELEMENT_TYPE type)
{
	// The root's type lies past the table: answer with an empty name, never the terminator
	// or what follows it.
	return static_cast<unsigned>(type) < EGUIET_COUNT ? GUIElementTypeNames[type] : "";
}

} // namespace gui
} // namespace pelune
