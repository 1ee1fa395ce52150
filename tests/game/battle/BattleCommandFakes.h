/*
 * Lets a test drive a real CBattleManager and read back what it did. The fixture registers the
 * recording screens, game state and sound before it creates the manager, so the manager's calls
 * land in objects the test can inspect. Input goes in through command() or direct calls on the
 * manager, and output is read from the recorded call lines and public fields. Fighters belong to
 * the fixture, while the shared character database holds plain pointers to them, so TearDown
 * empties the database's slots before it deletes them.
 */
#ifndef KV_TESTS_GAME_BATTLE_BATTLECOMMANDFAKES_H
#define KV_TESTS_GAME_BATTLE_BATTLECOMMANDFAKES_H

// A headless battle for the command, target, camera, fog and result tests: a null driver with a
// 1024 x 600 screen, a scene manager with an active camera, recording stand-ins of the battle
// screens and of the game state, a battle manager, and model-less fighters put into the six
// battle slots by hand.

#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BattleFakes.h"
#include "core/Initialization.h"
#include "game/actors/CBattleCamera.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IBattleUI.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/IAppBase.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CSceneManager.h"
#include "video/driver/CNullDriver.h"

namespace bbtest
{

//! The null driver keeping its clear colour.
class CClearColourDriver : public pelune::video::CNullDriver
{
public:
	// The typed null picks the constructor that takes a device pointer; the tests run without a
	// device.
	CClearColourDriver() : CNullDriver(static_cast<pelune::IDevice*>(nullptr)) {}
	pelune::video::SColor getClearColor() const override { return Clear; }
	void setClearColor(pelune::video::SColor colour) override { Clear = colour; }

	pelune::video::SColor Clear = pelune::video::SColor(0);
};

//! Records every call of the battle screens as one line, "name(arg,arg)".
class CRecordingUI : public IBattleUI
{
public:
	std::vector<std::string> Calls;
	// Indexed by the record number without a range check, so a record must lie in 0 to
	// kPopupTimerCount - 1. The times do not run down by themselves: they change when
	// setPopupTimer or a test writes them.
	bool Timers[kPopupTimerCount] = {};
	int TimerMs[kPopupTimerCount] = {};
	std::vector<SBattleResultLine> ResultLines;
	pelune::u32 ResultGold = 0;
	// The ranks stay at -1 until ShowResultVector stores others, which lets a test tell that no
	// result has arrived.
	int ResultTimeRank = -1;
	int ResultDamageRank = -1;
	std::vector<SDropItem> ResultDrops;
	std::size_t ResultMonsters = 0;

	//! The calls so far, joined by ';', and forgets them.
	std::string take()
	{
		// Every call ends in a semicolon, the last one too: SetEndScreen() followed by
		// SetAction(3) gives "SetEndScreen();SetAction(3);". A second take() right after it gives
		// an empty string.
		std::string joined;
		for (const std::string& call : Calls)
			joined += call + ";";
		Calls.clear();
		return joined;
	}
	// Matches the start of the line, not the whole name: "setSkillNamePopup" also counts
	// setSkillNamePopupCutScean calls. Adding the opening bracket to the prefix limits it to one
	// name.
	int count(const std::string& prefix) const
	{
		int n = 0;
		for (const std::string& call : Calls)
			n += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
		return n;
	}

	// Flags go through the int list as 1 or 0, so SetFirstScreen(40, true) is recorded as
	// "SetFirstScreen(40,1)".
	void SetFirstScreen(int gauge, bool full) override { rec("SetFirstScreen", {gauge, full}); }
	void SetEndScreen() override { rec("SetEndScreen", {}); }
	void showCharacterUI(int slot, bool flag) override { rec("showCharacterUI", {slot, flag}); }
	void setCharacter_HP(int slot, int hp, int maxHp) override { rec("setCharacter_HP", {slot, hp, maxHp}); }
	void setCharacter_MP(int slot, int mp, int maxMp) override { rec("setCharacter_MP", {slot, mp, maxMp}); }
	void setAIType(int slot, int type) override { rec("setAIType", {slot, type}); }
	void setLimitBreakValue(int slot, int gauge) override { rec("setLimitBreakValue", {slot, gauge}); }
	void SetAction(int gauge) override { rec("SetAction", {gauge}); }
	void setQueue(int mode, std::list<GameCommon::SSKILL_USE>& queue, int index) override
	{
		// Records the queue's length, not its entries: mode 1 with two queued skills and index 0
		// gives "setQueue(1,2,0)". The int cast is needed because a braced list refuses the
		// narrowing from size_t.
		rec("setQueue", {mode, int(queue.size()), index});
	}
	void setRunAwayVisible(bool on) override { rec("setRunAwayVisible", {on}); }
	void setLeftButtonDisable(bool on) override { rec("setLeftButtonDisable", {on}); }
	void setSkillButton(const char* name, int id, int mp, int type, bool limit, bool flag) override
	{
		// Built by hand because rec() takes integers only. The name must not be null, as it is
		// appended to a std::string.
		Calls.push_back(std::string("setSkillButton(") + name + "," + std::to_string(id) + "," + std::to_string(mp) + "," +
			std::to_string(type) + "," + std::to_string(limit) + "," + std::to_string(flag) + ")");
	}
	void setDisableSkillChar(int slot, int value) override { rec("setDisableSkillChar", {slot, value}); }
	void SetClickedPointXY(int x, int y) override { rec("SetClickedPointXY", {x, y}); }
	void setTotalDamage(int total) override { rec("setTotalDamage", {total}); }
	void SetDamage(int slot, int amount, int x, int y) override { rec("SetDamage", {slot, amount, x, y}); }
	void SetHeal(int slot, int amount, int x, int y) override { rec("SetHeal", {slot, amount, x, y}); }
	void showDodge(int x, int y, int slot) override { rec("showDodge", {x, y, slot}); }
	void showCritical(int x, int y, int slot) override { rec("showCritical", {x, y, slot}); }
	void setParalizeUI(int slot, int x, int y) override { rec("setParalizeUI", {slot, x, y}); }
	void removeSilenceUI(int slot) override { rec("removeSilenceUI", {slot}); }
	void setSenseUI(int slot, int x, int y, int hp, int maxHp, int mp, int maxMp) override
	{
		rec("setSenseUI", {slot, x, y, hp, maxHp, mp, maxMp});
	}
	void removeSenseUI(int slot) override { rec("removeSenseUI", {slot}); }
	// Keeps only the name; a test cannot see the numbers passed along with it.
	void setSenseInfoPanel(const char* name, int, int, int, int, const int*) override
	{
		Calls.push_back(std::string("setSenseInfoPanel(") + name + ")");
	}
	void setSkillNamePopup(const char* text) override { Calls.push_back(std::string("setSkillNamePopup(") + text + ")"); }
	void setSkillNamePopupCutScean(const char* text, bool flag) override
	{
		Calls.push_back(std::string("setSkillNamePopupCutScean(") + text + "," + std::to_string(flag) + ")");
	}
	void Battle_DisplayAction(bool show, const char* text) override
	{
		Calls.push_back(std::string("Battle_DisplayAction(") + std::to_string(show) + "," + text + ")");
	}
	bool isPopupTimerOn(int record) const override { return Timers[record]; }
	int getPopupTimer(int record) const override { return TimerMs[record]; }
	// Leaves no line in Calls, so tests check the timers through the two arrays.
	void setPopupTimer(int record, bool on, int ms) override
	{
		Timers[record] = on;
		TimerMs[record] = ms;
	}
	void SetBattleScreenProcess(bool on) override { rec("SetBattleScreenProcess", {on}); }
	void OpenResultScreen() override { rec("OpenResultScreen", {}); }
	void ShowResultVector(const std::vector<SBattleResultLine>& lines, pelune::u32 gold, pelune::s32 value, int timeRank,
		int damageRank, const std::vector<SDropItem>& drops, const std::vector<CCharacterInfo>& monsters) override
	{
		// The line holds just the number of result lines and the value; the remaining arguments
		// are copied into the Result fields, where a later call overwrites them. Of the monsters
		// only their number is kept.
		rec("ShowResultVector", {int(lines.size()), value});
		ResultLines = lines;
		ResultGold = gold;
		ResultTimeRank = timeRank;
		ResultDamageRank = damageRank;
		ResultDrops = drops;
		ResultMonsters = monsters.size();
	}
	void ReplayCameraFade() override { rec("ReplayCameraFade", {}); }

private:
	// Joins the values with commas and no spaces: rec("SetDamage", {2, 15, 300, 200}) stores
	// "SetDamage(2,15,300,200)", and an empty list stores "name()" with nothing between the
	// brackets.
	void rec(const char* name, std::initializer_list<int> values)
	{
		std::string line = std::string(name) + "(";
		bool first = true;
		for (int v : values)
		{
			line += (first ? "" : ",") + std::to_string(v);
			first = false;
		}
		Calls.push_back(line + ")");
	}
};

//! The game state as the battle sees it: cameras, the full-party-control flag and the level fog.
class CRecordingGame : public IBattleGame
{
public:
	int GetCurrentState() const override { return 11; }
	// Only noted in ChildStates; GetCurrentState keeps its fixed answer whatever is set here.
	void Set_Child_State(int state) override { ChildStates.push_back(state); }
	void OnFxMenuEvent(int) override {}
	std::string GetCurrentLevelName() const override { return "test_level"; }
	bool GetFullPartyControl() const override { return FullPartyControl; }
	void SetFullPartyControl(bool on) override { FullPartyControl = on; }
	float GetBattleSpeed() const override { return 1.0f; }
	bool IsPausedByButton() const override { return false; }
	bool IsBattleIdle() const override { return false; }
	bool IsCharacterShadowOn() const override { return false; }
	bool IsAppPaused() const override { return false; }
	CPartySystem* GetParty() const override { return Party; }
	CPlayer* GetFieldCharacter() const override { return FieldCharacter; }
	// The interface asks for a const getter that returns a changeable camera, hence the cast.
	// Writing through it is valid as long as the CRecordingGame object itself is not const, as in
	// the fixture.
	CBattleCamera* GetBattleCamera() const override { return const_cast<CBattleCamera*>(&BattleCamera); }
	CCustomCamera* GetCurrentCamera() const override { return Current; }
	void SwitchCamera(CCustomCamera* camera) override
	{
		// Counts each request, even one for the camera that is already current, so Switches also
		// reveals needless switches.
		Current = camera;
		++Switches;
	}
	float GetCameraFar() const override { return 20000.0f; }
	void SetSceneLightPosition(const pelune::core::vector3df&) override {}
	void GetLevelAmbient(pelune::u8& r, pelune::u8& g, pelune::u8& b) const override { r = g = b = 0; }
	SBattleLevelFog GetLevelFog() const override { return LevelFog; }
	CWorldMapManager* GetWorldMapManager() const override { return nullptr; }
	CPhysicalWorld* GetPhysicsWorld() const override { return nullptr; }
	void UpdatePhysics(unsigned) override {}
	void UpdateCamera(unsigned) override {}
	void Update_EnvEffect(unsigned) override {}
	void SetPostEffect(const char*) override {}

	CBattleCamera BattleCamera;
	CCustomCamera* Current = nullptr;
	int Switches = 0;
	bool FullPartyControl = false;
	SBattleLevelFog LevelFog;
	std::vector<int> ChildStates;
	CPlayer* FieldCharacter = nullptr;
	// Null unless a test sets it, and not owned here.
	CPartySystem* Party = nullptr;
};

//! The effect sounds the battle plays.
using CRecordingSound = battlefakes::BeatSound;

//! The application: the engine pieces and, optionally, game objects by name.
class CBattleTestApp : public battlefakes::StubApp
{
public:
	using battlefakes::StubApp::FindObject;
	// Compares the full name and returns the first match, so of two entries with the same name the
	// earlier one wins; an unknown name gives null. The using line above keeps other base
	// overloads visible, which this override would hide.
	IGameBase* FindObject(const char* name) const override
	{
		for (const auto& entry : Objects)
			if (entry.first == name)
				return entry.second;
		return nullptr;
	}

	std::vector<std::pair<std::string, IGameBase*>> Objects;
};

//! Engine, stand-ins, a battle manager in flow state 3 and up to six fighters.
class BbBattleFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Comes before any engine object is made, and its counterpart pelune::exit() runs after
		// the last one is dropped.
		pelune::init();
		Driver = new CClearColourDriver();
		// The camera's aspect ratio below is computed from the same 1024 x 600; change both
		// together, as tests compare pixel positions.
		Driver->onResize(pelune::core::dimension2d<pelune::s32>(1024, 600));
		pelune::io::IFileSystem* noFiles = nullptr;
		Scene = new pelune::scene::CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
		Camera = new pelune::scene::CCameraSceneNode(-1, pelune::core::vector3df(0, 0, 0),
			pelune::core::vector3df(0, 100, 0), false);
		Camera->setAspectRatio(1024.0f / 600.0f);
		Scene->setActiveCamera(Camera);
		App.Driver = Driver;
		App.Scene = Scene;
		IBattleUI::Register(&UI);
		IBattleGame::Register(&Game);
		IBattleSound::Register(&Sound);
		// Assigned directly instead of through SwitchCamera, so Switches starts at 0 in each test.
		Game.Current = &Game.BattleCamera;
		// Shared through GetInstance and not owned by the fixture, which is why TearDown takes the
		// fighters, queue and counts out again by hand.
		Database = CCharacterManager::GetInstance();
		Manager.reset(new CBattleManager(&App));
		CBattleManager::SetCurrent(Manager.get());
		Manager->m_eGameState = GAME_STATE_PLAY;
		Manager->m_bUIActive = true;
	}
	void TearDown() override
	{
		// Clears all six slots however many were filled, so none keeps a pointer to a fighter
		// deleted below.
		for (int slot = 0; slot < 6; ++slot)
			Database->m_pCharacterLogic[slot] = nullptr;
		Database->m_listWaitQueue.clear();
		Database->m_nPartyNum = 0;
		Database->m_nEnemyNum = 0;
		Database->m_nControlIndex = 0;
		Manager->m_listTarget.clear();
		Fighters.clear();
		Manager.reset();
		CBattleManager::SetCurrent(nullptr);
		IBattleUI::Unregister(&UI);
		IBattleGame::Register(nullptr);
		IBattleSound::Register(nullptr);
		// Each drop gives back the reference that new created in SetUp.
		Camera->drop();
		Scene->drop();
		Driver->drop();
		pelune::exit();
	}

	//! Puts a fresh fighter into the next slot of its team; party fighters come first.
	CCharacterLogic* addFighter(TEAM_TYPE team, const pelune::core::vector3df& position = pelune::core::vector3df(0, 0, 0))
	{
		// The fixture owns the fighter through Fighters; the database and the caller get plain
		// pointers that are valid until TearDown.
		CCharacterLogic* fighter = new CCharacterLogic();
		Fighters.emplace_back(fighter);
		int slot = 0;
		// Enemies follow the party: after two party fighters, the enemies get 2 + 0 = 2 and 2 + 1
		// = 3. A party fighter added after an enemy would take that enemy's slot, and no more than
		// six fit in total.
		if (team == TEAM_PLAYER)
			slot = Database->m_nPartyNum++;
		else
			slot = Database->m_nPartyNum + Database->m_nEnemyNum++;
		Database->m_pCharacterLogic[slot] = fighter;
		fighter->m_Team = team;
		fighter->m_Index = pelune::s16(slot);
		fighter->m_vPos = position;
		fighter->m_StageLocation = position;
		fighter->m_CurState = CCharacterLogic::STATE_IDLE;
		fighter->m_CharInfo.Stat.MaxHP = 100;
		fighter->m_CharInfo.Stat.HP = 100.0f;
		// MP starts at half its maximum, leaving room both to spend and to regain it, while HP
		// starts full.
		fighter->m_CharInfo.Stat.MP = 50.0f;
		fighter->m_CharInfo.Stat.MaxMP = 100;
		return fighter;
	}
	// Changes the state only: HP stays as it was and none of the fighter's own dying code runs.
	static void kill(CCharacterLogic* fighter) { fighter->m_CurState = CCharacterLogic::STATE_DEAD; }
	//! A skill record in the database.
	SSkillInfo& skill(int id, int targetType, int mpCost = 0, float limitCost = 0.0f)
	{
		// Creates the record if the id is new and otherwise reuses it, so fields not set here keep
		// their earlier values. The returned reference lets a test fill in more.
		SSkillInfo& info = Database->m_mapSkillInfo[id];
		info.Name = "skill" + std::to_string(id);
		info.TargetType = targetType;
		info.MPCost = mpCost;
		info.LimitCost = limitCost;
		return info;
	}
	void command(int code, int argument)
	{
		// The round brackets matter: this is one element holding the argument, while braces would
		// make a list of two, 1 and the argument.
		std::vector<int> arguments(1, argument);
		Manager->OnBattleCommand(code, arguments);
	}

	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
	pelune::scene::CCameraSceneNode* Camera = nullptr;
	CBattleTestApp App;
	CRecordingUI UI;
	CRecordingGame Game;
	CRecordingSound Sound;
	CCharacterManager* Database = nullptr;
	std::unique_ptr<CBattleManager> Manager;
	// Owns the fighters; TearDown empties it itself, before the manager is destroyed.
	std::vector<std::unique_ptr<CCharacterLogic>> Fighters;
};

//! The fixture with two party fighters (slots 0, 1) and two enemies (slots 2, 3).
class BbFourFixture : public BbBattleFixture
{
protected:
	void SetUp() override
	{
		BbBattleFixture::SetUp();
		// The order of these four calls fixes the slots, party before enemies.
		Member = addFighter(TEAM_PLAYER);
		Ally = addFighter(TEAM_PLAYER);
		EnemyA = addFighter(TEAM_ENEMY);
		EnemyB = addFighter(TEAM_ENEMY);
	}
	// Spares tests the full list type when they name slots: slots({2, 3}) stands for the two
	// enemies.
	static std::list<short> slots(std::initializer_list<short> list) { return std::list<short>(list); }

	CCharacterLogic* Member = nullptr;
	CCharacterLogic* Ally = nullptr;
	CCharacterLogic* EnemyA = nullptr;
	CCharacterLogic* EnemyB = nullptr;
};

} // namespace bbtest

#endif
