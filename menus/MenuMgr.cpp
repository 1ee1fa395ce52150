/*
 * Owns one screen per numbered slot and stands between the application and those screens. Touches
 * enter through onEvent and walk the visible, loaded slots from the top layer down until one takes
 * them, while key events go only to the manager's own movie. Update advances the screens and
 * unloads those whose hide countdown has run out, and Render draws them bottom first. A modal
 * popup changes both paths: screens beneath it lose the pointer and the stick lets go of its
 * finger. The file also switches the language, which has to reach fonts, texts, characters and
 * items in order, and formats amounts and names for the screens.
 */
#include "menus/MenuMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/os.h"
#include "game/data/CTextManager.h"
#include "game/data/Singleton.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CItemManager.h"
#include "game/world/GameCommon.h"
#include "menus/DebugDialog.h"
#include "menus/FlashFX.h"
#include "menus/GameOption.h"
#ifdef KV_DEVELOPER_BUILD
#include "menus/UI_Cheat.h"
#endif
#include "menus/UI_Battle.h"
#include "menus/UI_BattleResult.h"
#include "menus/UI_ChapterResult.h"
#include "menus/UI_CharTab.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Inven.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_Loading.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MapTitle.h"
#include "menus/UI_MenuBase.h"
#include "menus/UI_MiniMap.h"
#include "menus/UI_Option.h"
#include "menus/UI_Race.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_Shard.h"
#include "menus/UI_Splash.h"
#include "menus/UI_SubQuest.h"
#include "menus/UI_Transition.h"
#include "menus/UI_Tutorial.h"
#include "menus/UI_Vender.h"
#include "menus/UI_WorldMap.h"
#include "swfrt/base/log.h"
#include "swfrt/player/player.h"
#include "swfrt/render/fonts/face_entity.h"
#include "swfrt/render/fonts/glyph_provider.h"
#include "swfrt/render/fonts/glyph_sources.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CTextureManager.h"
#include "video/texture/ITexture.h"
#include "swfrt/player/character.h"

using namespace pelune;

// Set by init, not by the constructor, and cleared by the destructor only if it still points to
// the manager being destroyed.
MenuMgr* MenuMgr::m_Instance = nullptr;
IScreenHost* MenuMgr::s_pScreenHost = nullptr;

namespace
{

//! The screen size the movies were made for.
const int MenuMgrScreenWidth = 1024;
// Together with the width this also stands in for the window size while no host is set.
const int MenuMgrScreenHeight = 600;

// The base file name of a slot's movie and the rule for its width suffix.
struct SMenuSlotInfo
{
	const char* name;
	//! 4: "_ipad", "_960", "_854" or none by screen width; 2: "_ipad" or none; 1: none.
	int variants;
};

// Indexed by slot number, so the order here must follow the Slot constants: moving a row makes a
// slot load another screen's movie.
const SMenuSlotInfo MenuMgrSlots[MenuMgr::SlotCount] = {
	{"joystick", 4},
	{"mapTitle", 4},
	{"battle", 4},
	{"battleResult", 2},
	{"transition", 1},
	{"dialog", 2},
	{"dialog_debug", 1},
	{"inven", 2},
	{"shard", 4},
	{"vender", 4},
	{"inGameMenu", 2},
	{"mainMenu", 4},
	{"leaderChange", 2},
	{"miniMap", 2},
	{"subQuest", 2},
	{"saveLoad", 2},
	{"option", 4},
	{"worldMap", 4},
	{"tutorial", 4},
	{"loading", 2},
	{"race", 4},
	{"getItem", 4},
	{"cheat", 1},
	{"splash", 2},
	{"charTab", 1},
	{"chapterResult", 2},
};

// Tests the lower outer quarter of the screen, on the right when the joystick option is 1 and else
// on the left. The longer side counts as the width whatever the orientation, and the edges are
// outside. At 1024 by 600 the left area is x 1 to 255 and y 301 to 599.
bool menuMgrJoystickArea(int width, int height, int x, int y)
{
	const float longSide = static_cast<float>(std::max(width, height));
	const float shortSide = static_cast<float>(std::min(width, height));
	if (longSide <= 0 || shortSide <= 0)
		return false;
	const float fx = x / longSide;
	const float fy = y / shortSide;
	const bool inX = GameOption::getCustomizeJoystic() == 1 ? fx > 0.75f && fx < 1.0f : fx > 0.0f && fx < 0.25f;
	return inX && fy > 0.5f && fy < 1.0f;
}

struct SMenuTapArea
{
	int x, y, w, h;
};

// The index is the number the tap codes use: 0 top centre, 1 bottom centre, 2 bottom left, 3
// bottom right.
const SMenuTapArea MenuMgrTapAreas[4] = {
	{MenuMgrScreenWidth / 2 - 50, 0, 100, 100},
	{MenuMgrScreenWidth / 2 - 50, MenuMgrScreenHeight - 100, 100, 100},
	{0, MenuMgrScreenHeight - 100, 100, 100},
	{MenuMgrScreenWidth - 100, MenuMgrScreenHeight - 100, 100, 100},
};

} // namespace

#ifdef KV_DEVELOPER_BUILD
// Area numbers from MenuMgrTapAreas: top centre twice, bottom centre twice, then bottom left,
// bottom right and bottom left.
const int MenuMgr::CheatCode[7] = {0, 0, 1, 1, 2, 3, 2};
const int MenuMgr::DebugToggleCode[6] = {3, 3, 2, 2, 1, 0};
#endif

// A permutation of the slot numbers: each one from 0 to 25 stands here exactly once, so a new slot
// needs an entry too.
const int MenuMgr::BuildOrder[MenuMgr::SlotCount] = {0, 2, 21, 1, 3, 5, 6, 4, 11, 7, 8, 9, 10, 12, 14, 13, 15, 16,
	17, 18, 19, 22, 20, 23, 24, 25};

bool MenuMgr::Host::isInJoystickArea(int x, int y) const
{
	return menuMgrJoystickArea(getWindowWidth(), getWindowHeight(), x, y);
}

MenuMgr::MenuMgr()
	: m_pOwnMovie(nullptr), m_Cursor(), m_nKeyController(0), m_nJoystickTouchID(-1), m_nLastJoystickTouchID(0),
	  m_nCurrentTouchID(0), m_bTutorialOnly(0), m_nCheatPos(0), m_nCheatPos2(0), m_pSlots{}, m_pHost(nullptr)
{
	for (SlotState& state : m_SlotStates)
	{
		state.visible = 0;
		// Any value past 7 means no countdown is running, since Update unloads a slot only when
		// its counter reaches exactly 7.
		state.hideCounter = 1000;
	}
#ifdef KV_DEVELOPER_BUILD
	std::fill(std::begin(m_CheatTaps), std::end(m_CheatTaps), -1);
	std::fill(std::begin(m_CheatTaps2), std::end(m_CheatTaps2), -1);
#endif
}

MenuMgr::~MenuMgr()
{
	Destroy();
	for (IMenuBase*& screen : m_pSlots)
	{
		delete screen;
		screen = nullptr;
	}
	if (m_Instance == this)
		m_Instance = nullptr;
}

void MenuMgr::init() { m_Instance = this; }

int MenuMgr::getWindowWidth() const { return m_pHost ? m_pHost->getWindowWidth() : MenuMgrScreenWidth; }

int MenuMgr::getWindowHeight() const { return m_pHost ? m_pHost->getWindowHeight() : MenuMgrScreenHeight; }

void MenuMgr::sendMenuEvent(const _FxMenuEvent& event) const
{
	// Without a host the event is dropped.
	if (m_pHost)
		m_pHost->onFxMenuEvent(event);
}

const char* MenuMgr::GetSlotName(int index)
{
	return index >= 0 && index < SlotCount ? MenuMgrSlots[index].name : nullptr;
}

void MenuMgr::GetSlotPath(int index, int screenWidth, char* out, int outSize)
{
	if (!out || outSize <= 0)
		return;
	out[0] = '\0';
	if (index < 0 || index >= SlotCount)
		return;
	const SMenuSlotInfo& slot = MenuMgrSlots[index];
	const char* suffix = "";
	// For example, a width of 960 gives "vender_960.swf" for a four-variant slot, but plain
	// "inven.swf" for a two-variant one. Widths not listed use the name without a suffix.
	if (slot.variants == 4)
		suffix = screenWidth == 1024 ? "_ipad" : screenWidth == 960 ? "_960" : screenWidth == 854 ? "_854" : "";
	else if (slot.variants == 2)
		suffix = screenWidth == 1024 ? "_ipad" : "";
	std::snprintf(out, outSize, "data/swf/Menus/%s%s.swf", slot.name, suffix);
}

// Returns a new screen that the caller owns. Slots without a class of their own get a plain
// IMenuBase.
IMenuBase* MenuMgr::makeScreen(int index, const char* path)
{
	// Each screen class takes its slot here as it is written.
	switch (index)
	{
	case SlotJoystick:
		return new UI_Joystick(path);
	case SlotMapTitle:
		return new UI_MapTitle(path);
	case SlotBattle:
		return new UI_Battle(path);
	case SlotBattleResult:
		return new UI_BattleResult(path);
	case SlotTransition:
		return new UI_Transition(path);
	case SlotDialog:
		return new UI_Dialog(path);
	case SlotDebugDialog:
		return new DebugDialog(path);
	case SlotInGameMenu:
		return new UI_InGameMenu(path);
	case SlotInven:
		return new UI_Inven(path);
	case SlotShard:
		return new UI_Shard(path);
	case SlotVender:
		return new UI_Vender(path);
	case SlotMainMenu:
		return new UI_MainMenu(path);
	case SlotSubQuest:
		return new UI_SubQuest(path);
	case SlotSaveLoad:
		return new UI_SaveLoad(path);
	case SlotOption:
		return new UI_Option(path);
	case SlotLeaderChange:
		return new UI_LeaderChange(path);
	case SlotMiniMap:
		return new UI_MiniMap(path);
	case SlotWorldMap:
		return new UI_WorldMap(path);
	case SlotTutorial:
		return new UI_Tutorial(path);
	case SlotLoading:
		return new UI_Loading(path);
	case SlotRace:
		return new UI_Race(path);
	case SlotGetItem:
		return new UI_GetItem(path);
#ifdef KV_DEVELOPER_BUILD
	case SlotCheat:
		return new UI_Cheat(path);
#endif
	case SlotSplash:
		return new UI_Splash(path);
	case SlotCharTab:
		return new UI_CharTab(path);
	case SlotChapterResult:
		return new UI_ChapterResult(path);
	default:
		break;
	}
	IMenuBase* screen = new IMenuBase();
	screen->Create(path);
	return screen;
}

// A screen object can exist without its movie: Unload leaves the object in its slot, and having a
// player is what counts as loaded.
bool MenuMgr::isLoaded(IMenuBase* screen) { return screen && screen->GetPlayer(); }

bool MenuMgr::isSlotRunning(int index) const
{
	IMenuBase* screen = getSlot(index);
	return screen && m_SlotStates[index].visible && isLoaded(screen);
}

void MenuMgr::LoadSwf(int index)
{
	if (index < 0 || index >= SlotCount)
		return;
#ifndef KV_DEVELOPER_BUILD
	// The cheat menu is a developer build's.
	if (index == SlotCheat)
		return;
#endif
	char path[128];
	// The path is asked for with the fixed design width, not the window's, so slots with variants
	// take their "_ipad" movie.
	GetSlotPath(index, MenuMgrScreenWidth, path, sizeof(path));
	IMenuBase* screen = makeScreen(index, GameCommon::getFileName(path));
	// The slot owns its screen, so reloading deletes the previous one. Pointers to it held across
	// this call become invalid, which is why Update and routeTouch compare the slot again after
	// calling a screen.
	delete m_pSlots[index];
	m_pSlots[index] = screen;
	if (index == SlotJoystick)
		initJoystickEventID();
}

// Enabling shows a slot at once, building or reloading it when needed. Disabling only starts a
// countdown; Update goes on advancing the screen and unloads it at the seventh step.
void MenuMgr::setUIProcessEnable(int index, unsigned char enable)
{
	if (index < 0 || index >= SlotCount)
		return;
	SlotState& state = m_SlotStates[index];
	if (!enable)
	{
		// A second disable during the countdown must not restart it. From 100 the counter drops to
		// 0, while a counter already at 3 is left to run on to 7.
		if (state.hideCounter > 7)
			state.hideCounter = 0;
		return;
	}
	if (!m_pSlots[index])
		LoadSwf(index);
	IMenuBase* screen = m_pSlots[index];
	if (!screen)
		return;
	// Lifts the counter over 7, which also cancels a countdown still running from an earlier
	// disable.
	state.hideCounter = 100;
	state.visible = 1;
	// Reached with an existing screen whose movie was unloaded by an earlier hide; the object
	// keeps its path and loads again from it.
	if (!isLoaded(screen))
	{
		if (screen->m_swfPath[0])
			screen->Load(screen->m_swfPath, nullptr);
		else
		{
			char path[128];
			// The fallback of a screen that recorded no path: the 1024-wide names.
			GetSlotPath(index, 1024, path, sizeof(path));
			screen->Load(GameCommon::getFileName(path), nullptr);
		}
	}
	// Advances the movie straight away, so that it does not wait for the next Update before its
	// first step.
	screen->Update(100, false);
}

// Gives the slot whose popup holds the pointer, or -1. The field HUD is asked first, so its popup
// wins when the tutorial's is up as well. Callers test for a value above 0.
int MenuMgr::getModalSlot() const
{
	if (isSlotRunning(SlotGetItem))
		if (UI_GetItem* hud = dynamic_cast<UI_GetItem*>(m_pSlots[SlotGetItem]))
			if (hud->isPopupUp())
				return SlotGetItem;
	if (isSlotRunning(SlotTutorial))
		if (UI_Tutorial* tips = dynamic_cast<UI_Tutorial*>(m_pSlots[SlotTutorial]))
			if (tips->getVisibleFlag(UI_Tutorial::FlagPopup))
				return SlotTutorial;
	return -1;
}

bool MenuMgr::isConversationUp() const
{
	if (!isSlotRunning(SlotDialog))
		return false;
	// A talk counts only when one of the two show flags is set and there is at least one page to
	// read.
	const UI_Dialog* dialog = dynamic_cast<const UI_Dialog*>(m_pSlots[SlotDialog]);
	if (!dialog || !(dialog->m_showFlag[0] || dialog->m_showFlag[1]) || dialog->getPages().empty())
		return false;
	// The talk's line stays readable only while it is what the question asks: a notice or an
	// information box says something of its own and covers the talk like the rest.
	IMenuBase* hud = isSlotRunning(SlotGetItem) ? m_pSlots[SlotGetItem] : nullptr;
	if (!hud || !hud->GetRoot())
		return false;
	// A clip that the movie does not contain counts as not shown.
	auto shown = [hud](const char* path) {
		swfrt::character* clip = hud->Find(path);
		return clip && clip->get_visible();
	};
	return shown("popup_bg") && !shown("single_bg") && !shown("info_bg");
}

// Fills the array with slot numbers, bottom layer first. Normally this is plain slot order; with
// the tutorial's popup up, the run 18, 19, 20 becomes 19, 20, 18. Drawing and touch routing both
// use it, so what is seen on top is also touched first.
void MenuMgr::layerOrder(int (&order)[SlotCount]) const
{
	for (int i = 0; i < SlotCount; ++i)
		order[i] = i;
	if (getModalSlot() != SlotTutorial)
		return;
	// The race HUD lies above the tutorial's slot: the tip moves up over it.
	std::rotate(order + SlotTutorial, order + SlotTutorial + 1, order + SlotRace + 1);
}

void MenuMgr::releaseStick()
{
	// With no finger on the stick there is nothing to let go.
	if (m_nJoystickTouchID != -1)
		if (UI_Joystick* joystick = dynamic_cast<UI_Joystick*>(m_pSlots[SlotJoystick]))
			joystick->letGo();
}

// Clears focus, hover and button state of controller 0 on the visible screens layered under the
// popup. Without this a button pressed before the popup opened could stay held beneath it. The
// stick is left out here, as releaseStick deals with it.
void MenuMgr::dropPointerBelow(int modal)
{
	int order[SlotCount];
	layerOrder(order);
	for (int layer = 0; layer < SlotCount && order[layer] != modal; ++layer)
	{
		const int i = order[layer];
		if (i == SlotJoystick)
			continue;
		// The tutorial's overlay keeps the touches it alone is given.
		if (m_bTutorialOnly && i == SlotTutorial)
			continue;
		IMenuBase* screen = m_pSlots[i];
		if (!m_SlotStates[i].visible || !isLoaded(screen))
			continue;
		screen->ResetFocus(0);
		if (RenderFX::Controller* controller = screen->GetController(0))
		{
			controller->hover = nullptr;
			controller->state = 0;
		}
	}
}

// Switches the flag alone, with no countdown and no unloading. Showing needs a loaded movie; a
// slot that has none stays hidden, and setUIProcessEnable is the call that loads one.
void MenuMgr::setSlotVisible(int index, bool visible)
{
	if (index < 0 || index >= SlotCount)
		return;
	if (visible && !isLoaded(m_pSlots[index]))
		return;
	m_SlotStates[index].visible = visible ? 1 : 0;
}

void MenuMgr::Update(int dt)
{
	for (int i = SlotCount - 1; i >= 0; --i)
	{
		IMenuBase* screen = m_pSlots[i];
		SlotState& state = m_SlotStates[i];
		// Slots that are hidden or not loaded are skipped whole, so a countdown stands still while
		// its slot is invisible.
		if (!state.visible || !isLoaded(screen))
			continue;
		screen->Update(dt, true);
		// The screen's own update may have rebuilt its slot.
		if (m_pSlots[i] != screen)
			continue;
		// The counter also rises on screens that are not being hidden, but they start past 7 and
		// so do not meet this test.
		if (++state.hideCounter == 7)
		{
			state.visible = 0;
			// These two screens carry open flags of their own, which must fall together with the
			// slot or they would still read as open after the unload.
			if (UI_Dialog* dialog = i == SlotDialog ? dynamic_cast<UI_Dialog*>(screen) : nullptr)
				dialog->m_popupShown = false;
			if (UI_InGameMenu* menu = i == SlotInGameMenu ? dynamic_cast<UI_InGameMenu*>(screen) : nullptr)
				menu->m_menuShown = false;
			screen->Unload();
		}
	}
	// A popup's backdrop leaves a conversation box readable; what lies under a popup is unlit.
	if (isSlotRunning(SlotGetItem))
		if (UI_GetItem* hud = dynamic_cast<UI_GetItem*>(m_pSlots[SlotGetItem]))
			hud->setConversationUp(isConversationUp());
	const int modal = getModalSlot();
	if (modal > 0)
	{
		dropPointerBelow(modal);
		// The stick does not walk on under a popup: it lets go of its finger.
		releaseStick();
	}
}

void MenuMgr::Render()
{
	const int width = getWindowWidth();
	const int height = getWindowHeight();
	int order[SlotCount];
	layerOrder(order);
	for (const int i : order)
	{
		IMenuBase* screen = m_pSlots[i];
		if (!screen || !m_SlotStates[i].visible || !screen->GetRoot())
			continue;
		// Set before every draw, so a changed window size takes effect in the next frame.
		screen->SetViewport(0, 0, width, height);
		screen->Render();
	}
}

bool MenuMgr::onEvent(const SEvent& event)
{
	if (event.EventType == EET_MOUSE_INPUT_EVENT)
		return routeTouch(event);
	// Keys are passed on but not reported as handled; only touches can make this return true.
	if (event.EventType == EET_KEY_INPUT_EVENT)
		DispatchKeyEvent(event, m_nKeyController);
	return false;
}

// Takes a touch through a fixed order: cursor, tap codes, stick, menu event, then the screens from
// the top layer down. Returns true when a popup is up or a visible screen reports an event result.
bool MenuMgr::routeTouch(const SEvent& event)
{
	const SEvent::SMouseInput& touch = event.MouseInput;
	const bool press = touch.Event == EMIE_LMOUSE_PRESSED_DOWN;
	const bool release = touch.Event == EMIE_LMOUSE_LEFT_UP;
	if (press || release)
	{
		if (UI_MainMenu* title = dynamic_cast<UI_MainMenu*>(m_pSlots[SlotMainMenu]))
			title->setMouseState(press ? 1 : 0);
	}
	// Other mouse events leave the cursor and touch number at their last values, yet still go
	// through the routing below.
	if (press || release || touch.Event == EMIE_MOUSE_MOVED)
	{
		m_Cursor.x = static_cast<f32>(touch.X);
		m_Cursor.y = static_cast<f32>(touch.Y);
		// A move counts as held down; only a release sets 0.
		m_Cursor.state = release ? 0 : 1;
		m_nCurrentTouchID = touch.ID;
	}
#ifdef KV_DEVELOPER_BUILD
	if (release)
	{
		checkCheatMode(touch.X, touch.Y);
		checkCheatMode2(touch.X, touch.Y);
	}
#endif
	const int width = getWindowWidth();
	const int height = getWindowHeight();
	// Taken before the stick may shift the cursor, so the area test uses the real touch point.
	const int cx = static_cast<int>(m_Cursor.x);
	const int cy = static_cast<int>(m_Cursor.y);
	// A popup holds the pointer: the walk ends at it, also for the moves and the release that
	// set no event result, and the screens under it, the stick too, see no pointer.
	const int modal = m_bTutorialOnly ? -1 : getModalSlot();
	if (modal > 0)
		releaseStick();
	if (press && modal <= 0 && (m_pHost ? m_pHost->isInJoystickArea(cx, cy) : menuMgrJoystickArea(width, height, cx, cy)))
	{
		if (m_nJoystickTouchID == -1 && m_SlotStates[SlotJoystick].visible)
		{
			const float longSide = static_cast<float>(std::max(width, height));
			const float shortSide = static_cast<float>(std::min(width, height));
			// The first press snaps to the stick's centre: at 1024 by 600 that is about (151, 465)
			// on the left or (872, 465) on the right. The screens walked below get this shifted
			// cursor too, while the menu event carries the raw touch position.
			m_Cursor.x = longSide * (GameOption::getCustomizeJoystic() ? 0.8520833f : 0.14791666f);
			m_Cursor.y = shortSide * 0.775f;
		}
		m_nJoystickTouchID = m_nCurrentTouchID;
	}
	if (press || release)
	{
		_FxMenuEvent menuEvent;
		menuEvent.code = menuEventCode(press ? MenuEvent::TouchDown : MenuEvent::TouchUp);
		menuEvent.a = touch.X;
		menuEvent.b = touch.Y;
		sendMenuEvent(menuEvent);
	}
	// Only the touch that took the stick moves it, so a second finger can press buttons meanwhile.
	if (m_nJoystickTouchID == touch.ID && isLoaded(m_pSlots[SlotJoystick]))
		m_pSlots[SlotJoystick]->UpdateCursor(m_Cursor, 0);
	int order[SlotCount];
	layerOrder(order);
	for (int layer = SlotCount - 1; layer >= 0; --layer)
	{
		const int i = order[layer];
		if (i == SlotJoystick)
			continue;
		if (m_bTutorialOnly && i != SlotTutorial)
			continue;
		IMenuBase* screen = m_pSlots[i];
		if (!m_SlotStates[i].visible || !isLoaded(screen))
			continue;
		screen->UpdateCursor(m_Cursor, 0);
		// The slot is compared before the screen is asked: its own handler may have rebuilt the
		// slot, and the old object would then be deleted. The popup's layer ends the walk whatever
		// its answer.
		if (i == modal || (m_pSlots[i] == screen && screen->getEventResult()))
			break;
	}
	if (modal > 0)
	{
		// Its moves and releases too: nothing under a popup acts on them.
		dropPointerBelow(modal);
		return true;
	}
	// Looks at all visible slots again, including the stick, which the walk above leaves out.
	for (int i = 0; i < SlotCount; ++i)
	{
		if (m_pSlots[i] && m_SlotStates[i].visible && m_pSlots[i]->getEventResult())
			return true;
	}
	return false;
}

// Translates the engine's key into the movie's key number: 2 for back, 1 for return and space, 64
// to 67 for up, down, left and right. Other keys are still sent, as 0. Without an own movie
// nothing happens.
void MenuMgr::DispatchKeyEvent(const SEvent& event, int controller)
{
	swfrt::FlashFX::KeyState key;
	key.controller = controller;
	key.pressed = event.KeyInput.PressedDown ? 1 : 0;
	switch (event.KeyInput.Key)
	{
	case KEY_BACK:
		key.key = 2;
		break;
	case KEY_RETURN:
	case KEY_SPACE:
		key.key = 1;
		break;
	case KEY_LEFT:
		key.key = 66;
		break;
	case KEY_UP:
		key.key = 64;
		break;
	case KEY_RIGHT:
		key.key = 67;
		break;
	case KEY_DOWN:
		key.key = 65;
		break;
	default:
		key.key = 0;
		break;
	}
	if (m_pOwnMovie)
		m_pOwnMovie->SendKeyState(key);
}

void MenuMgr::OnEvent(RenderFX::Event& event)
{
	for (int i = 0; i < SlotCount; ++i)
	{
		// Visible slots all receive the event in slot order; none can stop it for the others.
		if (m_pSlots[i] && m_SlotStates[i].visible)
			m_pSlots[i]->OnEvent(event);
	}
}

void MenuMgr::OnFSCommand(const char* command, const char* args) { DispatchFSCommand(command, args); }

int MenuMgr::DispatchFSCommand(const char* command, const char* args)
{
	for (int i = 0; i < SlotCount; ++i)
	{
		if (!m_pSlots[i] || !m_SlotStates[i].visible)
			continue;
		// The first answer other than 0 ends the search, so a lower slot number takes a command
		// before a higher one.
		if (const int answer = m_pSlots[i]->MyFSCommand(command, args))
			return answer;
	}
	return 0;
}

void MenuMgr::Create(const char* path)
{
	// The log callback is registered even for a null path, which otherwise leaves the current
	// movie untouched.
	swfrt::register_log_callback(LogCallback);
	if (!path)
		return;
	Destroy();
	m_pOwnMovie = new swfrt::FlashFX();
	m_pOwnMovie->Load(path, nullptr);
}

void MenuMgr::Destroy()
{
	delete m_pOwnMovie;
	// Cleared so that a repeated Destroy, as when the destructor follows an explicit call, deletes
	// nothing twice.
	m_pOwnMovie = nullptr;
}

// True when either side is one of the languages 5 to 7 and the two differ. So 5 to 6, 0 to 5 and 6
// to 0 clear the fonts, while 5 to 5 and 0 to 3 keep them.
bool MenuMgr::SwitchClearsFonts(int from, int to)
{
	const bool fromCJK = from >= 5 && from <= 7;
	const bool toCJK = to >= 5 && to <= 7;
	return fromCJK ? from != to : toCJK;
}

// Returns 1 after a switch and 0 when the language is already set. With force the same language is
// applied again in full.
int MenuMgr::SetLocalization(int language, bool force)
{
	const int current = GameOption::getLanguage();
	if (language == current && !force)
		return 0;
	// Must come before setLanguage below, because the decision needs the language being left.
	if (SwitchClearsFonts(current, language))
	{
		for (IMenuBase* screen : m_pSlots)
		{
			if (screen)
				RenderFX::ClearFonts(nullptr);
		}
	}
	if (language == 5)
	{
		for (IMenuBase* screen : m_pSlots)
		{
			// The glyph provider is reached through the player's context, so a slot without a
			// loaded movie has nothing to adjust.
			if (!isLoaded(screen))
				continue;
			swfrt::glyph_provider* glyphs = swfrt::get_glyph_sources(screen->GetPlayer()->get_context()).m_freetype;
			if (swfrt::face_entity* face = glyphs ? glyphs->get_face_entity("japanese", false, false) : nullptr)
				face->set_ascender(1012);
		}
	}
	CTextManager* texts = Singleton<CTextManager>::GetInstance();
	texts->Clear();
	// Every language stands on the English texts: a row it lacks reads in English, never blank.
	const char* english = CTextManager::GetLanguageTable(0);
	texts->Set(english);
	if (language > 0)
	{
		const char* table = CTextManager::GetLanguageTable(static_cast<u32>(language));
		// An overlay that fails is only logged; the language is switched all the same and the rows
		// read in English.
		if (table && !texts->Overlay(table))
			pelune::os::Printer::logf(pelune::ELL_WARNING, "menus: no text table %s: the texts stay in English", table);
	}
	// Comes after the text tables are filled, so that names refreshed here can draw on the new
	// language.
	if (UI_WorldMap* worldMap = dynamic_cast<UI_WorldMap*>(m_pSlots[SlotWorldMap]))
		worldMap->initMapUiName();
	// Stored before the item manager is told, since that call reads the language back from
	// GameOption.
	GameOption::setLanguage(language);
	CCharacterManager::GetInstance()->SetLocalization(language);
	Singleton<CItemManager>::GetInstance()->SetLanguage(GameOption::getLanguage());
	return 1;
}

float MenuMgr::GetMovedJoysticX() const
{
	const UI_Joystick* joystick = dynamic_cast<const UI_Joystick*>(m_pSlots[SlotJoystick]);
	// Without a joystick screen the stick reads as centred.
	return joystick ? joystick->GetMovedJoysticX() : 0.0f;
}

float MenuMgr::GetMovedJoysticY() const
{
	const UI_Joystick* joystick = dynamic_cast<const UI_Joystick*>(m_pSlots[SlotJoystick]);
	return joystick ? joystick->GetMovedJoysticY() : 0.0f;
}

bool MenuMgr::checkColision(int x, int y, int rx, int ry, int rw, int rh)
{
	// The borders are outside. For an area at x 0 with width 100, the positions 1 to 99 hit, while
	// 0 and 100 do not.
	return rx < x && x < rx + rw && ry < y && y < ry + rh;
}

int MenuMgr::getCheatNum(int x, int y) const
{
	for (int i = 0; i < 4; ++i)
	{
		const SMenuTapArea& area = MenuMgrTapAreas[i];
		if (checkColision(x, y, area.x, area.y, area.w, area.h))
			return i;
	}
	// No area was hit; a tap code in progress starts over on this value.
	return -1;
}

#ifdef KV_DEVELOPER_BUILD
namespace
{

//! One tap of a code: advances the position on the expected area, else starts over. True when
//! the code is complete (the taps are then forgotten).
bool menuMgrFeedTap(const int* code, int* taps, int length, int& position, int area)
{
	// The tap that breaks a code is not counted as the first tap of a new one. With a code
	// starting 0, 0, 1, tapping 0, 0, 0 leaves the position at 0.
	if (area == -1 || position < 0 || position >= length || area != code[position])
	{
		position = 0;
		return false;
	}
	taps[position++] = area;
	if (position < length || !std::equal(taps, taps + length, code))
		return false;
	std::fill(taps, taps + length, -1);
	position = 0;
	return true;
}

} // namespace

void MenuMgr::checkCheatMode(int x, int y)
{
	if (std::max(getWindowWidth(), getWindowHeight()) == 960)
	{
		x /= 2;
		y /= 2;
	}
	if (!menuMgrFeedTap(CheatCode, m_CheatTaps, 7, m_nCheatPos, getCheatNum(x, y)))
		return;
	// The slot is built on first use and kept, so completing the code again only calls init.
	if (!m_pSlots[SlotCheat])
		LoadSwf(SlotCheat);
	if (UI_Cheat* cheat = dynamic_cast<UI_Cheat*>(m_pSlots[SlotCheat]))
		cheat->init();
}

void MenuMgr::checkCheatMode2(int x, int y)
{
	if (std::max(getWindowWidth(), getWindowHeight()) == 960)
	{
		x /= 2;
		y /= 2;
	}
	if (!menuMgrFeedTap(DebugToggleCode, m_CheatTaps2, 6, m_nCheatPos2, getCheatNum(x, y)))
		return;
	if (m_pHost)
		m_pHost->toggleInterfaceDrawing();
	std::string listing;
	for (int i = 0; i < SlotCount; ++i)
	{
		if (!m_SlotStates[i].visible)
			continue;
		listing += static_cast<char>('0' + i);
		listing += ',';
		listing += static_cast<char>('0' + m_SlotStates[i].visible);
		listing += ' ';
	}
	if (!m_pSlots[SlotDebugDialog])
		LoadSwf(SlotDebugDialog);
	// The unchecked cast relies on makeScreen building a DebugDialog for this slot.
	static_cast<DebugDialog*>(m_pSlots[SlotDebugDialog])->drawDebug(0, listing.c_str(), 10, 10, true);
}
#endif

// Writes an amount with its thousands set apart from 10000 upwards: 9999 stays "9999", 12345
// becomes "12 345" and -1234567 becomes "-1 234 567". The result lies in one static buffer, so the
// next call overwrites it; copy it before formatting another.
const char* MenuMgr::formatAmount(int amount, bool html, bool currency) const
{
	static char buffer[64];
	const char* separator = html ? "&nbsp;" : " ";
	const size_t separatorLength = std::strlen(separator);
	// Digits lowest first, separators spelled backwards, then turned round.
	char reversed[64];
	size_t length = 0;
	// Wider than int, so the lowest int can be negated without overflow.
	long long value = amount;
	const bool negative = value < 0;
	if (negative)
		value = -value;
	const bool grouped = value >= 10000;
	int digits = 0;
	// A do loop, so that 0 still yields one digit.
	do
	{
		// The separator goes in before the digit that opens a new group. For 12345 the digits 5,
		// 4, 3 are written, then the separator, then 2 and 1.
		if (grouped && digits > 0 && digits % 3 == 0)
		{
			for (size_t i = separatorLength; i > 0; --i)
				reversed[length++] = separator[i - 1];
		}
		reversed[length++] = static_cast<char>('0' + value % 10);
		++digits;
		value /= 10;
	} while (value > 0);
	if (negative)
		reversed[length++] = '-';
	for (size_t i = 0; i < length; ++i)
		buffer[i] = reversed[length - 1 - i];
	buffer[length] = '\0';
	if (currency)
		std::strncat(buffer, html ? "&nbsp;$" : " $", sizeof(buffer) - length - 1);
	return buffer;
}

void MenuMgr::kStrrev(char* text) const
{
	if (!text)
		return;
	std::printf("%s\n", text);
	// Turns the text round in place, byte by byte, so the caller's buffer must be writable.
	std::reverse(text, text + std::strlen(text));
	std::printf("%s\n", text);
}

const char* MenuMgr::getCharUIName(const char* id) const
{
	if (!id)
		return nullptr;
	const CCharacterManager* characters = CCharacterManager::GetInstance();
	const auto found = characters->m_mapCharInfo.find(id);
	// The pointer leads into the character table's own string, so it holds only as long as that
	// entry does. An unknown identifier gives null, not an empty text.
	return found == characters->m_mapCharInfo.end() ? nullptr : found->second.Name.c_str();
}

const char* MenuMgr::getItemKindName(int kind) const
{
	// Static so that the returned pointer outlives the call; it is good until the next call. A
	// negative kind gives an empty text.
	static std::string name;
	name = kind < 0 ? std::string() : Singleton<CItemManager>::GetInstance()->GetItemUIName(static_cast<u32>(kind));
	return name.c_str();
}

// Maps a window position onto a 480 by 320 grid, cutting off fractions. In a 1024 by 600 window
// the factors are 2.133 and 1.875, so (512, 300) becomes (240, 160). A window with a zero side
// leaves both values unchanged.
void MenuMgr::scaleXY(int& x, int& y) const
{
	const float longSide = static_cast<float>(std::max(getWindowWidth(), getWindowHeight()));
	const float shortSide = static_cast<float>(std::min(getWindowWidth(), getWindowHeight()));
	if (longSide <= 0 || shortSide <= 0)
		return;
	x = static_cast<int>(x / (longSide / 480.0f));
	y = static_cast<int>(y / (shortSide / 320.0f));
}

video::ITexture* MenuMgr::SwfTextureLoader(const char* name, int, int)
{
	// The lookup needs the shared render context and its driver; before these exist the result is
	// null. The two size arguments are not used.
	if (!name || !RenderFX::s_default_context)
		return nullptr;
	video::IVideoDriver* driver = static_cast<video::IVideoDriver*>(RenderFX::s_default_context->get_video_driver());
	video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
	if (!textures)
		return nullptr;
	// The manager keeps its own reference: the one the lookup took goes with the pointer.
	return textures->getTexture(name).get();
}

void MenuMgr::LogCallback(bool error, const char* message)
{
	RenderFX::LogToEngine(error, message);
}
