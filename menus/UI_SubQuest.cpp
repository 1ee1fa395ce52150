/*
 * Passes quest buttons and log text from the game to the Flash movie and turns the movie's
 * numbered commands into menu actions. Quest ids are kept per button index, so a picked index can
 * be turned back into an id later. The pick outlives a reopening, but the ids do not: after init
 * the selected id is -1 until setQuestButton fills that index again.
 */
#include "menus/UI_SubQuest.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "swfrt/player/as_value.h"

namespace
{

enum
{
	SubQuestCommandClose = 1,
	SubQuestCommandPick = 2,
	SubQuestCommandSound = 20000
};


int subQuestParseNumber(const char* text)
{
	// Null text, like text without digits, reads as 0, which matches no command.
	if (!text)
		return 0;
	const long value = std::strtol(text, nullptr, 10);
	return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

void subQuestSetSlot(bool enable)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setUIProcessEnable(MenuMgr::SlotSubQuest, enable ? 1 : 0);
}

swfrt::as_value subQuestText(const char* text)
{
	swfrt::as_value value;
	value.set_string(text ? text : "");
	return value;
}

} // namespace

const pelune::u32 UI_SubQuest::kTextIds[5] = {1021, 1036, 1037, 1059, 9352};

UI_SubQuest::UI_SubQuest(const char* path) : m_bOpen(false), m_nSelectedIndex(-1)
{
	if (path)
		Create(path);
}

void UI_SubQuest::init()
{
	m_bOpen = true;
	m_QuestIds.clear();
	subQuestSetSlot(true);
	setStr();
	InvokeASCallback("_root", "init", nullptr, 0);
}

void UI_SubQuest::setStr()
{
	const CTextManager* texts = CTextManager::GetInstance();
	swfrt::as_value values[5];
	for (int i = 0; i < 5; ++i)
		values[i].set_string(texts->GetStr(kTextIds[i]));
	InvokeASCallback("_root", "setStr", values, 5);
}

void UI_SubQuest::setQuestButton(int count, int index, int questId, int questValue, const char* title, const char* text)
{
	swfrt::as_value values[6];
	values[0].set_double(count);
	values[1].set_double(index);
	values[2].set_double(questId);
	values[3].set_double(questValue);
	values[4] = subQuestText(title);
	values[5] = subQuestText(text);
	InvokeASCallback("_root", "setQuestButton", values, 6);
	if (count < 0 || index < 0 || index >= count)
		return;
	// Sizes the list to this fill's count: with count 3 and index 1, ids 0 and 2 hold -1 until
	// their own calls arrive. A smaller count than before cuts off the old tail.
	m_QuestIds.resize(static_cast<size_t>(count), -1);
	m_QuestIds[static_cast<size_t>(index)] = questId;
}

int UI_SubQuest::getSelectedQuestId() const
{
	if (m_nSelectedIndex < 0 || static_cast<size_t>(m_nSelectedIndex) >= m_QuestIds.size())
		return -1;
	return m_QuestIds[static_cast<size_t>(m_nSelectedIndex)];
}

void UI_SubQuest::setLog(const char* text)
{
	const swfrt::as_value value = subQuestText(text);
	InvokeASCallback("_root", "setLog", &value, 1);
}

void UI_SubQuest::setSelectedQuestBtn()
{
	if (m_nSelectedIndex == -1)
		return;
	swfrt::as_value value;
	value.set_double(m_nSelectedIndex);
	InvokeASCallback("_root", "setSelectedQuestIndex", &value, 1);
}

void UI_SubQuest::OnFSCommand(const char* command, const char* args)
{
	switch (subQuestParseNumber(command))
	{
	case SubQuestCommandClose:
		subQuestSetSlot(false);
		links().reopenInGameMenu();
		m_bOpen = false;
		break;
	case SubQuestCommandPick:
		// Stored before the event goes out, so whoever handles the event already reads the new
		// pick.
		m_nSelectedIndex = subQuestParseNumber(args);
		SendMenuEvent(MenuEvent::SubQuestPicked);
		break;
	case SubQuestCommandSound:
		UI_GetItem::playMenuSound("UI_SubQuest", args);
		break;
	default:
		break;
	}
}

void UI_SubQuest::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}
