// Faces, materials, passes and copies of the sky box.
#include <gtest/gtest.h>

#include "scene/CCameraSceneNode.h"
#include "scene/CSkyBoxSceneNode.h"
#include "tests/scene/ClassicNodesTestDriver.h"
#include "tests/support/DriverFixture.h"
#include "video/texture/ITexture.h"

namespace
{
namespace skybox {

using namespace pelune;
using namespace pelune::scene;

typedef core::vector3d<f32> v3;

// Fixture with a recording scene manager and an active camera at (3, 4, 5), away from the origin,
// so that a box centred on the camera can be told from one left at its own position.
class SkyBox : public test::NullDriverFixture<test::ClassicNodesTestDriver>
{
protected:
	void SetUp() override
	{
		test::NullDriverFixture<test::ClassicNodesTestDriver>::SetUp();
		test::makeRenderer(Driver, "sky", false, true, video::EMT_UNLIT_TEXTURED_NO_DEPTH);
		Manager = new test::RecordingSceneManager(Driver);
		CCameraSceneNode* camera = new CCameraSceneNode(-1, v3(3, 4, 5), v3(3, 4, 10), false);
		Manager->getRootSceneNode()->addChild(camera);
		Manager->setActiveCamera(camera);
		camera->drop();
		// No frame is drawn in these tests, so the absolute position that rendering depends on is
		// worked out by hand.
		camera->updateAbsolutePosition(false);
	}
	// The manager goes before the driver, and its scene nodes go with it.
	void TearDown() override
	{
		Manager->drop();
		test::NullDriverFixture<test::ClassicNodesTestDriver>::TearDown();
	}
	CSkyBoxSceneNode::TexturePtr texture(const char* name)
	{
		video::STextureDesc desc;
		desc.Width = 8;
		desc.Height = 8;
		return Driver->createTexture(name, desc);
	}
	// Hands the node's only reference to the root node and returns a borrowed pointer.
	CSkyBoxSceneNode* add(CSkyBoxSceneNode* node)
	{
		Manager->getRootSceneNode()->addChild(node);
		node->drop();
		node->updateAbsolutePosition(false);
		return node;
	}
	test::RecordingSceneManager* Manager = nullptr;
};

TEST_F(SkyBox, TexturesGoToTheirFacesAndFacesWithoutOneAreSkipped)
{
	const CSkyBoxSceneNode::TexturePtr top = texture("top"), side = texture("side");
	// The constructor's texture order is not the face order: the first argument lands on face 4
	// and the third on face 1.
	CSkyBoxSceneNode* sky = add(new CSkyBoxSceneNode(Driver, top, nullptr, side, nullptr, nullptr, nullptr, 7));
	EXPECT_EQ(ESNT_SKY_BOX, sky->getType());
	EXPECT_EQ(6u, sky->getMaterialCount());
	EXPECT_EQ(top, sky->getFaceTexture(4));
	EXPECT_EQ(side, sky->getFaceTexture(1));
	EXPECT_FALSE(sky->getFaceTexture(0));
	// The node sets the wrap mode on the texture itself. Clamping keeps filtering from mixing in
	// the opposite border, which would show as seams along the box edges.
	EXPECT_EQ(video::ETC_CLAMP_TO_EDGE, top->getWrapS());
	EXPECT_EQ(video::ETC_CLAMP_TO_EDGE, top->getWrapT());

	sky->render(nullptr);
	// Four untextured faces give no draw. Face f uses vertices 4 * f up to, but not including, 4 *
	// f + 4, so faces 1 and 4 start at 4 and 16.
	ASSERT_EQ(2u, Driver->Draws.size());
	// Faces in order: +X side (vertices 4 to 8), then the top (16 to 20), as fans.
	EXPECT_EQ(4u, Driver->Draws[0].VertexStart);
	EXPECT_EQ(8u, Driver->Draws[0].VertexEnd);
	EXPECT_EQ(16u, Driver->Draws[1].VertexStart);
	EXPECT_EQ(video::EPT_TRIANGLE_FAN, Driver->Draws[1].PrimitiveType);
	EXPECT_EQ(4u, Driver->Draws[1].IndexCount);
	// The box is centred on the camera.
	EXPECT_EQ(v3(3, 4, 5), Driver->getTransform(video::ETS_WORLD).getTranslation());
}

TEST_F(SkyBox, WithoutTexturesNothingDrawsButTheNodeStillRegisters)
{
	CSkyBoxSceneNode* sky = add(new CSkyBoxSceneNode(Driver, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1));
	// Registration does not look at the textures; only render() skips the faces that lack one.
	EXPECT_TRUE(sky->onRegisterSceneNode());
	ASSERT_EQ(1u, Manager->Registrations.size());
	EXPECT_EQ(ESNRP_SKY_BOX, Manager->Registrations[0].Pass);
	sky->render(nullptr);
	EXPECT_TRUE(Driver->Draws.empty());
}

TEST_F(SkyBox, OrthogonalCamerasShowTheFaceOfTheDominantAxis)
{
	struct SCase
	{
		v3 Direction;
		u32 Face;
	};
	// The largest component by size picks the axis and its sign picks the face: (-1, 0.5, 0) gives
	// face 2. On a tie X wins over Y and Y over Z. The zero vector counts as X that is not
	// positive and gives face 2.
	const SCase cases[] = {{v3(1, 0, 0), 0}, {v3(-1, 0.5f, 0), 2}, {v3(0, 2, 1), 4}, {v3(0.1f, -3, 0), 5},
		{v3(0, 0, 1), 1}, {v3(0, 0.2f, -1), 3}, {v3(1, 1, 0), 0}, {v3(0, 1, 1), 4}, {v3(0, 0, 0), 2}};
	for (const SCase& c : cases)
		EXPECT_EQ(c.Face, CSkyBoxSceneNode::getOrthogonalFace(c.Direction))
			<< c.Direction.X << "," << c.Direction.Y << "," << c.Direction.Z;
}

TEST_F(SkyBox, ACloneSharesTheMaterialsOfItsSource)
{
	const CSkyBoxSceneNode::TexturePtr top = texture("top");
	CSkyBoxSceneNode* sky = add(new CSkyBoxSceneNode(Driver, top, nullptr, nullptr, nullptr, top, nullptr, 3));
	EXPECT_EQ(top, sky->getFaceTexture(0));
	ISceneNode* copy = sky->clone();
	ASSERT_NE(nullptr, copy);
	// Equal pointers mean the materials are shared, not copied, so changing one through the clone
	// changes the source as well.
	for (u32 i = 0; i < 6; ++i)
		EXPECT_EQ(sky->getMaterial(i), copy->getMaterial(i)) << i;
	EXPECT_EQ(3, copy->getID());
	// The clone comes with a reference that belongs to the caller.
	copy->drop();
}

} // namespace skybox
} // namespace
