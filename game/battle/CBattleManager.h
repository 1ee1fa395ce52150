#ifndef KV_GAME_BATTLE_CBATTLEMANAGER_H
#define KV_GAME_BATTLE_CBATTLEMANAGER_H

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CMatrix4.h"
#include "core/SColor.h"
#include "core/Types.h"
#include "core/position2d.h"
#include "core/rect.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "game/actors/CBattleCamera.h"
#include "game/actors/CCinematicCamera.h"
#include "game/actors/CEffectRef.h"
#include "game/battle/GAME_STATE.h"
#include "game/rpg/CCharacterInfo.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/SDropItem.h"
#include "game/rpg/SSKILL_USE.h"
#include "game/rpg/TEAM_TYPE.h"

namespace pelune
{
namespace collada
{
struct STriggeredEvent;
} // namespace collada
namespace scene
{
class ISceneNode;
} // namespace scene
} // namespace pelune

class CAnimationHelper;
class CCharacterLogic;
class COctree;
class CCustomCamera;
class IAppBase;

//! One line of the battle screen's action line.
struct SMessage
{
	//! Remaining display time, ms.
	int nTime = 0;
	std::string strText;
};

//! The driver of a battle: builds the fighters into the character database's six battle slots
//! (party first), runs the flow states, fills the active-time gauges and lets the queued
//! fighters act, and steers the battle screen, camera, fog, messages and rewards.
//!
//! The game state owns one instance for the whole run. The fighters and the battle scripts
//! reach it through GetCurrent(): the most recently constructed instance registers itself
//! there and unregisters on destruction; SetCurrent lets an owner (or a test) choose.
//!
//! The battle screen is reached through IBattleUI, the sound manager through IBattleSound and
//! the game state through IBattleGame (all registered from above; without them those calls
//! do nothing).
//!
//! Source files: CBattleManager.cpp (object, scripts, teardown, pause, cheat, generator),
//! CBattleManagerStart.cpp (battle start and stage placement), CBattleManagerFlow.cpp (flow
//! states and frame step), CBattleManagerGauge.cpp (gauges and dispatch),
//! CBattleManagerCommands.cpp, CBattleManagerTargets.cpp, CBattleManagerCamera.cpp,
//! CBattleManagerCinematic.cpp, CBattleManagerFog.cpp, CBattleManagerResult.cpp.
class CBattleManager
{
public:
	//! Opens the battle script library "BL" on the script host; set by the library's code.
	typedef void (*BattleLibraryOpener)();

	// --- object (CBattleManager.cpp) ---

	explicit CBattleManager(IAppBase* app);
	//! Release, then the members go.
	~CBattleManager();

	//! The registered battle manager, or null.
	static CBattleManager* GetCurrent() { return s_pCurrent; }
	static void SetCurrent(CBattleManager* manager) { s_pCurrent = manager; }
	//! The opener ScriptInit calls before running the start-up scripts (null: none).
	static void SetBattleLibraryOpener(BattleLibraryOpener opener) { s_pfnOpenLibrary = opener; }

	//! Opens "BL" and runs the battle start-up scripts in their fixed order.
	void ScriptInit();
	//! Uninitialises and releases every fighter of the slots below the team counts.
	void Release();
	//! Ends the battle: fighters, fog, end screen, markers, clip camera, named effects, the
	//! field music and the level fog. Safe when no battle ran.
	void UnInit();
	//! Pause or resume; with quiet set the music is left alone.
	void SetPause(bool pause, bool quiet);
	//! Copies each party fighter's HP and MP to its party member.
	void UpdateCharacterStat();
#ifdef KV_DEVELOPER_BUILD
	//! Developer cheat: every skill granted by a shard item (on) or the saved lists back (off).
	void SetCheatSkill(bool on);
#endif
	//! Console dump of a party member's stats.
	void PrintPlayerStatus(std::string name, const CCharacterInfo* info);

	//! The battle manager's generator: 0 to 65535.
	static pelune::u32 getRand();
	//! Seed of getRand (tests and replays).
	static void SeedRand(pelune::u32 seed);
	static pelune::u32 GetRandSeed();
	//! With a run's seed, every generator a battle draws from (the C library's, the engine's,
	//! the fighters' and this one) starts from it and the battle's number in the run, so that
	//! the same commands at the same frames give the same battle; without one, nothing.
	static void SeedBattle();
	//! The seed of a fighter's own generator as it enters the battle at place (its team and
	//! index): from the battle's seed with a run's seed, else from the clock.
	static pelune::u32 FighterSeed(pelune::u32 place);

	// --- battle start (CBattleManagerStart.cpp) ---

	//! Starts a battle; partyCount + enemyCount is clamped to the six slots.
	void Init(unsigned short partyCount, std::vector<std::string>& partyNames, unsigned short enemyCount,
	          std::vector<std::string>& enemyNames, pelune::core::vector3df stagePos,
	          pelune::core::vector3df stageDir, float stageDepth, bool canEscape,
	          GameCommon::ENCOUNT_TYPE encount);
	//! One more fighter in a running battle; only the team's next free index is accepted.
	void CreatePlayer(TEAM_TYPE team, int index, const char* name);
	//! Places one fighter on the stage now.
	void SetCharacterLocation(unsigned short teamIndex, TEAM_TYPE team);
	//! The placement computation for a slot (the angle is not used).
	void SetCharacterLocation(unsigned short slot, float distance, unsigned short angle, bool placeNow);
	//! How far from the stage's middle each side stands.
	static constexpr float StageRowDistance = 600.0f;
	//! Where the fighter of a side (its index in a side of count) stands, before it is set on the
	//! ground, distance from the middle of a stage facing dir.
	pelune::core::vector3df StagePlace(const pelune::core::vector3df& dir, bool enemy, unsigned short teamIndex,
	                                   unsigned short count, float distance) const;
	//! m_vStagePos = position (the float is not used).
	void SetBattleStageLocation(pelune::core::vector3df position, float unused);

	// --- flow (CBattleManagerFlow.cpp) ---

	//! Enters a flow state and runs its entry step.
	void SetGameState(GAME_STATE state);
	GAME_STATE GetGameState() const { return m_eGameState; }
	//! The frame step; dt in ms.
	void Update(unsigned dt);
	//! The frame time scaled by the game speed, whole milliseconds; the fraction carries over.
	unsigned ScaledFrameTime(unsigned dt);
	//! The win button: every enemy out, then the ceremony.
	void SetBattleWin();
	//! The battle screen's end screen, once per battle.
	void SetEndScreen();
	//! Removes the fighters' panels and stops driving the battle screen.
	void ReleaseBattleUI();
	void GamePreparationInit();
	void CutSceneInit() {}
	void ReadyForBattleInit() {}
	void GamePlayInit();
	void CutSceneUpdate(unsigned) {}
	void ReadyForBattleUpdate(unsigned) {}
	void GamePlayUpdate(unsigned dt);
	void CeremonyInit();
	void GameOverInit();
	void GameOverUpdate(unsigned) {}

	// --- gauges and dispatch (CBattleManagerGauge.cpp) ---

	//! One fighter's gauge fill for one frame of scaled time.
	void GaugeUpdate(CCharacterLogic* fighter, unsigned dt);
	//! Lets the first queued fighter act once all are quiet and the dispatch pause is over.
	void WaitQueueCheck();
	//! Control to the next living party member.
	void OnChangeCharacter();
	//! Control to the party member of the slot: it alone waits for the player's commands
	//! while the leader alone is led.
	void GiveControl(pelune::u16 slot);
	//! Once the leader alone is led again, the commands go back to him (while he stands).
	void FollowPartyControl();
	void OnChangeTendency(short slot, int tendency);
	void RunAwayCancel();
	//! Ends the escape request of a team of count members that nobody could start running.
	void CallOffEscape(TEAM_TYPE team, pelune::u16 count);
	//! The fighter's state kind is anything but idle, hit, dead or out.
	static bool IsBusy(const CCharacterLogic* fighter);

	// --- commands (CBattleManagerCommands.cpp) ---

	void OnBattleCommand(int command, std::vector<int>& arguments);
	void OnButtonAttackORSkillCommand(GameCommon::SSKILL_USE use);
	void OnButtonUseItemCommand(short target, unsigned value, int caster);
	bool IsExistLimitBreakSkill();

	// --- targets and markers (CBattleManagerTargets.cpp) ---

	void SelectedTarget(std::list<short> targets);
	void SelectTargetList(GameCommon::SKILL_TARGET_TYPE type, TEAM_TYPE team);
	void OnMouseLeftBtnUp(int x, int y);
	//! Marker movement of the selected targets, the last step of GamePlayUpdate.
	void UpdateMarkers(unsigned dt);
	//! Stops every selection marker of the six slots (UnInit, CeremonyInit).
	void StopSelectMarkers();
	void CreateSelectMarkers();

	// --- camera (CBattleManagerCamera.cpp) ---

	//! Turns m_vStageDir, by the least angle, to a facing whose fighters' places are all open
	//! ground (no trunk, crown or rock over them); the facing stays when none is.
	void TurnStageToOpenGround(pelune::u16 partyCount, pelune::u16 enemyCount);
	//! The drawn scenery of the level (its plain and "visual" nodes; not the collision meshes,
	//! the sky or the objects) as one octree, or null without a level.
	static std::shared_ptr<COctree> LevelScenery();
	//! The level's drawn scenery, built once as the battle starts (Init) for the stage's turn to
	//! open ground, the bodies' room and the camera's keep-out; null outside a battle.
	const std::shared_ptr<COctree>& Scenery() const { return m_pLevelScenery; }
	//! A fighter's place is searched for scenery on upright lines from this far over its floor up
	//! to this height, and the stage turns by this many degrees at a time to find open ground.
	static constexpr float PlaceLineFloor = 12.0f;
	static constexpr float PlaceLineTop = 320.0f;
	static constexpr int PlaceTurnDegrees = 10;
	void SetCameraLocation();
	//! The battle camera holds still while a command waits for its target (renewed every play
	//! frame and after each command), and glides on once the target is chosen or dropped.
	void HoldCameraWhileChoosing();
	//! Gives the battle camera the level's collision and drawn scenery to keep its eye out of
	//! (SetCameraLocation), or takes them away (UnInit).
	void KeepCameraOutOfLevel(bool on);
	void CameraAngleUpdated();
	//! Frames the present angle again, during play, once the HUD draws panels other than those
	//! the last framing kept the fighters clear of (the HUD shows only after play begins).
	void FrameForHudPanels();
	//! The battle keeps one view from its opening: every frame the battle camera is put back on
	//! it, framed anew only when a fighter joins the field; close-ups come only in films. True
	//! while it holds the view: a film ended in this frame's update was drawn last, and the
	//! view is drawn from the battle camera again.
	bool KeepSteadyView();
	//! While a fighter's close-up plays: at its start, a still place from which every standing
	//! fighter shows in the frame and clear of the HUD's panels (the one who acts also where it
	//! strikes), seen past the level's solids and out of the bodies, or, where there is none, the
	//! battle's own view; the eye then stays there through the blow.
	void FrameCloseUp();
	//! Whether a fighter's state clip (its blow's) plays as a film: during play only the
	//! summon's own do; the other blows play in the battle's one view.
	bool PlaysStateFilm(const std::string& clip) const;
	//! Back from a film, the battle camera takes the first view that frames every standing
	//! fighter: the one on the screen, the one saved before the film, or where it goes; false
	//! when none does.
	bool HandBackFramedView(CBattleCamera& camera);
	void SelectNearestCameraAngle();
	void RandCameraAngleRange();
	void AddCameraAngleRange(int elevation, int azimuth);
	void ClearCameraAngleRange();
	void GamePreparationUpdate(unsigned dt);
	void CeremonyUpdate(unsigned dt);
	void ResultUpdate(unsigned dt);
	//! One framing step; true when nothing had to change.
	bool UpdateBattleCameraDestination(CBattleCamera* camera, bool frame);
	pelune::core::position2d<pelune::s32> getScreenCoordinatesFrom3DPositionByProjection(
		pelune::core::vector3df position, const pelune::core::CMatrix4<float>& view,
		const pelune::core::CMatrix4<float>& projection);
	//! Screen pixels of position seen by the battle camera, whichever camera is current: the
	//! HUD is laid over its view. (-1000, -1000) without it, (-10000, -10000) behind it.
	static pelune::core::position2d<pelune::s32> ProjectThroughBattleCamera(IAppBase* app,
		const pelune::core::vector3df& position);
	void SetCameraLocationOffset(float x, float y, float z);
	void SetCameraTargetPosOffset(float x, float y, float z);
	void UpdateMoveCameraTo(unsigned dt, float duration, pelune::core::vector3df positionGoal,
	                        pelune::core::vector3df frontGoal);

	// --- cinematic clips (CBattleManagerCinematic.cpp) ---

	void PlayCinematicCamera(TEAM_TYPE team, int index, const char* clip, bool byState);
	void SetToCinematicCamera(bool byState);
	void SetAnimToCinematicCamera(pelune::scene::ISceneNode* node, const char* clip, float speed);
	void SetToOriginalCamera();
	void SetOriginalCamera(CCustomCamera* camera);
	//! The cinematic camera object's animation events ("AnimEnd").
	void EventsCallback(const pelune::collada::STriggeredEvent& event);
	//! The node the cinematic camera follows, null when none.
	pelune::scene::ISceneNode* GetCurCinematicCamTarget();

	// --- fog (CBattleManagerFog.cpp) ---

	void EnableFog(pelune::video::SColor colour, pelune::core::vector2df startEnd, float density,
	               pelune::video::SColor clearColour);
	void DisableFog();
	void SetFog(pelune::video::SColor colour, pelune::core::vector2df startEnd, float density,
	            pelune::video::SColor clearColour);
	void SetFogColor(pelune::video::SColor colour);
	void SetFogStartEnd(pelune::core::vector2df startEnd);
	void SetFogDensity(float density);
	void SetFogClearColor(pelune::video::SColor colour);
	void SetToOriginalFog();
	//! The fade step of the frame (scaled time).
	void UpdateFog(unsigned dt);

	// --- messages, results, rewards (CBattleManagerResult.cpp) ---

	void AddActionMessage(const char* text, int ms);
	void GetItem(std::list<SDropItem>& items);
	void ShowTotalDamage(int slot);
	void ClearTotalDamage(int slot);
	void ResultInit();
	//! The message step and the item-name popup step of the frame (scaled time).
	void UpdateMessages(unsigned dt);
	//! The line that asks for the controlled member's command while it waits with a full gauge.
	void UpdateCommandCall();

	// --- members, in this order ---

	pelune::core::vector3df m_vCameraPos;
	pelune::core::vector3df m_vCameraPosBase;
	pelune::core::vector3df m_vCameraLook;
	pelune::core::vector3df m_vCameraTarget;
	pelune::core::vector3df m_vCameraTargetBase;
	std::map<std::string, bool> m_mapSwitch;
	//! Named effects of fighters and scripts; counted holds on the pool's effects.
	std::map<std::string, CEffectRef> m_mapEffect;
	std::map<std::string, int> m_mapScriptTimer;
	bool m_bCanEscape;
	bool m_bFogActive;
	//! Not owned.
	CAnimationHelper* m_pSynergyAnim;
	float m_fMarginLeft, m_fMarginRight, m_fMarginTop, m_fMarginBottom;
	//! The HUD's panels as drawn, in viewport pixels: the framing keeps the standing fighters'
	//! bodies clear of them.
	std::vector<pelune::core::rect<pelune::s32>> m_vecHudPanels;
	//! The panels the last framing of an angle kept the bodies clear of.
	std::vector<pelune::core::rect<pelune::s32>> m_vecFramedPanels;
	//! Sideways, back, height.
	pelune::core::vector3df m_vCameraPlacement;
	std::map<std::string, std::list<int>> m_mapCheatSkill;
	bool m_bCanEvade;
	int m_nMorphChance;
	bool m_bSynergyActive;
	std::deque<SMessage> m_dequeMessage;
	//! The command call stands on the message line.
	bool m_bCommandCall = false;
	//! The slot of the member the shown command call names.
	int m_nCommandCallSlot = -1;
	//! The whole party was led at the last play frame.
	bool m_bWholePartyLed = false;
	std::string m_strFieldMusic;
	bool m_bBossBattle;
	bool m_bFogClosing, m_bFogOpening;
	int m_nFogDistance;
	std::string m_strPausedMusic;
	bool m_bCameraAngleReady;
	bool m_bUIActive;
	IAppBase* m_pApp;
	GAME_STATE m_eGameState;
	unsigned m_nStateTime;
	unsigned m_nPlayTime;
	unsigned m_nMarkerTime[CCharacterManager::BattleSlots];
	bool m_bPaused;
	bool m_bEndScreen;
	bool m_bMarkerBob[CCharacterManager::BattleSlots];
	float m_fMarkerHeight[CCharacterManager::BattleSlots];
	pelune::core::vector3df m_vStagePos;
	pelune::core::vector3df m_vStageDir;
	float m_fStageDepth;
	std::list<short> m_listTarget;
	CEffectRef m_pMarkUpper[CCharacterManager::BattleSlots];
	CEffectRef m_pMarkFloor[CCharacterManager::BattleSlots];
	CEffectRef m_pMarkExtra[CCharacterManager::BattleSlots];
	TargetMode m_nSelectMode;
	int m_nPendingCommand;
	int m_nPendingSkill;
	int m_nPendingItem;
	GameCommon::ENCOUNT_TYPE m_eEncountType;
	//! 0 won, 1 lost, 2 escaped.
	int m_nOutcome;
	//! Not owned.
	CCustomCamera* m_pOriginalCamera;
	CCinematicCamera m_CinematicCamera;
	pelune::core::vector3df m_vSavedCameraPos, m_vSavedCameraFront;
	//! The game-speed ratio of every battle update.
	float m_fTimeScale;
	//! The part of a scaled millisecond that the last updates could not hand on, carried over so
	//! that small game speeds still move the battle.
	float m_fTimeCarry;
	//! Camera side sign.
	pelune::s16 m_nRotateDir;
	pelune::s16 m_nCameraElevation, m_nCameraAzimuth;
	//! The angle of the view framed last, where the next framing starts from.
	pelune::s16 m_nFramedElevation = 0, m_nFramedAzimuth = 0;
	//! How badly that view framed the fighters when it was chosen (ViewFault).
	float m_fFramedFault = 0.0f;
	//! The battle's one view (eye and look point) as last framed, and the fighters it framed.
	bool m_bSteadyView = false;
	pelune::core::vector3df m_vSteadyEye, m_vSteadyTarget;
	std::vector<const CCharacterLogic*> m_vecSteadyCast;
	//! The view held when a called creature came onto the field, put back once it has gone.
	struct SHeldView
	{
		bool kept = false;
		pelune::core::vector3df eye, target;
		pelune::s16 elevation = 0, azimuth = 0;
		float fault = 0.0f;
		std::vector<pelune::core::rect<pelune::s32>> panels;
	} m_HeldBeforeCall;
	//! Puts the battle camera on the battle's view at once.
	void cutToSteadyView(CBattleCamera& camera);
	std::vector<pelune::core::vector3df> m_vecCameraAngle;
	float m_fAttackCamBack;
	float m_fHitCamBack;
	float m_fAttackCamSide;
	float m_fAttackCamHeight;
	float m_fAttackCamRotSpeed;
	float m_fIdleRotSpeedLR;
	float m_fIdleRotSpeedUD;
	int m_nPopupTime;
	CBattleCamera m_WorkCamera;
	int m_nLastTilt;
	//! The close-up under way: not chosen yet, shown from a still place, or left to the battle's
	//! view; the node it follows, and its place.
	enum class CloseUp
	{
		None,
		Still,
		Wide
	};
	CloseUp m_eCloseUp = CloseUp::None;
	const pelune::scene::ISceneNode* m_pCloseUpNode = nullptr;
	pelune::core::vector3df m_vCloseUpEye, m_vCloseUpLook;
	bool m_bInBattle;
	float m_fDispatchDelay;
	int m_nDispatchPhase;
	//! The angle summoned fighters are initialised with (the stage depth; they do not use it).
	float m_fStageAngle;
	std::shared_ptr<COctree> m_pLevelScenery;

private:
	CBattleManager(const CBattleManager&) = delete;
	CBattleManager& operator=(const CBattleManager&) = delete;

	//! Copies a database record, builds its fighter into a slot, adds physics and gravity.
	CCharacterLogic* createFighter(TEAM_TYPE team, pelune::u16 index, const std::string& name);
	//! Turns the work camera to the chosen angle, frames the fighters from there and sends the
	//! battle camera to the result.
	void FrameCameraAngle(CBattleCamera& camera);
	//! How badly the view from eye towards target frames the standing fighters: 0 when well
	//! (scenery before them, a fighter too small, the eye too steep or a body's top over the HUD's
	//! top line or down by the bottom panels, where no target button stands by it, add to it), below 0 when
	//! the eye is behind something solid, in a body or leaves a fighter out.
	float ViewFault(CBattleCamera& camera, const pelune::core::vector3df& eye,
		const pelune::core::vector3df& target) const;
	//! The work camera turned to an elevation and azimuth (degrees) and framed from there.
	void frameAngle(float elevationDegrees, float azimuthDegrees, float targetHeight);
	//! Where a close-up that follows the node is seen from: a still place (m_vCloseUpEye) or the
	//! battle's view.
	CloseUp chooseCloseUp(const CBattleCamera& wide, const pelune::scene::ISceneNode* followed);
	//! The controlled member stands with a full gauge and nothing queued: its commands take taps.
	bool commandsTakeTaps() const;

	static inline CBattleManager* s_pCurrent = nullptr;
	static inline BattleLibraryOpener s_pfnOpenLibrary = nullptr;
};

#endif
