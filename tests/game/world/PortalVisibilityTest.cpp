// Portal-room visibility: the three-room fixture level (r3 | r1 | r2 along x) seen from
// cameras and players placed in it, and hand-built rooms and portals for the side choice, the
// first-portal rule and the narrowed cones.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "LevelFixture.h"
#include "game/world/CFrustumPotal.h"
#include "game/world/CPotalRoom.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/PotalFrustum.h"
#include "scene/ISceneNode.h"
#include "scene/SViewFrustum.h"

using namespace pelune;
using core::vector3df;
using leveltest::model;

namespace
{

class RoomVisibility : public leveltest::LevelScene
{
protected:
	void SetUp() override
	{
		LevelScene::SetUp();
		World.reset(new CWorldMapManager(App.get()));
		World->SetWorldMap(model("level_rooms").c_str(), nullptr);
	}
	void TearDown() override
	{
		World.reset();
		LevelScene::TearDown();
	}
	//! The rooms shown after a pass, in name order ("r1r2").
	std::string shown()
	{
		World->UpdatePVS();
		std::string out;
		for (const auto& room : World->GetRooms())
			if (room.second->m_pNode->isVisible())
				out += room.first;
		return out;
	}
	void look(const vector3df& eye, const vector3df& front)
	{
		App->Camera.Pos = eye;
		App->Camera.Front = front;
	}

	std::unique_ptr<CWorldMapManager> World;
};

} // namespace

TEST_F(RoomVisibility, RoomsAndPortalsAreBuiltAndLinkedFromTheLevel)
{
	ASSERT_EQ(World->GetRooms().size(), 3u);
	ASSERT_EQ(World->GetPotals().size(), 2u);
	const CPotalRoom* r1 = World->GetRooms().at("r1");
	EXPECT_EQ(r1->m_Box.MinEdge, vector3df(0, 0, 0));
	EXPECT_EQ(r1->m_Box.MaxEdge, vector3df(1000, 1000, 400));
	ASSERT_EQ(r1->m_vecPotals.size(), 2u);
	// Linked in name order: "r1_r3_…" before "r2_r1_…".
	EXPECT_EQ(r1->m_vecPotals[0]->m_strRoom2, "r3");
	EXPECT_EQ(r1->m_vecPotals[1]->m_strRoom1, "r2");
	const CFrustumPotal* p = r1->m_vecPotals[1];
	EXPECT_EQ(p->m_pRoom1, World->GetRooms().at("r2"));
	EXPECT_EQ(p->m_pRoom2, r1);
	EXPECT_EQ(p->m_vNormal, vector3df(1, 0, 0));
	EXPECT_FLOAT_EQ(p->m_fExtentA, 1000.0f);
	EXPECT_FLOAT_EQ(p->m_fExtentB, 400.0f);
	EXPECT_EQ(p->m_Box.MinEdge, vector3df(1000, 0, 0));
	EXPECT_EQ(p->m_Box.MaxEdge, vector3df(1000, 1000, 400));
	EXPECT_FALSE(p->m_pNode->isVisible());
}

TEST_F(RoomVisibility, OnlyRoomsBehindPortalsInViewAreShown)
{
	struct SCase
	{
		vector3df Eye, Front;
		const char* Shown;
	};
	const SCase cases[] = {
		{vector3df(500, 500, 200), vector3df(1, 0, 0), "r1r2"},
		{vector3df(500, 500, 200), vector3df(-1, 0, 0), "r1r3"},
		// Sideways near the wall, both portals fall outside the cone.
		{vector3df(500, 900, 200), vector3df(0, 1, 0), "r1"},
		// From r3 through r1 into r2: both portals lie within 3000.
		{vector3df(-900, 500, 200), vector3df(1, 0, 0), "r1r2r3"},
		// Standing on the face between r3 and r1: both rooms hold the camera.
		{vector3df(0, 500, 200), vector3df(0, 1, 0), "r1r3"},
	};
	for (const SCase& c : cases)
	{
		look(c.Eye, c.Front);
		EXPECT_EQ(shown(), c.Shown) << c.Eye.X << " " << c.Front.X << " " << c.Front.Y;
	}
}

TEST_F(RoomVisibility, ThePlayerOpensHisRoomWhenTheCameraIsOutside)
{
	// Outside every room, looking away from them.
	look(vector3df(500, 5000, 200), vector3df(0, 1, 0));
	EXPECT_EQ(shown(), "");
	CPhysicsObject player;
	player.m_vPosition = vector3df(1500, 500, 100);
	App->Player = &player;
	EXPECT_EQ(shown(), "r2");
}

TEST_F(RoomVisibility, WithoutACameraThePassIsSkipped)
{
	look(vector3df(500, 500, 200), vector3df(1, 0, 0));
	ASSERT_EQ(shown(), "r1r2");
	App->HasCamera = false;
	EXPECT_EQ(shown(), "r1r2");
	App.get()->Player = nullptr;
	CWorldMapManager empty(App.get());
	empty.UpdateWorld(16);
}

TEST(PotalNames, ComeFromACounterAndStayApartForTheSameRooms)
{
	CFrustumPotal a(nullptr, "hall", "cellar");
	CFrustumPotal b(nullptr, "hall", "cellar");
	const std::string prefix = "hall_cellar_";
	ASSERT_EQ(a.m_strName.compare(0, prefix.size(), prefix), 0);
	const unsigned n = static_cast<unsigned>(std::stoul(a.m_strName.substr(prefix.size())));
	EXPECT_EQ(b.m_strName, prefix + std::to_string(n + 1));
	// Without geometry: a box around the origin and no normal.
	EXPECT_EQ(a.m_vNormal, vector3df(0, 0, 0));
	EXPECT_EQ(a.m_Box.MaxEdge, vector3df(1, 1, 1));
}

namespace
{

//! Rooms without nodes and portals placed by hand, looked at from the origin along +x.
class HandBuiltRooms : public ::testing::Test
{
protected:
	HandBuiltRooms() { PotalFrustum::Build(View, vector3df(0, 0, 0), vector3df(1, 0, 0), 1.0f, 1.7f, 10, 50000); }

	CPotalRoom* room(const char* name, const vector3df& lo, const vector3df& hi)
	{
		Rooms.emplace_back(new CPotalRoom(nullptr, name));
		Rooms.back()->m_Box = core::aabbox3df(lo, hi);
		return Rooms.back().get();
	}
	//! A square portal of half-size h facing +x at c, room1 on the +x side.
	CFrustumPotal* potal(const vector3df& c, float h, CPotalRoom* room1, CPotalRoom* room2)
	{
		Potals.emplace_back(new CFrustumPotal(nullptr, room1->m_strName.c_str(), room2->m_strName.c_str()));
		CFrustumPotal* p = Potals.back().get();
		p->m_vPosition = c;
		p->m_Box = core::aabbox3df(c - vector3df(0, h, h), c + vector3df(0, h, h));
		p->m_vNormal = vector3df(1, 0, 0);
		p->m_vAxisA = vector3df(0, 1, 0);
		p->m_vAxisB = vector3df(0, 0, 1);
		p->m_fExtentA = h;
		p->m_fExtentB = h;
		p->m_pRoom1 = room1;
		p->m_pRoom2 = room2;
		return p;
	}
	void pass(CPotalRoom* start)
	{
		start->m_bActive = true;
		start->OnUpdatePVS(vector3df(0, 0, 0), vector3df(1, 0, 0), 1.0f, 1.7f, &View, &View);
	}

	scene::SViewFrustum View;
	std::vector<std::unique_ptr<CPotalRoom> > Rooms;
	std::vector<std::unique_ptr<CFrustumPotal> > Potals;
};

} // namespace

TEST_F(HandBuiltRooms, ADotOfExactlyPointFourLooksIntoOneSideOnly)
{
	CPotalRoom* front = room("front", vector3df(100, -50, -50), vector3df(200, 50, 50));
	CPotalRoom* back = room("back", vector3df(-200, -50, -50), vector3df(-100, 50, 50));
	CFrustumPotal* p = potal(vector3df(100, 0, 0), 50, front, back);
	const float exact = 0.4f;
	p->OnUpdatePVS(vector3df(0, 0, 0), vector3df(exact, std::sqrt(1 - exact * exact), 0), 1.0f, 1.7f, &View);
	EXPECT_TRUE(front->m_bVisited);
	EXPECT_FALSE(back->m_bVisited);
	front->m_bVisited = false;
	const float below = std::nextafter(exact, 0.0f);
	p->OnUpdatePVS(vector3df(0, 0, 0), vector3df(below, std::sqrt(1 - below * below), 0), 1.0f, 1.7f, &View);
	EXPECT_TRUE(front->m_bVisited);
	EXPECT_TRUE(back->m_bVisited);
}

TEST_F(HandBuiltRooms, TheFirstPortalIntoARoomDecidesItsCone)
{
	// Into "next" through a distant portal (a narrow cone) and a near one (the full view);
	// behind "next", "side" is seen only by the full view.
	for (bool farFirst : {true, false})
	{
		Rooms.clear();
		Potals.clear();
		CPotalRoom* here = room("here", vector3df(-10, -10, -10), vector3df(10, 10, 10));
		CPotalRoom* next = room("next", vector3df(900, -3000, -100), vector3df(6000, 3000, 100));
		CPotalRoom* side = room("side", vector3df(5000, 1900, -100), vector3df(6000, 2100, 100));
		CFrustumPotal* far = potal(vector3df(5000, 0, 0), 100, next, here);
		CFrustumPotal* near = potal(vector3df(1000, 0, 0), 100, next, here);
		here->m_vecPotals = farFirst ? std::vector<CFrustumPotal*>{far, near} : std::vector<CFrustumPotal*>{near, far};
		next->m_vecPotals.push_back(potal(vector3df(5000, 2000, 0), 100, side, next));
		pass(here);
		EXPECT_TRUE(next->m_bVisited);
		EXPECT_EQ(side->m_bVisited, !farFirst) << farFirst;
	}
}

TEST_F(HandBuiltRooms, AFarPortalWithoutExtentKeepsTheRoomsBehindItReachable)
{
	CPotalRoom* here = room("here", vector3df(-10, -10, -10), vector3df(10, 10, 10));
	CPotalRoom* next = room("next", vector3df(4000, -100, -100), vector3df(7000, 100, 100));
	CPotalRoom* last = room("last", vector3df(7000, -100, -100), vector3df(8000, 100, 100));
	CFrustumPotal* flat = potal(vector3df(5000, 0, 0), 100, next, here);
	flat->m_fExtentA = 0;
	flat->m_fExtentB = 0;
	here->m_vecPotals.push_back(flat);
	next->m_vecPotals.push_back(potal(vector3df(7000, 0, 0), 50, last, next));
	pass(here);
	EXPECT_TRUE(next->m_bVisited);
	EXPECT_TRUE(last->m_bVisited);
}

TEST(PotalFrustumTest, SeesBoxesAheadAndNotBehind)
{
	scene::SViewFrustum f;
	PotalFrustum::Build(f, vector3df(0, 0, 0), vector3df(1, 0, 0), 1.0f, 1.5f, 10, 50000);
	EXPECT_EQ(f.CameraPosition, vector3df(0, 0, 0));
	EXPECT_NEAR(f.Planes[scene::SViewFrustum::VF_NEAR_PLANE].Normal.X, -1.0f, 1e-5f);
	EXPECT_NEAR(f.Planes[scene::SViewFrustum::VF_FAR_PLANE].Normal.X, 1.0f, 1e-5f);
	EXPECT_NEAR(f.BoundingBox.MaxEdge.X, 50000.0f, 5.0f);
	EXPECT_TRUE(PotalFrustum::Sees(f, core::aabbox3df(vector3df(100, -1, -1), vector3df(101, 1, 1))));
	EXPECT_FALSE(PotalFrustum::Sees(f, core::aabbox3df(vector3df(-101, -1, -1), vector3df(-100, 1, 1))));
	// Ahead but far to the side.
	EXPECT_FALSE(PotalFrustum::Sees(f, core::aabbox3df(vector3df(100, 500, -1), vector3df(101, 501, 1))));
	// Beyond the near plane only.
	EXPECT_FALSE(PotalFrustum::Sees(f, core::aabbox3df(vector3df(1, -1, -1), vector3df(5, 1, 1))));
}
