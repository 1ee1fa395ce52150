#ifndef PELUNE_PLATFORM_SPLATFORMEVENT_H
#define PELUNE_PLATFORM_SPLATFORMEVENT_H

#include "core/Types.h"

namespace pelune
{
namespace platform
{

//! The domains of the platform-services events, as the shell dispatches them.
enum EPlatformDomain : s32
{
	EPD_SCREEN = 1,
	EPD_VIRTUAL_KEYBOARD = 2,
	EPD_NAVIGATOR = 3
};

//! Screen event types: a touch, a move, a release.
enum EScreenEventType : s32
{
	ESE_TOUCH = 100,
	ESE_MOVE = 101,
	ESE_RELEASE = 102
};

//! Navigator codes: exit and window state (0 full screen, 1 thumbnail, 2 invisible).
enum ENavigatorCode : s32
{
	ENC_EXIT = 2,
	ENC_WINDOW_STATE = 3
};

//! Virtual-keyboard codes.
enum EKeyboardCode : s32
{
	EKC_SHOWN = 1,
	EKC_HIDDEN = 2
};

//! One platform-services event. Code is the screen event type, the navigator code or the
//! keyboard code by domain; a window-state event carries its state in WindowState.
struct SPlatformEvent
{
	s32 Domain = 0;
	s32 Code = 0;
	s32 TouchId = 0;
	s32 X = 0;
	s32 Y = 0;
	s32 WindowState = 0;
};

} // namespace platform
} // namespace pelune

#endif
