// What the demo's levels draw standing on their floors has a solid round it (the build's content,
// a new game): wherever drawn matter stands over a floor between a body's ankles and its chest
// (the grass, the paths and the crowns above a head are walked through), the collision world
// has a face within a small margin, or the place lies inside a solid. The portals' arch and
// cairn are left out: their touch takes the party away before a body comes to them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{
namespace leveldrawnsolids
{

//! The drawn matter a body would stand in lies between these heights over the floor (z 0).
const float Ankle = 15.0f, Chest = 150.0f;
//! How far a drawn thing's edge may stand out of its solid.
const float Margin = 15.0f;
//! The grid the floor is searched on, off the level's round numbers (a point on a face's plane
//! meets none of it).
const float Step = 10.0f, GridOffset = 2.5f;
//! The portals a body comes near in the field (content/levels/demo_field.py): it is taken away
//! as soon as its touch box (320 either side of it) meets theirs, well short of their arch or
//! cairn, which stand walk-through.
const vector3df FieldPortals[] = {{1500, 0, 0}, {1600, 2400, 0}};
const float PortalReach = 320.0f;

class LevelDrawnSolids : public demofield::DemoFieldAtPeace
{
protected:
	//! Whether the collision world has a face on the segment, taken either way.
	bool solidOn(const vector3df& a, const vector3df& b)
	{
		CPhysicalWorld* world = State->m_pPhysicsWorld;
		const float length = a.getDistanceFrom(b);
		vector3df way = b - a, point;
		way.normalize();
		return world->GetRayCollisionResult(a, way, point, length, nullptr, nullptr, nullptr, nullptr) ||
		       world->GetRayCollisionResult(b, -way, point, length, nullptr, nullptr, nullptr, nullptr);
	}
	bool floorUnder(float x, float y)
	{
		return solidOn(vector3df(x, y, 40.0f), vector3df(x, y, -20.0f));
	}
	//! A face within Margin of (x, y) at a body's middle height, or solids on every side of it.
	bool covered(float x, float y)
	{
		const vector3df at(x, y, 60.0f);
		for (int k = 0; k < 8; ++k)
		{
			const float a = float(k) * 0.7853982f;
			if (solidOn(at, at + vector3df(std::cos(a), std::sin(a), 0.0f) * Margin))
				return true;
		}
		const vector3df ways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
		for (const vector3df& way : ways)
			if (!solidOn(at, at + way * 3000.0f))
				return false;
		return true;
	}
	//! Every drawn column over a floor within x0..x1, y0..y1 is covered; the places that are not,
	//! one a 100 square.
	std::string uncovered(float x0, float y0, float x1, float y1)
	{
		const std::shared_ptr<COctree> drawn = CBattleManager::LevelScenery();
		if (!drawn)
			return "no drawn level";
		std::ostringstream out;
		int found = 0;
		for (float x = x0 + GridOffset; x <= x1; x += Step)
			for (float y = y0 + GridOffset; y <= y1; y += Step)
			{
				if (nearPortal(x, y))
					continue;
				const core::line3df column(vector3df(x, y, Chest), vector3df(x, y, Ankle));
				vector3df point;
				COctree::_Triangle triangle = {};
				const float length = Chest - Ankle;
				if (drawn->getCollisionPoint(column, point, triangle, length) >= length &&
				    drawn->getCollisionPoint(core::line3df(column.end, column.start), point, triangle, length) >= length)
					continue;
				if (!floorUnder(x, y) || covered(x, y))
					continue;
				// One place a square of 100: x, y at its first.
				const int cell = int(std::floor(x / 100.0f)) * 1000 + int(std::floor(y / 100.0f));
				if (cell == m_lastCell)
					continue;
				m_lastCell = cell;
				if (++found <= 30)
					out << " (" << x << ", " << y << ")";
			}
		return out.str();
	}
	bool nearPortal(float x, float y) const
	{
		for (const vector3df& p : m_portals)
			if (std::fabs(x - p.X) < PortalReach && std::fabs(y - p.Y) < PortalReach)
				return true;
		return false;
	}
	std::vector<vector3df> m_portals;
	int m_lastCell = INT_MIN;
};

TEST_F(LevelDrawnSolids, TheFieldsDrawnThingsStandInTheirSolids)
{
	m_portals.assign(std::begin(FieldPortals), std::end(FieldPortals));
	EXPECT_EQ("", uncovered(-3000, -3000, 3000, 3000)) << "drawn things in the field with no solid round them";
}

TEST_F(LevelDrawnSolids, TheRidgesDrawnThingsStandInTheirSolids)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	EXPECT_EQ("", uncovered(-1900, -1800, 1900, 2800)) << "drawn things on the ridge with no solid round them";
}

} // namespace leveldrawnsolids
} // namespace
