// Level objects made from marker nodes: which kinds a "type" makes, treasure-box numbering and
// keys, battle areas of monsters and zones, the start position, and markers that make nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/world/CGenPosition.h"
#include "game/world/CPotal.h"
#include "game/world/CSavePoint.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CTrigger.h"
#include "tests/app/LevelObjectFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

// Each test turns marker texts into objects with build() and then looks at the world, the name
// index or the physics world. No frame is run in between, so the checks see the objects just as
// they were built.
class LevelObjects : public leveltests::LevelStateFixture
{
protected:
	//! How many map objects of the world are of type T.
	template <class T>
	int countOf() const
	{
		// The dynamic_cast also accepts classes derived from T, so a count takes those in as well,
		// and a null entry adds nothing.
		int n = 0;
		for (CMapObject* o : State->m_pWorldMapMgr->GetMapObjects())
			if (dynamic_cast<T*>(o))
				++n;
		return n;
	}
};

} // namespace

TEST_F(LevelObjects, ATypeMakesTheFirstMatchOfEachGroup)
{
	// Registered before build(), because the box's marker refers to the model by this name.
	resource("chest");
	build({marker("type=trigger savepoint\nname=both"), marker("type=treasurebox switch\nname=pair\nresource=chest"),
		marker("type=potal trigger\nname=door"), marker("type=starting finish\nname=race_a")});
	// Within a group the word first in the group's list wins, wherever it stands in the text;
	// the box and the switch are of different groups and both exist.
	EXPECT_EQ(1, countOf<CSavePoint>());
	EXPECT_EQ(1, countOf<CTrigger>());
	EXPECT_EQ(0, countOf<CPotal>());
	EXPECT_EQ(1, countOf<CTreasureBox>());
	EXPECT_EQ(1, countOf<CSwitchObject>());
	EXPECT_NE(nullptr, object<CSavePoint>("both"));
	EXPECT_NE(nullptr, object<CTrigger>("door"));
	const SZaveraRaceInfo* race = CZaveraRaceManager::GetInstance()->FindRaceInfo("race_a");
	ASSERT_NE(nullptr, race);
	EXPECT_EQ(vector3df(0, 0, 0), race->goalPos);
	// The save point, the box, the switch and the trigger make four. The race marker leaves a
	// record with the race manager and adds no map object.
	EXPECT_EQ(4u, State->m_pWorldMapMgr->GetMapObjects().size());
}

TEST_F(LevelObjects, BoxesOfTheLevelAreNumberedUnderTheLevelNameAndOpenOneByOne)
{
	resource("chest");
	State->m_strLevelName = "cave";
	// Opened boxes are kept per level name as numbers that start at 1, so {2} stands for b2, which
	// is built second and has i == 1 in the loop below.
	State->m_mapOpenedBox["cave"] = {2};
	// The key every box of a level once shared: it must open none of them.
	State->m_mapOpenedBox[""] = {0};
	build({marker("type=treasurebox\nname=b1\nresource=chest\nitem=potion\ncount=3"),
		marker("type=treasurebox\nname=b2\nresource=chest"), marker("type=treasurebox\nname=b3\nresource=chest")});
	CTreasureBox* boxes[3] = {object<CTreasureBox>("b1"), object<CTreasureBox>("b2"), object<CTreasureBox>("b3")};
	for (int i = 0; i < 3; ++i)
	{
		// The assertion ends the test before a missing box is dereferenced in the lines after it.
		ASSERT_NE(nullptr, boxes[i]) << i;
		EXPECT_EQ("cave", boxes[i]->m_strLevel) << i;
		EXPECT_EQ(i + 1, boxes[i]->m_nIndex) << i;
		EXPECT_EQ(i == 1, boxes[i]->m_bOpened) << i;
	}
	EXPECT_EQ("potion", boxes[0]->m_strItem);
	EXPECT_EQ(3, boxes[0]->m_nCount);
	EXPECT_EQ(0, State->m_nPropertyBoxNo) << "the level's own boxes leave the further-scene counter alone";

	// Boxes of a further scene go on counting under that scene's name, across calls.
	State->m_strPropertyScene = "extra.bdae";
	// The first call numbers e1 and e2 as 1 and 2, and the second goes on with 3 for e3, so of
	// these boxes the stored {3} opens e3 alone. Were the count to start again with each call, e3
	// would be 1 and stay closed.
	State->m_mapOpenedBox["extra.bdae"] = {3};
	build({marker("type=treasurebox\nname=e1\nresource=chest"), marker("type=treasurebox\nname=e2\nresource=chest")});
	build({marker("type=treasurebox\nname=e3\nresource=chest")});
	ASSERT_NE(nullptr, object<CTreasureBox>("e3"));
	EXPECT_EQ("extra.bdae", object<CTreasureBox>("e1")->m_strLevel);
	EXPECT_EQ(2, object<CTreasureBox>("e2")->m_nIndex);
	EXPECT_EQ(3, object<CTreasureBox>("e3")->m_nIndex);
	EXPECT_FALSE(object<CTreasureBox>("e2")->m_bOpened);
	EXPECT_TRUE(object<CTreasureBox>("e3")->m_bOpened);
}

TEST_F(LevelObjects, BattleAreasTakeTheirRadiusFromTextsOfTwoOrMoreCharacters)
{
	resource("wolf");
	struct Case
	{
		const char* props;
		bool area;
		float radius;
		// Whether bLowDevice is expected to be set, as it is for the row with device=2g.
		bool device;
	};
	// A text of one character counts as no radius. With area=5 a monster gets no battle area at
	// all, while a battle zone still gets one with the default radius of 700. The texts 60 and
	// 1200 are long enough and are taken as they stand.
	const Case cases[] = {
		{"type=mon\nname=m5\nnpctype=wolf\narea=5\nnpc_1=wolf", false, 0.0f, false},
		{"type=mon\nname=m60\nnpctype=wolf\narea=60\nnpc_1=wolf", true, 60.0f, false},
		{"type=mon\nname=mnone\nnpctype=wolf", false, 0.0f, false},
		{"type=battlezone\narea=5", true, 700.0f, false},
		{"type=battlezone\narea=1200\ndevice=2g", true, 1200.0f, true},
	};
	for (const Case& c : cases)
	{
		// Takes away the level of the case before. Areas left over from it would break the count
		// below, which expects one area or none from the present marker.
		State->ClearLevel(false);
		build({marker(c.props, vector3df(100, 200, 0))});
		const std::vector<CWorldMapManager::_BattleArea>& areas = State->m_pWorldMapMgr->GetBattleAreas();
		// Has to hold before areas[0] is read, so it asserts rather than expects.
		ASSERT_EQ(c.area ? 1u : 0u, areas.size()) << c.props;
		if (c.area)
		{
			EXPECT_FLOAT_EQ(c.radius, areas[0].fRadius) << c.props;
			EXPECT_EQ(c.device, areas[0].bLowDevice != 0) << c.props;
			EXPECT_FLOAT_EQ(100.0f, areas[0].vPos[0]) << c.props;
		}
	}
}

TEST_F(LevelObjects, MonstersCarryTheirEnemiesAndRoamAroundTheirMarker)
{
	resource("wolf");
	build({marker("type=mon\nname=pack\nnpctype=wolf\narea=60\nnpc_1=wolf\nnpc_2=x\nnpc_3=bat", vector3df(0, 0, 0))});
	// Checked first, since the next line dereferences begin() and that needs a set that isn't
	// empty.
	ASSERT_EQ(1u, State->m_setNPC.size());
	CCharNPC* npc = *State->m_setNPC.begin();
	EXPECT_EQ(CCharacter::KIND_FIGHTER, npc->m_nKind);
	ASSERT_NE(nullptr, npc->m_pBattleNPCInfo);
	EXPECT_EQ("wolf", npc->m_pBattleNPCInfo->strMonsterType);
	// The one-character name x of npc_2 is dropped, and the list closes up without leaving a gap
	// for it.
	EXPECT_EQ((std::vector<std::string>{"wolf", "bat"}), npc->m_pBattleNPCInfo->vecMonsterNames);
	// The marker stands at the origin, so the coordinates of the route are offsets from it. Each
	// point lies 450 to 560 away on both X and Y; the signs are not looked at, because fabs
	// removes them.
	ASSERT_EQ(4u, npc->m_vecRoute.size());
	for (const vector3df& p : npc->m_vecRoute)
	{
		EXPECT_GE(std::fabs(p.X), 450.0f);
		EXPECT_LE(std::fabs(p.X), 560.0f);
		EXPECT_GE(std::fabs(p.Y), 450.0f);
		EXPECT_LE(std::fabs(p.Y), 560.0f);
		EXPECT_EQ(0.0f, p.Z);
	}
	EXPECT_EQ(0, npc->m_nFlags & CPhysicsObject::PHYSICS_PUSHES_OTHERS);
	EXPECT_TRUE(State->m_pPhysicsWorld->HasPhysicsObj(npc));
}

TEST_F(LevelObjects, TheLastStartPositionWinsAndFacesItsDirection)
{
	build({marker("type=character\nname=s1\ndir=0", vector3df(10, 20, 30)),
		marker("type=character\nname=s2\ndir=90", vector3df(-40, 50, 60))});
	CGenPosition* second = object<CGenPosition>("s2");
	ASSERT_NE(nullptr, second);
	// Both markers are of type character, and the one built later replaces the one before as the
	// start position.
	EXPECT_EQ(second, State->m_pStartPosition);
	// Without ground under it the marker is raised by 10.
	EXPECT_EQ(vector3df(-40, 50, 70), second->m_vPosition);
	// The direction is in degrees: 90 faces along negative Y. The tolerance allows for the
	// rounding of sine and cosine, which need not give an exact zero.
	EXPECT_NEAR(0.0f, second->m_vFacing.X, 1e-5f);
	EXPECT_NEAR(-1.0f, second->m_vFacing.Y, 1e-5f);
	EXPECT_FALSE(State->m_pPhysicsWorld->HasPhysicsObj(second));
	// A braced list is evaluated from left to right, so Nodes[0] is the marker of s1. Building
	// hides it even though s2 became the start position.
	EXPECT_FALSE(Nodes[0]->isVisible());
}

TEST_F(LevelObjects, MarkersWithoutUsableDataMakeNothingOrNoModel)
{
	resource("villager");
	build({marker("type=treasurebox\nname=short\nresource=ab"), marker("type=npc\nname=ghost\nnpctype=nobody"),
		marker("type=mon\nname=ghost2\nnpctype=nobody\narea=100"), marker("name=untyped"),
		marker("type=npc\nname=bob\nnpctype=villager\ndir=180"), marker("type=potal\nname=gate\nresource=ab"),
		marker("type=trigger\nname=blind\nreach=50\nseen=1 2")});
	EXPECT_EQ(nullptr, CBaseObjectIndex::GetInstance()->GetBaseObject("short"));
	EXPECT_EQ(nullptr, CBaseObjectIndex::GetInstance()->GetBaseObject("ghost"));
	EXPECT_EQ(nullptr, CBaseObjectIndex::GetInstance()->GetBaseObject("ghost2"));
	// The marker ghost2 asks for area=100, which is long enough to count, but without a monster
	// there is no battle area either.
	EXPECT_TRUE(State->m_pWorldMapMgr->GetBattleAreas().empty());
	// Of the three character markers bob alone has a registered npctype, so the set holds just
	// him.
	ASSERT_EQ(1u, State->m_setNPC.size());
	CCharNPC* bob = *State->m_setNPC.begin();
	EXPECT_EQ(CCharacter::KIND_NPC, bob->m_nKind);
	EXPECT_NEAR(-1.0f, bob->m_vDefaultDir.X, 1e-5f);
	CPotal* gate = object<CPotal>("gate");
	ASSERT_NE(nullptr, gate);
	// The same text resource=ab that keeps a treasure box from being made leaves a portal in place
	// without a mesh.
	EXPECT_EQ(nullptr, gate->GetMeshNode());
	// The portal stands, model or not.
	EXPECT_TRUE(State->m_pPhysicsWorld->HasPhysicsObj(gate));
	// A zone's sight point of two numbers is no point: the zone answers as one without it.
	CTrigger* blind = object<CTrigger>("blind");
	ASSERT_NE(nullptr, blind);
	EXPECT_FALSE(blind->m_fnSeen);
}
