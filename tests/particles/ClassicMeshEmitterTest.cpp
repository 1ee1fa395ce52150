/*
 * Pins down how emitters bound to a mesh behave in the classic particle system: they count
 * vertices, make no particles and name a mesh node without owning it. The fixture builds a small
 * graph of parent, mesh node, particle node and emitter, and the tests then drop, remove or clone
 * parts of it. Ownership is judged by the reference count of the shared animated mesh and by the
 * node an emitter names. TearDown releases Parent and Particles, while a test that uses MeshNode
 * has to see that its creation reference is dropped.
 */
#include <iterator>

#include "particles/classic/CParticleAnimatedMeshSceneNodeEmitter.h"
#include "particles/classic/CParticleMeshEmitter.h"
#include "particles/classic/CParticleSystemSceneNode.h"
#include "scene/CAnimatedMeshSceneNode.h"
#include "scene/CEmptySceneNode.h"
#include "scene/GeometryCreators.h"
#include "scene/SAnimatedMesh.h"
#include "tests/support/DriverFixture.h"

namespace
{
namespace classicmeshemitter {

using namespace pelune;
using namespace pelune::scene;

const u32 PositionsOnly = video::EVAM_POSITION;

class ClassicMeshEmitters : public test::NullDriverFixture<>
{
protected:
	boost::intrusive_ptr<IMesh> cube() { return createCubeMesh(PositionsOnly, Driver, 1.0f); }
	boost::intrusive_ptr<IMesh> sphere() { return createSphereMesh(PositionsOnly, Driver, 1.0f, 8, 6); }
	// A test that drops Parent or Particles itself sets the pointer to null, or it would be
	// dropped a second time here. Both go before the base fixture is torn down.
	void TearDown() override
	{
		if (Particles)
			Particles->drop();
		if (Parent)
			Parent->drop();
		test::NullDriverFixture<>::TearDown();
	}
	//! An animated cube node (id 7) under Parent, and a particle node with an emitter on it,
	//! not set yet; the caller holds the node's and the emitter's creation references.
	IParticleAnimatedMeshSceneNodeEmitter* animatedNodeEmitter(bool everyMeshVertex)
	{
		Animated.reset(new SAnimatedMesh(cube()));
		Parent = new CEmptySceneNode();
		MeshNode = new CAnimatedMeshSceneNode(Animated, 7);
		Parent->addChild(MeshNode);
		Particles = new CParticleSystemSceneNode(true, -1, core::vector3d<f32>(), core::vector3d<f32>(),
			core::vector3d<f32>(1, 1, 1));
		return Particles->createAnimatedMeshSceneNodeEmitter(MeshNode, false, core::vector3d<f32>(0, 1, 0), 1.0f, -1,
			everyMeshVertex, 10, 10, video::SColor(), video::SColor(), 10, 10, 0);
	}
	//! The particle node under the mesh node its emitter names; the mesh node's creation
	//! reference is dropped, Parent holds it.
	void particlesUnderTheirMeshNode()
	{
		IParticleAnimatedMeshSceneNodeEmitter* e = animatedNodeEmitter(false);
		Particles->setEmitter(e);
		e->drop();
		MeshNode->addChild(Particles);
		MeshNode->drop();
	}
	// The casts are unchecked, so the argument must be a particle node whose emitter, if it has
	// one, is of the animated mesh kind. Null means either no emitter or an emitter without a
	// node.
	static IAnimatedMeshSceneNode* namedBy(ISceneNode* particles)
	{
		auto* e = static_cast<IParticleAnimatedMeshSceneNodeEmitter*>(
			static_cast<CParticleSystemSceneNode*>(particles)->getEmitter());
		return e ? e->getAnimatedMeshSceneNode() : nullptr;
	}
	// Null stands for no child as well as for several, so a non-null result proves there is
	// exactly one.
	static ISceneNode* onlyChild(ISceneNode* node)
	{
		const auto children = node->getChildren();
		return std::distance(children.begin(), children.end()) == 1 ? *children.begin() : nullptr;
	}

	boost::intrusive_ptr<IAnimatedMesh> Animated;
	CEmptySceneNode* Parent = nullptr;
	// Left alone by TearDown, and dangling once the node is gone.
	CAnimatedMeshSceneNode* MeshNode = nullptr;
	CParticleSystemSceneNode* Particles = nullptr;
};

u32 verticesOf(const IMesh& mesh)
{
	u32 n = 0;
	for (u32 i = 0; i < mesh.getMeshBufferCount(); ++i)
		n += mesh.getMeshBuffer(i)->VertexStreams->getVertexCount();
	return n;
}

TEST_F(ClassicMeshEmitters, MeshEmittersCountTheirMeshAndNeverEmit)
{
	const boost::intrusive_ptr<IMesh> a = cube(), b = sphere();
	CParticleMeshEmitter* e = new CParticleMeshEmitter(a, true, core::vector3d<f32>(0, 1, 0), 2.0f, -1, false, 10, 10,
		video::SColor(), video::SColor(), 10, 10, 0);
	EXPECT_EQ(e->getVertexCounts().BufferCount, 1);
	EXPECT_EQ(static_cast<u32>(e->getVertexCounts().VertexTotal), verticesOf(*a));
	e->setMesh(b);
	// Setting another mesh replaces the counts: one entry after the sphere, not two.
	ASSERT_EQ(e->getVertexCounts().BufferVertexCounts.size(), 1u);
	EXPECT_EQ(static_cast<u32>(e->getVertexCounts().VertexTotal), verticesOf(*b));
	SParticle* out = nullptr;
	// Steps of 1000 ms at 10 particles a second would be ample for an emission, yet each call
	// returns 0 and leaves the pointer untouched.
	for (u32 t = 1; t < 20; ++t)
		EXPECT_EQ(e->emitt(t * 1000, 1000, out, CParticleSystemSceneNode::MaxParticleCount), 0);
	EXPECT_EQ(out, nullptr);
	e->drop();
}

TEST_F(ClassicMeshEmitters, AnimatedNodeEmitterCountsFrameZeroAndCloneFollowsTheParent)
{
	IParticleAnimatedMeshSceneNodeEmitter* e = animatedNodeEmitter(true);
	CParticleSystemSceneNode* ps = Particles;
	CAnimatedMeshSceneNode* meshNode = MeshNode;
	const auto* concrete = static_cast<CParticleAnimatedMeshSceneNodeEmitter*>(e);
	EXPECT_EQ(static_cast<u32>(concrete->getVertexCounts().VertexTotal), verticesOf(*cube()));
	EXPECT_EQ(e->getAnimatedMeshSceneNode(), meshNode);
	ps->setEmitter(e);
	e->drop();
	ps->doParticleSystem(1000);
	// Spans 4000 ms after the first update set the clock, so a count of 0 is not for want of time.
	ps->doParticleSystem(5000);
	EXPECT_EQ(ps->getNumberOfParticles(), 0u);

	CParticleSystemSceneNode* copy = static_cast<CParticleSystemSceneNode*>(ps->clone());
	ASSERT_NE(copy->getEmitter(), nullptr);
	auto* copied = static_cast<IParticleAnimatedMeshSceneNodeEmitter*>(copy->getEmitter());
	EXPECT_EQ(copied->getType(), EPET_ANIMATED_MESH);
	// The clone does not share the mesh node: its emitter names a new copy, placed under the same
	// parent.
	EXPECT_NE(copied->getAnimatedMeshSceneNode(), meshNode);
	EXPECT_EQ(copied->getAnimatedMeshSceneNode()->getParent(), Parent);
	EXPECT_TRUE(copied->getEveryMeshVertex());
	copy->drop();
	// Parent still holds the mesh node, so this only gives back the creation reference.
	meshNode->drop();
}

TEST_F(ClassicMeshEmitters, TheAnimatedNodeEmitterForgetsItsNodeWhenTheNodeGoes)
{
	IParticleAnimatedMeshSceneNodeEmitter* e = animatedNodeEmitter(false);
	CParticleSystemSceneNode* ps = Particles;
	CAnimatedMeshSceneNode* meshNode = MeshNode;
	ps->setEmitter(e);
	e->drop();
	// remove takes away Parent's reference and the drop below the last one, so the node dies while
	// its emitter lives on in the particle node. An emitter that counted a reference would keep it
	// alive.
	meshNode->remove();
	meshNode->drop();
	EXPECT_EQ(e->getAnimatedMeshSceneNode(), nullptr) << "the emitter does not keep the node";
	EXPECT_EQ(static_cast<CParticleAnimatedMeshSceneNodeEmitter*>(e)->getVertexCounts().VertexTotal,
		static_cast<s32>(verticesOf(*cube()))) << "its count stays";
	// Updating and cloning must both cope with an emitter that has no node left.
	ps->doParticleSystem(1000);
	ps->doParticleSystem(2000);

	CParticleSystemSceneNode* copy = static_cast<CParticleSystemSceneNode*>(ps->clone());
	auto* copied = static_cast<IParticleAnimatedMeshSceneNodeEmitter*>(copy->getEmitter());
	ASSERT_NE(copied, nullptr);
	EXPECT_EQ(copied->getType(), EPET_ANIMATED_MESH);
	EXPECT_EQ(copied->getAnimatedMeshSceneNode(), nullptr);
	copy->drop();
}

// The mesh node holds the particle node, which holds the emitter, which names the mesh node. A
// counted reference in that last step would close a ring that dropping Parent could not free.
TEST_F(ClassicMeshEmitters, AParticleNodeUnderTheMeshNodeItsEmitterNamesGoesWithIt)
{
	particlesUnderTheirMeshNode();
	Particles->drop();
	Particles = nullptr;
	EXPECT_GT(Animated->getReferenceCount(), 1);
	Parent->drop();
	Parent = nullptr;
	EXPECT_EQ(Animated->getReferenceCount(), 1) << "both nodes and the emitter let the mesh go";
}

TEST_F(ClassicMeshEmitters, CloningAMeshNodeWithItsOwnParticleNodeCopiesEachOnce)
{
	particlesUnderTheirMeshNode();
	// The child is copied along, and its emitter has to be pointed at meshCopy. Cloning the named
	// node again from there would make a second mesh node.
	ISceneNode* meshCopy = MeshNode->clone();
	ASSERT_NE(meshCopy, nullptr);
	ISceneNode* particlesCopy = onlyChild(meshCopy);
	ASSERT_NE(particlesCopy, nullptr);
	EXPECT_EQ(namedBy(particlesCopy), meshCopy) << "the copied emitter names the copied mesh node";
	EXPECT_EQ(onlyChild(Parent), MeshNode) << "no further mesh node was made";
	meshCopy->drop();

	// The particle node alone: one copy of its mesh node, under the same parent.
	ISceneNode* copy = Particles->clone();
	IAnimatedMeshSceneNode* named = namedBy(copy);
	ASSERT_NE(named, nullptr);
	EXPECT_NE(named, MeshNode);
	EXPECT_EQ(named->getParent(), Parent);
	// MeshNode and its one copy.
	EXPECT_EQ(std::distance(Parent->getChildren().begin(), Parent->getChildren().end()), 2);
	ASSERT_NE(onlyChild(named), nullptr);
	EXPECT_EQ(namedBy(onlyChild(named)), named);
	copy->drop();
	// The mesh node dies here while the fixture's reference still keeps Particles and its emitter
	// alive, the reverse of the order TearDown uses. After both drops only the fixture holds
	// Animated.
	Parent->drop();
	Parent = nullptr;
	Particles->drop();
	Particles = nullptr;
	EXPECT_EQ(Animated->getReferenceCount(), 1) << "every copy went with its owner";
}

} // namespace classicmeshemitter
} // namespace
