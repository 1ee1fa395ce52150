#ifndef KV_MENUS_DEBUGDIALOG_H
#define KV_MENUS_DEBUGDIALOG_H

#include "menus/UI_MenuBase.h"

//! The debug text overlay of menu slot 6 (movie "dialog_debug").
class DebugDialog : public IMenuBase
{
public:
	explicit DebugDialog(const char* path = nullptr);

	//! Sets the overlay's text through "setText"(first, text, second, third, show); showing
	//! enables slot 6 first, hiding leaves the slot as it is.
	void drawDebug(int first, const char* text, int second, int third, bool show);

	void Update(int milliseconds, bool catchUp) override;
	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* args) override;
};

#endif
