// Scene construction over kvmodel-built files: a level-like file through the static
// constructScene (node types, shared buffers, passes, the camera target, the animator), an
// empty scene list, morphs under plain mesh nodes, and the guards against deep or cyclic
// records.
#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "SceneFixtures.h"
#include "collada/resource/CCameraSceneNode.h"
#include "collada/resource/CMesh.h"
#include "collada/resource/CMeshSceneNode.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CMeshBuffer.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// Packs the first four characters into one code, so t needs at least four of them, as in "daem".
u32 type(const char* t) { return scene::makeSceneNodeType(t[0], t[1], t[2], t[3]); }

//! A static mesh reporting the morphing kind.
class CMorphLike : public CMesh
{
public:
	using CMesh::CMesh;
	// Nothing but the reported kind differs from CMesh, so code that asks for the type sees a
	// morph while geometry and buffers stay static.
	E_MESH_TYPE getType() const override { return EMT_MORPHING; }
};

//! Morphs are static meshes of their source geometry; with Reenter, building one asks for
//! the controller itself again, as a source naming itself would.
class CMorphFactory : public scenetest::CPlainMaterialFactory
{
public:
	// The controller's own source is not read: the mesh is built from geometry 0, which in
	// levelXml() is "ground", the geometry that the morph "wave" names.
	IMesh* createMorph(const CColladaDatabase& database, video::IVideoDriver* driver, const SController* controller,
					   CRootSceneNode* root) override
	{
		if (Reenter)
		{
			// Requests the same controller by its id while the outer request for it is still
			// running. Null is the answer hoped for, since building it again would recurse without
			// end.
			boost::intrusive_ptr<IMesh> again = database.constructController(driver, database.getText(controller->Id), root);
			// Once a nested request has come back null this stays true, whatever later calls
			// return.
			Reentered = Reentered || !again;
		}
		IMesh* mesh = new CMorphLike(database, driver, *database.getGeometry(0), SBufferConfig{4, 0, 0},
									 SBufferConfig{4, 0, 0}, true);
		// The mesh leaves as a raw pointer, so a reference is taken here on behalf of the caller.
		mesh->grab();
		return mesh;
	}
	bool Reenter = false;
	bool Reentered = false;
};

// Opening and closing tags grow in two strings that are joined at the end, which nests each node
// in the one before it: depth 2 gives d0 around d1. The closing tags are all alike, so their order
// does not matter.
std::string deepXml(int depth)
{
	std::string open;
	std::string close;
	for (int i = 0; i < depth; ++i)
	{
		open += "<SNode id=\"d" + std::to_string(i) + "\" rotation=\"0 0 0 1\" scale=\"1 1 1\"><children>";
		close += "</children></SNode>";
	}
	return scenetest::modelXml("", open + close);
}

// The model files are built once for the suite and then only read, while driver, file system and
// managers are made anew for each test. Factory is a plain member, so its list of built materials
// and its flags also start fresh in each test.
class SceneConstruction : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_TRUE(modeltest::buildModel(scenetest::ownName("level"), scenetest::levelXml()));
		// The file does hold the visual scene "vs", but "<scene/>" replaces the default scene
		// element that would instance it, so node "a" must not appear under the root.
		ASSERT_TRUE(modeltest::buildModel(
			scenetest::ownName("noscene"),
			scenetest::modelXml("<geometries>" + scenetest::geometryXml("ground", 1) + "</geometries>",
								"<SNode id=\"a\" rotation=\"0 0 0 1\" scale=\"1 1 1\"/>", "<scene/>")));
		ASSERT_TRUE(modeltest::buildModel(scenetest::ownName("deep"), deepXml(300)));
	}
	void SetUp() override
	{
		// The working directory belongs to the whole process and other fixtures move it, so it is
		// set before anything resolves a relative path.
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = video::createNullDriver(nullptr);
		Manager = new CResFileManager(FileSystem, Driver);
		Scene = new scenetest::CRecordingSceneManager(Driver, FileSystem);
	}
	// The scene and the file manager go before the driver and file system they were created with.
	// The manager's static state outlives the object, so it is reset separately, while the driver
	// still exists.
	void TearDown() override
	{
		Scene->drop();
		Manager->drop();
		CResFileManager::resetStatics();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}
	// The caller owns a reference to the returned root and has to drop it before TearDown releases
	// the driver.
	CRootSceneNode* level()
	{
		return CColladaDatabase::constructScene(Driver, path("level").c_str(), &Factory);
	}
	// Applies the same ownName() as the build step, so the name read matches the name written.
	static std::string path(const char* name) { return modeltest::enginePath(scenetest::ownName(name) + ".bdae"); }

	CMorphFactory Factory;
	io::IFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	CResFileManager* Manager = nullptr;
	scenetest::CRecordingSceneManager* Scene = nullptr;
};

} // namespace

TEST_F(SceneConstruction, LevelBuildsItsNodeTypesSharesBuffersAndOneMaterialPerRecord)
{
	CRootSceneNode* root = level();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(type("daer"), static_cast<u32>(root->getType()));
	EXPECT_STREQ("level", root->getName());
	EXPECT_TRUE(root->isPostLoaded());

	scene::ISceneNode* g1 = root->getSceneNodeFromUID("g1");
	scene::ISceneNode* g2 = root->getSceneNodeFromUID("g2");
	// g2 is found although its parent "inner" is invisible: visibility does not keep nodes from
	// being built.
	ASSERT_TRUE(g1 && g2);
	EXPECT_EQ(type("daen"), static_cast<u32>(g1->getType()));
	EXPECT_EQ(core::vector3d<f32>(5, 0, 0), g1->getPosition());
	EXPECT_FALSE(root->getSceneNodeFromUID("inner")->isVisible());
	// The hidden geometry builds nothing: one mesh node under g1.
	ASSERT_EQ(1u, g1->getChildren().size());
	CMeshSceneNode* m1 = dynamic_cast<CMeshSceneNode*>(g1->getChildren().front());
	CMeshSceneNode* m2 = dynamic_cast<CMeshSceneNode*>(g2->getChildren().front());
	ASSERT_TRUE(m1 && m2);
	EXPECT_EQ(type("daem"), static_cast<u32>(m1->getType()));
	EXPECT_EQ(3, m1->getRenderingLayer());
	EXPECT_EQ(scene::EAC_FRUSTUM_BOX, m1->getAutomaticCulling());
	// "ground" has two groups and so two buffers. Comparing pointers proves that both instances
	// share the same objects, not equal copies.
	for (u32 i = 0; i < 2; ++i)
	{
		ASSERT_TRUE(m1->getColladaMesh()->getMeshBuffer(i));
		EXPECT_EQ(m1->getColladaMesh()->getMeshBuffer(i), m2->getColladaMesh()->getMeshBuffer(i));
		EXPECT_EQ(m1->getMaterial(i), m2->getMaterial(i));
	}
	// stone for buffer 0, glass for buffer 1, the morph's stone again: one build each.
	EXPECT_EQ((std::vector<std::string>{"stone", "glass"}), Factory.MaterialsBuilt);
	EXPECT_EQ(2u, root->getMaterialCount());

	// Registration: solid then transparent, data 1 and 2, for each visible mesh node.
	Scene->getRootSceneNode()->addChild(root);
	// Cleared so that just the calls made by the next line are counted.
	Scene->Registrations.clear();
	m1->onRegisterSceneNode();
	ASSERT_EQ(2u, Scene->Registrations.size());
	EXPECT_EQ(scene::ESNRP_SOLID, Scene->Registrations[0].Pass);
	EXPECT_EQ(1u, Scene->Registrations[0].Data);
	EXPECT_EQ(scene::ESNRP_TRANSPARENT, Scene->Registrations[1].Pass);
	EXPECT_EQ(2u, Scene->Registrations[1].Data);

	// The camera aims at its target, the light is registered, the animation is attached.
	scene::ISceneNode* camera = root->getSceneNodeFromUID("cam");
	ASSERT_NE(camera, nullptr);
	EXPECT_EQ(type("daec"), static_cast<u32>(camera->getType()));
	// "cam" is the id of the camera record, not of "camnode", which instances it. The record's
	// target "#g1" has become a pointer to the node itself.
	EXPECT_EQ(g1, static_cast<CCameraSceneNode*>(camera)->getTargetNode());
	EXPECT_NE(nullptr, root->getLight("sun"));
	EXPECT_FALSE(root->getAnimators().empty());
	// The record answers the track its resolved form holds; null and foreign records none.
	const CColladaDatabase& db = root->getDatabase();
	// "g1" and 1 are the target and kind of the one channel in levelXml().
	const SAnimation* move = db.getAnimation("g1", 1u, static_cast<u8>(0));
	ASSERT_NE(move, nullptr);
	EXPECT_EQ(CColladaDatabase::getAnimationTrackEx(db.getResolvedAnimation(move)), db.getAnimationTrackEx(move));
	EXPECT_EQ(nullptr, db.getAnimationTrackEx(static_cast<const SAnimation*>(nullptr)));
	// The copy has equal contents but lies outside the database, so a null answer shows that
	// records are recognised by address.
	const SAnimation foreign = *move;
	EXPECT_EQ(nullptr, db.getAnimationTrackEx(&foreign));
	scene::ISceneNode* bill = root->getSceneNodeFromUID("bill");
	ASSERT_NE(bill, nullptr);
	ASSERT_EQ(1u, bill->getChildren().size());
	EXPECT_EQ(type("crns"), static_cast<u32>(bill->getChildren().front()->getType()));
	// remove() gives up the scene's reference and drop() the test's own, so the root is gone
	// before the scene manager is.
	root->remove();
	root->drop();
}

TEST_F(SceneConstruction, AMorphGetsAPlainMeshNodeWithFrustumBoxCulling)
{
	CRootSceneNode* root = level();
	ASSERT_NE(root, nullptr);
	scene::ISceneNode* wavy = root->getSceneNodeFromUID("wavy");
	ASSERT_EQ(1u, wavy->getChildren().size());
	scene::ISceneNode* node = wavy->getChildren().front();
	EXPECT_EQ(type("daem"), static_cast<u32>(node->getType()));
	EXPECT_EQ(scene::EAC_FRUSTUM_BOX, node->getAutomaticCulling());
	// The 7 comes from the renderingLayer of the morph's instance record, so the layer reaches
	// morph nodes as it does plain meshes.
	EXPECT_EQ(7, node->getRenderingLayer());
	// The lookup uses the source geometry's id "ground", not the controller's id "wave".
	EXPECT_NE(nullptr, root->getMorphingMesh("ground"));
	root->drop();
}

TEST_F(SceneConstruction, ASceneListWithoutVisualScenesGivesAnEmptyPostLoadedRoot)
{
	CRootSceneNode* root = CColladaDatabase::constructScene(Driver, path("noscene").c_str(), false, &Factory);
	ASSERT_NE(root, nullptr);
	EXPECT_TRUE(root->getChildren().empty());
	EXPECT_TRUE(root->isPostLoaded());
	root->drop();
	// A file that cannot be found and a database without a file both give null, unlike the file
	// above, whose empty scene still has a root.
	EXPECT_EQ(nullptr, CColladaDatabase::constructScene(Driver, "modeltest/missing.bdae", nullptr));
	EXPECT_EQ(nullptr, CColladaDatabase().constructScene(Driver));
}

TEST_F(SceneConstruction, DeepTreesAndSelfNamingControllersStopWithALogLine)
{
	// Must exist before the first load, because both expected messages are searched for in this
	// one capture.
	test::LogCapture log;
	// The loader refuses a tree deeper than construction would follow.
	EXPECT_EQ(nullptr, CColladaDatabase::constructScene(Driver, path("deep").c_str(), &Factory));
	EXPECT_TRUE(log.contains("too deep", ELL_ERROR));

	CRootSceneNode* root = nullptr;
	// From here on, building the morph "wave" inside level() makes the nested request.
	Factory.Reenter = true;
	root = level();
	// Refusing the inner request does not fail the outer one: the level is still built.
	ASSERT_NE(root, nullptr);
	EXPECT_TRUE(Factory.Reentered);
	EXPECT_TRUE(log.contains("Controller source leads back to itself", ELL_ERROR));
	root->drop();
}
