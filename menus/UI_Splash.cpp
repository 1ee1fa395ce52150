#include "menus/UI_Splash.h"

#include <cstdio>
#include <cstdlib>

#include "auvra/game/AuvraSoundManager.h"
#include "core/io/CFileSystem.h"
#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "swfrt/player/as_value.h"

namespace
{

const int kSplashCommandSound = 20000;

} // namespace

UI_Splash::UI_Splash(const char* path)
{
	if (path)
		Create(path);
}

void UI_Splash::init()
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotSplash, 1);
	swfrt::as_value text;
	text.set_string(CTextManager::GetInstance()->GetStr(kTouchTextId));
	InvokeASCallback("_root", "init", &text, 1);
}

void UI_Splash::setEnableTouch()
{
	InvokeASCallback("_root", "enableTouch", nullptr, 0);
}

void UI_Splash::hideTouchScreenStr()
{
	InvokeASCallback("_root", "hideTouchScreen", nullptr, 0);
}

void UI_Splash::OnFSCommand(const char* command, const char* args)
{
	// strtol rather than atoi: a long digit run from the movie saturates instead of overflowing.
	if (!command || std::strtol(command, nullptr, 10) != kSplashCommandSound)
		return;
	if (!args || !*args)
		return;
	// The name joins the sound pack's folder: it must stay inside it.
	if (!pelune::io::CFileSystem::isConfinedName(args))
	{
		std::printf("UI_Splash: sound name \"%s\" refused\n", args);
		return;
	}
	if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		sound->PlayBeatByFileName(args);
}

void UI_Splash::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}
