// Tobin at his stall in the demo's field (null driver, the build's content, a new game): turned to
// look at the hero who comes up to him from either side of the stall, his drawn body keeps a
// hand's width off the stall's drawn counter and poles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/world/COctree.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/app/LevelSolids.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{

//! The stall's drawn parts are searched for from this far above his feet (over the paving) to the
//! top of his drawn body.
const float Ankle = 15.0f;
//! A hand's width; the columns round his body are searched this far apart (a gap found is at
//! most this much wider than it is), and this far out.
const float Hand = 20.0f, Step = 1.0f, Search = 40.0f;

class FieldStallRoom : public demofield::DemoFieldAtPeace
{
protected:
	//! The least distance on the floor from the footprint of box to a drawn thing of the level
	//! between his ankles and the box's top (Search when none is that near); at tells where.
	static float gap(COctree& drawn, const core::aabbox3df& box, float feet, vector3df& at)
	{
		float best = Search;
		const float top = box.MaxEdge.Z;
		const float length = top - feet - Ankle;
		for (float x = box.MinEdge.X - Search; x <= box.MaxEdge.X + Search; x += Step)
			for (float y = box.MinEdge.Y - Search; y <= box.MaxEdge.Y + Search; y += Step)
			{
				const float dx = std::max({box.MinEdge.X - x, 0.0f, x - box.MaxEdge.X});
				const float dy = std::max({box.MinEdge.Y - y, 0.0f, y - box.MaxEdge.Y});
				const float d = std::hypot(dx, dy);
				if (d >= best)
					continue;
				const core::line3df up(vector3df(x, y, feet + Ankle), vector3df(x, y, top));
				vector3df point;
				COctree::_Triangle triangle = {};
				if (drawn.getCollisionPoint(up, point, triangle, length) < length ||
				    drawn.getCollisionPoint(core::line3df(up.end, up.start), point, triangle, length) < length)
				{
					best = d;
					at = vector3df(x, y, 0);
				}
			}
		return best;
	}
};

TEST_F(FieldStallRoom, TobinTurnedToTheHeroKeepsAHandsWidthOffHisCounterAndPoles)
{
	const std::shared_ptr<COctree> drawn = CBattleManager::LevelScenery();
	ASSERT_TRUE(drawn);
	CCharNPC* tobin = object<CCharNPC>("tobin");
	ASSERT_NE(nullptr, tobin);
	const vector3df post = tobin->m_vPos;
	// The hero stands across the counter in the yard, or behind the stall, and Tobin looks at him.
	const struct
	{
		const char* side;
		vector3df from;
	} cases[] = {{"west", {-190, 0, 0}},        {"south-west", {-160, -110, 0}}, {"north-west", {-160, 110, 0}},
	             {"east", {130, 0, 0}},         {"north-east", {100, 100, 0}},   {"south-east", {100, -100, 0}}};
	for (const auto& c : cases)
	{
		place(post + c.from);
		vector3df facing = -c.from;
		facing.normalize();
		Leader->SetDir(facing);
		frame(2 * Second);
		const vector3df toHero = vector3df(Leader->m_vPos.X - tobin->m_vPos.X, Leader->m_vPos.Y - tobin->m_vPos.Y, 0).normalize();
		ASSERT_GT(vector3df(tobin->m_vDir.X, tobin->m_vDir.Y, 0).normalize().dotProduct(toHero), 0.9f)
		    << "from the " << c.side << ": Tobin looks at the hero";
		scene::ISceneNode* mesh = tobin->GetMeshNode();
		ASSERT_NE(nullptr, mesh);
		mesh->updateAbsolutePosition(true);
		core::aabbox3df box;
		bool any = false;
		apptest::addDrawnBox(mesh, box, any);
		ASSERT_TRUE(any);
		vector3df at;
		const float room = gap(*drawn, box, tobin->m_vPos.Z, at);
		EXPECT_GE(room, Hand + Step) << "from the " << c.side << ": Tobin at " << tobin->m_vPos.X << ", "
		                            << tobin->m_vPos.Y << ", his drawn body " << box.MinEdge.X << ".."
		                            << box.MaxEdge.X << ", " << box.MinEdge.Y << ".." << box.MaxEdge.Y << ", is "
		                            << room << " off the stall at " << at.X << ", " << at.Y;
	}
}

} // namespace
