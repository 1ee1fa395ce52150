// The villagers' drawn bodies in the demo's field and on the ridge (null driver, the build's
// content, a new game, the stick): over three minutes of play, the leader walking from one
// villager to the next, no villager's drawn body stands in or right against a drawn thing of the
// level between its ankles and its chest, and no two villagers' drawn bodies stand in one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
namespace fielddrawnbodies
{

//! The heights over a body's feet its drawn body is searched between (the grass and the paths
//! below, the crowns and the awning above a head are left out).
const float Ankle = 15.0f, Chest = 150.0f;
//! The columns over a drawn body's footprint stand this far apart, and as far as Room round it:
//! nearer, a drawn thing seems to stand in the body seen from most sides.
const float Step = 5.0f, Room = 15.0f;

class FieldDrawnBodies : public demofield::DemoFieldAtPeace
{
protected:
	static bool drawnBox(CCharNPC* npc, core::aabbox3df& box)
	{
		scene::ISceneNode* mesh = npc->GetMeshNode();
		if (!mesh)
			return false;
		mesh->updateAbsolutePosition(true);
		bool any = false;
		apptest::addDrawnBox(mesh, box, any);
		return any;
	}
	//! Where the level's drawn matter first meets a column over the box's footprint, or "".
	static std::string inScenery(COctree& drawn, const core::aabbox3df& box, float feet)
	{
		const float length = Chest - Ankle;
		for (float x = box.MinEdge.X - Room; x <= box.MaxEdge.X + Room; x += Step)
			for (float y = box.MinEdge.Y - Room; y <= box.MaxEdge.Y + Room; y += Step)
			{
				const core::line3df up(vector3df(x, y, feet + Ankle), vector3df(x, y, feet + Chest));
				vector3df point;
				COctree::_Triangle triangle = {};
				if (drawn.getCollisionPoint(up, point, triangle, length) < length ||
				    drawn.getCollisionPoint(core::line3df(up.end, up.start), point, triangle, length) < length)
					return std::to_string(int(x)) + ", " + std::to_string(int(y));
			}
		return "";
	}
	static bool overlap(const core::aabbox3df& a, const core::aabbox3df& b)
	{
		return a.MinEdge.X < b.MaxEdge.X && b.MinEdge.X < a.MaxEdge.X && a.MinEdge.Y < b.MaxEdge.Y &&
		       b.MinEdge.Y < a.MaxEdge.Y;
	}
	//! Plays for seconds, the leader walking at each of the rounds in turn for ten seconds; each
	//! fault is told once a villager, or a pair.
	void play(const char* level, int seconds, const std::vector<vector3df>& rounds)
	{
		const std::shared_ptr<COctree> drawn = CBattleManager::LevelScenery();
		ASSERT_TRUE(drawn) << level << ": a drawn level";
		std::set<std::string> told;
		for (int f = 0; f < seconds * Second; ++f)
		{
			pushOnce(rounds[static_cast<std::size_t>(f / (10 * Second)) % rounds.size()]);
			if (f % 15 != 0)
				continue;
			std::vector<std::pair<CCharNPC*, core::aabbox3df>> bodies;
			for (CCharNPC* npc : villagers())
			{
				core::aabbox3df box;
				if (drawnBox(npc, box))
					bodies.emplace_back(npc, box);
			}
			for (std::size_t i = 0; i < bodies.size(); ++i)
			{
				const CCharNPC* npc = bodies[i].first;
				const core::aabbox3df& box = bodies[i].second;
				const std::string name = npc->GetRegistBaseName();
				const std::string at = inScenery(*drawn, box, npc->m_vPos.Z);
				if (!at.empty() && told.insert(name).second)
					ADD_FAILURE() << level << ", second " << f / Second << ": " << name << " at " << npc->m_vPos.X << ", "
					              << npc->m_vPos.Y << ": his drawn body (" << box.MinEdge.X << ".." << box.MaxEdge.X
					              << ", " << box.MinEdge.Y << ".." << box.MaxEdge.Y << ") stands in a drawn thing at "
					              << at;
				for (std::size_t j = i + 1; j < bodies.size(); ++j)
				{
					const std::string other = bodies[j].first->GetRegistBaseName();
					if (overlap(box, bodies[j].second) && told.insert(name + "+" + other).second)
						ADD_FAILURE() << level << ", second " << f / Second << ": " << name << " at " << npc->m_vPos.X
						              << ", " << npc->m_vPos.Y << " and " << other << " at "
						              << bodies[j].first->m_vPos.X << ", " << bodies[j].first->m_vPos.Y
						              << ": their drawn bodies stand in one another";
				}
			}
		}
		stick(0.0f, 0.0f);
	}
};

TEST_F(FieldDrawnBodies, InThreeMinutesOfPlayNoVillagerStandsInADrawnThingOrAnother)
{
	// Mira, Orin, Bram, Tobin across his counter, Lysty, Pell.
	play("the field", 120,
	     {{-300, -600, 0}, {-500, -1000, 0}, {240, 320, 0}, {300, -760, 0}, {-170, 1050, 0}, {-1780, -2420, 0}});
	ASSERT_NO_FATAL_FAILURE(toLevel("demo_ridge", "ridge_start"));
	Leader->m_bDisregard = true;
	// Garr on his walk, Taric by the fire.
	play("the ridge", 60, {{-650, 480, 0}, {-300, 360, 0}, {-250, -250, 0}});
}

} // namespace fielddrawnbodies
} // namespace
