// The ridge's camp fire (null driver, the build's content, a new game, the stick): walked into
// from any side, the hero stops with his drawn body clear of the ring of stones and the flames,
// and from where he stops every way of the stick away from the fire walks him off.
#include <gtest/gtest.h>

#include <cmath>

#include "app/state/GameState.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/app/LevelSolids.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace fieldwayoutoffire
{

// The fire's middle and its ring's outer edge (content/levels/demo_ridge.py: the stones 42 out,
// 10 either side).
const vector3df Fire(-420, -60, 0);
const float Ring = 52.0f;

class FieldWayOutOfFire : public demofield::DemoField
{
protected:
	//! The stick held for frames at degrees on the floor, the camera's up as the stick's.
	void hold(float degrees, int frames)
	{
		const float a = degrees * 0.017453293f;
		for (int f = 0; f < frames; ++f)
		{
			stickToward(a);
			frame();
		}
		stick(0.0f, 0.0f);
		frame(2);
	}
	//! How near the hero's drawn body comes to the fire's middle on the floor.
	float drawnReach()
	{
		scene::ISceneNode* mesh = Leader->GetMeshNode();
		core::aabbox3df box;
		bool any = false;
		if (mesh)
		{
			mesh->updateAbsolutePosition(true);
			apptest::addDrawnBox(mesh, box, any);
		}
		EXPECT_TRUE(any) << "the hero is drawn";
		const float dx = std::max({box.MinEdge.X - Fire.X, 0.0f, Fire.X - box.MaxEdge.X});
		const float dy = std::max({box.MinEdge.Y - Fire.Y, 0.0f, Fire.Y - box.MaxEdge.Y});
		return std::hypot(dx, dy);
	}
};

TEST_F(FieldWayOutOfFire, WalkedIntoFromAnySideHeStaysOutAndEveryWayAwayWalksHimOff)
{
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	for (int from = 0; from < 360; from += 30)
	{
		const float a = float(from) * 0.017453293f;
		place(Fire + vector3df(std::cos(a), std::sin(a), 0) * 300.0f);
		frame(Second / 2);
		hold(float(from) + 180.0f, 3 * Second);
		const vector3df stood = Leader->m_vPos;
		EXPECT_GT(drawnReach(), Ring) << "walked in from " << from << " degrees, he stands at " << stood.X << ", "
		                              << stood.Y << ": his drawn body in the fire";
		// Straight away from the fire and half way round to either side.
		const float out = std::atan2(stood.Y - Fire.Y, stood.X - Fire.X) * 57.29578f;
		for (float turn : {-60.0f, 0.0f, 60.0f})
		{
			place(stood);
			frame(Second / 2);
			const vector3df before = Leader->m_vPos;
			hold(out + turn, Second);
			EXPECT_GT(flat(Leader->m_vPos, before), 60.0f)
			    << "from " << stood.X << ", " << stood.Y << " (walked in from " << from << " degrees) the stick "
			    << turn << " degrees off the way out moved him only to " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		}
	}
}

} // namespace fieldwayoutoffire
} // namespace
