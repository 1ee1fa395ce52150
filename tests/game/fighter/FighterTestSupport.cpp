/*
 * Builds a complete small battle for the fighter tests, with a null video driver, generated
 * models, a physics world, fake game services and a filled character database. The first suite
 * prepares a run folder on disk, and each test then opens the scene, registers the singletons and
 * creates the battle manager on top of them. AddFighter() places fighters and Step() drives them
 * frame by frame, while the test UI records its calls as text lines to compare. TearDown() takes
 * the layers down again; since many of them are process-wide singletons, whatever it left behind
 * would reach the next test.
 */
#include "FighterTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/state/CBaseObjectIndex.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/data/CTextManager.h"
#include "game/data/Singleton.h"
#include "game/fighter/CCharacterLogicSlots.h"
#include "game/fighter/FighterRandom.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/CSceneManager.h"
#include "tests/support/NullSceneStack.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CNullDriver.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using core::vector3df;

namespace fightertest
{

namespace
{

namespace supportfiles
{

//! A run folder of the process's own: the game's asset folder without its content (the
//! script pack, models and tables, which would stand in for the tests' own).
std::string runFolder() { return KV_BINARY_DIR "/" + test::ownName("fighter_run"); }
std::string modelFolder() { return test::ownName("fighters"); }
// An empty name yields the model folder itself with a trailing slash, which is how the set-up
// commands use it.
std::string onDisk(const std::string& name)
{
	return runFolder() + "/data/" + modelFolder() + "/" + name;
}
int run(const std::string& command) { return std::system(command.c_str()); }

void resource(const std::string& name, const std::string& file)
{
	// Both file entries get the same path, so a lookup finds the model whichever of the two it
	// reads.
	_CResourceElement e;
	e.name = name;
	e.firstFile = file;
	e.secondFile = file;
	CResourceDic::GetInstance()->AddResource(e);
}

} // namespace supportfiles

//! Removes the process's model folder when the test program ends.
struct SFaSupportModelFolder
{
	bool Built = false;
	// Removes the whole run folder, not just the models. The linked assets survive, because rm
	// deletes a symbolic link and not the file behind it.
	~SFaSupportModelFolder()
	{
		if (Built)
			supportfiles::run("rm -rf '" + supportfiles::runFolder() + "'");
	}
};
// A global, so its destructor runs after the last suite; the folder is shared by all suites of the
// process.
SFaSupportModelFolder g_FaSupportModels;

} // namespace

IGameBase* FighterTestApp::FindObject(const char* name) const
{
	return CBaseObjectIndex::GetInstance()->GetBaseObject(name);
}

IGameBase* FighterTestApp::FindObject(u32 index) const { return CBaseObjectIndex::GetInstance()->GetBaseObject(index); }

void FighterTestUI::add(const std::string& name, std::initializer_list<int> values)
{
	// One call becomes one line, the name followed by the values with a space before each:
	// add("x", {3, -1}) records "x 3 -1".
	std::string line = name;
	for (int v : values)
		line += " " + std::to_string(v);
	Calls.push_back(line);
}

void FighterTestUI::setSenseInfoPanel(const char* name, int hp, int maxHp, int mp, int maxMp, const int marks[9])
{
	// A null name is recorded as empty text, which leaves two spaces in a row. Without marks the
	// line ends after the four numbers, so a test can tell a missing array from nine zeros.
	std::string line = std::string("setSenseInfoPanel ") + (name ? name : "") + " " + std::to_string(hp) + " " +
	                   std::to_string(maxHp) + " " + std::to_string(mp) + " " + std::to_string(maxMp);
	for (int i = 0; i < 9 && marks; ++i)
		line += " " + std::to_string(marks[i]);
	Calls.push_back(line);
}

void FighterTestUI::ShowResultVector(const std::vector<SBattleResultLine>& lines, u32 gold, s32 value, int timeRank,
                                     int damageRank, const std::vector<SDropItem>& drops,
                                     const std::vector<CCharacterInfo>& monsters)
{
	// The three lists are recorded by their sizes only; a test that needs their contents has to
	// look elsewhere.
	add("ShowResultVector", {static_cast<int>(lines.size()), static_cast<int>(gold), value, timeRank, damageRank,
	                         static_cast<int>(drops.size()), static_cast<int>(monsters.size())});
}

std::vector<std::string> FighterTestUI::Matching(const std::string& prefix) const
{
	// Keeps the order of the calls. The prefix is compared as plain text, so it also matches
	// longer names that begin with it, and an empty prefix returns every call.
	std::vector<std::string> out;
	for (const std::string& c : Calls)
		if (c.compare(0, prefix.size(), prefix) == 0)
			out.push_back(c);
	return out;
}

std::string FighterBattle::Model(const std::string& name) { return supportfiles::modelFolder() + "/" + name + ".bdae"; }

void FighterBattle::SetUpTestSuite()
{
	// The test framework runs this for each suite built on the fixture, but the folder is needed
	// once per process. Built is set only after the last command has succeeded, so a failed
	// attempt is repeated by the next suite.
	if (g_FaSupportModels.Built)
		return;
	const std::string assets = supportfiles::runFolder() + "/app/native/data";
	ASSERT_EQ(0, supportfiles::run("mkdir -p '" + supportfiles::onDisk("") + "' '" + assets + "'"));
	// Links the prepared assets entry by entry instead of copying them. The script pack, data/3d
	// and data/odsbinary are left out, and data itself is a real folder here, since linking it
	// would bring the excluded content back. An entry data/x keeps its relative folder and lands
	// in data/ again. The -n option replaces an existing link to a folder instead of linking
	// inside it.
	ASSERT_EQ(0, supportfiles::run("mkdir -p '" + assets + "/data' && for f in '" KV_BINARY_DIR "/run/app/native/data'/* '"
	                          KV_BINARY_DIR "/run/app/native/data/data'/*; do case \"${f#" KV_BINARY_DIR
	                          "/run/app/native/data/}\" in script.pack|data|data/3d|data/odsbinary) ;; *) ln -sfn \"$f\" '" +
	                          assets + "/'\"$(dirname \"${f#" KV_BINARY_DIR "/run/app/native/data/}\")\"/ ;; esac; done"));
	ASSERT_EQ(0, supportfiles::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/fighter_models.py '" KV_BINARY_DIR
	                        "/kvmodel' '" + supportfiles::onDisk("") + "'"));
	g_FaSupportModels.Built = true;
}

void FighterBattle::SetUp()
{
	// A failed ASSERT in a helper only leaves the helper. The wrapper stops the set-up here,
	// before the code below uses a driver or scene that was never opened.
	ASSERT_NO_FATAL_FAILURE(
		test::openNullScene(supportfiles::runFolder(), &Streaming, FileSystem, Driver, Resources, Scene));
	Factory = new collada::CColladaFactory();
	CBaseObjectIndex::GetInstance();
	App.reset(new FighterTestApp());
	App->Driver = Driver;
	App->Scene = Scene;
	App->Factory = Factory;
	// The application is filled in before it is published, so whoever asks for it finds driver,
	// scene and factory in place.
	IAppBase::Set(App.get());
	CEffectManager::GetInstance()->Init(App.get());

	// The world has to exist before the ground is added to it and before the fakes receive its
	// pointer.
	Physics = new CPhysicalWorld();
	AddGround();
	battlefakes::registerBattleFakes(Physics, Game, UI, Sound);

	ASSERT_TRUE(battlefakes::loadBattleScripts());

	CCharacterLogicSlots::RegisterWithCharacterDatabase();
	fillDatabase();
	// Fixed seeds for the fighters' and the battle's generators make each test start from the same
	// random sequence.
	CFighterRandom::SeedAll(1);
	CBattleManager::SeedRand(1);

	// The battle manager runs the game's battle start-up scripts, which the tests do not have.
	testing::internal::CaptureStdout();
	Battle.reset(new CBattleManager(App.get()));
	testing::internal::GetCapturedStdout();
	CBattleManager::SetCurrent(Battle.get());
	// The constructor alone does not start a battle, so the state is set by hand. The UI stays off
	// until a test calls UseBattleUI().
	Battle->m_eGameState = GAME_STATE_PLAY;
	Battle->m_bUIActive = false;
}

void FighterBattle::TearDown()
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	// Fighters leave the physics world first, while the world, the database and the battle manager
	// they may refer to still exist.
	for (CCharacterLogic* f : m_Added)
	{
		f->UnInit();
		if (Physics)
			Physics->RemovePhysicsObj(f);
	}
	m_Added.clear();
	db->Init();
	db->m_nPartyNum = 0;
	db->m_nEnemyNum = 0;
	db->m_nControlIndex = 0;
	Battle.reset();
	CBattleManager::SetCurrent(nullptr);
	CScriptManager::GetInstance()->CleanUp();
	Singleton<CTextManager>::GetInstance()->Clear();
	battlefakes::unregisterBattleFakes(UI);
	delete Physics;
	Physics = nullptr;
	CResourceDic::GetInstance()->Reset();
	CEffectManager::GetInstance()->ReleaseAll();
	CEffectManager::GetInstance()->Init(nullptr);
	// The global pointer is cleared before the application is destroyed, so it never points to a
	// dead object. The factory and the scene go last because the application refers to both.
	IAppBase::Set(nullptr);
	App.reset();
	delete Factory;
	Factory = nullptr;
	test::closeNullScene(FileSystem, Driver, Resources, Scene);
}

// Rebuilds the tables for each test, so changes that a test made through Record() or Skill() do
// not last. Hero and mage share one model, as do goblin and wolf; their records differ in key,
// name and type.
void FighterBattle::fillDatabase()
{
	CResourceDic::GetInstance()->Reset();
	supportfiles::resource("fa_hero", Model("fighter_hero"));
	supportfiles::resource("fa_mage", Model("fighter_hero"));
	supportfiles::resource("fa_goblin", Model("fighter_beast"));
	supportfiles::resource("fa_wolf", Model("fighter_beast"));
	supportfiles::resource("fa_wolf_effect", Model("fighter_aura"));

	CCharacterManager* db = CCharacterManager::GetInstance();
	db->Init();
	db->m_nPartyNum = 0;
	db->m_nEnemyNum = 0;
	db->m_nControlIndex = 0;
	const struct
	{
		const char* Key;
		const char* Name;
		int Type;
	} records[] = {{"fa_hero", "Hero", 1}, {"fa_mage", "Mage", 2}, {"fa_goblin", "Goblin", 111}, {"fa_wolf", "Wolf", 112}};
	for (const auto& r : records)
	{
		CCharacterInfo info;
		info.Key = r.Key;
		info.Name = r.Name;
		info.Index = r.Type;
		info.Stat.HP = 100.0f;
		info.Stat.MaxHP = 100;
		info.Stat.MP = 50.0f;
		info.Stat.MaxMP = 50;
		info.Stat.Attack = 20;
		info.Stat.Defence = 10;
		// Copies the values set so far, so it has to follow the assignments above; a stat added
		// below this line would be missing from BaseStat.
		info.BaseStat = info.Stat;
		battlefakes::setFixtureFighterBody(info);
		info.Gauge = 0.0f;
		info.GaugeSpeed = 10.0f;
		info.BasicAttack = 2;
		info.Skills = {2, 21};
		info.HitSoundType = std::string("hit_") + r.Key;
		info.SwooshSound = "swoosh";
		info.AttackSound = "atk";
		db->m_mapCharInfo[r.Key] = info;
	}

	const struct
	{
		int Id;
		const char* Key;
		std::list<CHARACTER_STATE> States;
		int Target;
		int MP;
	} skills[] = {{2, "attack", {0x06010001, 0x04010001, 0x07010001}, 1, 0}, {21, "cast", {0x04020001}, 1, 5},
	              {22, "heal", {0x04030001}, 0, 0},   {104, "item", {0x09010001}, 0, 0},
	              {169, "runaway", {0x0C010001}, 1, 0}};
	for (const auto& s : skills)
	{
		SSkillInfo info;
		info.Key = s.Key;
		info.Name = s.Key;
		info.States = s.States;
		info.TargetType = s.Target;
		info.MPCost = s.MP;
		// Each skill goes into two tables, the row by id and the id by key, and both must agree:
		// "cast" leads to 21, and 21 to the row with 5 MP.
		db->m_mapSkillInfo[s.Id] = info;
		db->m_mapSkillIndex[s.Key] = s.Id;
	}

	// The table is static and would keep entries from an earlier test. Several states share a
	// clip, for instance the runaway skill's 0x0C010001 plays "run".
	CLogicRefTable::m_mapStateTypeAnimation.clear();
	const std::pair<CHARACTER_STATE, const char*> animations[] = {
		{0x01010001, "battle_idle"}, {0x01020001, "run"},     {0x01020004, "run"},     {0x06010001, "run"},
		{0x04010001, "attack"},      {0x04020001, "cast"},    {0x04030001, "cast"},    {0x07010001, "bstep"},
		{0x0A010001, "evade"},       {0x0B010001, "hit"},     {0x0D010001, "die"},     {0x08010001, "victory"},
		{0x05010001, "defense"},     {0x09010001, "item"},    {0x03010001, "ready"},   {0x0C010001, "run"},
		{0x0C020001, "run"},         {0x0C020002, "run"}};
	for (const auto& a : animations)
		CLogicRefTable::m_mapStateTypeAnimation[a.first] = a.second;
}

CCharacterLogic* FighterBattle::AddFighter(TEAM_TYPE team, int index, const char* name, CHARACTER_AI_TYPE ai)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	CCharacterLogic* f = new CCharacterLogic(App.get(), name);
	f->SetCharInfo(db->m_mapCharInfo[name]);
	// The count grows to index + 1 and never shrinks: adding index 1 alone makes it 2, and adding
	// index 0 afterwards leaves it there.
	if (team == TEAM_PLAYER)
		db->m_nPartyNum = std::max<u16>(db->m_nPartyNum, static_cast<u16>(index + 1));
	else
		db->m_nEnemyNum = std::max<u16>(db->m_nEnemyNum, static_cast<u16>(index + 1));
	db->SetCharacterLogic(static_cast<u16>(index), team, f);
	f->Init(ai, team, vector3df(0, 0, 0), 0.0f, true, false);
	// The body's centre half its height above the feet, so that the feet stand at z 0.
	f->m_fHeightOffset = f->m_vHalfSize.Z;
	// The sides face each other along Y, 600 apart, with 150 between neighbours on X. Enemy index
	// 1 therefore stands at (150, 300, 0) and looks towards negative Y.
	const float side = team == TEAM_PLAYER ? -300.0f : 300.0f;
	const vector3df home(static_cast<float>(index) * 150.0f, side, 0.0f);
	f->SetStageLocation(home);
	f->m_StageDirection = vector3df(0.0f, team == TEAM_PLAYER ? 1.0f : -1.0f, 0.0f);
	f->SetLocation(home, f->m_StageDirection);
	f->SetDirection(f->m_StageDirection, false);
	// The fighter enters the physics world only after its position and direction are set, so the
	// world never sees it at the origin where Init() put it.
	if (Physics)
		Physics->AddPhysicsObj(f);
	m_Added.push_back(f);
	f->CharStateStart(CCharacterLogic::STATE_IDLE);
	return f;
}

void FighterBattle::Step(unsigned ms, int frames)
{
	CCharacterManager* db = CCharacterManager::GetInstance();
	for (int i = 0; i < frames; ++i)
	{
		// Counted anew in each frame, so fighters added or removed by an update are respected.
		// Empty slots are skipped and the loop stops at six. The fighters move first, then
		// physics, then effects; the battle manager itself is not updated here.
		const int count = db->m_nPartyNum + db->m_nEnemyNum;
		for (int slot = 0; slot < count && slot < 6; ++slot)
			if (CCharacterLogic* f = db->GetCharacterLogic(static_cast<s16>(slot)))
				f->Update(ms);
		if (Physics)
			Physics->UpdateWorld(ms);
		CEffectManager::GetInstance()->Update(static_cast<int>(ms));
	}
}

bool FighterBattle::LoadBattleScript(const char* fileName)
{
	std::ifstream in(std::string(KV_SOURCE_DIR "/tests/fixtures/") + fileName, std::ios::binary);
	if (!in)
		return false;
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// The capture must exist before the call, as a script error shows only as a logged error. The
	// result is false for a missing file as well as for a script that logged one.
	pelune::test::LogCapture log;
	CScriptManager::GetInstance()->CallString(text.c_str(), fileName, false, nullptr);
	return log.count(pelune::ELL_ERROR) == 0;
}

void FighterBattle::UseTexts(const std::map<unsigned, std::string>& texts)
{
	unsigned rows = 0;
	// The table has no gaps: its length is the highest id plus one. With {3: "Hi"} it gets four
	// rows, "text 0" to "text 2" and then "Hi". A text must not contain tabs or line breaks, since
	// these separate the columns and rows.
	for (const auto& t : texts)
		rows = std::max(rows, t.first + 1);
	std::ostringstream tsv;
	tsv << "id:text\tkey:text\ttext:text\n";
	for (unsigned i = 0; i < rows; ++i)
	{
		auto found = texts.find(i);
		tsv << "T" << i << "\tK" << i << "\t" << (found == texts.end() ? "text " + std::to_string(i) : found->second)
		    << "\n";
	}
	const std::string base = supportfiles::runFolder() + "/" + test::ownName("fighter_texts");
	// The stream is a temporary that closes at the end of this statement, so the file is complete
	// before the converter reads it.
	std::ofstream(base + ".tsv", std::ios::binary) << tsv.str();
	ASSERT_EQ(0, supportfiles::run("'" KV_BINARY_DIR "/kvprep' table --plain '" + base + ".tsv' '" + base + ".she' 2>/dev/null"));
	Singleton<CTextManager>::GetInstance()->Clear();
	Singleton<CTextManager>::GetInstance()->Set((base + ".she").c_str());
	std::remove((base + ".tsv").c_str());
	std::remove((base + ".she").c_str());
}

void FighterBattle::AddGround()
{
	// Wound so that the sweep meets the faces from above.
	const float half = 3000.0f;
	// Two triangles sharing a diagonal form a square of 6000 by 6000 at height 0, far wider than
	// the places AddFighter() hands out.
	const COctree::_Triangle ground[2] = {
		{vector3df(-half, -half, 0), vector3df(half, half, 0), vector3df(half, -half, 0), 0},
		{vector3df(-half, -half, 0), vector3df(-half, half, 0), vector3df(half, half, 0), 0}};
	Physics->CreatePhysicsWorld(0, ground, 2);
}

void FighterBattle::RemoveGround()
{
	// Destroying the level releases every body; the fighters go back in.
	Physics->DestoryWorld(0);
	for (CCharacterLogic* f : m_Added)
		Physics->AddPhysicsObj(f);
}

void FighterBattle::UseBattleUI() { Battle->m_bUIActive = true; }

CCharacterInfo& FighterBattle::Record(const std::string& name)
{
	// An unknown name does not fail but adds an empty record, so a typing error shows up only
	// later.
	return CCharacterManager::GetInstance()->m_mapCharInfo[name];
}

SSkillInfo& FighterBattle::Skill(int id) { return CCharacterManager::GetInstance()->m_mapSkillInfo[id]; }

CCharacterLogic* FighterBattle::Slot(int slot) const
{
	return CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<s16>(slot));
}

void FighterFourBattle::AddFour()
{
	// The party is added first because enemy slots start behind the party count. The four end up
	// in slots 0 to 3.
	Hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
	Mage = AddFighter(TEAM_PLAYER, 1, "fa_mage");
	Goblin = AddFighter(TEAM_ENEMY, 0, "fa_goblin");
	Wolf = AddFighter(TEAM_ENEMY, 1, "fa_wolf");
	ASSERT_TRUE(Hero && Mage && Goblin && Wolf);
}

void FighterFourBattle::Lua(const std::string& chunk)
{
	// Errors in the chunk are not reported back, unlike in LoadBattleScript(); a test has to check
	// the effect of the chunk itself.
	CScriptManager::GetInstance()->CallString(chunk.c_str(), nullptr, false, nullptr);
}

} // namespace fightertest
