// Characters over models made by tests/fixtures/gltf_character.py through kvmodel: a skinned
// hero with the standard bones and clips, lower-detail copies, a cyborg with its weapon nodes,
// weapon models and a blob shadow.
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "AnimatedObjectFixture.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/quaternion.h"
#include "game/actors/CCharacter.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/actors/ICharacterHost.h"
#include "game/data/CObjectEventListener.h"
#include "game/data/CResourceDic.h"
#include "game/data/LuaGlue.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "tests/support/OwnFiles.h"

using namespace pelune;
using core::vector3df;

namespace
{

// The fixture files live below run/data. Shell commands need the full path from characterOnDisk,
// while the engine gets the name from characterModel, which starts at the folder under data.
std::string characterRunFolder() { return KV_BINARY_DIR "/run"; }
std::string characterFolder() { return test::ownName("characters"); }
std::string characterOnDisk(const std::string& name)
{
	return characterRunFolder() + "/data/" + characterFolder() + "/" + name;
}
std::string characterModel(const std::string& name) { return characterFolder() + "/" + name + ".bdae"; }
int characterRun(const std::string& command) { return std::system(command.c_str()); }

//! Builds a model with the fixture script: kind, output name and script options.
void characterMakeModel(const std::string& kind, const std::string& name, const std::string& options)
{
	// Leak detection is switched off for the tool, since a leak report would turn a successful run
	// into a failing exit status.
	const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
	const std::string gltf = characterOnDisk(name + ".gltf"), xml = characterOnDisk(name + ".xml");
	// Three steps, each reading what the one before wrote: the script makes the glTF, import turns
	// it into XML, and build turns that into the .bdae that the tests load. A failing step leaves
	// this helper early, so the later ones do not run on a file that is not there.
	ASSERT_EQ(0, characterRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_character.py " + kind + " '" +
	                          gltf + "' " + options));
	ASSERT_EQ(0, characterRun(kvmodel + " import '" + gltf + "' '" + xml + "' > /dev/null"));
	ASSERT_EQ(0, characterRun(kvmodel + " build '" + xml + "' '" + characterOnDisk(name + ".bdae") + "' > /dev/null"));
}

//! The model factory, counting the scenes it builds.
class CCharacterCountingFactory : public collada::CColladaFactory
{
public:
	// Counting here shows whether a model was built anew or taken from those a character keeps,
	// which cannot be told from the picture alone.
	collada::CRootSceneNode* createScene(const collada::CColladaDatabase& database) override
	{
		++Scenes;
		return collada::CColladaFactory::createScene(database);
	}
	int Scenes = 0;
};

class CCharacterTestApp : public actortest::CActorTestApp
{
public:
	collada::CColladaFactory* GetColladaFactory() const override { return Factory; }
	collada::CColladaFactory* Factory = nullptr;
};

//! The game above the characters: a state number, a race flag, the weapons of members who
//! left, and the sounds asked for.
class CCharacterTestHost : public ICharacterHost
{
public:
	int GetCurrentState() const override { return State; }
	bool IsBlobShadowEnabled() const override { return Shadows; }
	bool IsRaceRunning() const override { return Racing; }
	// Without a record the answer is false and weaponName is left as it was.
	bool GetLeftMemberWeapon(const char* character, std::string& weaponName) const override
	{
		auto found = LeftWeapons.find(character);
		if (found == LeftWeapons.end())
			return false;
		weaponName = found->second;
		return true;
	}
	// All sound calls go into one list, so a test can check their order, such as a stop before the
	// next sound.
	void StopBeat() override { Sounds.push_back("stop"); }
	void PlayBeat(unsigned id, bool, int) override { Sounds.push_back("id " + std::to_string(id)); }
	void PlayBeatName(const char* name, bool) override { Sounds.push_back(name); }
	void PlayAnimationSound(const char* alias) override { Sounds.push_back(std::string("alias:") + alias); }

	int State = 8;
	bool Shadows = true;
	bool Racing = false;
	std::map<std::string, std::string> LeftWeapons;
	std::vector<std::string> Sounds;
};

class CharacterModel : public actortest::ActorScene
{
protected:
	// Building the models starts several processes per file, so it is done once per suite and not
	// per test. CharacterBlobShadow inherits this function and the matching teardown, and so gets
	// its own build after the first suite has deleted the folder.
	static void SetUpTestSuite()
	{
		ASSERT_EQ(0, characterRun("mkdir -p '" + characterOnDisk("") + "'"));
		characterMakeModel("character", "hero", "");
		characterMakeModel("character", "hero_lod1", "--scale 0.5");
		characterMakeModel("character", "hero_lod2", "--scale 0.25");
		characterMakeModel("character", "cyborg", "--cyborg");
		characterMakeModel("weapon", "bow", "--name bow");
		characterMakeModel("weapon", "sword_hand", "--name sword_hand");
		characterMakeModel("weapon", "sword_back", "--name sword_back");
		characterMakeModel("weapon", "shadow", "--name shadow_blob");
		// Animation files with different clip names, so that a clip name tells which file was
		// loaded. "walker_ani" has a "walker_field_ani" beside it, while "lone_ani" has no such
		// partner.
		characterMakeModel("character", "walker_ani", "--clips normal_idle=1000,plain_walk=800");
		characterMakeModel("character", "walker_field_ani", "--clips normal_idle=1000,field_walk=800");
		characterMakeModel("character", "lone_ani", "--clips normal_idle=1000,lone_walk=800");
	}
	static void TearDownTestSuite() { characterRun("rm -rf '" + characterOnDisk("") + "'"); }

	// The base fixture makes the driver and the scene first. The application that carries the
	// counting factory then replaces the one the base registered, before the effect manager is
	// given it.
	void SetUp() override
	{
		ActorScene::SetUp();
		TestApp.reset(new CCharacterTestApp());
		TestApp->Driver = Driver;
		TestApp->Scene = Scene;
		TestApp->Factory = &Factory;
		IAppBase::Set(TestApp.get());
		CEffectManager::GetInstance()->Init(TestApp.get());
		ICharacterHost::Register(&Host);
		CResourceDic* dic = CResourceDic::GetInstance();
		dic->Reset();
		addResource("shadow", characterModel("shadow"), "");
		addResource("Moon_Bow", characterModel("bow"), "shira");
		addResource("Old_Sword", characterModel("sword_hand"), "taric");
		addResource("Old_Sword_hand", characterModel("sword_hand"), "");
		addResource("Old_Sword_back", characterModel("sword_back"), "");
		// These entries name nodes inside the cyborg's own model and not model files, unlike the
		// other weapons.
		addResource("Light_Blade_l", "light_blade_l", "");
		addResource("Light_Blade_r", "light_blade_r", "");
		addResource("Twin_Fang_Left", characterModel("sword_hand"), "");
		addResource("Twin_Fang_Right", characterModel("sword_back"), "");
	}
	// Undone before the scene goes: the physical world and the host are fixture members known
	// through globals, and the effects hold nodes of the scene. The base application is put back
	// before this one is destroyed, so the global has a live object when the base tears down.
	void TearDown() override
	{
		CMovement::SetPhysicalWorld(nullptr);
		ICharacterHost::Register(nullptr);
		CResourceDic::GetInstance()->Reset();
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
		IAppBase::Set(App.get());
		TestApp.reset();
		ActorScene::TearDown();
	}
	static void addResource(const std::string& name, const std::string& file, const std::string& second)
	{
		_CResourceElement e;
		e.name = name;
		e.firstFile = file;
		e.secondFile = second;
		CResourceDic::GetInstance()->AddResource(e);
	}
	// One file supplies mesh and clips. A failed assertion leaves just this helper, so a test goes
	// on after it with the character as Init left it.
	void init(CCharacter& c, bool battle, int kind, const char* name, const char* model = "hero")
	{
		const std::string file = characterModel(model);
		ASSERT_TRUE(c.Init(Driver, &Factory, Scene, file.c_str(), file.c_str(), battle, kind, name));
	}
	static scene::ISceneNode* node(CCharacter& c, const char* name)
	{
		return c.GetMeshNode() ? c.GetMeshNode()->getSceneNodeFromName(name) : nullptr;
	}
	// Answers an empty string where a node, a parent or a name is missing, so the comparisons fail
	// with a readable message and do not read a null name.
	static const char* parentName(scene::ISceneNode* n)
	{
		return n && n->getParent() && n->getParent()->getName() ? n->getParent()->getName() : "";
	}

	CCharacterCountingFactory Factory;
	std::unique_ptr<CCharacterTestApp> TestApp;
	CCharacterTestHost Host;
};

// A character with the model's public members reachable.
class CCharacterProbe : public CCharacter
{
public:
	using IAnimatedObject::m_Anim;
	using IAnimatedObject::m_pMeshNode;
};

TEST_F(CharacterModel, InitSetsIdleClipFlagsFacingAndShadowForFieldAndBattle)
{
	CCharacterProbe field;
	// Stale flags from an earlier use. Init must clear the bits 0x01, 0x02 and 0x08 and set 0x04,
	// yet leave 0x40 alone.
	field.m_uCharFlags = 0x0B | 0x40;
	init(field, false, CCharacter::KIND_PARTY, "zadozod");
	EXPECT_STREQ(field.GetPlayAniName(), "normal_idle");
	EXPECT_EQ(field.m_strIdleName, "normal_idle");
	EXPECT_EQ(field.m_strAniSetName, "normal_idle");
	EXPECT_EQ(field.m_uCharFlags, 0x04u | 0x40u) << "0x01, 0x02, 0x08 and 0x10 cleared, 0x40 kept";
	EXPECT_EQ(field.m_uCurFieldAnim, 13u);
	EXPECT_EQ(field.m_vDir, vector3df(1, 0, 0));
	ASSERT_TRUE(field.m_Shadow);
	// The shadow hangs at the scene root beside the model, not below it, so it has to be placed
	// separately.
	EXPECT_EQ(field.m_Shadow->GetMeshNode()->getParent(), Scene->getRootSceneNode());
	EXPECT_EQ(field.GetMeshNode()->getParent(), Scene->getRootSceneNode());
	EXPECT_EQ(field.m_vecDetails.size(), 1u);
	// Level 0 of the details is the character itself.
	EXPECT_EQ(field.m_vecDetails[0], &field);

	// The boss copy of shira carries the bow kept for shira, its blank looked up as "_".
	Host.LeftWeapons["shira"] = "Moon Bow";
	CCharacterProbe boss;
	boss.m_uCharFlags = 0x0B;
	// The prefix is dropped to find the record of "shira". Battle also differs from the field in
	// the idle clip and in the flag 0x10, giving 0x14.
	init(boss, true, CCharacter::KIND_FIGHTER, "shadow_shira");
	EXPECT_STREQ(boss.GetPlayAniName(), "battle_idle");
	EXPECT_EQ(boss.m_strIdleName, "battle_idle");
	EXPECT_EQ(boss.m_uCharFlags, 0x14u);
	EXPECT_EQ(boss.m_uCurFieldAnim, 3u);
	EXPECT_EQ(boss.m_strWeaponName, "Moon Bow");
	ASSERT_NE(boss.m_pWeaponNode, nullptr);
	EXPECT_STREQ(parentName(boss.m_pWeaponNode), "Bip01_R_Hand");
	EXPECT_NE(boss.m_pWeaponNode->getSceneNodeFromName("bow"), nullptr);

	// Shadows off, or no "shadow" entry: no shadow.
	Host.Shadows = false;
	CCharacterProbe plain;
	init(plain, false, CCharacter::KIND_NPC, "villager");
	EXPECT_FALSE(plain.m_Shadow);

	// Giving the shadow back finishes it for the pool.
	CEffect* shadow = field.m_Shadow.get();
	field.UnInit();
	EXPECT_FALSE(field.m_Shadow);
	EXPECT_TRUE(shadow->m_bFinished);
	EXPECT_EQ(shadow->m_nLoopCount, 0);
}

TEST_F(CharacterModel, ClearMeshAniLeavesNoModelAndNoDetails)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "hero");
	c.AddDetails(1, Driver, &Factory, Scene, characterModel("hero_lod1").c_str(), characterModel("hero_lod1").c_str());
	// Level 1 is the shown one when the model is cleared. The fresh Init below must fall back to
	// the character's own mesh and not look for a detail that is gone.
	c.SetDetails(1);
	EXPECT_EQ(c.GetMeshNode(), c.m_vecDetails[1]->GetMeshNode());
	c.ClearMeshAni();
	EXPECT_EQ(c.GetMeshNode(), nullptr);
	EXPECT_TRUE(c.m_vecDetails.empty());
	EXPECT_FALSE(c.m_Shadow);
	init(c, false, CCharacter::KIND_PARTY, "hero");
	EXPECT_NE(c.GetMeshNode(), nullptr);
	EXPECT_EQ(c.GetMeshNode(), c.m_pMeshNode);
}

TEST_F(CharacterModel, ABlankInTheItemNameBecomesAnUnderscore)
{
	EXPECT_EQ(CCharacter::ConvertItemName_BlankToUnderbar("Old Sword"), "Old_Sword");
	// Blanks are replaced one for one, so two in a row give two underscores, and those at either
	// end are kept. A null name gives an empty string.
	EXPECT_EQ(CCharacter::ConvertItemName_BlankToUnderbar(" a  b "), "_a__b_");
	EXPECT_EQ(CCharacter::ConvertItemName_BlankToUnderbar(nullptr), "");

	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "taric");
	// The name keeps its blank as the player sees it; the lookup under "Old_Sword" happens inside
	// SetWeapon.
	c.m_strWeaponName = "Old Sword";
	c.SetWeapon("taric", true, "");
	ASSERT_NE(c.m_pWeaponNode, nullptr);
	EXPECT_STREQ(parentName(c.m_pWeaponNode), "Bip01_L_Forearm");
}

TEST_F(CharacterModel, ZadozodDrawsAndSheathesWithTheHandAndBackModels)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "zadozod");
	c.m_strWeaponName = "Old Sword";
	// The flag tells drawn from sheathed: false looks up "Old_Sword_back" for the spine, true
	// "Old_Sword_hand" for the right hand.
	c.SetWeapon("zadozod", false, "");
	ASSERT_NE(c.m_pWeaponNode, nullptr);
	EXPECT_STREQ(parentName(c.m_pWeaponNode), "Bip01_Spine1");
	EXPECT_NE(c.m_pWeaponNode->getSceneNodeFromName("sword_back"), nullptr);
	c.SetWeapon("zadozod", true, "");
	EXPECT_STREQ(parentName(c.m_pWeaponNode), "Bip01_R_Hand");
	EXPECT_NE(c.m_pWeaponNode->getSceneNodeFromName("sword_hand"), nullptr);
	EXPECT_EQ(node(c, "Bip01_Spine1")->getSceneNodeFromName("sword_back"), nullptr) << "the sheathed model left";

	// Without a "_back" entry, sheathing changes nothing.
	c.m_strWeaponName = "Moon Bow";
	scene::ISceneNode* drawn = c.m_pWeaponNode;
	c.SetWeapon("zadozod", false, "");
	EXPECT_EQ(c.m_pWeaponNode, drawn);
	EXPECT_STREQ(parentName(drawn), "Bip01_R_Hand");
}

TEST_F(CharacterModel, AWeaponModelIsBuiltOnceAndReusedOnEveryAttach)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "zadozod");
	c.m_strWeaponName = "Old Sword";
	const int before = Factory.Scenes;
	// Six attaches with two different models must cost two builds. A build per attach would show
	// up here as 6.
	for (int i = 0; i < 3; ++i)
	{
		c.SetWeapon("zadozod", true, "");
		c.SetWeapon("zadozod", false, "");
	}
	EXPECT_EQ(Factory.Scenes - before, 2) << "one build of the hand model and one of the back model";
	EXPECT_EQ(c.GetWeaponModelBuilds(), 2u);

	// The fighter's attach and detach events move one model between hand and ground.
	c.AttachWeapon(true);
	scene::ISceneNode* weapon = c.m_pWeaponNode;
	ASSERT_NE(weapon, nullptr);
	EXPECT_STREQ(parentName(weapon), "Bip01_R_Hand");
	// The first attach through this path may build a model of its own, so counting starts after
	// it.
	const int afterFirst = Factory.Scenes;
	for (int i = 0; i < 4; ++i)
	{
		c.AttachWeapon(false);
		EXPECT_STREQ(parentName(c.m_pWeaponNode), "ground");
		c.AttachWeapon(true);
		EXPECT_STREQ(parentName(c.m_pWeaponNode), "Bip01_R_Hand");
	}
	EXPECT_EQ(Factory.Scenes, afterFirst);
	EXPECT_EQ(c.m_pWeaponNode, weapon);
	// No child left on the ground node and one in the hand: the model was moved, and neither
	// copied nor left hanging in both places.
	EXPECT_EQ(node(c, "ground")->getChildren().size(), 0u);
	EXPECT_EQ(node(c, "Bip01_R_Hand")->getChildren().size(), 1u);
}

TEST_F(CharacterModel, TheCyborgShowsItsClawsWithoutAWeaponAndTheWeaponsNodesWithOne)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "cyborg", "cyborg");
	const char* all[] = {"electronic_claw_l", "electronic_claw_r", "electronic_claw_l_kal", "electronic_claw_r_kal",
	                     "light_blade_l",     "light_blade_r",     "light_blade_l_kal",     "light_blade_r_kal",
	                     "tgsuzangchi_l",     "tgsuzangchi_r",     "tgsuzangchi_l_kal",     "tgsuzangchi_r_kal"};
	for (const char* name : all)
		ASSERT_NE(node(c, name), nullptr) << name;
	struct SCase
	{
		const char* Weapon;
		const char* Shown;
	} cases[] = {{"", "electronic_claw"}, {"Light Blade", "light_blade"}, {"No Such Blade", nullptr}};
	// An empty weapon name shows the claws, a known one the nodes its dictionary entries name, and
	// an unknown one hides all of them.
	for (const SCase& k : cases)
	{
		c.m_strWeaponName = k.Weapon;
		c.SetWeapon("cyborg", true, "");
		for (const char* name : all)
		{
			// Compares by prefix, so the "_kal" nodes must be shown and hidden together with their
			// plain partners.
			const bool shown = k.Shown && std::string(name).compare(0, std::strlen(k.Shown), k.Shown) == 0;
			EXPECT_EQ(node(c, name)->isVisible(), shown) << "weapon '" << k.Weapon << "', node " << name;
		}
	}
	// The cyborg's weapons are parts of its body, so no separate model gets attached.
	EXPECT_EQ(c.m_pWeaponNode, nullptr);
}

TEST_F(CharacterModel, DetailLevelsSwitchTheShownModelAndCarryTheClipOver)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "hero");
	for (unsigned i = 1; i <= 2; ++i)
	{
		const std::string file = characterModel("hero_lod" + std::to_string(i));
		c.AddDetails(i, Driver, &Factory, Scene, file.c_str(), file.c_str());
	}
	ASSERT_EQ(c.m_vecDetails.size(), 3u);
	scene::ISceneNode* own = c.m_pMeshNode;
	scene::ISceneNode* last = c.m_vecDetails[2]->GetMeshNode();
	ASSERT_NE(last, nullptr);
	EXPECT_FALSE(last->isVisible());
	// A clip other than idle and a time other than 0, so that a level which merely started its
	// default clip would be noticed.
	c.PlayAnimation_Script("walk", true);
	c.Update(300);
	c.Update(300);
	const int time = c.GetAnim().m_nTime;

	// The asked level is kept as 5, but the coarsest model there is, level 2, gets shown. It takes
	// over clip and time, so the change is not seen as a jump.
	c.SetDetails(5);
	EXPECT_EQ(c.m_uDetailLevel, 5u);
	EXPECT_EQ(c.GetMeshNode(), last);
	EXPECT_TRUE(last->isVisible());
	EXPECT_FALSE(own->isVisible());
	EXPECT_STREQ(c.m_vecDetails[2]->GetPlayAniName(), "walk");
	EXPECT_EQ(c.m_vecDetails[2]->GetAnim().m_nTime, time);
	c.SetDetails(5);
	EXPECT_EQ(c.GetMeshNode(), last);

	// Advances the shown detail alone. The way back to level 0 must therefore bring its later time
	// along, not the one the own model stopped at.
	c.m_vecDetails[2]->UpdateAnim(100);
	const int lowTime = c.m_vecDetails[2]->GetAnim().m_nTime;
	c.SetDetails(0);
	EXPECT_EQ(c.GetMeshNode(), own);
	EXPECT_TRUE(own->isVisible());
	EXPECT_FALSE(last->isVisible());
	EXPECT_STREQ(c.GetPlayAniName(), "walk");
	EXPECT_EQ(c.GetAnim().m_nTime, lowTime);
}

TEST_F(CharacterModel, ADetailLevelWithoutAModelIsPassedOver)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "hero");
	const std::string missing = characterModel("no_such_lod");
	const std::string lod2 = characterModel("hero_lod2");
	// Level 1 gets an entry whose model failed to load, and adding level 3 leaves slot 2 null.
	// SetDetails has to cope with both kinds of gap.
	c.AddDetails(1, Driver, &Factory, Scene, missing.c_str(), missing.c_str());
	c.AddDetails(3, Driver, &Factory, Scene, lod2.c_str(), lod2.c_str());
	ASSERT_EQ(c.m_vecDetails.size(), 4u);
	EXPECT_EQ(c.m_vecDetails[2], nullptr);
	scene::ISceneNode* own = c.m_pMeshNode;

	for (unsigned level : {1u, 2u})
	{
		c.SetDetails(level);
		EXPECT_EQ(c.GetMeshNode(), own) << "level " << level;
		EXPECT_TRUE(own->isVisible());
	}
	c.SetDetails(3);
	EXPECT_EQ(c.GetMeshNode(), c.m_vecDetails[3]->GetMeshNode());
	// From 2 the search passes the null slot and the empty level 1 and ends at the character
	// itself.
	c.SetDetails(2);
	EXPECT_EQ(c.GetMeshNode(), own) << "the next finer level with a model";
}

TEST_F(CharacterModel, AutoSetLoopKnowsExactlyTheLoopingClips)
{
	const char* loops[] = {"move",  "battle_idle", "normal_idle", "dash", "skill_braver02", "backdash", "bstep",
	                       "fstep", "lstep",       "rstep",       "attack_ready_idle", "walk", "run"};
	for (const char* name : loops)
		EXPECT_TRUE(CCharacter::AutoSetLoop(name)) << name;
	// The comparison is exact: a capital, a trailing blank or a longer name that contains a known
	// one does not count as looping.
	for (const char* name : {"attack", "none", "Move", "", "walk ", "attack_idle"})
		EXPECT_FALSE(CCharacter::AutoSetLoop(name)) << name;
}

TEST_F(CharacterModel, FieldClipsFollowTheMovement)
{
	struct SCase
	{
		int State;
		vector3df Target;
		// The clip follows from the angle between movement and facing (1, 0, 0). Ahead gives
		// "move" and sideways the idle clip, while straight back gives "bstep" in state 11 and
		// idle in state 8.
		const char* Clip;
	} cases[] = {{8, vector3df(500, 0, 0), "move"},
	             {8, vector3df(-500, 0, 0), "normal_idle"},
	             {11, vector3df(-500, 0, 0), "bstep"},
	             {8, vector3df(0, 500, 0), "normal_idle"}};
	for (const SCase& k : cases)
	{
		Host.State = k.State;
		CCharacterProbe c;
		init(c, false, CCharacter::KIND_PARTY, "hero");
		c.SetDir(vector3df(1, 0, 0));
		// MoveToKeepDir leaves the facing alone; a plain MoveTo would turn the character and make
		// the movement a forward one.
		c.MoveToKeepDir(k.Target);
		for (int frame = 0; frame < 3; ++frame)
			c.Update(33);
		EXPECT_STREQ(c.GetPlayAniName(), k.Clip) << "state " << k.State << " target " << k.Target.X << "," << k.Target.Y;
	}
	Host.State = 8;

	// A custom animation file freezes the field clips; a non-player character chasing too.
	CCharacterProbe custom;
	init(custom, false, CCharacter::KIND_PARTY, "hero");
	// Set after Init, once the idle clip is running, so what is tested is that Update leaves that
	// clip in place.
	custom.m_uCharFlags |= CCharacter::CF_CUSTOM_ANI;
	custom.MoveTo(vector3df(500, 0, 0));
	CCharacterProbe chaser;
	init(chaser, false, CCharacter::KIND_NPC, "wolf");
	chaser.m_nPursuitState = 1;
	chaser.MoveTo(vector3df(500, 0, 0));
	for (int frame = 0; frame < 5; ++frame)
	{
		custom.Update(33);
		chaser.Update(33);
	}
	EXPECT_STREQ(custom.GetPlayAniName(), "normal_idle");
	EXPECT_STREQ(chaser.GetPlayAniName(), "normal_idle");
	EXPECT_NE(custom.m_vMoveVelocity, vector3df(0, 0, 0)) << "it walks all the same";
}

TEST_F(CharacterModel, ClipSetsAndScriptClipsHandOverAtTheirEnd)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "hero");
	// "none" stands for no clip of its own, so the idle clip is used while the character walks the
	// 300 units.
	c.PlayAnimationSet(vector3df(300, 0, 0), "none", true, 1.0f);
	EXPECT_STREQ(c.GetPlayAniName(), "normal_idle");
	EXPECT_EQ(c.m_strAniSetName, "normal_idle");
	EXPECT_TRUE(c.m_uMoveMode & CMovement::MOVE_TO_TARGET);

	// A target this near is stored but not walked to: the position stays at the origin and the
	// clip starts on the spot.
	c.PlayAnimationSet(vector3df(10, 0, 0), "attack", false, 1.0f);
	EXPECT_TRUE(c.m_uMoveMode & CMovement::MOVE_STOP) << "10 units away is no walk";
	EXPECT_EQ(c.m_vTargetPos, vector3df(10, 0, 0));
	EXPECT_EQ(c.m_vPos, vector3df(0, 0, 0));
	EXPECT_STREQ(c.GetPlayAniName(), "attack");
	EXPECT_EQ(c.m_uCharFlags & CCharacter::CF_ANISET_RUNNING, 1u);

	// A script clip without loop: "attack" hands over to "attack_idle", "bstep" (no variant)
	// to the idle clip; the script flag is cleared either way.
	struct SCase
	{
		const char* Clip;
		const char* After;
	} cases[] = {{"attack", "attack_idle"}, {"bstep", "normal_idle"}};
	for (const SCase& k : cases)
	{
		c.PlayAnimation_Script(k.Clip, false);
		// Without loop the script flag 0x02 is on and the loop flag 0x04, which Init had set, is
		// off.
		EXPECT_EQ(c.m_uCharFlags & (CCharacter::CF_SCRIPT_ANI | CCharacter::CF_SCRIPT_LOOP), 0x02u);
		// Ends as soon as the clip changes; the limit of 30 frames, about a second, keeps a clip
		// that does not hand over from hanging the test.
		for (int frame = 0; frame < 30 && std::string(c.GetPlayAniName()) == k.Clip; ++frame)
			c.Update(33);
		EXPECT_STREQ(c.GetPlayAniName(), k.After) << k.Clip;
		EXPECT_EQ(c.m_uCharFlags & (CCharacter::CF_SCRIPT_ANI | CCharacter::CF_ANISET_RUNNING), 0u) << k.Clip;
	}
}

TEST_F(CharacterModel, AScriptedWalkReturnsToIdleWhenItArrives)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "hero");
	c.PlayAnimation_PosDirSpeed(vector3df(50, 0, 0), "walk", 2.0f, false, true);
	EXPECT_EQ(c.m_uCharFlags & CCharacter::CF_SCRIPT_MOVE, CCharacter::CF_SCRIPT_MOVE);
	EXPECT_EQ(c.m_fScriptSpeed, 2.0f);
	EXPECT_STREQ(c.GetPlayAniName(), "walk");
	// Runs until the arrival clears the script move flag. The idle clip and the zero velocity have
	// to come with it, or the character would walk on the spot or slide on.
	for (int frame = 0; frame < 20 && (c.m_uCharFlags & CCharacter::CF_SCRIPT_MOVE); ++frame)
		c.Update(33);
	EXPECT_EQ(c.m_uCharFlags & CCharacter::CF_SCRIPT_MOVE, 0u);
	EXPECT_STREQ(c.GetPlayAniName(), "normal_idle");
	EXPECT_EQ(c.m_vMoveVelocity, vector3df(0, 0, 0));
}

TEST_F(CharacterModel, WaitingScriptsHearTheArrivalAndTheClipEnd)
{
	CObjectEventListener* listener = CObjectEventListener::GetInstance();
	// The listener is shared by all tests, so waiters and counts from earlier ones are dropped
	// before GetRaisedCount is compared with exact numbers.
	listener->CleanUp();
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "hero");
	// Only the address of a waiting coroutine matters to the listener.
	int waiter = 0;
	CLuaObj* script = reinterpret_cast<CLuaObj*>(&waiter);
	listener->AddListener_OnMove(script, LuaGlue::ObjectIndex(&c));
	listener->AddListener_OnAniCallback(script, LuaGlue::ObjectIndex(&c), "AnimEnd");
	// 20 units are covered within a single update, which raises the move waiter and leaves the
	// clip waiter pending.
	c.MoveTo(vector3df(20, 0, 0));
	c.Update(33);
	EXPECT_EQ(listener->GetRaisedCount(), 1u) << "the move finished";
	c.PlayAnimation_Script("attack", false);
	for (int frame = 0; frame < 30 && listener->GetRaisedCount() < 2; ++frame)
		c.Update(33);
	EXPECT_EQ(listener->GetRaisedCount(), 2u) << "the clip ended";
	// The waiters refer to a local variable and must be gone before it is.
	listener->CleanUp();
}

TEST_F(CharacterModel, ABattleArrivalPlacesBodyAndModelAtOnce)
{
	CCharacterProbe c;
	init(c, true, CCharacter::KIND_FIGHTER, "wolf");
	// The physics body lies 50 above the feet: with the character at z = 10 the body is at 60,
	// while the model stays at 10.
	c.m_fHeightOffset = 50;
	c.SetPos(vector3df(0, 0, 10));
	c.MoveTo(vector3df(20, 20, 10));
	c.Update(33);
	EXPECT_EQ(c.m_vPos, vector3df(20, 20, 10));
	EXPECT_EQ(c.m_vPosition, vector3df(20, 20, 60));
	EXPECT_EQ(c.GetMeshNode()->getPosition(), vector3df(20, 20, 10));
	EXPECT_STREQ(c.GetPlayAniName(), "battle_idle") << "no field clips in battle";
}

TEST_F(CharacterModel, ThePhysicsVelocityDampsCapsTheFallAndDoesNotCreep)
{
	CCharacterProbe c;
	// A push this small is dropped altogether, and the push itself is used up by the step.
	c.m_vPush = vector3df(0.5f, 0.5f, 0);
	c.UpdatePhysics(33);
	EXPECT_EQ(c.m_vVelocity, vector3df(0, 0, 0));
	EXPECT_EQ(c.m_vPush, vector3df(0, 0, 0));

	c.m_vMoveVelocity = vector3df(10, 0, 0);
	c.m_vSteadyForce = vector3df(0, 0, -9.8f);
	c.UpdatePhysics(10);
	// Damping keeps 0.9 of the sum: 10 becomes 9 sideways, and the steady force counts twice, -9.8
	// * 2 * 0.9 = -17.64.
	EXPECT_FLOAT_EQ(c.m_vVelocity.X, 9.0f);
	EXPECT_FLOAT_EQ(c.m_vVelocity.Z, -9.8f * 2 * 0.9f);
	// Enough steps for the fall to reach its limit of -60; the result is also fed back as the move
	// velocity for the next step.
	for (int i = 0; i < 20; ++i)
		c.UpdatePhysics(10);
	EXPECT_FLOAT_EQ(c.m_vVelocity.Z, -60.0f);
	EXPECT_EQ(c.m_vMoveVelocity, c.m_vVelocity);
}

TEST_F(CharacterModel, ARestingBodyCarriesNoFallAndASlowPushWakesIt)
{
	// A body resting on the ground for a while (its sweep is skipped), then pushed at a slow
	// speed: the push gives it a velocity that wakes the sweep.
	CCharacterProbe c;
	c.m_vSteadyForce = vector3df(0, 0, -9.8f);
	c.m_bResting = true;
	// The steady downward force acts for 60 frames. If a resting body gathered that speed, it
	// would shoot down on waking.
	for (int i = 0; i < 60; ++i)
		c.Update(16);
	EXPECT_EQ(0.0f, c.m_vMoveVelocity.Z);
	c.SetSpeed(1.2f, 1.2f);
	c.SetPosAdd(vector3df(0, 1, 0));
	c.Update(16);
	// Squared, so the sign does not matter; what counts is a speed large enough to end the rest.
	EXPECT_GT(c.m_vVelocity.Y * c.m_vVelocity.Y, 0.5f);
	// A falling body that is not resting keeps its fall.
	c.m_bResting = false;
	c.UpdatePhysics(16);
	EXPECT_LT(c.m_vMoveVelocity.Z, 0.0f);
}

TEST_F(CharacterModel, TheModelTurnsToTheFacingAndFollowsThePhysicsBody)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "hero");
	const float pi = 3.14159265f;
	struct SCase
	{
		vector3df Facing;
		// Heading 0 is the facing (0, -1, 0). A facing straight up has no heading in the plane,
		// and the last row fixes that it is treated like (-1, 0, 0).
		float Heading;
	} cases[] = {{vector3df(0, -1, 0), 0}, {vector3df(1, 0, 0), 1.5f * pi}, {vector3df(0, 1, 0), pi},
	             {vector3df(-1, 0, 0), 0.5f * pi}, {vector3df(0, 0, 1), 0.5f * pi}};
	for (const SCase& k : cases)
	{
		c.m_vDir = k.Facing;
		c.RefreshVisual_Rot();
		// q and -q are the same turn.
		const core::quaternion q = c.GetMeshNode()->getRotation();
		EXPECT_NEAR(q.X * q.X + q.Y * q.Y, 0, 1e-10);
		// This is the dot product with the expected turn about z. Its absolute value is 1 when
		// both are the same rotation, whichever sign the quaternion has.
		EXPECT_NEAR(std::fabs(q.Z * std::sin(k.Heading / 2) + q.W * std::cos(k.Heading / 2)), 1, 1e-5)
			<< k.Facing.X << "," << k.Facing.Y << "," << k.Facing.Z;
	}

	c.m_fHeightOffset = 50;
	c.m_bResting = true;
	// Placing the character lifts the body by the offset, from 30 to 80, puts the model at the
	// feet and ends the rest so that the ground is looked for again.
	c.SetPos(vector3df(10, 20, 30));
	EXPECT_EQ(c.m_vPosition, vector3df(10, 20, 80));
	EXPECT_FALSE(c.m_bResting);
	EXPECT_EQ(c.GetMeshNode()->getPosition(), vector3df(10, 20, 30));
	c.m_vVelocity = vector3df(3, 4, -5);
	// The way back subtracts the offset: a body at 160 gives feet at 110. The downward part of the
	// velocity is dropped on contact, and the speed along x and y is kept.
	c.OnCollideUpdateResult(vector3df(40, 50, 160), 1, vector3df(0, 0, 1));
	EXPECT_EQ(c.m_vPos, vector3df(40, 50, 110));
	EXPECT_EQ(c.m_vMoveVelocity, vector3df(3, 4, 0));
	EXPECT_EQ(c.GetMeshNode()->getPosition(), vector3df(40, 50, 110));
	// With the lock on, the body may still move but the model stays where it was last put.
	c.m_bVisualLock = true;
	c.OnCollideUpdateResult(vector3df(0, 0, 50), 1, vector3df(0, 0, 1));
	EXPECT_EQ(c.GetMeshNode()->getPosition(), vector3df(40, 50, 110)) << "the lock keeps the model";
}

class CharacterBlobShadow : public CharacterModel
{
protected:
	//! A ground plane z = slope * y over the area around the origin.
	void ground(float slope)
	{
		// Two triangles that share a diagonal make a square of 2000 by 2000. Beyond it a downward
		// ray finds nothing, which the slope test relies on.
		std::vector<COctree::_Triangle> ts;
		const float x0 = -1000, x1 = 1000, y0 = -1000, y1 = 1000;
		ts.push_back({vector3df(x0, y0, slope * y0), vector3df(x0, y1, slope * y1), vector3df(x1, y0, slope * y0), 0});
		ts.push_back({vector3df(x1, y1, slope * y1), vector3df(x1, y0, slope * y0), vector3df(x0, y1, slope * y1), 0});
		World.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));
		CMovement::SetPhysicalWorld(&World);
	}
	// CMovement holds a pointer to this once ground() has run; the inherited TearDown clears it
	// before the world dies.
	CPhysicalWorld World;
};

TEST_F(CharacterBlobShadow, OnlyMovingFieldCharactersAndBattleCharactersCastTheShadowRay)
{
	ground(0);
	CCharacterProbe field, fighter;
	init(field, false, CCharacter::KIND_PARTY, "hero");
	init(fighter, true, CCharacter::KIND_FIGHTER, "wolf");
	for (CCharacterProbe* c : {&field, &fighter})
	{
		c->SetPos(vector3df(30, 40, 0));
		c->m_bResting = true;
		// A place the shadow cannot reach by itself, so an unchanged position proves that no ray
		// moved it.
		c->m_Shadow->GetMeshNode()->setPosition(vector3df(7, 7, 77));
		c->Update(33);
	}
	EXPECT_EQ(field.m_Shadow->GetMeshNode()->getPosition(), vector3df(7, 7, 77)) << "at rest in the field: no ray";
	// In battle the shadow is placed even at rest, 5 above the ground at z = 0 so that it does not
	// sink into it.
	EXPECT_EQ(fighter.m_Shadow->GetMeshNode()->getPosition(), vector3df(30, 40, 5));

	field.m_bResting = false;
	field.Update(33);
	EXPECT_EQ(field.m_Shadow->GetMeshNode()->getPosition(), vector3df(30, 40, 5));
	const core::quaternion flat = field.m_Shadow->GetMeshNode()->getRotation();
	EXPECT_EQ(flat.W, 1.0f);

	// A hidden field character keeps its shadow where it was.
	field.GetMeshNode()->setVisible(false);
	field.m_Shadow->GetMeshNode()->setPosition(vector3df(7, 7, 77));
	field.Update(33);
	EXPECT_EQ(field.m_Shadow->GetMeshNode()->getPosition(), vector3df(7, 7, 77));
}

TEST_F(CharacterBlobShadow, TheShadowLiesOnTheSlopeAndKeepsItsHeightOverNothing)
{
	ground(-0.75f);
	CCharacterProbe c;
	init(c, true, CCharacter::KIND_FIGHTER, "wolf");
	c.SetPos(vector3df(30, 40, 100));
	c.UpdateShadow();
	scene::ISceneNode* shadow = c.m_Shadow->GetMeshNode();
	const vector3df p = shadow->getPosition();
	EXPECT_NEAR(p.X, 30, 1e-3);
	EXPECT_NEAR(p.Y, 40, 1e-3);
	EXPECT_NEAR(p.Z, -30 + 5, 1e-3) << "5 above the ground at z = -0.75 y";
	// The ground normal is (0, 0.6, 0.8), which leans from z by acos(0.8), about 36.9 degrees. A
	// quaternion holds half the angle, about 18.4.
	const float half = std::acos(0.8f) / 2;
	const core::quaternion q = shadow->getRotation();
	EXPECT_NEAR(q.X, std::sin(half), 1e-5) << "about the axis (1, 0, 0)";
	EXPECT_NEAR(q.Y, 0, 1e-5);
	EXPECT_NEAR(q.Z, 0, 1e-5);
	EXPECT_NEAR(q.W, std::cos(half), 1e-5);

	// Outside the ground there is no hit: x and y follow the character, while the height of 33 and
	// the last tilt are kept.
	c.SetPos(vector3df(5000, 5000, 100));
	shadow->setPosition(vector3df(1, 2, 33));
	c.UpdateShadow();
	EXPECT_EQ(shadow->getPosition(), vector3df(5000, 5000, 33));
	EXPECT_NEAR(shadow->getRotation().X, std::sin(half), 1e-5) << "the rotation stays";
}

TEST_F(CharacterModel, FieldAnimationFilesArePreferredAndFallBackToTheGivenFile)
{
	struct SCase
	{
		const char* File;
		const char* Clip;
	} cases[] = {{"walker_ani", "field_walk"}, {"lone_ani", "lone_walk"}, {"hero", "walk"}};
	// "walker_ani" is swapped for its field file. "lone_ani" has none and "hero" does not follow
	// the naming, so both are loaded as given.
	for (const SCase& k : cases)
	{
		CCharacterProbe c;
		init(c, false, CCharacter::KIND_PARTY, "hero");
		c.m_uCharFlags |= CCharacter::CF_ANISET_RUNNING;
		c.LoadFieldAnimation(characterModel(k.File).c_str());
		EXPECT_TRUE(c.IsAnimationName(k.Clip)) << k.File;
		// Loading new clips ends a running clip set and turns looping on, which leaves 0x04 of the
		// two bits.
		EXPECT_EQ(c.m_uCharFlags & (CCharacter::CF_ANISET_RUNNING | CCharacter::CF_SCRIPT_LOOP), 0x04u);
	}
}

TEST_F(CharacterModel, EdmundCarriesTwoWeaponsAndSheathesByRemovingThem)
{
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "edmund");
	// His lookup adds "_Left" and "_Right" to the name, and the two models go to the hands of the
	// same side.
	c.m_strWeaponName = "Twin Fang";
	c.SetWeapon("edmund", true, "");
	ASSERT_NE(c.m_pWeaponNode, nullptr);
	ASSERT_NE(c.m_pWeaponNode2, nullptr);
	EXPECT_STREQ(parentName(c.m_pWeaponNode), "Bip01_L_Hand");
	EXPECT_STREQ(parentName(c.m_pWeaponNode2), "Bip01_R_Hand");
	c.SetVisibleWeapon(false);
	EXPECT_FALSE(c.m_pWeaponNode->isVisible());
	EXPECT_FALSE(c.m_pWeaponNode2->isVisible());
	// He has no models for the back, so sheathing takes both out of the hands and clears both
	// pointers. The models are kept all the same, and the next draw costs no build.
	c.SetWeapon("edmund", false, "");
	EXPECT_EQ(c.m_pWeaponNode, nullptr);
	EXPECT_EQ(c.m_pWeaponNode2, nullptr);
	EXPECT_EQ(node(c, "Bip01_L_Hand")->getChildren().size(), 0u);
	EXPECT_EQ(node(c, "Bip01_R_Hand")->getChildren().size(), 0u);
	const int scenes = Factory.Scenes;
	c.SetWeapon("edmund", true, "");
	EXPECT_EQ(Factory.Scenes, scenes) << "drawn again from the kept models";

	// A boss copy of a member who left without a weapon record carries nothing.
	CCharacterProbe boss;
	// The name leads to "zadozod", for whom the host has no record, so the boss must start with an
	// empty weapon name and not fail.
	init(boss, true, CCharacter::KIND_FIGHTER, "dark_zadozod");
	EXPECT_TRUE(boss.m_strWeaponName.empty());
	EXPECT_EQ(boss.m_pWeaponNode, nullptr);
}

TEST_F(CharacterModel, InitLodBuildsTheDictionarysLowerDetailModels)
{
	_CResourceElement lod;
	lod.name = "hero";
	lod.firstFile = characterModel("hero");
	// Level 0 describes the full model that Init has already loaded; InitLOD adds the entries from
	// 1 on.
	CResourceDic::GetInstance()->SetResourceLOD("hero", 0, lod);
	lod.firstFile = lod.secondFile = characterModel("hero_lod1");
	CResourceDic::GetInstance()->SetResourceLOD("hero", 1, lod);
	lod.firstFile = lod.secondFile = characterModel("hero_lod2");
	CResourceDic::GetInstance()->SetResourceLOD("hero", 2, lod);
	CCharacterProbe c;
	init(c, false, CCharacter::KIND_PARTY, "hero");
	c.InitLOD("hero");
	ASSERT_EQ(c.m_vecDetails.size(), 3u);
	for (unsigned i = 1; i < 3; ++i)
	{
		ASSERT_NE(c.m_vecDetails[i]->GetMeshNode(), nullptr);
		EXPECT_EQ(c.m_vecDetails[i]->GetMeshNode()->getParent(), Scene->getRootSceneNode());
		// The lower levels are built in advance and stay hidden, or they would be drawn on top of
		// the full model.
		EXPECT_FALSE(c.m_vecDetails[i]->GetMeshNode()->isVisible());
	}
	// A name without entries leaves the levels that are already there untouched.
	c.InitLOD("nobody");
	EXPECT_EQ(c.m_vecDetails.size(), 3u);
	// The skinned body takes the tint without harm (its material has no tint parameters).
	c.SetAmbientColor(vector3df(0.5f, 0.5f, 0.5f), vector3df(2, 1, 0));
}

TEST_F(CharacterModel, SoundHooksStopThenPlayOnce)
{
	CCharacterProbe c;
	c.Ani_PlaySound(7u);
	c.Ani_PlaySoundName("Sound_Step");
	c.Ani_PlaySound("ignored");
	// The overload that takes a text makes no sound at all, so "ignored" does not appear. The
	// other two stop the running sound first, which keeps sounds from piling up.
	EXPECT_EQ(Host.Sounds, (std::vector<std::string>{"stop", "id 7", "stop", "Sound_Step"}));
}

} // namespace
