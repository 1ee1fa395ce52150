// The guide arrow by a villager (null driver, the build's content, a new game): where Bram, whom
// the arrow leads to, or a villager on its way stands a step or two from the leader, the arrow
// stops short of his body instead of lying over his feet.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "game/actors/CCharNPC.h"
#include "game/world/CNaviArrow.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace guidearrowvillagerstest
{

class GuideArrowVillagers : public demofield::DemoField
{
protected:
	//! The corners of the arrow's drawn parts, in the world.
	std::vector<vector3df> arrowCorners() const
	{
		std::vector<vector3df> out;
		const CNaviArrow* arrow = State->m_pNaviArrow;
		scene::ISceneNode* mesh = arrow ? arrow->GetMeshNode() : nullptr;
		if (!mesh || !mesh->isVisible())
			return out;
		std::vector<scene::ISceneNode*> open{mesh};
		while (!open.empty())
		{
			scene::ISceneNode* node = open.back();
			open.pop_back();
			for (scene::ISceneNode* child : node->getChildren())
			{
				const vector3df e = child->getTransformedBoundingBox().getExtent();
				const core::aabbox3df box = child->getBoundingBox();
				if (e.X > 4.0f || e.Y > 4.0f)
					for (int k = 0; k < 8; ++k)
					{
						vector3df c(k & 1 ? box.MaxEdge.X : box.MinEdge.X, k & 2 ? box.MaxEdge.Y : box.MinEdge.Y,
						            k & 4 ? box.MaxEdge.Z : box.MinEdge.Z);
						child->getAbsoluteTransformation().transformVect(c);
						out.push_back(c);
					}
				open.push_back(child);
			}
		}
		return out;
	}
};

} // namespace guidearrowvillagerstest
} // namespace

using namespace guidearrowvillagerstest;

// The leader stands 180 to 260 from Bram, on four sides of him, the arrow leading to Bram: no
// corner of the arrow lies within Bram's body's footprint.
TEST_F(GuideArrowVillagers, StopsShortOfTheVillagersFeet)
{
	Leader->m_bDisregard = true;
	const CCharNPC* bram = object<CCharNPC>("bram");
	ASSERT_NE(nullptr, bram);
	const float radius = std::max(bram->m_vHalfSize.X, bram->m_vHalfSize.Y);
	int faults = 0, drawn = 0;
	for (const float apart : {180.0f, 220.0f, 260.0f})
		for (int side = 0; side < 4; ++side)
		{
			const float a = 1.5707963f * static_cast<float>(side) + 0.3f;
			place(bram->m_vPos + vector3df(std::cos(a), std::sin(a), 0.0f) * apart);
			frame(Second);
			const std::vector<vector3df> corners = arrowCorners();
			if (corners.empty())
				continue;
			++drawn;
			float nearest = 1e9f;
			for (const vector3df& c : corners)
				nearest = std::min(nearest, std::hypot(c.X - bram->m_vPos.X, c.Y - bram->m_vPos.Y));
			if (nearest < radius && faults++ < 6)
				ADD_FAILURE() << "the leader " << apart << " from Bram on side " << side << ": a corner of the arrow lies "
				              << nearest << " from his middle (his body reaches " << radius << ")";
		}
	EXPECT_GT(drawn, 6) << "the arrow was seldom drawn";
	EXPECT_EQ(0, faults);
}
