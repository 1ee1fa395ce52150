/*
 * Turns menu slot 1 on before handing the movie a map title or switching the old-film overlay on,
 * and turns it off when the movie sends command 100, so the movie decides how long the banner
 * stays.
 */
#include "menus/UI_MapTitle.h"

#include <cstdlib>

#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "swfrt/player/as_value.h"

namespace
{

const int kMapTitleClosed = 100;

void mapTitleSlot(bool enable)
{
	// Without a menu manager the request is dropped.
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotMapTitle, enable ? 1 : 0);
}

} // namespace

UI_MapTitle::UI_MapTitle(const char* path) : m_bOldEffect(false)
{
	if (path)
		Create(path);
}

void UI_MapTitle::showMapTitle(pelune::u32 textIndex)
{
	mapTitleSlot(true);
	swfrt::as_value title(CTextManager::GetInstance()->GetStr(textIndex));
	InvokeASCallback("_root", "setMaptitle", &title, 1);
}

void UI_MapTitle::setOldEffect(bool on)
{
	m_bOldEffect = on;
	if (on)
		mapTitleSlot(true);
	swfrt::as_value flag(on);
	InvokeASCallback("_root", "setOldEffect", &flag, 1);
}

void UI_MapTitle::setChapterTitle(const char* text)
{
	swfrt::as_value title(text ? text : "");
	InvokeASCallback("_root", "setChapterTitle", &title, 1);
}

void UI_MapTitle::OnFSCommand(const char* command, const char* args)
{
	static_cast<void>(args);
	// strtol gives 0 for a command with no leading number, so such a command leaves the slot as it
	// is.
	if (command && std::strtol(command, nullptr, 10) == kMapTitleClosed)
		mapTitleSlot(false);
}

void UI_MapTitle::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
