// Combination animations over kvmodel fixtures made from glTF (tests/fixtures/combination_models.py):
// placeholders "hero" and "box" (plus a two-letter one and a non-placeholder), the camera node
// and the clips "together" (1 s; hero walks 100 along +x turning to +x, box 30 along +y) and
// "second" (0.5 s; hero 50 along -y, no turn); characters from tests/fixtures/gltf_character.py.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AnimatedObjectFixture.h"
#include "app/state/CBaseObjectIndex.h"
#include "collada/animation/STriggeredEvent.h"
#include "game/actors/CAnimationHelper.h"
#include "game/actors/CCharacter.h"
#include "game/actors/CMovement.h"
#include "game/data/CObjectEventListener.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "scene/ISceneNode.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using core::vector3df;

namespace
{

std::string comboFolder() { return test::ownName("combination"); }
std::string comboOnDisk(const std::string& name) { return KV_BINARY_DIR "/run/data/" + comboFolder() + "/" + name; }
// Gives the name the engine loads by, without the run/data prefix that comboOnDisk adds for shell
// commands.
std::string comboModel(const std::string& name) { return comboFolder() + "/" + name + ".bdae"; }
int comboRun(const std::string& command) { return std::system(command.c_str()); }

void expectComboNear(const vector3df& want, const vector3df& got, float tolerance = 0.05f)
{
	EXPECT_NEAR(want.X, got.X, tolerance);
	EXPECT_NEAR(want.Y, got.Y, tolerance);
	EXPECT_NEAR(want.Z, got.Z, tolerance);
}

// Builds the models once for the suite and gives each test a fresh scene and an empty object
// registry. Objects made by the helpers below are held in Owned until TearDown.
class CombinationAnimation : public actortest::ActorScene
{
protected:
	static void SetUpTestSuite()
	{
		// Leak detection is turned off for the tool because a leak report would change its exit
		// status and fail the assertions below.
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		const std::string script = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/combination_models.py";
		ASSERT_EQ(0, comboRun("mkdir -p '" + comboOnDisk("") + "'"));
		ASSERT_EQ(0, comboRun(script + " gltf '" + comboOnDisk("") + "'"));
		// The character shares the clip name "together" with the combination but has no "second",
		// so tests can tell a matching clip from a missing one.
		ASSERT_EQ(0, comboRun("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_character.py character '" +
		                      comboOnDisk("hero.gltf") + "' --clips normal_idle=1000,together=1000,move=1000"));
		for (const char* name : {"combination", "combination_still", "hero"})
		{
			const std::string gltf = comboOnDisk(std::string(name) + ".gltf");
			const std::string xml = comboOnDisk(std::string(name) + ".xml");
			ASSERT_EQ(0, comboRun(kvmodel + " import '" + gltf + "' '" + xml + "' > /dev/null"));
			// The properties are patched into the XML after the import writes it and before the
			// build reads it. The hero comes from the other script and skips this step.
			if (std::string(name) != "hero")
			{
				ASSERT_EQ(0, comboRun(script + " props '" + gltf + "' '" + xml + "'"));
			}
			ASSERT_EQ(0, comboRun(kvmodel + " build '" + xml + "' '" + comboOnDisk(std::string(name) + ".bdae") +
			                      "' > /dev/null"));
		}
	}

	static void TearDownTestSuite() { comboRun("rm -rf '" + comboOnDisk("") + "'"); }

	void SetUp() override
	{
		ActorScene::SetUp();
		CBaseObjectIndex::GetInstance()->Clear();
	}

	void TearDown() override
	{
		// Movement keeps a plain pointer to the world, so it is cleared before World is destroyed
		// with the fixture.
		CMovement::SetPhysicalWorld(nullptr);
		// Undoes RegisterWithWorld, whose effect is global and would otherwise reach later tests.
		SetAnimationHelperCreator(nullptr);
		// Objects go before the scene and driver they were created with are torn down by the base
		// class.
		for (IReferencePointer* object : Owned)
			object->Release();
		Owned.clear();
		CObjectEventListener::GetInstance()->CleanUp();
		CBaseObjectIndex::GetInstance()->Clear();
		ActorScene::TearDown();
	}

	// Takes over the reference that creation gave the caller; TearDown gives it back with one
	// Release. A test that releases an object itself must take it out of Owned first.
	template <class T>
	T* own(T* object)
	{
		Owned.push_back(object);
		return object;
	}

	CAnimationHelper* combination(const char* model = "combination")
	{
		CAnimationHelper* helper = own(new CAnimationHelper());
		helper->Create(comboModel(model).c_str(), Driver, nullptr);
		return helper;
	}

	// Creates a map object registered under the name given, which is what BindActor looks up.
	CMapObject* crate(const char* name)
	{
		CMapObject* object = own(new CMapObject());
		object->Create(comboModel("combination").c_str(), Driver, nullptr);
		object->SetRegistBaseName(name);
		return object;
	}

	// Creates an NPC character from the hero model, used for both mesh and clips, and registers it
	// so that it can be bound by name.
	CCharacter* hero(const char* name)
	{
		CCharacter* character = own(new CCharacter());
		EXPECT_TRUE(character->Init(Driver, nullptr, Scene, comboModel("hero").c_str(), comboModel("hero").c_str(),
		                            false, CCharacter::KIND_NPC, name));
		character->SetRegistBaseName(name);
		return character;
	}

	//! One frame of the combination as the game runs it: the clip, then the actors.
	void step(CAnimationHelper& helper, int dt)
	{
		// This update may itself end the clip and set the actors down. Placing them again
		// afterwards would pull them back to their placeholders, hence the check that follows.
		helper.Update(dt);
		if (!helper.IsFinished())
			helper.UpdateCombination();
	}

	//! A floor at height z under the whole scene, grounding combination ends.
	void floorAt(float z)
	{
		// Two triangles sharing a diagonal make a square, both wound counter-clockwise as seen
		// from above.
		std::vector<COctree::_Triangle> ts;
		ts.push_back(COctree::_Triangle{vector3df(-5000, -5000, z), vector3df(5000, -5000, z),
		                                vector3df(5000, 5000, z), 0});
		ts.push_back(COctree::_Triangle{vector3df(-5000, -5000, z), vector3df(5000, 5000, z),
		                                vector3df(-5000, 5000, z), 0});
		World.reset(new CPhysicalWorld());
		World->CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));
		// Comes right after the new world is built, since resetting World has just destroyed the
		// one movement may still point to.
		CMovement::SetPhysicalWorld(World.get());
	}

	std::vector<IReferencePointer*> Owned;
	std::unique_ptr<CPhysicalWorld> World;
};

} // namespace

TEST_F(CombinationAnimation, CreateTakesPlaceholdersWithActorNamesOfThreeOrMoreAndDropsTheirFigures)
{
	CAnimationHelper* helper = combination();
	EXPECT_EQ(0x4000000Cu, helper->GetObjectType());
	EXPECT_EQ(0, helper->m_nFlags);
	EXPECT_FALSE(helper->IsFinished());
	ASSERT_NE(nullptr, helper->GetMeshNode());

	std::vector<std::string> actors;
	for (const auto& entry : helper->GetActorNodes())
		actors.push_back(entry.first);
	// The comparison depends on order, so it also fixes the iteration order, with box before hero.
	EXPECT_EQ((std::vector<std::string>{"box", "hero"}), actors);
	scene::ISceneNode* model = helper->GetMeshNode();
	// An actor is keyed by the name it plays, "hero", while the node it maps to is the placeholder
	// "ph_hero".
	EXPECT_EQ(model->getSceneNodeFromName("ph_hero"), helper->GetActorNodes().at("hero"));
	EXPECT_EQ(model->getSceneNodeFromName("ph_box"), helper->GetActorNodes().at("box"));
	EXPECT_EQ(nullptr, model->getSceneNodeFromName("hero_figure"));
	EXPECT_EQ(nullptr, model->getSceneNodeFromName("box_figure"));
	// Too short a name and a node of another type keep their figures.
	EXPECT_NE(nullptr, model->getSceneNodeFromName("ab_figure"));
	EXPECT_NE(nullptr, model->getSceneNodeFromName("plain_figure"));
	ASSERT_NE(nullptr, helper->GetCameraNode());
	EXPECT_EQ(model->getSceneNodeFromName("PlayerCamera_Default"), helper->GetCameraNode());
}

TEST_F(CombinationAnimation, AModelWithoutClipsSaysSoAndStartsNothing)
{
	pelune::test::LogCapture log;
	CAnimationHelper* helper = combination("combination_still");
	const std::string created = log.text();
	// Placeholders are collected even when the model has no clips, so binding still works and only
	// the start fails.
	EXPECT_EQ(2u, helper->GetActorNodes().size());

	CCharacter* actor = hero("still_hero");
	ASSERT_TRUE(helper->BindActor("hero", "still_hero"));
	log.clear();
	helper->StartAnimationHelper("together");
	const std::string started = log.text();
	EXPECT_NE(std::string::npos, created.find("Error : Animation data is not exist in BDAE file !! (" +
	                                          comboModel("combination_still") + ")\n"));
	EXPECT_NE(std::string::npos, started.find("Error : Animation Not Found !! (together)\n"));
	// A failed start must not lock the character, or nothing would later hand it back to its own
	// movement.
	EXPECT_FALSE(actor->m_bVisualLock);
	EXPECT_STREQ("normal_idle", actor->GetPlayAniName());

	log.clear();
	CAnimationHelper* missing = own(new CAnimationHelper());
	missing->Create("no_such_combination.bdae", Driver, nullptr);
	EXPECT_TRUE(log.contains("Error : Animation data is not exist in BDAE file !! (no_such_combination.bdae)",
	                         pelune::ELL_ERROR))
	    << log.text();
	EXPECT_TRUE(missing->GetActorNodes().empty());
	EXPECT_EQ(nullptr, missing->GetCameraNode());
	log.clear();
	missing->StartAnimationHelper("together");
	// Compares the whole log, so the error must be the only thing written.
	EXPECT_EQ("Error : Animation Not Found !! (together)\n", log.text());
	EXPECT_TRUE(log.contains("Animation Not Found", pelune::ELL_ERROR));
	// With no model loaded, both calls must simply do nothing.
	missing->UpdateCombination();
	missing->EndAnimation();
}

TEST_F(CombinationAnimation, BindingKeepsTheFirstObjectAndNeedsAnExistingOne)
{
	CAnimationHelper* helper = combination();
	CMapObject* first = crate("crate_first");
	CMapObject* second = crate("crate_second");
	EXPECT_TRUE(helper->BindActor("box", "crate_first"));
	EXPECT_FALSE(helper->BindActor("box", "crate_second"));
	// An actor that is already bound refuses a second object by index just as it does by name.
	EXPECT_FALSE(helper->BindActor("box", second->GetObjectIndex()));
	EXPECT_EQ(first->GetObjectIndex(), helper->GetBoundActors().at("box"));

	EXPECT_FALSE(helper->BindActor("hero", "nobody"));
	EXPECT_FALSE(helper->BindActor("hero", 0u));
	EXPECT_FALSE(helper->BindActor("hero", 100000u));
	// The object exists here, so it is the null actor name that is refused.
	EXPECT_FALSE(helper->BindActor(nullptr, "crate_first"));
	// Binding does not ask whether the model has such a placeholder. The count of two is box and
	// extra; the refused calls added nothing.
	EXPECT_TRUE(helper->BindActor("extra", second->GetObjectIndex()));
	EXPECT_EQ(2u, helper->GetBoundActors().size());
}

TEST_F(CombinationAnimation, RunningActorsFollowTheirPlaceholders)
{
	CAnimationHelper* helper = combination();
	CMapObject* box = crate("crate");
	CCharacter* actor = hero("walker");
	CMapObject* bystander = crate("bystander");
	ASSERT_TRUE(helper->BindActor("box", "crate"));
	ASSERT_TRUE(helper->BindActor("hero", "walker"));
	// This role has no placeholder in the model, so its object must stay where it is put on the
	// next line.
	ASSERT_TRUE(helper->BindActor("nobody_plays_me", "bystander"));
	bystander->m_vPosition = vector3df(7, 7, 7);
	// Hidden on purpose, so that the visibility check after the start proves that starting shows
	// the actor.
	actor->GetMeshNode()->setVisible(false);

	helper->StartAnimationHelper("together");
	EXPECT_FALSE(helper->IsFinished());
	EXPECT_TRUE(actor->m_bVisualLock);
	EXPECT_STREQ("together", actor->GetPlayAniName());
	EXPECT_STREQ("together", box->GetPlayAniName());
	EXPECT_TRUE(actor->GetMeshNode()->isVisible());

	// Half of the one-second clip: the hero has gone 50 of its 100 along x, and the box 15 of its
	// 30 along y from a start at 50, which gives 65.
	step(*helper, 500);
	expectComboNear(vector3df(50, 0, 30), actor->m_vPos);
	expectComboNear(vector3df(50, 0, 30), actor->GetMeshNode()->getPosition());
	// Turned 45 degrees from -y toward +x.
	expectComboNear(vector3df(0.70711f, -0.70711f, 0), actor->m_vDir, 1e-3f);
	expectComboNear(vector3df(50, 65, 0), box->m_vPosition);
	expectComboNear(vector3df(50, 65, 0), box->GetMeshNode()->getAbsolutePosition());
	EXPECT_EQ(vector3df(7, 7, 7), bystander->m_vPosition);

	// Stops at 990 ms, just short of the end, so the characters are still locked.
	step(*helper, 490);
	expectComboNear(vector3df(99, 0, 30), actor->m_vPos, 0.5f);
	// At 99% of the turn the angle is 89.1 degrees, so y is still about -0.016, which the wider
	// tolerance allows.
	expectComboNear(vector3df(1, 0, 0), actor->m_vDir, 2e-2f);
	EXPECT_TRUE(actor->m_bVisualLock);
}

TEST_F(CombinationAnimation, AnUnturnedPlaceholderFacesMinusY)
{
	CAnimationHelper* helper = combination();
	CCharacter* actor = hero("turner");
	// Facing +x beforehand means that the -y read below can only come from the placeholder.
	actor->SetDir(vector3df(1, 0, 0));
	ASSERT_TRUE(helper->BindActor("hero", "turner"));
	helper->StartAnimationHelper("second");
	step(*helper, 250);
	EXPECT_EQ(vector3df(0, -1, 0), actor->m_vDir);
	// Half of the 0.5 s clip covers half of its 50 units along -y.
	expectComboNear(vector3df(0, -25, 30), actor->m_vPos);
}

TEST_F(CombinationAnimation, AnUnknownClipPlaysTheFirstClipWhileActorsKeepTheirOwn)
{
	CAnimationHelper* helper = combination();
	CCharacter* actor = hero("keeper");
	ASSERT_TRUE(helper->BindActor("hero", "keeper"));
	helper->StartAnimationHelper("no_such_clip");
	// The helper falls back to its first clip, but the actor is asked for the unknown name, lacks
	// it and keeps its idle clip. It is locked all the same.
	EXPECT_STREQ("together", helper->GetAnimNameFromIndex(helper->GetAnim().m_nIndex));
	EXPECT_TRUE(actor->m_bVisualLock);
	EXPECT_STREQ("normal_idle", actor->GetPlayAniName());
}

TEST_F(CombinationAnimation, EndingSetsCharactersDownAtTheHigherOfGroundAndPlaceholderPlusHeight)
{
	struct Case
	{
		float floor;
		float expectedZ;
	};
	// The placeholder ends 30 above z 0; height offset 50.
	const Case cases[] = {{0.0f, 80.0f}, {150.0f, 160.0f}};
	for (const Case& c : cases)
	{
		floorAt(c.floor);
		CAnimationHelper* helper = combination();
		CCharacter* actor = hero("lander");
		CMapObject* box = crate("lander_box");
		actor->m_fHeightOffset = 50.0f;
		ASSERT_TRUE(helper->BindActor("hero", "lander"));
		ASSERT_TRUE(helper->BindActor("box", "lander_box"));
		helper->StartAnimationHelper("together");
		// Stays short of the clip's end, so it is the explicit EndAnimation below that sets the
		// character down.
		step(*helper, 990);
		const vector3df boxAt = box->m_vPosition;
		helper->EndAnimation();
		EXPECT_TRUE(helper->IsFinished());
		EXPECT_FALSE(actor->m_bVisualLock);
		// The expected x and y are read from the placeholder, because at 990 ms it has not quite
		// reached 100.
		const vector3df end = helper->GetActorNodes().at("hero")->getAbsolutePosition();
		expectComboNear(vector3df(end.X, end.Y, c.expectedZ), actor->m_vPos, 0.05f);
		EXPECT_EQ(boxAt, box->m_vPosition) << "map objects stay where they are";
		EXPECT_EQ(1u, helper->GetBoundActors().count("hero")) << "bindings stay";
		// The second case registers the same names again, so the first case's objects must be gone
		// and the registry empty before the names are looked up. Emptying Owned keeps TearDown
		// from releasing them twice.
		for (IReferencePointer* object : Owned)
			object->Release();
		Owned.clear();
		CBaseObjectIndex::GetInstance()->Clear();
	}
}

TEST_F(CombinationAnimation, ACombinationEndingByItselfReleasesItsCharacters)
{
	floorAt(0.0f);
	CAnimationHelper* helper = combination();
	CCharacter* actor = hero("released");
	ASSERT_TRUE(helper->BindActor("hero", "released"));
	helper->StartAnimationHelper("together");
	step(*helper, 600);
	ASSERT_TRUE(actor->m_bVisualLock);
	// The total of 1200 ms passes the end of the 1000 ms clip, so this step finishes the
	// combination without a call to EndAnimation.
	step(*helper, 600);
	EXPECT_TRUE(helper->IsFinished());
	EXPECT_FALSE(actor->m_bVisualLock);
	// The floor is at 0, so the placeholder's height of 30 plus the character's own offset
	// decides.
	expectComboNear(vector3df(100, 0, 30 + actor->m_fHeightOffset), actor->m_vPos, 0.5f);

	// The clip's end repeats every frame; the released character is not placed again.
	actor->SetPos(vector3df(-300, -300, 0));
	// The far position set just before would be overwritten if the end were handled a second time.
	step(*helper, 33);
	EXPECT_EQ(vector3df(-300, -300, 0), actor->m_vPos);

	// A later start plays the same actors again.
	helper->StartAnimationHelper("second");
	EXPECT_FALSE(helper->IsFinished());
	EXPECT_TRUE(actor->m_bVisualLock);
}

TEST_F(CombinationAnimation, TheIdleClipEndingBeforeAStartLeavesBoundActorsAlone)
{
	CAnimationHelper* helper = combination();
	CCharacter* actor = hero("waiting");
	actor->SetPos(vector3df(500, 500, 0));
	ASSERT_TRUE(helper->BindActor("hero", "waiting"));
	// Plays the clip directly instead of through StartAnimationHelper, so the combination has not
	// taken hold of its actors.
	helper->SetAnim("together", false);
	// Runs well past the one-second clip. The helper counts as finished, yet the bound character
	// is not set down at the placeholder.
	helper->Update(2000);
	EXPECT_TRUE(helper->IsFinished());
	EXPECT_EQ(vector3df(500, 500, 0), actor->m_vPos);
}

TEST_F(CombinationAnimation, ActorsGoneFromTheRegistryAreSkipped)
{
	CAnimationHelper* helper = combination();
	CMapObject* box = own(new CMapObject());
	box->Create(comboModel("combination_still").c_str(), Driver, nullptr);
	box->SetRegistBaseName("short_lived");
	ASSERT_TRUE(helper->BindActor("box", "short_lived"));
	// The box was the last object added, so this removes the fixture's claim on it and the Release
	// below is not repeated in TearDown.
	Owned.pop_back();
	box->Release();
	// A binding stores an object index, not a pointer, so starting, stepping and ending each have
	// to cope with an index that no longer finds anything.
	helper->StartAnimationHelper("together");
	step(*helper, 100);
	helper->EndAnimation();
	EXPECT_TRUE(helper->IsFinished());
}

TEST_F(CombinationAnimation, TheWorldCreatesTheFullObjectOnceRegistered)
{
	// Until the creator is registered, the factory gives a plain map object that carries the
	// helper's type but is not the full class.
	CMapObject* plain = own(CreateAnimationHelper());
	EXPECT_EQ(static_cast<u32>(GOT_ANIMATION_HELPER), plain->GetObjectType());
	EXPECT_EQ(nullptr, dynamic_cast<CAnimationHelper*>(plain));

	// Must come before the world adds the object, since the kind of object made depends on the
	// creator set at that moment.
	CAnimationHelper::RegisterWithWorld();
	CWorldMapManager world(App.get());
	CMapObject* made = world.AddMapObject(comboModel("combination").c_str(), GOT_ANIMATION_HELPER, "scripted_combo");
	CAnimationHelper* helper = dynamic_cast<CAnimationHelper*>(made);
	ASSERT_NE(nullptr, helper);
	EXPECT_EQ(2u, helper->GetActorNodes().size());
	// Adding under a name already in use returns the existing object instead of making a second
	// one.
	EXPECT_EQ(made, world.AddMapObject(comboModel("combination").c_str(), GOT_ANIMATION_HELPER, "scripted_combo"));
}
