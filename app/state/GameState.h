#ifndef KV_APP_STATE_GAMESTATE_H
#define KV_APP_STATE_GAMESTATE_H

#include <cstddef>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "app/state/SaveSlotRecords.h"
#include "app/state/BattleStartPart.h"
#include "app/state/FieldInputPart.h"
#include "app/state/FrameSwitchesPart.h"
#include "app/state/GameRecordsPart.h"
#include "app/state/LevelObjectsPart.h"
#include "app/state/RacePart.h"
#include "app/state/SaveSlotsPart.h"
#include "app/state/ScreenLookPart.h"
#include "app/state/SplashTexturesPart.h"
#include "core/SColor.h"
#include "core/SEvent.h"
#include "core/Types.h"
#include "core/aabbox3d.h"
#include "core/vector3d.h"
#include "game/actors/CBattleCamera.h"
#include "game/actors/CBoundCamera.h"
#include "game/actors/CCinematicCamera.h"
#include "game/actors/CCustomCamera.h"
#include "game/battle/IRaceGame.h"
#include "game/rpg/RideMountings.h"
#include "game/data/IScriptGame.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IPartyState.h"
#include "game/rpg/SCharStat.h"
#include "menus/UI_GetItem.h"

class Application;
class CAnimationHelper;
class CBattleManager;
class CCharNPC;
class CCharacter;
class CEffect;
class CNpcVendor;
class CPhysicsObject;
class CGenPosition;
class CNaviArrow;
class CPhysicalWorld;
class CWorldMapManager;
class IAnimatedObject;
class IGameBase;
class MrtManager;
struct _FxMenuEvent;

namespace pelune
{
namespace collada
{
struct STriggeredEvent;
} // namespace collada
namespace io
{
class IFileSystem;
} // namespace io
namespace scene
{
class ISceneNode;
class CLightSceneNode;
} // namespace scene
namespace video
{
class ITexture;
} // namespace video
} // namespace pelune

//! The hero's resource name: he rides the mount, and leads the party while a race lasts.
const char* const GameRider = "zadozod";

//! A state machine the application runs once per frame.
class M_State
{
public:
	virtual void Initialize() = 0;
	virtual void Finalize() = 0;
	virtual void Set_Child_State(signed char state) = 0;
	virtual void Update() = 0;
	virtual void Render() = 0;
	virtual bool onEvent(const pelune::SEvent&) { return false; }
	virtual void onFxMenuEvent(const _FxMenuEvent&) {}
	virtual void onBattleUIEvent(int, int) {}
	virtual void onAniEventCallback(const pelune::collada::STriggeredEvent&, IAnimatedObject*, unsigned int) {}

protected:
	~M_State() = default;
};

//! The game's states, held in GameState::m_chProcMode.
enum GAME_PROC : signed char
{
	PROC_LOGO = 0,
	PROC_NONE = 1,
	PROC_GLOBAL_LOADING = 2,
	PROC_SPLASH = 3,
	PROC_MAIN_MENU = 4,
	PROC_XPO = 5,
	PROC_LEVEL_LOADING = 6,
	PROC_LEVEL_LEAVING = 7,
	PROC_FIELD = 8,
	PROC_CINEMATIC = 9,
	PROC_BATTLE_LOADING = 10,
	PROC_BATTLE_PROG = 11,
	PROC_BATTLE_END = 12,
	PROC_ZAVERA_LOADING = 13,
	PROC_ZAVERA_PROG = 14,
	PROC_ZAVERA_END = 15,
	PROC_GAME_OVER = 16,
	PROC_ENDING = 17,
	PROC_GAME_CLOSE = 18,
	PROC_COUNT = 19
};


//! The option values GameState::AdjustOption applied last.
struct SGameOptionMemory
{
	bool bFirst = true;
	float fMusicVolume = 0.0f;
	float fFXVolume = 0.0f;
	bool bVoiceEnable = false;
	bool bFullPartyControl = false;
	float fBattleSpeed = 0.0f;
	float fJoystickSens = 0.0f;
};

//! The game's top state machine and the owner of the game world: one state handler a frame,
//! the per-frame updates of the menus, scripts, field, tutorials and quests, the 3D render
//! with the post effect, the cameras, the party, the world map, the physics world and the
//! battle manager. A singleton made by GetInstance and deleted by FreeInstance; making it
//! registers it as the party state, the party members' hooks and the scripts' game.
//!
//! Where the operations are defined:
//! - GameState.cpp: construction, the machine (Set_Child_State, setProcMode, Update, Render),
//!   the simple handlers (logo, splash, main menu, cut scene, game over, ending, close), pause
//!   flags, fade, DrawSplash, fog, ambient colour, AdjustOption, physics, Finalize, and the
//!   registered interfaces;
//! - GameStateEnvironment.cpp, GameStateCombination.cpp, GameStateRiding.cpp: environment
//!   effects, the floor marker, combination animations and riding;
//! - GameStateInput.cpp: onEvent and the field input (joystick, hand button, camera touch);
//! - GameStateField.cpp: Update_Field and the world steps of the field update;
//! - GameStateMenu.cpp: onFxMenuEvent and the menu commands;
//! - GameStateParty.cpp: the party, the dialogue boxes and the talk lists;
//! - GameStateBattle.cpp: SwitchCamera and the battle and race handlers (states 10 to 15);
//! - GameStateSave.cpp: KV_DoSave, KV_DoLoad, SetSaveUISetting;
//! - MrtManager.cpp: AddPostEffect, SetPostEffect;
//! - GameStateGlobalLoading.cpp: Update_Global_Loading;
//! - GameStateLevel.cpp: OnSelectLevel, Update_Level_Leaving, Update_Level_Loading,
//!   ClearLevel, ReleaseBMeshNodes;
//! - GameStateLevelObjects.cpp: the three AddLevelProperty forms.
//! Parts it inherits, each the only writer of its fields (app/state/): FieldInputPart (the
//! camera drag, zoom, direction flags, touched objects, joystick sensitivity, race steering),
//! ScreenLookPart (fog, clear and ambient colour, camera far plane and defaults),
//! FrameSwitchesPart (pauses, 3D and menu render, the open popup), SplashTexturesPart, SaveSlotsPart
//! (load, continue and game-over slots, the auto-save's bookkeeping, kept equipment), RacePart
//! (the race in play, its camera and records), LevelObjectsPart (start position, guide arrow,
//! focus, quest marks, talk lists), BattleStartPart, GameRecordsPart (counts and play time).
class GameState : public M_State, public IPartyState, public CPlayer::IGameHooks, public IScriptGame,
                  public FieldInputPart, public ScreenLookPart, public FrameSwitchesPart, public SplashTexturesPart,
                  public SaveSlotsPart, public RacePart, public LevelObjectsPart, public BattleStartPart,
                  public GameRecordsPart
{
public:
	static const int PartySlots = IPartyState::PartySlots;

	//! Makes the state on first use.
	static GameState* GetInstance();
	static bool HasInstance() { return m_pInstance != nullptr; }
	//! Whether the object is one of the level's monsters (a body with a monster type to fight).
	static bool IsMonster(const CPhysicsObject* object);
	//! Deletes the state; the next GetInstance makes a fresh one.
	static void FreeInstance();

	GameState();
	virtual ~GameState();
	//! Takes over the party-facing values (state, field character, party members, party,
	//! level name): how a test puts the game back to its start.
	GameState& operator=(const GameState& other);
	GameState(const GameState&) = delete;

	// The machine (GameState.cpp).
	void Initialize() override {}
	void Finalize() override;
	//! Requests state for the start of the next update; the last request of a frame wins.
	void Set_Child_State(signed char state) override;
	void Set_Child_State(int state) { Set_Child_State(static_cast<signed char>(state)); }
	//! Enters state now, with its entry action.
	void setProcMode(signed char state);
	void Update() override;
	void Render() override;
	bool onEvent(const pelune::SEvent& event) override;
	void onFxMenuEvent(const _FxMenuEvent& event) override;
	void onAniEventCallback(const pelune::collada::STriggeredEvent&, IAnimatedObject*, unsigned int) override {}

	// State handlers.
	void Update_Tarnwick_Logo();
	void Update_Global_Loading();
	void Update_Splash();
	void Update_Main_Menu();
	void Update_XPO() {}
	void Update_Level_Loading();
	void Update_Level_Leaving();
	void Update_Field();
	void Update_Cinematic();
	void Update_BattleScene_Loading();
	void Update_BattleScene_Prog();
	void Update_BattleScene_End();
	void Update_ZaveraScene_Loading();
	void Update_ZaveraScene_Prog();
	void Update_ZaveraScene_End();
	void Update_GameOver();
	void Update_Ending_Scene();
	void Update_GameClose();
	void Update_ShadowGrid() {}
	void DrawSelectLanguage() {}

	// Pause, fade, render switches.
	void SetPauseBySystem(bool on);
	void SetPauseByButton(bool on, bool all);
	void SetFade(bool show, int layer);
	bool IsFadeVisible(int layer) const;
	void StopCutSceneSkip() override;
	void Set3DRenderEnable(bool on);
	void SetFogEnable(bool on);
	void UpdateModulateDiffuseColor(bool all);
	//! Applies the options to the sound groups and the game; saves them when they changed
	//! since the last call (never on the first call).
	void AdjustOption(bool force);
	void SetFocusUI(GameCommon::UI_BUTTON_STATE state);
	//! The splash picture (or the interruption spinner) and the loading icon.
	void DrawSplash(bool interrupt);
	void UpdatePhysics(unsigned dt);
	pelune::core::vector3df GetSaftyZPos(const pelune::core::vector3df& pos) const;
	void PrintOutStatus(const char* name, GameCommon::SCharStat stat) const;
	void PopupCallback(bool yes);
	void PopupCallback_GameContinue(bool yes);
	//! Takes the splash picture and the loading icons out of the texture manager.
	void ReleaseSplashTextures();
	//! The splash file name for a language and a layout width.
	static const char* SplashName(int language, int width);

	// Post effects (MrtManager.cpp).
	void AddPostEffect(const char* name, const char* modelFile, const char* effectName, unsigned width,
	                   unsigned height);
	void SetPostEffect(const char* name);

	// Global loading (GameStateGlobalLoading.cpp).
	//! Fills voices from the text table: row to column-0 name less its first two characters,
	//! for the rows whose file opens through fileSystem. False (logged) when the table is missing.
	static bool BuildVoiceTable(pelune::io::IFileSystem* fileSystem, const char* table,
	                            std::map<pelune::u32, std::string>& voices);
	//! The first word of the text file into text (at most size - 1 characters); false when it
	//! does not open.
	static bool ReadVersionText(const char* path, char* text, std::size_t size);
	//! Detail distance and fog permission of a device capability level.
	static void ApplyDeviceCapability(int capability);

	// What the application and the scripts hand the state (GameState.cpp).
	void SetApp(Application* app) { m_pApp = app; }
	//! The first level of a new game.
	void SetStartMap(const char* name);
	//! A quest a new game starts with.
	void AddStartQuest(pelune::u32 quest);
	//! The level to go to next and where to arrive in it.
	void SetNextMap(const char* level, const char* arrival);
	//! A script's level change: leaves the level for the next map.
	void RequestScriptJump();

	// Level loading and leaving (GameStateLevel.cpp).
	void OnSelectLevel(unsigned code);
	void ClearLevel(bool keepStatic);
	void ReleaseBMeshNodes();

	// Battle and race transitions (GameStateBattle.cpp).
	//! Makes the camera the current one.
	void SwitchCamera(CCustomCamera* camera);
	//! The mount-call item's cut scene; returns 1.
	int Update_UseZaveraItemScene();

	// Save slots (GameStateSave.cpp).
	//! Writes the slot from the live game through a temporary file; false (logged, the old
	//! file kept) when it fails.
	bool KV_DoSave(unsigned slot, const _KVSaveHeader* previous);
	//! Restores the game from the slot; false (logged, nothing changed) for a missing or bad file.
	bool KV_DoLoad(unsigned slot);
	//! Fills the four slot buttons of the save/load screen.
	void SetSaveUISetting();
	//! Forgets what the last game kept outside the slot's header: race best times and wins,
	//! departed members' equipment, the battle counts and the battle tendencies (a new game, a
	//! slot load). Every part's reset is called here.
	void ResetGameProgress();

	// Level objects (GameStateLevelObjects.cpp).
	void AddLevelProperty(std::vector<pelune::scene::ISceneNode*>* nodes);
	void AddLevelProperty(pelune::scene::ISceneNode* root);
	void AddLevelProperty(const char* sceneFile);

	// Field input (GameStateInput.cpp).
	//! The joystick's lower quarter (left, or right when customised); strict bounds.
	bool IsInJoystickArea(int x, int y) const;
	//! The opposite lower quarter; false while nothing is in focus.
	bool IsInHandButtonArea(int x, int y) const;
	void Update_CameraControl();
	void Update_CharControl();

	// Field update (GameStateField.cpp).
	void UpdateObject(unsigned dt);
	void UpdateCamera(unsigned dt);
	void UpdateNaviArrow(unsigned dt);
	void UpdateQuest(unsigned dt);
	void SetWorldMapState(const char* name, int value);
	int GetWorldMapState(const char* name) const;
	//! Shows or hides one character and switches its collision (flags 0x1D or 0).
	static void SetCharEnable(CCharacter* character, bool enable);

	// Environment effects, the floor marker, navigation groups, collision world (GameStateEnvironment.cpp).
	//! One registered random effect: its file and its shortest and longest interval in ms.
	struct _stRandomEnvEffect
	{
		std::string strPath;
		pelune::u32 uMinInterval = 0;
		pelune::u32 uMaxInterval = 0;
	};
	void AddRandomEnvEffect(const char* name, unsigned minInterval, unsigned maxInterval);
	void Update_EnvEffect(unsigned dt);
	void SetFocusEffect(bool show, const pelune::core::vector3df& position, float scale);
	void RegisterForGroupManagement(CPhysicsObject* object);
	void CreatePhysicsWorldTesting();

	// Combination animations (GameStateCombination.cpp).
	void DoCombinationAnimation(CAnimationHelper* combination, const char* animation);
	void Update_CombinationAnimation();
	//! Makes the world create full combination objects (on) or its stand-in (off).
	static void RegisterCombinationCreator(bool on);
	//! The combination's animation ended: it is no longer updated.
	void ForgetCombination(CAnimationHelper* combination) { m_setCombination.erase(combination); }

	// Riding (GameStateRiding.cpp).
	void SetRideImpossibleArea(const char* level, int group);
	//! After the physics' step: the ridden bird's middle, from before, keeps its body's radius
	//! out of the drawn things round it (the level's camblock boxes) and the villagers, sliding
	//! along them; wanted is the move it was ridden at.
	void KeepRiddenBirdClear(const pelune::core::vector3df& before, const pelune::core::vector3df& wanted);

	// Menu commands (GameStateMenu.cpp).
	//! Adds the box number to the level's set of opened boxes.
	void NoticeBoxOpened(const char* levelName, unsigned box);
	//! The one-button popup's callback: nothing.
	static void PopupCallback_normal();
	//! The save popup's callback: nothing.
	static void PopupCallback_Save(bool yes);
	//! Travel chosen on the world map: leaves for levelName at its "ap" start.
	void OnMapMove(const char* levelName);

	// Party, dialogue and talk lists (GameStateParty.cpp).
	void AddPartyMember(const char* name, const char* resourceName, int level);
	void DeletePartyMember(const char* name);
	void ResetPartySystem();
	void ShowDialogUI(bool show, int mode, const char* text, const char* name);
	void SetDialogNameText(const char* name);
	void SetDialogText(const char* text);
	void StartCutSceneSkip();
	CCharNPC* AddNPC(const char* registryName, const char* resourceName, const pelune::core::vector3df& position);
	void Set_TalkList(unsigned nameTextId, unsigned textId);
	//! The NPC's range as first * 10000 + last (the script form).
	void Set_NpcTalkList(unsigned npcId, unsigned packedRange);
	//! The NPC's range of talk-list entries, first to last.
	void Set_NpcTalkList(unsigned npcId, unsigned first, unsigned last);
	unsigned GetNpcTalkStart(unsigned npcId) const;
	unsigned GetNpcTalkEnd(unsigned npcId) const;
	unsigned Get_TalkList_Name(unsigned index) const;
	unsigned Get_TalkList_Text(unsigned index) const;
	void SetIsNpcTalk(bool on) { m_bIsNpcTalk = on; }
	//! The field character becomes the party's leader, the member table the party's order.
	void FollowPartyLeader();
	//! A leader at 0 HP hands the lead, and his place in the field, to the first member in the
	//! party's order who stands; false when the leader stands or nobody does.
	bool PassLeadFromFallen();
	void SetFullPartyControl(bool on) { m_bFullPartyControl = on; }
	//! A script put the member in the field; false when it stood there already.
	bool AddFieldMember(CPlayer* member) { return m_setFieldMember.insert(member).second; }
	//! False when the member was not in the field.
	bool RemoveFieldMember(CPlayer* member) { return m_setFieldMember.erase(member) != 0; }
	//! False when the character was not the level's.
	bool RemoveNPC(CCharNPC* npc) { return m_setNPC.erase(npc) != 0; }

	// The party state (IPartyState) and the members' hooks (CPlayer::IGameHooks).
	int GetCurrentState() const override { return m_chProcMode; }
	CPlayer* GetFieldCharacter() const override { return m_pFieldCharacter; }
	CPlayer* GetPartyMember(int slot) const override
	{
		return slot >= 0 && slot < PartySlots ? m_pPartyMember[slot] : nullptr;
	}
	//! False when the character stands in a navigation group of the current level where riding
	//! is not allowed (GameStateRiding.cpp).
	bool CheckRideEnable(CCharacter* character) const override;
	std::string GetCurrentLevelName() const override { return m_strCurrentLevel; }
	void OnMenuEvent(int code) override;

	// The scripts' view (IScriptGame).
	bool IsCutSceneSkip() const override { return m_bCutSceneSkip; }
	//! The party leader's field character.
	IGameBase* GetLeader() const override;
	pelune::u32 GetMovementState(const IGameBase* character) const override;
	bool IsCameraAnimationRunning() const override { return m_CinematicCamera.IsAnimating(); }

	//! The option values AdjustOption applied last, kept across game states.
	static inline SGameOptionMemory s_OptionMemory;

	static inline GameState* m_pInstance = nullptr;
	//! Level fog may be turned on at all.
	static inline bool g_FOG_USE_ENABLE = true;
	//! Characters within this distance of the camera use their detailed model.
	static inline float g_CLIP_DISTANCE = 3000.0f;

	// Members, in the order the game reads them.
	Application* m_pApp = nullptr;
	signed char m_chPrevProcMode = PROC_LOGO;
	//! The current state; 0 after construction.
	signed char m_chProcMode = PROC_LOGO;
	//! The pending request; -1 none.
	signed char m_chNextProcMode = -1;
	bool m_bFullPartyControl = false;
	bool m_bCutSceneSkip = false;
	//! Countdown to the start of a cut-scene skip; -1 none.
	pelune::s32 m_nCutSceneSkipDelay = -1;
	std::map<std::string, MrtManager*> m_mapPostEffect;
	MrtManager* m_pPostEffect = nullptr;
	bool m_bVoiceEnable = true;
	float m_fBattleSpeed = 1.0f;
	pelune::s32 m_nProcStep = 0;
	pelune::s32 m_nProcSubStep = 0;
	//! The game world is live.
	bool m_bInGame = false;
	CCustomCamera* m_pCurCamera = nullptr;
	CCustomCamera m_CustomCamera;
	CBoundCamera m_FieldCamera;
	CCinematicCamera m_CinematicCamera;
	CBattleCamera m_BattleCamera;
	CWorldMapManager* m_pWorldMapMgr = nullptr;
	CBattleManager* m_pBattleMgr = nullptr;
	CPhysicalWorld* m_pPhysicsWorld = nullptr;
	//! The party roster, its members, their order and the leader, for the whole run.
	CPartySystem m_PartySystem;
	bool m_bLevelJump = false;
	//! A script asked for the level change (JumpNextMap); cleared by OnMapMove.
	bool m_bScriptJump = false;

	// Global loading.
	//! Text index to voice sound name.
	std::map<pelune::u32, std::string> m_mapVoiceFile;
	//! The level to load next, and the current level.
	std::string m_strLevelName;

	// Level loading and leaving.
	bool m_bNewGame = false;
	std::vector<pelune::u32> m_vecStartQuest;
	pelune::scene::CLightSceneNode* m_pLevelLight = nullptr;

	// Field update.
	//! The last cut scene was a talk with a character (set by the talk code).
	bool m_bIsNpcTalk = false;

	// Environment effects, combination animations, riding.
	std::vector<_stRandomEnvEffect> m_vecRandomEnvEffect;
	//! Parallel to m_vecRandomEnvEffect: time since the last appearance and the current interval, ms.
	std::vector<std::pair<pelune::u32, pelune::u32>> m_vecRandomEnvEffectState;
	//! Running combination animations (references only; the level owns them).
	std::set<CAnimationHelper*> m_setCombination;
	//! A running combination animation has a camera node.
	bool m_bCombinationCamera = false;

	// Party, dialogue and talk lists.
	std::string m_strDialogName;
	std::string m_strDialogText;
	//! The last running script's handle left by the cut-scene skip.
	pelune::u32 m_uSkipScript = 0;
	//! The music that played when the in-game menu opened.
	std::string m_strMenuPrevMusic;
	//! The first level of a new game ("SetStartMap").
	std::string m_strStartMap;

	// Save slots.
	std::map<std::string, pelune::s32> m_mapWorldMapState;

	// Level objects.
	//! The level's field characters.
	std::set<CCharNPC*> m_setNPC;
	//! The boxes of the level's "camblock" nodes (trees, rocks, the stall): the field camera's
	//! eye and the ridden bird keep out of them.
	static std::vector<pelune::core::aabbox3df> LevelCamBlocks(CWorldMapManager* maps);
	//! The box round the drawn parts under node (larger than a marker's 2-unit box on any side,
	//! or across the floor when acrossOnly), node's own with them when withNode; false when
	//! nothing of it is drawn.
	static bool DrawnPartsBox(pelune::scene::ISceneNode* node, bool withNode, bool acrossOnly,
		pelune::core::aabbox3df& box);
	//! The ridden bird's drawn obstacles of the level (GameStateRiding.cpp), read once for it.
	const std::vector<pelune::core::aabbox3df>& riddenBirdBlocks();
	std::vector<pelune::core::aabbox3df> m_vecBirdBlocks;
	std::string m_strBirdBlocksLevel;
	std::size_t m_nBirdBlocksNodes = 0;
	//! The mountings whose bird has been set down clear of them.
	unsigned m_nLandedMountings = RideMountings();
	//! Party members a script put in the field ("AddNPC"); each holds one reference.
	std::set<CPlayer*> m_setFieldMember;
	//! Opened treasure boxes: scene name to the box numbers opened in it.
	std::map<std::string, std::set<pelune::s32>> m_mapOpenedBox;
	std::string m_strPropertyScene;
	pelune::s32 m_nPropertyBoxNo = 0;

	// The party as the role-playing state reads it.
	//! The member the player moves in the field, or null.
	CPlayer* m_pFieldCharacter = nullptr;
	//! The party member table, visited in order 0 to 7; empty entries are null.
	CPlayer* m_pPartyMember[PartySlots] = {};
	//! The current level's name as the members read it.
	std::string m_strCurrentLevel;
	//! The last menu event a member's popup sent, 0 for none.
	int m_nLastMenuEvent = 0;
	//! The character blob-shadow switch.
	bool m_bBlobShadow = true;
	//! The older name of m_chProcMode, kept for its callers.
	signed char& m_nCurrentState = m_chProcMode;

private:
	//! Runs the handler of the current state (none for a number outside 0 to 18).
	void runHandler();
	//! The menu slots of a state's extra entry action.
	void enterStateMenus(signed char state);
};

//! Moves the field camera towards dir from its target until the view is free (GameStateField.cpp).
void GetOptimalVectorFromOrigin(CBoundCamera* camera, const pelune::core::vector3df& dir, float range, float step);

#endif
