/*
 * Compares the projection a caller sets with the one the driver hands to shaders. The shader
 * version has its depth changed from a 0 to 1 range to GL's -1 to 1, and its second row negated
 * while flipping is on.
 */
#include "tests/video/driver/GLDriverFixture.h"

namespace pelune
{
namespace test
{

TEST_F(GLDriverTest, ShaderProjectionTakesGLDepthAndTheCallerKeepsItsOwn)
{
	// Near is 1 and far is 2: z = 1 gives (2 - 2) / 1 = 0 and z = 2 gives (4 - 2) / 2 = 1. For GL,
	// depth becomes 2z - w, so element 10 is 2 * 2 - 1 = 3 and element 14 is 2 * -2 - 0 = -4.
	core::CMatrix4<f32> perspective;
	perspective[10] = 2.0f;
	perspective[11] = 1.0f;
	perspective[14] = -2.0f;
	perspective[15] = 0.0f;
	Driver->setTransform(video::ETS_PROJECTION, perspective);
	const core::CMatrix4<f32>& shader = Driver->getTransformForShader(video::ETS_PROJECTION);
	EXPECT_FLOAT_EQ(3.0f, shader[10]);
	EXPECT_FLOAT_EQ(-4.0f, shader[14]);
	const core::CMatrix4<f32>& kept = Driver->getTransform(video::ETS_PROJECTION);
	EXPECT_FLOAT_EQ(1.0f, -kept[14] / kept[10]);
	EXPECT_FLOAT_EQ(2.0f, -kept[14] / (kept[10] - 1.0f));

	core::CMatrix4<f32> ortho;
	ortho[10] = 0.5f;
	ortho[14] = 0.5f;
	Driver->setTransform(video::ETS_PROJECTION, ortho);
	EXPECT_FLOAT_EQ(1.0f, Driver->getTransformForShader(video::ETS_PROJECTION)[10]);
	EXPECT_FLOAT_EQ(0.0f, Driver->getTransformForShader(video::ETS_PROJECTION)[14]);
}

TEST_F(GLDriverTest, FlippedTargetsNegateTheProjectionsSecondRow)
{
	core::CMatrix4<f32> m;
	m[1] = 1.0f;
	m[9] = 2.0f;
	m[13] = 3.0f;
	Driver->setFlipY(true);
	Driver->setTransform(video::ETS_PROJECTION, m);
	// Copied by value, so that the later setFlipY cannot alter the matrix being checked.
	const core::CMatrix4<f32> shader = Driver->getTransformForShader(video::ETS_PROJECTION);
	// Leaving the off-screen target re-sends the projection unflipped.
	Driver->setFlipY(false);
	EXPECT_FLOAT_EQ(1.0f, Driver->getTransformForShader(video::ETS_PROJECTION)[1]);
	EXPECT_FLOAT_EQ(-1.0f, shader[1]);
	EXPECT_FLOAT_EQ(-1.0f, shader[5]);
	EXPECT_FLOAT_EQ(-2.0f, shader[9]);
	EXPECT_FLOAT_EQ(-3.0f, shader[13]);
}

} // namespace test
} // namespace pelune
