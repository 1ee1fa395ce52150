// A party member in the field without a model: where the Zavera may be ridden, what riding
// changes of the body, and the answers to animation events.
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <lua.h>
}

#include "collada/animation/CAnimationServices.h"
#include "collada/animation/CAnimationStreamingManager.h"
#include "collada/animation/STriggeredEvent.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "core/quaternion.h"
#include "game/actors/ICharacterHost.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/world/IAppBase.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CNullDriver.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "tests/game/rpg/InventoryFixture.h"

using pelune::core::vector3df;

namespace
{

// Like the hooks of the item tests, registered for the object's lifetime, but Enabled and Level
// are plain fields that a test changes between calls to move the player to another level or forbid
// riding.
class RidingHooks : public CPlayer::IGameHooks
{
public:
	RidingHooks() { CPlayer::SetGameHooks(this); }
	~RidingHooks() override { CPlayer::SetGameHooks(nullptr); }
	bool CheckRideEnable(CCharacter*) const override { return Enabled; }
	std::string GetCurrentLevelName() const override { return Level; }
	void OnMenuEvent(int code) override { Events.push_back(code); }
	bool Enabled = true;
	std::string Level = "plain";
	std::vector<int> Events;
};

// Registers itself as the character host until it is destroyed, and keeps the sounds in playing
// order. Names that arrive through PlayBeatName get a "beat:" prefix, so a sound sent down the
// wrong path fails the comparison.
class RidingSounds : public ICharacterHost
{
public:
	RidingSounds() { Register(this); }
	~RidingSounds() override { Register(nullptr); }
	int GetCurrentState() const override { return 8; }
	bool IsBlobShadowEnabled() const override { return false; }
	bool IsRaceRunning() const override { return false; }
	bool GetLeftMemberWeapon(const char*, std::string&) const override { return false; }
	void StopBeat() override {}
	void PlayBeat(unsigned, bool, int) override {}
	void PlayBeatName(const char* name, bool) override { Played.push_back(std::string("beat:") + name); }
	//! The animation events' sounds go through the alias table.
	void PlayAnimationSound(const char* alias) override { Played.push_back(alias); }
	std::vector<std::string> Played;
};

// The players of these tests are default constructed and given only a name, so they have no scene
// node. Whatever riding or an event does must therefore also work on a member without a model.
class PlayerRidingFixture : public rpgtest::Possessions
{
protected:
	void SetUp() override
	{
		Possessions::SetUp();
		CPlayer::SetGameHooks(&Hooks);
		for (const char* key : {"zadozod", "lysty"})
			CCharacterManager::GetInstance()->m_mapCharInfo[key].Key = key;
		std::string rows = "id:text\tkey:text\ttext:text\n";
		for (unsigned i = 0; i <= 2200; ++i)
		{
			std::string text = "text " + std::to_string(i);
			switch (i)
			{
			case 1082: text = "OK"; break;
			case 1874: text = "Lys%dty%n"; break;
			// The refusal has two places to fill but is given one name. Expected is "Lys%dty%n
			// cannot ride %": the name goes in once with its own conversions untouched, the second
			// %s becomes empty, and %% turns into a single percent sign.
			case 2192: text = "%s cannot ride %s%%"; break;
			case 2194: text = "Not here"; break;
			}
			rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + text + "\n";
		}
		table("TEXT_VALUE.she", rows);
		Singleton<CTextManager>::GetInstance()->Set(CTextManager::GetLanguageTable(0));

		testing::internal::CaptureStdout();
		ASSERT_TRUE(CScriptManager::GetInstance()->Create("./data/script"));
		testing::internal::GetCapturedStdout();
		// Each step function appends an entry like "P:desert:sn_run_2;" to one global string, with
		// P for player steps and N for the other function. One comparison then checks the function
		// chosen, the level, the name and the order.
		CScriptManager::GetInstance()->CallString(
			"steps = '' function PlayerStepSound(level, name) steps = steps .. 'P:' .. level .. ':' .. name .. ';' end "
			"function NpcStepSound(level, name) steps = steps .. 'N:' .. level .. ':' .. name .. ';' end "
			"",
			nullptr, false, nullptr);
	}

	void TearDown() override
	{
		CScriptManager::GetInstance()->CleanUp();
		CCharacterManager::GetInstance()->m_mapCharInfo.clear();
		Possessions::TearDown();
	}

	//! What the step-sound functions were called with, in order.
	static std::string steps()
	{
		// Read straight from the Lua state. The pointer from lua_tostring is only sure to be valid
		// while the value is on the stack, so the text is copied before lua_pop, which also leaves
		// the stack balanced.
		lua_State* L = CScriptManager::GetInstance()->GetState();
		lua_getglobal(L, "steps");
		const char* text = lua_tostring(L, -1);
		const std::string out = text ? text : "(none)";
		lua_pop(L, 1);
		return out;
	}

	// Feeds one named event to the player as an animation would, with the event's other fields
	// left at their defaults.
	static void fire(CPlayer& p, const char* name)
	{
		pelune::collada::STriggeredEvent e;
		e.Name = name;
		p.EventsCallback(e);
	}

	// Counts the live trophy events for the mount item 26001. Riding reports this use by itself,
	// without an item being taken from the inventory.
	static unsigned rides(const pelune::test::TrophyRecorder& t)
	{
		unsigned n = 0;
		for (const auto& e : t.Events)
			n += e.Type == 4 && e.Value == 26001 && e.Live;
		return n;
	}

	RidingHooks Hooks;
};

TEST_F(PlayerRidingFixture, TheZaveraMayBeUsedOnlyOnItsLevelsAndWhereTheGameAllows)
{
	CPlayer zadozod;
	zadozod.m_Name = "zadozod";
	// The quiet flag silences only the refusal for a wrong level: "town" gives a popup when quiet
	// is false and none when it is true. When the hook forbids riding, the popup comes even if
	// quiet, as the row {false, "plain", true} shows. "Plain" is refused because level names are
	// compared with case.
	const struct
	{
		bool enabled;
		const char* level;
		bool quiet;
		bool allowed;
		bool popup;
	} cases[] = {{true, "plain", false, true, false}, {true, "forest", true, true, false},
		{true, "ice_gorge", false, true, false}, {true, "town", true, false, false}, {true, "town", false, false, true},
		{true, "Plain", false, false, true}, {false, "plain", true, false, true}, {false, "desert", false, false, true}};
	for (const auto& c : cases)
	{
		Hooks.Enabled = c.enabled;
		Hooks.Level = c.level;
		Popups.Popups.clear();
		EXPECT_EQ(c.allowed, zadozod.CheckZaveraUseMap(c.quiet)) << c.level << " " << c.enabled << c.quiet;
		// Must be an ASSERT, since the text check below reads the first popup.
		ASSERT_EQ(c.popup ? 1u : 0u, Popups.Popups.size()) << c.level << " " << c.enabled << c.quiet;
		if (c.popup)
		{
			EXPECT_EQ("Not here", Popups.Popups[0].Text);
		}
	}
}

TEST_F(PlayerRidingFixture, ALevelRidesByTheWorldMapRegionItLiesIn)
{
	CPlayer zadozod;
	zadozod.m_Name = "zadozod";
	// Maps a level to its region. "meadow" may be ridden because its region "plain" may, while
	// "caves" leads to a region that may not. The value 5 is not a region name, and the level "7"
	// does not find the entry [7], since Lua keeps string and number keys apart. "desert" is no
	// key here at all and passes by its own name.
	CScriptManager::GetInstance()->CallString(
		"WorldMapRegions = {meadow = 'plain', caves = 'cave', woods = 'forest', odd = 5, [7] = 'desert'}", nullptr, false,
		nullptr);
	const struct
	{
		const char* level;
		bool allowed;
	} cases[] = {{"meadow", true}, {"woods", true}, {"caves", false}, {"odd", false}, {"7", false}, {"nowhere", false},
		{"desert", true}};
	for (const auto& c : cases)
	{
		Hooks.Level = c.level;
		Popups.Popups.clear();
		EXPECT_EQ(c.allowed, zadozod.CheckZaveraUseMap(true)) << c.level;
		EXPECT_TRUE(Popups.Popups.empty()) << c.level;
	}
	// Where the game forbids riding, the region does not help.
	Hooks.Level = "meadow";
	Hooks.Enabled = false;
	EXPECT_FALSE(zadozod.CheckZaveraUseMap(true));
}

TEST_F(PlayerRidingFixture, OnlyTheHeroRidesAndRidingChangesHisBody)
{
	// The two names decide the outcome: anyone but zadozod gets the notice and keeps position,
	// state and trophies as they were.
	CPlayer lysty, zadozod;
	lysty.m_Name = "lysty";
	zadozod.m_Name = "zadozod";
	lysty.SetPos(vector3df(10, 20, 30));
	lysty.Zavera_Ride(true);
	ASSERT_EQ(1u, Popups.Popups.size());
	EXPECT_EQ("Lys%dty%n cannot ride %", Popups.Popups[0].Text) << "the name is filled in as data";
	EXPECT_FALSE(lysty.m_bRiding);
	EXPECT_EQ(vector3df(10, 20, 30), lysty.m_vPos);
	EXPECT_EQ(0u, rides(Trophies));

	zadozod.SetPos(vector3df(10, 20, 30));
	zadozod.Zavera_Ride(true);
	EXPECT_TRUE(zadozod.m_bRiding);
	EXPECT_EQ(1u, rides(Trophies));
	// The mounted body is larger. Radius and height offset agree with the half size, 200 across
	// and 400 up, while the half extent is a separate set of values.
	EXPECT_EQ(vector3df(200, 200, 400), zadozod.m_vHalfSize);
	EXPECT_EQ(200.0f, zadozod.GetRadius());
	EXPECT_EQ(400.0f, zadozod.m_fHeightOffset);
	EXPECT_EQ(vector3df(400, 400, 600), zadozod.m_vHalfExtent);
	EXPECT_EQ(6.8f, zadozod.m_fSpeed);
	EXPECT_EQ(3.0f, zadozod.m_fBaseSpeed);
	EXPECT_EQ(vector3df(10, 20, 30.5f), zadozod.m_vPos) << "half a unit higher";
	// The centre lies the height offset above the feet: 30.5 + 400 = 430.5. It has to follow the
	// raised position, not the old 30.
	EXPECT_EQ(vector3df(10, 20, 430.5f), zadozod.m_vPosition) << "the body's centre over the feet";

	// Dismounting brings back the sizes and speeds for walking. A rider's m_fSpeed is twice that
	// on foot, 6.8 against 3.4, while m_fBaseSpeed is lower when riding, 3.0 against 4.3.
	zadozod.Zavera_Ride(false);
	EXPECT_FALSE(zadozod.m_bRiding);
	EXPECT_EQ(1u, rides(Trophies)) << "dismounting is no use of the mount";
	EXPECT_EQ(vector3df(80, 80, 160), zadozod.m_vHalfSize);
	EXPECT_EQ(vector3df(320, 320, 160), zadozod.m_vHalfExtent);
	EXPECT_EQ(160.0f, zadozod.m_fHeightOffset);
	EXPECT_EQ(3.4f, zadozod.m_fSpeed);
	EXPECT_EQ(4.3f, zadozod.m_fBaseSpeed);
	// Still the one from lysty's refusal: neither mounting nor dismounting shows a popup.
	EXPECT_EQ(1u, Popups.Popups.size());

	// Static, so it acts without any particular player: it sends MountMenuEvent to the registered
	// hooks, the event that pressing OK in the mount item's popup also gives.
	CPlayer::PopupProcess();
	EXPECT_EQ(std::vector<int>{CPlayer::MountMenuEvent}, Hooks.Events);
}

TEST_F(PlayerRidingFixture, AnimationEventsPlayStepsAndKeepAModellessMemberInPlace)
{
	// Declared before the events are fired, because its constructor registers it as the host that
	// the sounds go to.
	RidingSounds sounds;
	CPlayer zadozod;
	zadozod.m_Name = "zadozod";
	zadozod.SetPos(vector3df(1, 2, 3));
	Hooks.Level = "desert";
	// Walk and run events go to the player's step function, the cloak to the other one, and names
	// beginning with "sn_zaver" to the host. "sn_zaverb" therefore plays although it is no Zavera
	// sound. Unknown, very short and empty names play nothing, and the weapon and end events must
	// cope with a member that has neither weapon nor model.
	for (const char* name : {"sn_walk_sand", "sn_run_2", "sn_cloak_flap", "sn_zavera_run_step_3", "sn_zaverb",
			 "sn_other", "weapon_visible_1", "weapon_visible_0", "end", "AnimEnd", "sn_", ""})
		fire(zadozod, name);
	EXPECT_EQ((std::vector<std::string>{"sn_zavera_run_step_3", "sn_zaverb"}), sounds.Played)
		<< "the first eight characters decide";
	EXPECT_EQ(vector3df(1, 2, 3), zadozod.m_vPos) << "no Bip01 node: the member stays where it is";
	EXPECT_EQ("P:desert:sn_walk_sand;P:desert:sn_run_2;N:desert:sn_cloak_flap;", steps());
}

// --- with models: the hero on foot and on the Zavera ---

std::string ridingFolder() { return pelune::test::ownName("riding"); }
// The full path on disk, for the tools that write the models. The game asks for the same files by
// the shorter name from ridingModel, without "run/data/".
std::string ridingOnDisk(const std::string& name)
{
	return std::string(KV_BINARY_DIR) + "/run/data/" + ridingFolder() + "/" + name;
}
std::string ridingModel(const std::string& name) { return ridingFolder() + "/" + name + ".bdae"; }
// Returns the status of std::system, which is 0 when the command succeeded; the callers assert on
// that.
int ridingRun(const std::string& command) { return std::system(command.c_str()); }

// Builds a model in three steps: a Python script writes a glTF file, kvmodel imports it to XML,
// and kvmodel builds the .bdae from that. Each step reads the file of the one before, so the first
// failure ends the function. ASSERT returns only from this helper, not from its caller.
void ridingMakeModel(const std::string& kind, const std::string& name, const std::string& options)
{
	// Switches off leak detection for the tool's own run, since a leak report would end it with a
	// failing status although the model was written.
	const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
	const std::string gltf = ridingOnDisk(name + ".gltf"), xml = ridingOnDisk(name + ".xml");
	ASSERT_EQ(0, ridingRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_character.py " + kind + " '" + gltf +
		"' " + options));
	ASSERT_EQ(0, ridingRun(kvmodel + " import '" + gltf + "' '" + xml + "' > /dev/null"));
	ASSERT_EQ(0, ridingRun(kvmodel + " build '" + xml + "' '" + ridingOnDisk(name + ".bdae") + "' > /dev/null"));
}

//! The application as the members see it: driver, scenes and model factory, nothing else.
class RidingApp : public IAppBase
{
public:
	pelune::video::IVideoDriver* GetVideoDriver() const override { return Driver; }
	pelune::scene::CSceneManager* GetSceneManager() const override { return Scene; }
	pelune::collada::CColladaFactory* GetColladaFactory() const override { return Factory; }
	const IGameCamera* GetCurrentCamera() const override { return nullptr; }
	const CPhysicsObject* GetFieldCharacter() const override { return nullptr; }
	IGameBase* FindObject(const char*) const override { return nullptr; }
	IGameBase* FindObject(pelune::u32) const override { return nullptr; }
	bool GetCharacterPosition(const IGameBase*, vector3df&) const override { return false; }
	void onAniEventCallback(const pelune::collada::STriggeredEvent&, IAnimatedObject*, pelune::u32) override {}
	int OnRaiseTrigger(int, int, const char*) override { return 0; }

	// Borrowed pointers: the fixture creates the objects, puts them here and releases them itself.
	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
	pelune::collada::CColladaFactory* Factory = nullptr;
};

// Derives from the plain test class, so there is no inventory world here and the fixture brings
// its own trophy recorder. The models are built once for all its tests and only read afterwards;
// engine, scene and resource entries are made anew for each test.
class PlayerRidingModel : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_EQ(0, ridingRun("mkdir -p '" + ridingOnDisk("") + "'"));
		ridingMakeModel("character", "hero", "");
		// The mounted model is the same character at twice the size, stored in a file of its own.
		ridingMakeModel("character", "rider", "--scale 2");
		ridingMakeModel("weapon", "sword", "--name sword_back");
	}
	static void TearDownTestSuite() { ridingRun("rm -rf '" + ridingOnDisk("") + "'"); }

	void SetUp() override
	{
		// The order follows the dependencies: the file system and its working directory come
		// first, then the driver, then the resource manager that needs both, then the scene. The
		// application is registered only once its pointers are filled. The null driver draws
		// nothing, so no display is needed.
		pelune::init();
		pelune::collada::CAnimationServices::registerAsAnimationServices();
		pelune::collada::CAnimationStreamingManager::Instance = &Streaming;
		FileSystem = new pelune::io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(KV_BINARY_DIR "/run"));
		Driver = pelune::video::createNullDriver(nullptr);
		Resources = new pelune::collada::CResFileManager(FileSystem, Driver);
		Scene = new pelune::scene::CSceneManager(Driver, FileSystem, nullptr, nullptr, nullptr);
		App.Driver = Driver;
		App.Scene = Scene;
		App.Factory = &Factory;
		IAppBase::Set(&App);
		CResourceDic::GetInstance()->Reset();
		// These entries are how the player finds its models: the walking one under the character's
		// name, the mounted one with "_zavera" added, and the weapon "Old Sword" under
		// "Old_Sword_back".
		resource("zadozod", ridingModel("hero"));
		resource("zadozod_zavera", ridingModel("rider"));
		resource("Old_Sword_back", ridingModel("sword"));
	}

	void TearDown() override
	{
		// Released in the reverse order of creation, so nothing is dropped while a later object
		// still uses it. The null checks matter because an ASSERT in SetUp can end it early with
		// some pointers unset, and TearDown runs all the same.
		CResourceDic::GetInstance()->Reset();
		IAppBase::Set(nullptr);
		if (Scene)
			Scene->drop();
		if (Resources)
			Resources->drop();
		pelune::collada::CResFileManager::resetStatics();
		pelune::collada::CAnimationStreamingManager::Instance = nullptr;
		if (Driver)
			Driver->drop();
		if (FileSystem)
			FileSystem->drop();
		pelune::exit();
		// SetUp moved the working directory of the whole process, so it is put back for the tests
		// that follow.
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
	}

	static void resource(const std::string& name, const std::string& file)
	{
		_CResourceElement e;
		e.name = name;
		e.firstFile = file;
		e.secondFile = file;
		CResourceDic::GetInstance()->AddResource(e);
	}

	//! The hero on foot at (100, 200, 50) facing +y, carrying the old sword.
	void makeHero(CPlayer& hero)
	{
		hero.m_Name = "zadozod";
		const std::string file = ridingModel("hero");
		// The name and model must be there before SetWeapon, since the weapon hangs on a node of
		// the model.
		ASSERT_TRUE(hero.Init(Driver, &Factory, Scene, file.c_str(), file.c_str(), false));
		hero.m_strWeaponName = "Old Sword";
		hero.SetWeapon("zadozod", false, "");
		hero.m_vDir = vector3df(0, 1, 0);
		hero.m_vTargetDir = hero.m_vDir;
		hero.SetPos(vector3df(100, 200, 50));
		hero.RefreshVisual_Rot();
		// Brings the nodes' absolute positions up to date without drawing a frame. The end event
		// test reads the place of "Bip01" right after this.
		hero.GetMeshNode()->updateAbsolutePosition(true);
	}

	pelune::test::TrophyRecorder Trophies;
	pelune::collada::CAnimationStreamingManager Streaming;
	pelune::collada::CColladaFactory Factory;
	RidingApp App;
	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::video::IVideoDriver* Driver = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
	pelune::scene::CSceneManager* Scene = nullptr;
};

TEST_F(PlayerRidingModel, MountingSwapsTheModelInPlaceWithTheSameWeapon)
{
	CPlayer hero;
	makeHero(hero);
	pelune::scene::ISceneNode* walking = hero.GetMeshNode();
	ASSERT_NE(nullptr, hero.m_pWeaponNode);
	// Taken as a copy before mounting, because the walking node is replaced and must not be read
	// afterwards.
	const pelune::core::quaternion turn = walking->getRotation();

	hero.Zavera_Ride(true);
	pelune::scene::ISceneNode* mounted = hero.GetMeshNode();
	ASSERT_NE(nullptr, mounted);
	EXPECT_TRUE(hero.m_bRiding);
	const pelune::core::quaternion now = mounted->getRotation();
	EXPECT_NEAR(turn.X, now.X, 1e-4f);
	EXPECT_NEAR(turn.Y, now.Y, 1e-4f);
	EXPECT_NEAR(turn.Z, now.Z, 1e-4f) << "the new model faces as the old one did";
	EXPECT_NEAR(turn.W, now.W, 1e-4f);
	EXPECT_EQ(vector3df(100, 200, 50.5f), mounted->getPosition()) << "and stands half a unit higher";
	EXPECT_EQ(vector3df(0, 1, 0), hero.m_vDir);
	EXPECT_EQ("Old Sword", hero.m_strWeaponName);
	ASSERT_NE(nullptr, hero.m_pWeaponNode);
	// Having a weapon node is not enough: its parent must be the spine of the mounted model, not
	// the one of the model just removed.
	EXPECT_EQ(mounted->getSceneNodeFromName("Bip01_Spine1"), hero.m_pWeaponNode->getParent())
		<< "the weapon hangs on the new model";
	EXPECT_EQ(1u, Trophies.Events.size());

	hero.Zavera_Ride(false);
	EXPECT_FALSE(hero.m_bRiding);
	ASSERT_NE(nullptr, hero.GetMeshNode());
	// Every swap of the model lifts the hero by half a unit, so mounting and dismounting take him
	// from 50 to 51.
	EXPECT_EQ(vector3df(100, 200, 51.0f), hero.GetMeshNode()->getPosition());
	EXPECT_EQ(1u, Trophies.Events.size());
}

TEST_F(PlayerRidingModel, AMountedModelThatCannotBeBuiltLeavesTheHeroOnFoot)
{
	// Reset also removes the sword's entry. What stays is a usable walking model and a mounted
	// entry that names a file that does not exist.
	CResourceDic::GetInstance()->Reset();
	resource("zadozod", ridingModel("hero"));
	resource("zadozod_zavera", ridingModel("no_such_rider"));
	CPlayer hero;
	makeHero(hero);
	hero.Zavera_Ride(true);
	EXPECT_FALSE(hero.m_bRiding);
	ASSERT_NE(nullptr, hero.GetMeshNode()) << "the walking model is built again";
	EXPECT_EQ(80.0f, hero.GetRadius());
	// The half unit of the attempted mount remains, although the hero ends up on foot.
	EXPECT_EQ(vector3df(100, 200, 50.5f), hero.m_vPos);

	// Without a mounted entry the ride ends before the model is touched, so the height stays at
	// 50.5 instead of growing again.
	CResourceDic::GetInstance()->Reset();
	hero.Zavera_Ride(true);
	EXPECT_FALSE(hero.m_bRiding) << "no mounted entry at all: nothing changes";
	EXPECT_EQ(vector3df(100, 200, 50.5f), hero.m_vPos);
}

TEST_F(PlayerRidingModel, TheEndEventBringsTheFeetUnderTheBody)
{
	CPlayer hero;
	makeHero(hero);
	pelune::scene::ISceneNode* bip = hero.GetMeshNode()->getSceneNodeFromName("Bip01");
	ASSERT_NE(nullptr, bip);
	// Copied before the event, which moves the member.
	const vector3df body = bip->getAbsolutePosition();
	pelune::collada::STriggeredEvent end;
	end.Name = "end";
	hero.EventsCallback(end);
	// Sideways the member goes to where the animation carried "Bip01"; the height comes from its
	// own 50 plus 120. Afterwards the idle animation plays.
	EXPECT_NEAR(body.X, hero.m_vPos.X, 1e-3f);
	EXPECT_NEAR(body.Y, hero.m_vPos.Y, 1e-3f);
	EXPECT_NEAR(50.0f + 120.0f, hero.m_vPos.Z, 1e-3f) << "its own height raised by 120, not the body's";
	EXPECT_EQ(hero.m_strIdleName, hero.GetPlayAniName());

	// A body without a "Bip01" node gives nowhere to go: the member stays where it is.
	CPlayer prop;
	prop.m_Name = "zadozod";
	// The sword model serves as a body here because it has no "Bip01" node, which the ASSERT below
	// makes sure of.
	const std::string file = ridingModel("sword");
	ASSERT_TRUE(prop.Init(Driver, &Factory, Scene, file.c_str(), file.c_str(), false));
	ASSERT_EQ(nullptr, prop.GetMeshNode()->getSceneNodeFromName("Bip01"));
	prop.SetPos(vector3df(7, 8, 9));
	prop.EventsCallback(end);
	EXPECT_EQ(vector3df(7, 8, 9), prop.m_vPos);
}

} // namespace
