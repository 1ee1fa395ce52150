#ifndef KV_APP_APPLICATION_H
#define KV_APP_APPLICATION_H

#include <queue>

#include "core/IEventReceiver.h"
#include "core/SCreationParameters.h"
#include "core/SEvent.h"
#include "core/Types.h"
#include "game/actors/IActorAppBase.h"
#include "game/data/DataFiles.h"
#include "game/data/IDataFileMode.h"
#include "game/world/IAppBase.h"
#include "menus/MenuMgr.h"

class CPhysicalWorld;
class CPlayer;
class GameOption;
class IMenuBase;
class M_State;

namespace pelune
{
class IDevice;
namespace collada
{
class CColladaFactory;
struct STriggeredEvent;
} // namespace collada
namespace scene
{
class CSceneManager;
} // namespace scene
namespace video
{
class CTextureManager;
class IVideoDriver;
} // namespace video
} // namespace pelune

//! The one application object: makes the engine device, finishes start-up in the steps the
//! global loading state asks for, runs the game state's update and render once per frame,
//! routes every input event to the menus, the battle and the game state, and pauses and
//! resumes the game with the window. The world and the actors reach it through IAppBase and
//! IActorAppBase, the menus through MenuMgr::Host, the data readers through IDataFileMode.
class Application : public pelune::IEventReceiver,
                    public IAppBase,
                    public IActorAppBase,
                    public IDataFileMode,
                    public MenuMgr::Host
{
public:
	//! A queued touch: four words copied whole.
	struct TouchEvent
	{
		pelune::s32 kind;
		pelune::s32 x;
		pelune::s32 y;
		pelune::s32 id;
	};

	//! The window size the game is laid out for.
	static constexpr pelune::s32 isingleWidthApk = 1024;
	static constexpr pelune::s32 isingleHeightApk = 600;

	//! Registers itself as the instance, the world's application and the data-file mode.
	Application();
	~Application() override;

	//! The registered application (null: none).
	static Application* getApp() { return m_Instance; }

	//! True when the application exists and reads its data through the engine file system.
	static bool UsesEngineFileSystem() { return m_Instance && m_Instance->m_bEngineFileSystem; }
	bool ReadsThroughEngineFileSystem() const override { return m_bEngineFileSystem != 0; }

	// The shell's calls (Application.cpp).

	//! Makes the device (null: one of its own), mounts the first archive and requests the
	//! game state's state 0; false when the device or its driver could not be made.
	bool Init(pelune::IDevice* device);
	//! One start-up step of global loading (0 to 10; others do nothing).
	void Init_Followup(int step);
	//! One frame: frame time, game-state update and render, splash and menus.
	void Update();
	//! Finalises and frees the game state; the loop then has no state to run.
	void Destroy();
	bool IsClosed() const { return m_bClosed; }
	//! Every delivered input event; always true.
	bool onEvent(const pelune::SEvent& event) override;
	void PauseGame();
	void ResumeGame();
	//! Moves the field character from the direction flags, or the racing mount.
	void UpdateInput();
	void OnTouchEvent(const TouchEvent& touch) { m_TouchQueue.push(touch); }
	//! Makes state the running state machine and requests its state child.
	void ChangeMState(M_State* state, signed char child);
	void SetOrientation(int orientation) { m_nCurOrientation = orientation; }
	void ShowStatusBar(bool) {}
	bool ShouldChangeOrientation() const;
	IMenuBase* InitJoystic() const;
	void ComputeDt();

	// Accessors.
	pelune::IDevice* getDevice() const { return m_pDevice; }
	pelune::video::IVideoDriver* getDriver() const { return m_pDriver; }
	pelune::scene::CSceneManager* getSceneMgr() const { return m_pSceneMgr; }
	pelune::video::CTextureManager* getTextureMgr() const { return m_pTextureMgr; }
	pelune::collada::CColladaFactory* getColladaFactory() const { return m_pColladaFactory; }
	//! The menu manager, made at start-up step 5; null before and after.
	MenuMgr* getMenuMgr() const { return m_pMenuMgr; }
	CCustomCamera* getCurrentCamera() const;
	CPhysicalWorld* getPhysicsWorld() const;
	CPlayer* getFieldCharacter() const;
	void onBattleUIEvent(int, int) {}

	// The world's view (IAppBase).
	pelune::video::IVideoDriver* GetVideoDriver() const override { return m_pDriver; }
	pelune::scene::CSceneManager* GetSceneManager() const override { return m_pSceneMgr; }
	pelune::collada::CColladaFactory* GetColladaFactory() const override { return m_pColladaFactory; }
	const IGameCamera* GetCurrentCamera() const override;
	const CPhysicsObject* GetFieldCharacter() const override;
	IGameBase* FindObject(const char* name) const override;
	IGameBase* FindObject(pelune::u32 index) const override;
	bool GetCharacterPosition(const IGameBase* character, pelune::core::vector3df& out) const override;
	//! Forwards to the game state.
	void onAniEventCallback(const pelune::collada::STriggeredEvent& event, IAnimatedObject* object,
	                        pelune::u32 type) override;
	int OnRaiseTrigger(int type, int value, const char* name) override;

	// The actors' view (IActorAppBase).
	CCustomCamera* GetCurrentCustomCamera() const override { return getCurrentCamera(); }

	// The menus' view (MenuMgr::Host).
	int getWindowWidth() const override { return m_nWidth; }
	int getWindowHeight() const override { return m_nHeight; }
	//! Forwards to the game state.
	void onFxMenuEvent(const _FxMenuEvent& event) override;
	void toggleInterfaceDrawing() override { m_bDrawInterface = !m_bDrawInterface; }
	bool isInJoystickArea(int x, int y) const override;

	static inline Application* m_Instance = nullptr;
	//! The driver Init asks for: GL ES 2 in the game, the null driver in tests.
	static inline pelune::s32 s_DriverType = pelune::EDDT_OGLES2;

	//! Set when the object is built: data files are opened through the engine file system
	//! and carry the header change of their first four bytes.
	pelune::u8 m_bEngineFileSystem;

	//! A one-way latch: a close event or the closing state; onEvent then ignores everything.
	bool m_bClosed = false;
	//! The real time since the frame before (what the play time counts).
	pelune::u32 m_uRealDt = 0;
	//! The clock at the frame before, or when the game came back from the background.
	pelune::u32 m_uLastTime = 0;
	//! The frame time the game uses: the real one cut to 99 ms.
	pelune::u32 m_uDt = 0;
	//! Cleared by start-up steps 6 and 7; nothing reads it.
	bool m_bStepFlag = false;
	//! Set by the scripts' battle-idle call, cleared by start-up steps 6 and 7.
	bool m_bBattleIdle = false;
	//! While set the battle's gauges do not advance.
	bool m_bStopGauge = false;
	//! Time in the current game state: 0 on its first frame.
	pelune::u32 m_uStateTime = 0;
	pelune::s32 m_nWidth = isingleWidthApk;
	pelune::s32 m_nHeight = isingleHeightApk;
	pelune::s32 m_nOrientation = 0;
	//! The state machine Update runs: the game state.
	M_State* m_pState = nullptr;
	pelune::IDevice* m_pDevice = nullptr;
	pelune::scene::CSceneManager* m_pSceneMgr = nullptr;
	pelune::video::IVideoDriver* m_pDriver = nullptr;
	pelune::video::CTextureManager* m_pTextureMgr = nullptr;
	pelune::collada::CColladaFactory* m_pColladaFactory = nullptr;
	MenuMgr* m_pMenuMgr = nullptr;
	std::queue<TouchEvent> m_TouchQueue;
	pelune::s32 m_nCurOrientation = 0;

	//! True between PauseGame and ResumeGame (the platform's pause).
	bool m_bPaused = false;
	//! Touch events that reached onEvent, and the last event.
	pelune::u32 m_uTouchEvents = 0;
	pelune::SEvent m_LastEvent = {};
	//! The code of the last menu event handed to the game state; -1 none.
	pelune::s32 m_nLastFxMenuEvent = -1;
	//! The menus are drawn only while it is set (developer toggle).
	bool m_bDrawInterface = true;
	//! The player's options, made at start-up step 5.
	GameOption* m_pOptions = nullptr;
	//! Whether global loading started the Flash layer (Destroy finalises it).
	bool m_bFlashStarted = false;
	//! The version text global loading reads from "version.txt"; empty at start.
	char m_szVersionText[8] = {};
	//! Update is running; a Destroy then waits for its end.
	bool m_bInUpdate = false;
	bool m_bDestroyRequested = false;
	//! The device was made here (Destroy drops it).
	bool m_bOwnsDevice = false;
	//! The GL context was lost (nothing sets it); the recovery then runs instead of a frame.
	bool m_bOGLLostContext = false;

private:
	//! Makes the menu manager (global loading builds its screens).
	void startMenus();
	void stopMenus();
	//! In the splash state: the first touch press ends the splash.
	void onSplashEvent(const pelune::SEvent& event);
	void UpdateResumeManager();

	Application(const Application&) = delete;
	Application& operator=(const Application&) = delete;
};

// The application's process-wide flags (Application.cpp).
extern bool backkey;
extern bool menukey;
extern bool inpause;
extern bool isResumingFromInturrupt;
//! 0 none, 1 field, 2 battle, 3 race: which in-game menu the next update opens.
extern int loadfromSwf;
extern int g_nLoadingStep;
extern bool TextureLoadingDone;
extern bool ShaderLoadingDone;
extern int g_ShaderItr;

void setStr();
void refreshOrientation();
void SleepTimer();

#endif
