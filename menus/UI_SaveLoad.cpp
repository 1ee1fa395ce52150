/*
 * Runs the save slot page. Opening it sends the texts and the layout, then a menu event that asks
 * the game to fill the slots; fillSlots does this from the stored headers. Taps arrive in
 * OnFSCommand. A save or load question keeps its slot in m_nChosenSlot and its screen in s_pAsking
 * until savePopup or loadPopup takes the answer, and a yes leads to saveData or loadData, which
 * send the menu event for the real work. Some IScreenHost methods that reach other screens through
 * their menu slots are defined here too.
 */
#include "menus/UI_SaveLoad.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/data/CTextManager.h"
#include "game/rpg/TextFormat.h"
#include "menus/ChapterLine.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_WorldMap.h"
#include "swfrt/player/as_value.h"

namespace
{

enum
{
	SaveLoadCommandBack = 1,
	SaveLoadCommandSaveAsk = 2,
	SaveLoadCommandLoadAsk = 3,
	SaveLoadCommandSave = 4,
	SaveLoadCommandSound = 20000
};


// Arguments of the movie's "init", not to be mixed up with the modes: 2 is the save layout here,
// while mode 2 is the save point.
const int kSaveLoadLayoutSave = 2;
const int kSaveLoadLayoutLoad = 3;

// Null text and text without a number read as 0. Where long is wider than int, values outside int
// are held at its ends, so a huge slot number stays out of range instead of wrapping into 0 to 3.
int saveLoadParseNumber(const char* text)
{
	if (!text)
		return 0;
	const long value = std::strtol(text, nullptr, 10);
	return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

bool saveLoadValidSlot(int slot) { return slot >= 0 && slot < UI_SaveLoad::kSlotCount; }

//! A slot a save point may write: any but the auto-save's.
bool saveLoadWritableSlot(int slot) { return saveLoadValidSlot(slot) && slot != UI_SaveLoad::kAutoSaveSlot; }

} // namespace

const pelune::u32 UI_SaveLoad::kTextIds[6] = {1025, 1210, 1211, 1040, 1039, 1059};

UI_SaveLoad* UI_SaveLoad::s_pAsking = nullptr;

void UI_SaveLoad::loadHud()
{
	MenuMgr* manager = MenuMgr::getInstance();
	// A HUD already in the slot is kept; one is loaded only into an empty slot and only when no
	// host is linked.
	if (!linkedHost() && manager && !manager->getSlot(MenuMgr::SlotGetItem))
		manager->LoadSwf(MenuMgr::SlotGetItem);
}

void UI_SaveLoad::ask(PopupAnswer answer, const char* message, const char* yes, const char* no)
{
	loadHud();
	host().setPopup(answer, message, yes, no);
}

// This method and the IScreenHost methods after it find the other screen by its menu slot. When
// the slot holds no such screen they do nothing, or give an empty name.
void IScreenHost::reopenMainMenu()
{
	if (UI_MainMenu* title = menuSlotScreen<UI_MainMenu>(MenuMgr::SlotMainMenu))
		title->init();
}

void IScreenHost::freeMainMenuPictures()
{
	if (UI_MainMenu* title = menuSlotScreen<UI_MainMenu>(MenuMgr::SlotMainMenu))
		title->InvokeASCallback("_root", "freeTga", nullptr, 0);
}

void IScreenHost::clearInGameMenuFlags()
{
	if (UI_InGameMenu* menu = menuSlotScreen<UI_InGameMenu>(MenuMgr::SlotInGameMenu))
	{
		menu->m_menuShown = false;
		menu->m_menuOpen = false;
	}
}

void IScreenHost::restoreFieldUI()
{
	if (UI_GetItem* hud = menuSlotScreen<UI_GetItem>(MenuMgr::SlotGetItem))
		hud->setFieldUI();
}

std::string IScreenHost::mapDisplayName(const char* identifier)
{
	const UI_WorldMap* map = menuSlotScreen<UI_WorldMap>(MenuMgr::SlotWorldMap);
	const char* name = map ? map->getUiMapName(identifier) : nullptr;
	return name ? name : "";
}


UI_SaveLoad::UI_SaveLoad(const char* path) : m_bOpen(false), m_nMode(ModeLoadTitle), m_nChosenSlot(0)
{
	m_chapterLabel[0] = '\0';
	if (path)
		Create(path);
}

UI_SaveLoad::~UI_SaveLoad()
{
	// If a question is still waiting for its answer, the answer then finds no screen and does
	// nothing.
	if (s_pAsking == this)
		s_pAsking = nullptr;
}

void UI_SaveLoad::open(int mode, int layout, MenuEvent event)
{
	// Mode and open flag are set before the calls, since OnFSCommand ignores all but the sound
	// while m_bOpen is false. The event goes last, so that the slots are filled into a page that
	// has its layout.
	m_nMode = mode;
	m_bOpen = true;
	setStr();
	swfrt::as_value value;
	value.set_double(layout);
	InvokeASCallback("_root", "init", &value, 1);
	SendMenuEvent(event);
}

void UI_SaveLoad::initLoad(int mode) { open(mode, kSaveLoadLayoutLoad, MenuEvent::FillLoadSlots); }

void UI_SaveLoad::initSave(int mode) { open(mode, kSaveLoadLayoutSave, MenuEvent::FillSaveSlots); }

void UI_SaveLoad::setStr()
{
	swfrt::as_value values[6];
	for (int i = 0; i < 6; ++i)
		values[i].set_string(menuText(kTextIds[i]));
	InvokeASCallback("_root", "setStr", values, 6);
	swfrt::as_value autoSave[2];
	autoSave[0].set_string(menuText(kTextAutoSave));
	autoSave[1].set_string(menuText(kTextAutoSaveNote));
	InvokeASCallback("_root", "setAutoSave", autoSave, 2);
}

const char* UI_SaveLoad::formatChapterLabel(const char* format, int chapter, char (&label)[kChapterLabelSize])
{
	// One character past '9' per chapter; what is not plain printable text shows as '?'.
	char mark = '?';
	// Chapter 10 gives ':' and chapter 78 gives '~', the last one; 79 or a negative chapter keeps
	// '?'.
	if (chapter >= 0 && chapter <= '~' - '0')
		mark = static_cast<char>('0' + chapter);
	else
		std::printf("UI_SaveLoad: chapter %d has no label character\n", chapter);

	const std::string out = FormatTextCut(format, std::string(1, mark), kChapterLabelSize - 1, ETextLaterFill::Keep);
	const size_t size = out.size();
	// Relies on FormatTextCut keeping to the 14 bytes it was given: with the end mark they fill
	// the label exactly.
	std::memcpy(label, out.data(), size);
	label[size] = '\0';
	return label;
}

void UI_SaveLoad::setSaveLoadButton(bool used, int slot, const char* place, int chapter, const char* playTime,
	int level, int extra)
{
	static_cast<void>(extra);
	// Past the story's last chapter the label says the chapter that ended is done.
	const ChapterLine named = ChapterLine::of(chapter);
	formatChapterLabel(menuText(named.format), static_cast<int>(named.number), m_chapterLabel);
	swfrt::as_value values[7];
	values[0].set_bool(used);
	values[1].set_double(slot);
	values[2].set_string(place ? place : "");
	values[3].set_string(m_chapterLabel);
	values[4].set_string(playTime ? playTime : "");
	values[5].set_double(level);
	// The chapter goes out as it was passed in, while the label carries the number that
	// ChapterLine chose, which can differ.
	values[6].set_double(chapter);
	InvokeASCallback("_root", "setSaveLoadButton", values, 7);
}

void UI_SaveLoad::fillSlots()
{
	for (int slot = 0; slot < kSlotCount; ++slot)
	{
		SlotHeader header;
		if (!links().loadSlotHeader(slot, header))
		{
			// A slot without a readable header is sent too, so its button does not keep what an
			// earlier fill showed.
			setSaveLoadButton(false, slot, nullptr, 0, nullptr, 0, 0);
			continue;
		}
		// A negative time would give negative parts from / and %, so it counts as 0. 3725 seconds
		// gives 1:02:05.
		const pelune::s32 seconds = header.playSeconds < 0 ? 0 : header.playSeconds;
		char time[32];
		std::snprintf(time, sizeof(time), "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
		const std::string place = links().mapDisplayName(header.map.c_str());
		setSaveLoadButton(true, slot, place.c_str(), header.chapter, time, header.level, 1);
	}
}

bool UI_SaveLoad::saveData(int slot)
{
	// Only a save point has a running game to write; elsewhere the slot would get an empty one.
	if (m_nMode != ModeSavePoint)
	{
		std::printf("UI_SaveLoad: no saving in mode %d\n", m_nMode);
		return false;
	}
	if (!saveLoadWritableSlot(slot))
	{
		std::printf("UI_SaveLoad: save slot %d refused (slot %d is the auto-save)\n", slot, kAutoSaveSlot);
		return false;
	}
	SendMenuEvent(MenuEvent::Save, slot);
	// True says that the event was sent, not that the slot was written; noticeSaveFailed is there
	// to tell the player about a failed write.
	return true;
}

void UI_SaveLoad::noticeSaveFailed()
{
	loadHud();
	host().setsinglePopup(nullptr, menuText(kTextSaveFailed), menuText(UI_GetItem::kTextOk));
}

// The slot is not checked here, so callers must pass 0 to 3; the load question checks it before
// asking. The page is put away before the load event is sent, and the menu flags and 3D rendering
// are set after it.
void UI_SaveLoad::loadData(int slot)
{
	menuSetSlot(MenuMgr::SlotInGameMenu, false);
	hideSaveLoad();
	menuSetSlot(MenuMgr::SlotSaveLoad, false);
	SendMenuEvent(MenuEvent::Load, slot);
	m_bOpen = false;
	links().clearInGameMenuFlags();
	links().set3DRenderEnable(true);
}

bool UI_SaveLoad::isClosing() const
{
	const MenuMgr* manager = MenuMgr::getInstance();
	// The counter belongs to the slot, so it tells something about this page only while the slot
	// holds this very screen.
	if (!manager || manager->getSlot(MenuMgr::SlotSaveLoad) != this)
		return false;
	const MenuMgr::SlotState& state = manager->getSlotState(MenuMgr::SlotSaveLoad);
	return state.visible && state.hideCounter <= UI_MainMenu::kClosingFrames;
}

void UI_SaveLoad::hideSaveLoad() { InvokeASCallback("_root", "hideSaveLoad", nullptr, 0); }

void UI_SaveLoad::back()
{
	switch (m_nMode)
	{
	case ModeLoadInGame:
		menuSetSlot(MenuMgr::SlotSaveLoad, false);
		links().reopenInGameMenu();
		break;
	case ModeLoadTitle:
		menuSetSlot(MenuMgr::SlotMainMenu, true);
		links().reopenMainMenu();
		break;
	case ModeSavePoint:
		menuSetSlot(MenuMgr::SlotSaveLoad, false);
		links().restoreFieldUI();
		links().setPauseByButton(false, true);
		break;
	default:
		break;
	}
	m_bOpen = false;
}

void UI_SaveLoad::onLoadAnswer()
{
	switch (m_nMode)
	{
	case ModeLoadInGame:
		menuSetSlot(MenuMgr::SlotSaveLoad, false);
		break;
	case ModeLoadTitle:
		menuSetSlot(MenuMgr::SlotMainMenu, false);
		links().freeMainMenuPictures();
		menuSetSlot(MenuMgr::SlotSaveLoad, false);
		menuSetSlot(MenuMgr::SlotOption, false);
		break;
	case ModeSavePoint:
		menuSetSlot(MenuMgr::SlotInGameMenu, false);
		menuSetSlot(MenuMgr::SlotSaveLoad, false);
		break;
	default:
		break;
	}
	loadData(m_nChosenSlot);
}

void UI_SaveLoad::savePopup(bool yes)
{
	// The answer function gets only yes or no, so the screen has to come from s_pAsking. It is
	// cleared before acting: a second answer does nothing, and a question asked while acting would
	// not be wiped.
	UI_SaveLoad* screen = s_pAsking;
	s_pAsking = nullptr;
	if (yes && screen)
		screen->saveData(screen->m_nChosenSlot);
}

void UI_SaveLoad::loadPopup(bool yes)
{
	UI_SaveLoad* screen = s_pAsking;
	s_pAsking = nullptr;
	if (yes && screen)
		screen->onLoadAnswer();
}

void UI_SaveLoad::OnFSCommand(const char* command, const char* args)
{
	const int code = saveLoadParseNumber(command);
	if (code == SaveLoadCommandSound)
	{
		UI_GetItem::playMenuSound("UI_SaveLoad", args);
		return;
	}
	// A page put away (a load under way, or Back) counts down its last frames on the screen: a
	// tap there asks nothing more.
	if (!m_bOpen || isClosing())
	{
		std::printf("UI_SaveLoad: command %d on a closed page is ignored\n", code);
		return;
	}
	const int slot = saveLoadParseNumber(args);
	switch (code)
	{
	case SaveLoadCommandBack:
		back();
		break;
	case SaveLoadCommandSaveAsk:
		// A question whose yes could not save is not asked.
		if (m_nMode != ModeSavePoint || !saveLoadWritableSlot(slot))
		{
			std::printf("UI_SaveLoad: save question for slot %d in mode %d refused\n", slot, m_nMode);
			break;
		}
		// Slot and screen are stored before ask, because the answer function reads both.
		m_nChosenSlot = slot;
		s_pAsking = this;
		{
			// A slot that holds a save says so before its save is lost.
			SlotHeader header;
			const bool filled = links().loadSlotHeader(slot, header);
			ask(&UI_SaveLoad::savePopup, menuText(filled ? kTextOverwriteQuestion : kTextSaveQuestion),
				menuText(UI_GetItem::kTextYes), menuText(UI_GetItem::kTextNo));
		}
		break;
	case SaveLoadCommandLoadAsk:
		// Unlike saving, loading accepts slot 0, the auto-save, and is not tied to one mode.
		if (!saveLoadValidSlot(slot))
		{
			std::printf("UI_SaveLoad: load slot %d refused\n", slot);
			break;
		}
		m_nChosenSlot = slot;
		s_pAsking = this;
		ask(&UI_SaveLoad::loadPopup, menuText(kTextLoadQuestion), menuText(UI_GetItem::kTextYes),
			menuText(UI_GetItem::kTextNo));
		break;
	case SaveLoadCommandSave:
		// Saves without a question; saveData checks the mode and the slot itself.
		saveData(slot);
		break;
	default:
		break;
	}
}

void UI_SaveLoad::OnEvent(RenderFX::Event& event)
{
	static_cast<void>(event);
}
