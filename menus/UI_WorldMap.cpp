/*
 * Drives the world map screen: it fills the movie with region names and states, then turns the
 * movie's numbered commands into closing, a travel question or a map change. A region's position
 * in m_pMapName is the index sent to the movie and also the offset of its name text, so order
 * matters throughout. Travel takes two steps: the ask command raises a popup whose answer returns
 * through a static callback, and the map changes only when the movie later sends the travel
 * command. That callback finds its screen through s_pOpened, which init sets.
 */
#include "menus/UI_WorldMap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/data/CTextManager.h"
#include "game/rpg/TextFormat.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/MenuScreenAccess.h"
#include "menus/UI_GetItem.h"
#include "swfrt/player/as_value.h"

const char m_pMapName[kWorldMapCount][kWorldMapNameSize] = {"city1", "arena_outside", "skydock", "seekers_room",
	"plain", "dry_area", "volcano_entrance", "volcano_inside", "desert", "desert_temple", "cave", "prison",
	"ice_mountain", "ice_gorge", "ice_city", "holy_tower", "forest", "holy_forest", "forest_temple", "oracle_temple",
	"moon_final_level"};

namespace
{

// Numbers parsed from the movie's command string in OnFSCommand; any other number is ignored
// there.
enum
{
	WorldMapCommandClose = 1,
	WorldMapCommandAsk = 2,
	WorldMapCommandTravel = 3,
	WorldMapCommandSound = 20000
};

//! The state the movie shows on the party's region.
const int WorldMapShownCurrent = 3;
//! The menu event that closes the menus and resumes the game.
const pelune::u32 WorldMapTextYes = 377;
const pelune::u32 WorldMapTextNo = 378;
// Sent as the last two setStr arguments, after the region names.
const pelune::u32 WorldMapExtraTexts[2] = {1058, 1059};

} // namespace

// Not owned. It is set by init and cleared only by the destructor, so it still points at the
// screen after a close.
UI_WorldMap* UI_WorldMap::s_pOpened = nullptr;


UI_WorldMap::UI_WorldMap(const char* path) : m_bOpen(false)
{
	if (path)
		Create(path);
}

UI_WorldMap::~UI_WorldMap()
{
	if (s_pOpened == this)
		s_pOpened = nullptr;
}

// Exact, case-sensitive search: "plain" gives 4, while null or an unknown name gives -1.
int UI_WorldMap::findRegion(const char* identifier)
{
	if (!identifier)
		return -1;
	for (int i = 0; i < kWorldMapCount; ++i)
		if (std::strcmp(identifier, m_pMapName[i]) == 0)
			return i;
	return -1;
}

void UI_WorldMap::initFromMiniMap()
{
	init();
	// Must follow init, which resets the flag to false.
	m_bFromMiniMap = true;
}

void UI_WorldMap::init()
{
	m_bFromMiniMap = false;
	m_bOpen = true;
	s_pOpened = this;
	menuSetSlot(MenuMgr::SlotWorldMap, 1);
	setStr();
	InvokeASCallback("_root", "init", nullptr, 0);

	const char* current = host().getCurrentMapName();
	// If the current map is not a region this is -1: no region is then marked as current, and
	// initAirShip receives -1.
	const int here = findRegion(current);
	for (int i = 0; i < kWorldMapCount; ++i)
	{
		const int state = host().getWorldMapState(m_pMapName[i]);
		// The movie gets both the real state and the one to show. With the party on region 4, the
		// call for "plain" passes 4, its state and 3.
		const int shown = i == here ? WorldMapShownCurrent : state;
		std::printf(" mapName =%s mapState = %d  mapIdx=%d\n", m_pMapName[i], state, i);
		swfrt::as_value values[3];
		values[0].set_double(i);
		values[1].set_double(state);
		values[2].set_double(shown);
		InvokeASCallback("_root", "setMapState", values, 3);
	}
	swfrt::as_value airship;
	airship.set_double(here);
	InvokeASCallback("_root", "initAirShip", &airship, 1);
}

void UI_WorldMap::setStr()
{
	setOrgMapName();
	// The id range includes both ends, hence the + 1; the + 2 makes room for the extra texts.
	const int count = static_cast<int>(kLastNameText - kFirstNameText) + 1 + 2;
	swfrt::as_value values[count];
	for (pelune::u32 id = kFirstNameText; id <= kLastNameText; ++id)
		values[id - kFirstNameText].set_string(menuText(id));
	values[count - 2].set_string(menuText(WorldMapExtraTexts[0]));
	values[count - 1].set_string(menuText(WorldMapExtraTexts[1]));
	InvokeASCallback("_root", "setStr", values, count);
	swfrt::as_value here;
	const char* line = menuText(kHereText);
	here.set_string(line ? line : "");
	InvokeASCallback("_root", "setHereStr", &here, 1);
}

void UI_WorldMap::setOrgMapName()
{
	// The last region is left out of this list.
	swfrt::as_value values[kWorldMapCount - 1];
	for (int i = 0; i < kWorldMapCount - 1; ++i)
		values[i].set_string(m_pMapName[i]);
	InvokeASCallback("_root", "setOrgMapName", values, kWorldMapCount - 1);
}

void UI_WorldMap::setMapIcon(int a, int b)
{
	swfrt::as_value values[2];
	values[0].set_double(a);
	values[1].set_double(b);
	InvokeASCallback("_root", "setMapIcon", values, 2);
}

void UI_WorldMap::confirmPopupOK() { InvokeASCallback("_root", "confirmPopupOK", nullptr, 0); }

void UI_WorldMap::initMapUiName()
{
	// Needed before refilling, because emplace keeps an existing entry and old names would
	// otherwise survive.
	clearMap();
	for (int i = 0; i < kWorldMapCount - 1; ++i)
		setUiMapName(m_pMapName[i], menuText(kFirstNameText + static_cast<pelune::u32>(i)));
	setUiMapName(m_pMapName[kWorldMapCount - 1], menuText(kLastNameText));
}

const char* UI_WorldMap::regionName(const char* identifier)
{
	if (!identifier)
		return nullptr;
	// "plain" is entry 4, so it reads text kFirstNameText + 4; the last region has its own id,
	// kLastNameText.
	for (int i = 0; i < kWorldMapCount; ++i)
		if (std::strcmp(identifier, m_pMapName[i]) == 0)
			return menuText(i == kWorldMapCount - 1 ? kLastNameText : kFirstNameText + static_cast<pelune::u32>(i));
	return nullptr;
}

void UI_WorldMap::setUiMapName(const char* identifier, const char* name)
{
	if (!identifier)
		return;
	// A missing text is stored as an empty name, so getUiMapName returns null only for a null or
	// unregistered identifier.
	m_mapUiName.emplace(identifier, name ? name : "");
}

void UI_WorldMap::clearMap() { m_mapUiName.clear(); }

const char* UI_WorldMap::getUiMapName(const char* identifier) const
{
	if (!identifier)
		return nullptr;
	const auto found = m_mapUiName.find(identifier);
	// The pointer refers to the stored string, so it must not be kept past clearMap.
	return found == m_mapUiName.end() ? nullptr : found->second.c_str();
}

std::string UI_WorldMap::formatQuestion(const char* format, const char* destination)
{
	return FormatTextCut(format, destination ? destination : "", kQuestionSize - 1, ETextLaterFill::Keep);
}

// Prefers the screen last opened and falls back to the manager's; the cast gives null if that is
// another type.
UI_WorldMap* UI_WorldMap::answerTarget()
{
	if (s_pOpened)
		return s_pOpened;
	MenuMgr* manager = MenuMgr::getInstance();
	return manager ? dynamic_cast<UI_WorldMap*>(manager->getWorldMap()) : nullptr;
}

void UI_WorldMap::selectPopupProcess(bool yes)
{
	UI_WorldMap* screen = answerTarget();
	if (!screen)
	{
		std::printf("UI_WorldMap: travel answer without a world map\n");
		return;
	}
	// No only dismisses the question in the movie; slots and vendor stay as they are.
	if (!yes)
	{
		screen->InvokeASCallback("_root", "cancelPopup", nullptr, 0);
		return;
	}
	screen->confirmPopupOK();
	host().releaseVender();
	menuSetSlot(MenuMgr::SlotVender, 0);
	screen->SendMenuEvent(MenuEvent::Resume);
	menuSetSlot(MenuMgr::SlotInGameMenu, 0);
	screen->InvokeASCallback("_root", "hideBack", nullptr, 0);
}

void UI_WorldMap::OnFSCommand(const char* command, const char* args)
{
	long code = 0;
	if (!menuCommandNumber(command, code))
		return;
	switch (code)
	{
	case WorldMapCommandClose:
		menuSetSlot(MenuMgr::SlotWorldMap, 0);
		// Read before the reset below, since it decides whether the mini map or the vendor window
		// comes back.
		if (m_bFromMiniMap)
		{
			// Back to the Map page it was opened from, drawn afresh.
			menuSetSlot(MenuMgr::SlotMiniMap, 1);
			SendMenuEvent(MenuEvent::FillMiniMap);
		}
		else
			host().setVenderMainWindowVisible(true);
		m_bFromMiniMap = false;
		m_bOpen = false;
		break;
	case WorldMapCommandAsk:
	{
		const std::string question = formatQuestion(menuText(kQuestionText), args);
		host().setPopup(
			selectPopupProcess, question.c_str(), menuText(WorldMapTextYes), menuText(WorldMapTextNo));
		break;
	}
	case WorldMapCommandTravel:
		host().set3DRenderEnable(true);
		m_bOpen = false;
		// The identifier becomes a level path: only the known regions travel.
		if (findRegion(args) < 0)
		{
			std::printf("UI_WorldMap: travel to unknown map \"%s\" refused\n", args ? args : "");
			break;
		}
		host().onMapMove(args);
		break;
	case WorldMapCommandSound:
		UI_GetItem::playMenuSound("UI_WorldMap", args);
		break;
	default:
		break;
	}
}

void UI_WorldMap::OnEvent(RenderFX::Event& event) { static_cast<void>(event); }
