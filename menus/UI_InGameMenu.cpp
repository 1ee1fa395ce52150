/*
 * Runs the pause menu, and gives the screen host the functions that open or resume the other
 * screens through the menu manager. An initFrom method stores the mode and calls init, which
 * raises the movie. From then on the movie drives OnFSCommand with numbered commands. A sub-screen
 * entry only hides the menu, so m_menuOpen stays set and the 3D drawing stays off; backToGame,
 * leaveGame and quitRace end the pause and undo both. The two questions come back through static
 * functions that find their menu in s_pAsking.
 */
#include "menus/UI_InGameMenu.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_Battle.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Inven.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_Option.h"
#include "menus/UI_Race.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_Shard.h"
#include "menus/UI_SubQuest.h"
#include "menus/UI_Vender.h"
#include "swfrt/player/as_value.h"

namespace
{

enum
{
	InGameCommandBack = 3,
	InGameCommandEquipment = 10,
	InGameCommandShard = 11,
	InGameCommandItemUse = 12,
	InGameCommandPartyOrder = 13,
	InGameCommandStatus = 14,
	InGameCommandMiniMap = 15,
	InGameCommandQuestLog = 16,
	InGameCommandStatusBarOff = 17,
	InGameCommandOptions = 18,
	InGameCommandSaveSlots = 19,
	InGameCommandLeaveGame = 20,
	InGameCommandHelp = 21,
	InGameCommandQuitRace = 22,
	InGameCommandStatusBarOn = 24,
	InGameCommandCursor = 25,
	InGameCommandSound = 20000
};


const pelune::u32 kInGameTextLeaveGame = 2204;
const pelune::u32 kInGameTextQuitRace = 2205;

// Text without leading digits gives 0, which is no command here. The clamp matters where long is
// wider than int: there "3000000000" becomes INT_MAX instead of wrapping to some other number.
int inGameParseNumber(const char* text)
{
	if (!text)
		return 0;
	const long value = std::strtol(text, nullptr, 10);
	return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

//! The screen object of a slot, built (not loaded) when the slot is still empty.
template <class Screen> Screen* inGameScreen(int slot)
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (!manager)
		return nullptr;
	// Loads only into an empty slot, so a screen that is already there keeps its state.
	if (!manager->getSlot(slot))
		manager->LoadSwf(slot);
	// The slot is read again after the load. If it is still empty or holds another class the cast
	// gives null, and the callers then skip their work.
	return dynamic_cast<Screen*>(manager->getSlot(slot));
}

} // namespace

// The position in this table is the argument position in "setStr". The length 16 is repeated in
// setStr's array, loop and call, so all of them change together.
const pelune::u32 UI_InGameMenu::kTextIds[16] = {
	1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1024, 1026, 1027, 1014, 1059, 2217, 2227, 1071};

// The popup's answer function receives only a bool, so the menu that asked is remembered here. It
// is set before the question goes up and cleared by the answer or by the destructor.
UI_InGameMenu* UI_InGameMenu::s_pAsking = nullptr;

// Without a field HUD the question is only logged and the answer function is not called. A null
// message is replaced for the log because printing a null string is undefined.
void IScreenHost::setPopup(PopupAnswer answer, const char* message, const char* yes, const char* no)
{
	if (UI_GetItem* hud = inGameScreen<UI_GetItem>(MenuMgr::SlotGetItem))
		hud->setPopup(answer, message, yes, no);
	else
		std::printf("screens: no field HUD for the question \"%s\"\n", message ? message : "");
}

// Mode 0 opens the equipment page and mode 1 the status page, as UI_Inven::initInven reads them.
void IScreenHost::openInven(int mode)
{
	if (UI_Inven* inven = inGameScreen<UI_Inven>(MenuMgr::SlotInven))
		inven->initInven(static_cast<pelune::u32>(mode));
}

void IScreenHost::openShard()
{
	if (UI_Shard* shard = inGameScreen<UI_Shard>(MenuMgr::SlotShard))
		shard->initShard();
}

void IScreenHost::openItemUse()
{
	if (UI_Vender* items = inGameScreen<UI_Vender>(MenuMgr::SlotVender))
		items->InitInven();
}

void IScreenHost::openQuestLog()
{
	if (UI_SubQuest* quests = inGameScreen<UI_SubQuest>(MenuMgr::SlotSubQuest))
		quests->init();
}

void IScreenHost::selectQuestButton()
{
	if (UI_SubQuest* quests = inGameScreen<UI_SubQuest>(MenuMgr::SlotSubQuest))
		quests->setSelectedQuestBtn();
}

void IScreenHost::openSaveSlots()
{
	if (UI_SaveLoad* slots = inGameScreen<UI_SaveLoad>(MenuMgr::SlotSaveLoad))
		slots->initLoad(1);
}

void IScreenHost::clearDialogPopup()
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (UI_Dialog* dialog = manager ? dynamic_cast<UI_Dialog*>(manager->Get_Dialog()) : nullptr)
		dialog->m_popupShown = false;
}

void IScreenHost::openPartyOrder()
{
	if (UI_LeaderChange* order = inGameScreen<UI_LeaderChange>(MenuMgr::SlotLeaderChange))
		order->init();
}

void IScreenHost::openOptions()
{
	if (UI_Option* options = inGameScreen<UI_Option>(MenuMgr::SlotOption))
		options->init(UI_Option::ModeInGame);
}

void IScreenHost::openHelp()
{
	if (UI_MainMenu* title = inGameScreen<UI_MainMenu>(MenuMgr::SlotMainMenu))
		title->initHelpMode();
}

// The pause is lifted in both cases; endScreen, which leaveGame passes as true, then also ends the
// battle's screen.
void IScreenHost::resumeBattle(bool endScreen)
{
	MenuMgr* manager = MenuMgr::getInstance();
	UI_Battle* battle = manager ? dynamic_cast<UI_Battle*>(manager->Get_UIBattle()) : nullptr;
	if (!battle)
		return;
	battle->setPause(false);
	if (endScreen)
		battle->SetEndScreen();
}

void IScreenHost::resumeRaceHud()
{
	MenuMgr* manager = MenuMgr::getInstance();
	if (UI_Race* race = manager ? dynamic_cast<UI_Race*>(manager->getRace()) : nullptr)
		race->setPause(false);
}

void IScreenHost::setRaceScreenVisible(bool visible)
{
	if (MenuMgr* manager = MenuMgr::getInstance())
		manager->setSlotVisible(MenuMgr::SlotRace, visible);
}

void IScreenHost::endRace()
{
	setRaceState(7);
	setRacePause(false);
}

// Starting in ModeField means that initCreatedMode, called before any other opening, behaves as if
// the menu had come from the field.
UI_InGameMenu::UI_InGameMenu(const char* path) : m_menuShown(false), m_menuOpen(false), m_nMenuMode(ModeField)
{
	if (path)
		Create(path);
}

UI_InGameMenu::~UI_InGameMenu()
{
	// A question can outlive its menu. Clearing the pointer makes a late answer find null and do
	// nothing.
	if (s_pAsking == this)
		s_pAsking = nullptr;
}

void UI_InGameMenu::initFromField()
{
	m_nMenuMode = ModeField;
	init(ModeField);
}

void UI_InGameMenu::initFromBattle()
{
	links().setBattleScreenVisible(false);
	m_nMenuMode = ModeBattle;
	init(ModeBattle);
}

void UI_InGameMenu::initFromRace()
{
	// The race screen stays hidden through the sub-screens too, until backToGame or quitRace shows
	// it again.
	links().setRaceScreenVisible(false);
	m_nMenuMode = ModeRace;
	init(ModeRace);
}

// Goes through the initFrom methods rather than init, so the battle or race screen is hidden again
// as well.
void UI_InGameMenu::initCreatedMode()
{
	switch (m_nMenuMode)
	{
	case ModeField:
		initFromField();
		break;
	case ModeBattle:
		initFromBattle();
		break;
	case ModeRace:
		initFromRace();
		break;
	default:
		break;
	}
}

void UI_InGameMenu::init(int mode)
{
	menuSetSlot(MenuMgr::SlotInGameMenu, true);
	m_menuShown = true;
	m_menuOpen = true;
	// Hiding the menu for a sub-screen does not turn this back on; only the three ways out of the
	// pause do.
	links().set3DRenderEnable(false);
	setStr();
	swfrt::as_value value(static_cast<double>(mode));
	InvokeASCallback("_root", "init", &value, 1);
	// Sent after "init", so that the party entries arrive in a movie that is already set up.
	SendMenuEvent(MenuEvent::FillPartyList);
	links().showStatusBar(true);
}

void UI_InGameMenu::setStr()
{
	swfrt::as_value values[16];
	for (int i = 0; i < 16; ++i)
		values[i].set_string(menuText(kTextIds[i]));
	InvokeASCallback("_root", "setStr", values, 16);
}

void UI_InGameMenu::setCharList(bool shown, int position, int rosterIndex, int hp, int maxHp, int mp, int maxMp,
	int level, const char* name, const char* second, bool flag)
{
	// Position 0 is the shown flag, 1 to 7 the numbers, 8 and 9 the two strings and 10 the last
	// flag.
	swfrt::as_value values[11];
	values[0].set_bool(shown);
	const int numbers[7] = {position, rosterIndex, hp, maxHp, mp, maxMp, level};
	for (int i = 0; i < 7; ++i)
		values[i + 1].set_double(numbers[i]);
	// Only a shown entry gets the label made from name and hit points. The label is kept in a
	// local so its characters stay valid through the call.
	const std::string label = shown ? UI_LeaderChange::memberLabel(name, hp) : std::string(name ? name : "");
	values[8].set_string(label.c_str());
	values[9].set_string(second ? second : "");
	values[10].set_bool(flag);
	InvokeASCallback("_root", "setCharList", values, 11);
}

// Leaves m_menuOpen and the 3D drawing alone, which is what lets leave() use it on the way to a
// sub-screen.
void UI_InGameMenu::desibleInGameMenu()
{
	swfrt::as_value hidden(false);
	InvokeASCallback("_root", "visibleInGameMenu", &hidden, 1);
	menuSetSlot(MenuMgr::SlotInGameMenu, false);
	links().showStatusBar(false);
}

void UI_InGameMenu::backToGame()
{
	desibleInGameMenu();
	switch (m_nMenuMode)
	{
	case ModeBattle:
		links().setBattleScreenVisible(true);
		links().resumeBattle(false);
		break;
	case ModeRace:
		links().setRaceScreenVisible(true);
		links().resumeRaceHud();
		break;
	case ModeField:
		// The field has no screen of its own to show again here, so the game is told by event
		// instead.
		SendMenuEvent(MenuEvent::Resume);
		break;
	default:
		break;
	}
	m_menuShown = false;
	m_menuOpen = false;
	links().set3DRenderEnable(true);
}

void UI_InGameMenu::leaveGame()
{
	desibleInGameMenu();
	SendMenuEvent(MenuEvent::LeaveGame);
	m_menuShown = false;
	m_menuOpen = false;
	links().set3DRenderEnable(true);
	// A battle is resumed into its end screen, while the field also closes its conversation box.
	// The race mode needs neither.
	if (m_nMenuMode == ModeBattle)
		links().resumeBattle(true);
	else if (m_nMenuMode == ModeField)
	{
		menuSetSlot(MenuMgr::SlotDialog, false);
		links().clearDialogPopup();
	}
}

void UI_InGameMenu::quitRace()
{
	desibleInGameMenu();
	m_menuShown = false;
	m_menuOpen = false;
	links().set3DRenderEnable(true);
	links().setRaceScreenVisible(true);
	links().endRace();
}

void UI_InGameMenu::selectedPopupProcess(bool yes)
{
	// Cleared for both answers, since the question is gone either way.
	isMenuExitConfirmYes = 0;
	UI_InGameMenu* menu = s_pAsking;
	// Cleared before leaveGame runs, so that a question raised during it would not lose its owner.
	s_pAsking = nullptr;
	if (yes && menu)
		menu->leaveGame();
}

// Leaves isMenuExitConfirmYes alone, because the race question does not set it.
void UI_InGameMenu::quitRacePopup(bool yes)
{
	UI_InGameMenu* menu = s_pAsking;
	s_pAsking = nullptr;
	if (yes && menu)
		menu->quitRace();
}

void UI_InGameMenu::OnFSCommand(const char* command, const char* args)
{
	switch (inGameParseNumber(command))
	{
	case InGameCommandBack:
		backToGame();
		break;
	case InGameCommandEquipment:
		leave();
		links().openInven(0);
		break;
	case InGameCommandShard:
		leave();
		menuSetSlot(MenuMgr::SlotShard, true);
		links().openShard();
		break;
	case InGameCommandItemUse:
		leave();
		menuSetSlot(MenuMgr::SlotVender, true);
		links().openItemUse();
		break;
	case InGameCommandPartyOrder:
		leave();
		links().openPartyOrder();
		// Comes after openPartyOrder, which builds the screen when its slot is empty, so there is
		// something to fill.
		SendMenuEvent(MenuEvent::FillPartyOrder);
		break;
	case InGameCommandStatus:
		leave();
		links().openInven(1);
		break;
	case InGameCommandMiniMap:
		leave();
		menuSetSlot(MenuMgr::SlotMiniMap, true);
		SendMenuEvent(MenuEvent::FillMiniMap);
		break;
	case InGameCommandQuestLog:
		leave();
		links().openQuestLog();
		SendMenuEvent(MenuEvent::FillQuestLog);
		// The selection comes last, once the quest list has been started and filled.
		links().selectQuestButton();
		break;
	case InGameCommandStatusBarOff:
		links().showStatusBar(false);
		break;
	case InGameCommandOptions:
		leave();
		links().openOptions();
		break;
	case InGameCommandSaveSlots:
		leave();
		menuSetSlot(MenuMgr::SlotSaveLoad, true);
		links().openSaveSlots();
		break;
	case InGameCommandLeaveGame:
		// There is no leave() here: the menu stays up behind the question, so a "no" has nothing
		// to restore.
		s_pAsking = this;
		links().setPopup(selectedPopupProcess, menuText(kInGameTextLeaveGame), menuText(UI_GetItem::kTextYes),
			menuText(UI_GetItem::kTextNo));
		isMenuExitConfirmYes = 1;
		break;
	case InGameCommandHelp:
		leave();
		links().openHelp();
		break;
	case InGameCommandQuitRace:
		s_pAsking = this;
		links().setPopup(quitRacePopup, menuText(kInGameTextQuitRace), menuText(UI_GetItem::kTextYes),
			menuText(UI_GetItem::kTextNo));
		break;
	case InGameCommandStatusBarOn:
		links().showStatusBar(true);
		break;
	case InGameCommandCursor:
	{
		// "x|y|state"; a touch missing a field is dropped.
		const char* text = args ? args : "";
		char* end = nullptr;
		const double x = std::strtod(text, &end);
		// Catches a field without digits, a missing separator, and the "inf" and "nan" that strtod
		// accepts. For example "120.5|300|1" gives x 120.5, y 300 and state 1.
		if (end == text || *end != '|' || !std::isfinite(x))
		{
			std::printf("UI_InGameMenu: touch \"%s\" refused\n", args ? args : "");
			break;
		}
		text = end + 1;
		const double y = std::strtod(text, &end);
		if (end == text || *end != '|' || !std::isfinite(y))
		{
			// Here args cannot be null: a null one was read as an empty string and refused at the
			// x field.
			std::printf("UI_InGameMenu: touch \"%s\" refused\n", args);
			break;
		}
		text = end + 1;
		// Only an empty state is refused; one that does not start with a number reads as 0.
		if (*text == '\0')
		{
			std::printf("UI_InGameMenu: touch \"%s\" refused\n", args);
			break;
		}
		RenderFX::Cursor cursor;
		cursor.x = static_cast<float>(x);
		cursor.y = static_cast<float>(y);
		cursor.rotation = 0.0f;
		cursor.state = inGameParseNumber(text);
		UpdateCursor(cursor, 0);
		break;
	}
	case InGameCommandSound:
		UI_GetItem::playMenuSound("UI_InGameMenu", args);
		break;
	default:
		break;
	}
}

void UI_InGameMenu::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
