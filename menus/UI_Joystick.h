#ifndef KV_MENUS_UI_JOYSTICK_H
#define KV_MENUS_UI_JOYSTICK_H

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! The virtual stick of menu slot 0 (movie "joystick"): the movie turns the touch that owns the
//! stick into a deflection, which the screen keeps for the game's field movement.
class UI_Joystick : public IMenuBase
{
public:
	explicit UI_Joystick(const char* path = nullptr);

	//! The last deflection the movie reported (0 until the first report).
	pelune::f32 GetMovedJoysticX() const { return m_fMovedX; }
	pelune::f32 GetMovedJoysticY() const { return m_fMovedY; }
	//! Whether the stick is meant to be on screen.
	bool isShown() const { return m_bShown; }

	//! Shows (enabling slot 0 first) or hides (disabling slot 0) the stick on its option side,
	//! freeing the joystick touch and dropping any held stick; the field pause button follows.
	//! Without a loaded movie only the slot and the shown flag change.
	void setShow(bool show);
	//! "initJoystickMode", then a lifted touch at (0, 0) so the movie lets go of the stick.
	void initJoystickMode();
	//! The stick lets go of the touch it holds: the knob back to the middle, no deflection, and
	//! the touch no longer the stick's (a popup came up over the field).
	void letGo();

	void UpdateCursor(RenderFX::Cursor& cursor, int controller) override;
	//! "Joystick" with "x|y" stores the deflection, "press" takes the touch being handled,
	//! "release" frees it; the deflection stays until the next report. Others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	//! Reads "x|y" as two decimal fractions; a missing, non-numeric or out-of-range field
	//! reads as 0.
	static void parseDeflection(const char* args, pelune::f32& x, pelune::f32& y);

	pelune::f32 m_fMovedX;
	pelune::f32 m_fMovedY;
	bool m_bShown;
};

#endif
