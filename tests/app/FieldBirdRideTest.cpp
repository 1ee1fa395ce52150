// The ridden bird among the field's villagers (null driver, the build's content, a new game, the
// stick): called beside Mira, beside Orin or between them it rides away; parked by the
// villagers, none of them comes into its body; ridden up to Pell, TALK shows for him and his talk
// starts; the rider sits on its back, his head clear of the bird's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace fieldbirdridetest
{

class FieldBirdRide : public demofield::DemoFieldAtPeace
{
protected:
	const CCharNPC* villager(const char* name) const { return object<CCharNPC>(name); }
	//! The deepest a villager's body lies in the ridden bird's (negative: how deep), and who.
	float deepestVillager(std::string& who) const
	{
		float worst = 1e9f;
		for (const CCharNPC* npc : State->m_setNPC)
		{
			if (!npc || npc->GetRegistBaseName().rfind("wolf", 0) == 0)
				continue;
			const float d = flat(npc->m_vPos, Leader->m_vPos) - npc->GetRadius() - Leader->GetRadius();
			if (d < worst)
				worst = d, who = npc->GetRegistBaseName();
		}
		return worst;
	}
};

TEST_F(FieldBirdRide, CalledBesideMiraOrOrinOrBetweenThemTheBirdRidesAway)
{
	const CCharNPC* mira = villager("mira");
	const CCharNPC* orin = villager("orin");
	ASSERT_TRUE(mira && orin);
	const vector3df calls[] = {mira->m_vPos + vector3df(120, 0, 0), mira->m_vPos + vector3df(-120, 0, 0),
	                           mira->m_vPos + vector3df(0, -120, 0), orin->m_vPos + vector3df(120, 0, 0),
	                           orin->m_vPos + vector3df(0, 120, 0), (mira->m_vPos + orin->m_vPos) * 0.5f};
	for (const vector3df& at : calls)
	{
		ASSERT_NO_FATAL_FAILURE(callBird(at));
		// Between them the bird is ridden on into the gap first.
		if (&at == &calls[5])
		{
			for (int f = 0; f < 3 * Second; ++f)
				pushOnce(at);
			stick(0.0f, 0.0f);
			frame(2);
		}
		const vector3df landed = Leader->m_vPos;
		int away = 0;
		std::string stuck;
		for (int k = 0; k < 8; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 8.0f;
			const vector3df way(std::cos(a), std::sin(a), 0.0f);
			place(landed);
			frame(2);
			for (int f = 0; f < 2 * Second; ++f)
				pushOnce(landed + way * 2000.0f);
			stick(0.0f, 0.0f);
			frame(2);
			if (flat(Leader->m_vPos, landed) > 200.0f)
				++away;
			else
				stuck += " " + std::to_string(k * 45);
		}
		// Mira's and Orin's bodies hold it off towards them; every other way is open.
		EXPECT_GE(away, 6) << "called at " << at.X << ", " << at.Y << ", the bird at " << landed.X << ", " << landed.Y
		                   << " rides no way at degrees" << stuck;
	}
}

TEST_F(FieldBirdRide, NoVillagerComesIntoTheParkedOrRiddenBird)
{
	// The bird parked beside each villager, and ridden round them, for three minutes in all.
	std::vector<vector3df> parks;
	for (const char* name : {"mira", "orin", "bram", "pell", "tobin"})
	{
		const CCharNPC* npc = villager(name);
		ASSERT_NE(nullptr, npc) << name;
		parks.push_back(npc->m_vPos);
	}
	int overlaps = 0;
	for (const vector3df& at : parks)
	{
		for (int k = 0; k < 4; ++k)
		{
			const float a = static_cast<float>(k) * 1.5707963f + 0.4f;
			ASSERT_NO_FATAL_FAILURE(callBird(at + vector3df(std::cos(a), std::sin(a), 0.0f) * 330.0f));
			for (int f = 0; f < 9 * Second; ++f)
			{
				// Standing, then pressing at the villager, then standing again.
				if (f >= 3 * Second && f < 6 * Second)
					pushOnce(at);
				else
				{
					stick(0.0f, 0.0f);
					frame();
				}
				std::string who;
				const float d = deepestVillager(who);
				if (d < -10.0f && overlaps++ < 5)
					ADD_FAILURE() << who << " stands " << -d << " inside the bird at " << Leader->m_vPos.X << ", "
					              << Leader->m_vPos.Y;
			}
		}
	}
	EXPECT_EQ(0, overlaps);
}

TEST_F(FieldBirdRide, AVillagerWalkingHisRouteStopsAtTheParkedBird)
{
	// Mira walks to and fro across the grass east of her post, as the ridge's herder does; the
	// bird stands across her way, at each of three places on it, for a minute.
	run("local m = KV.GetObject('mira') KV.SetNpcActivityType(m, 1) KV.SetNPCActMaxTime(m, 5000) "
	    "KV.SetNPCRoutes(m, -300, -600, 0, 300, -600, 0, 0, 0, 0)");
	CCharNPC* mira = object<CCharNPC>("mira");
	ASSERT_NE(nullptr, mira);
	const vector3df post = mira->m_vPos;
	int overlaps = 0;
	for (float x : {-50.0f, 50.0f, 150.0f})
	{
		mira->SetPos(post);
		ASSERT_NO_FATAL_FAILURE(callBird(vector3df(x, -600, 0)));
		float nearest = 1e9f;
		for (int f = 0; f < 60 * Second; ++f)
		{
			frame();
			const float d = flat(mira->m_vPos, Leader->m_vPos) - mira->GetRadius() - Leader->GetRadius();
			nearest = std::min(nearest, d);
			if (d < -10.0f && overlaps++ < 5)
				ADD_FAILURE() << "the bird at " << x << ": Mira at " << mira->m_vPos.X << ", " << mira->m_vPos.Y << " stands "
				              << -d << " inside it";
		}
		EXPECT_LT(nearest, 60.0f) << "Mira walks up to the bird at " << x;
	}
}

TEST_F(FieldBirdRide, RiddenUpToPellTalkShowsAndHisTalkStarts)
{
	const CCharNPC* pell = villager("pell");
	ASSERT_NE(nullptr, pell);
	// From the grass east and north of him, facing him, the bird stands as near as it goes.
	for (const vector3df& off : {vector3df(500, 0, 0), vector3df(0, 500, 0), vector3df(350, 350, 0)})
	{
		ASSERT_NO_FATAL_FAILURE(callBird(pell->m_vPos + off));
		for (int f = 0; f < 3 * Second; ++f)
			pushOnce(pell->m_vPos);
		stick(0.0f, 0.0f);
		for (int f = 0; f < Second && State->m_pFocusNpc != pell; ++f)
			frame();
		EXPECT_EQ(static_cast<const CCharacter*>(pell), State->m_pFocusNpc)
		    << "from " << off.X << ", " << off.Y << " the bird at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
		    << ", " << flat(Leader->m_vPos, pell->m_vPos) << " from Pell";
	}
	ASSERT_EQ(static_cast<const CCharacter*>(pell), State->m_pFocusNpc);
	State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
	frame(Second / 2);
	EXPECT_TRUE(State->m_bPopupShown) << "Pell's talk from the bird";
}

TEST_F(FieldBirdRide, TheRidersHeadShowsClearOfTheBirdsHeadFromBehind)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1500, 0)));
	scene::ISceneNode* mesh = Leader->GetMeshNode();
	ASSERT_NE(nullptr, mesh);
	// The heads' boxes as content/models/mount_models.py builds them, hair and all.
	struct Box
	{
		const char* bone;
		vector3df centre, half;
	};
	const Box rider = {"Bip01_Head", vector3df(0, 0, 20), vector3df(17, 17, 20)};
	const Box bird = {"bird_head", vector3df(0, -10, 0), vector3df(30, 38, 28)};
	auto rect = [&](const Box& b, core::rect<s32>& out) {
		scene::ISceneNode* bone = mesh->getSceneNodeFromName(b.bone);
		if (!bone)
			return false;
		const core::matrix4& m = bone->getAbsoluteTransformation();
		out = core::rect<s32>(100000, 100000, -100000, -100000);
		for (int c = 0; c < 8; ++c)
		{
			vector3df p = b.centre + vector3df(c & 1 ? b.half.X : -b.half.X, c & 2 ? b.half.Y : -b.half.Y,
			                                   c & 4 ? b.half.Z : -b.half.Z);
			m.transformVect(p);
			const core::position2d<s32> at = screen(p);
			out.UpperLeftCorner.X = std::min(out.UpperLeftCorner.X, at.X);
			out.UpperLeftCorner.Y = std::min(out.UpperLeftCorner.Y, at.Y);
			out.LowerRightCorner.X = std::max(out.LowerRightCorner.X, at.X);
			out.LowerRightCorner.Y = std::max(out.LowerRightCorner.Y, at.Y);
		}
		return true;
	};
	// Riding north and east, the camera behind, through the idle and the running clips.
	for (const vector3df& to : {vector3df(0, 1000, 0), vector3df(1000, -1000, 0)})
	{
		for (int f = 0; f < 3 * Second; ++f)
		{
			if (f < 2 * Second)
				pushOnce(to);
			else
			{
				stick(0.0f, 0.0f);
				frame();
			}
			mesh->updateAbsolutePosition(true);
			core::rect<s32> a, b;
			ASSERT_TRUE(rect(rider, a) && rect(bird, b)) << "the heads' bones";
			const s32 w = std::min(a.LowerRightCorner.X, b.LowerRightCorner.X) -
			              std::max(a.UpperLeftCorner.X, b.UpperLeftCorner.X);
			const s32 h = std::min(a.LowerRightCorner.Y, b.LowerRightCorner.Y) -
			              std::max(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y);
			// The boxes' screen rectangles hold more than the boxes: a touch of a point or two is none.
			if (w > 2 && h > 2)
			{
				ADD_FAILURE() << "riding at " << to.X << ", " << to.Y << " frame " << f << ": the rider's head "
				              << a.UpperLeftCorner.X << "," << a.UpperLeftCorner.Y << ".." << a.LowerRightCorner.X << ","
				              << a.LowerRightCorner.Y << " shows in the bird's " << b.UpperLeftCorner.X << ","
				              << b.UpperLeftCorner.Y << ".." << b.LowerRightCorner.X << "," << b.LowerRightCorner.Y;
				return;
			}
		}
	}
}

// The ridden bird passes under the field's start gate: ridden north through it, at a walk and at
// a run, no corner of its head and crest (content/models/mount_models.py) comes up to the gate's
// beam, whose underside stands 438 above the ground (content/levels/demo_field.py).
TEST_F(FieldBirdRide, TheBirdsHeadPassesUnderTheStartGatesBeam)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(-2000, -2700, 0)));
	scene::ISceneNode* mesh = Leader->GetMeshNode();
	ASSERT_NE(nullptr, mesh);
	scene::ISceneNode* head = mesh->getSceneNodeFromName("bird_head");
	ASSERT_NE(nullptr, head);
	const vector3df boxes[][2] = {{{0, -10, 0}, {30, 38, 28}}, {{0, 10, 30}, {6, 22, 5}}};
	float highest = -1e9f;
	for (int f = 0; f < 4 * Second; ++f)
	{
		pushOnce(vector3df(-2000, -1000, 0));
		mesh->updateAbsolutePosition(true);
		const core::matrix4& m = head->getAbsoluteTransformation();
		for (const auto& b : boxes)
			for (int c = 0; c < 8; ++c)
			{
				vector3df p = b[0] + vector3df(c & 1 ? b[1].X : -b[1].X, c & 2 ? b[1].Y : -b[1].Y, c & 4 ? b[1].Z : -b[1].Z);
				m.transformVect(p);
				highest = std::max(highest, p.Z);
			}
	}
	stick(0.0f, 0.0f);
	EXPECT_GT(Leader->m_vPos.Y, -1900.0f) << "the bird went through the gate";
	EXPECT_LT(highest, 438.0f - 5.0f) << "the bird's head reached into the gate's beam";
}

// Called from beside a villager, at a step or two from him on every side, the bird comes down
// clear of every villager (they may touch), or the whistle is refused there and the hero stays on
// foot.
TEST_F(FieldBirdRide, CalledBesideAVillagerTheBirdLandsClearOfEveryVillagerOrIsRefused)
{
	int landed = 0, refused = 0;
	for (const char* name : {"orin", "mira", "bram", "pell", "tobin"})
	{
		const CCharNPC* npc = villager(name);
		ASSERT_NE(nullptr, npc) << name;
		const vector3df post = npc->m_vPos;
		for (float out : {110.0f, 180.0f})
			for (int k = 0; k < 8; ++k)
			{
				const float a = static_cast<float>(k) * 6.2831853f / 8.0f;
				const vector3df at = post + vector3df(std::cos(a), std::sin(a), 0.0f) * out;
				ASSERT_NO_FATAL_FAILURE(standOnFoot(at));
				if (!Leader->CheckZaveraUseMap(false))
				{
					++refused;
					continue;
				}
				ASSERT_NO_FATAL_FAILURE(whistle(at));
				++landed;
				std::string who;
				const float d = deepestVillager(who);
				EXPECT_GT(d, -15.0f) << "called " << out << " from " << name << " at " << at.X << ", " << at.Y
				                     << ": the bird at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << " stands "
				                     << -d << " in " << who;
			}
	}
	EXPECT_GT(landed, 0) << "the bird comes down somewhere by the villagers";
	EXPECT_GT(refused + landed, 0);
}

} // namespace fieldbirdridetest
} // namespace
