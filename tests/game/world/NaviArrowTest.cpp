// The guide arrow eases its aim, points about the vertical axis and follows named objects.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviArrow.h"
#include "scene/ISceneNode.h"

using namespace pelune;
using core::vector3df;
using leveltest::model;

namespace
{

class GuideArrow : public leveltest::LevelScene
{
};

} // namespace

// One test: the eased aim is shared by every arrow of the process.
TEST_F(GuideArrow, EasesItsAimPointsFlatAndHoldsStillWhileHidden)
{
	CNaviArrow arrow;
	// Without a mesh nothing moves.
	arrow.SetVisible(true);
	arrow.SetTargetPos(vector3df(100, 0, 0));
	arrow.Update(16, vector3df(0, 0, 100), vector3df(0, 0, 0), vector3df());
	EXPECT_EQ(CNaviArrow::GetAim(), vector3df(0, 0, 0));

	ASSERT_TRUE(arrow.LoadMeshAndAnimator(Driver, nullptr, model("level_box").c_str(), nullptr));
	arrow.SetVisible(false);
	EXPECT_FALSE(arrow.GetMeshNode()->isVisible());
	arrow.Update(16, vector3df(0, 0, 100), vector3df(0, 0, 0), vector3df());
	EXPECT_EQ(CNaviArrow::GetAim(), vector3df(0, 0, 0));

	arrow.SetVisible(true);
	arrow.Update(16, vector3df(5, 6, 100), vector3df(0, 0, 0), vector3df());
	EXPECT_FLOAT_EQ(CNaviArrow::GetAim().X, 10.0f);
	arrow.Update(16, vector3df(5, 6, 100), vector3df(0, 0, 0), vector3df());
	EXPECT_FLOAT_EQ(CNaviArrow::GetAim().X, 19.0f);
	const core::CMatrix4<f32>& m = arrow.GetMeshNode()->getAbsoluteTransformation();
	// Local x along +x, local y along +y, placed at the position.
	EXPECT_FLOAT_EQ(m[0], 1.0f);
	EXPECT_FLOAT_EQ(m[5], 1.0f);
	EXPECT_FLOAT_EQ(m[10], 1.0f);
	EXPECT_EQ(m.getTranslation(), vector3df(5, 6, 100));

	// A target straight above the reference collapses the horizontal axes.
	const vector3df aim = CNaviArrow::GetAim();
	arrow.SetTargetPos(aim);
	arrow.Update(16, vector3df(0, 0, 0), vector3df(aim.X, aim.Y, -50), vector3df());
	EXPECT_FLOAT_EQ(arrow.GetMeshNode()->getAbsoluteTransformation()[0], 0.0f);
	EXPECT_FLOAT_EQ(arrow.GetMeshNode()->getAbsoluteTransformation()[5], 0.0f);

	// Following a map object by name; SetTargetPos stops it.
	CMapObject* flag = new CMapObject();
	flag->SetRegistBaseName("arrow_flag");
	flag->m_vPosition = vector3df(-300, 40, 0);
	arrow.SetTargetName("arrow_flag");
	arrow.UpdateTargetPos();
	EXPECT_EQ(arrow.m_vTargetPos, vector3df(-300, 40, 0));
	arrow.SetTargetPos(vector3df(1, 2, 3));
	EXPECT_TRUE(arrow.m_strTargetName.empty());
	arrow.UpdateTargetPos();
	EXPECT_EQ(arrow.m_vTargetPos, vector3df(1, 2, 3));
	// An unknown name keeps the last position.
	arrow.SetTargetName("nobody");
	arrow.UpdateTargetPos();
	EXPECT_EQ(arrow.m_vTargetPos, vector3df(1, 2, 3));
	flag->Release();
}
