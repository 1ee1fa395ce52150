// Walking never leaves the hero held where he stands (the build's content, a new game, the
// stick): from points round the cave's first chamber's north-west corner by the gate, with the
// gate shut and open, and round the camp fire by the herder and in the rock's nook beside it,
// the stick pushed any way that does not run straight into a wall the body touches moves him on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace fieldwayout
{

struct Spot
{
	const char* name;
	vector3df at;
	// The ways (degrees, 0 east, 90 north) that run straight into a wall the body touches: he
	// may stand still there.
	int walls[3];
};

// The hero stops 96 short of a wall (his body, 80 either side of him, and its skin). The chamber's west wall's face stands at x -380,
// its north wall's at y 1480 west and east of the doorway (x -150..150); the gate's bars shut
// it from x -170 to 170, flush with its faces.
const Spot CaveSpots[] = {
    {"in the north-west corner", {-284, 1384, 0}, {90, 135, 180}},
    {"along the north wall", {-180, 1384, 0}, {90, -1, -1}},
    {"along the west wall", {-284, 1250, 0}, {180, -1, -1}},
    {"off the corner", {-180, 1260, 0}, {-1, -1, -1}},
    {"before the doorway's west side", {-120, 1250, 0}, {-1, -1, -1}},
};
const Spot ShutGateSpots[] = {
    {"before the bars", {-60, 1364, 0}, {90, -1, -1}},
};
const Spot OpenGateSpots[] = {
    {"in the doorway by its west side", {-54, 1500, 0}, {180, -1, -1}},
};

// Round the fire (its fence 77 either side of -420, -60, a step off its stones), clear of Taric east of it and
// of the rock south-west of it (-690..-510, -281..-119): the ways at its corner or along it into
// the rock's nook stop. In the nook between the rock and the fire, its ways north and west run
// into them; east, past the fire's south side, lies open.
const Spot FireSpots[] = {
    {"north of the fire", {-420, 113, 0}, {270, -1, -1}},
    {"north-east of the fire", {-275, 85, 0}, {225, -1, -1}},
    {"north-west of the fire", {-555, 85, 0}, {270, 315, -1}},
    {"in the nook by the rock", {-412, -230, 0}, {90, 135, 180}},
};

class FieldWayOut : public demofield::DemoField
{
protected:
	//! The stick held one way (degrees on the floor) for a second from at: how far he went.
	float walk(const vector3df& at, int degrees)
	{
		place(at);
		frame(Second / 2);
		const vector3df from = Leader->m_vPos;
		EXPECT_LT(flat(from, at), 10.0f) << "he stands where he was set, at " << at.X << ", " << at.Y << ": not at "
		                                 << from.X << ", " << from.Y;
		const float a = float(degrees) * 0.017453293f;
		for (int f = 0; f < Second; ++f)
		{
			stickToward(a);
			frame();
		}
		stick(0.0f, 0.0f);
		frame(2);
		return flat(Leader->m_vPos, from);
	}
	//! Every way from the spot that does not run straight into a wall moves him on, as far as
	//! Least of his free walk's second at the least.
	void everyWay(const Spot& spot, const std::string& when)
	{
		for (int d = 0; d < 360; d += 45)
		{
			if (d == spot.walls[0] || d == spot.walls[1] || d == spot.walls[2])
				continue;
			const float went = walk(spot.at, d);
			EXPECT_GT(went, Least * FreeWalk) << when << ", " << spot.name << ": the stick towards " << d
			                                  << " degrees moved him " << went << " of " << FreeWalk << ", to "
			                                  << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		}
	}
	//! His walk's second on open ground, from the cave's first chamber's middle east.
	void measureFreeWalk()
	{
		FreeWalk = walk(vector3df(-150, 1000, 0), 0);
		ASSERT_GT(FreeWalk, 100.0f) << "he walks on open ground";
	}
	static constexpr float Least = 0.3f;
	float FreeWalk = 0.0f;
};

TEST_F(FieldWayOut, FromTheCaveCornerByTheGateEveryOpenWayMovesHimGateShutOrOpen)
{
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NO_FATAL_FAILURE(measureFreeWalk());
	for (const Spot& spot : CaveSpots)
		everyWay(spot, "the gate shut");
	for (const Spot& spot : ShutGateSpots)
		everyWay(spot, "the gate shut");
	openRidgeGate();
	for (const Spot& spot : CaveSpots)
		everyWay(spot, "the gate open");
	for (const Spot& spot : OpenGateSpots)
		everyWay(spot, "the gate open");
}

TEST_F(FieldWayOut, RoundTheFireEveryOpenWayMovesHim)
{
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	ASSERT_NO_FATAL_FAILURE(measureFreeWalk());
	for (const Spot& spot : FireSpots)
		everyWay(spot, "by the fire");
}

} // namespace fieldwayout
} // namespace
