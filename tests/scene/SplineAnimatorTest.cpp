// The follow-spline animator: the curve through its points, tightness, and the numbered
// point attributes with the editor's empty slot.
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestNodes.h"
#include "core/attributes/CAttributes.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "scene/CSceneNodeAnimatorFollowSpline.h"
#include "scene/NumberedAttributeName.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"

using namespace scenetest;

namespace
{

typedef core::vector3d<f32> sv3;

// Compares each component on its own, so a failure names the axis that is off. The tolerance
// absorbs rounding in the curve's basis.
void splineExpectNear(const sv3& expected, const sv3& actual)
{
	EXPECT_NEAR(expected.X, actual.X, 1e-4f);
	EXPECT_NEAR(expected.Y, actual.Y, 1e-4f);
	EXPECT_NEAR(expected.Z, actual.Z, 1e-4f);
}

// Fixture with one node for the animators to move and three points at a right angle. Being a
// closed curve, it has three segments: P to Q, Q to R and R back to P.
class SplineAnimator : public pelune::test::EngineFixture
{
protected:
	void SetUp() override
	{
		EngineFixture::SetUp();
		Node = new CFixedNode();
	}
	void TearDown() override
	{
		Node->drop();
		EngineFixture::TearDown();
	}
	CFixedNode* Node = nullptr;
	const sv3 P = sv3(0, 0, 0);
	const sv3 Q = sv3(10, 0, 0);
	const sv3 R = sv3(10, 10, 0);
};

} // namespace

TEST_F(SplineAnimator, HalfwayFromTheSecondToTheThirdPointAtFifteenHundredMilliseconds)
{
	// Starts at 1000 ms with speed 1, which is one segment per second, so 1500 ms after the start
	// is halfway along the second segment.
	CSceneNodeAnimatorFollowSpline* a = new CSceneNodeAnimatorFollowSpline(1000, {P, Q, R}, 1.0f, 0.5f);
	EXPECT_EQ(ESNAT_FOLLOW_SPLINE, a->getType());
	// u = 0.5 from Q to R with P before and, wrapping, P after: basis 1/2, 1/2, 1/8, -1/8;
	// tangents (R - P)/2 = (5, 5, 0) and (P - Q)/2 = (-5, 0, 0).
	a->animateNode(Node, 1000 + 1500);
	// The halves of Q and R give (10, 5, 0). The tangents add (5, 5, 0) / 8 and, by the minus
	// sign, (5, 0, 0) / 8, which makes (11.25, 5.625, 0).
	splineExpectNear(sv3(11.25f, 5.625f, 0), Node->getPosition());
	// The points themselves, and again after the closing segment.
	a->animateNode(Node, 1000 + 1000);
	splineExpectNear(Q, Node->getPosition());
	// Three seconds are three whole segments, so the point index wraps round to the first.
	a->animateNode(Node, 1000 + 3000);
	splineExpectNear(P, Node->getPosition());
	a->drop();

	// Without tightness the segments are straight lines.
	CSceneNodeAnimatorFollowSpline* straight = new CSceneNodeAnimatorFollowSpline(0, {P, Q, R}, 2.0f, 0.0f);
	// At speed 2, 750 ms make 1.5 segments. With tightness 0 the tangents vanish and only the
	// midpoint of Q and R is left.
	straight->animateNode(Node, 750);
	splineExpectNear(sv3(10, 5, 0), Node->getPosition());
	straight->drop();
}

TEST_F(SplineAnimator, EmptyListsStayAndSinglePointsPin)
{
	// A position other than the origin shows that the empty list leaves the node alone instead of
	// resetting it. That animator has to run first, as the single point moves the node.
	Node->setPosition(sv3(3, 4, 5));
	CSceneNodeAnimatorFollowSpline* none = new CSceneNodeAnimatorFollowSpline(0, {}, 1.0f, 0.5f);
	none->animateNode(Node, 1234);
	EXPECT_EQ(sv3(3, 4, 5), Node->getPosition());
	CSceneNodeAnimatorFollowSpline* one = new CSceneNodeAnimatorFollowSpline(0, {R}, 1.0f, 0.5f);
	one->animateNode(Node, 1234);
	EXPECT_EQ(R, Node->getPosition());
	one->drop();
	none->drop();
}

TEST_F(SplineAnimator, PointAttributesWithTheEditorSlot)
{
	CSceneNodeAnimatorFollowSpline* a = new CSceneNodeAnimatorFollowSpline(0, {P, Q, R}, 1.5f, 0.25f);
	io::SAttributeReadWriteOptions editor;
	// This flag makes writing add one zero point after the real ones, so three points give four
	// attributes.
	editor.Flags = 2;
	io::CAttributes attributes;
	a->serializeAttributes(&attributes, &editor);
	EXPECT_FLOAT_EQ(1.5f, attributes.getFloat("Speed"));
	EXPECT_FLOAT_EQ(0.25f, attributes.getFloat("Tightness"));
	// "Point" and the character of code 1, 2, ... - not digits.
	EXPECT_TRUE(attributes.existsAttribute("Point\x04"));
	EXPECT_FALSE(attributes.existsAttribute("Point\x05"));
	EXPECT_FALSE(attributes.existsAttribute("Point1"));
	EXPECT_EQ(sv3(0, 0, 0), attributes.getVector3d("Point\x04"));
	EXPECT_EQ(R, attributes.getVector3d("Point\x03"));

	CSceneNodeAnimatorFollowSpline* b = new CSceneNodeAnimatorFollowSpline(0, {R}, 1.0f, 1.0f);
	b->deserializeAttributes(&attributes, &editor);
	const std::vector<sv3> three = {P, Q, R};
	// Reading with the same options leaves out the empty slot and replaces b's old point. Without
	// the options, as below, the slot is taken for a fourth point.
	EXPECT_EQ(three, b->getPoints());
	b->deserializeAttributes(&attributes);
	EXPECT_EQ(4u, b->getPoints().size());

	// Reading stops at the first missing name.
	io::CAttributes gap;
	gap.addFloat("Speed", 1.0f);
	// Point 2 exists but point 1 does not, so nothing is read, and the four points b held before
	// are gone as well.
	gap.addVector3d(numberedAttributeName("Point", 2).c_str(), Q);
	b->deserializeAttributes(&gap);
	EXPECT_TRUE(b->getPoints().empty());

	ISceneNodeAnimator* clone = a->createClone();
	EXPECT_EQ(three, static_cast<CSceneNodeAnimatorFollowSpline*>(clone)->getPoints());
	clone->drop();
	b->drop();
	a->drop();
}

// The number in a name is a single character, and code 0 would end the string, so codes 1 to 255
// are all there is.
TEST_F(SplineAnimator, ListsBeyondTheLastNameKeepTheirFirst255Points)
{
	std::vector<sv3> many;
	// X holds the zero-based index, so point 255 must read 254.
	for (int i = 0; i < 300; ++i)
		many.push_back(sv3(static_cast<f32>(i), 0, 0));
	CSceneNodeAnimatorFollowSpline* a = new CSceneNodeAnimatorFollowSpline(0, many, 1.0f, 0.5f);
	io::CAttributes attributes;
	{
		// The capture covers only the writing, so the warning cannot come from a later step.
		pelune::test::LogCapture log;
		a->serializeAttributes(&attributes);
		EXPECT_TRUE(log.contains("only 255 points have attribute names, 45 left out", ELL_WARNING)) << log.text();
	}
	EXPECT_EQ(sv3(254, 0, 0), attributes.getVector3d(numberedAttributeName("Point", 255).c_str()));
	// Reading back into the same animator cuts its 300 points to the 255 that were written.
	a->deserializeAttributes(&attributes);
	ASSERT_EQ(255u, a->getPoints().size());
	EXPECT_EQ(sv3(254, 0, 0), a->getPoints().back());
	a->drop();
}
