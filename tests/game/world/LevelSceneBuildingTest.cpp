// Level building from kvmodel fixtures: the sorting of tagged nodes, the sky box, distance
// clipping, obstacles, map objects and battle zones, and the collision world of a model file.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "LevelFixture.h"
#include "game/data/VariableRes.h"
#include "game/world/CDynamicObstacle.h"
#include "game/world/CFrustumPotal.h"
#include "game/world/CMapObject.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CPotalRoom.h"
#include "game/world/CWorldMapManager.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;
using leveltest::model;

namespace
{

// Adds a lookup by node name to the level fixture. Each test keeps its world manager as a local,
// so it is destroyed before TearDown closes the scene it works on.
class LevelBuilding : public leveltest::LevelScene
{
protected:
	//! The level-object node of that name, or null.
	static scene::ISceneNode* named(const CWorldMapManager& world, const char* name)
	{
		// The first match wins, so a fixture should not give two level objects the same name.
		for (scene::ISceneNode* n : world.GetLevelObjectNodes())
			if (std::string(n->getName()) == name)
				return n;
		return nullptr;
	}
};

} // namespace

TEST_F(LevelBuilding, TaggedNodesAreSortedByTheirType)
{
	CWorldMapManager world(App.get());
	world.SetWorldMap(model("level_sorting").c_str(), nullptr);
	// Fatal, since the checks below mean nothing if the model did not build.
	ASSERT_NE(world.GetLevelRoot(), nullptr);
	// "obstacle skybox" is the sky box: "skybox" is looked for first.
	ASSERT_NE(world.GetSkyBox(), nullptr);
	EXPECT_STREQ(world.GetSkyBox()->getName(), "sky");
	// The sky box is taken out of the level's own tree and hung from the scene root, so its
	// position is given in world coordinates.
	EXPECT_EQ(world.GetSkyBox()->getParent(), Scene->getRootSceneNode());
	EXPECT_EQ(world.GetSkyBox()->getAutomaticCulling(), scene::EAC_OFF);
	// The half diagonal of the 200 x 100 x 50 box: its corners' distance from its middle.
	EXPECT_FLOAT_EQ(world.GetSkyBoxRadius(), std::sqrt(100.0f * 100.0f + 50.0f * 50.0f + 25.0f * 25.0f));
	ASSERT_EQ(world.GetObstacles().size(), 1u);
	EXPECT_EQ(world.GetObstacles()[0]->GetRegistBaseName(), "gate1");
	EXPECT_TRUE(world.GetObstacles()[0]->IsActive());
	// A box has six faces of two triangles each.
	EXPECT_EQ(world.GetObstacles()[0]->GetTriangles().size(), 12u);
	// The chest and the collision floor go to the level-object creation; the untyped node
	// goes nowhere.
	EXPECT_NE(named(world, "chest"), nullptr);
	EXPECT_NE(named(world, "ground"), nullptr);
	EXPECT_EQ(named(world, "untyped"), nullptr);
	// Together with the two lookups above, this shows that chest and ground are the only entries:
	// nodes sorted elsewhere must not turn up here too.
	EXPECT_EQ(world.GetLevelObjectNodes().size(), 2u);
	EXPECT_TRUE(world.GetRooms().empty());
	EXPECT_TRUE(world.GetPotals().empty());
}

TEST_F(LevelBuilding, ClippingGroupsHideTheirChildrenBeyondTheirDistance)
{
	CWorldMapManager world(App.get());
	world.SetWorldMap(model("level_sorting").c_str(), nullptr);
	const std::vector<CWorldMapManager::_ClipObj>& clips = world.GetClipList();
	ASSERT_EQ(clips.size(), 3u);
	std::vector<float> distances;
	for (const auto& c : clips)
		distances.push_back(c.fDistSQ);
	// Sorted, so the test does not depend on the order in which the nodes were found.
	std::sort(distances.begin(), distances.end());
	// Distances are stored squared: 500 * 500 = 250000.
	EXPECT_FLOAT_EQ(distances[0], 250000.0f);
	EXPECT_FLOAT_EQ(distances[1], 250000.0f);
	// No "dist": 6000 squared.
	EXPECT_FLOAT_EQ(distances[2], 36000000.0f);
	// far_a stands 100 from the origin, far_b 900.
	world.UpdateCameraClipping(vector3df(0, 0, 0));
	// Seen from the origin, far_a gives 100 * 100 = 10000, below its 250000, and stays visible;
	// far_b gives 900 * 900 = 810000 and is hidden. The third group has the wide default and stays
	// too.
	for (const auto& c : clips)
	{
		const std::string name = c.pNode->getName();
		EXPECT_EQ(c.pNode->isVisible(), name != "far_b") << name;
	}
	// far_a is 100 from the origin, so from here it is at least 900 away in whichever direction it
	// lies, beyond its 500.
	world.UpdateCameraClipping(vector3df(0, 1000, 0));
	for (const auto& c : clips)
	{
		if (std::string(c.pNode->getName()) == "far_a")
		{
			EXPECT_FALSE(c.pNode->isVisible());
		}
	}
}

TEST_F(LevelBuilding, TheSkyBoxScalesWithTheFarClipAndNeverMirrors)
{
	CWorldMapManager world(App.get());
	world.SetWorldMap(model("level_sorting").c_str(), nullptr);
	ASSERT_NE(world.GetSkyBox(), nullptr);
	world.UpdateCameraClip(15000.0f);
	const float scale = world.GetSkyBox()->getScale().X;
	EXPECT_GT(scale, 0.0f);
	// Scaled, the whole box, corners and all, lies within the far clip less the margin.
	world.GetSkyBox()->updateAbsolutePosition(false);
	core::aabbox3df box(-1, -1, -1, 1, 1, 1);
	CalculateArea(world.GetSkyBox(), box);
	// The measured box does not include the scale, so it is multiplied in here. The length of the
	// half extent is the distance from the middle to a corner.
	const vector3df half = box.getExtent() * 0.5f * scale;
	// One unit is allowed for rounding.
	EXPECT_LE(half.getLength(), 15000.0f - CWorldMapManager::SKY_MARGIN + 1.0f)
	    << "a corner of the sky box beyond the far clip";
	// The upper bound alone would also pass for a box scaled to nothing.
	EXPECT_GT(half.getLength(), 0.99f * (15000.0f - CWorldMapManager::SKY_MARGIN)) << "the sky box reaches the far clip";
	// At this far clip nothing is left beyond the margin, and the scale comes out as exactly 0.
	world.UpdateCameraClip(5000.0f);
	EXPECT_FLOAT_EQ(world.GetSkyBox()->getScale().X, 0.0f);
	// Below the margin the scale would turn negative.
	world.UpdateCameraClip(3000.0f);
	EXPECT_FLOAT_EQ(world.GetSkyBox()->getScale().X, 0.0f);
	EXPECT_FLOAT_EQ(world.GetSkyBox()->getScale().Z, 0.0f);
	// The sky box follows the camera.
	App->Camera.Pos = vector3df(11, 22, 33);
	// The position is read from the application's camera during the update, not at the time it is
	// set.
	world.UpdateWorld(16);
	EXPECT_EQ(world.GetSkyBox()->getPosition(), vector3df(11, 22, 33));
}

TEST_F(LevelBuilding, AFullClearTakesTheSceneOut)
{
	CWorldMapManager world(App.get());
	world.SetWorldMap(model("level_rooms").c_str(), nullptr);
	ASSERT_EQ(world.GetRooms().size(), 3u);
	// False asks for the full clear; true, used in a later test, keeps the level and drops only
	// its map objects.
	world.ClearWorld(false);
	EXPECT_EQ(world.GetLevelRoot(), nullptr);
	EXPECT_TRUE(world.GetRooms().empty());
	EXPECT_TRUE(world.GetPotals().empty());
	// No node may be left behind under the root, which belongs to the scene and outlives the
	// level.
	EXPECT_TRUE(Scene->getRootSceneNode()->getChildren().empty());
	// A model that cannot be built leaves no scene.
	world.SetWorldMap(model("missing").c_str(), nullptr);
	// The same manager is used again after the clear, so this also shows that a failed load leaves
	// it empty.
	EXPECT_EQ(world.GetLevelRoot(), nullptr);
}

TEST_F(LevelBuilding, MapObjectsJoinTheSceneAndTheClipListAndLeaveInOrder)
{
	CWorldMapManager world(App.get());
	// A model that cannot be loaded gives null, and nothing is registered.
	EXPECT_EQ(world.AddMapObject(model("missing").c_str()), nullptr);
	CMapObject* plain = world.AddMapObject(model("level_box").c_str());
	ASSERT_NE(plain, nullptr);
	EXPECT_EQ(plain->GetMeshNode()->getParent(), Scene->getRootSceneNode());
	// The model-file form adds no clip entry.
	EXPECT_TRUE(world.GetClipList().empty());
	CMapObject* objects[3];
	// The loop variable refers to the array slot, so each new object is kept in objects for the
	// checks below. The test does not release them: once added they are left to the manager.
	for (CMapObject*& o : objects)
	{
		o = new CMapObject();
		o->Create(model("level_box").c_str(), Driver, nullptr);
		world.AddMapObject(o);
	}
	ASSERT_EQ(world.GetClipList().size(), 3u);
	// The squared form of a distance of about 15811.
	EXPECT_FLOAT_EQ(world.GetClipList()[0].fDistSQ, 250000000.0f);
	// The middle one is removed to show that its neighbours keep their order. objects[1] must not
	// be used after this.
	world.DeleteMapObject(objects[1]);
	ASSERT_EQ(world.GetClipList().size(), 2u);
	EXPECT_EQ(world.GetClipList()[0].pNode, objects[0]->GetMeshNode());
	EXPECT_EQ(world.GetClipList()[1].pNode, objects[2]->GetMeshNode());
	// The type is a filter: the first call hides the map objects, and the second, for switches,
	// must not show them again.
	world.SetVisible_AllMapObj(false, GOT_MAP_OBJECT);
	EXPECT_FALSE(objects[2]->GetMeshNode()->isVisible());
	world.SetVisible_AllMapObj(true, GOT_SWITCH);
	EXPECT_FALSE(objects[2]->GetMeshNode()->isVisible());
	// A registered object stays in the set once.
	world.AddMapObject(objects[0]);
	// These are the one made from the file, objects[0] and objects[2]; adding objects[0] again
	// does not raise the count.
	EXPECT_EQ(world.GetMapObjects().size(), 3u);
}

TEST_F(LevelBuilding, APartialClearDropsTheClipEntriesOfItsMapObjects)
{
	CWorldMapManager world(App.get());
	world.SetWorldMap(model("level_sorting").c_str(), nullptr);
	CMapObject* object = new CMapObject();
	object->Create(model("level_box").c_str(), Driver, nullptr);
	world.AddMapObject(object);
	// Three entries come from the level and one from the object just added.
	ASSERT_EQ(world.GetClipList().size(), 4u);
	world.ClearWorld(true);
	// The level's own three entries stay; the freed mesh node is no longer named.
	EXPECT_EQ(world.GetClipList().size(), 3u);
	EXPECT_TRUE(world.GetMapObjects().empty());
	EXPECT_NE(world.GetSkyBox(), nullptr);
	// Walks the remaining entries once: a leftover one would lead to the freed mesh node.
	world.UpdateCameraClipping(vector3df(0, 0, 0));
}

TEST_F(LevelBuilding, ACombinationObjectIsMadeOncePerName)
{
	CWorldMapManager world(App.get());
	// With a switch type no combination object is made, and the refused call does not use up the
	// name, as the next one shows.
	EXPECT_EQ(world.AddMapObject(model("level_box").c_str(), GOT_SWITCH, "combo"), nullptr);
	CMapObject* first = world.AddMapObject(model("level_box").c_str(), GOT_ANIMATION_HELPER, "combo");
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->GetObjectType(), GOT_ANIMATION_HELPER);
	// The second request for the name returns the object already there, so callers may ask
	// repeatedly without raising the count.
	EXPECT_EQ(world.AddMapObject(model("level_box").c_str(), GOT_ANIMATION_HELPER, "combo"), first);
	EXPECT_EQ(world.GetMapObjects().size(), 1u);
	// Combination objects keep out of the clip list.
	EXPECT_TRUE(world.GetClipList().empty());
	EXPECT_FLOAT_EQ(first->m_fForceScale, 100.0f);
	EXPECT_TRUE(first->GetMeshNode()->getAbsoluteTransformation().isIdentity());
}

TEST_F(LevelBuilding, TheNearestBattleAreaPrefersLowDeviceZonesOnLowDevices)
{
	CWorldMapManager world(App.get());
	// With no zones at all the answer is null, so callers have to check it.
	EXPECT_EQ(world.GetNearBattleArea(vector3df(0, 0, 0), false), nullptr);
	// Zones 0 and 2 share a centre to make a tie; zone 1 lies farther off and is the only one
	// marked for low devices by its last value.
	world.AddBattleArea(CWorldMapManager::_BattleArea{{10, 0, 0}, 50, 0});
	world.AddBattleArea(CWorldMapManager::_BattleArea{{100, 0, 0}, 50, 1});
	world.AddBattleArea(CWorldMapManager::_BattleArea{{10, 0, 0}, 60, 0});
	// The capability is a static shared by the whole process, so it is put back at the end.
	const s32 saved = VariableRes::s_DeviceCapability;
	VariableRes::s_DeviceCapability = 0;
	ASSERT_NE(world.GetNearBattleArea(vector3df(0, 0, 0), false), nullptr);
	// On a low device zone 1 wins at distance 100 although two unmarked zones lie at 10. The
	// result points into the manager's own list.
	EXPECT_EQ(world.GetNearBattleArea(vector3df(0, 0, 0), false), &world.GetBattleAreas()[1]);
	VariableRes::s_DeviceCapability = 1;
	// Ties keep the earlier zone.
	EXPECT_EQ(world.GetNearBattleArea(vector3df(0, 0, 0), false), &world.GetBattleAreas()[0]);
	CWorldMapManager plain(App.get());
	plain.AddBattleArea(CWorldMapManager::_BattleArea{{10, 0, 0}, 50, 0});
	VariableRes::s_DeviceCapability = 0;
	// With no marked zone to prefer, a low device gets the nearest ordinary one instead of null.
	EXPECT_EQ(plain.GetNearBattleArea(vector3df(0, 0, 0), false), &plain.GetBattleAreas()[0]);
	VariableRes::s_DeviceCapability = saved;
}

TEST_F(LevelBuilding, TheCollisionWorldOfAModelFileAnswersRays)
{
	CPhysicalWorld world;
	world.CreatePhysicsWorld(0, Driver, model("level_box").c_str());
	ASSERT_NE(world.GetGroup0Octree(), nullptr);
	vector3df point;
	// The box stands from z 0 to 40 over (-50..50, -30..30).
	ASSERT_TRUE(world.GetRayCollisionResult(vector3df(0, 0, 100), vector3df(0, 0, -1), point, 200, nullptr, nullptr,
	                                        nullptr, nullptr));
	// Cast down from z 100, the ray meets the top face after 60 units, well within the 200 given.
	EXPECT_NEAR(point.Z, 40.0f, 1e-3f);
	world.CreatePhysicsWorld(1, Driver, model("missing").c_str());
	// A model that cannot be loaded leaves its group without an octree.
	EXPECT_EQ(world.GetOctree(1), nullptr);
}

TEST_F(LevelBuilding, CollisionNodesTakeTheirGroupAsTag)
{
	CWorldMapManager map(App.get());
	map.SetWorldMap(model("level_sorting").c_str(), nullptr);
	// The pointers are borrowed from the map, which is declared before the physical world and so
	// outlives it.
	std::vector<scene::ISceneNode*> bmesh;
	for (scene::ISceneNode* n : map.GetLevelObjectNodes())
		if (std::string(n->getName()) == "ground")
			bmesh.push_back(n);
	ASSERT_EQ(bmesh.size(), 1u);
	CPhysicalWorld world;
	world.CreatePhysicsWorld(0, &bmesh);
	vector3df point;
	// Starts at a value no check expects, so a ray query that forgot to write the tag would be
	// noticed.
	int tag = -1;
	ASSERT_TRUE(world.GetRayCollisionResult(vector3df(500, 500, 100), vector3df(0, 0, -1), point, 500, nullptr,
	                                        nullptr, nullptr, &tag));
	EXPECT_NEAR(point.Z, -10.0f, 1e-3f);
	// The tag is the node's own group number, not the 0 passed to CreatePhysicsWorld.
	EXPECT_EQ(tag, 3);
}

TEST_F(LevelBuilding, TheShadowGridOfTheLevelLoadsEvenWithoutAScene)
{
	CWorldMapManager world(App.get());
	// Grids are looked for under data/sgm/, so "../" leads from there to this process's fixture
	// folder.
	const std::string level = "../" + leveltest::folder() + "/level_grid";
	world.SetWorldMap(model("missing").c_str(), level.c_str());
	EXPECT_EQ(world.GetLevelRoot(), nullptr);
	// Fatal, because the cells read below exist only if the grid was loaded at its full width of
	// 4.
	ASSERT_EQ(world.GetShadowGrid().GetWidth(), 4u);
	EXPECT_EQ(world.GetShadowGrid().GetValue_xy(0, 0), 3);
	// The column comes first: x 3 is the last one of a grid 4 wide.
	EXPECT_EQ(world.GetShadowGrid().GetValue_xy(3, 1), 3);
	EXPECT_EQ(world.GetShadowGrid().GetValue_xy(1, 1), 1);
	// A level without a grid file keeps the grid it has.
	world.SetWorldMap(model("level_box").c_str(), "no_such_level");
	// Only the grid is carried over; the level itself is replaced, as the root below shows.
	EXPECT_EQ(world.GetShadowGrid().GetWidth(), 4u);
	EXPECT_NE(world.GetLevelRoot(), nullptr);
}
