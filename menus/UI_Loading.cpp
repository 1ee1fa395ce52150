#include "menus/UI_Loading.h"

#include <cstdlib>

#include "game/data/CTextManager.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/as_value.h"

namespace
{

const int kLoadingCommandDone = 1;
const int kLoadingCommandStep = 3;
const int kLoadingCommandSound = 20000;

} // namespace

UI_Loading::UI_Loading(const char* path)
{
	if (path)
		Create(path);
}

void UI_Loading::init(int chapter)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotLoading, 1);
	// The first value is thrown away; the second picks the tip.
	static_cast<void>(std::rand());
	swfrt::as_value number;
	number.set_double(static_cast<double>(chapter) + 1.0);
	InvokeASCallback("_root", "init", &number, 1);

	const pelune::u32 tip = kFirstTip + static_cast<pelune::u32>(std::rand() % kTipCount);
	const CTextManager* texts = CTextManager::GetInstance();
	swfrt::as_value values[4];
	values[0].set_string(texts->GetStr(kTextTitle));
	values[1].set_string(texts->GetStr(tip));
	values[2].set_string(texts->GetStr(kTextAfterTip));
	values[3].set_string(texts->GetStr(kTextLast));
	InvokeASCallback("_root", "setTextFieldVal", values, 4);
	setProgress(0);
}

void UI_Loading::setProgress(int value)
{
	swfrt::as_value number;
	number.set_double(value);
	InvokeASCallback("_root", "setProgress", &number, 1);
}

void UI_Loading::OnFSCommand(const char* command, const char* args)
{
	if (!command)
		return;
	const long code = std::strtol(command, nullptr, 10);
	if (code == kLoadingCommandDone)
	{
		if (MenuMgr* manager = MenuMgr::getInstance())
			manager->setUIProcessEnable(MenuMgr::SlotLoading, 0);
		SendMenuEvent(MenuEvent::LoadingClosed);
	}
	else if (code == kLoadingCommandStep)
		SendMenuEvent(MenuEvent::LoadingStep);
	else if (code == kLoadingCommandSound)
		UI_GetItem::playMenuSound("UI_Loading", args);
}

void UI_Loading::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
