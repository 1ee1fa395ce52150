// Placement of fighters and the points of their bodies, on the harness's skinned hero model.
#include <gtest/gtest.h>

#include "FighterTestSupport.h"
#include "core/aabbox3d.h"
#include "core/position2d.h"
#include "core/rect.h"
#include "scene/CEmptySceneNode.h"
#include "scene/ISceneNode.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"

using namespace pelune;
using core::vector3df;

namespace
{

// Fixture with one player fighter ready for each test. Bone() searches the fighter's node tree by
// name, and EngineWorldPosition() supplies the reference value that the fighter's own position
// methods are compared with.
class FighterPlacement : public fightertest::FighterBattle
{
protected:
	void SetUp() override
	{
		FighterBattle::SetUp();
		Hero = AddFighter(TEAM_PLAYER, 0, "fa_hero");
		// A fatal failure in SetUp() makes googletest skip the test body, so the tests may use
		// Hero and its mesh node without checking them again.
		ASSERT_NE(nullptr, Hero);
		ASSERT_NE(nullptr, Hero->GetMeshNode());
	}

	// Gives null for a name the tree does not hold; the nub test below relies on that.
	scene::ISceneNode* Bone(const char* name) { return Hero->GetMeshNode()->getSceneNodeFromName(name); }

	//! The scene graph's own answer for a node's world position, brought up to date first.
	vector3df EngineWorldPosition(scene::ISceneNode* node)
	{
		scene::ISceneNode* mesh = Hero->GetMeshNode();
		// The node is placed by hand because SetLocation() alone leaves the cached positions of
		// the bones at the old place.
		mesh->setPosition(Hero->m_vPos);
		mesh->updateAbsolutePosition(false);
		mesh->updateAbsolutePosition(true);
		return node->getAbsolutePosition();
	}

	//! A head-nub bone hung under the head, as the marked models carry one.
	scene::ISceneNode* AddHeadNub()
	{
		scene::CEmptySceneNode* nub = new scene::CEmptySceneNode();
		nub->setName("Bip01_HeadNub");
		nub->setPosition(vector3df(0.0f, 0.0f, 0.25f));
		Bone("Bip01_Head")->addChild(nub);
		// The head holds the nub from here on, so the returned pointer is good only while the nub
		// stays attached.
		nub->drop();
		return nub;
	}

	CCharacterLogic* Hero = nullptr;
};

void PlacementExpectNear(const vector3df& expected, const vector3df& actual)
{
	EXPECT_NEAR(expected.X, actual.X, 1e-3f);
	EXPECT_NEAR(expected.Y, actual.Y, 1e-3f);
	EXPECT_NEAR(expected.Z, actual.Z, 1e-3f);
}

} // namespace

TEST_F(FighterPlacement, SetLocationThenSetDirectionLeavesTheFighterStandingThereFacingThatWay)
{
	// A move is left pending on purpose: the mask check at the end proves that placing the fighter
	// cancelled it.
	Hero->MoveTo(vector3df(500.0f, 500.0f, 0.0f));
	// The second argument, (9, 9, 9), must not survive in any of the three direction fields once
	// SetDirection() has run.
	Hero->SetLocation(vector3df(120.0f, -40.0f, 5.0f), vector3df(9.0f, 9.0f, 9.0f));
	Hero->SetDirection(vector3df(1.0f, 0.0f, 0.0f), true);
	PlacementExpectNear(vector3df(120.0f, -40.0f, 5.0f), Hero->m_Location);
	PlacementExpectNear(vector3df(120.0f, -40.0f, 5.0f), Hero->m_vPos);
	PlacementExpectNear(vector3df(1.0f, 0.0f, 0.0f), Hero->m_vDir);
	PlacementExpectNear(vector3df(1.0f, 0.0f, 0.0f), Hero->m_vTargetDir);
	PlacementExpectNear(vector3df(1.0f, 0.0f, 0.0f), Hero->m_Direction);
	EXPECT_EQ(0u, Hero->m_uMoveMode & (CMovement::MOVE_TO_TARGET | CMovement::MOVE_TURN | CMovement::MOVE_PUSH));

	Hero->SetStageLocation(1.0f, 2.0f, 3.0f);
	PlacementExpectNear(vector3df(1.0f, 2.0f, 3.0f), Hero->m_StageLocation);
}

TEST_F(FighterPlacement, HeadPointFollowsTheFighterEvenBeforeTheSceneUpdatesItsBones)
{
	Hero->SetLocation(0.0f, 0.0f, 0.0f);
	// Taken with the fighter at the origin, so the later values must be this point plus the new
	// location.
	const vector3df before = EngineWorldPosition(Bone("Bip01_Head"));
	// Moved without a scene update: the bones' cached positions still show the old place.
	Hero->SetLocation(300.0f, 200.0f, 10.0f);
	PlacementExpectNear(before, Bone("Bip01_Head")->getAbsolutePosition());

	const vector3df head = Hero->GetHeadPos();
	PlacementExpectNear(EngineWorldPosition(Bone("Bip01_Head")), head);
	EXPECT_NEAR(before.X + 300.0f, head.X, 1e-3f);
	EXPECT_NEAR(before.Z + 10.0f, head.Z, 1e-3f);
	// Height is measured from the fighter's own Z, here 10, and not from the ground at 0.
	EXPECT_NEAR(head.Z - 10.0f, Hero->GetHeight(), 1e-3f);
	EXPECT_GT(Hero->GetHeight(), 0.0f);

	vector3df found(-1.0f, -1.0f, -1.0f);
	Hero->FindAbsolutePosition(Hero->GetMeshNode(), Bone("Bip01_Head"), found);
	PlacementExpectNear(head, found);
	vector3df untouched(7.0f, 7.0f, 7.0f);
	// A null bone leaves the output as it was, so a caller has to give it a usable value
	// beforehand.
	Hero->FindAbsolutePosition(Hero->GetMeshNode(), nullptr, untouched);
	PlacementExpectNear(vector3df(7.0f, 7.0f, 7.0f), untouched);
}

TEST_F(FighterPlacement, WithoutAHeadBoneTheBoundingBoxTopStandsInForTheHead)
{
	// Renaming hides the bone from the lookup by name while the rest of the model stays the same.
	Bone("Bip01_Head")->setName("Bip01_Crown");
	Hero->SetLocation(50.0f, 60.0f, 20.0f);
	const float top = Hero->GetMeshNode()->getBoundingBox().MaxEdge.Z;
	EXPECT_FLOAT_EQ(top, Hero->GetHeight());
	PlacementExpectNear(vector3df(50.0f, 60.0f, 20.0f + top), Hero->GetHeadPos());
}

TEST_F(FighterPlacement, TopUsesTheHeadNubOnlyWhereTheFlagAllowsIt)
{
	struct Case
	{
		const char* Model;
		bool OnlyMarked;
		bool WithNub;
		bool AtNub;
	};
	const Case cases[] = {
		{"fa_hero", false, true, true}, {"fa_hero", true, true, false}, {"moon", true, true, true},
		{"zero", true, true, true},     {"zero", false, false, false},
	};
	// The rows share one fighter and depend on their order: the first makes sure there is a nub,
	// the next three reuse it, and the last hides it by renaming.
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Model) + (c.OnlyMarked ? " marked only" : " any") + (c.WithNub ? " nub" : ""));
		scene::ISceneNode* nub = Bone("Bip01_HeadNub");
		if (c.WithNub && !nub)
			nub = AddHeadNub();
		else if (!c.WithNub && nub)
			nub->setName("not_a_nub");
		Hero->m_CharInfo.Key = c.Model;
		Hero->SetLocation(-80.0f, 30.0f, 0.0f);
		// With the flag set the model key decides, so "moon" and "zero" use the nub and "fa_hero"
		// does not. The point is 100 units above the nub.
		const vector3df top = Hero->GetTop(c.OnlyMarked);
		if (c.AtNub)
			PlacementExpectNear(EngineWorldPosition(nub) + vector3df(0.0f, 0.0f, 100.0f), top);
		else
		{
			// Called for its side effect: the transformed box read next is right only after the
			// mesh has been moved and updated.
			EngineWorldPosition(Hero->GetMeshNode());
			PlacementExpectNear(vector3df(-80.0f, 30.0f, Hero->GetMeshNode()->getTransformedBoundingBox().MaxEdge.Z), top);
		}
	}
}

TEST_F(FighterPlacement, ScreenPositionsOutsideTheViewportAreBroughtBackInside)
{
	const core::rect<s32>& viewport = Driver->getCurrentRenderTarget()->getViewport();
	const int w = viewport.getWidth(), h = viewport.getHeight();
	ASSERT_GT(w, 0);
	struct Case
	{
		int X, Y, WantX, WantY;
	};
	// Margins: top 11, bottom 22, left 33, right 44.
	const Case cases[] = {
		{w, h, w, h},          {w + 1, 10, w - 44, 10}, {-1, 10, 33, 10},      {10, h + 1, 10, h - 22},
		{10, -5, 10, 11},      {-3, -3, 33, 11},        {w / 2, h / 2, w / 2, h / 2},
	};
	// Each axis is handled alone, and a margin counts only for a coordinate outside the viewport.
	// (w, h) stays, w + 1 becomes w - 44, and X = 10 stays although it is less than the left
	// margin of 33.
	for (const Case& c : cases)
	{
		core::position2d<int> p(c.X, c.Y);
		Hero->GetInScreenPos(p, 11, 22, 33, 44);
		EXPECT_EQ(c.WantX, p.X) << c.X << "," << c.Y;
		EXPECT_EQ(c.WantY, p.Y) << c.X << "," << c.Y;
	}
}
