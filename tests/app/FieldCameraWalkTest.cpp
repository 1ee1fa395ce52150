// The field camera on the players' walks (null driver, the build's content, the stick): over
// the meadow, round its villagers and stall, and through the ridge's cave, from starts a few
// hundred apart and every way, the hero's head shows inside the frame, and his feet too but for
// a few frames in a row, with the eye in no villager's body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/actors/CCharNPC.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcamerawalktest
{

const char* const Villagers[] = {"bram", "tobin", "orin", "mira", "pell", "lysty_npc", "ridge_herder", "taric_npc"};

class FieldCameraWalk : public demofield::DemoFieldAtPeace
{
protected:
	vector3df eye() const { return App->getSceneMgr()->getActiveCamera()->getAbsolutePosition(); }
	//! Empty when the top of the hero's head shows inside the frame.
	std::string headFault() const
	{
		const vector3df head = Leader->m_vPos + vector3df(0, 0, 160);
		const core::position2d<s32> at = screen(head);
		if (at.X < 20 || at.X > demofield::ScreenW - 20 || at.Y < 20 || at.Y > demofield::ScreenH - 20)
			return " his head shows at " + std::to_string(at.X) + ", " + std::to_string(at.Y);
		return std::string();
	}
	//! Empty when the hero shows whole and the eye stands in no villager's drawn body.
	std::string fault() const
	{
		std::string what;
		const ::testing::AssertionResult whole = heroWhole();
		if (!whole)
			what += whole.message();
		const vector3df e = eye();
		for (const char* name : Villagers)
		{
			const CCharNPC* npc = object<CCharNPC>(name);
			scene::ISceneNode* mesh = npc ? npc->GetMeshNode() : nullptr;
			if (mesh && mesh->isVisible() && demofield::drawnParts(mesh, true).isPointInside(e))
				what += std::string(" the eye in ") + name + "'s body";
		}
		return what;
	}
	//! From each start, pushed each of eight ways for a second and a half, with the view as set
	//! behind him: the faults check finds are allowed for at most rows frames in a row (a few
	//! while the view swings off a wall right behind him). The frames beyond, a few reported.
	template <class Check> int walk(const char* where, const std::vector<vector3df>& starts, Check check, int rows)
	{
		int faults = 0;
		for (const vector3df& start : starts)
			for (int way = 0; way < 8; ++way)
			{
				const float yaw = 0.785398f * static_cast<float>(way);
				const vector3df to = start + vector3df(std::cos(yaw), std::sin(yaw), 0.0f) * 2000.0f;
				place(start);
				State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-std::cos(yaw), -std::sin(yaw), 0.3f).normalize());
				frame(Second / 2);
				int inRow = 0;
				for (int f = 0; f < 3 * Second / 2; ++f)
				{
					pushOnce(to);
					if (State->m_chProcMode != PROC_FIELD)
						break;
					const std::string what = check();
					inRow = what.empty() ? 0 : inRow + 1;
					if (inRow > rows && faults++ < 6)
					{
						const vector3df e = eye(), look = State->m_FieldCamera.GetLookPoint();
						ADD_FAILURE() << where << ", from " << start.X << ", " << start.Y << " way " << way << ", frame "
						              << f << ", the hero at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ":" << what
						              << " (eye at " << e.X << ", " << e.Y << ", " << e.Z << ", look point at " << look.X
						              << ", " << look.Y << ", " << look.Z << ", distance "
						              << State->m_FieldCamera.GetCurrentDistance() << ")";
					}
				}
				stick(0.0f, 0.0f);
			}
		return faults;
	}
};

} // namespace fieldcamerawalktest
} // namespace

using namespace fieldcamerawalktest;

// Under the trees the eye comes in close: the view still takes his head.
TEST_F(FieldCameraWalk, OverTheMeadowTheHerosHeadNeverLeavesTheTopOfTheFrame)
{
	std::vector<vector3df> starts;
	for (float x = -1600.0f; x <= 1600.0f; x += 400.0f)
		for (float y = -2000.0f; y <= 2400.0f; y += 400.0f)
			// Away from the arch and the cairn, which lead off.
			if (demofield::flat(vector3df(x, y, 0), vector3df(1500, 0, 0)) > 600.0f &&
			    demofield::flat(vector3df(x, y, 0), vector3df(1600, 2400, 0)) > 600.0f)
				starts.push_back(vector3df(x, y, 0));
	EXPECT_EQ(0, walk("in the meadow", starts, [&] { return headFault(); }, 0));
}

TEST_F(FieldCameraWalk, RoundTheMeadowsVillagersAndStallTheHeroShowsWholeButForAFewFramesInARow)
{
	std::vector<vector3df> starts;
	for (const char* name : {"bram", "tobin", "orin", "mira", "pell"})
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_NE(nullptr, npc) << name;
		for (int k = 0; k < 4; ++k)
		{
			const float a = 1.5707963f * static_cast<float>(k) + 0.4f;
			starts.push_back(npc->m_vPos + vector3df(std::cos(a), std::sin(a), 0.0f) * 160.0f);
		}
	}
	EXPECT_EQ(0, walk("by the villagers", starts, [&] { return fault(); }, 3));
}

// Started beside the chambers' walls and walked every way: the walls hold the eye in close, and
// the view looks down at him.
TEST_F(FieldCameraWalk, ThroughTheRidgesCaveTheHeroShowsWholeButForAFewFramesInARow)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	openRidgeGate();
	std::vector<vector3df> starts;
	for (float x = -300.0f; x <= 300.0f; x += 300.0f)
		for (float y = 700.0f; y <= 1400.0f; y += 350.0f)
			starts.push_back(vector3df(x, y, 0));
	for (float x = -600.0f; x <= 600.0f; x += 400.0f)
		for (float y = 1600.0f; y <= 2200.0f; y += 300.0f)
			starts.push_back(vector3df(x, y, 0));
	EXPECT_EQ(0, walk("in the cave", starts, [&] { return fault(); }, 3));
}
