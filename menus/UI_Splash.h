#ifndef KV_MENUS_UI_SPLASH_H
#define KV_MENUS_UI_SPLASH_H

#include "menus/UI_MenuBase.h"

//! The splash and touch-to-start screen of menu slot 23 (movie "splash").
class UI_Splash : public IMenuBase
{
public:
	//! The text shown as the touch-to-start prompt.
	static const pelune::u32 kTouchTextId = 1209;

	explicit UI_Splash(const char* path = nullptr);

	//! Enables slot 23 and calls "init" with the prompt text.
	void init();
	//! "enableTouch": the prompt may be used.
	void setEnableTouch();
	//! "hideTouchScreen": the touch that starts the game.
	void hideTouchScreenStr();

	//! Command 20000 plays the argument as a menu sound file (an empty name, an absolute one or
	//! one with a ".." component is refused); every other command is ignored.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;
};

#endif
