// The field camera in the ridge's cave (null driver, the build's content, the stick): walking the
// cave's chambers and turns, with the view as set, pinched in and pitched high, the hero shows
// whole, feet and head, wherever the eye stands far enough from the look point for him; the eye
// stays out of the walls and the view never swings far in one frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/state/GameState.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace cavecameratest
{

struct Area
{
	float x0, y0, x1, y1;
	bool holds(const vector3df& p) const { return p.X >= x0 && p.X <= x1 && p.Y >= y0 && p.Y <= y1; }
};
const Area Slope = {-1380, -1780, 1380, 580};
const Area Mouth = {-380, 620, 380, 1480};
const Area Hall = {-780, 1520, 780, 2280};
const Area End = {820, 1520, 1580, 2280};
const Area FaceDoor = {-150, 570, 150, 630};
const Area GateDoor = {-150, 1470, 150, 1530};
const Area EndDoor = {770, 1750, 830, 2050};

class CaveCamera : public demofield::DemoField
{
protected:
	void SetUp() override
	{
		DemoField::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
		openRidgeGate();
	}
};

} // namespace cavecameratest
} // namespace

using namespace cavecameratest;

TEST_F(CaveCamera, WalkingTheCaveKeepsTheHeroWholeInFrameAndTheEyeOutOfTheWalls)
{
	const Area open[] = {Slope, Mouth, Hall, End, FaceDoor, GateDoor, EndDoor};
	auto inside = [&](const vector3df& p) {
		return std::any_of(std::begin(open), std::end(open), [&](const Area& a) { return a.holds(p); });
	};
	auto onScreen = [&](const vector3df& p) {
		const core::position2d<s32> at = screen(p);
		return at.X >= 0 && at.X < demofield::ScreenW && at.Y >= 0 && at.Y < demofield::ScreenH;
	};
	// Up the slope, through the rock face, round the mouth past the lever, through the gate, the
	// hall and into the last chamber, and back.
	const vector3df walk[] = {{0, -300, 0},    {0, 400, 0},     {0, 900, 0},     {-200, 1200, 0}, {150, 1000, 0},
	                          {300, 1300, 0},  {0, 1400, 0},    {0, 1700, 0},    {-500, 2100, 0}, {500, 1900, 0},
	                          {1100, 1900, 0}, {1250, 1800, 0}, {1000, 2100, 0}, {500, 1900, 0},  {0, 1700, 0},
	                          {0, 1100, 0},    {0, 300, 0}};
	struct View
	{
		const char* name;
		float pitch, zoom;
	};
	// The view as a new game sets it, pinched in as near as it goes, and pitched high.
	const View views[] = {{"as set", 0.0f, 0.0f}, {"pinched in", 0.0f, -5000.0f}, {"pitched high", 0.5f, 0.0f}};
	for (const View& view : views)
	{
		place(walk[0]);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, -1, 0.3f).normalize());
		State->m_FieldCamera.SetViewDistance_Immediate(900.0f);
		if (view.pitch != 0.0f)
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, -1, 0.3f + view.pitch).normalize());
		if (view.zoom != 0.0f)
			State->m_FieldCamera.AddViewDistance(view.zoom);
		frame(Second);
		int bad = 0;
		vector3df lastFront = State->m_FieldCamera.GetFrontVec();
		for (std::size_t i = 1; i < sizeof walk / sizeof walk[0]; ++i)
			for (int f = 0; f < 10 * Second && flat(Leader->m_vPos, walk[i]) > 60.0f; ++f)
			{
				pushOnce(walk[i]);
				const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
				const vector3df front = State->m_FieldCamera.GetFrontVec();
				const float turn = std::acos(std::min(1.0f, front.dotProduct(lastFront))) * 57.29578f;
				lastFront = front;
				const vector3df feet = Leader->m_vPos, head = feet + vector3df(0, 0, 160);
				// Where the eye has room for it, the whole figure shows, feet and head.
				const bool room = eye.getDistanceFrom(State->m_FieldCamera.GetLookPoint()) >= 250.0f;
				const bool whole = !room || (onScreen(feet) && onScreen(head));
				if ((!whole || !inside(eye) || turn > 20.0f) && bad++ < 5)
					ADD_FAILURE() << view.name << ", on the way to point " << i << ", the hero at " << feet.X << ", "
					              << feet.Y << ": the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z
					              << (inside(eye) ? "" : " (in a wall)") << ", feet at " << screen(feet).X << ", "
					              << screen(feet).Y << ", head at " << screen(head).X << ", " << screen(head).Y
					              << ", turned " << turn << " degrees since the last frame";
			}
		stick(0.0f, 0.0f);
		EXPECT_EQ(0, bad) << view.name;
	}
}

// The last chamber is small: its crystal ends the chapter a few steps inside its walls, and the
// save stone stands in its corner. Standing there, the view turned round him, the hero shows
// whole, feet and head, once the view has swung to where the eye has room.
TEST_F(CaveCamera, TurnedRoundTheHeroBeforeTheCrystalAndAtTheSaveStoneTheViewKeepsHimWhole)
{
	CPhysicsObject* stone = object<CPhysicsObject>("ridge_save");
	ASSERT_NE(nullptr, stone);
	struct Place
	{
		const char* name;
		vector3df at;
	};
	// West of the crystal by the doorway's wall, south of it and east of it, just outside its
	// touch; and at the stone.
	const Place places[] = {{"west of the crystal", {900, 1700, 0}},
	                        {"south of the crystal", {1300, 1540, 0}},
	                        {"east of the crystal", {1560, 1900, 0}},
	                        {"at the save stone", {1000, 1580, 0}}};
	for (const Place& p : places)
	{
		place(p.at);
		frame(Second);
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode) << p.name << ": the crystal is not touched";
		for (int heading = 0; heading < 8; ++heading)
		{
			const float yaw = 0.785398f * static_cast<float>(heading);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
			frame(3 * Second);
			const vector3df feet = Leader->m_vPos, head = feet + vector3df(0, 0, 160);
			const core::position2d<s32> a = screen(feet), b = screen(head);
			const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			const bool whole = a.X >= 0 && a.X < demofield::ScreenW && a.Y >= 0 && a.Y < demofield::ScreenH &&
			                   b.X >= 0 && b.X < demofield::ScreenW && b.Y >= 0 && b.Y < demofield::ScreenH;
			EXPECT_TRUE(whole) << p.name << ", heading " << heading << ": the eye at " << eye.X << ", " << eye.Y << ", "
			                   << eye.Z << ", feet at " << a.X << ", " << a.Y << ", head at " << b.X << ", " << b.Y;
		}
	}
	EXPECT_EQ(PROC_FIELD, State->m_chProcMode);
}

// In the hall, walked with short pushes of the stick from corner to corner and into the walls
// beside its rocks, the view never flips round in one frame: where the eye has no room behind
// him it swings one way round him and keeps to it, and the look point does not jump up and
// down with the eye's room from one frame to the next.
TEST_F(CaveCamera, ShortPushesInTheHallNeverFlipTheView)
{
	const vector3df spots[] = {{-760, 1540, 0}, {760, 1540, 0}, {-760, 2260, 0}, {760, 2260, 0}, {0, 2270, 0},
	                           {-770, 1900, 0}, {770, 1700, 0}, {300, 1530, 0}, {0, 1900, 0}};
	// From one spot to another: the walks on which the view flipped.
	const int walks[][2] = {{0, 4}, {0, 6}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {7, 4}, {8, 6}};
	for (const auto& walk : walks)
	{
		// A little inside the start, towards the hall's middle line.
		place(spots[walk[0]] * 0.9f + vector3df(0, 190, 0));
		frame(Second);
		vector3df last = State->m_FieldCamera.GetFrontVec();
		float worst = 0.0f;
		for (int f = 0; f < 6 * Second; ++f)
		{
			// Pushed for four frames, let go for two.
			if (f % 6 < 4)
				pushOnce(spots[walk[1]]);
			else
			{
				stick(0.0f, 0.0f);
				frame();
			}
			const vector3df front = State->m_FieldCamera.GetFrontVec();
			worst = std::max(worst, std::acos(std::min(1.0f, front.dotProduct(last))) * 57.29578f);
			last = front;
		}
		stick(0.0f, 0.0f);
		EXPECT_LT(worst, 60.0f) << "from " << spots[walk[0]].X << ", " << spots[walk[0]].Y << " to "
		                        << spots[walk[1]].X << ", " << spots[walk[1]].Y << ": the view turned " << worst
		                        << " degrees in one frame";
	}
}

// After the lever, walked with short pushes between the first chamber's corners, the lever and
// the doorways, the view turns smoothly: a few degrees a frame at most, and once it turns one
// way it does not turn back the other within a few frames.
TEST_F(CaveCamera, AfterTheLeverShortWalksInTheFirstChamberTurnTheViewSmoothly)
{
	CPhysicsObject* lever = object<CPhysicsObject>("ridge_lever");
	ASSERT_NE(nullptr, lever);
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	ASSERT_NO_FATAL_FAILURE(approach(vector3df(300, 850, 0), lever));
	State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
	frame(3 * Second);
	ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
	const vector3df spots[] = {{-330, 670, 0}, {330, 670, 0},  {-330, 1430, 0}, {330, 1430, 0}, {200, 1100, 0},
	                           {0, 1450, 0},   {0, 650, 0},    {-330, 1050, 0}, {330, 880, 0},  {0, 1050, 0}};
	const int walks[][2] = {{4, 0}, {4, 2}, {4, 5}, {0, 3}, {1, 2}, {2, 1}, {3, 0}, {5, 6},
	                        {6, 5}, {7, 8}, {8, 7}, {9, 3}, {9, 0}, {5, 4}, {1, 7}, {2, 8}};
	auto heading = [&] {
		const vector3df f = State->m_FieldCamera.GetFrontVec();
		return std::atan2(f.Y, f.X) * 57.29578f;
	};
	float worst = 0.0f;
	int reversals = 0;
	for (const auto& walk : walks)
	{
		place(spots[walk[0]]);
		frame(Second);
		float last = heading();
		// The frames since the view last turned by more than two degrees, and that turn's way.
		int since = 100;
		float way = 0.0f;
		for (int f = 0; f < 4 * Second; ++f)
		{
			if (f % 6 < 4 && flat(Leader->m_vPos, spots[walk[1]]) > 60.0f)
				pushOnce(spots[walk[1]]);
			else
			{
				stick(0.0f, 0.0f);
				frame();
			}
			const float now = heading();
			float turn = now - last;
			turn -= 360.0f * std::round(turn / 360.0f);
			last = now;
			worst = std::max(worst, std::fabs(turn));
			++since;
			if (std::fabs(turn) > 2.0f)
			{
				const float sign = turn > 0 ? 1.0f : -1.0f;
				if (since <= 8 && sign != way && reversals++ < 5)
					ADD_FAILURE() << "from " << spots[walk[0]].X << ", " << spots[walk[0]].Y << " to "
					              << spots[walk[1]].X << ", " << spots[walk[1]].Y << ", frame " << f
					              << ": the view turned back by " << turn << " degrees " << since
					              << " frames after turning the other way";
				way = sign;
				since = 0;
			}
		}
		stick(0.0f, 0.0f);
	}
	EXPECT_LT(worst, 8.0f) << "the view turned " << worst << " degrees in one frame";
	EXPECT_EQ(0, reversals);
}

// The players' walks in the hall: from its middle to the chest, along its walls and into its
// corners, and back through the gate. On every step the hero shows whole, feet and head, but for
// a few frames in a row while the view swings round him off a wall. Pushed on into the hall's
// north-east corner and the first chamber's south-east one, where the walls hold the eye in
// nearer than the figure needs until the view has swung round him, the view looks down at him.
TEST_F(CaveCamera, WalkingFromTheHallsMiddleToTheChestAndRoundKeepsTheHeroWhole)
{
	const vector3df walk[] = {{0, 1900, 0},    {-430, 1990, 0},  {-560, 2060, 0}, {-740, 2240, 0}, {-740, 1560, 0},
	                          {-100, 1560, 0}, {560, 1650, 0},   {740, 2240, 0},  {0, 2240, 0},    {0, 1700, 0},
	                          {0, 1400, 0},    {-330, 1430, 0},  {330, 650, 0}};
	for (const float pitch : {0.3f, 0.6f})
	{
		place(walk[0]);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, -1, pitch).normalize());
		State->m_FieldCamera.SetViewDistance_Immediate(900.0f);
		frame(Second);
		int inRow = 0, longest = 0, reported = 0;
		for (std::size_t i = 1; i < sizeof walk / sizeof walk[0]; ++i)
			for (int f = 0; f < 8 * Second && flat(Leader->m_vPos, walk[i]) > 60.0f; ++f)
			{
				pushOnce(walk[i]);
				const ::testing::AssertionResult whole = heroWhole();
				inRow = whole ? 0 : inRow + 1;
				longest = std::max(longest, inRow);
				if (inRow == 13 && reported++ < 5)
				{
					const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
					ADD_FAILURE() << "pitch " << pitch << ", on the way to point " << i << ", the hero at "
					              << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ", the eye at " << eye.X << ", "
					              << eye.Y << ", " << eye.Z << ": not whole for half a second, " << whole.message();
				}
			}
		stick(0.0f, 0.0f);
		EXPECT_LE(longest, 12) << "pitch " << pitch;
	}
}

// Walked past the crystal into the touch that ends the chapter, from the west and round it, with
// the view behind him at four headings, the eye never stands inside the crystal, on the way or
// on the chapter's end.
TEST_F(CaveCamera, WalkedToTheChaptersEndTheEyeKeepsOutOfTheCrystal)
{
	const vector3df crystal(1300, 1900, 0);
	auto inCrystal = [&](const vector3df& eye) {
		return std::fabs(eye.X - crystal.X) < 45.0f && std::fabs(eye.Y - crystal.Y) < 45.0f && eye.Z < 250.0f;
	};
	const vector3df starts[] = {{900, 1900, 0}, {1000, 1650, 0}, {1000, 2150, 0}};
	bool fresh = true;
	for (const vector3df& start : starts)
		for (int heading = 0; heading < 8; heading += 2)
		{
			if (!fresh)
			{
				TearDown();
				SetUp();
				if (HasFatalFailure())
					return;
			}
			fresh = false;
			place(start);
			const float yaw = 0.785398f * static_cast<float>(heading);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
			frame(Second);
			int inside = 0;
			vector3df first;
			for (int f = 0; f < 12 * Second; ++f)
			{
				if (State->m_chProcMode == PROC_FIELD)
					pushOnce(vector3df(1560, 1900, 0));
				else
					frame(1);
				const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
				if (inCrystal(eye) && inside++ == 0)
					first = eye;
			}
			stick(0.0f, 0.0f);
			EXPECT_EQ(0, inside) << "from " << start.X << ", " << start.Y << ", heading " << heading << ": the eye in the crystal at "
			                     << first.X << ", " << first.Y << ", " << first.Z << " (" << inside << " frames)";
		}
}
