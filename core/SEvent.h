#ifndef PELUNE_CORE_SEVENT_H
#define PELUNE_CORE_SEVENT_H

#include "core/ILogger.h"
#include "core/Types.h"

namespace pelune
{
namespace gui
{
class IGUIElement;
//! Defined by the GUI toolkit (gui/EGUIEventKinds.h).
enum EGUI_EVENT_KIND : s32;
} // namespace gui

enum EEVENT_TYPE
{
	EET_GUI_EVENT = 0,
	EET_MOUSE_INPUT_EVENT = 1,
	EET_KEY_INPUT_EVENT = 2,
	EET_LOG_TEXT_EVENT = 3
};

enum EMOUSE_INPUT_EVENT
{
	EMIE_LMOUSE_PRESSED_DOWN = 0,
	EMIE_RMOUSE_PRESSED_DOWN = 1,
	EMIE_MMOUSE_PRESSED_DOWN = 2,
	EMIE_LMOUSE_LEFT_UP = 3,
	EMIE_RMOUSE_LEFT_UP = 4,
	EMIE_MMOUSE_LEFT_UP = 5,
	EMIE_MOUSE_MOVED = 6,
	EMIE_MOUSE_WHEEL = 7
};

//! The key codes the GUI reads.
enum EKEY_CODE
{
	KEY_BACK = 0x08,
	KEY_TAB = 0x09,
	KEY_RETURN = 0x0D,
	KEY_SHIFT = 0x10,
	KEY_ESCAPE = 0x1B,
	KEY_SPACE = 0x20,
	KEY_PRIOR = 0x21,
	KEY_NEXT = 0x22,
	KEY_END = 0x23,
	KEY_HOME = 0x24,
	KEY_LEFT = 0x25,
	KEY_UP = 0x26,
	KEY_RIGHT = 0x27,
	KEY_DOWN = 0x28,
	KEY_DELETE = 0x2E,
	KEY_KEY_A = 0x41,
	KEY_KEY_C = 0x43,
	KEY_KEY_N = 0x4E,
	KEY_KEY_V = 0x56,
	KEY_KEY_X = 0x58,
	KEY_KEY_Y = 0x59,
	KEY_F1 = 0x70,
	KEY_F24 = 0x87
};

//! An input, GUI or log event, passed and queued by value. Pointers (log text, GUI
//! elements) keep their full width, so the record is larger than six 32-bit words here.
struct SEvent
{
	//! A log line; the text is valid only during the call.
	struct SLogEvent
	{
		const char* Text;
		ELOG_LEVEL Level;
	};

	//! Sent by GUI elements; Element's meaning depends on the kind.
	struct SGUIEvent
	{
		gui::IGUIElement* Caller;
		gui::IGUIElement* Element;
		gui::EGUI_EVENT_KIND EventType;
	};

	//! A touch or mouse event; touches carry their id.
	struct SMouseInput
	{
		s32 ID;
		s32 X;
		s32 Y;
		f32 Wheel;
		EMOUSE_INPUT_EVENT Event;
	};

	struct SKeyInput
	{
		wchar_t Char;
		EKEY_CODE Key;
		bool PressedDown;
		bool Shift;
		bool Control;
	};

	EEVENT_TYPE EventType;
	union
	{
		SLogEvent LogEvent;
		SGUIEvent GUIEvent;
		SMouseInput MouseInput;
		SKeyInput KeyInput;
	};
};

} // namespace pelune

#endif
