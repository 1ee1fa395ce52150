// The Flash scene node's touch picking on a plane mesh: which texture position a ray hits,
// and which rays miss.

#include <gtest/gtest.h>

#include "core/Initialization.h"
#include "scene/CMeshSceneNode.h"
#include "scene/GeometryCreators.h"
#include "swfrt/player/player.h"
#include "swfrt/player/root.h"
#include "swfrt/render/handler/scene_node.h"
#include "video/driver/IRenderTarget.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/EVertexAttributes.h"

using namespace pelune;

namespace
{

//! A 2 x 2 plane in the xz plane (texture (0, 0) at x = z = 1, (1, 0) at z = -1, (0, 1) at x = -1)
//! under a mesh node at the given position, and a scene node over it.
class FlashSceneNode : public test::NullDriverFixture<>
{
protected:
	// Builds the mesh node and the scene node over it, and the test holds one reference to each.
	// The two pointers are simply overwritten, so nodes from an earlier call must be dropped
	// first.
	void place(const core::vector3d<f32>& at)
	{
		boost::intrusive_ptr<scene::CMesh> plane =
			scene::createPlaneMesh(video::EVAM_POSITION | video::EVAM_TEXCOORD0, Driver, 2.0f, video::SColor(255, 255, 255, 255));
		Mesh = new scene::CMeshSceneNode(plane, -1, at, core::quaternion(), core::vector3d<f32>(1, 1, 1));
		// No scene runs here to update transforms, so the absolute position is computed by hand.
		// Without it a plane placed away from the origin would be picked as if it were still
		// there.
		Mesh->updateAbsolutePosition(false);
		// Picking needs only the mesh, so there is no player.
		Flash = new swfrt::scene_node(nullptr, Mesh, core::dimension2d<int>(64, 64));
	}
	// Drops the scene node before the mesh node it was built over, and both before the base
	// fixture ends. Either may be null if a test has already dropped it.
	void TearDown() override
	{
		if (Flash)
			Flash->drop();
		if (Mesh)
			Mesh->drop();
		test::NullDriverFixture<>::TearDown();
	}
	// Tests the segment between the two points, not an endless ray. uv is written only on a hit.
	bool pick(const core::vector3d<f32>& from, const core::vector3d<f32>& to, swfrt::point& uv)
	{
		return Flash->get_collision_uv(core::line3d<f32>(from, to), uv);
	}

	scene::CMeshSceneNode* Mesh = nullptr;
	swfrt::scene_node* Flash = nullptr;
};

} // namespace

TEST_F(FlashSceneNode, RaysThroughThePlaneGiveItsTexturePosition)
{
	const struct
	{
		// The expected position follows from the plane's layout: U = (1 - Z) / 2 and V = (1 - X) /
		// 2. For X = 0.999 and Z = -0.999 that gives U = 0.9995 and V = 0.0005. The points near
		// the corners stay just inside the edges.
		f32 X, Z, U, V;
	} cases[] = {{0.5f, 0.5f, 0.25f, 0.25f}, {0.999f, 0.999f, 0.0005f, 0.0005f}, {0.999f, -0.999f, 0.9995f, 0.0005f},
		{-0.999f, 0.999f, 0.0005f, 0.9995f}, {-0.5f, -0.5f, 0.75f, 0.75f}};
	for (const core::vector3d<f32>& at : {core::vector3d<f32>(0, 0, 0), core::vector3d<f32>(10, 3, -4)})
	{
		place(at);
		EXPECT_STREQ("swfrt_render_node", Flash->getName());
		for (const auto& c : cases)
		{
			swfrt::point uv;
			// The ray moves with the plane, so both placements must give the same texture
			// position. That holds only if the hit is worked out relative to the mesh.
			const core::vector3d<f32> p = at + core::vector3d<f32>(c.X, 0, c.Z);
			ASSERT_TRUE(pick(p + core::vector3d<f32>(0, 5, 0), p - core::vector3d<f32>(0, 5, 0), uv)) << c.X << "," << c.Z;
			EXPECT_NEAR(c.U, uv.m_x, 1e-4) << c.X << "," << c.Z;
			EXPECT_NEAR(c.V, uv.m_y, 1e-4) << c.X << "," << c.Z;
		}
		// The next round's place() overwrites both pointers, and the nulls keep TearDown from
		// dropping the nodes twice.
		Flash->drop();
		Mesh->drop();
		Flash = nullptr;
		Mesh = nullptr;
	}
}

TEST_F(FlashSceneNode, RaysThatPointAwayStopShortOrPassBesideMiss)
{
	place(core::vector3d<f32>(0, 0, 0));
	// Values that no hit could give, so the checks at the end show that a miss leaves uv alone.
	swfrt::point uv(7, 8);
	// The line through these points does cross the plane, but behind the start. In the next check
	// it would cross beyond the end, since the segment stops at y = 1.
	EXPECT_FALSE(pick(core::vector3d<f32>(0.5f, 5, 0.5f), core::vector3d<f32>(0.5f, 10, 0.5f), uv));
	EXPECT_FALSE(pick(core::vector3d<f32>(0.5f, 5, 0.5f), core::vector3d<f32>(0.5f, 1, 0.5f), uv));
	// At x = 3 the segment crosses the plane's level outside the mesh, which ends at x = 1. The
	// check after it runs parallel to the plane and never crosses that level.
	EXPECT_FALSE(pick(core::vector3d<f32>(3, 5, 0.5f), core::vector3d<f32>(3, -5, 0.5f), uv));
	EXPECT_FALSE(pick(core::vector3d<f32>(-5, 1, 0), core::vector3d<f32>(5, 1, 0), uv));
	EXPECT_EQ(7, uv.m_x);
	EXPECT_EQ(8, uv.m_y);
	// Without a player nothing is drawn and nothing is pushed.
	EXPECT_FALSE(Flash->onRegisterSceneNode());
	// One target is the count with nothing pushed, so a higher number would mean the node had left
	// its own on the stack.
	EXPECT_EQ(1u, Driver->getRenderTargetCount());
}

namespace
{

//! A driver that cannot make render targets and counts what is pushed.
class SceneNodeNoTargetDriver : public video::CNullDriver
{
public:
	SceneNodeNoTargetDriver() : video::CNullDriver(static_cast<IDevice*>(nullptr)) {}
	boost::intrusive_ptr<video::IRenderTarget> createRenderTarget(const boost::intrusive_ptr<video::ITexture>&,
		u32) override
	{
		return nullptr;
	}
	// Counts the call and passes it on, so the driver's own list of targets stays correct.
	void pushRenderTarget(const boost::intrusive_ptr<video::IRenderTarget>& target) override
	{
		++Pushes;
		video::CNullDriver::pushRenderTarget(target);
	}
	int Pushes = 0;
};

using FlashSceneNodeWithoutTarget = test::NullDriverFixture<SceneNodeNoTargetDriver>;

} // namespace

TEST_F(FlashSceneNodeWithoutTarget, ANodeWithoutRenderTargetDrawsNothingAndPushesNothing)
{
	swfrt::smart_ptr<swfrt::player_context> context = new (swf::MEMHINT_DEFAULT) swfrt::player_context(Driver);
	swfrt::smart_ptr<swfrt::player> p = new (swf::MEMHINT_DEFAULT) swfrt::player(context.get_ptr());
	swfrt::smart_ptr<swfrt::root> r = new (swf::MEMHINT_DEFAULT) swfrt::root(p.get_ptr(), 100, 100);
	p->set_root(r.get_ptr());
	swfrt::smart_ptr<swfrt::character> ch = new (swf::MEMHINT_DEFAULT) swfrt::character(p.get_ptr());
	boost::intrusive_ptr<scene::CMesh> plane =
		scene::createPlaneMesh(video::EVAM_POSITION | video::EVAM_TEXCOORD0, Driver, 2.0f, video::SColor(255, 255, 255, 255));
	scene::CMeshSceneNode* mesh =
		new scene::CMeshSceneNode(plane, -1, core::vector3d<f32>(), core::quaternion(), core::vector3d<f32>(1, 1, 1));
	swfrt::scene_node* node = new swfrt::scene_node(p.get_ptr(), mesh, core::dimension2d<int>(64, 64));
	// The texture is created although the target can't be, so a test for the texture alone
	// wouldn't show that the node is unable to draw.
	EXPECT_NE(nullptr, node->get_texture());
	EXPECT_EQ(nullptr, node->get_render_target());
	node->add_character(ch.get_ptr());
	EXPECT_EQ(node, ch->get_scene_link());
	// The node has a player, a root and a character here, so the missing target is what must stop
	// it. Pushing a null target would show up in the count below.
	EXPECT_FALSE(node->onRegisterSceneNode());
	EXPECT_EQ(0, Driver->Pushes);
	EXPECT_EQ(1u, Driver->getRenderTargetCount());
	// The character's smart pointer lives until the end of the test, longer than the node, so its
	// link to the node is cleared before the node is dropped.
	ch->set_scene_link(nullptr);
	node->drop();
	mesh->drop();
	p->set_root(nullptr);
}
