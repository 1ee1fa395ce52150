// A whole battle on the null driver: two party members against two enemies, from Init to the
// leave state, with fixed seeds. The player's member is commanded through the confirm path;
// the others act on their own. Run twice, it must give the same log.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "BattleFakes.h"
#include "app/state/CBaseObjectIndex.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "game/actors/CEffectManager.h"
#include "game/actors/CMovement.h"
#include "game/battle/CLogicRefTable.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogicSlots.h"
#include "game/fighter/FighterRandom.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "tests/game/battle/BattleManagerFixture.h"
#include "tests/support/NullSceneStack.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CNullDriver.h"

namespace battlerun
{

using namespace pelune;

namespace
{

namespace battlerunfiles
{

// All files of the run lie below this folder, so TearDownTestSuite can remove them in one go.
std::string folder() { return std::string(KV_BINARY_DIR) + "/" + test::ownName("battle_run"); }

} // namespace battlerunfiles

//! The game state of the run: the collision world moves with the frames.
class BrGame : public battletest::BaGame
{
public:
	void UpdatePhysics(unsigned ms) override
	{
		// The pointer is null once TearDown has let go of the world.
		if (Physics)
			Physics->UpdateWorld(ms);
	}
};

//! The application: engine pieces and the game-object index.
class BrApp : public battlefakes::StubApp
{
public:
	IGameBase* FindObject(const char* name) const override { return CBaseObjectIndex::GetInstance()->GetBaseObject(name); }
	IGameBase* FindObject(u32 index) const override { return CBaseObjectIndex::GetInstance()->GetBaseObject(index); }
};

// SetUpTestSuite makes the model and script files once, SetUp builds the engine, world and fighter
// records around them for each test, and RunBattle plays a battle and returns its log. Much of the
// state lives in singletons, so TearDown has to take out what SetUp put in.
class BattleRun : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		const std::string models = battlerunfiles::folder() + "/data/br_models";
		std::filesystem::create_directories(models);
		std::filesystem::create_directories(battlerunfiles::folder() + "/data/script");
		const std::string command = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/fighter_models.py '" KV_BINARY_DIR
		                            "/kvmodel' '" + models + "' > /dev/null";
		// A command that fails ends the set-up here, before the script is copied.
		ASSERT_EQ(0, std::system(command.c_str()));
		// The battle's last start-up script brings the balance functions.
		std::filesystem::copy_file(KV_SOURCE_DIR "/tests/fixtures/battle_run_scripts.lua",
		                           battlerunfiles::folder() + "/data/script/BattleMacro.lua",
		                           std::filesystem::copy_options::overwrite_existing);
	}

	static void TearDownTestSuite() { std::filesystem::remove_all(battlerunfiles::folder()); }

	void SetUp() override
	{
		// A fatal failure inside the helper would only leave the helper; the macro makes SetUp
		// stop as well.
		ASSERT_NO_FATAL_FAILURE(
			test::openNullScene(battlerunfiles::folder(), &Streaming, FileSystem, App.Driver, Resources, App.Scene));
		App.Factory = new collada::CColladaFactory();
		CBaseObjectIndex::GetInstance();
		IAppBase::Set(&App);
		CEffectManager::GetInstance()->Init(&App);

		Physics = new CPhysicalWorld();
		const float h = 10000.0f;
		// Two triangles sharing a diagonal make a square floor at height 0, 20000 on a side, so
		// fighters 600 from the middle stand well inside it.
		const COctree::_Triangle floor[2] = {{{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, 0}, {{-h, -h, 0}, {h, h, 0}, {-h, h, 0}, 0}};
		Physics->CreatePhysicsWorld(0, floor, 2);
		// The world must exist by now, since the fakes are given its pointer.
		battlefakes::registerBattleFakes(Physics, Game, UI, Sound);
		ASSERT_TRUE(battlefakes::loadBattleScripts());
		CCharacterLogicSlots::RegisterWithCharacterDatabase();
		fillDatabase();
	}

	void TearDown() override
	{
		CCharacterManager* db = CCharacterManager::GetInstance();
		// The database outlives the test, so its fighters, counts and records are taken out one
		// after another while the world and scene they were made with still exist.
		db->Init();
		db->m_nPartyNum = db->m_nEnemyNum = 0;
		db->m_nControlIndex = 0;
		for (const char* key : {"br_hero", "br_mage", "br_goblin", "br_wolf"})
			db->m_mapCharInfo.erase(key);
		Singleton<CAbilityLevelManager>::GetInstance()->Clear();
		CLogicRefTable::m_mapStateTypeAnimation.clear();
		db->m_mapSkillInfo.erase(2);
		db->m_mapSkillIndex.erase("attack");
		CScriptManager::GetInstance()->CleanUp();
		battlefakes::unregisterBattleFakes(UI);
		// The game lets go of the world before it is deleted, so UpdatePhysics cannot reach a dead
		// one.
		Game.Physics = nullptr;
		delete Physics;
		CResourceDic::GetInstance()->Reset();
		// Effects are released while the application is still set; after that the manager forgets
		// App, which is a member of this fixture.
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
		IAppBase::Set(nullptr);
		delete App.Factory;
		// The scene, driver and file system go last, after everything that was built on them.
		test::closeNullScene(FileSystem, App.Driver, Resources, App.Scene);
	}

	void fillDatabase()
	{
		for (const char* key : {"br_hero", "br_mage"})
			addResource(key, "br_models/fighter_hero.bdae");
		for (const char* key : {"br_goblin", "br_wolf"})
			addResource(key, "br_models/fighter_beast.bdae");
		CCharacterManager* db = CCharacterManager::GetInstance();
		// Four different speeds fill the gauges at different rates, so the fighters do not all
		// come to act together.
		const struct
		{
			const char* Key;
			int Index;
			float Speed;
			unsigned HP;
		} records[] = {{"br_hero", 1, 40.0f, 120}, {"br_mage", 2, 30.0f, 90}, {"br_goblin", 50, 35.0f, 70},
		               {"br_wolf", 51, 45.0f, 60}};
		for (const auto& r : records)
		{
			CCharacterInfo info;
			info.Key = info.Name = r.Key;
			info.Index = r.Index;
			info.Stat.MaxHP = r.HP;
			info.Stat.HP = static_cast<float>(r.HP);
			info.Stat.MaxMP = 50;
			info.Stat.MP = 50.0f;
			info.Stat.EXP = 40;
			// Copied once the values above are complete, so that base and current stats start
			// equal.
			info.BaseStat = info.Stat;
			battlefakes::setFixtureFighterBody(info);
			// Set after the body helper, so these values stand whatever the helper writes.
			info.GaugeSpeed = r.Speed;
			// 2 is the index under which the "attack" skill is stored below, so the basic attack
			// and the skill list both lead to it.
			info.BasicAttack = 2;
			info.Skills = {2};
			db->m_mapCharInfo[r.Key] = info;
		}
		// Members without a party object start from the level-one table (key 1: non-roster names).
		GameCommon::SCharStat levelOne;
		// This replaces the record's values for both party members: br_mage starts with 120 HP
		// here, not the 90 of its record.
		levelOne.MaxHP = 120;
		levelOne.MaxMP = 50;
		levelOne.Attack = 20;
		Singleton<CAbilityLevelManager>::GetInstance()->AddAbilityLevelTable(1, levelOne);

		SSkillInfo attack;
		attack.Key = attack.Name = "attack";
		// By the table below, these states play "run", "attack" and "bstep": up to the target, the
		// blow, and back.
		attack.States = {0x06010001, 0x04010001, 0x07010001};
		attack.TargetType = 1;
		db->m_mapSkillInfo[2] = attack;
		db->m_mapSkillIndex["attack"] = 2;

		CLogicRefTable::m_mapStateTypeAnimation.clear();
		// Several states may share a clip, as the four that play "run" do.
		const std::pair<CHARACTER_STATE, const char*> animations[] = {
			{0x01010001, "battle_idle"}, {0x01020001, "run"}, {0x01020004, "run"}, {0x06010001, "run"},
			{0x04010001, "attack"},      {0x07010001, "bstep"}, {0x0B010001, "hit"}, {0x0D010001, "die"},
			{0x08010001, "victory"}};
		for (const auto& a : animations)
			CLogicRefTable::m_mapStateTypeAnimation[a.first] = a.second;
	}

	static void addResource(const char* key, const char* file)
	{
		_CResourceElement e;
		e.name = key;
		e.firstFile = file;
		e.secondFile = file;
		CResourceDic::GetInstance()->AddResource(e);
	}

	//! One battle from Init to the leave state; the log of flow states, fighter states and HP.
	std::string RunBattle(u32 seed)
	{
		// What the battle prints is caught here and thrown away at the end; the log is returned as
		// a string instead.
		testing::internal::CaptureStdout();
		std::unique_ptr<CBattleManager> battle(new CBattleManager(&App));
		// The manager and the fighters draw from separate generators. Both are seeded before Init,
		// so that draws made during the start repeat as well.
		CBattleManager::SeedRand(seed);
		CFighterRandom::SeedAll(seed);
		std::vector<std::string> party{"br_hero", "br_mage"}, enemies{"br_goblin", "br_wolf"};
		battle->Init(2, party, 2, enemies, core::vector3df(0, 0, 0), core::vector3df(0, 1, 0), 600.0f, true,
		             GameCommon::ENCOUNT_NORMAL);
		CCharacterManager* db = CCharacterManager::GetInstance();
		std::ostringstream log;
		u32 lastState[6] = {};
		int lastHP[6] = {};
		// No flow state has this value, so the first one is logged as a change.
		int flow = -1;
		unsigned t = 0;
		std::size_t uiSeen = 0;
		// Steps of 16 ms up to 600000 ms allow 37500 updates. A battle that never reaches the
		// leave state ends there, and its log shows where it stuck.
		for (; t < 600000 && battle->m_eGameState != GAME_STATE_LEAVE; t += 16)
		{
			// The player: an attack on the first standing enemy when the member's gauge is full,
			// confirmed when the screen is handed the command.
			CCharacterLogic* member = db->GetCharacterLogic(static_cast<s16>(db->m_nControlIndex));
			// The empty wait list keeps the player from giving a second command while the first is
			// still pending.
			if (battle->m_eGameState == GAME_STATE_PLAY && member && !member->IsFallen() &&
			    member->IsEmptyActionWaitListInUI() && member->m_CharInfo.Gauge >= member->m_CharInfo.GaugeMax)
				for (s16 slot = 2; slot < 4; ++slot)
					if (CCharacterLogic* enemy = db->GetCharacterLogic(slot); enemy && !enemy->IsFallen())
					{
						std::list<short> targets{slot};
						member->PushActionWaitListInUI(2, -1, targets);
						log << t << " command " << member->m_Index << " -> " << slot << "\n";
						break;
					}
			battle->Update(16);
			// uiSeen carries over between frames, so each call is looked at once. It is an index
			// and the size is read anew each time because OnBattleCommand may add calls during the
			// loop.
			for (; uiSeen < UI.Calls.size(); ++uiSeen)
				if (UI.Calls[uiSeen].rfind("setQueue 1 ", 0) == 0 && member)
				{
					// The confirmation names the fighter that was in control at the start of this
					// frame, before Update could change it.
					std::vector<int> arguments{member->m_Index};
					battle->OnBattleCommand(5, arguments);
				}
			if (flow != battle->m_eGameState)
			{
				log << t << " flow " << (flow = battle->m_eGameState) << "\n";
				// Enemies hold slots 2 and 3, right after the party of two.
				if (flow == GAME_STATE_CEREMONY)
					for (s16 slot = 2; slot < 4; ++slot)
						if (CCharacterLogic* enemy = db->GetCharacterLogic(slot); enemy && enemy->GetMeshNode())
							log << t << " slot " << slot << (enemy->GetMeshNode()->isVisible() ? " shown" : " hidden")
							    << "\n";
			}
			if (battle->m_eGameState == GAME_STATE_RESULT)
			{
				// The result screen's leave button.
				std::vector<int> none;
				battle->OnBattleCommand(3, none);
			}
			for (s16 slot = 0; slot < 4; ++slot)
				if (CCharacterLogic* f = db->GetCharacterLogic(slot))
				{
					// HP is cut to a whole number, so a change within one point leaves no line in
					// the log.
					const int hp = static_cast<int>(f->m_CharInfo.Stat.HP);
					if (f->m_CurState != lastState[slot] || hp != lastHP[slot])
						log << t << " slot " << slot << " state " << std::hex << f->m_CurState << std::dec << " hp "
						    << hp << "\n";
					lastState[slot] = f->m_CurState;
					lastHP[slot] = hp;
				}
		}
		// The leave button is pressed after the flow check of its frame. If that brings the leave
		// state the loop ends at once, and the change would be missing from the log without this
		// line.
		if (flow != battle->m_eGameState)
			log << t << " flow " << battle->m_eGameState << "\n";
		log << "end " << t << " outcome " << battle->m_nOutcome << " play " << battle->m_nPlayTime;
		for (s16 slot = 0; slot < 2; ++slot)
			if (CCharacterLogic* f = db->GetCharacterLogic(slot))
				log << " exp" << slot << " " << f->m_CharInfo.Stat.EXP;
		log << "\n";
		// The battle is closed and destroyed before the next run builds a new one on the same
		// database.
		battle->UnInit();
		battle.reset();
		testing::internal::GetCapturedStdout();
		// The next run counts uiSeen from 0 again. Calls left over from this one would be
		// confirmed as commands of the new battle.
		UI.Calls.clear();
		return log.str();
	}

	collada::CAnimationStreamingManager Streaming;
	io::CFileSystem* FileSystem = nullptr;
	collada::CResFileManager* Resources = nullptr;
	CPhysicalWorld* Physics = nullptr;
	BrApp App;
	BrGame Game;
	battletest::BaUI UI;
	battletest::BaSound Sound;
};

} // namespace

TEST_F(BattleRun, TheSameSeedsPlayTheSameBattleToItsEnd)
{
	// Both runs share one process and its singletons, so equal logs also show that nothing left by
	// the first battle alters the second.
	const std::string first = RunBattle(7);
	const std::string second = RunBattle(7);
	EXPECT_EQ(first, second);
	EXPECT_NE(std::string::npos, first.find(" flow 3\n")) << first;
	EXPECT_NE(std::string::npos, first.find(" flow 6\n")) << "won and paid\n" << first;
	EXPECT_NE(std::string::npos, first.find(" slot 2 hidden\n")) << "the ceremony hides the enemies\n" << first;
	EXPECT_NE(std::string::npos, first.find(" slot 3 hidden\n")) << first;
	EXPECT_NE(std::string::npos, first.find(" flow 9\n")) << first;
	EXPECT_NE(std::string::npos, first.find(" command 0 -> ")) << "the player acted\n" << first;
	EXPECT_NE(std::string::npos, first.find(" outcome 0 ")) << first;
	// Guards against a log that is equal only because the seed has no effect.
	EXPECT_NE(RunBattle(8), first) << "another seed, another battle";
}

} // namespace battlerun
