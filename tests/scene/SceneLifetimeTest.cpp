// The scene manager's edges: nodes and cameras that outlive it, a copy of its tree, a clock
// driven below zero, the layer reported while transparent entries draw, the model loader it
// is given, and the light node's attributes without a list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collada/resource/CColladaBinaryFileLoader.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CLightSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/CSceneManagerRootNode.h"
#include "scene/IMeshLoader.h"
#include "tests/support/DriverFixture.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

//! Registers in one pass with a layer of its own and notes the time and layer it sees.
class CLayerNode : public ISceneNode
{
public:
	// Pass and layer are fixed here and handed over at each registration, so a test can tell which
	// layer the manager should report.
	CLayerNode(E_SCENE_NODE_RENDER_PASS pass, s32 layer) : Pass(pass), Layer(layer)
	{
		Box = core::aabbox3d<f32>(-1, -1, -1, 1, 1, 1);
	}
	bool onRegisterSceneNode() override
	{
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, Pass, nullptr, Layer);
		return true;
	}
	void render(void*) override
	{
		// Starts at -1, which no test here uses as a layer, so a call that leaves it untouched
		// shows up in Seen. Nothing is noted unless the manager names this node as the one being
		// drawn.
		s32 layer = -1;
		if (SceneManager->getCurrentRenderedNode(nullptr, &layer) == this)
			Seen.push_back(layer);
	}
	void onAnimate(u32 timeMs) override
	{
		Times.push_back(timeMs);
		ISceneNode::onAnimate(timeMs);
	}
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }

	E_SCENE_NODE_RENDER_PASS Pass;
	s32 Layer;
	core::aabbox3d<f32> Box;
	std::vector<s32> Seen;
	std::vector<u32> Times;
};

class SceneManagerEdges : public test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		Manager = newManager();
	}
	void TearDown() override
	{
		// A test may drop the manager itself and set the pointer to null; without this check it
		// would be dropped twice.
		if (Manager)
			Manager->drop();
		NullDriverFixture::TearDown();
	}
	CSceneManager* newManager()
	{
		io::IFileSystem* noFiles = nullptr;
		return new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
	}
	CLayerNode* add(E_SCENE_NODE_RENDER_PASS pass, s32 layer)
	{
		CLayerNode* node = new CLayerNode(pass, layer);
		Manager->getRootSceneNode()->addChild(node);
		// The tree's reference keeps the node alive, so the returned pointer is valid only while
		// the node stays in the tree.
		node->drop();
		return node;
	}
	CSceneManager* Manager = nullptr;
};

} // namespace

TEST_F(SceneManagerEdges, NodesAndCamerasKeptPastTheManagerForgetIt)
{
	CEmptySceneNode* node = new CEmptySceneNode();
	CEmptySceneNode* child = new CEmptySceneNode();
	node->addChild(child);
	// The child now lives through its parent alone, while node and camera keep their creation
	// references and so outlast the manager.
	child->drop();
	Manager->getRootSceneNode()->addChild(node);
	CCameraSceneNode* camera = new CCameraSceneNode(-1, core::vector3d<f32>(0, 0, -5), core::vector3d<f32>(0, 0, 0), false);
	Manager->getRootSceneNode()->addChild(camera);
	Manager->setActiveCamera(camera);
	ASSERT_EQ(Manager, child->getSceneManager());

	Manager->drop();
	// Tells TearDown that the manager is already gone.
	Manager = nullptr;
	EXPECT_EQ(nullptr, node->getSceneManager());
	// The child was never attached to the root directly, so the manager pointer has to be cleared
	// through the whole subtree.
	EXPECT_EQ(nullptr, child->getSceneManager());
	EXPECT_EQ(nullptr, camera->getSceneManager());
	EXPECT_EQ(nullptr, node->getParent());
	// Releasing them reaches no manager.
	camera->remove();
	camera->drop();
	node->drop();
}

TEST_F(SceneManagerEdges, CopiedTreeHasARootOfTheRootsKindWithTheChildren)
{
	CEmptySceneNode* node = new CEmptySceneNode(7);
	node->setName("kept");
	Manager->getRootSceneNode()->addChild(node);
	node->drop();

	CSceneManager* copy = Manager->createNewSceneManager(true);
	ISceneNode* root = copy->getRootSceneNode();
	EXPECT_EQ(CSceneManagerRootNode::Type, root->getType());
	EXPECT_NE(Manager->getRootSceneNode(), root);
	EXPECT_EQ(copy, root->getSceneManager());
	ISceneNode* kept = copy->getSceneNodeFromName("kept");
	ASSERT_NE(nullptr, kept);
	// A different object with the same name and ID: the copy clones the nodes and does not share
	// them.
	EXPECT_NE(node, kept);
	EXPECT_EQ(7, kept->getID());
	EXPECT_EQ(copy, kept->getSceneManager());
	copy->drop();
}

TEST_F(SceneManagerEdges, ClockDrivenBelowZeroAnimatesAtZero)
{
	CLayerNode* node = add(ESNRP_SOLID, 0);
	// The clock runs to -50, then -30, then 10, and the nodes see 0, 0 and 10. Only the time
	// handed out is held at zero; if the clock itself were, the last two values would be 20 and
	// 60.
	Manager->update(-50.0f, false);
	Manager->update(20.0f, false);
	Manager->update(40.0f, false);
	EXPECT_EQ((std::vector<u32>{0, 0, 10}), node->Times);
}

TEST_F(SceneManagerEdges, EntriesReportTheirOwnLayerWhileTheyDraw)
{
	// The two layers differ, so an entry reporting the other's layer, or one left over from the
	// solid pass, would be noticed.
	CLayerNode* glass = add(ESNRP_TRANSPARENT, 5);
	CLayerNode* stone = add(ESNRP_SOLID, 3);
	Manager->drawAll();
	EXPECT_EQ((std::vector<s32>{5}), glass->Seen);
	EXPECT_EQ((std::vector<s32>{3}), stone->Seen);
}

TEST_F(SceneManagerEdges, ManagersMakeTheModelLoaderRegisteredBeforeThem)
{
	// Nothing registered: no loader of its own.
	EXPECT_EQ(0u, Manager->getMeshLoaderCount());
	// The registration is shared by all managers and is read when one is constructed, so it has to
	// come before newManager.
	CColladaBinaryFileLoader::registerAsSceneLoader();
	CSceneManager* later = newManager();
	// Cleared at once so that managers of other tests start without a loader. The one just built
	// keeps its own, as the count below shows.
	CSceneManager::setModelLoaderMaker(nullptr);
	ASSERT_EQ(1u, later->getMeshLoaderCount());
	EXPECT_TRUE(later->getMeshLoader(0)->isALoadableFileExtension("levels/a.bdae"));
	EXPECT_FALSE(later->getMeshLoader(0)->isALoadableFileExtension("a.obj"));
	later->drop();
}

// Passes by reaching the end: a light outside any manager must accept a null list in both
// directions without reading it.
TEST(LightSceneNode, AttributesWithoutAListAreIgnored)
{
	CLightSceneNode* light = new CLightSceneNode();
	light->serializeAttributes(nullptr);
	light->deserializeAttributes(nullptr);
	light->drop();
}
