// Frame ranges, the frame a clock time gives, drawing passes, attributes and the shadow
// child of the animated mesh node.
#include <memory>

#include <gtest/gtest.h>

#include "core/attributes/CAttributes.h"
#include "core/os.h"
#include "scene/CAnimatedMeshSceneNode.h"
#include "scene/CShadowVolumeSceneNode.h"
#include "tests/scene/ClassicNodesTestDriver.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

//! The same one-buffer mesh for every one of its frames.
class CFramesMesh : public IAnimatedMesh
{
public:
	CFramesMesh(u32 frames, const boost::intrusive_ptr<CMesh>& mesh) : Frames(frames), Mesh(mesh) {}
	// The copy shares the wrapped mesh instead of duplicating it, so a material or box set through
	// either one shows in both.
	boost::intrusive_ptr<IMesh> clone() const override { return new CFramesMesh(Frames, Mesh); }
	u32 getMeshBufferCount() const override { return Mesh->getMeshBufferCount(); }
	boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(u32 i) const override { return Mesh->getMeshBuffer(i); }
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 i) const override { return Mesh->getMaterial(i); }
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 i) const override
	{
		return Mesh->getMaterialVertexAttributeMap(i);
	}
	// The write goes straight into the shared mesh, so it changes the material for all frames at
	// once.
	void setMaterial(u32 i, const boost::intrusive_ptr<video::CMaterial>& m,
		const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override
	{
		Mesh->setMaterial(i, m, map);
	}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Mesh->getBoundingBox(); }
	void setBoundingBox(const core::aabbox3d<f32>& box) override { Mesh->setBoundingBox(box); }
	u32 getFrameCount() const override { return Frames; }
	// Valid frames run from 0 to Frames - 1: with ten frames, 9 gives the mesh while 10 and -1
	// give null. The detail level and the loop bounds make no difference here.
	boost::intrusive_ptr<IMesh> getMesh(s32 frame, s32, s32, s32) override
	{
		return frame >= 0 && static_cast<u32>(frame) < Frames ? Mesh : nullptr;
	}

	u32 Frames;
	boost::intrusive_ptr<CMesh> Mesh;
};

// Counts the calls, so that a test can tell a callback told once from one told on each later
// frame.
class CCountingEnd : public IAnimationEndCallBack
{
public:
	void onAnimationFinished(IAnimatedMeshSceneNode*) override { ++Calls; }
	int Calls = 0;
};

// The fixture owns one reference to the scene manager and to each of the two materials. Nodes
// belong to the manager's root node, so tests use them through plain pointers and do not drop
// them.
class AnimatedMesh : public test::NullDriverFixture<test::ClassicNodesTestDriver>
{
protected:
	// The base class comes first because the manager and the renderers need its Driver. The clock
	// is set to a known time before a node is made, so that begin times do not depend on when the
	// test runs.
	void SetUp() override
	{
		test::NullDriverFixture<test::ClassicNodesTestDriver>::SetUp();
		Log.reset(new test::LogCapture());
		os::Timer::reset();
		os::Timer::setTime(1000);
		Manager = new test::RecordingSceneManager(Driver);
		Solid = video::CMaterial::allocate(test::makeRenderer(Driver, "solid", false, false));
		Blended = video::CMaterial::allocate(test::makeRenderer(Driver, "blended", true, false));
	}
	// Everything built on the driver is let go before the base class takes the driver down.
	void TearDown() override
	{
		Solid.reset();
		Blended.reset();
		Manager->drop();
		os::Timer::reset();
		Log.reset();
		test::NullDriverFixture<test::ClassicNodesTestDriver>::TearDown();
	}
	// Makes one cube buffer for each material given, so the list decides both the number of
	// buffers and the kinds of material the node sees.
	boost::intrusive_ptr<IAnimatedMesh> mesh(u32 frames, std::vector<boost::intrusive_ptr<video::CMaterial> > materials)
	{
		boost::intrusive_ptr<CMesh> m(new CMesh());
		for (const auto& material : materials)
			m->addMeshBuffer(test::makeSharedCube(Driver), material, nullptr);
		return new CFramesMesh(frames, m);
	}
	// The root node's reference keeps the new node alive once the creator's is dropped. The
	// returned pointer is good only while the node stays in the scene.
	CAnimatedMeshSceneNode* node(u32 frames)
	{
		CAnimatedMeshSceneNode* n = new CAnimatedMeshSceneNode(mesh(frames, {Solid}), -1);
		Manager->getRootSceneNode()->addChild(n);
		n->drop();
		return n;
	}

	std::unique_ptr<test::LogCapture> Log;
	test::RecordingSceneManager* Manager = nullptr;
	boost::intrusive_ptr<video::CMaterial> Solid;
	boost::intrusive_ptr<video::CMaterial> Blended;
};

} // namespace

// The default rate of 0.025 frames a millisecond is 25 frames a second. Times are given as
// milliseconds since the node's begin time, and the expected frame follows from rate, direction
// and looping.
TEST_F(AnimatedMesh, FrameTableOfATenFrameMesh)
{
	CAnimatedMeshSceneNode* n = node(10);
	EXPECT_EQ(0, n->getStartFrame());
	EXPECT_EQ(9, n->getEndFrame());
	EXPECT_FLOAT_EQ(0.025f, n->getFrameRate());
	struct SCase
	{
		bool Looping;
		f32 FramesPerSecond;
		u32 Elapsed;
		f32 Frame;
	};
	// The loop is 9 / 0.025 = 360 ms long.
	const SCase cases[] = {
		{true, 25, 0, 0.0f}, {true, 25, 100, 2.5f}, {true, 25, 400, 1.0f}, {false, 25, 200, 5.0f},
		{false, 25, 400, 9.0f}, {true, -25, 40, 8.0f}, {false, -25, 200, 4.0f}, {false, -25, 1000, 0.0f},
		{true, 0, 500, 0.0f},
	};
	// Looping at 400 ms: 400 - 360 leaves 40 ms, and 40 * 0.025 is frame 1. Without looping the
	// same time would be frame 10, which is held at 9. A negative speed counts down from the end:
	// 40 ms gives 9 - 1 = 8, and 1000 ms without looping is held at 0. Speed zero stays on the
	// start frame.
	for (const SCase& c : cases)
	{
		n->setLoopMode(c.Looping);
		n->setAnimationSpeed(c.FramesPerSecond);
		// The asked end of 10 is one past the last frame and is clamped to 9, which gives the 360
		// ms loop.
		n->setFrameLoop(0, 10);
		// Read after the setters, so that the elapsed time counts from whatever begin time they
		// left behind.
		const u32 begin = n->getBeginTime();
		n->onAnimate(begin + c.Elapsed);
		EXPECT_FLOAT_EQ(c.Frame, n->getFrameNr()) << c.Looping << " " << c.FramesPerSecond << " " << c.Elapsed;
	}
}

TEST_F(AnimatedMesh, FrameRangesAreSwappedAndClamped)
{
	CAnimatedMeshSceneNode* n = node(10);
	const s32 cases[][4] = {{8, 3, 3, 8}, {-5, 50, 0, 9}, {4, 4, 4, 4}, {12, 20, 9, 9}};
	for (const auto& c : cases)
	{
		n->setFrameLoop(c[0], c[1]);
		EXPECT_EQ(c[2], n->getStartFrame()) << c[0] << ".." << c[1];
		EXPECT_EQ(c[3], n->getEndFrame()) << c[0] << ".." << c[1];
	}
	n->setFrameLoop(0, 9);
	// A single frame is clamped to the range as well: 20 becomes 9.
	n->setCurrentFrame(20);
	EXPECT_FLOAT_EQ(9.0f, n->getFrameNr());

	// A one-frame range has no length to divide the time by, so even a large time has to give
	// frame 0.
	CAnimatedMeshSceneNode* single = node(1);
	EXPECT_EQ(0, single->getStartFrame());
	EXPECT_EQ(0, single->getEndFrame());
	single->onAnimate(987654);
	EXPECT_FLOAT_EQ(0.0f, single->getFrameNr());
}

// The callback is not a one-time notice: a receiver that acts on the end must cope with being
// called again on each later animation step.
TEST_F(AnimatedMesh, PastTheEndTheCallbackIsToldEveryFrame)
{
	CAnimatedMeshSceneNode* n = node(10);
	boost::intrusive_ptr<CCountingEnd> end(new CCountingEnd());
	// Gives up the creator's reference, so that the smart pointer keeps the callback alive for the
	// rest of the test.
	end->drop();
	n->setAnimationEndCallback(end.get());
	n->setLoopMode(false);
	const u32 begin = n->getBeginTime();
	// 300 ms is frame 7.5, still short of the end; 400 ms would be frame 10, so the frame is held
	// at 9 and the callback is told.
	n->onAnimate(begin + 300);
	EXPECT_EQ(0, end->Calls);
	n->onAnimate(begin + 400);
	EXPECT_FLOAT_EQ(9.0f, n->getFrameNr());
	EXPECT_EQ(1, end->Calls);
	n->onAnimate(begin + 416);
	EXPECT_EQ(2, end->Calls);
}

// Frames 0 to 2 at 5 frames a millisecond last 0.4 ms, which is zero in whole milliseconds. The
// node must not take a remainder by that length and rests on the frame where the loop starts.
TEST_F(AnimatedMesh, ALoopShorterThanAMillisecondStaysAtItsFirstFrame)
{
	CAnimatedMeshSceneNode* n = node(3);
	n->setAnimationSpeed(5000.0f);
	n->setFrameLoop(0, 3);
	n->onAnimate(n->getBeginTime() + 7);
	EXPECT_FLOAT_EQ(0.0f, n->getFrameNr());
	// Backwards the loop starts at its end, so the resting frame is 2 instead of 0.
	n->setAnimationSpeed(-5000.0f);
	n->onAnimate(n->getBeginTime() + 7);
	EXPECT_FLOAT_EQ(2.0f, n->getFrameNr());
}

// With speed zero a frame cannot be turned into a time offset, so the node keeps the frame itself
// and moves its begin time to the clock's 5000.
TEST_F(AnimatedMesh, SettingAFrameWhileStoppedStartsTheRangeNow)
{
	CAnimatedMeshSceneNode* n = node(10);
	n->setAnimationSpeed(0.0f);
	os::Timer::setTime(5000);
	n->setCurrentFrame(4.0f);
	EXPECT_FLOAT_EQ(4.0f, n->getFrameNr());
	EXPECT_EQ(5000u, n->getBeginTime());
	n->setAnimationSpeed(25.0f);
	// Once it runs again, time counts from that begin: 40 ms * 0.025 is frame 1, not 4 + 1. The
	// frame set while stopped is not carried on.
	n->onAnimate(5040);
	EXPECT_FLOAT_EQ(1.0f, n->getFrameNr());
}

// The node registers once for each kind of material it holds, not once for each buffer: two solid
// materials still give a single solid entry. Casting shadows adds the receiver pass for the
// blended mesh.
TEST_F(AnimatedMesh, RegistersByTheKindsOfItsMaterials)
{
	struct SCase
	{
		const char* Name;
		std::vector<boost::intrusive_ptr<video::CMaterial> > Materials;
		bool Caster;
		std::vector<E_SCENE_NODE_RENDER_PASS> Passes;
	};
	const SCase cases[] = {
		{"solid", {Solid, Solid}, false, {ESNRP_SOLID}},
		{"mixed", {Solid, Blended}, false, {ESNRP_SOLID, ESNRP_TRANSPARENT}},
		{"blended", {Blended}, false, {ESNRP_TRANSPARENT}},
		{"blended caster", {Blended}, true, {ESNRP_TRANSPARENT, ESNRP_SHADOW_RECEIVER}},
	};
	for (const SCase& c : cases)
	{
		CAnimatedMeshSceneNode* n = new CAnimatedMeshSceneNode(mesh(4, c.Materials), -1);
		Manager->getRootSceneNode()->addChild(n);
		n->drop();
		n->setNodeHierarchyAsShadowCaster(c.Caster);
		// Cleared just before registering, so that only this node's passes are compared.
		Manager->Registrations.clear();
		n->onRegisterSceneNode();
		EXPECT_EQ(c.Passes, Manager->passes()) << c.Name;
		// Takes the node out of the scene before the next case; it must not be used after this.
		n->remove();
	}
}

// The attribute holds frames per millisecond in spite of its name: 30 / 1000 = 0.03. Reading it
// back must not divide by 1000 again, or the speed would shrink with each save and load.
TEST_F(AnimatedMesh, FramesPerSecondAreStoredPerMillisecond)
{
	CAnimatedMeshSceneNode* n = node(10);
	n->setAnimationSpeed(30.0f);
	n->setLoopMode(false);
	io::CAttributes attributes;
	n->serializeAttributes(&attributes);
	EXPECT_FLOAT_EQ(0.03f, attributes.getFloat("FramesPerSecond"));
	EXPECT_FALSE(attributes.getBool("Looping"));
	EXPECT_STREQ("", attributes.getString("Mesh").c_str());
	CAnimatedMeshSceneNode* other = node(10);
	// Set before loading, to show that the loaded attributes leave the frame range alone.
	other->setFrameLoop(2, 5);
	other->deserializeAttributes(&attributes);
	EXPECT_FLOAT_EQ(0.03f, other->getFrameRate());
	EXPECT_EQ(2, other->getStartFrame());
	EXPECT_EQ(5, other->getEndFrame());
}

TEST_F(AnimatedMesh, OneShadowANodeAndNoneWithoutAStencilBuffer)
{
	CAnimatedMeshSceneNode* n = node(10);
	// Without a stencil buffer the request gives null with no warning, so the log tells this
	// refusal apart from the one for a second shadow.
	Driver->setStencil(false);
	EXPECT_EQ(nullptr, n->addShadowVolumeSceneNode(nullptr, -1, false, 1000.0f));
	EXPECT_FALSE(Log->contains("This node already has a shadow."));
	Driver->setStencil(true);
	IShadowVolumeSceneNode* shadow = n->addShadowVolumeSceneNode(nullptr, -1, true, 1000.0f);
	ASSERT_NE(nullptr, shadow);
	EXPECT_EQ(n, shadow->getParent());
	EXPECT_TRUE(static_cast<CShadowVolumeSceneNode*>(shadow)->isDepthFail());
	EXPECT_EQ(nullptr, n->addShadowVolumeSceneNode(nullptr, -1, false, 1000.0f));
	EXPECT_TRUE(Log->contains("This node already has a shadow.", ELL_WARNING));

	// Removing the shadow as a child must also clear the node's own pointer to it, or the next
	// request would be refused as a second shadow.
	EXPECT_TRUE(n->removeChild(shadow));
	EXPECT_EQ(nullptr, n->getShadow());
	EXPECT_NE(nullptr, n->addShadowVolumeSceneNode(nullptr, -1, false, 1000.0f));
}

// The copy takes over the frame range and shares the mesh itself, but starts with no shadow, since
// the shadow is a child bound to the source node.
TEST_F(AnimatedMesh, ACloneHasNoShadowOfItsSource)
{
	CAnimatedMeshSceneNode* n = node(10);
	ASSERT_NE(nullptr, n->addShadowVolumeSceneNode(nullptr, -1, false, 1000.0f));
	n->setFrameLoop(2, 6);
	n->setLoopMode(false);
	ISceneNode* copy = n->clone();
	ASSERT_NE(nullptr, copy);
	CAnimatedMeshSceneNode* c = static_cast<CAnimatedMeshSceneNode*>(copy);
	EXPECT_EQ(nullptr, c->getShadow());
	EXPECT_EQ(2, c->getStartFrame());
	EXPECT_EQ(6, c->getEndFrame());
	EXPECT_EQ(n->getMesh(), c->getMesh());
	Manager->getRootSceneNode()->addChild(copy);
	copy->drop();
	// The copy can carry a shadow of its own.
	EXPECT_NE(nullptr, c->addShadowVolumeSceneNode(nullptr, -1, false, 1000.0f));
}

// Each of these calls must check for the missing mesh: the range is accepted, the material count
// is zero and rendering returns without a draw.
TEST_F(AnimatedMesh, WithoutAMeshTheBoxIsEmptyAndNothingDraws)
{
	CAnimatedMeshSceneNode* n = new CAnimatedMeshSceneNode(nullptr, -1);
	Manager->getRootSceneNode()->addChild(n);
	n->drop();
	EXPECT_EQ(core::aabbox3d<f32>(0, 0, 0, 0, 0, 0), n->getBoundingBox());
	EXPECT_TRUE(n->setFrameLoop(3, 5));
	EXPECT_EQ(0u, n->getMaterialCount());
	n->render(nullptr);
	EXPECT_TRUE(Driver->Draws.empty());
}
