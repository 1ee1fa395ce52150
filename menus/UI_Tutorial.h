#ifndef KV_MENUS_UI_TUTORIAL_H
#define KV_MENUS_UI_TUTORIAL_H

#include "core/Types.h"
#include "menus/UI_MenuBase.h"

//! The tutorial overlay of menu slot 18 (movie "tutorial"): a text popup, a pointer that
//! glides to targets and presses, drags and releases on the screens below, a flashing
//! highlight and a skip button. Pointer positions are in a 480 x 320 space scaled to the window.
class UI_Tutorial : public IMenuBase
{
public:
	//! The visible flags.
	enum
	{
		FlagActive = 0,
		FlagPopup = 1,
		FlagUnused = 2,
		FlagCursor = 3,
		FlagSkipSet = 4,
		FlagCount = 5
	};

	//! The popup's button text and the skip button's text.
	static const pelune::u32 kTextPopupButton = 1082;
	static const pelune::u32 kTextSkip = 1060;
	//! The reference space of pointer positions.
	static const int kSpaceWidth = 480;
	static const int kSpaceHeight = 320;

	explicit UI_Tutorial(const char* path = nullptr);

	//! Enables slot 18, marks the overlay active and its popup hidden, and calls "init".
	void init();
	//! "setPopup"(text, the button text) or "hidePopup".
	void setPopup(bool show, const char* text);
	//! Places and shows the pointer ("setCursor") or hides it ("hideCursor").
	void setCursor(bool show, int x, int y);
	//! The movie moves the pointer towards (x, y) at speed and reports where it is.
	void setCurosrTarget(int x, int y, int speed);
	void setCursorStyle(int style);
	//! "setFlashPoint"(kind, x, y) or "hideFlashPoint".
	void setFlashPoint(bool show, int kind, int x, int y);
	//! Enables slot 18 and shows or hides the skip button in the mode (0 to 2).
	void setVisibleSkip(bool show, int mode);
	void setSkipXY(int x, int y);

	//! Index 0 to 4; others are ignored (false when read).
	void setVisibleFlag(int index, bool value);
	bool getVisibleFlag(int index) const;

	//! The pointer position, without telling the movie.
	void setCursorXY(int x, int y);
	int getCursorX() const { return m_nCursorX; }
	int getCursorY() const { return m_nCursorY; }
	bool isDragging() const { return m_bDragging; }
	void setDragging(bool dragging) { m_bDragging = dragging; }

	//! A press at the pointer to the visible screens below (not the joystick, not this one).
	void CursorDragStart();
	//! The matching release.
	void CursorDrop();
	//! The overlay's own touch; while dragging the screens below get the press at the pointer again.
	void UpdateCursor(RenderFX::Cursor& cursor, int controller) override;

	//! The window point of a pointer position.
	static void toScreen(int x, int y, pelune::f32& screenX, pelune::f32& screenY);

	//! 1 close, 2 popup closed (event 23), 5 event 24, 6 "x|y" the pointer's position, 7 skip
	//! (event 29), 20000 a menu sound; others are ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;

	bool m_bVisibleFlags[FlagCount];
	pelune::s32 m_nCursorX;
	pelune::s32 m_nCursorY;
	bool m_bDragging;

private:
	//! A touch at the pointer to every visible slot but the joystick's and the overlay's.
	void sendPointerTouch(bool pressed);
};

#endif
