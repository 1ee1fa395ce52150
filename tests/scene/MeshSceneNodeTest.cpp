// The classic mesh node: passes by the materials' first pass, buffers drawn per pass, the
// shadow pass, the "Mesh" attribute through the mesh cache, a node without a mesh.
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/CAttributes.h"
#include "core/io/IFileSystem.h"
#include "scene/CMesh.h"
#include "scene/CMeshCache.h"
#include "scene/CMeshSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/GeometryCreators.h"
#include "scene/SAnimatedMesh.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

// Exercises a mesh node against a null driver that records each draw and a scene manager that
// records each registration, so passes and index counts can be checked without a GPU. The fixture
// builds the driver first, then the file system and the manager, and releases them in reverse
// order. A test builds a mesh, hangs a node with it under the scene root, calls registration or
// render directly, then reads the recorders. The recorders only append, so a test that checks
// twice has to clear them in between.
class CMeshNodeDrawCounter : public video::CNullDriver
{
public:
	CMeshNodeDrawCounter() : CNullDriver(static_cast<IDevice*>(nullptr)) {}
	u32 drawImpl(const boost::intrusive_ptr<video::CVertexStreams>&, const video::CPrimitiveStream& p,
				 video::CDriverBinding**) override
	{
		// Nothing is drawn. The attribute map is read inside the draw because it is whatever the
		// driver has as current at that moment.
		IndexCounts.push_back(p.IndexCount);
		AttributeMaps.push_back(getCurrentAttributeMap());
		return 0;
	}
	std::vector<u32> IndexCounts;
	// These are addresses of smart pointers, not references to the maps. They keep nothing alive,
	// and they let a test see which entry of a list the driver was given.
	std::vector<const boost::intrusive_ptr<video::CVertexAttributeMap>*> AttributeMaps;
};

class CMeshNodePassRecorder : public CSceneManager
{
public:
	CMeshNodePassRecorder(video::IVideoDriver* driver, io::IFileSystem* const& files)
		: CSceneManager(driver, files, nullptr, nullptr, nullptr)
	{
	}
	bool registerNodeForRendering(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material, void* data,
								  E_SCENE_NODE_RENDER_PASS pass, const core::vector3d<f32>* position, s32 layer) override
	{
		// Noted before the base class is asked, so a pass is listed even when the base call
		// returns false.
		Passes.push_back(pass);
		return CSceneManager::registerNodeForRendering(node, material, data, pass, position, layer);
	}
	std::vector<E_SCENE_NODE_RENDER_PASS> Passes;
};

// Makes a material with one technique of one pass. The blend flag of that pass is what decides
// between the solid and the transparent pass in these tests.
boost::intrusive_ptr<video::CMaterial> meshNodeMaterial(video::IVideoDriver* driver, bool blend)
{
	namespace mrm = video::detail::material_renderer_manager;
	mrm::SPassDesc pass[1];
	pass[0].RenderState.BlendEnable = blend ? 1 : 0;
	const mrm::STechniqueDesc technique = {"t", 1, pass};
	const mrm::STechniqueList list = {1, &technique};
	return video::CMaterial::allocate(
		video::CMaterialRenderer::allocate(driver, 0, blend ? "blend" : "solid", list, 0, nullptr, 0, nullptr));
}

class MeshSceneNodes : public test::NullDriverFixture<CMeshNodeDrawCounter>
{
protected:
	void SetUp() override
	{
		test::NullDriverFixture<CMeshNodeDrawCounter>::SetUp();
		Files = io::createFileSystem();
		Scene = new CMeshNodePassRecorder(Driver, Files);
	}
	void TearDown() override
	{
		// The manager goes first because it was built on the file system and the driver.
		Scene->drop();
		Files->drop();
		test::NullDriverFixture<CMeshNodeDrawCounter>::TearDown();
	}
	//! A cube (36 indices) and a sphere, opaque or blended as asked.
	boost::intrusive_ptr<CMesh> mixed(bool cubeBlends, bool sphereBlends)
	{
		boost::intrusive_ptr<CMesh> mesh(new CMesh());
		boost::intrusive_ptr<CMesh> cube = createCubeMesh(video::EVAM_POSITION, Driver, 1.0f);
		boost::intrusive_ptr<CMesh> sphere = createSphereMesh(video::EVAM_POSITION, Driver, 1.0f, 4, 3);
		// The order matters to the tests: the cube is buffer 0 and the sphere is buffer 1, each
		// with a material of its own.
		mesh->addMeshBuffer(cube->getMeshBuffer(0), meshNodeMaterial(Driver, cubeBlends), nullptr);
		mesh->addMeshBuffer(sphere->getMeshBuffer(0), meshNodeMaterial(Driver, sphereBlends), nullptr);
		mesh->recalculateBoundingBox();
		return mesh;
	}
	CMeshSceneNode* node(const boost::intrusive_ptr<IMesh>& mesh)
	{
		CMeshSceneNode* n = new CMeshSceneNode(mesh, 3, core::vector3d<f32>(0, 0, 0), core::quaternion(),
											   core::vector3d<f32>(1, 1, 1));
		Scene->getRootSceneNode()->addChild(n);
		// The root took its own reference in addChild, so this drop leaves it as the owner. The
		// returned pointer is borrowed and lasts no longer than the scene does.
		n->drop();
		return n;
	}
	io::IFileSystem* Files = nullptr;
	CMeshNodePassRecorder* Scene = nullptr;
};

} // namespace

TEST_F(MeshSceneNodes, MixedMeshRegistersTwiceAndEachPassDrawsItsOwnBuffers)
{
	CMeshSceneNode* n = node(mixed(false, true));
	EXPECT_EQ(ESNT_MESH, n->getType());
	EXPECT_TRUE(n->onRegisterSceneNode());
	// One opaque and one blended buffer give two registrations of the same node, solid first.
	EXPECT_EQ((std::vector<E_SCENE_NODE_RENDER_PASS>{ESNRP_SOLID, ESNRP_TRANSPARENT}), Scene->Passes);
	// Called outside the manager's own drawing, so the transparent pass is not the current one and
	// the blended sphere is skipped. The cube has 6 faces of 2 triangles, which makes 36 indices.
	n->render(nullptr);
	EXPECT_EQ((std::vector<u32>{36}), Driver->IndexCounts) << "outside the transparent pass: the cube only";
	Driver->IndexCounts.clear();
	// While the manager is compiling, render ignores the pass and draws both buffers. The flag is
	// put back at once so that it covers this one call.
	Scene->setCompiling(true);
	n->render(nullptr);
	Scene->setCompiling(false);
	EXPECT_EQ(2u, Driver->IndexCounts.size()) << "compiling draws every buffer";

	Scene->Passes.clear();
	// With both materials opaque there is no transparent registration any more. The second pass in
	// the list below comes from the shadow flag alone.
	n->setMesh(mixed(false, false));
	n->setNodeHierarchyAsShadowCaster(true);
	n->onRegisterSceneNode();
	EXPECT_EQ((std::vector<E_SCENE_NODE_RENDER_PASS>{ESNRP_SOLID, ESNRP_SHADOW_RECEIVER}), Scene->Passes);
}

TEST_F(MeshSceneNodes, TheDriverGetsEveryAttributeMapOfTheMaterialWhateverItsTechnique)
{
	// The driver picks a pass's map by its renderer-wide index: it must get the whole list,
	// not the list from the current technique's first pass on.
	namespace mrm = video::detail::material_renderer_manager;
	mrm::SPassDesc pass[1];
	// Each technique has one pass, so the renderer-wide pass indices are 0 for the first technique
	// and 1 for the second.
	const mrm::STechniqueDesc techniques[2] = {{"first", 1, pass}, {"second", 1, pass}};
	const mrm::STechniqueList list = {2, techniques};
	const boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(
		video::CMaterialRenderer::allocate(Driver, 0, "two", list, 0, nullptr, 0, nullptr));
	boost::intrusive_ptr<CMesh> cube = createCubeMesh(video::EVAM_POSITION, Driver, 1.0f);
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> maps = video::CMaterialVertexAttributeMap::allocate(
		material->getMaterialRenderer(), cube->getMeshBuffer(0)->VertexStreams);
	boost::intrusive_ptr<CMesh> mesh(new CMesh());
	mesh->addMeshBuffer(cube->getMeshBuffer(0), material, maps);
	CMeshSceneNode* n = node(mesh);
	for (u8 technique = 0; technique < 2; ++technique)
	{
		material->setBaseTechnique(technique);
		Driver->AttributeMaps.clear();
		n->render(nullptr);
		ASSERT_EQ(1u, Driver->AttributeMaps.size());
		// Compares addresses, not maps. For technique 1 a list that began at its own first pass
		// would give the address of entry 1, and this check would fail.
		EXPECT_EQ(&maps->getMap(0), Driver->AttributeMaps[0]) << "technique " << int(technique);
	}
}

TEST_F(MeshSceneNodes, NodeWithoutAMeshHasAnEmptyBoxAndDrawsNothing)
{
	CMeshSceneNode* n = node(nullptr);
	EXPECT_EQ(core::aabbox3d<f32>(0, 0, 0, 0, 0, 0), n->getBoundingBox());
	EXPECT_EQ(0u, n->getMaterialCount());
	EXPECT_EQ(nullptr, n->getMaterial(0));
	// Registration is called before render to show that a node without a mesh asks for no pass at
	// all, as the empty pass list confirms.
	n->onRegisterSceneNode();
	n->render(nullptr);
	EXPECT_TRUE(Scene->Passes.empty());
	EXPECT_TRUE(Driver->IndexCounts.empty());
	ISceneNode* copy = n->clone();
	EXPECT_EQ(ESNT_MESH, copy->getType());
	// The clone carries over the id 3 that the fixture's node() gave the source.
	EXPECT_EQ(3, copy->getID());
	copy->drop();
}

TEST_F(MeshSceneNodes, MeshAttributeNamesTheCachedMesh)
{
	boost::intrusive_ptr<CMesh> rock = mixed(false, false), tree = mixed(true, true);
	// Added with a capital on purpose: the attribute below comes back as "rock.obj", so the cache
	// keeps names in lower case.
	Scene->getMeshCache()->addMesh("Rock.obj", new SAnimatedMesh(rock));
	Scene->getMeshCache()->addMesh("tree.obj", new SAnimatedMesh(tree));
	CMeshSceneNode* n = node(rock);
	io::CAttributes out;
	n->serializeAttributes(&out);
	EXPECT_EQ("rock.obj", out.getString("Mesh"));

	struct SCase
	{
		const char* Value;
		const IMesh* Expected;
		const char* What;
	} cases[] = {
		{"rock.obj", rock.get(), "the same name keeps the mesh"},
		{"", rock.get(), "an empty name keeps it"},
		{"levels/none.bdae", rock.get(), "a name that loads no mesh keeps it"},
		{"TREE.obj", tree.get(), "a cached name swaps the mesh"},
	};
	// The cases share one node and run in order. The first three must leave the rock in place, so
	// the swap to the tree has to come last.
	for (const SCase& c : cases)
	{
		io::CAttributes in;
		in.addString("Mesh", c.Value);
		n->deserializeAttributes(&in);
		EXPECT_EQ(c.Expected, n->getMesh().get()) << c.What;
	}
	// The name that could not be loaded left no entry behind, so the cache still holds just the
	// rock and the tree.
	EXPECT_EQ(2u, Scene->getMeshCache()->getMeshCount());
}
