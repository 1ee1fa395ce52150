#ifndef KV_TESTS_GAME_FIGHTER_FIGHTERTESTSUPPORT_H
#define KV_TESTS_GAME_FIGHTER_FIGHTERTESTSUPPORT_H

// The fighters' test harness.
//
// Derive a fixture from fightertest::FighterBattle (a gtest fixture). Per test it starts the
// engine on the null driver (file system in KV_BINARY_DIR/run, model-file manager, animation
// streaming, scene manager), registers a test application (IAppBase), the effect pool, a fake
// game state (IBattleGame: Game), a recording battle HUD (IBattleUI: UI, registered but
// switched off until UseBattleUI()), a recording sound manager (IBattleSound: Sound), a
// collision world (Physics, which moves the fighters) holding only a flat ground at z 0
// (RemoveGround() takes it away), the current camera (Game.Camera), the script host
// (CScriptManager) and a
// battle manager (Battle, CBattleManager::GetCurrent(), flow state GAME_STATE_PLAY).
//
// Fixture data, rebuilt for every test:
// - models (tests/fixtures/fighter_models.py, built once per process): "fighter_hero" (clips
//   battle_idle, run, attack with "hit" at 200 ms, bstep, hit, die, evade, victory, cast with
//   "hit" at 150 and 300 ms, defense, item, ready), "fighter_beast" (battle_idle, run, attack,
//   bstep, hit, die, evade only), "fighter_aura" (clip "fx") and "fighter_camera" (a camera-clip
//   model with the clips "cam_attack" and "cam_shira_cast"; load it into
//   Battle->m_CinematicCamera yourself, the battle's own clip file is absent);
// - resource entries: "fa_hero", "fa_mage" (hero model), "fa_goblin", "fa_wolf" (beast model),
//   "fa_wolf_effect" (the aura model, so the wolf gets an aura);
// - character records (CCharacterManager::m_mapCharInfo) of those four names: HP 100/100,
//   MP 50/50, move speed 5, run and walk-back bases 5 and 3, reach 20, radius 40, gauge 0 of
//   100 (speed 10), basic attack 2, type numbers 1, 2 (party) and 111, 112 (enemies);
// - skills (m_mapSkillInfo, TargetType 1 unless noted): 2 "attack" {0x06010001, 0x04010001,
//   0x07010001}; 21 "cast" {0x04020001} (MP 5); 22 "heal" {0x04030001} (TargetType 0);
//   104 "item" {0x09010001}; 169 "runaway" {0x0C010001};
// - state animations (CLogicRefTable): idle battle_idle, 0x0102xxxx run, 0x06 run, 0x04010001
//   attack, 0x04020001/0x04030001 cast, 0x07 bstep, 0x0A evade, 0x0B hit, 0x0D die, 0x08 victory,
//   0x05 defense, 0x09 item, 0x03 ready, 0x0C01/0x0C02 run.
//
// Operations:
// - AddFighter(team, index, name, ai): a fighter built as the battle manager builds one
//   (constructor, SetCharInfo of the record, slot, Init, stage position (150 x index, ±300, 0)
//   facing the other side, body in Physics standing on the ground, Idle). Add party members
//   before enemies: enemy slots follow the party count.
// - Step(ms, frames): frames frames of ms each: every slot fighter's Update, the collision
//   world, the effect pool.
// - LoadBattleScript("fighter_battle_x.lua"): runs tests/fixtures/<file> in the script host.
// - UseTexts({{id, text}, ...}): the text table (CTextManager) with those texts.
// - UseBattleUI(): the battle HUD is up (Battle->m_bUIActive), the UI recorder hears calls.
// - Record(name), Skill(id): the database entries, to change before AddFighter.
// - Slot(slot): the fighter in a battle slot.
// The recorders keep their calls as text lines, e.g. "setLimitBreakValue 0 0".

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/animation/CAnimationStreamingManager.h"
#include "game/actors/CBattleCamera.h"
#include "game/actors/IActorAppBase.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/IBattleGame.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IBattleUI.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/world/IAppBase.h"
#include "tests/game/battle/BattleFakes.h"

class CPhysicalWorld;
struct SSkillInfo;

namespace pelune
{
namespace io
{
class CFileSystem;
}
namespace collada
{
class CResFileManager;
}
} // namespace pelune

namespace fightertest
{

//! The application as the fighters see it.
class FighterTestApp : public battlefakes::StubApp, public IActorAppBase
{
public:
	IGameBase* FindObject(const char* name) const override;
	IGameBase* FindObject(pelune::u32 index) const override;
	CCustomCamera* GetCurrentCustomCamera() const override { return Camera; }

	CCustomCamera* Camera = nullptr;
};

//! The game state: every flag a plain member; requests recorded in Calls.
class FighterTestGame : public IBattleGame
{
public:
	int GetCurrentState() const override { return State; }
	void Set_Child_State(int state) override { Calls.push_back("Set_Child_State " + std::to_string(state)); }
	void OnFxMenuEvent(int code) override { Calls.push_back("OnFxMenuEvent " + std::to_string(code)); }
	std::string GetCurrentLevelName() const override { return Level; }
	bool GetFullPartyControl() const override { return FullPartyControl; }
	void SetFullPartyControl(bool on) override { FullPartyControl = on; }
	float GetBattleSpeed() const override { return 1.0f; }
	bool IsPausedByButton() const override { return PausedByButton; }
	bool IsBattleIdle() const override { return BattleIdle; }
	bool IsCharacterShadowOn() const override { return Shadows; }
	bool IsAppPaused() const override { return false; }
	CPartySystem* GetParty() const override { return Party; }
	CPlayer* GetFieldCharacter() const override { return nullptr; }
	CBattleCamera* GetBattleCamera() const override
	{
		return Camera && Camera->GetKind() == 3 ? static_cast<CBattleCamera*>(Camera) : nullptr;
	}
	CCustomCamera* GetCurrentCamera() const override { return Camera; }
	void SwitchCamera(CCustomCamera* camera) override { Camera = camera; }
	float GetCameraFar() const override { return 10000.0f; }
	void SetSceneLightPosition(const pelune::core::vector3df&) override {}
	void GetLevelAmbient(pelune::u8& r, pelune::u8& g, pelune::u8& b) const override { r = g = b = 255; }
	SBattleLevelFog GetLevelFog() const override { return SBattleLevelFog(); }
	CWorldMapManager* GetWorldMapManager() const override { return nullptr; }
	CPhysicalWorld* GetPhysicsWorld() const override { return Physics; }
	void UpdatePhysics(unsigned) override {}
	void UpdateCamera(unsigned) override {}
	void Update_EnvEffect(unsigned) override {}
	void SetPostEffect(const char* name) override { Calls.push_back(std::string("SetPostEffect ") + (name ? name : "-")); }

	int State = 11;
	std::string Level = "fa_level";
	bool FullPartyControl = false;
	bool PausedByButton = false;
	bool BattleIdle = false;
	bool Shadows = false;
	CPartySystem* Party = nullptr;
	CPhysicalWorld* Physics = nullptr;
	//! The current camera; a CBattleCamera (kind 3) is also the battle camera.
	CCustomCamera* Camera = nullptr;
	std::vector<std::string> Calls;
};

//! The battle HUD: every call as a text line; popup timers kept for real.
class FighterTestUI : public IBattleUI
{
public:
	void SetFirstScreen(int gauge, bool full) override { add("SetFirstScreen", {gauge, full}); }
	void SetEndScreen() override { add("SetEndScreen", {}); }
	void showCharacterUI(int slot, bool flag) override { add("showCharacterUI", {slot, flag}); }
	void setCharacter_HP(int slot, int hp, int maxHp) override { add("setCharacter_HP", {slot, hp, maxHp}); }
	void setCharacter_MP(int slot, int mp, int maxMp) override { add("setCharacter_MP", {slot, mp, maxMp}); }
	void setAIType(int slot, int aiType) override { add("setAIType", {slot, aiType}); }
	void setLimitBreakValue(int slot, int gauge) override { add("setLimitBreakValue", {slot, gauge}); }
	void SetAction(int gauge) override { add("SetAction", {gauge}); }
	void setQueue(int mode, std::list<GameCommon::SSKILL_USE>& queue, int index) override
	{
		add("setQueue", {mode, static_cast<int>(queue.size()), index});
	}
	void setRunAwayVisible(bool on) override { add("setRunAwayVisible", {on}); }
	void setLeftButtonDisable(bool on) override { add("setLeftButtonDisable", {on}); }
	void setSkillButton(const char* name, int id, int mp, int target, bool limit, bool flag) override
	{
		add(std::string("setSkillButton ") + (name ? name : ""), {id, mp, target, limit, flag});
	}
	void setDisableSkillChar(int slot, int value) override { add("setDisableSkillChar", {slot, value}); }
	void SetClickedPointXY(int x, int y) override { add("SetClickedPointXY", {x, y}); }
	void setTotalDamage(int total) override { add("setTotalDamage", {total}); }
	void SetDamage(int slot, int amount, int x, int y) override { add("SetDamage", {slot, amount}, x, y); }
	void SetHeal(int slot, int amount, int x, int y) override { add("SetHeal", {slot, amount}, x, y); }
	void showDodge(int x, int y, int slot) override { add("showDodge", {slot}, x, y); }
	void showCritical(int x, int y, int slot) override { add("showCritical", {slot}, x, y); }
	void setParalizeUI(int slot, int x, int y) override { add("setParalizeUI", {slot}, x, y); }
	void removeSilenceUI(int slot) override { add("removeSilenceUI", {slot}); }
	void setSenseUI(int slot, int x, int y, int hp, int maxHp, int mp, int maxMp) override
	{
		add("setSenseUI", {slot, hp, maxHp, mp, maxMp}, x, y);
	}
	void removeSenseUI(int slot) override { add("removeSenseUI", {slot}); }
	void setSenseInfoPanel(const char* name, int hp, int maxHp, int mp, int maxMp, const int marks[9]) override;
	void setSkillNamePopup(const char* text) override { Calls.push_back(std::string("setSkillNamePopup ") + (text ? text : "")); }
	void setSkillNamePopupCutScean(const char* text, bool flag) override
	{
		add(std::string("setSkillNamePopupCutScean ") + (text ? text : ""), {flag});
	}
	void Battle_DisplayAction(bool show, const char* text) override
	{
		add(std::string("Battle_DisplayAction ") + (text ? text : ""), {show});
	}
	bool isPopupTimerOn(int record) const override { return valid(record) && TimerOn[record]; }
	int getPopupTimer(int record) const override { return valid(record) ? Timer[record] : 0; }
	void setPopupTimer(int record, bool on, int ms) override
	{
		if (!valid(record))
			return;
		TimerOn[record] = on;
		Timer[record] = ms;
	}
	void OpenResultScreen() override { add("OpenResultScreen", {}); }
	void ShowResultVector(const std::vector<SBattleResultLine>& lines, pelune::u32 gold, pelune::s32 value, int timeRank,
	                      int damageRank, const std::vector<SDropItem>& drops,
	                      const std::vector<CCharacterInfo>& monsters) override;
	void ReplayCameraFade() override { add("ReplayCameraFade", {}); }

	//! The calls whose line starts with prefix.
	std::vector<std::string> Matching(const std::string& prefix) const;

	std::vector<std::string> Calls;
	//! Screen positions of the popup calls, in call order.
	std::vector<std::pair<int, int>> Points;
	bool TimerOn[kPopupTimerCount] = {};
	int Timer[kPopupTimerCount] = {};

private:
	static bool valid(int record) { return record >= 0 && record < kPopupTimerCount; }
	void add(const std::string& name, std::initializer_list<int> values);
	void add(const std::string& name, std::initializer_list<int> values, int x, int y)
	{
		add(name, values);
		Points.emplace_back(x, y);
	}
};

//! The sound manager: every call as a text line.
class FighterTestSound : public IBattleSound
{
public:
	void PlayMusicName(const std::string& name, bool, bool) override { Calls.push_back("music " + name); }
	void StopMusicName() override { Calls.push_back("stop music"); }
	std::string GetMusicName() const override { return ""; }
	void PlayAmbient(const std::string& name, bool, bool) override { Calls.push_back("ambient " + name); }
	void StopAmbient() override { Calls.push_back("stop ambient"); }
	std::string GetAmbientName() const override { return ""; }
	void PauseBeat() override { Calls.push_back("pause"); }
	void ResumeBeat() override { Calls.push_back("resume"); }
	int GetSoundMapID(const std::string&) const override { return -1; }
	void Stop(int id, bool) override { Calls.push_back("stop " + std::to_string(id)); }
	void PlayBeatName(const std::string& name, bool, bool) override { Calls.push_back("beat " + name); }
	void Ani_PlaySoundName(const std::string& name) override { Calls.push_back("alias " + name); }
	void PlayBeatByFileName(const std::string& file) override { Calls.push_back("file " + file); }
	void SetBeatPitch(float pitch) override { Calls.push_back("pitch " + std::to_string(pitch)); }

	std::vector<std::string> Calls;
};

//! The harness fixture (see the top of this file).
class FighterBattle : public ::testing::Test
{
protected:
	static void SetUpTestSuite();
	void SetUp() override;
	void TearDown() override;

	//! The engine's name of a fixture model ("fighter_hero").
	static std::string Model(const std::string& name);

	CCharacterLogic* AddFighter(TEAM_TYPE team, int index, const char* name,
	                            CHARACTER_AI_TYPE ai = AI_TYPE_AUTO);
	void Step(unsigned ms, int frames = 1);
	//! False when the file is missing or the script host reported an error.
	bool LoadBattleScript(const char* fileName);
	void UseTexts(const std::map<unsigned, std::string>& texts);
	void UseBattleUI();
	//! The flat ground at z 0 that SetUp puts in Physics, and its removal.
	void AddGround();
	void RemoveGround();
	CCharacterInfo& Record(const std::string& name);
	SSkillInfo& Skill(int id);
	CCharacterLogic* Slot(int slot) const;

	FighterTestGame Game;
	FighterTestUI UI;
	FighterTestSound Sound;
	std::unique_ptr<FighterTestApp> App;
	std::unique_ptr<CBattleManager> Battle;
	CPhysicalWorld* Physics = nullptr;

	pelune::collada::CAnimationStreamingManager Streaming;
	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
	pelune::collada::CColladaFactory* Factory = nullptr;

private:
	void fillDatabase();
	std::vector<CCharacterLogic*> m_Added;
};

//! The harness with the cast of four most fighter tests use.
class FighterFourBattle : public FighterBattle
{
protected:
	//! Party Hero "fa_hero" and Mage "fa_mage" (slots 0, 1), enemies Goblin "fa_goblin" and
	//! Wolf "fa_wolf" (slots 2, 3); a fatal failure when one is not made.
	void AddFour();
	//! Runs a chunk in the script host.
	static void Lua(const std::string& chunk);

	CCharacterLogic* Hero = nullptr;
	CCharacterLogic* Mage = nullptr;
	CCharacterLogic* Goblin = nullptr;
	CCharacterLogic* Wolf = nullptr;
};

} // namespace fightertest

#endif
