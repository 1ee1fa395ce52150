// The meadow's villagers and the bodies round them (null driver, the build's content, a new game,
// the stick): taken off his post with the ridden bird standing on his way back, a villager stops
// at the bird's body and does not press it on; at their posts, and after the bird has been ridden
// into each of them, no villager stands in a thing or in another villager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/world/CPhysicalWorld.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace fieldvillagerbodiestest
{

class FieldVillagerBodies : public demofield::DemoFieldAtPeace
{
protected:
	//! What a villager stands in, or "": the level's fences, a body that pushes others but the
	//! hero's (another villager, the save stone), or another villager's body.
	std::string standsIn(CCharNPC* npc)
	{
		const s32 hero = Leader->m_nFlags;
		Leader->m_nFlags &= ~CPhysicsObject::PHYSICS_PUSHES_OTHERS;
		const bool clear = State->m_pPhysicsWorld->IsBodyClear(npc, npc->m_vPosition);
		Leader->m_nFlags = hero;
		if (!clear)
			return "a fence or a body";
		for (CCharNPC* other : villagers())
			if (other != npc && flat(other->m_vPos, npc->m_vPos) < other->GetRadius() + npc->GetRadius() - 1.0f)
				return other->GetRegistBaseName();
		return "";
	}
};

// The bird ridden to a stand halfway between a villager taken 700 off his post and the post: he
// walks back, stops at its body (no more than a touch into it) and the bird stays where it stood.
TEST_F(FieldVillagerBodies, AVillagerWalkingBackToHisPostStopsAtTheStandingBird)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1800, 0)));
	const struct
	{
		const char* name;
		vector3df way;
	} cases[] = {{"orin", {1, 0, 0}}, {"orin", {0, 1, 0}}, {"tobin", {-1, 0, 0}}, {"pell", {1, 0, 0}},
	             {"bram", {0, 1, 0}}, {"lysty_npc", {0, -1, 0}}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.way.X) + ", " + std::to_string(c.way.Y));
		CCharNPC* npc = object<CCharNPC>(c.name);
		ASSERT_NE(nullptr, npc);
		const vector3df post = npc->m_vHome;
		place(post + c.way * 350.0f);
		stick(0.0f, 0.0f);
		frame(Second / 2);
		const vector3df stood = Leader->m_vPos;
		npc->CCharacter::SetPos(post + c.way * 700.0f);
		npc->m_bStopToLook = true;
		float deepest = 0.0f, pushed = 0.0f;
		for (int f = 0; f < 6 * Second; ++f)
		{
			frame();
			deepest = std::max(deepest, npc->GetRadius() + Leader->GetRadius() - flat(npc->m_vPos, Leader->m_vPos));
			pushed = std::max(pushed, flat(Leader->m_vPos, stood));
		}
		EXPECT_LT(flat(npc->m_vPos, Leader->m_vPos), npc->GetRadius() + Leader->GetRadius() + 60.0f)
		    << "he walked up to the bird";
		EXPECT_LT(deepest, 2.0f) << "he came into the bird's body";
		EXPECT_LT(pushed, 5.0f) << "he pressed the bird on";
		npc->CCharacter::SetPos(post);
	}
}

// At their posts, and through and after the bird ridden into each of them from eight sides and
// left standing for them to walk back, no villager is inside a thing or another villager.
TEST_F(FieldVillagerBodies, VillagersStandClearOfThingsAndOfEachOther)
{
	frame(Second);
	std::vector<CCharNPC*> all = villagers();
	ASSERT_GE(all.size(), 5u);
	for (CCharNPC* npc : all)
		EXPECT_EQ("", standsIn(npc)) << npc->GetRegistBaseName() << " at his post";
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1800, 0)));
	int faults = 0;
	const auto look = [&](const char* when) {
		for (CCharNPC* npc : all)
		{
			const std::string in = standsIn(npc);
			if (!in.empty() && faults++ < 8)
				ADD_FAILURE() << npc->GetRegistBaseName() << " " << when << " stands in " << in << " at "
				              << npc->m_vPos.X << ", " << npc->m_vPos.Y;
		}
	};
	for (CCharNPC* target : all)
	{
		const vector3df post = target->m_vHome;
		for (int k = 0; k < 8; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 8.0f + 0.2f;
			place(post + vector3df(std::cos(a), std::sin(a), 0.0f) * 520.0f);
			stick(0.0f, 0.0f);
			frame(2);
			for (int f = 0; f < 2 * Second; ++f)
			{
				pushOnce(post);
				look("with the bird ridden into him");
			}
		}
		stick(0.0f, 0.0f);
		place(post + vector3df(0, -1500, 0));
		frame(8 * Second);
		look("walked back");
	}
	EXPECT_EQ(0, faults);
}

} // namespace fieldvillagerbodiestest
} // namespace
