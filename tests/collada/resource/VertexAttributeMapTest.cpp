// Per-pass vertex attribute maps of a material on a mesh buffer, from the binding list of a
// kvmodel-built instance material, on a null driver that reports the OpenGL ES 2 family.
#include <cstdio>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CResFile.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/IMesh.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "tests/support/TestShader.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// The triangle has a single stream, which the buffer names first in streamIndex; the -1 entries
// name none. The binding lists are built to differ from the renderer of the fixture: "main" lists
// one pass although the renderer gives it two, "other" is not listed at all, and "absent" names a
// technique that the renderer does not have. Changing a technique name here or in buildRenderer
// changes which passes count as listed.
const char* const AttributeModel = R"(<bdae><SCollada version="0,0,0,773">
  <geometries>
    <SGeometry id="geo">
      <mesh><SMesh streamCount="1">
        <streams><SStreamEntry valueType="6" componentCount="3" valueCount="9"><values><blob type="f32" chunk="1">0 0 0 1 0 0 0 1 0</blob></values></SStreamEntry></streams>
        <buffers><SMeshBuffer streamIndex="0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1" lastVertex="2" indexCount="3"><indices><blob type="u16" chunk="1">0 1 2</blob></indices></SMeshBuffer></buffers>
      </SMesh></mesh>
    </SGeometry>
  </geometries>
  <visualScenes><SVisualScene id="vs"><nodes>
    <SNode id="n"><instances><SInstanceEntry kind="3"><instance><SInstanceGeometry url="#geo"><materialBindings>
      <SInstanceMaterial material="0">
        <inputsGLES>
          <SVertexInputList technique="main"><passes>
            <SPassAttributes attributeCount="1"><table><blob type="u8">1 0</blob></table></SPassAttributes>
          </passes></SVertexInputList>
          <SVertexInputList technique="absent"><passes>
            <SPassAttributes attributeCount="1"><table><blob type="u8">2 0</blob></table></SPassAttributes>
          </passes></SVertexInputList>
        </inputsGLES>
      </SInstanceMaterial>
    </materialBindings></SInstanceGeometry></instance></SInstanceEntry></instances></SNode>
  </nodes></SVisualScene></visualScenes>
</SCollada></bdae>)";

//! Reports the OpenGL ES 2 family so that the factory picks that binding list.
class CGLES2TypedNullDriver : public video::CNullDriver
{
public:
	CGLES2TypedNullDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) {}
	video::E_DRIVER_TYPE getDriverType() const override { return static_cast<video::E_DRIVER_TYPE>(8); }
};

// The model file is built once for the suite and removed at its end, while the engine, driver,
// database, mesh and material are made afresh for each test. A map cached on the instance record
// by one test is therefore not carried over through Db into the next.
class VertexAttributeMaps : public ::testing::Test
{
protected:
	// Building, opening and removal all take the name from here, so they agree on one file.
	static std::string fileName() { return modeltest::ownName("attributes"); }
	static void SetUpTestSuite() { ASSERT_TRUE(modeltest::buildModel(fileName(), AttributeModel)); }
	static void TearDownTestSuite() { modeltest::removeModel(fileName()); }
	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = new CGLES2TypedNullDriver();
		// The manager is given both the file system and the driver, so it is created after them
		// and dropped before them in TearDown.
		Manager = new CResFileManager(FileSystem, Driver);
		// The database is opened with the same DefaultFactory that the tests later call directly.
		Db = CColladaDatabase(modeltest::enginePath(fileName() + ".bdae").c_str(), &CColladaDatabase::DefaultFactory);
		ASSERT_NE(nullptr, Db.getFile());
		// The path runs from node "n" to its first instance entry, whose untyped offset is read as
		// an SInstanceGeometry, and on to the first material binding. The cast of the offset is
		// right only because the sole entry in the model holds an SInstanceGeometry; another kind
		// of instance placed first would be misread.
		const SInstanceEntry* entry = Db.getArray(Db.getNode("n")->Instances);
		ASSERT_NE(nullptr, entry);
		const SInstanceGeometry* geometry = Db.get(core::ROffset<SInstanceGeometry>{entry->Instance.Value});
		ASSERT_NE(nullptr, geometry);
		Instance = Db.getArray(geometry->MaterialBindings);
		ASSERT_NE(nullptr, Instance);
		Mesh = Db.constructGeometry(Driver, "geo");
		ASSERT_TRUE(Mesh);
		// The material needs the renderer from buildRenderer, which in turn needs Driver, so this
		// step cannot move ahead of the driver's creation.
		Material = video::CMaterial::allocate(buildRenderer(), "m");
		ASSERT_TRUE(Material);
	}
	void TearDown() override
	{
		// Material and mesh are let go first, then the database, and only then the manager and
		// driver they were made with. The final exit call pairs with the init call in SetUp.
		Material = nullptr;
		Mesh = nullptr;
		Db = CColladaDatabase();
		Manager->drop();
		CResFileManager::resetStatics();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}

	//! Techniques "main" (two passes) and "other" (one pass).
	boost::intrusive_ptr<video::CMaterialRenderer> buildRenderer()
	{
		using namespace video;
		// The manager works as a builder: passes go to the technique opened last, each technique
		// is closed before the next one begins, and an id comes out only when the whole renderer
		// is ended.
		CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
		manager->beginMaterialRenderer("attributes", true);
		manager->beginTechnique("main", true);
		// The shaders differ only in their first argument, 1 to 3, and none is given any entries
		// in its list.
		manager->addRenderPass(test::TestShader::create(1, Driver, {}), video::detail::renderpass::SRenderState());
		manager->addRenderPass(test::TestShader::create(2, Driver, {}), video::detail::renderpass::SRenderState());
		manager->endTechnique(false, 0);
		manager->beginTechnique("other", true);
		manager->addRenderPass(test::TestShader::create(3, Driver, {}), video::detail::renderpass::SRenderState());
		manager->endTechnique(false, 0);
		const u16 id = manager->endMaterialRenderer();
		// An id of 0xFFFF is treated as a failed build and turned into a null pointer.
		return id != 0xFFFF ? manager->get(id) : nullptr;
	}

	io::IFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	CResFileManager* Manager = nullptr;
	CColladaDatabase Db;
	// Plain pointer obtained through Db and not counted, so it must not be used once Db has been
	// reset.
	const SInstanceMaterial* Instance = nullptr;
	boost::intrusive_ptr<IMesh> Mesh;
	boost::intrusive_ptr<video::CMaterial> Material;
};

} // namespace

// The renderer has three passes, of which only pass 0 of "main" is in the binding list. That pass
// must get a map of its own, while pass 1 of "main" and pass 0 of "other" must both point to one
// common map.
TEST_F(VertexAttributeMaps, ListedPassesGetTheirTablesAndTheRestShareTheStreamsOwnMap)
{
	CColladaFactory& factory = CColladaDatabase::DefaultFactory;
	// The 0 selects the only mesh buffer; the last argument is the forced rebuild flag.
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map =
		factory.createMaterialVertexAttributeMap(Db, Instance, Mesh.get(), Material, 0, false);
	ASSERT_TRUE(map);
	const u8 main = Material->getMaterialRenderer()->getTechniqueID("main");
	const u8 other = Material->getMaterialRenderer()->getTechniqueID("other");
	// An id of 255 would mean that the technique was not found, and the lookups below would then
	// be meaningless.
	ASSERT_NE(255, main);
	ASSERT_NE(255, other);

	const video::CMaterialVertexAttributeMap::MapPtr& listed = map->get(main, 0);
	const video::CMaterialVertexAttributeMap::MapPtr& shared = map->get(main, 1);
	ASSERT_TRUE(listed);
	ASSERT_TRUE(shared);
	// This compares pointers, not contents: equal but separate maps would fail here.
	EXPECT_EQ(shared, map->get(other, 0));
	EXPECT_NE(listed, shared);

	// Texture coordinate 0 of the listed pass reads the position stream; the shared map
	// feeds each attribute from its own stream.
	ASSERT_NE(255, (*shared)[video::EVA_POSITION]);
	// The check above has ruled out 255 for the shared position entry, so this equality cannot
	// pass merely because both entries are unfed.
	EXPECT_EQ((*shared)[video::EVA_POSITION], (*listed)[video::EVA_TEXCOORD0]);
	EXPECT_EQ(255, (*listed)[video::EVA_POSITION]);
	EXPECT_EQ(255, (*shared)[video::EVA_TEXCOORD0]);

	// The first map is cached on the record; a forced rebuild gives a new one and keeps it.
	EXPECT_NE(nullptr, Db.getFile()->getSlot(&Instance->AttributeMap));
	EXPECT_EQ(map, factory.createMaterialVertexAttributeMap(Db, Instance, Mesh.get(), Material, 0, false));
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> rebuilt =
		factory.createMaterialVertexAttributeMap(Db, Instance, Mesh.get(), Material, 0, true);
	ASSERT_TRUE(rebuilt);
	EXPECT_NE(map, rebuilt);
	// The unforced call still returns the first map, which shows that the forced rebuild did not
	// replace the cached one.
	EXPECT_EQ(map, factory.createMaterialVertexAttributeMap(Db, Instance, Mesh.get(), Material, 0, false));
}

// The mesh has one buffer, so index 5 does not exist. The factory must still return a map with
// every slot filled, each leaving the position attribute at 255, rather than return null.
TEST_F(VertexAttributeMaps, MissingMeshBufferLeavesEveryAttributeUnfed)
{
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map =
		CColladaDatabase::DefaultFactory.createMaterialVertexAttributeMap(Db, Instance, Mesh.get(), Material, 5, false);
	ASSERT_TRUE(map);
	for (u32 slot = 0; slot < map->getMapCount(); ++slot)
	{
		// The slot must hold a map before the next line dereferences it; the slot number is added
		// to the message to identify the failing one.
		ASSERT_TRUE(map->getMap(slot)) << slot;
		EXPECT_EQ(255, (*map->getMap(slot))[video::EVA_POSITION]) << slot;
	}
}
