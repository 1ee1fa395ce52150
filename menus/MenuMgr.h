#ifndef KV_MENUS_MENUMGR_H
#define KV_MENUS_MENUMGR_H

#include "core/IEventReceiver.h"
#include "core/SEvent.h"
#include "core/Types.h"
#include "menus/RenderFX.h"

namespace pelune
{
namespace video
{
class ITexture;
} // namespace video
} // namespace pelune

namespace swfrt
{
class FlashFX;
} // namespace swfrt

class IMenuBase;
class IScreenHost;
struct _FxMenuEvent;

//! Owns the game's 26 screens: builds them, loads a screen's movie when it is enabled,
//! advances and draws the visible ones in slot order, unloads a disabled one seven updates
//! later, routes touches and keys, switches the language and formats amounts.
class MenuMgr : public pelune::IEventReceiver, public RenderFX::EventListener
{
public:
	//! What the manager needs of the application and the game state above it; the
	//! application registers its host with setHost. Without a host the window is 1024 x 600
	//! and menu events go nowhere.
	class Host
	{
	public:
		virtual ~Host() {}
		virtual int getWindowWidth() const = 0;
		virtual int getWindowHeight() const = 0;
		//! The game's handler of menu events (touch press 20000, release 20001, the screens' codes).
		virtual void onFxMenuEvent(const _FxMenuEvent& event) = 0;
		//! True when a window point lies in the virtual joystick's area.
		virtual bool isInJoystickArea(int x, int y) const;
		//! Flips the switch that lets the screens be drawn (developer builds' debug toggle).
		virtual void toggleInterfaceDrawing() {}
	};

	enum
	{
		SlotCount = 26,
		SlotJoystick = 0,
		SlotMapTitle = 1,
		SlotBattle = 2,
		SlotBattleResult = 3,
		SlotTransition = 4,
		SlotDialog = 5,
		SlotDebugDialog = 6,
		SlotInven = 7,
		SlotShard = 8,
		SlotVender = 9,
		SlotInGameMenu = 10,
		SlotMainMenu = 11,
		SlotLeaderChange = 12,
		SlotMiniMap = 13,
		SlotSubQuest = 14,
		SlotSaveLoad = 15,
		SlotOption = 16,
		SlotWorldMap = 17,
		SlotTutorial = 18,
		SlotLoading = 19,
		SlotRace = 20,
		SlotGetItem = 21,
		SlotCheat = 22,
		SlotSplash = 23,
		SlotCharTab = 24,
		SlotChapterResult = 25
	};

	//! A slot's visibility and hide countdown.
	struct SlotState
	{
		pelune::u8 visible;
		pelune::s32 hideCounter;
	};

	//! Every slot empty and hidden with hide counter 1000.
	MenuMgr();
	//! Deletes the own movie and every screen object (before the Flash layer is finalised).
	~MenuMgr() override;

	//! Registers this object as the instance.
	void init();
	static MenuMgr* getInstance() { return m_Instance; }

	void setHost(Host* host) { m_pHost = host; }
	Host* getHost() const { return m_pHost; }
	//! The game's side of the screens, which each screen reaches through IMenuBase::host();
	//! null: the screens use IScreenHost's defaults.
	static void setScreenHost(IScreenHost* host) { s_pScreenHost = host; }
	static IScreenHost* getScreenHost() { return s_pScreenHost; }
	int getWindowWidth() const;
	int getWindowHeight() const;
	//! Hands a screen's event record to the game (nothing without a host).
	void sendMenuEvent(const _FxMenuEvent& event) const;

	//! Builds the screen object of slot 0-25 (not its movie); a screen already there is
	//! deleted first. Other indices, and the cheat menu's slot outside developer builds, do
	//! nothing.
	void LoadSwf(int index);
	//! Enables (loads, shows and runs one first frame) or disables (starts the seven-update
	//! hide countdown) a slot; indices outside 0-25 do nothing.
	void setUIProcessEnable(int index, unsigned char enable);
	//! Advances the visible screens, slot 25 down to 0, and runs their hide countdowns.
	void Update(int dt);
	//! Draws the visible screens, slot 0 up to 25 (a tip that is up over the race HUD), over the
	//! whole window.
	void Render();

	//! Touches go to the screens, keys to the own movie; true when a visible screen took it.
	bool onEvent(const pelune::SEvent& event) override;
	//! Offers the command to the visible screens (DispatchFSCommand).
	void OnFSCommand(const char* command, const char* args) override;
	//! Hands the event to every visible screen, slot 0 up.
	void OnEvent(RenderFX::Event& event) override;
	//! Offers the command to every visible screen's MyFSCommand, slot 0 up, until one takes it:
	//! that answer, 0 when none did.
	int DispatchFSCommand(const char* command, const char* args);
	void DispatchKeyEvent(const pelune::SEvent& event, int controller);

	//! Makes the own movie from path (null: none) and sets the player's log callback.
	void Create(const char* path);
	void Destroy();

	//! 1 when the language was switched (text table, names, fonts across CJK), 0 when nothing
	//! was done.
	int SetLocalization(int language, bool force);
	//! True when switching between the two languages changes the font set (entering, leaving
	//! or moving between Japanese, Korean and Chinese).
	static bool SwitchClearsFonts(int from, int to);

	void setJoystickEventID() { m_nJoystickTouchID = m_nCurrentTouchID; }
	void initJoystickEventID() { m_nJoystickTouchID = -1; }
	//! The virtual joystick's deflection (slot 0's); 0 without the joystick screen.
	float GetMovedJoysticX() const;
	float GetMovedJoysticY() const;

	//! The first tap area (0-3) strictly containing the point, -1 when none.
	int getCheatNum(int x, int y) const;
	//! rx < x < rx + rw and ry < y < ry + rh.
	static bool checkColision(int x, int y, int rx, int ry, int rw, int rh);
#ifdef KV_DEVELOPER_BUILD
	//! The developer tap codes: one tap each (the cheat menu's 7 taps, the debug toggle's 6).
	void checkCheatMode(int x, int y);
	void checkCheatMode2(int x, int y);
	//! The codes as tap-area indices (0 top centre, 1 bottom centre, 2 bottom left, 3 bottom right).
	static const int CheatCode[7];
	static const int DebugToggleCode[6];
#endif

	//! The amount as text ("10 000 $", with "&nbsp;" in html); one buffer shared by all calls.
	const char* formatAmount(int amount, bool html, bool currency) const;
	//! Reverses the text in place.
	void kStrrev(char* text) const;
	//! The display name of a character identifier, null when the table does not hold it.
	const char* getCharUIName(const char* id) const;
	//! The item table's display name of an item kind; valid until the next call.
	const char* getItemKindName(int kind) const;
	//! A window point in the 480 x 320 space of the battle movies.
	void scaleXY(int& x, int& y) const;

	//! The engine texture of that name for a movie's exported bitmap, or null.
	static pelune::video::ITexture* SwfTextureLoader(const char* name, int width, int height);
	static void LogCallback(bool error, const char* message);

	//! Scales of the race screen's steering indicator and speed gauge, set by scripts.
	float m_fRaceHandlingSense = 1.0f;
	float m_fRaceSpeedMultiply = 1.0f;

	//! The slot's screen object, null for an empty slot or an index outside 0-25.
	IMenuBase* getSlot(int index) const { return index >= 0 && index < SlotCount ? m_pSlots[index] : nullptr; }
	const SlotState& getSlotState(int index) const { return m_SlotStates[index < 0 || index >= SlotCount ? 0 : index]; }
	//! True when the slot is visible and its screen holds a running movie.
	bool isSlotRunning(int index) const;
	//! The topmost running slot whose popup holds the pointer (the field HUD's question, notice
	//! or information box, the tutorial's tip); -1 when none is up. While one is up only it and
	//! the slots above it get the pointer; the screens under it see the pointer as gone.
	int getModalSlot() const;
	//! True when the conversation box of slot 5 is up with a talk running and the field HUD's
	//! question alone is up over it: the question asks about the talk's line.
	bool isConversationUp() const;
	//! Sets a slot's visible flag without its hide countdown: a hidden slot is neither drawn,
	//! advanced nor touched. Showing needs a loaded movie; other slots are left alone.
	void setSlotVisible(int index, bool visible);

	IMenuBase* Get_Joystic() const { return m_pSlots[SlotJoystick]; }
	IMenuBase* Get_MapTitle() const { return m_pSlots[SlotMapTitle]; }
	IMenuBase* Get_UIBattle() const { return m_pSlots[SlotBattle]; }
	IMenuBase* GetBattleResult() const { return m_pSlots[SlotBattleResult]; }
	IMenuBase* GetTransition() const { return m_pSlots[SlotTransition]; }
	IMenuBase* Get_Dialog() const { return m_pSlots[SlotDialog]; }
	IMenuBase* Get_DebugDialog() const { return m_pSlots[SlotDebugDialog]; }
	IMenuBase* Get_Inven() const { return m_pSlots[SlotInven]; }
	IMenuBase* Get_Shard() const { return m_pSlots[SlotShard]; }
	IMenuBase* Get_Vender() const { return m_pSlots[SlotVender]; }
	IMenuBase* Get_InGameMenu() const { return m_pSlots[SlotInGameMenu]; }
	IMenuBase* Get_MainMenu() const { return m_pSlots[SlotMainMenu]; }
	IMenuBase* Get_LeaderChange() const { return m_pSlots[SlotLeaderChange]; }
	IMenuBase* getMiniMap() const { return m_pSlots[SlotMiniMap]; }
	IMenuBase* getSubQuest() const { return m_pSlots[SlotSubQuest]; }
	IMenuBase* getSaveLoad() const { return m_pSlots[SlotSaveLoad]; }
	IMenuBase* getOption() const { return m_pSlots[SlotOption]; }
	IMenuBase* getWorldMap() const { return m_pSlots[SlotWorldMap]; }
	IMenuBase* getTutorial() const { return m_pSlots[SlotTutorial]; }
	IMenuBase* getLoading() const { return m_pSlots[SlotLoading]; }
	IMenuBase* getRace() const { return m_pSlots[SlotRace]; }
	IMenuBase* Get_GetItem() const { return m_pSlots[SlotGetItem]; }
	IMenuBase* getCheat() const { return m_pSlots[SlotCheat]; }
	IMenuBase* getSplash() const { return m_pSlots[SlotSplash]; }
	IMenuBase* getCharTab() const { return m_pSlots[SlotCharTab]; }
	IMenuBase* getChapterResult() const { return m_pSlots[SlotChapterResult]; }

	//! The slot's movie name ("joystick" .. "chapterResult"), null outside 0-25.
	static const char* GetSlotName(int index);
	//! The slot's movie path for the build's screen width, before the file-name mapping.
	static void GetSlotPath(int index, int screenWidth, char* out, int outSize);
	//! The slots in the order the game builds them at start-up.
	static const int BuildOrder[SlotCount];

	static MenuMgr* m_Instance;
	static IScreenHost* s_pScreenHost;

	swfrt::FlashFX* m_pOwnMovie;
	RenderFX::Cursor m_Cursor;
	int m_nKeyController;
	int m_nJoystickTouchID;
	int m_nLastJoystickTouchID;
	int m_nCurrentTouchID;
	//! While set, touches go to the tutorial slot only.
	pelune::u8 m_bTutorialOnly;
	int m_nCheatPos;
	int m_nCheatPos2;

private:
	MenuMgr(const MenuMgr&) = delete;
	MenuMgr& operator=(const MenuMgr&) = delete;

	//! The one place where each screen class takes its slot; slots whose class is not built
	//! yet get a plain screen that plays the slot's movie.
	static IMenuBase* makeScreen(int index, const char* path);
	//! True when the screen holds a loaded movie (a player).
	static bool isLoaded(IMenuBase* screen);
	bool routeTouch(const pelune::SEvent& event);
	//! The running screens below the modal slot lose the pointer: their focus, hover and press
	//! are dropped, so no button of theirs is drawn lit.
	void dropPointerBelow(int modal);
	//! The stick lets go of the finger it holds (a popup came up over it).
	void releaseStick();
	//! The slots from the lowest layer to the top: slot order, except that the tutorial's tip,
	//! while it is up, lies over the race HUD, which it dims and shields like any popup.
	void layerOrder(int (&order)[SlotCount]) const;

	IMenuBase* m_pSlots[SlotCount];
	SlotState m_SlotStates[SlotCount];
	Host* m_pHost;
#ifdef KV_DEVELOPER_BUILD
	int m_CheatTaps[7];
	int m_CheatTaps2[6];
#endif
};

#endif
