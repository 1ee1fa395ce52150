#include "menus/UI_Loading.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "game/data/CTextManager.h"
#include "game/rpg/TextFormat.h"
#include "menus/ChapterLine.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/as_value.h"

namespace
{

const int kLoadingCommandDone = 1;
const int kLoadingCommandStep = 3;
const int kLoadingCommandSound = 20000;
//! The longest chapter line shown.
const size_t kLoadingChapterBytes = 63;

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
	SetMember("_root", "_visible", swfrt::as_value(true));
	InvokeASCallback("_root", "init", &number, 1);
	const CTextManager* texts = CTextManager::GetInstance();
	// The number alone reads as a stray digit: the line names the chapter (a table without the
	// line's format leaves the number).
	// Past the story's last chapter the line says the chapter that ended is done.
	const ChapterLine named = ChapterLine::of(static_cast<long long>(chapter) + 1);
	const std::string shown = std::to_string(named.number);
	const char* format = texts->GetStr(named.format);
	if (format && std::strstr(format, "%s"))
	{
		swfrt::as_value line;
		line.set_string(FormatTextCut(format, shown, kLoadingChapterBytes, ETextLaterFill::Drop).c_str());
		InvokeASCallback("_root", "setChapter", &line, 1);
	}

	const pelune::u32 tip = kFirstTip + static_cast<pelune::u32>(std::rand() % kTipCount);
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
		// The slot lingers for a few frames after it is turned off, while the field comes back
		// with its buttons: the ended screen is no longer drawn under them.
		SetMember("_root", "_visible", swfrt::as_value(false));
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
