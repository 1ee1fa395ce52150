// The scene manager's default node and animator factories: every type by name, the
// ownership each hands back, and factories registered later overriding them.
#include <string>

#include <gtest/gtest.h>

#include "scene/CDefaultSceneNodeAnimatorFactory.h"
#include "scene/CDefaultSceneNodeFactory.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ISceneNodeAnimatorFactory.h"
#include "scene/ISceneNodeFactory.h"
#include "scene/CEmptySceneNode.h"
#include "tests/support/DriverFixture.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

// Checks which nodes and animators the factories make by name, who holds references to the
// results, and which factory answers when several know a type. Most tests ask the fixture's
// manager, which passes the request on to its factories; two call the default factories directly
// to see their index tables and the references they hand back. A probe factory that knows one type
// and marks its nodes with id 77 shows who made a node. Factory makers are kept for the whole
// program, so the test that adds them also removes them.
s32 factoryReferences(const IReferenceCounted* object)
{
	return object->getReferenceCount();
}

class SceneFactories : public test::NullDriverFixture<>
{
protected:
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
	}
	void TearDown() override
	{
		Manager->drop();
		NullDriverFixture::TearDown();
	}
	CSceneManager* Manager = nullptr;
};

// The rows follow the default factory's own index order, which the table test relies on. Type is
// what the finished node reports, not the type asked for: a cube or a sphere is a mesh, and both
// special cameras are plain cameras. Made is false for types that the default factory names but
// does not create.
const struct
{
	const char* Name;
	E_SCENE_NODE_TYPE Type;
	bool Made;
} FactoryNodeTable[] = {{"cube", ESNT_MESH, true}, {"sphere", ESNT_MESH, true}, {"text", ESNT_TEXT, true},
	{"terrain", ESNT_TERRAIN, true}, {"skyBox", ESNT_SKY_BOX, true}, {"shadowVolume", ESNT_SHADOW_VOLUME, false},
	{"mesh", ESNT_MESH, true}, {"light", ESNT_LIGHT, true}, {"empty", ESNT_EMPTY, true},
	{"dummyTransformation", ESNT_DUMMY_TRANSFORMATION, true}, {"camera", ESNT_CAMERA, true},
	{"billBoard", ESNT_BILLBOARD, true}, {"animatedMesh", ESNT_ANIMATED_MESH, true},
	{"particleSystem", ESNT_PARTICLE_SYSTEM, false}, {"cameraMaya", ESNT_CAMERA, true},
	{"cameraFPS", ESNT_CAMERA, true}};

} // namespace

TEST_F(SceneFactories, EveryNodeTypeIsMadeByNameUnderTheRoot)
{
	ISceneNode* root = Manager->getRootSceneNode();
	u32 children = 0;
	for (const auto& row : FactoryNodeTable)
	{
		ISceneNode* node = Manager->addSceneNode(row.Name, root);
		if (!row.Made)
		{
			EXPECT_EQ(nullptr, node) << row.Name << " is made by a factory of its own folder";
			continue;
		}
		ASSERT_NE(nullptr, node) << row.Name;
		++children;
		EXPECT_EQ(row.Type, node->getType()) << row.Name;
		EXPECT_EQ(root, node->getParent()) << row.Name;
		const bool camera = row.Type == ESNT_CAMERA;
		// Checked straight after creation, while this camera is still the active one. The next
		// camera takes that place and its reference.
		EXPECT_EQ(camera ? 2 : 1, factoryReferences(node))
			<< row.Name << ": the parent holds the only reference (and the manager its active camera's)";
	}
	// The types that were not made must leave no child behind either.
	EXPECT_EQ(children, root->getChildren().size());
}

TEST_F(SceneFactories, TheManagerNamesTypesThroughItsFactories)
{
	EXPECT_STREQ("cube", Manager->getSceneNodeTypeName(ESNT_CUBE));
	EXPECT_STREQ("cameraFPS", Manager->getSceneNodeTypeName(ESNT_CAMERA_FPS));
	// This type has a name although no node of it can be made here, so a name does not promise a
	// node.
	EXPECT_STREQ("particleSystem", Manager->getSceneNodeTypeName(ESNT_PARTICLE_SYSTEM));
	EXPECT_EQ(nullptr, Manager->getSceneNodeTypeName(ESNT_UNKNOWN));
	EXPECT_STREQ("cameraMaya", Manager->getAnimatorTypeName(ESNAT_CAMERA_MAYA));
	EXPECT_EQ(nullptr, Manager->getAnimatorTypeName(ESNAT_UNKNOWN));
}

TEST_F(SceneFactories, NamesMatchExactlyWithCase)
{
	// The parent is null, which means the root, so a node made by mistake would show up in the
	// count of the root's children below.
	EXPECT_EQ(nullptr, Manager->addSceneNode("Empty", nullptr));
	EXPECT_EQ(nullptr, Manager->addSceneNode("", nullptr));
	EXPECT_EQ(nullptr, Manager->addSceneNode(nullptr, nullptr));
	EXPECT_EQ(0u, Manager->getRootSceneNode()->getChildren().size());
}

TEST_F(SceneFactories, CamerasBecomeActive)
{
	ISceneNode* maya = Manager->addSceneNode("cameraMaya", nullptr);
	ASSERT_NE(nullptr, maya);
	EXPECT_EQ(maya, Manager->getActiveCamera());
	// The special cameras are ordinary camera nodes; what sets them apart is the animator attached
	// to them.
	EXPECT_EQ(1u, maya->getAnimators().size());
	EXPECT_EQ(ESNAT_CAMERA_MAYA, maya->getAnimators().front()->getType());
	ISceneNode* fps = Manager->addSceneNode("cameraFPS", nullptr);
	// The newest camera takes over from the one before it.
	EXPECT_EQ(fps, Manager->getActiveCamera());
	EXPECT_EQ(ESNAT_CAMERA_FPS, fps->getAnimators().front()->getType());
}

//! The default factories through the interface the manager registered them under.
class FactoryProbe : public ISceneNodeFactory
{
public:
	ISceneNode* addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent) override
	{
		// Null means that this factory does not know the type, and the manager then goes on to the
		// next one.
		if (type != ESNT_EMPTY)
			return nullptr;
		// The id tells the probe's nodes from those of the default factory, which have -1.
		ISceneNode* node = new CEmptySceneNode(77);
		if (parent)
		{
			parent->addChild(node);
			// With a parent, the parent is the owner and the caller gets a borrowed pointer.
			// Without one, the reference from new goes to the caller.
			node->drop();
		}
		return node;
	}
	ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent) override
	{
		// The null test comes first because a std::string must not be built from a null pointer.
		return typeName && std::string(typeName) == "empty" ? addSceneNode(ESNT_EMPTY, parent) : nullptr;
	}
	u32 getCreatableSceneNodeTypeCount() const override { return 1; }
	E_SCENE_NODE_TYPE getCreateableSceneNodeType(u32 index) const override { return index ? ESNT_UNKNOWN : ESNT_EMPTY; }
	const char* getCreateableSceneNodeTypeName(u32 index) const override { return index ? nullptr : "empty"; }
	const char* getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const override
	{
		return type == ESNT_EMPTY ? "empty" : nullptr;
	}
};

TEST_F(SceneFactories, ALaterFactoryWinsForTheTypesItKnows)
{
	FactoryProbe* probe = new FactoryProbe();
	Manager->registerSceneNodeFactory(probe);
	// The manager holds its own reference from the registration, so the test can let go at once.
	probe->drop();
	ISceneNode* empty = Manager->addSceneNode("empty", nullptr);
	ASSERT_NE(nullptr, empty);
	// Both factories know "empty"; the id shows that the one registered last was asked first.
	EXPECT_EQ(77, empty->getID());
	EXPECT_EQ(Manager->getRootSceneNode(), empty->getParent()) << "a null parent means the root";
	ISceneNode* light = Manager->addSceneNode("light", nullptr);
	ASSERT_NE(nullptr, light) << "the default factory still answers the other types";
	EXPECT_EQ(ESNT_LIGHT, light->getType());
}

TEST_F(SceneFactories, AnimatorsAreMadeByNameWithAReferenceForTheCaller)
{
	CDefaultSceneNodeAnimatorFactory* factory = new CDefaultSceneNodeAnimatorFactory(Manager, nullptr);
	ISceneNode* node = Manager->addSceneNode("empty", Manager->getRootSceneNode());
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(9u, factory->getCreatableSceneNodeAnimatorTypeCount());
	for (u32 t = 0; t < 9; ++t)
	{
		const char* name = factory->getCreateableSceneNodeAnimatorTypeName(t);
		ASSERT_NE(nullptr, name) << t;
		// Names, indices and enum values share one order from 0 to 8, which is why t can be cast
		// to the type below.
		EXPECT_STREQ(SceneNodeAnimatorTypeNames[t], name);
		ISceneNodeAnimator* animator = factory->createSceneNodeAnimator(name, node);
		ASSERT_NE(nullptr, animator) << name;
		EXPECT_EQ(static_cast<E_SCENE_NODE_ANIMATOR_TYPE>(t), animator->getType()) << name;
		EXPECT_EQ(2, factoryReferences(animator)) << name << ": one for the node, one for the caller";
		// Gives back the caller's reference; the node keeps the animator, so nine are attached
		// after the loop.
		animator->drop();
	}
	EXPECT_EQ(9u, node->getAnimators().size());
	EXPECT_EQ(nullptr, factory->createSceneNodeAnimator("spin", node));
	// Differs from a known name in its first letter only: animator names match by case, as node
	// names do.
	EXPECT_EQ(nullptr, factory->createSceneNodeAnimator("Rotation", node));
	EXPECT_EQ(9u, node->getAnimators().size()) << "an unknown name leaves the node alone";
	// One past the last index, 8.
	EXPECT_EQ(ESNAT_UNKNOWN, factory->getCreateableSceneNodeAnimatorType(9));
	// The cast picks the overload that takes a type instead of an index.
	EXPECT_EQ(nullptr, factory->getCreateableSceneNodeAnimatorTypeName(static_cast<E_SCENE_NODE_ANIMATOR_TYPE>(-1)));
	// With no node to attach to, the caller's reference is the only one, and dropping it frees the
	// animator.
	ISceneNodeAnimator* loose = factory->createSceneNodeAnimator("rotation", nullptr);
	ASSERT_NE(nullptr, loose);
	EXPECT_EQ(1, factoryReferences(loose));
	loose->drop();
	factory->drop();
}

TEST_F(SceneFactories, NodeTableIndicesPastTheEndGiveUnknown)
{
	io::IFileSystem* noFiles = nullptr;
	// A factory of the test's own, called without the manager in between, to see what it returns
	// by itself.
	CDefaultSceneNodeFactory* factory = new CDefaultSceneNodeFactory(Manager, nullptr, noFiles);
	EXPECT_EQ(16u, factory->getCreatableSceneNodeTypeCount());
	for (u32 i = 0; i < 16; ++i)
		EXPECT_STREQ(FactoryNodeTable[i].Name, factory->getCreateableSceneNodeTypeName(i)) << i;
	EXPECT_EQ(ESNT_SHADOW_VOLUME, factory->getCreateableSceneNodeType(5));
	EXPECT_EQ(ESNT_UNKNOWN, factory->getCreateableSceneNodeType(16));
	EXPECT_EQ(nullptr, factory->getCreateableSceneNodeTypeName(16u));
	ISceneNode* camera = factory->addSceneNode("camera", nullptr);
	ASSERT_NE(nullptr, camera);
	EXPECT_EQ(camera, Manager->getActiveCamera());
	// A null parent stays null here. Putting the node under the root is the manager's doing, as
	// the earlier test shows.
	EXPECT_EQ(nullptr, camera->getParent());
	EXPECT_EQ(2, factoryReferences(camera)) << "the caller's and the active camera's";
	// Only the caller's reference goes; the manager still holds the active camera.
	camera->drop();
	factory->drop();
}

namespace
{

// Matches the signature of a factory maker. The manager it is given is not needed, and each call
// returns a new probe.
ISceneNodeFactory* makeFactoryProbe(CSceneManager*)
{
	return new FactoryProbe();
}

} // namespace

TEST_F(SceneFactories, FactoriesOfHigherFoldersJoinEveryNewManager)
{
	CSceneManager::addSceneNodeFactoryMaker(&makeFactoryProbe);
	// Added twice on purpose: the single removal further down must be enough to undo both.
	CSceneManager::addSceneNodeFactoryMaker(&makeFactoryProbe);
	io::IFileSystem* noFiles = nullptr;
	// Makers are consulted while a manager is being built, so they have to be in place before this
	// line.
	CSceneManager* other = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
	ISceneNode* empty = other->addSceneNode("empty", nullptr);
	ASSERT_NE(nullptr, empty);
	EXPECT_EQ(77, empty->getID()) << "the registered maker's factory answers first";
	EXPECT_NE(nullptr, other->addSceneNode("light", nullptr));
	other->drop();
	// The list of makers is shared by the whole class, so a maker left in it would change the
	// managers of later tests.
	CSceneManager::removeSceneNodeFactoryMaker(&makeFactoryProbe);
	CSceneManager* plain = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
	// The id -1 shows that the default factory made this node and that no probe is left.
	EXPECT_EQ(-1, plain->addSceneNode("empty", nullptr)->getID());
	plain->drop();
}
