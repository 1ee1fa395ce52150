#ifndef KV_MENUS_UI_CHARTAB_H
#define KV_MENUS_UI_CHARTAB_H

#include "menus/UI_MenuBase.h"

//! The character tab overlay of menu slot 24 (movie "charTab"): it only plays the sounds its
//! movie asks for.
class UI_CharTab : public IMenuBase
{
public:
	explicit UI_CharTab(const char* path = nullptr);

	//! "init"().
	void init();

	//! 20000 plays the argument as a menu sound file; nothing else is taken.
	void OnFSCommand(const char* command, const char* args) override;
	void OnEvent(RenderFX::Event& event) override;
};

#endif
