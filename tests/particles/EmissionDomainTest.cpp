// The emission domains and the per-system generator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "particles/PDomain.h"

namespace
{
namespace emissiondomain {

using namespace pelune;
using namespace pelune::ps;

// These tests check the emission domains and the generator they draw from. A domain gives points
// through generate(), which takes a PSRandom by reference and advances its state, so a fixed seed
// makes each run repeat exactly. Most tests build a shape, check its ordered fields and its
// size(), then feed generated points back into within() or a distance check. size() means
// something different from shape to shape: a sum of extents, an area, a volume or a length.
typedef core::vector3d<f32> v3;

const f64 DomainPi = 3.141592653589793;

TEST(ParticleRandom, AStateOfOneDraws48271AndTheSequenceIsTheMinimalStandard)
{
	PSRandom r{1};
	EXPECT_FLOAT_EQ(static_cast<f32>(48271 / 2147483647.0), r.Randf());
	EXPECT_EQ(48271, r.state);
	// 48271^2 mod (2^31 - 1), without overflow.
	r.Randf();
	EXPECT_EQ(static_cast<s32>((48271ll * 48271ll) % 2147483647ll), r.state);
	// The largest state is -1 modulo 2^31 - 1, so the product is about 1.0e14 and the next state
	// is 2147483647 - 48271 = 2147435376. A 32-bit product would overflow here.
	PSRandom big{2147483646};
	big.Randf();
	EXPECT_EQ(static_cast<s32>((2147483646ll * 48271ll) % 2147483647ll), big.state);
}

TEST(EmissionDomains, ABoxOrdersItsCornersAndMeasuresTheSumOfItsExtents)
{
	PDBox box(v3(2, 0, 5), v3(1, 3, 4));
	EXPECT_EQ(v3(1, 0, 4), box.minCorner);
	EXPECT_EQ(v3(2, 3, 5), box.maxCorner);
	// The extents are 1, 3 and 1, so the sum is 5, while the volume would be 3.
	EXPECT_EQ(5.0f, box.size());
	EXPECT_TRUE(box.within(v3(2, 1.5f, 4)));
	EXPECT_FALSE(box.within(v3(2.000001f, 1.5f, 4)));
	PSRandom r{123456789};
	for (int i = 0; i < 100; ++i)
		EXPECT_TRUE(box.within(box.generate(r)));
}

TEST(EmissionDomains, ASphereOrdersItsRadiiAndAShellKeepsItsPointsOnIt)
{
	PDSphere solid(v3(), 1, 3);
	EXPECT_EQ(3.0f, solid.outerRadius);
	EXPECT_EQ(1.0f, solid.innerRadius);
	// With equal radii the size is the surface area, 4 * pi * 2^2, not a volume, which would be
	// zero.
	PDSphere shell(v3(1, 1, 1), 2, 2);
	EXPECT_NEAR(4 * DomainPi * 4, shell.size(), 1e-4);
	PSRandom r{123456789};
	for (int i = 0; i < 100; ++i)
	{
		EXPECT_NEAR(2.0f, (shell.generate(r) - v3(1, 1, 1)).getLength(), 1e-5f);
		EXPECT_TRUE(solid.within(solid.generate(r)));
	}
}

TEST(EmissionDomains, TheSizedCylinderStandsOnYAndMeasuresItsVolume)
{
	PDCylinder c(2, 1);
	EXPECT_NEAR(2 * DomainPi, c.size(), 1e-5);
	PSRandom r{123456789};
	for (int i = 0; i < 200; ++i)
	{
		const v3 p = c.generate(r);
		EXPECT_LE(std::fabs(p.Y), 1.0f);
		EXPECT_LE(p.X * p.X + p.Z * p.Z, 1.0001f);
		// Points may land on the boundary, where rounding can push them just outside. Pulling them
		// slightly towards the centre keeps the check stable.
		EXPECT_TRUE(c.within(p * 0.999f));
	}
}

// Placing a cylinder under a node moves it there (the chosen behaviour: its base is mapped
// through the whole matrix, like the box), and a sphere takes the node's scale.
TEST(EmissionDomains, PlacedCylindersMoveWithTheMatrixAndSpheresTakeItsScale)
{
	core::CMatrix4<f32> m;
	m.setTranslation(v3(10, 0, 0));
	PDCylinder c(2, 1);
	c.transform(m);
	// The second call must start from the unplaced shape again. If placements added up, the base
	// would end at x = 20 instead of 10.
	c.transform(m);
	PSRandom r{123456789};
	for (int i = 0; i < 50; ++i)
		EXPECT_NEAR(10.0f, c.generate(r).X, 1.0001f);
	EXPECT_EQ(v3(10, -1, 0), c.base);

	core::CMatrix4<f32> scaled;
	scaled[0] = scaled[5] = scaled[10] = 3;
	PDSphere s(v3(), 1, 1);
	s.transform(scaled);
	s.transform(scaled);
	EXPECT_EQ(3.0f, s.outerRadius) << "placing twice does not scale twice";
	EXPECT_NEAR(3.0f, s.generate(r).getLength(), 1e-5f);
}

TEST(EmissionDomains, LinesPointsConesAndBlobs)
{
	PDLine line(v3(0, 0, 0), v3(2, 0, 0));
	// within() tests the ray from the first point through the second, so x = 5 passes although
	// size() is only 2.
	EXPECT_TRUE(line.within(v3(5, 0, 0))) << "the ray beyond the end";
	EXPECT_FALSE(line.within(v3(1, 1, 0)));
	EXPECT_EQ(2.0f, line.size());
	PDPoint point(v3(1, 2, 3));
	PSRandom r{123456789};
	EXPECT_EQ(v3(1, 2, 3), point.generate(r));
	EXPECT_EQ(123456789, r.state) << "a point takes no draw";
	PDCone cone(v3(0, 0, 0), v3(0, 4, 0), 1, 0);
	EXPECT_TRUE(cone.within(v3(0, 0, 0))) << "the apex";
	// The apex is the origin, so scaling a point by 0.999 moves it along its own ray and keeps it
	// inside the cone.
	for (int i = 0; i < 50; ++i)
		EXPECT_TRUE(cone.within(cone.generate(r) * 0.999f));
	PDBlob blob(v3(5, 5, 5), 0.5f);
	std::unique_ptr<PDomain> copy(blob.copy());
	EXPECT_EQ(6, copy->getType());
	const v3 p = copy->generate(r);
	// The seed is fixed, so this loose bound, ten times the 0.5 given to the blob, cannot fail by
	// chance.
	EXPECT_LT((p - v3(5, 5, 5)).getLength(), 5.0f);
}

TEST(EmissionDomains, TwoGeneratorsSeededAlikeGiveTheSamePositions)
{
	PDBox box(4, 5, 6);
	PSRandom a{123456789}, b{123456789};
	for (int i = 0; i < 20; ++i)
		EXPECT_EQ(box.generate(a), box.generate(b));
}

} // namespace emissiondomain
} // namespace
