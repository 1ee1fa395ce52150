#ifndef KV_TESTS_GAME_BATTLE_BATTLEMANAGERFIXTURE_H
#define KV_TESTS_GAME_BATTLE_BATTLEMANAGERFIXTURE_H

// The battle manager's test fixture: recording stand-ins of the sound manager (IBattleSound),
// the game state (IBattleGame), the battle HUD (IBattleUI) and the application (IAppBase), a
// battle manager built on them, and character records written straight into the character
// database. Members without a party object start from a level-one table entry (100 HP, 50
// MP). Fighters are real ones without models (no resource entries).

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BattleFakes.h"
#include "game/actors/CBattleCamera.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IBattleUI.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameBase.h"

namespace battletest
{

//! The sound manager: calls as lines, the current music and ambient names kept.
class BaSound : public IBattleSound
{
public:
	// Keeps the name as the current music, so the battle can ask for it and bring it back later.
	// The last flag is ignored and does not show in the line.
	void PlayMusicName(const std::string& name, bool loop, bool) override
	{
		Music = name;
		Calls.push_back("PlayMusic " + name + (loop ? " loop" : " once"));
	}
	void StopMusicName() override
	{
		Music.clear();
		Calls.push_back("StopMusic");
	}
	std::string GetMusicName() const override { return Music; }
	// Only logged: Ambient keeps its value, so the battle reads the same ambient name however
	// often the sound is started or stopped.
	void PlayAmbient(const std::string& name, bool, bool) override { Calls.push_back("PlayAmbient " + name); }
	void StopAmbient() override { Calls.push_back("StopAmbient"); }
	std::string GetAmbientName() const override { return Ambient; }
	void PauseBeat() override { Calls.push_back("PauseBeat"); }
	void ResumeBeat() override { Calls.push_back("ResumeBeat"); }
	// The pause music is the one name with an id here, which is why stopping it shows up as "Stop
	// 77".
	int GetSoundMapID(const std::string& name) const override { return name == "bgm_ingame_menu" ? 77 : -1; }
	void Stop(int id, bool) override { Calls.push_back("Stop " + std::to_string(id)); }
	void PlayBeatName(const std::string& name, bool, bool) override { Calls.push_back("PlayBeat " + name); }
	void Ani_PlaySoundName(const std::string& name) override { Calls.push_back("AniSound " + name); }
	void PlayBeatByFileName(const std::string& file) override { Calls.push_back("PlayFile " + file); }
	void SetBeatPitch(float) override {}

	std::string Music;
	std::string Ambient = "amb_forest";
	std::vector<std::string> Calls;
};

//! The game state: flags as members, the battle camera its own.
class BaGame : public IBattleGame
{
public:
	int GetCurrentState() const override { return 11; }
	// Notes the requested state without entering it; GetCurrentState goes on returning 11.
	void Set_Child_State(int state) override { Requests.push_back(state); }
	void OnFxMenuEvent(int) override {}
	std::string GetCurrentLevelName() const override { return "ba_level"; }
	bool GetFullPartyControl() const override { return FullParty; }
	void SetFullPartyControl(bool on) override { FullParty = on; }
	float GetBattleSpeed() const override { return Speed; }
	bool IsPausedByButton() const override { return false; }
	bool IsBattleIdle() const override { return false; }
	bool IsCharacterShadowOn() const override { return false; }
	bool IsAppPaused() const override { return AppPaused; }
	CPartySystem* GetParty() const override { return nullptr; }
	CPlayer* GetFieldCharacter() const override { return nullptr; }
	CBattleCamera* GetBattleCamera() const override { return &BattleCamera; }
	CCustomCamera* GetCurrentCamera() const override { return Current; }
	void SwitchCamera(CCustomCamera* camera) override { Current = camera; }
	float GetCameraFar() const override { return 20000.0f; }
	void SetSceneLightPosition(const pelune::core::vector3df& p) override { Light = p; }
	void GetLevelAmbient(pelune::u8& r, pelune::u8& g, pelune::u8& b) const override { r = g = b = 255; }
	SBattleLevelFog GetLevelFog() const override { return SBattleLevelFog(); }
	CWorldMapManager* GetWorldMapManager() const override { return nullptr; }
	CPhysicalWorld* GetPhysicsWorld() const override { return Physics; }
	// Counts the calls only; the collision world given out by GetPhysicsWorld is not stepped.
	void UpdatePhysics(unsigned) override { ++PhysicsSteps; }
	void UpdateCamera(unsigned) override {}
	void Update_EnvEffect(unsigned) override {}
	void SetPostEffect(const char*) override {}

	// Mutable because GetBattleCamera is const and yet returns a pointer through which the camera
	// can be changed.
	mutable CBattleCamera BattleCamera;
	CCustomCamera* Current = nullptr;
	bool FullParty = false;
	bool AppPaused = false;
	float Speed = 1.0f;
	int PhysicsSteps = 0;
	CPhysicalWorld* Physics = nullptr;
	pelune::core::vector3df Light;
	std::vector<int> Requests;
};

//! The battle HUD: the calls the battle flow makes, as lines.
class BaUI : public IBattleUI
{
public:
	void SetFirstScreen(int gauge, bool full) override { add("SetFirstScreen " + n(gauge) + " " + n(full)); }
	void SetEndScreen() override { add("SetEndScreen"); }
	// A call with an empty body leaves no line, so a Count of 0 for it proves nothing; only calls
	// that go through add can be checked.
	void showCharacterUI(int, bool) override {}
	void setCharacter_HP(int slot, int hp, int maxHp) override { add("HP " + n(slot) + " " + n(hp) + "/" + n(maxHp)); }
	void setCharacter_MP(int slot, int mp, int maxMp) override { add("MP " + n(slot) + " " + n(mp) + "/" + n(maxMp)); }
	void setAIType(int slot, int ai) override { add("setAIType " + n(slot) + " " + n(ai)); }
	void setLimitBreakValue(int slot, int gauge) override { add("setLimitBreakValue " + n(slot) + " " + n(gauge)); }
	void SetAction(int gauge) override { add("SetAction " + n(gauge)); }
	void setQueue(int mode, std::list<GameCommon::SSKILL_USE>& q, int index) override
	{
		// Of the list only its length is written: mode 2, an empty list and index 1 give "setQueue
		// 2 0 1".
		add("setQueue " + n(mode) + " " + n(static_cast<int>(q.size())) + " " + n(index));
	}
	void setRunAwayVisible(bool on) override { add("setRunAwayVisible " + n(on)); }
	void setLeftButtonDisable(bool on) override { add("setLeftButtonDisable " + n(on)); }
	void setSkillButton(const char*, int, int, int, bool, bool) override {}
	void setDisableSkillChar(int, int) override {}
	void SetClickedPointXY(int, int) override {}
	void setTotalDamage(int) override {}
	void SetDamage(int, int, int, int) override {}
	void SetHeal(int, int, int, int) override {}
	void showDodge(int, int, int) override {}
	void showCritical(int, int, int) override {}
	void setParalizeUI(int, int, int) override {}
	void removeSilenceUI(int) override {}
	void setSenseUI(int, int, int, int, int, int, int) override {}
	void removeSenseUI(int slot) override { add("removeSenseUI " + n(slot)); }
	void setSenseInfoPanel(const char*, int, int, int, int, const int[9]) override {}
	void setSkillNamePopup(const char*) override {}
	void setSkillNamePopupCutScean(const char*, bool) override {}
	void Battle_DisplayAction(bool show, const char* text) override
	{
		// A null text is written as an empty one, since building a std::string from a null pointer
		// is undefined.
		add(std::string("DisplayAction ") + (show ? "on " : "off ") + (text ? text : ""));
	}
	// The record is used as a plain array index here and in the two methods below, so it must lie
	// between 0 and kPopupTimerCount - 1.
	bool isPopupTimerOn(int record) const override { return TimerOn[record]; }
	int getPopupTimer(int record) const override { return Timer[record]; }
	void setPopupTimer(int record, bool on, int ms) override
	{
		TimerOn[record] = on;
		Timer[record] = ms;
	}
	void OpenResultScreen() override { add("OpenResultScreen"); }
	void ShowResultVector(const std::vector<SBattleResultLine>&, pelune::u32, pelune::s32, int, int,
	                      const std::vector<SDropItem>&, const std::vector<CCharacterInfo>&) override
	{
		add("ShowResultVector");
	}
	void ReplayCameraFade() override {}
	void SetBattleScreenProcess(bool on) override { add("SetBattleScreenProcess " + n(on)); }

	// Compares whole lines, so the arguments must match as well as the name.
	int Count(const std::string& line) const { return static_cast<int>(std::count(Calls.begin(), Calls.end(), line)); }

	std::vector<std::string> Calls;
	bool TimerOn[kPopupTimerCount] = {};
	int Timer[kPopupTimerCount] = {};

private:
	// Flags arrive as int, so true and false appear in the lines as 1 and 0.
	static std::string n(int v) { return std::to_string(v); }
	void add(const std::string& line) { Calls.push_back(line); }
};

//! The application: only the game-object lookup by name matters to the battle.
class BaApp : public battlefakes::StubApp
{
public:
	using battlefakes::StubApp::FindObject;
	// A null name is looked up as the empty string, and a name that is not in Objects gives null.
	IGameBase* FindObject(const char* name) const override
	{
		auto it = Objects.find(name ? name : "");
		return it == Objects.end() ? nullptr : it->second;
	}

	// The pointers are borrowed. A test that enters a local object must end the battle and take
	// the entry out before that object is destroyed.
	std::map<std::string, IGameBase*> Objects;
};

//! A battle manager on the stand-ins, with records of fighters in the character database.
class BattleManagerFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		IBattleSound::Register(&Sound);
		IBattleGame::Register(&Game);
		IBattleUI::Register(&UI);
		Game.Current = &FieldCamera;
		Db = CCharacterManager::GetInstance();
		// Level-one stats of members without a party object (key 1: any non-roster name).
		GameCommon::SCharStat levelOne;
		levelOne.MaxHP = 100;
		levelOne.MaxMP = 50;
		Singleton<CAbilityLevelManager>::GetInstance()->AddAbilityLevelTable(1, levelOne);
		Battle.reset(new CBattleManager(&App));
	}

	void TearDown() override
	{
		Battle.reset();
		Game.Physics = nullptr;
		World.reset();
		Db->Init();
		Db->m_nPartyNum = Db->m_nEnemyNum = 0;
		Db->m_nControlIndex = 0;
		// Only names that went through Record are erased, and other records stay. A name recorded
		// twice is erased twice, which does no harm.
		for (const std::string& name : Added)
		{
			Db->m_mapCharInfo.erase(name);
			Db->m_mapTendency.erase(name);
		}
		// Empties the whole table, not just the entry that SetUp added.
		Singleton<CAbilityLevelManager>::GetInstance()->Clear();
		IBattleUI::Unregister(&UI);
		IBattleGame::Register(nullptr);
		IBattleSound::Register(nullptr);
	}

	//! A record: HP and MP full unless hp is given, gauge 0 of 100 filling at speed.
	CCharacterInfo& Record(const std::string& name, int index, float hp = 100.0f, float speed = 10.0f)
	{
		CCharacterInfo& info = Db->m_mapCharInfo[name];
		// The name may already have a record; assigning a blank one wipes its old values before
		// the fields below are filled.
		info = CCharacterInfo();
		info.Key = info.Name = name;
		info.Index = index;
		// The maximum stays 100 whatever hp is passed, and nothing here limits hp to it.
		info.Stat.MaxHP = 100;
		info.Stat.MaxMP = 50;
		info.Stat.HP = hp;
		info.Stat.MP = 50.0f;
		info.GaugeMax = 100.0f;
		info.GaugeSpeed = speed;
		Added.push_back(name);
		// Refers to the entry in the database itself, so a test can change further fields before
		// Start.
		return info;
	}

	//! A battle of records already made, on the stage at the origin facing +y.
	void Start(std::vector<std::string> party, std::vector<std::string> enemies,
	           GameCommon::ENCOUNT_TYPE encount = GameCommon::ENCOUNT_NORMAL)
	{
		// Slots follow the order of the names, the party from 0 and the enemies after it: with two
		// members the first enemy is in slot 2.
		Battle->Init(static_cast<unsigned short>(party.size()), party, static_cast<unsigned short>(enemies.size()),
		             enemies, pelune::core::vector3df(0.0f, 0.0f, 0.0f), pelune::core::vector3df(0.0f, 1.0f, 0.0f),
		             600.0f, true, encount);
	}

	// Gives null once UnInit has ended the battle.
	CCharacterLogic* Slot(int slot) const { return Db->GetCharacterLogic(static_cast<pelune::s16>(slot)); }

	//! Runs frames of ms each.
	void Step(unsigned ms, int frames)
	{
		for (int i = 0; i < frames; ++i)
			Battle->Update(ms);
	}

	BaSound Sound;
	BaGame Game;
	BaUI UI;
	BaApp App;
	CCustomCamera FieldCamera;
	CCharacterManager* Db = nullptr;
	//! A collision world of one flat square at height z, 20000 wide, round the origin.
	void Ground(float z)
	{
		World.reset(new CPhysicalWorld);
		const float h = 10000.0f;
		// The corners run counter-clockwise seen from above, so by the right-hand rule both
		// triangles face up.
		const COctree::_Triangle floor[2] = {
			{{-h, -h, z}, {h, -h, z}, {h, h, z}, 0},
			{{-h, -h, z}, {h, h, z}, {-h, h, z}, 0},
		};
		World->CreatePhysicsWorld(0, floor, 2);
		Game.Physics = World.get();
	}

	//! A collision slab 10 thick: its top at z, its underside at z - 10, as a level's floor box.
	void Slab(float z)
	{
		World.reset(new CPhysicalWorld);
		const float h = 10000.0f, b = z - 10.0f;
		// The upper pair is that of Ground. The lower pair lists its corners the other way round
		// and so faces down. For z = 0 the faces lie at 0 and -10, with no side walls between
		// them.
		const COctree::_Triangle floor[4] = {
			{{-h, -h, z}, {h, -h, z}, {h, h, z}, 0},
			{{-h, -h, z}, {h, h, z}, {-h, h, z}, 0},
			{{-h, -h, b}, {h, h, b}, {h, -h, b}, 0},
			{{-h, -h, b}, {-h, h, b}, {h, h, b}, 0},
		};
		World->CreatePhysicsWorld(0, floor, 4);
		Game.Physics = World.get();
	}

	// Declared before Battle and therefore destroyed after it.
	std::unique_ptr<CPhysicalWorld> World;
	std::unique_ptr<CBattleManager> Battle;
	std::vector<std::string> Added;
};

} // namespace battletest

#endif
