/*
 * Drives a tutorial overlay and lets its pointer act as a finger on the other screens. The game
 * calls the setters, which pass values on to the movie; the movie answers with numbered commands
 * that update the flags and the pointer position or raise menu events. A drag joins the two
 * directions: command 6 moves the stored pointer, and while dragging is on, UpdateCursor repeats
 * the press at that position.
 */
#include "menus/UI_Tutorial.h"

#include <climits>
#include <cstdlib>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/as_value.h"

namespace
{

const long kTutorialCommandClose = 1;
const long kTutorialCommandPopupClosed = 2;
const long kTutorialCommandEvent = 5;
const long kTutorialCommandCursorAt = 6;
const long kTutorialCommandSkip = 7;
const long kTutorialCommandSound = 20000;

//! The next "|"-separated decimal integer of text, 0 when missing or not a number; the value
//! saturates at the int range.
int tutorialField(const char*& text)
{
	// Text is null once the last field was read, so further reads give 0. For "12|34" the calls
	// return 12, 34 and then 0.
	if (!text)
		return 0;
	char* end = nullptr;
	long value = std::strtol(text, &end, 10);
	if (end == text)
		value = 0;
	if (value > INT_MAX)
		value = INT_MAX;
	else if (value < INT_MIN)
		value = INT_MIN;
	// Skips to the bar from the start of the field, not from where strtol stopped, so trailing
	// junk as in "12x|34" does not disturb the next field.
	while (*text && *text != '|')
		++text;
	text = *text ? text + 1 : nullptr;
	return static_cast<int>(value);
}

void tutorialSetSlot(unsigned char enable)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotTutorial, enable);
}

} // namespace

UI_Tutorial::UI_Tutorial(const char* path) : m_bVisibleFlags{}, m_nCursorX(0), m_nCursorY(0), m_bDragging(false)
{
	if (path)
		Create(path);
}

void UI_Tutorial::init()
{
	tutorialSetSlot(1);
	m_bVisibleFlags[FlagActive] = true;
	InvokeASCallback("_root", "init", nullptr, 0);
	m_bVisibleFlags[FlagPopup] = false;
}

void UI_Tutorial::setPopup(bool show, const char* text)
{
	m_bVisibleFlags[FlagPopup] = show;
	if (!show)
	{
		InvokeASCallback("_root", "hidePopup", nullptr, 0);
		return;
	}
	swfrt::as_value values[2];
	values[0].set_string(text ? text : "");
	values[1].set_string(CTextManager::GetInstance()->GetStr(kTextPopupButton));
	InvokeASCallback("_root", "setPopup", values, 2);
}

void UI_Tutorial::setCursor(bool show, int x, int y)
{
	m_bVisibleFlags[FlagCursor] = show;
	if (!show)
	{
		InvokeASCallback("_root", "hideCursor", nullptr, 0);
		return;
	}
	// Keeps the stored position equal to the one sent, because presses are aimed from the stored
	// one. Hiding leaves the old position in place.
	setCursorXY(x, y);
	swfrt::as_value values[2];
	values[0].set_double(x);
	values[1].set_double(y);
	InvokeASCallback("_root", "setCursor", values, 2);
}

void UI_Tutorial::setCurosrTarget(int x, int y, int speed)
{
	swfrt::as_value values[3];
	values[0].set_double(x);
	values[1].set_double(y);
	values[2].set_double(speed);
	InvokeASCallback("_root", "setCurosrTarget", values, 3);
}

void UI_Tutorial::setCursorStyle(int style)
{
	swfrt::as_value value;
	value.set_double(style);
	InvokeASCallback("_root", "setCursorStyle", &value, 1);
}

void UI_Tutorial::setFlashPoint(bool show, int kind, int x, int y)
{
	if (!show)
	{
		InvokeASCallback("_root", "hideFlashPoint", nullptr, 0);
		return;
	}
	swfrt::as_value values[3];
	values[0].set_double(kind);
	values[1].set_double(x);
	values[2].set_double(y);
	InvokeASCallback("_root", "setFlashPoint", values, 3);
}

void UI_Tutorial::setVisibleSkip(bool show, int mode)
{
	tutorialSetSlot(1);
	m_bVisibleFlags[FlagSkipSet] = false;
	swfrt::as_value values[3];
	values[0].set_bool(show);
	values[1].set_string(CTextManager::GetInstance()->GetStr(kTextSkip));
	values[2].set_double(mode);
	InvokeASCallback("_root", "setVisibleSkip", values, 3);
}

void UI_Tutorial::setSkipXY(int x, int y)
{
	swfrt::as_value values[2];
	values[0].set_double(x);
	values[1].set_double(y);
	InvokeASCallback("_root", "setSkipXY", values, 2);
}

void UI_Tutorial::setVisibleFlag(int index, bool value)
{
	if (index < 0 || index >= FlagCount)
		return;
	m_bVisibleFlags[index] = value;
}

bool UI_Tutorial::getVisibleFlag(int index) const { return index >= 0 && index < FlagCount && m_bVisibleFlags[index]; }

void UI_Tutorial::setCursorXY(int x, int y)
{
	m_nCursorX = x;
	m_nCursorY = y;
}

void UI_Tutorial::toScreen(int x, int y, pelune::f32& screenX, pelune::f32& screenY)
{
	// Each axis scales on its own, so the aspect ratio may change. Without a manager a 1024 x 600
	// window is assumed: the point (240, 160) then becomes (512, 300).
	MenuMgr* manager = MenuMgr::getInstance();
	const float width = static_cast<float>(manager ? manager->getWindowWidth() : 1024);
	const float height = static_cast<float>(manager ? manager->getWindowHeight() : 600);
	screenX = width * static_cast<float>(x) / static_cast<float>(kSpaceWidth);
	screenY = static_cast<float>(y) * height / static_cast<float>(kSpaceHeight);
}

void UI_Tutorial::sendPointerTouch(bool pressed)
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (!manager)
		return;
	RenderFX::Cursor cursor;
	toScreen(m_nCursorX, m_nCursorY, cursor.x, cursor.y);
	cursor.rotation = 0.0f;
	cursor.state = pressed ? 1 : 0;
	for (int i = 0; i < MenuMgr::SlotCount; ++i)
	{
		// The overlay is skipped both by slot and by pointer; sending the touch to itself would
		// re-enter UpdateCursor, which sends again while dragging.
		if (i == MenuMgr::SlotJoystick || i == MenuMgr::SlotTutorial)
			continue;
		IMenuBase* screen = manager->getSlot(i);
		if (!screen || screen == this || !manager->getSlotState(i).visible)
			continue;
		// UpdateCursor takes the cursor by non-const reference, so each screen gets its own copy
		// and cannot alter what the next one receives.
		RenderFX::Cursor touch = cursor;
		screen->UpdateCursor(touch, 0);
	}
}

void UI_Tutorial::CursorDragStart()
{
	m_bDragging = true;
	sendPointerTouch(true);
}

void UI_Tutorial::CursorDrop()
{
	// Cleared before the release is sent, so a later UpdateCursor does not press again.
	m_bDragging = false;
	sendPointerTouch(false);
}

void UI_Tutorial::UpdateCursor(RenderFX::Cursor& cursor, int controller)
{
	// The overlay handles the real touch first; the simulated press below uses the stored pointer,
	// not this cursor's position.
	RenderFX::UpdateCursor(cursor, controller);
	if (m_bDragging)
		sendPointerTouch(true);
}

void UI_Tutorial::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	switch (std::strtol(command, nullptr, 10))
	{
	case kTutorialCommandClose:
		tutorialSetSlot(0);
		// The overlay can run without a host; closing then just disables the slot and clears the
		// active flag.
		if (IScreenHost* links = linkedHost())
			links->reopenInGameMenu();
		m_bVisibleFlags[FlagActive] = false;
		break;
	case kTutorialCommandPopupClosed:
		m_bVisibleFlags[FlagPopup] = false;
		SendMenuEvent(MenuEvent::TutorialPopupClosed);
		break;
	case kTutorialCommandEvent:
		SendMenuEvent(MenuEvent::TutorialStep);
		break;
	case kTutorialCommandCursorAt:
	{
		const char* rest = args;
		// Two separate statements fix the reading order; as arguments of one call, x and y could
		// be read in either order.
		const int x = tutorialField(rest);
		const int y = tutorialField(rest);
		setCursorXY(x, y);
		break;
	}
	case kTutorialCommandSkip:
		SendMenuEvent(MenuEvent::Skip);
		break;
	case kTutorialCommandSound:
		UI_GetItem::playMenuSound("UI_Tutorial", args);
		break;
	default:
		break;
	}
}

void UI_Tutorial::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
