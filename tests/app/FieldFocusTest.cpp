// The action button's object as the player sees it (null driver, the build's content, a new game):
// it is never something off the screen, wherever the leader stands by the satchel's chest, Tobin's
// counter or Mira and wherever the eye is turned, and the leader facing Tobin across his counter
// has Tobin; the chest he opened shows its inside, also after a load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/COctree.h"
#include "game/world/CTreasureBox.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldfocustest
{

//! A square of sampled places round a middle, every step, each with the leader turned to face.
struct Places
{
	const char* name;
	vector3df from, to;
	float step;
	vector3df face;
};

class FieldFocus : public demofield::DemoField
{
protected:
	//! The eye turned to the heading of yaw, a little above the leader.
	void turnEye(float yaw)
	{
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
	}
	//! The focus object, when there is one, is on the screen; the count of samples with a focus.
	void sample(const Places& places, int& focused, int& samples)
	{
		for (float x = places.from.X; x <= places.to.X; x += places.step)
			for (float y = places.from.Y; y <= places.to.Y; y += places.step)
				for (int heading = 0; heading < 8; ++heading)
				{
					place(vector3df(x, y, 0));
					Leader->SetDir(vector3df(places.face.X - x, places.face.Y - y, 0).normalize());
					turnEye(0.785398f * static_cast<float>(heading));
					frame(Second / 3);
					++samples;
					const CPhysicsObject* focus = State->m_pFocusObject;
					if (!focus)
						continue;
					++focused;
					if (onTheScreen(focus))
						continue;
					// Off the screen, it is in focus only where nothing the leader faces shows.
					for (CAxisCollideObject* entry : Leader->GetCollisionList())
					{
						const CPhysicsObject* other = dynamic_cast<CPhysicsObject*>(entry);
						if (!other || other == focus || other == Leader || !offered(other))
							continue;
						const vector3df offset(other->m_vPosition.X - Leader->m_vPosition.X,
						                       other->m_vPosition.Y - Leader->m_vPosition.Y, 0.0f);
						const vector3df facing = vector3df(Leader->m_vDir.X, Leader->m_vDir.Y, 0.0f).normalize();
						EXPECT_FALSE(offset.getLength() > 0.0f && facing.dotProduct(offset / offset.getLength()) > 0.1f &&
						             onTheScreen(other, 0.06f))
						    << places.name << ": from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
						    << ", eye heading " << heading * 45 << ", " << focus->GetRegistBaseName()
						    << " is in focus off the screen while " << other->GetRegistBaseName() << " shows";
					}
				}
	}
	//! Whether its place is on the screen, inset by that share of the screen at each edge (the
	//! game keeps a little more than 4 % free).
	bool onTheScreen(const CPhysicsObject* object, float inset = 0.0f)
	{
		const core::position2d<s32> at = screen(object->m_vPosition);
		const float w = demofield::ScreenW, h = demofield::ScreenH;
		return at.X >= inset * w && at.X <= (1.0f - inset) * w && at.Y >= inset * h && at.Y <= (1.0f - inset) * h;
	}
	//! Whether the action button offers such a thing: a chest, a switch, a save stone, a villager.
	static bool offered(const CPhysicsObject* object)
	{
		const u32 type = object->GetObjectType();
		return type == GOT_TREASURE_BOX || type == GOT_SWITCH || type == GOT_SAVE_POINT ||
		       (IGameBase::IsCharacterType(type) && object->m_nFlags != 0);
	}
	//! How high above its floor a line straight down through the chest's middle first meets its
	//! drawn model: the closed lid's top, or the bottom of what is inside.
	static float topAtMiddle(CTreasureBox* chest)
	{
		scene::ISceneNode* mesh = chest->GetMeshNode();
		if (!mesh)
			return -1.0f;
		mesh->updateAbsolutePosition(true);
		COctree octree;
		const CLevelMeshTree tree(mesh);
		octree.PushTriangles(tree.GetTree(), 0);
		octree.ConstructOctree();
		const vector3df floor = mesh->getAbsolutePosition();
		const vector3df from = floor + vector3df(0, 0, 300);
		vector3df point;
		COctree::_Triangle triangle = {};
		if (octree.getCollisionPoint(core::line3df(from, floor - vector3df(0, 0, 10)), point, triangle, 310.0f) >= 310.0f)
			return -1.0f;
		return point.Z - floor.Z;
	}
};

} // namespace fieldfocustest
} // namespace

using fieldfocustest::FieldFocus;
using fieldfocustest::Places;

TEST_F(FieldFocus, AThingOffTheScreenIsInFocusOnlyWhereNothingTheLeaderFacesShows)
{
	Leader->m_bDisregard = true;
	const CCharNPC* tobin = object<CCharNPC>("tobin");
	ASSERT_NE(nullptr, tobin);
	// Facing Tobin from his yard, and from beside Mira, west and north of her, far from him
	// (content/levels/demo_field.py, demo_field.lua).
	const Places field[] = {
	    {"Tobin's yard", {160, -950, 0}, {340, -550, 0}, 90, tobin->m_vPos},
	    {"by Mira", {-560, -700, 0}, {-360, -300, 0}, 100, tobin->m_vPos},
	};
	int focused = 0, samples = 0;
	for (const Places& places : field)
		sample(places, focused, samples);
	EXPECT_GT(focused, samples / 4) << "the samples find things in focus";

	// Facing the satchel's chest in the cave's hall, from between it and the west wall too
	// (content/levels/demo_ridge.py).
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	openRidgeGate();
	const Places hall = {"the hall", {-740, 1820, 0}, {-300, 2180, 0}, 80, {-500, 2000, 0}};
	focused = samples = 0;
	sample(hall, focused, samples);
	EXPECT_GT(focused, samples / 4) << "the samples find the chest in focus";
}

TEST_F(FieldFocus, TheLeaderFacingTobinAcrossHisCounterHasTobin)
{
	Leader->m_bDisregard = true;
	const CCharNPC* tobin = object<CCharNPC>("tobin");
	ASSERT_NE(nullptr, tobin);
	// In the yard west of the counter, the eye behind him or turned a little aside.
	for (float y = -900; y <= -620; y += 70)
		for (float x : {200.0f, 260.0f, 300.0f})
			for (float turn : {0.0f, -0.5f, 0.5f})
			{
				place(vector3df(x, y, 0));
				const vector3df facing = vector3df(tobin->m_vPos.X - x, tobin->m_vPos.Y - y, 0).normalize();
				Leader->SetDir(facing);
				const float behind = std::atan2(-facing.Y, -facing.X) + turn;
				State->m_FieldCamera.SetViewDirection_Immediate(
				    vector3df(std::cos(behind), std::sin(behind), 0.3f).normalize());
				frame(Second / 2);
				EXPECT_EQ(static_cast<const CCharacter*>(tobin), State->m_pFocusNpc)
				    << "from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ", the eye turned " << turn;
			}
}


// The chest's rim stands 24 above its floor and the closed lid's top 32 (content/models/make_models.py):
// opened, a look down into it meets what is inside, below the rim.
TEST_F(FieldFocus, TheChestOpenedShowsItsInsideAlsoAfterALoad)
{
	Leader->m_bDisregard = true;
	CTreasureBox* chest = object<CTreasureBox>("chest1");
	ASSERT_NE(nullptr, chest);
	const float closed = topAtMiddle(chest);
	EXPECT_GT(closed, 28.0f) << "closed, the lid covers it";
	ASSERT_NO_FATAL_FAILURE(approach(vector3df(380, 700, 0), chest));
	State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
	frame(2 * Second);
	ASSERT_TRUE(chest->m_bOpened);
	EXPECT_LT(topAtMiddle(chest), 20.0f) << "opened, the chest shows its inside";

	// Saved on arriving at the ridge, loaded there, and the field entered again.
	ASSERT_NO_FATAL_FAILURE(toRidge());
	ASSERT_NO_FATAL_FAILURE(continueFromTitle());
	ASSERT_EQ("demo_ridge", State->m_strCurrentLevel);
	ASSERT_NO_FATAL_FAILURE(toLevel("demo_field", "field_from_ridge"));
	chest = object<CTreasureBox>("chest1");
	ASSERT_NE(nullptr, chest);
	ASSERT_TRUE(chest->m_bOpened);
	frame(Second);
	EXPECT_LT(topAtMiddle(chest), 20.0f) << "after the load, the chest shows its inside";
}
