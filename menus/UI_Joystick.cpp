/*
 * Keeps the deflection the stick's movie reports and ties the stick to the menu manager's slot and
 * joystick touch. Movie commands arrive in OnFSCommand: a report overwrites both deflection
 * fields, while press and release change only the manager's touch ids. setShow, initJoystickMode
 * and letGo work the other way and call into the movie; of these only letGo zeroes the stored
 * deflection.
 */
#include "menus/UI_Joystick.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/as_value.h"

namespace
{

//! One field of "x|y" from text up to the end or the separator; 0 when it is not a finite
//! number that fits a float.
float joystickField(const char* text, const char** next)
{
	char* end = nullptr;
	errno = 0;
	const double value = std::strtod(text, &end);
	// The separator is searched from the start of the field, not from where the number ended, so
	// "abc|0.5" still yields 0 and then 0.5.
	const char* stop = std::strchr(text, '|');
	*next = stop ? stop + 1 : nullptr;
	if (end == text)
		return 0.0f;
	// strtod accepts "inf" and "nan", hence the finite test; the FLT_MAX test must come before the
	// cast, which is undefined for a double beyond float's range.
	if (errno == ERANGE || !std::isfinite(value) || std::fabs(value) > FLT_MAX)
	{
		std::printf("UI_Joystick: deflection \"%.32s\" out of range, read as 0\n", text);
		return 0.0f;
	}
	return static_cast<float>(value);
}

} // namespace

UI_Joystick::UI_Joystick(const char* path) : m_fMovedX(0.0f), m_fMovedY(0.0f), m_bShown(false)
{
	if (path)
		Create(path);
}

void UI_Joystick::parseDeflection(const char* args, pelune::f32& x, pelune::f32& y)
{
	x = 0.0f;
	y = 0.0f;
	if (!args)
		return;
	const char* next = nullptr;
	x = joystickField(args, &next);
	if (next)
		y = joystickField(next, &next);
}

void UI_Joystick::setShow(bool show)
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (show && manager)
		manager->setUIProcessEnable(MenuMgr::SlotJoystick, 1);
	m_bShown = show;
	// A movie that failed to load leaves no root.
	if (!GetRoot())
		return;
	if (manager)
		manager->initJoystickEventID();
	swfrt::as_value side;
	side.set_double(GameOption::getCustomizeJoystic());
	if (show)
	{
		InvokeASCallback("_root", "SetJoystickShow", &side, 1);
		initJoystickMode();
	}
	else
	{
		// The movie gets its reset and the lifted touch while the slot is still enabled; the slot
		// goes off last.
		initJoystickMode();
		InvokeASCallback("_root", "SetJoystickHide", &side, 1);
		if (manager)
			manager->setUIProcessEnable(MenuMgr::SlotJoystick, 0);
	}
	if (UI_GetItem* hud = manager ? dynamic_cast<UI_GetItem*>(manager->Get_GetItem()) : nullptr)
		hud->showPauseButton(show);
}

void UI_Joystick::initJoystickMode()
{
	InvokeASCallback("_root", "initJoystickMode", nullptr, 0);
	RenderFX::Cursor lifted;
	lifted.x = 0.0f;
	lifted.y = 0.0f;
	lifted.rotation = 0.0f;
	lifted.state = 0;
	UpdateCursor(lifted, 0);
}

void UI_Joystick::letGo()
{
	if (GetRoot())
		initJoystickMode();
	// Cleared outside the root test, so movement stops even without a loaded movie.
	m_fMovedX = 0.0f;
	m_fMovedY = 0.0f;
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->initJoystickEventID();
}

void UI_Joystick::UpdateCursor(RenderFX::Cursor& cursor, int controller) { RenderFX::UpdateCursor(cursor, controller); }

void UI_Joystick::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	if (std::strcmp(command, "Joystick") == 0)
	{
		parseDeflection(args, m_fMovedX, m_fMovedY);
		return;
	}
	MenuMgr* manager = MenuMgr::getInstance();
	if (!manager)
		return;
	if (std::strcmp(command, "press") == 0)
		manager->setJoystickEventID();
	else if (std::strcmp(command, "release") == 0)
	{
		// Copied before the reset call, so the last id is the one current at release.
		manager->m_nLastJoystickTouchID = manager->m_nJoystickTouchID;
		manager->initJoystickEventID();
	}
}

void UI_Joystick::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
