/*
 * Starts the tab's movie and passes its sound command on to the shared menu sound player; other
 * commands and all events have no effect here.
 */
#include "menus/UI_CharTab.h"

#include <cstdlib>

#include "menus/UI_GetItem.h"

namespace
{

const int kCharTabSound = 20000;

} // namespace

UI_CharTab::UI_CharTab(const char* path)
{
	if (path)
		Create(path);
}

void UI_CharTab::init() { InvokeASCallback("_root", "init", nullptr, 0); }

void UI_CharTab::OnFSCommand(const char* command, const char* args)
{
	if (command && std::strtol(command, nullptr, 10) == kCharTabSound)
		UI_GetItem::playMenuSound("UI_CharTab", args);
}

void UI_CharTab::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
