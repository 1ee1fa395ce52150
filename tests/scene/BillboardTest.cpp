// Corners, size, colours, attributes and copies of the camera-facing billboard.
#include <gtest/gtest.h>

#include "core/attributes/CAttributes.h"
#include "scene/CBillboardSceneNode.h"
#include "scene/CCameraSceneNode.h"
#include "tests/scene/ClassicNodesTestDriver.h"
#include "tests/support/DriverFixture.h"

namespace
{
namespace billboard {

using namespace pelune;
using namespace pelune::scene;

typedef core::vector3d<f32> v3;

const video::SColor BillboardRed(255, 255, 0, 0);
const video::SColor BillboardBlue(255, 0, 0, 255);

class Billboard : public test::NullDriverFixture<test::ClassicNodesTestDriver>
{
protected:
	void SetUp() override
	{
		test::NullDriverFixture<test::ClassicNodesTestDriver>::SetUp();
		Manager = new test::RecordingSceneManager(Driver);
	}
	// The manager and its nodes go before the driver they were made with.
	void TearDown() override
	{
		Manager->drop();
		test::NullDriverFixture<test::ClassicNodesTestDriver>::TearDown();
	}
	// No scene pass runs in these tests, so the camera's absolute position is brought up to date
	// by hand. The scene keeps the camera after the drop.
	void look(const v3& from, const v3& at)
	{
		CCameraSceneNode* camera = new CCameraSceneNode(-1, from, at, false);
		Manager->getRootSceneNode()->addChild(camera);
		Manager->setActiveCamera(camera);
		camera->drop();
		camera->updateAbsolutePosition(false);
	}
	// The root node owns the billboard. Its absolute position is updated here because render
	// builds the corners around it.
	CBillboardSceneNode* billboard(const core::dimension2d<f32>& size, const v3& at = v3(0, 0, 0))
	{
		CBillboardSceneNode* node = new CBillboardSceneNode(Driver, -1, at, size, BillboardRed, BillboardBlue);
		Manager->getRootSceneNode()->addChild(node);
		node->drop();
		node->updateAbsolutePosition(false);
		return node;
	}
	test::RecordingSceneManager* Manager = nullptr;
};

void expectNear(const v3& expected, const v3& actual, const char* what)
{
	EXPECT_NEAR(expected.X, actual.X, 1e-5f) << what;
	EXPECT_NEAR(expected.Y, actual.Y, 1e-5f) << what;
	EXPECT_NEAR(expected.Z, actual.Z, 1e-5f) << what;
}

// A size of 2 by 4 reaches 1 to each side and 2 up and down. The corners run bottom left, top
// left, bottom right, top right, the order a triangle strip needs, so the upper edge is vertices 1
// and 3.
TEST_F(Billboard, CornersFaceTheCameraWithTheTopColourOnTheUpperEdge)
{
	look(v3(0, 0, -10), v3(0, 0, 0));
	CBillboardSceneNode* node = billboard(core::dimension2d<f32>(2, 4));
	node->render(nullptr);
	const v3 corners[4] = {v3(-1, -2, 0), v3(-1, 2, 0), v3(1, -2, 0), v3(1, 2, 0)};
	for (u32 i = 0; i < 4; ++i)
	{
		expectNear(corners[i], node->getVertex(i).Position, "corner");
		expectNear(v3(0, 0, -1), node->getVertex(i).Normal, "normal");
	}
	EXPECT_EQ(BillboardRed, node->getVertex(1).Color);
	EXPECT_EQ(BillboardRed, node->getVertex(3).Color);
	EXPECT_EQ(BillboardBlue, node->getVertex(0).Color);
	// Without data the corners move but nothing is drawn.
	EXPECT_TRUE(Driver->Draws.empty());
	// Any pointer that is not null asks for the draw; it is only a flag, as is the data value 1
	// the node registers with. The four corners make a strip of two triangles without an index
	// buffer.
	node->render(reinterpret_cast<void*>(1));
	ASSERT_EQ(1u, Driver->Draws.size());
	EXPECT_EQ(video::EPT_TRIANGLE_STRIP, Driver->Draws[0].PrimitiveType);
	EXPECT_EQ(4u, Driver->Draws[0].IndexCount);
	EXPECT_FALSE(Driver->Draws[0].Indexed);
}

// Here the view direction is parallel to the up vector, so their cross product is zero and gives
// no sideways direction. The node has to choose another one, and the quad still keeps its full 2
// by 4 size, lying at Y = 0.
TEST_F(Billboard, LookingAlongTheUpVectorLaysTheQuadInTheGround)
{
	look(v3(0, 10, 0), v3(0, 0, 0));
	CBillboardSceneNode* node = billboard(core::dimension2d<f32>(2, 4));
	node->render(nullptr);
	expectNear(v3(1, 0, 2), node->getVertex(0).Position, "corner 0");
	expectNear(v3(-1, 0, -2), node->getVertex(3).Position, "corner 3");
}

TEST_F(Billboard, ZeroSidesBecomeOneWhileTheBoxFollowsTheRequest)
{
	struct SCase
	{
		core::dimension2d<f32> Asked, Size;
		f32 Box;
	};
	// The box reaches (width + height) / 6 each way, taken from the size as asked: 6 by 0 gives 6
	// / 6 = 1, although the stored size is 6 by 1. Asking for 0 by 0 therefore leaves an empty box
	// around a 1 by 1 quad.
	const SCase cases[] = {
		{{0, 0}, {1, 1}, 0.0f}, {{6, 0}, {6, 1}, 1.0f}, {{2, 4}, {2, 4}, 1.0f}, {{0.5f, 0}, {0.5f, 1}, 0.5f / 6}};
	for (const SCase& c : cases)
	{
		CBillboardSceneNode* node = billboard(c.Asked);
		EXPECT_EQ(c.Size, node->getSize()) << c.Asked.Width << "x" << c.Asked.Height;
		EXPECT_EQ(core::aabbox3d<f32>(-c.Box, -c.Box, -c.Box, c.Box, c.Box, c.Box), node->getBoundingBox());
	}
}

TEST_F(Billboard, ColoursRoundTripThroughAttributes)
{
	CBillboardSceneNode* node = billboard(core::dimension2d<f32>(3, 5));
	// Swaps the colours the constructor was given, so the attributes must come from the setter's
	// values.
	node->setColor(BillboardBlue, BillboardRed);
	video::SColor top, bottom;
	node->getColor(top, bottom);
	EXPECT_EQ(BillboardBlue, top);
	EXPECT_EQ(BillboardRed, bottom);
	io::CAttributes attributes;
	node->serializeAttributes(&attributes);
	EXPECT_EQ(BillboardBlue, attributes.getColor("Shade_Top"));
	EXPECT_EQ(BillboardRed, attributes.getColor("Shade_Down"));
	EXPECT_FLOAT_EQ(3.0f, attributes.getFloat("Width"));

	// Starts with another size and the opposite colours, so a match can only come from the
	// attributes.
	CBillboardSceneNode* other = billboard(core::dimension2d<f32>(1, 1));
	other->deserializeAttributes(&attributes);
	EXPECT_EQ(core::dimension2d<f32>(3, 5), other->getSize());
	other->getColor(top, bottom);
	EXPECT_EQ(BillboardBlue, top);
	EXPECT_EQ(BillboardRed, bottom);
}

// The copy does not take over the red and blue of its source; its vertices are opaque white. A
// caller that wants the same colours has to set them again.
TEST_F(Billboard, ACloneIsWhiteAndSharesTheMaterial)
{
	CBillboardSceneNode* node = billboard(core::dimension2d<f32>(2, 2));
	node->setMaterial(video::CMaterial::allocate(test::makeRenderer(Driver, "bill", false, false)));
	ISceneNode* copy = node->clone();
	ASSERT_NE(nullptr, copy);
	CBillboardSceneNode* c = static_cast<CBillboardSceneNode*>(copy);
	// A billboard has one material and gives it for index 7 as well as for 0.
	EXPECT_EQ(node->getMaterial(0), c->getMaterial(7));
	for (u32 i = 0; i < 4; ++i)
		EXPECT_EQ(video::SColor(0xFFFFFFFFu), c->getVertex(i).Color);
	EXPECT_EQ(ESNT_BILLBOARD, c->getType());
	// The copy was never added to a parent, so the test drops the creator's reference itself.
	copy->drop();
}

// The automatic pass leaves the choice between solid and transparent to the manager. The data
// value 1 comes back to render as a pointer that is not null, which is what makes it draw.
TEST_F(Billboard, RegistersForTheAutomaticPassWithDataOne)
{
	CBillboardSceneNode* node = billboard(core::dimension2d<f32>(2, 2));
	EXPECT_TRUE(node->onRegisterSceneNode());
	ASSERT_EQ(1u, Manager->Registrations.size());
	EXPECT_EQ(ESNRP_AUTOMATIC, Manager->Registrations[0].Pass);
	EXPECT_EQ(1u, Manager->Registrations[0].Data);
}

} // namespace billboard
} // namespace
