/*
 * Connects the battle, race, HUD and actor code, which call through interfaces, to the running
 * game: its state, managers, sound and menu screens. Register hands out two function-local
 * singletons, BglGameState as the IBattleGame and the BattleGameLink for the other interfaces.
 * Calls then arrive through those interfaces, and the link looks up its target afresh each time
 * instead of keeping a pointer, so a battle or a screen may come and go between calls. The
 * encounter helpers are static and work without registration. The link has no fields of its own;
 * the fallback race times are a local static.
 */
#include "app/links/BattleGameLink.h"

#include <cmath>
#include <list>

#include "app/Application.h"
#include "app/state/GameState.h"
#include "auvra/game/AuvraSoundManager.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/battle/IBattleGame.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_Race.h"
#include "scene/CLightSceneNode.h"

using pelune::core::vector3df;

namespace
{

//! 0.05 s, the sound manager's usual fade.
const int BglFadeMs = 50;

namespace battlelink
{

// The cast gives null both for a missing screen and for one that is not a UI_Race, so callers need
// a single null test to cover those cases and absent menus.
UI_Race* raceScreen()
{
	MenuMgr* menus = MenuMgr::getInstance();
	return menus ? dynamic_cast<UI_Race*>(menus->getRace()) : nullptr;
}

//! The horizontal part of v, normalised; zero stays zero.
vector3df flatten(const vector3df& v)
{
	vector3df flat(v.X, v.Y, 0.0f);
	const float length = std::sqrt(flat.X * flat.X + flat.Y * flat.Y);
	// The test keeps a zero vector from being divided by its zero length. It then stays (0, 0, 0),
	// and its dot product with any direction is 0, which EncounterType relies on. Example: (3, 4,
	// 7) has the horizontal length 5 and gives (0.6, 0.8, 0).
	if (length > 0.0f)
		flat = vector3df(flat.X / length, flat.Y / length, 0.0f);
	return flat;
}

// Z is left out. For two flattened vectors the result is the cosine of the angle between them: 1
// for the same direction, 0 at right angles, -1 for opposite ones.
float dot(const vector3df& a, const vector3df& b) { return a.X * b.X + a.Y * b.Y; }

//! The game state and the application as the battle and the fighters see them.
class BglGameState : public IBattleGame
{
public:
	static GameState& State() { return *GameState::GetInstance(); }
	static Application* App() { return Application::getApp(); }

	int GetCurrentState() const override { return State().GetCurrentState(); }
	void Set_Child_State(int state) override { State().Set_Child_State(state); }
	void OnFxMenuEvent(int code) override { State().onFxMenuEvent(_FxMenuEvent{code, 0, 0}); }
	std::string GetCurrentLevelName() const override { return State().m_strLevelName; }
	bool GetFullPartyControl() const override { return State().m_bFullPartyControl; }
	//! Auto in a battle is the stored option too: the Options screen shows and keeps it.
	void SetFullPartyControl(bool on) override
	{
		State().SetFullPartyControl(on);
		GameOption::setFullPartyControl(on ? 1 : 0);
	}
	float GetBattleSpeed() const override { return State().m_fBattleSpeed; }
	bool IsPausedByButton() const override { return State().m_bPauseByButton; }
	// Reads false while there is no application, as IsAppPaused does.
	bool IsBattleIdle() const override { return App() && App()->m_bBattleIdle; }
	bool IsCharacterShadowOn() const override { return State().m_bBlobShadow; }
	bool IsAppPaused() const override { return App() && App()->m_bPaused; }
	CPartySystem* GetParty() const override { return &State().m_PartySystem; }
	CPlayer* GetFieldCharacter() const override { return State().m_pFieldCharacter; }
	CBattleCamera* GetBattleCamera() const override { return &State().m_BattleCamera; }
	CCustomCamera* GetCurrentCamera() const override { return State().m_pCurCamera; }
	void SwitchCamera(CCustomCamera* camera) override
	{
		// While a command waits for its target the view holds: no cut to a close-up.
		GameState& state = State();
		// The hold blocks only a cut away from the battle camera while that camera is current. A
		// null camera, or the battle camera itself, still goes through, so the view can always be
		// handed back to the battle.
		if (camera && camera != &state.m_BattleCamera && state.m_pCurCamera == &state.m_BattleCamera &&
			state.m_BattleCamera.IsHeld())
			return;
		state.SwitchCamera(camera);
	}
	float GetCameraFar() const override { return State().m_fCameraFar; }
	void SetSceneLightPosition(const vector3df& position) override
	{
		// A level may have no light of its own; the position is then dropped.
		if (State().m_pLevelLight)
			State().m_pLevelLight->setPosition(position);
	}
	void GetLevelAmbient(pelune::u8& red, pelune::u8& green, pelune::u8& blue) const override
	{
		red = State().m_BGAmbientColor[0];
		green = State().m_BGAmbientColor[1];
		blue = State().m_BGAmbientColor[2];
	}
	SBattleLevelFog GetLevelFog() const override
	{
		SBattleLevelFog fog;
		fog.bOwnFog = State().m_bFogEnable;
		fog.Colour = State().m_LevelClearColor;
		fog.fStart = State().m_fFogStart;
		fog.fEnd = State().m_fFogEnd;
		return fog;
	}
	CWorldMapManager* GetWorldMapManager() const override { return State().m_pWorldMapMgr; }
	CPhysicalWorld* GetPhysicsWorld() const override { return State().m_pPhysicsWorld; }
	void UpdatePhysics(unsigned ms) override { State().UpdatePhysics(ms); }
	void UpdateCamera(unsigned ms) override { State().UpdateCamera(ms); }
	void Update_EnvEffect(unsigned ms) override { State().Update_EnvEffect(ms); }
	void SetPostEffect(const char* name) override { State().SetPostEffect(name); }
};

BglGameState& gameState()
{
	// A function-local static is built on first use and keeps one address, which Unregister needs
	// for its comparison.
	static BglGameState state;
	return state;
}

} // namespace battlelink

} // namespace

// ---------------------------------------------------------------------------------------------
// Registration

BattleGameLink& BattleGameLink::Instance()
{
	static BattleGameLink link;
	return link;
}

void BattleGameLink::Register()
{
	BattleGameLink& link = Instance();
	// IBattleGame gets its own adapter object because BattleGameLink does not derive from it.
	IBattleGame::Register(&battlelink::gameState());
	IBattleSound::Register(&link);
	IRaceGame::Register(&link);
	IBattleEventsSink::Register(&link);
	UI_Battle::setBattle(&link);
}

void BattleGameLink::Unregister()
{
	BattleGameLink& link = Instance();
	// A slot is emptied only while it still holds our object. Clearing it unconditionally would
	// also throw out an implementation that had been registered in its place.
	if (IBattleGame::Get() == &battlelink::gameState())
		IBattleGame::Register(nullptr);
	// The comparison converts &link to the interface's base pointer, the same conversion Register
	// made, so the two addresses match although each base sits at its own offset in the link.
	if (IBattleSound::Get() == &link)
		IBattleSound::Register(nullptr);
	if (IRaceGame::Get() == &link)
		IRaceGame::Register(nullptr);
	if (IBattleEventsSink::Get() == &link)
		IBattleEventsSink::Register(nullptr);
	if (UI_Battle::getBattle() == &link)
		UI_Battle::setBattle(nullptr);
}

CBattleManager* BattleGameLink::battle() { return CBattleManager::GetCurrent(); }

// Asks HasInstance first, so a call made without a game state gets null and falls back to its
// default.
GameState* BattleGameLink::game() { return GameState::HasInstance() ? GameState::GetInstance() : nullptr; }

AuvraSoundManager* BattleGameLink::sound() { return AuvraSoundManager::s_instance; }

// ---------------------------------------------------------------------------------------------
// Battle-loading rules

GameCommon::ENCOUNT_TYPE BattleGameLink::EncounterType(const vector3df& leaderPos, const vector3df& leaderDir,
                                                       const vector3df& monsterPos, const vector3df& monsterDir)
{
	// Only directions count here, not distances or heights. Example for the steps below: the
	// leader at (0, 0) and the monster both face (0, 1), so the first dot product is 1 and the
	// decision falls to their positions.
	const vector3df fl = battlelink::flatten(leaderDir);
	const vector3df fn = battlelink::flatten(monsterDir);
	// Facing each other, standing at right angles, or having no horizontal facing at all gives 0
	// or less: nobody has the other's back.
	if (battlelink::dot(fl, fn) <= 0.0f)
		return GameCommon::ENCOUNT_NORMAL;
	// The monster looks towards the leader, who faces roughly the same way, so it comes from
	// behind. With the monster at (0, -5) the direction to the leader is (0, 1) and the dot
	// product 1. Two equal positions give 0 and also end here, since this test runs before the
	// party's.
	if (battlelink::dot(fn, battlelink::flatten(leaderPos - monsterPos)) >= 0.0f)
		return GameCommon::ENCOUNT_ENEMY_FIRST;
	// The mirrored case: with the monster at (0, 5) the test above gives -1 and this one 1, so the
	// leader is behind it.
	if (battlelink::dot(fl, battlelink::flatten(monsterPos - leaderPos)) >= 0.0f)
		return GameCommon::ENCOUNT_PARTY_FIRST;
	// Reached when the facings roughly agree but each looks away from the other, as with the
	// monster at (0, -5) facing (0.9, -0.4) and the leader facing (0.9, 0.4).
	return GameCommon::ENCOUNT_NORMAL;
}

std::vector<std::string> BattleGameLink::BattlePartyNames(const CPartySystem& party)
{
	std::vector<std::string> names;
	// Names are packed without gaps: an order of A, empty, B gives two names, so an index in the
	// result is not a position in the party order.
	for (unsigned slot = 0; slot < 3 && slot < CPartySystem::OrderSize; ++slot)
	{
		const CPlayer* member = party.m_pPartyOrder[slot];
		if (!member)
			continue;
		// The name is the map's key, so the member is found by comparing the stored pointers. One
		// that is in the order but not in the map adds no name.
		for (const auto& entry : party.m_mapMember)
			if (entry.second == member)
			{
				names.push_back(entry.first);
				break;
			}
	}
	return names;
}

bool BattleGameLink::EncounterEnemyNames(const CCharNPC& monster, std::vector<std::string>& names)
{
	// Cleared before the first return, so a false result also leaves the caller with an empty
	// list.
	names.clear();
	const GameCommon::CNPCBattleInfo::_tBattleNPCInfo* info = monster.m_pBattleNPCInfo;
	if (!info)
		return false;
	for (const std::string& name : info->vecMonsterNames)
	{
		// Tested before adding, so a list of five names yields its first three.
		if (names.size() == 3)
			break;
		names.push_back(name);
	}
	if (info->vecMonsterNames.empty())
		names.push_back(info->strMonsterType);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Sound

void BattleGameLink::PlayMusicName(const std::string& name, bool loop, bool resume)
{
	if (AuvraSoundManager* s = sound())
		s->PlayMusicName(name, loop, resume);
}

void BattleGameLink::StopMusicName()
{
	if (AuvraSoundManager* s = sound())
		s->StopMusicName();
}

std::string BattleGameLink::GetMusicName() const
{
	const AuvraSoundManager* s = sound();
	return s ? std::string(s->GetLastMusicName()) : std::string();
}

void BattleGameLink::PlayAmbient(const std::string& name, bool loop, bool flag)
{
	if (AuvraSoundManager* s = sound())
		s->PlayAmbient(name, loop, flag);
}

void BattleGameLink::StopAmbient()
{
	if (AuvraSoundManager* s = sound())
		s->StopAmbient();
}

std::string BattleGameLink::GetAmbientName() const
{
	const AuvraSoundManager* s = sound();
	return s ? s->GetCurrentAmbientName() : std::string();
}

void BattleGameLink::PauseBeat()
{
	if (AuvraSoundManager* s = sound())
		s->PauseBeat();
}

void BattleGameLink::ResumeBeat()
{
	if (AuvraSoundManager* s = sound())
		s->ResumeBeat();
}

int BattleGameLink::GetSoundMapID(const std::string& name) const
{
	const AuvraSoundManager* s = sound();
	// -1 stands for no sound, and Stop ignores negative ids, so the result can be passed on to
	// Stop without a check.
	return s ? s->GetSoundMapID(name) : -1;
}

void BattleGameLink::Stop(int id, bool fade)
{
	if (id < 0)
		return;
	// Without the fade the sound is cut at once, with a time of 0 ms.
	if (AuvraSoundManager* s = sound())
		s->Stop(id, fade ? BglFadeMs : 0);
}

void BattleGameLink::PlayBeatName(const std::string& name, bool loop, bool flag)
{
	if (AuvraSoundManager* s = sound())
		s->PlayBeatName(name, loop, flag);
}

void BattleGameLink::Ani_PlaySoundName(const std::string& name)
{
	if (AuvraSoundManager* s = sound())
		s->Ani_PlaySoundName(name.c_str());
}

void BattleGameLink::PlayBeatByFileName(const std::string& file)
{
	if (AuvraSoundManager* s = sound())
		s->PlayBeatByFileName(file.c_str());
}

void BattleGameLink::SetBeatPitch(float pitch)
{
	if (AuvraSoundManager* s = sound())
		s->SetBeatPitch(pitch);
}

// ---------------------------------------------------------------------------------------------
// Race game

float BattleGameLink::GetRaceSpeed() const
{
	const GameState* g = game();
	return g ? g->m_fRaceSpeed : 0.0f;
}

void BattleGameLink::SetRaceSpeed(float speed)
{
	if (GameState* g = game())
		g->setRaceSpeed(speed);
}

void BattleGameLink::OnGuideTargetChanged()
{
	if (GameState* g = game())
		g->refreshNavi();
}

bool BattleGameLink::GetFieldCharacterPosition(vector3df& out) const
{
	const GameState* g = game();
	const CPlayer* leader = g ? g->m_pFieldCharacter : nullptr;
	// On false, out keeps the caller's value.
	if (!leader)
		return false;
	out = leader->m_vPos;
	return true;
}

vector3df BattleGameLink::GetSaftyZPos(const vector3df& point) const
{
	const GameState* g = game();
	// Without a game state the point comes back unchanged, so the caller still has a usable
	// position.
	return g ? g->GetSaftyZPos(point) : point;
}

int BattleGameLink::GetRaceWinCount() const
{
	const GameState* g = game();
	return g ? static_cast<int>(g->m_nRaceWinCount) : 0;
}

void BattleGameLink::SetRaceWinCount(int count)
{
	// The count is stored unsigned, so negative values are clamped first; -1 cast directly would
	// become 4294967295.
	if (GameState* g = game())
		g->setRaceWinCount(count > 0 ? static_cast<pelune::u32>(count) : 0u);
}

RaceBestTimes& BattleGameLink::GetRaceBestTimes()
{
	// The method returns a reference, so it needs a real table even without a game state. Times
	// written to this one stay in it; nothing here moves them into a game state created later, so
	// fetch the reference anew instead of keeping it.
	static RaceBestTimes own;
	GameState* g = game();
	return g ? g->m_mapRaceBestTime : own;
}

void BattleGameLink::DisplayTime(int minutes, int seconds, int hundredths)
{
	if (UI_Race* race = battlelink::raceScreen())
		race->displayTime(minutes, seconds, hundredths);
}

void BattleGameLink::DisplayFlag(int taken, int total)
{
	if (UI_Race* race = battlelink::raceScreen())
		race->displayFlag(taken, total);
}

void BattleGameLink::SetStart()
{
	if (UI_Race* race = battlelink::raceScreen())
		race->setStart();
}

void BattleGameLink::DisplayFinish()
{
	if (UI_Race* race = battlelink::raceScreen())
		race->displayFinish();
}

void BattleGameLink::DisplayResult(int time, int record, int limit, int reward)
{
	if (UI_Race* race = battlelink::raceScreen())
		race->displayResult(time, record, limit, reward);
}

// ---------------------------------------------------------------------------------------------
// Battle HUD

void BattleGameLink::OnBattleCommand(int command, const std::vector<int>& values)
{
	if (CBattleManager* b = battle())
	{
		// The manager works on a copy, so the HUD's own list cannot change under it.
		std::vector<int> arguments(values);
		b->OnBattleCommand(command, arguments);
		// Comes after the command so that the hold is decided from the state the command has left.
		b->HoldCameraWhileChoosing();
	}
}

void BattleGameLink::SelectTargetList(int type, int team)
{
	// Checked before the cast, so no number outside the two teams reaches the manager as a
	// TEAM_TYPE.
	if (team != TEAM_PLAYER && team != TEAM_ENEMY)
		return;
	if (CBattleManager* b = battle())
		b->SelectTargetList(type, static_cast<TEAM_TYPE>(team));
}

void BattleGameLink::SelectedTarget(const std::vector<int>& slots)
{
	CBattleManager* b = battle();
	if (!b)
		return;
	std::list<short> targets;
	for (int slot : slots)
		if (slot >= 0 && slot < CCharacterManager::BattleSlots)
			targets.push_back(static_cast<short>(slot));
	// With no valid slot left the manager is not called at all, so a bad selection is not taken as
	// an empty choice.
	if (!targets.empty())
		b->SelectedTarget(targets);
}

void BattleGameLink::SetPause(bool pause, bool allSounds)
{
	if (CBattleManager* b = battle())
		b->SetPause(pause, allSounds);
}

bool BattleGameLink::IsPause() const
{
	const CBattleManager* b = battle();
	return b && b->m_bPaused;
}

void BattleGameLink::SetBattleWin()
{
	if (CBattleManager* b = battle())
		b->SetBattleWin();
}

bool BattleGameLink::IsExistLimitBreakSkill() const
{
	CBattleManager* b = battle();
	return b && b->IsExistLimitBreakSkill();
}

void BattleGameLink::RunAwayCancel()
{
	if (CBattleManager* b = battle())
		b->RunAwayCancel();
}

void BattleGameLink::SetCheatSkill(bool on)
{
#ifdef KV_DEVELOPER_BUILD
	if (CBattleManager* b = battle())
		b->SetCheatSkill(on);
#else
	// Outside developer builds the switch does nothing; the cast only keeps the compiler from
	// warning about the unused parameter.
	static_cast<void>(on);
#endif
}

// Builds a snapshot of one team; the HUD has to ask again to see new HP, MP or states.
std::vector<BattleHudFighter> BattleGameLink::GetFighters(bool party) const
{
	std::vector<BattleHudFighter> fighters;
	if (!battle())
		return fighters;
	const CCharacterManager* db = CCharacterManager::GetInstance();
	const TEAM_TYPE team = party ? TEAM_PLAYER : TEAM_ENEMY;
	const unsigned count = party ? db->m_nPartyNum : db->m_nEnemyNum;
	// The team's count is capped at BattleSlots, so the index stays within the battle's slots
	// whatever the manager reports.
	for (unsigned i = 0; i < count && i < static_cast<unsigned>(CCharacterManager::BattleSlots); ++i)
	{
		const CCharacterLogic* fighter = db->GetCharacterLogic(static_cast<pelune::u16>(i), team);
		if (!fighter)
			continue;
		BattleHudFighter shown;
		// Empty places are skipped, so the position in the result may differ from the slot. The
		// HUD should identify a fighter by this value.
		shown.slot = fighter->m_Index;
		shown.charId = fighter->m_CharInfo.Index;
		shown.name = fighter->m_CharInfo.Name;
		shown.state = fighter->m_CurState;
		shown.hp = static_cast<int>(fighter->m_CharInfo.Stat.HP);
		shown.maxHp = static_cast<int>(fighter->m_CharInfo.Stat.MaxHP);
		shown.mp = static_cast<int>(fighter->m_CharInfo.Stat.MP);
		shown.maxMp = static_cast<int>(fighter->m_CharInfo.Stat.MaxMP);
		shown.aiType = static_cast<int>(fighter->m_AIType);
		fighters.push_back(shown);
	}
	return fighters;
}

bool BattleGameLink::getFullPartyControlMode() const
{
	const GameState* g = game();
	return g && g->m_bFullPartyControl;
}

// Only stores the mode; this call opens no menu itself.
void BattleGameLink::requestInGameMenu(int mode) { loadfromSwf = mode; }

// ---------------------------------------------------------------------------------------------
// Race screen

void BattleGameLink::setRacePause(bool pause) { CZaveraRaceManager::GetInstance()->SetPause(pause); }

void BattleGameLink::speedButtonPressed() { CZaveraRaceManager::GetInstance()->SpeedButtonPressed(); }

void BattleGameLink::setRaceState(int state)
{
	// Valid states run from 0 to StateCount - 1; others are ignored before they reach the race.
	if (state < 0 || state >= CZaveraRace::StateCount)
		return;
	CZaveraRaceManager::GetInstance()->GetRace().StateStart(state);
}

float BattleGameLink::getMaxSpeed() const { return CZaveraRaceManager::GetInstance()->GetLimitSpeed(); }

float BattleGameLink::getHandlingSense() const
{
	MenuMgr* menus = MenuMgr::getInstance();
	return menus ? menus->m_fRaceHandlingSense : 1.0f;
}

float BattleGameLink::getSpeedMultiplier() const
{
	MenuMgr* menus = MenuMgr::getInstance();
	// Without menus the factor is 1, which leaves a multiplied speed as it was, where 0 would stop
	// it.
	return menus ? menus->m_fRaceSpeedMultiply : 1.0f;
}

void BattleGameLink::setJoystickShown(bool shown)
{
	MenuMgr* menus = MenuMgr::getInstance();
	// Absent menus, an absent joystick and one of another class all end as null here, so the
	// single test covers them.
	if (UI_Joystick* joystick = menus ? dynamic_cast<UI_Joystick*>(menus->Get_Joystic()) : nullptr)
		joystick->setShow(shown);
}

void BattleGameLink::openInGameMenuFromRace()
{
	MenuMgr* menus = MenuMgr::getInstance();
	if (UI_InGameMenu* menu = menus ? dynamic_cast<UI_InGameMenu*>(menus->Get_InGameMenu()) : nullptr)
		menu->initFromRace();
}

// ---------------------------------------------------------------------------------------------
// Animation events

bool BattleGameLink::IsInBattle() const
{
	const GameState* g = game();
	// Only this one mode counts as being in battle. A registered battle manager alone is not
	// enough, though EventsCallback needs nothing more than that.
	return g && g->m_chProcMode == PROC_BATTLE_PROG;
}

void BattleGameLink::EventsCallback(const pelune::collada::STriggeredEvent& event)
{
	if (CBattleManager* b = battle())
		b->EventsCallback(event);
}
