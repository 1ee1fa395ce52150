// The held battle view of the demo's battles met from many sides (null driver, the build's
// content, seeded dice): once the opening's popup is closed, every standing fighter shows whole
// (no drawn scenery between the eye and any part of its body), and inside the frame with room
// at either side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/COctree.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

using apptest::DemoFight;
using apptest::DemoMeeting;

const DemoMeeting WholeMeetings[] = {
	{"FirstGoingNorth", DemoFight::First, {0, 1, 0}},
	{"FirstGoingEast", DemoFight::First, {1, 0, 0}},
	{"FirstGoingSouth", DemoFight::First, {0, -1, 0}},
	{"FirstGoingWest", DemoFight::First, {-1, 0, 0}},
	{"OrinFacingNorth", DemoFight::Orin, {0, 1, 0}},
	{"OrinFacingNorthEast", DemoFight::Orin, {0.7071f, 0.7071f, 0}},
	{"OrinFacingEast", DemoFight::Orin, {1, 0, 0}},
	{"OrinFacingSouthEast", DemoFight::Orin, {0.7071f, -0.7071f, 0}},
	{"OrinFacingSouth", DemoFight::Orin, {0, -1, 0}},
	{"OrinFacingSouthWest", DemoFight::Orin, {-0.7071f, -0.7071f, 0}},
	{"OrinFacingWest", DemoFight::Orin, {-1, 0, 0}},
	{"OrinFacingNorthWest", DemoFight::Orin, {-0.7071f, 0.7071f, 0}},
	{"TaricFromSouthWest", DemoFight::Taric, {0.7071f, 0.7071f, 0}},
	{"TaricFromEast", DemoFight::Taric, {-1, 0, 0}},
};

//! Room a body keeps from either side of the 1024 px wide screen, in pixels.
const float SideRoom = 40.0f;
const float ScreenWidth = 1024.0f;

class BattleViewWhole : public apptest::DemoMeetingFixture, public testing::WithParamInterface<DemoMeeting>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meet("battle_view_whole", GetParam().fight, GetParam().facing));
		// The level as it is drawn, as the battle holds it.
		Scenery = Battle->Scenery();
		ASSERT_NE(nullptr, Scenery);
	}

	//! How many of a grid of points over a fighter's body stand behind drawn scenery.
	int coveredPoints(const CCharacterLogic* fighter, const vector3df& eye)
	{
		return hiddenBodyPoints(*Scenery, fighter, eye, {0.1f, 0.3f, 0.5f, 0.7f, 0.9f});
	}

	std::vector<const CCharacterLogic*> heldView();
	std::string where() const;

	std::shared_ptr<COctree> Scenery;
};

} // namespace

//! The held view: the opening's popup closed, half a second on; its standing fighters.
std::vector<const CCharacterLogic*> BattleViewWhole::heldView()
{
	EXPECT_TRUE(toHeldView());
	return shownStanding();
}

std::string BattleViewWhole::where() const
{
	const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
	return "eye at (" + std::to_string(int(eye.X)) + ", " + std::to_string(int(eye.Y)) + ", " + std::to_string(int(eye.Z)) + ")";
}

TEST_P(BattleViewWhole, ShowsEveryFighterClearOfTheScenery)
{
	std::string faults;
	const std::vector<const CCharacterLogic*> standing = heldView();
	const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
	for (const CCharacterLogic* fighter : standing)
		if (const int covered = coveredPoints(fighter, eye))
			faults += "\n  " + std::string(fighter->m_CharInfo.Key) + ": " + std::to_string(covered) + " of 15 points behind scenery";
	EXPECT_TRUE(faults.empty()) << where() << faults;
}

TEST_P(BattleViewWhole, KeepsEveryFighterInsideTheSides)
{
	std::string faults;
	for (const CCharacterLogic* fighter : heldView())
	{
		const apptest::ScreenBox body = bodyScreenBox(fighter);
		const std::string name = fighter->m_CharInfo.Key;
		if (body.left < SideRoom || body.right > ScreenWidth - SideRoom)
			faults += "\n  " + name + " spans x " + std::to_string(int(body.left)) + ".." + std::to_string(int(body.right));
	}
	EXPECT_TRUE(faults.empty()) << where() << faults;
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleViewWhole, testing::ValuesIn(WholeMeetings),
	[](const testing::TestParamInfo<DemoMeeting>& info) { return std::string(info.param.name); });
