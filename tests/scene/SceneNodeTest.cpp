// The node base: lazy relative and absolute matrices, the flag word, frame updates and the
// attribute form of a node.
#include <cmath>

#include <gtest/gtest.h>

#include "SceneTestNodes.h"
#include "core/attributes/CAttributes.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "tests/support/LogCapture.h"

namespace
{
namespace scenenode {

using namespace scenetest;

core::vector3d<f32> v3(f32 x, f32 y, f32 z) { return core::vector3d<f32>(x, y, z); }

// The translation lies in elements 12 to 14 of the flat 16. Nothing else of the matrix is looked
// at, so a wrong rotation or scale does not show up here.
void expectTranslation(const core::CMatrix4<f32>& m, f32 x, f32 y, f32 z)
{
	EXPECT_FLOAT_EQ(x, m[12]);
	EXPECT_FLOAT_EQ(y, m[13]);
	EXPECT_FLOAT_EQ(z, m[14]);
}

TEST(SceneNode, NewNodeHoldsFlags0x721AndItsComposedMatrices)
{
	class CAt : public ISceneNode
	{
	public:
		CAt() : ISceneNode(-1, v3(1, 2, 3), core::quaternion(), v3(2, 2, 2)) {}
		void render(void*) override {}
		const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
		core::aabbox3d<f32> Box;
	};
	CAt* at = new CAt();
	EXPECT_EQ(0x721u, at->getFlags());
	const core::CMatrix4<f32>& a = at->getAbsoluteTransformation();
	// Scale 2 stands on the diagonal while the position (1, 2, 3) stays unscaled in the last four
	// elements: scale is applied before translation.
	const f32 expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
	for (int i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(expected[i], a[i]) << i;
	EXPECT_FALSE(a.getDefinitelyIdentityMatrix());
	EXPECT_FALSE(at->getRelativeTransformation().getDefinitelyIdentityMatrix());
	EXPECT_EQ(-1, at->getID());
	EXPECT_EQ(EAC_OFF, at->getAutomaticCulling());
	EXPECT_EQ(ESNT_UNKNOWN, at->getType());
	at->drop();
}

TEST(SceneNode, ChildFollowsAMovedParentThroughTheFrameBit)
{
	CEmptySceneNode* parent = new CEmptySceneNode();
	CEmptySceneNode* child = new CEmptySceneNode();
	parent->addChild(child);
	// The parent holds its own reference from addChild, so the test gives up its one early; the
	// child pointer stays valid until the parent is dropped.
	child->drop();
	parent->setPosition(v3(10, 0, 0));
	child->setPosition(v3(0, 5, 0));
	// The setters leave the absolute matrices alone; this call brings both up to date, parent
	// before child, so the child gets (10, 0, 0) + (0, 5, 0).
	parent->onAnimate(0);
	expectTranslation(child->getAbsoluteTransformation(), 10, 5, 0);
	// The frame bit is cleared at the end of onAnimate.
	EXPECT_EQ(0u, parent->getFlags() & ESNF_ABSOLUTE_CHANGED);

	// Only the parent moves: the child sees the parent's bit and recomputes.
	parent->setPosition(v3(20, 0, 0));
	// If the parent cleared its bit before the children ran, the child would keep last frame's
	// (10, 5, 0).
	parent->onAnimate(16);
	expectTranslation(child->getAbsoluteTransformation(), 20, 5, 0);
	parent->drop();
}

TEST(SceneNode, IdentityParentGivesAnExactCopyOfTheRelativeMatrix)
{
	CEmptySceneNode* parent = new CEmptySceneNode();
	CEmptySceneNode* child = new CEmptySceneNode();
	parent->addChild(child);
	parent->setRelativeTransformation(core::IdentityMatrix);
	parent->updateAbsolutePosition(false);
	EXPECT_TRUE(parent->getAbsoluteTransformation().getDefinitelyIdentityMatrix());
	child->setRotation(core::quaternion(0.3f, 0.2f, 0.1f));
	child->updateAbsolutePosition(false);
	EXPECT_TRUE(child->getAbsoluteTransformation() == child->getRelativeTransformation());
	EXPECT_EQ(child->getAbsoluteTransformation().getDefinitelyIdentityMatrix(),
		child->getRelativeTransformation().getDefinitelyIdentityMatrix());
	child->drop();
	parent->drop();
}

TEST(SceneNode, RelativeMatrixWithScaleIsKeptExactlyUntilTheNextSetter)
{
	CEmptySceneNode* node = new CEmptySceneNode();
	core::CMatrix4<f32> m;
	m[0] = 2;
	m[5] = 3;
	m[10] = 4;
	m[4] = 0.5f; // a shear the position, rotation and scale cannot express
	m[12] = 7;
	node->setRelativeTransformation(m);
	EXPECT_FLOAT_EQ(2.0f, node->getScale().X);
	// A scale is the length of its row of three: elements 4 to 6 are (0.5, 3, 0), so Y is
	// sqrt(0.25 + 9) = 3.0413813. The shear thus leaks into the scale field.
	EXPECT_NEAR(3.0413813f, node->getScale().Y, 1e-6);
	EXPECT_FLOAT_EQ(4.0f, node->getScale().Z);
	EXPECT_FLOAT_EQ(7.0f, node->getPosition().X);
	EXPECT_TRUE(node->getRelativeTransformation() == m);
	// A pure position change rewrites only the translation of the cache.
	node->setPosition(v3(1, 1, 1));
	EXPECT_FLOAT_EQ(0.5f, node->getRelativeTransformation()[4]);
	expectTranslation(node->getRelativeTransformation(), 1, 1, 1);
	// A scale change rebuilds it from the fields: the shear is gone.
	node->setScale(v3(1, 1, 1));
	// This node never saw the shear. It gets the same rotation and position and keeps its default
	// scale of 1, so equal matrices mean that the first node's was built from its fields alone.
	CEmptySceneNode* same = new CEmptySceneNode();
	same->setRotation(node->getRotation());
	same->setPosition(node->getPosition());
	EXPECT_TRUE(same->getRelativeTransformation() == node->getRelativeTransformation());
	same->drop();
	node->drop();
}

TEST(SceneNode, AbsoluteTransformationUnderATranslatedParentKeepsItsWorldPlace)
{
	CEmptySceneNode* parent = new CEmptySceneNode();
	CEmptySceneNode* child = new CEmptySceneNode();
	parent->setPosition(v3(5, 0, 0));
	parent->updateAbsolutePosition(false);
	parent->addChild(child);
	// This update and the box read after it leave a world box cached around the old place, X from
	// 4 to 6, so the box check further down fails if the cache is not renewed.
	child->updateAbsolutePosition(false);
	(void)child->getTransformedBoundingBox();

	core::CMatrix4<f32> world;
	world.setTranslation(v3(6, 1, 0));
	child->setAbsoluteTransformation(world);
	// The local matrix is the world matrix with the parent's taken out: (6, 1, 0) - (5, 0, 0) =
	// (1, 1, 0).
	EXPECT_EQ(v3(1, 1, 0), child->getPosition());
	EXPECT_EQ(v3(1, 1, 1), child->getScale());
	// The world box follows the new matrix at once.
	EXPECT_EQ(core::aabbox3d<f32>(5, 0, -1, 7, 2, 1), child->getTransformedBoundingBox());
	child->updateAbsolutePosition(false);
	expectTranslation(child->getAbsoluteTransformation(), 6, 1, 0);
	child->drop();
	parent->drop();
}

TEST(SceneNode, AbsoluteTransformationUnderASingularParentIsTakenAsTheLocalMatrix)
{
	pelune::test::LogCapture log;
	CEmptySceneNode* parent = new CEmptySceneNode();
	CEmptySceneNode* child = new CEmptySceneNode();
	// A zero X scale makes the determinant zero, so the parent's absolute matrix cannot be
	// inverted.
	parent->setScale(v3(0, 1, 1));
	parent->updateAbsolutePosition(false);
	parent->addChild(child);
	core::CMatrix4<f32> world;
	world.setTranslation(v3(3, 4, 5));
	child->setAbsoluteTransformation(world);
	EXPECT_EQ(v3(3, 4, 5), child->getPosition());
	EXPECT_TRUE(log.contains("without an inverse", ELL_WARNING));
	// Dividing by the zero determinant would spread NaN or infinity into the fields; W is the
	// probe for that.
	EXPECT_FALSE(std::isnan(child->getRotation().W));
	child->drop();
	parent->drop();
}

TEST(SceneNode, HiddenNodeRunsNeitherItsAnimatorsNorItsChildren)
{
	CEmptySceneNode* node = new CEmptySceneNode();
	CEmptySceneNode* child = new CEmptySceneNode();
	node->addChild(child);
	child->drop();
	CScriptedAnimator* own = new CScriptedAnimator();
	CScriptedAnimator* below = new CScriptedAnimator();
	node->addAnimator(own);
	child->addAnimator(below);
	node->setVisible(false);
	node->onAnimate(1);
	node->onUpdateTime(1);
	// The counters never go down, so a zero sum means that each of the four is zero.
	EXPECT_EQ(0, own->Animated + own->Updated + below->Animated + below->Updated);
	node->setVisible(true);
	node->onAnimate(2);
	node->onUpdateTime(2);
	EXPECT_EQ(1, own->Animated);
	EXPECT_EQ(1, own->Updated);
	EXPECT_EQ(1, below->Animated);
	own->drop();
	below->drop();
	node->drop();
}

TEST(SceneNode, TheSameAnimatorTwiceRunsTwicePerFrame)
{
	CEmptySceneNode* node = new CEmptySceneNode();
	CScriptedAnimator* a = new CScriptedAnimator();
	node->addAnimator(a);
	node->addAnimator(a);
	node->onAnimate(0);
	EXPECT_EQ(2, a->Animated);
	EXPECT_EQ(3, a->getReferenceCount());
	node->addBindedAnimator(a);
	node->addBindedAnimator(a);
	// Unlike the animator list, the binded list takes the same animator once, which brings the
	// count to 4.
	EXPECT_EQ(1u, node->getBindedAnimators().size());
	a->Events.clear();
	node->drop();
	// Deletion unbinds the binded list first, then the animators; each before its release.
	const std::vector<std::string> expected = {"unbind  refs 4", "unbind  refs 3", "unbind  refs 2"};
	// The name is empty, hence the two spaces. The count runs 4, 3, 2 because each unbind is
	// recorded while its reference is still held, and 1 is left for the test.
	EXPECT_EQ(expected, a->Events);
	EXPECT_EQ(1, a->getReferenceCount());
	a->drop();
}

TEST(SceneNode, NodesRemovedWhileAnimatingAreNotUsedAfterTheirRelease)
{
	// The first child's animator removes its sibling and the animator of the second child;
	// the walk goes on over a grabbed copy, and the removed ones are skipped.
	CEmptySceneNode* root = new CEmptySceneNode();
	CEmptySceneNode* first = new CEmptySceneNode();
	CEmptySceneNode* second = new CEmptySceneNode();
	root->addChild(first);
	root->addChild(second);
	first->drop();
	second->drop();
	CScriptedAnimator* victim = new CScriptedAnimator();
	second->addAnimator(victim);
	victim->drop();
	// The root alone owns second by now, and second alone owns victim, so this removal would free
	// both in the middle of the walk if the walk held no references.
	CScriptedAnimator* remover = new CScriptedAnimator([root, second](ISceneNode*) { root->removeChild(second); });
	first->addAnimator(remover);
	remover->drop();
	CScriptedAnimator* selfRemover = new CScriptedAnimator([](ISceneNode* n) { n->removeAnimators(); });
	CScriptedAnimator* after = new CScriptedAnimator();
	root->addAnimator(selfRemover);
	root->addAnimator(after);
	root->onAnimate(0);
	EXPECT_EQ(1u, root->getChildren().size());
	// This animator was in the list when the frame began, yet it must not run once it has been
	// taken out.
	EXPECT_EQ(0, after->Animated);
	selfRemover->drop();
	after->drop();
	root->drop();
}

TEST(SceneNode, EulerRotationAttributeInDegreesLoadsAsItsQuaternion)
{
	io::CAttributes in;
	in.addVector3d("Rotation", v3(90, 0, 0));
	CEmptySceneNode* node = new CEmptySceneNode();
	node->deserializeAttributes(&in);
	// 90 degrees about X is a half angle of 45, so X = sin 45 and W = cos 45, both 0.7071068. Read
	// as radians, the values would differ.
	EXPECT_NEAR(0.7071068f, node->getRotation().X, 1e-6);
	EXPECT_NEAR(0.0f, node->getRotation().Y, 1e-7);
	EXPECT_NEAR(0.0f, node->getRotation().Z, 1e-7);
	EXPECT_NEAR(0.7071068f, node->getRotation().W, 1e-6);
	node->drop();
}

TEST(SceneNode, AttributesRoundTripThroughAnAttributeList)
{
	CEmptySceneNode* node = new CEmptySceneNode(42);
	node->setName("Lantern");
	node->setPosition(v3(1, -2, 3.5f));
	node->setRotation(core::quaternion(0.1f, 0.2f, 0.3f));
	node->setScale(v3(2, 3, 4));
	node->setVisible(false);
	node->setAutomaticCulling(EAC_FRUSTUM_SPHERE);
	node->setIsDebugObject(true);
	node->setCameraOffset(12.5f);
	node->setRenderingLayer(7);

	io::CAttributes plain;
	node->serializeAttributes(&plain);
	// Without options the last two of the ten keys, Camera Offset and Rendering Layer, are left
	// out.
	EXPECT_EQ(8, plain.getAttributeCount());
	io::SAttributeReadWriteOptions editor;
	editor.Flags = 2;
	io::CAttributes full;
	node->serializeAttributes(&full, &editor);
	ASSERT_EQ(10, full.getAttributeCount());
	const char* keys[] = {"Name", "Id", "Position", "Rotation", "Scale", "Visible", "AutomaticCulling",
		"IsDebugObject", "Camera Offset", "Rendering Layer"};
	for (int i = 0; i < 10; ++i)
		EXPECT_STREQ(keys[i], full.getAttributeName(i));
	EXPECT_STREQ("frustum_sphere", full.getEnum("AutomaticCulling"));

	CEmptySceneNode* back = new CEmptySceneNode();
	back->deserializeAttributes(&full, &editor);
	EXPECT_STREQ("Lantern", back->getName());
	EXPECT_EQ(42, back->getID());
	EXPECT_EQ(node->getPosition(), back->getPosition());
	EXPECT_EQ(node->getRotation(), back->getRotation());
	EXPECT_EQ(node->getScale(), back->getScale());
	EXPECT_FALSE(back->isVisible());
	EXPECT_EQ(EAC_FRUSTUM_SPHERE, back->getAutomaticCulling());
	EXPECT_TRUE(back->isDebugObject());
	EXPECT_FLOAT_EQ(12.5f, back->getCameraOffset());
	EXPECT_EQ(7, back->getRenderingLayer());
	// The absolute matrix is brought up to date by the read.
	EXPECT_FLOAT_EQ(3.5f, back->getAbsolutePosition().Z);

	// Without the editor options the extras are neither read nor written.
	CEmptySceneNode* plainBack = new CEmptySceneNode();
	// The list does hold a camera offset of 12.5; the 0 read back shows that the options decide,
	// not the presence of the attribute.
	plainBack->deserializeAttributes(&full);
	EXPECT_FLOAT_EQ(0.0f, plainBack->getCameraOffset());
	plainBack->drop();
	back->drop();
	node->drop();
}

TEST(SceneNode, UnknownOrMissingCullingNameMeansNoCullingAndWritesBack)
{
	for (const char* name : {"frustum_cone", ""})
	{
		io::CAttributes in;
		// The attribute is added only for a name that is not empty; otherwise the read meets a
		// list without it.
		if (*name)
			in.addEnum("AutomaticCulling", name, nullptr);
		CEmptySceneNode* node = new CEmptySceneNode();
		// Starts from another mode, so that EAC_OFF afterwards can only come from the read.
		node->setAutomaticCulling(EAC_BOX);
		node->deserializeAttributes(&in);
		EXPECT_EQ(EAC_OFF, node->getAutomaticCulling()) << name;
		io::CAttributes out;
		node->serializeAttributes(&out);
		EXPECT_STREQ("false", out.getEnum("AutomaticCulling")) << name;
		node->drop();
	}
}

TEST(SceneNode, NullAttributeListsAreIgnored)
{
	CEmptySceneNode* node = new CEmptySceneNode(3);
	node->serializeAttributes(nullptr);
	node->deserializeAttributes(nullptr);
	// A null list leaves the node as it is, whereas a list that merely lacks the culling attribute
	// resets that mode, as the test above shows.
	EXPECT_EQ(3, node->getID());
	node->drop();
}

} // namespace scenenode
} // namespace
