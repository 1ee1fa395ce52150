// The node tree: moving children, refusing cycles, searches, clones, the tree log, and the
// empty, dummy and mesh-node bases.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "SceneTestNodes.h"
#include "scene/CDummyTransformationSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/ITriangleSelector.h"
#include "tests/support/LogCapture.h"

using namespace scenetest;

namespace
{

// Has no triangles, so the tests can use it for its reference count alone. Each getTriangles sets
// count to 0, as that output is all a caller has to go by.
class CCountedSelector : public ITriangleSelector
{
public:
	s32 getTriangleCount() const override { return 0; }
	void getTriangles(core::triangle3d<f32>*, s32, s32& count, const core::CMatrix4<f32>*) const override { count = 0; }
	void getTriangles(core::triangle3d<f32>*, s32, s32& count, const core::aabbox3d<f32>&,
		const core::CMatrix4<f32>*) const override
	{
		count = 0;
	}
	void getTriangles(core::triangle3d<f32>*, s32, s32& count, const core::line3d<f32>&,
		const core::CMatrix4<f32>*) const override
	{
		count = 0;
	}
};

} // namespace

TEST(SceneTree, AddChildMovesANodeWithoutChangingItsCount)
{
	CEmptySceneNode* a = new CEmptySceneNode();
	CEmptySceneNode* b = new CEmptySceneNode();
	CEmptySceneNode* c = new CEmptySceneNode();
	a->addChild(c);
	// One reference from the test, one from the parent.
	EXPECT_EQ(2, c->getReferenceCount());
	b->addChild(c);
	// The old parent gives its reference back as the new one takes its own; were it kept, this
	// would read 3.
	EXPECT_EQ(2, c->getReferenceCount());
	EXPECT_EQ(0u, a->getChildren().size());
	EXPECT_EQ(1u, b->getChildren().size());
	EXPECT_EQ(b, c->getParent());
	EXPECT_TRUE(c->getFlags() & ESNF_PARENT_CHANGED);

	a->addChild(a);
	a->addChild(nullptr);
	EXPECT_EQ(0u, a->getChildren().size());
	// The node hangs under b, so a must refuse and leave that link alone.
	EXPECT_FALSE(a->removeChild(c));
	EXPECT_EQ(b, c->getParent());
	EXPECT_TRUE(b->removeChild(c));
	EXPECT_EQ(nullptr, c->getParent());
	EXPECT_FALSE(c->is_linked());
	EXPECT_EQ(1, c->getReferenceCount());
	a->drop();
	b->drop();
	c->drop();
}

TEST(SceneTree, AddChildRefusesANodeAboveItself)
{
	pelune::test::LogCapture log;
	CEmptySceneNode* top = new CEmptySceneNode();
	CEmptySceneNode* middle = new CEmptySceneNode();
	CEmptySceneNode* bottom = new CEmptySceneNode();
	top->setName("top");
	top->addChild(middle);
	middle->addChild(bottom);
	// Two levels down: the refusal has to look at all ancestors of the new parent, not just the
	// nearest. The next call is the direct case.
	bottom->addChild(top);
	middle->addChild(top);
	EXPECT_EQ(nullptr, top->getParent());
	EXPECT_EQ(0u, bottom->getChildren().size());
	EXPECT_TRUE(log.contains("below its own descendant", ELL_WARNING));
	// The tree is still finite: searches end.
	EXPECT_EQ(nullptr, top->getSceneNodeFromName("missing"));
	middle->drop();
	bottom->drop();
	top->drop();
}

TEST(SceneTree, SearchesArePreOrderAndIgnoreCase)
{
	CIdNode* root = new CIdNode("root-uid", "s0");
	CIdNode* left = new CIdNode("Left-UID", "s1");
	CIdNode* leftChild = new CIdNode("deep", "s2");
	CIdNode* right = new CIdNode("right", "s2");
	root->addChild(left);
	left->addChild(leftChild);
	root->addChild(right);
	left->setName("Torch");
	leftChild->setName("torch");
	right->setName("TORCH");
	// All three names match without case; left comes before its own child and before right.
	EXPECT_EQ(left, root->getSceneNodeFromName("tOrCh"));
	EXPECT_EQ(right, right->getSceneNodeFromName("torch"));
	EXPECT_EQ(left, root->getSceneNodeFromUID("left-uid"));
	// leftChild and right share this scope id. A search by levels would find right first; going
	// down before going sideways finds leftChild.
	EXPECT_EQ(leftChild, root->getSceneNodeFromScopeID("S2"));
	EXPECT_EQ(nullptr, root->getSceneNodeFromName("lamp"));
	const ISceneNode* constRoot = root;
	EXPECT_EQ(right, constRoot->getSceneNodeFromUID("RIGHT"));
	EXPECT_EQ(root, root->getSceneNodeFromType(ESNT_ANY));
	EXPECT_EQ(nullptr, root->getSceneNodeFromType(ESNT_CAMERA));

	SceneNodeArray all;
	root->getSceneNodesFromType(ESNT_EMPTY, all);
	// Each node comes before its children, and a whole subtree before the next sibling.
	const SceneNodeArray order = {root, left, leftChild, right};
	EXPECT_EQ(order, all);
	for (CIdNode* n : {left, leftChild, right})
		n->drop();
	root->drop();
}

TEST(SceneTree, BaseNodesAnswerTheEmptyIdsSoAnEmptySearchFindsTheStart)
{
	CEmptySceneNode* root = new CEmptySceneNode();
	// The start is tested before anything below it, so the root itself is a valid answer.
	EXPECT_EQ(root, root->getSceneNodeFromUID(""));
	EXPECT_EQ(root, root->getSceneNodeFromScopeID(""));
	root->drop();
}

TEST(SceneTree, CloneOfAnEmptyNodeWithTwoChildren)
{
	io::IFileSystem* noFiles = nullptr;
	// Declared ahead of the nodes and destroyed at the end of the scope, after scene->drop() has
	// taken down the tree that points to it.
	CSceneManager manager(nullptr, noFiles, nullptr, nullptr, nullptr);
	CEmptySceneNode* scene = new CEmptySceneNode();
	scene->setSceneManager(&manager);
	CEmptySceneNode* node = new CEmptySceneNode(9);
	scene->addChild(node);
	node->drop();
	node->setName("group");
	node->setPosition(core::vector3d<f32>(1, 2, 3));
	node->setVisible(false);
	CCountedSelector* selector = new CCountedSelector();
	node->setTriangleSelector(selector);
	// Setting the same selector again must not add a reference: the count stays at the test's one
	// plus the node's.
	node->setTriangleSelector(selector);
	EXPECT_EQ(2, selector->getReferenceCount());
	for (const char* name : {"a", "b"})
	{
		CEmptySceneNode* child = new CEmptySceneNode();
		child->setName(name);
		node->addChild(child);
		child->drop();
	}
	CFixedNode* fixed = new CFixedNode();
	node->addChild(fixed);
	fixed->drop();
	CScriptedAnimator* animator = new CScriptedAnimator();
	node->addAnimator(animator);
	animator->drop();
	node->updateAbsolutePosition(true);

	ISceneNode* copy = node->clone();
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(1, copy->getReferenceCount());
	EXPECT_EQ(nullptr, copy->getParent());
	EXPECT_EQ(nullptr, copy->getSceneManager());
	EXPECT_STREQ("group", copy->getName());
	EXPECT_EQ(9, copy->getID());
	EXPECT_EQ(ESNT_EMPTY, copy->getType());
	EXPECT_TRUE(copy->getAbsoluteTransformation() == node->getAbsoluteTransformation());
	// The stale bit depends on whether a node's world box has been read since its last change, so
	// it may differ between the two.
	EXPECT_EQ(node->getFlags() & ~ESNF_TRANSFORMED_BOX_STALE, copy->getFlags() & ~ESNF_TRANSFORMED_BOX_STALE);
	EXPECT_EQ(selector, copy->getTriangleSelector());
	// The selector is shared, so the copy adds a third reference; the animator below is cloned and
	// so differs.
	EXPECT_EQ(3, selector->getReferenceCount());
	EXPECT_EQ(1u, copy->getAnimators().size());
	EXPECT_NE(animator, copy->getAnimators().front());
	// The child of no clonable class is left out.
	ASSERT_EQ(2u, copy->getChildren().size());
	EXPECT_STREQ("a", copy->getChildren().front()->getName());
	EXPECT_STREQ("b", copy->getChildren().back()->getName());
	EXPECT_EQ(copy, copy->getChildren().front()->getParent());
	// The default box of -1 to 1 moved by (1, 2, 3).
	EXPECT_EQ(core::aabbox3d<f32>(0, 1, 2, 2, 3, 4), copy->getTransformedBoundingBox());
	copy->drop();
	selector->drop();
	scene->drop();
}

TEST(SceneTree, SceneManagerReachesTheSubtreeAndHearsOfHierarchyChanges)
{
	io::IFileSystem* noFiles = nullptr;
	CSceneManager manager(nullptr, noFiles, nullptr, nullptr, nullptr);
	CEmptySceneNode* root = new CEmptySceneNode();
	root->setSceneManager(&manager);
	CEmptySceneNode* group = new CEmptySceneNode();
	CEmptySceneNode* leaf = new CEmptySceneNode();
	// Built before it joins the root, so the leaf gets the manager only if addChild passes it down
	// the whole subtree.
	group->addChild(leaf);
	leaf->drop();
	root->addChild(group);
	group->drop();
	EXPECT_TRUE(manager.isHierarchyChanged());
	EXPECT_EQ(&manager, leaf->getSceneManager());
	root->drop();
}

TEST(SceneTree, LogTreeLinesStayBoundedOnDeepTrees)
{
	CEmptySceneNode* root = new CEmptySceneNode();
	ISceneNode* at = root;
	for (int i = 0; i < 300; ++i)
	{
		CEmptySceneNode* next = new CEmptySceneNode();
		next->setName(std::string(40, 'n').c_str());
		at->addChild(next);
		next->drop();
		at = next;
	}
	testing::internal::CaptureStdout();
	root->logTree(0, 0);
	const std::string out = testing::internal::GetCapturedStdout();
	size_t lines = 0;
	size_t longest = 0;
	for (size_t start = 0; start < out.size();)
	{
		const size_t end = out.find('\n', start);
		longest = std::max(longest, end - start);
		++lines;
		start = end + 1;
	}
	EXPECT_EQ(301u, lines);
	// Even one character of indent per level would pass this limit at depth 300, so the line has
	// to be cut or the indent capped.
	EXPECT_LE(longest, 255u);
	EXPECT_EQ(0u, out.find("uid= name= scope= type=emty"));
	testing::internal::CaptureStdout();
	// The second argument limits the depth: 2 prints the root and its child, while 0 above printed
	// all.
	root->logTree(0, 2);
	const std::string two = testing::internal::GetCapturedStdout();
	EXPECT_EQ(2, std::count(two.begin(), two.end(), '\n'));
	root->drop();
}

TEST(EmptySceneNode, TranslatedBoxAndDefaults)
{
	CEmptySceneNode* node = new CEmptySceneNode();
	EXPECT_EQ(core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1), node->getBoundingBox());
	EXPECT_EQ(ESNT_EMPTY, node->getType());
	EXPECT_EQ(EAC_OFF, node->getAutomaticCulling());
	EXPECT_TRUE(node->getAbsoluteTransformation().isIdentity());
	node->setPosition(core::vector3d<f32>(10, 0, 0));
	// The setter alone leaves the absolute matrix, and so the world box, at the old place;
	// afterwards X runs from 10 - 1 to 10 + 1.
	node->updateAbsolutePosition(false);
	EXPECT_EQ(core::aabbox3d<f32>(9, -1, -1, 11, 1, 1), node->getTransformedBoundingBox());
	node->drop();
}

TEST(DummyTransformationSceneNode, TakesPlacementFromItsMatrixAndKeepsItsCopy)
{
	CDummyTransformationSceneNode* node = new CDummyTransformationSceneNode(4);
	EXPECT_EQ(ESNT_DUMMY_TRANSFORMATION, node->getType());
	EXPECT_TRUE(node->getRelativeTransformationMatrix().getDefinitelyIdentityMatrix());
	core::CMatrix4<f32> m;
	m.setTranslation(core::vector3d<f32>(1, 2, 3));
	// Splits the matrix into position, rotation and scale for the node and stores a copy of it as
	// well.
	node->setRelativeTransformationMatrix(m);
	EXPECT_EQ(core::vector3d<f32>(1, 2, 3), node->getPosition());
	EXPECT_EQ(core::vector3d<f32>(1, 1, 1), node->getScale());
	EXPECT_EQ(core::quaternion(0, 0, 0, 1), node->getRotation());
	// Changing the copy through the reference does not move the node.
	node->getRelativeTransformationMatrix()[12] = 50;
	node->updateAbsolutePosition(false);
	EXPECT_FLOAT_EQ(1.0f, node->getAbsolutePosition().X);
	EXPECT_EQ(core::aabbox3d<f32>(0, 1, 2, 2, 3, 4), node->getTransformedBoundingBox());
	// m itself never held the 50, so this call overwrites the altered copy and moves the node from
	// X = 1 to X = 10.
	m.setTranslation(core::vector3d<f32>(10, 0, 0));
	node->setRelativeTransformationMatrix(m);
	node->updateAbsolutePosition(false);
	EXPECT_EQ(core::aabbox3d<f32>(9, -1, -1, 11, 1, 1), node->getTransformedBoundingBox());
	// Makes the stored matrix differ from the node's placement, so the clone is seen to copy it
	// and not to rebuild it from the position.
	node->getRelativeTransformationMatrix()[12] = 50;
	ISceneNode* copy = node->clone();
	EXPECT_FLOAT_EQ(50.0f, static_cast<CDummyTransformationSceneNode*>(copy)->getRelativeTransformationMatrix()[12]);
	EXPECT_EQ(4, copy->getID());
	copy->drop();
	node->drop();
}

TEST(MeshSceneNode, ShadowCasterBitReachesMeshChildrenOnly)
{
	CEmptySceneNode* group = new CEmptySceneNode();
	CEmptySceneNode* inner = new CEmptySceneNode();
	CTestMeshNode* a = new CTestMeshNode();
	CTestMeshNode* b = new CTestMeshNode();
	group->addChild(a);
	group->addChild(inner);
	inner->addChild(b);
	// Starts at a node that is no mesh: the walk must pass through inner to reach b without
	// marking either group or inner.
	group->setNodeHierarchyAsShadowCaster(true);
	EXPECT_TRUE(a->getFlags() & ESNF_SHADOW_CASTER);
	EXPECT_TRUE(b->getFlags() & ESNF_SHADOW_CASTER);
	EXPECT_FALSE(group->getFlags() & ESNF_SHADOW_CASTER);
	EXPECT_FALSE(inner->getFlags() & ESNF_SHADOW_CASTER);
	group->setNodeHierarchyAsShadowCaster(false);
	EXPECT_FALSE(b->getFlags() & ESNF_SHADOW_CASTER);
	for (ISceneNode* n : {static_cast<ISceneNode*>(a), static_cast<ISceneNode*>(b), static_cast<ISceneNode*>(inner)})
		n->drop();
	group->drop();
}

namespace
{

//! Records the order of its manager notifications and of its box reads.
class CRecordingNode : public CEmptySceneNode
{
public:
	CRecordingNode(const char* name, std::vector<std::string>* log) : Log(log) { setName(name); }
	// Reads the manager during the call, so a log of set shows that the pointer was stored before
	// the announcement.
	void onChangedSceneManager() override { Log->push_back(std::string(getName()) + (getSceneManager() ? " set" : " cleared")); }
	const core::aabbox3d<f32>& getBoundingBox() const override
	{
		++BoxReads;
		return Box;
	}
	std::vector<std::string>* Log;
	mutable int BoxReads = 0;
};

} // namespace

TEST(SceneTree, ManagerIsSetTopDownAndAnnouncedFromTheLeavesUp)
{
	// The nodes keep a bare pointer to this vector, so it has to outlive them.
	std::vector<std::string> log;
	io::IFileSystem* noFiles = nullptr;
	CSceneManager manager(nullptr, noFiles, nullptr, nullptr, nullptr);
	CRecordingNode* top = new CRecordingNode("top", &log);
	CRecordingNode* a = new CRecordingNode("a", &log);
	CRecordingNode* a1 = new CRecordingNode("a1", &log);
	CRecordingNode* b = new CRecordingNode("b", &log);
	top->addChild(a);
	a->addChild(a1);
	top->addChild(b);
	log.clear();
	top->setSceneManager(&manager);
	// A node is told after all its descendants: a1 before a, then b, and top last.
	const std::vector<std::string> expected = {"a1 set", "a set", "b set", "top set"};
	EXPECT_EQ(expected, log);
	// Moving a subtree under a parent without a manager clears it there.
	CRecordingNode* other = new CRecordingNode("other", &log);
	log.clear();
	// Only the moved nodes hear of it; b and top keep their manager.
	other->addChild(a);
	EXPECT_EQ((std::vector<std::string>{"a1 cleared", "a cleared"}), log);
	for (ISceneNode* n : {static_cast<ISceneNode*>(a), static_cast<ISceneNode*>(a1), static_cast<ISceneNode*>(b)})
		n->drop();
	other->drop();
	top->drop();
}

TEST(SceneTree, WorldBoxIsComputedOnceBetweenChanges)
{
	std::vector<std::string> log;
	CRecordingNode* node = new CRecordingNode("n", &log);
	// The first read computes the box and the second takes the cached one, so Box is read once.
	node->getTransformedBoundingBox();
	node->getTransformedBoundingBox();
	EXPECT_EQ(1, node->BoxReads);
	node->setPosition(core::vector3d<f32>(1, 0, 0));
	node->getTransformedBoundingBox();
	// The matrix is not recomputed until the next update: neither is the box.
	EXPECT_EQ(1, node->BoxReads);
	// The update makes the box stale, so the next read computes it again, with X from 0 to 2, and
	// the one after that does not.
	node->updateAbsolutePosition(false);
	EXPECT_EQ(core::aabbox3d<f32>(0, -1, -1, 2, 1, 1), node->getTransformedBoundingBox());
	node->getTransformedBoundingBox();
	EXPECT_EQ(2, node->BoxReads);
	node->drop();
}
