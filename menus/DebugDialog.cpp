/*
 * Forwards debug text to a movie by calling its setText function on _root; the event and command
 * handlers ignore what they receive.
 */
#include "menus/DebugDialog.h"

#include "menus/MenuMgr.h"
#include "swfrt/player/as_value.h"

DebugDialog::DebugDialog(const char* path)
{
	if (path)
		Create(path);
}

void DebugDialog::drawDebug(int first, const char* text, int second, int third, bool show)
{
	// The slot is enabled before the text is sent; without a menu manager this step is skipped and
	// the call to the movie still goes out.
	if (show)
		if (MenuMgr* manager = MenuMgr::getInstance())
			manager->setUIProcessEnable(MenuMgr::SlotDebugDialog, 1);
	swfrt::as_value args[5];
	args[0].set_double(first);
	args[1].set_string(text);
	args[2].set_double(second);
	args[3].set_double(third);
	args[4].set_bool(show);
	InvokeASCallback("_root", "setText", args, 5);
}

void DebugDialog::Update(int milliseconds, bool catchUp)
{
	MenuFX::Update(milliseconds, catchUp);
}

void DebugDialog::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}

void DebugDialog::OnFSCommand(const char* command, const char* args)
{
	static_cast<void>(command);
	static_cast<void>(args);
}
