/*
 * Holds the text names of skin types, colours, sizes, texts and icons as arrays that end in a null
 * pointer, so a reader can walk them without knowing their length. Four of the arrays are tied at
 * compile time to the count of the matching enum, so a new enum value needs its name here, at the
 * same position.
 */
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

const char* const GUISkinTypeNames[] = {"windowsClassic", "windowsMetallic", "burning", "unknown", nullptr};

const char* const GUISkinColorNames[] = {
	"3DDarkShadow",   "3DShadow",      "3DFace",          "3DHighlight",       "3DLight",      "ActiveBorder",
	"ActiveCaption",  "AppWorkspace",  "ButtonText",      "GrayText",          "Highlight",    "HighlightText",
	"InactiveBorder", "InactiveCaption", "ToolTip",       "ToolTipBackground", "ScrollBar",    "Window",
	"WindowSymbol",   "Icon",          "IconHighlight",   nullptr};

const char* const GUISkinSizeNames[] = {"ScrollBarSize", "MenuHeight",       "WindowButtonWidth",
										"CheckBoxWidth", "MessageBoxWidth",  "MessageBoxHeight",
										"ButtonWidth",   "ButtonHeight",     "TextDistanceX",
										"TextDistanceY", nullptr};

const char* const GUISkinTextNames[] = {"MessageBoxOkay",       "MessageBoxCancel",     "MessageBoxYes",
										"MessageBoxNo",         "WindowButtonClose",    "WindowButtonMaximize",
										"WindowButtonMinimize", "WindowButtonRestore",  nullptr};

const char* const GUISkinIconNames[] = {
	"windowMaximize", "windowRestore",   "windowClose",        "windowMinimize", "windowResize", "cursorUp",
	"cursorDown",     "cursorLeft",      "cursorRight",        "menuMore",       "checkBoxChecked", "dropDown",
	"smallCursorUp",  "smallCursorDown", "radioButtonChecked", "moreLeft",       "moreRight",    "moreUp",
	"moreDown",       "expand",          "collapse",           "file",           "directory",    nullptr};

// The extra one is the closing null: ten size names and the null make 11 entries, so EGDS_COUNT
// must be 10. Only the number is checked, so two names in the wrong order would still compile.
static_assert(sizeof(GUISkinColorNames) / sizeof(GUISkinColorNames[0]) == EGDC_COUNT + 1, "colour names");
static_assert(sizeof(GUISkinSizeNames) / sizeof(GUISkinSizeNames[0]) == EGDS_COUNT + 1, "size names");
static_assert(sizeof(GUISkinTextNames) / sizeof(GUISkinTextNames[0]) == EGDT_COUNT + 1, "text names");
static_assert(sizeof(GUISkinIconNames) / sizeof(GUISkinIconNames[0]) == EGDI_COUNT + 1, "icon names");

} // namespace gui
} // namespace pelune
