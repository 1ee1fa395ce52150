// The guide arrow as a person sees it (null driver, the build's content, a new game), in the
// meadow, on the ridge and in the cave, at each of four camera headings: it lies by the leader's
// feet, points on the screen the way to its target, its head shows beside his body rather than
// behind it, it stays on his side of the walls and trunks, and no button of the field's HUD
// covers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace guidearrowsighttest
{

//! The eight corners of a box.
std::vector<vector3df> boxCorners(const core::aabbox3df& box)
{
	std::vector<vector3df> out;
	for (int k = 0; k < 8; ++k)
		out.emplace_back(k & 1 ? box.MaxEdge.X : box.MinEdge.X, k & 2 ? box.MaxEdge.Y : box.MinEdge.Y,
		                 k & 4 ? box.MaxEdge.Z : box.MinEdge.Z);
	return out;
}

struct Rect
{
	int x0, y0, x1, y1;
	bool has(const core::position2d<s32>& p) const { return p.X >= x0 && p.X <= x1 && p.Y >= y0 && p.Y <= y1; }
};

// The field HUD's buttons as the frame shows them: the stick's pad, the action button and pause.
const Rect Buttons[] = {{61, 375, 241, 555}, {880, 440, 1000, 560}, {944, 16, 1008, 80}};

class GuideArrowSight : public demofield::DemoField
{
protected:
	//! The corners of a node's drawn parts, in the world (each part's own box, turned with it).
	static std::vector<vector3df> corners(scene::ISceneNode* mesh)
	{
		std::vector<vector3df> out;
		std::vector<scene::ISceneNode*> open{mesh};
		while (!open.empty())
		{
			scene::ISceneNode* node = open.back();
			open.pop_back();
			for (scene::ISceneNode* child : node->getChildren())
			{
				const vector3df e = child->getTransformedBoundingBox().getExtent();
				if (e.X > 4.0f || e.Y > 4.0f)
					for (vector3df c : boxCorners(child->getBoundingBox()))
					{
						child->getAbsoluteTransformation().transformVect(c);
						out.push_back(c);
					}
				open.push_back(child);
			}
		}
		return out;
	}
	//! What is wrong with the arrow as the leader stands now, or empty.
	std::string faults()
	{
		std::ostringstream out;
		const CNaviArrow* arrow = State->m_pNaviArrow;
		scene::ISceneNode* mesh = arrow ? arrow->GetMeshNode() : nullptr;
		if (!mesh || !mesh->isVisible())
			return "the arrow is not drawn";
		const std::vector<vector3df> points = corners(mesh);
		if (points.empty())
			return "the arrow has no drawn parts";
		const core::CMatrix4<f32>& m = mesh->getAbsoluteTransformation();
		const vector3df origin = m.getTranslation();
		const vector3df d = vector3df(m[0], m[1], 0.0f).normalize();
		const vector3df s(-d.Y, d.X, 0.0f);
		auto along = [&](const vector3df& p) { return (p - origin).dotProduct(d); };
		auto across = [&](const vector3df& p) { return (p - origin).dotProduct(s); };
		vector3df tip = points[0], tail = points[0];
		for (const vector3df& p : points)
		{
			if (along(p) > along(tip))
				tip = p;
			if (along(p) < along(tail))
				tail = p;
		}
		// The head: its widest points on either side, in the front half.
		vector3df left = tip, right = tip;
		for (const vector3df& p : points)
			if (along(p) > 0.5f * (along(tip) + along(tail)))
			{
				if (across(p) > across(left))
					left = p;
				if (across(p) < across(right))
					right = p;
			}

		const vector3df feet = Leader->m_vPos;
		const core::position2d<s32> feetOn = screen(feet);
		const core::position2d<s32> headOn = screen(feet + vector3df(0, 0, 180));
		const float height = std::hypot(float(headOn.X - feetOn.X), float(headOn.Y - feetOn.Y));
		// By his feet: on the ground, no further than a short stride beyond his body's edge; on the screen,
		// no further than he is tall.
		const float reach = std::hypot(tip.X - feet.X, tip.Y - feet.Y);
		if (reach > Leader->GetRadius() + 70.0f)
			out << "its tip lies " << reach << " from his feet; ";
		const core::position2d<s32> tipOn = screen(tip);
		const float apart = std::hypot(float(tipOn.X - feetOn.X), float(tipOn.Y - feetOn.Y));
		if (apart > height)
			out << "its tip shows " << apart << " px from his feet (he is " << height << " px tall); ";

		// On the screen it points from its base to its tip the way a step towards its target goes
		// from there.
		const vector3df way = vector3df(arrow->m_vTargetPos.X - feet.X, arrow->m_vTargetPos.Y - feet.Y, 0.0f).normalize();
		const vector3df base(origin.X, origin.Y, tip.Z), point = base + d * along(tip);
		const core::position2d<s32> baseOn = screen(base), pointOn = screen(point), stepOn = screen(base + way * along(tip));
		const float ax = float(pointOn.X - baseOn.X), ay = float(pointOn.Y - baseOn.Y);
		const float gx = float(stepOn.X - baseOn.X), gy = float(stepOn.Y - baseOn.Y);
		const float shown = std::hypot(ax, ay);
		if (shown < 0.1f * height)
			out << "it shows only " << shown << " px long; ";
		else if ((ax * gx + ay * gy) / (shown * std::hypot(gx, gy)) < std::cos(20.0f / 57.29578f))
			out << "it points (" << ax << ", " << ay << ") on the screen, the way on is (" << gx << ", " << gy << "); ";

		// Not behind his body: a head point is hidden where the line from the eye to it passes
		// through his body's box, turned with him.
		const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
		scene::ISceneNode* figure = Leader->GetMeshNode();
		core::CMatrix4<f32> local;
		figure->getAbsoluteTransformation().getInverse(local);
		vector3df from = eye;
		local.transformVect(from);
		int hidden = 0;
		for (vector3df p : {tip, left, right})
		{
			local.transformVect(p);
			if (figure->getBoundingBox().intersectsWithLine(from, p))
				++hidden;
		}
		if (hidden == 3)
			out << "its head's tip and barbs are behind his body; ";

		// On his side of any wall: no level solid between him and any of its parts.
		int walled = 0, covered = 0, outside = 0;
		const vector3df shin = feet + vector3df(0, 0, 40);
		for (const vector3df& p : points)
		{
			const vector3df to = p - shin;
			const float length = to.getLength();
			vector3df hit;
			if (State->m_pPhysicsWorld &&
			    State->m_pPhysicsWorld->GetRayCollisionResult(shin, to / length, hit, length, nullptr, nullptr, nullptr,
			                                                  nullptr))
				++walled;
			const core::position2d<s32> q = screen(p);
			if (!Rect{0, 0, 1023, 599}.has(q))
				++outside;
			for (const Rect& button : Buttons)
				if (button.has(q))
					++covered;
		}
		if (walled)
			out << walled << " of its corners lie beyond a wall; ";
		if (outside)
			out << outside << " of its corners are out of the frame; ";
		if (covered)
			out << covered << " of its corners show under a HUD button; ";
		return out.str();
	}

	//! Every fault at the stops, the camera turned a quarter round between looks.
	void look(const char* level, const std::vector<vector3df>& stops)
	{
		for (const vector3df& at : stops)
			for (int heading = 0; heading < 4; ++heading)
			{
				place(at);
				State->m_FieldCamera.AddDirectionValue(1.570796f, 0.0f);
				// The camera swings round to its new heading and settles.
				frame(3 * Second);
				// Where the walls hold the camera in on him, he is cut himself: nothing to see by.
				if (!heroWhole())
					continue;
				const std::string wrong = faults();
				EXPECT_TRUE(wrong.empty()) << level << " at " << at.X << ", " << at.Y << ", heading " << heading << ": "
				                           << wrong;
			}
	}
};

TEST_F(GuideArrowSight, LiesWholeInSightByTheLeadersFeetInTheMeadowAndOnTheRidge)
{
	Leader->m_bDisregard = true;
	// The meadow, the way to Bram.
	look("the meadow", {{-600, -1000, 0}, {0, -1200, 0}, {-300, -600, 0}});
	// The ridge: the slope to the rock face's doorway, the first chamber to the lever, and the
	// gate open, the hall and the doorway to the last chamber.
	CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
	ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	look("the ridge", {{0, -400, 0}, {-500, 200, 0}, {100, 450, 0}, {-250, 1000, 0}, {200, 750, 0}});
	CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(7, "ridge_lever"));
	frame(Second);
	look("the cave", {{300, 1900, 0}, {-100, 1700, 0}, {650, 1850, 0}, {780, 1950, 0}});
}

} // namespace guidearrowsighttest
} // namespace
