// Per-material settings of kvmodel-built material records applied to a renderer whose parameter
// types are fixed by hand on the null driver, and the factory's use of the scene root.
#include <cstdio>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CMaterialRendererFromEffect.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/CMatrix4.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "core/vector2d.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestShader.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterialRendererManager.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// Compiles hand-written material records into a model file, builds a renderer by hand whose five
// parameters meet those records, and checks what collada::createMaterial lets through. The suite
// compiles the file once; a test then opens it afresh, makes a material from one record and reads
// the values back by parameter name. The renderer carries defaults that differ from the record
// values, so a reader can tell a setting that was taken from one that was skipped. The last test
// leaves this renderer aside and goes through the default factory and a scene root.
const char* const SettingsModel = R"(<bdae><SCollada version="0,0,0,773">
  <effects>
    <SEffect id="fx"><nullTechniques>
      <STechniqueNull name="a"><passes><SPassNull/></passes></STechniqueNull>
    </nullTechniques></SEffect>
  </effects>
  <materials>
    <SMaterial id="set" effect="-1">
      <parameters>
        <SParam name="Count" valueKind="4"><elementCount><blob type="u32">1</blob></elementCount><value><blob type="f32">3</blob></value></SParam>
        <SParam name="Shine" valueKind="1"><elementCount><blob type="u32">1</blob></elementCount><value><blob type="s32">5 6</blob></value></SParam>
        <SParam name="Pair" valueKind="5"><elementCount><blob type="u32">1</blob></elementCount><value><blob type="f32">7 8</blob></value></SParam>
        <SParam name="World" valueKind="10"><elementCount><blob type="u32">2</blob></elementCount><value><blob type="f32">
          1.0000005 0 0 0  0 1 0 0  0 0 0.9999995 0  0.0000005 0 0 1
          2 0 0 0  0 2 0 0  0 0 2 0  10 20 30 1</blob></value></SParam>
        <SParam name="Sun" valueKind="17"><elementCount><blob type="u32">1</blob></elementCount><value><SText value="#"/></value></SParam>
      </parameters>
    </SMaterial>
    <SMaterial id="lit" effect="-1">
      <parameters>
        <SParam name="Sun" valueKind="17"><elementCount><blob type="u32">1</blob></elementCount><value><SText value="#sun"/></value></SParam>
      </parameters>
    </SMaterial>
    <SMaterial id="foreign" effect="-1">
      <parameters>
        <SParam name="Other" valueKind="4"><elementCount><blob type="u32">1</blob></elementCount><value><blob type="f32">9</blob></value></SParam>
        <SParam name="Mode" valueKind="20"><elementCount><blob type="u32">1</blob></elementCount><value><blob type="x32">0 0</blob></value></SParam>
      </parameters>
    </SMaterial>
    <SMaterial id="plain" effect="0" effectUrl="#fx"/>
  </materials>
</SCollada></bdae>)";

// A pure move by (4, 5, 6), far from both an identity and the matrices of the record "set", so
// finding it again in a material proves that the default was kept.
const core::CMatrix4<f32> DefaultWorld = [] {
	core::CMatrix4<f32> m;
	m.setTranslation(core::vector3df(4, 5, 6));
	return m;
}();

class MaterialSettings : public ::testing::Test
{
protected:
	// Building, opening and removing the model must agree on one name, so they ask for it here.
	static std::string fileName() { return modeltest::ownName("settings"); }
	// Once for the suite is enough, as the tests only read the compiled file.
	static void SetUpTestSuite() { ASSERT_TRUE(modeltest::buildModel(fileName(), SettingsModel)); }
	static void TearDownTestSuite() { modeltest::removeModel(fileName()); }
	void SetUp() override
	{
		// The database is opened by a relative path while buildModel writes under KV_BINARY_DIR,
		// so the process moves there before the file system is made.
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = video::createNullDriver(nullptr);
		Manager = new CResFileManager(FileSystem, Driver);
		Db = CColladaDatabase(modeltest::enginePath(fileName() + ".bdae").c_str(), &CColladaDatabase::DefaultFactory);
		// A failed assertion in SetUp keeps the test body from running, so the tests may use Db
		// and Renderer unchecked.
		ASSERT_NE(nullptr, Db.getFile());
		Renderer = buildRenderer();
		ASSERT_TRUE(Renderer);
	}
	void TearDown() override
	{
		// Teardown mirrors SetUp backwards: the renderer and the database let go of what they hold
		// while the manager and the driver still exist.
		Renderer = nullptr;
		Db = CColladaDatabase();
		Manager->drop();
		CResFileManager::resetStatics();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}

	//! One technique whose program has a uniform of each value type the settings aim at.
	boost::intrusive_ptr<video::CMaterialRenderer> buildRenderer()
	{
		using namespace video;
		// The types are set against the records: Count is an int fed by a float, Shine a float fed
		// by two ints, Pair and World are arrays of two of which the record fills one and two
		// elements. The position in this list is also the index that bindParameter gets below.
		const SShaderParameterDef uniforms[] = {
			SShaderParameterDef("Count", ESPT_CONSTANT, ESPVT_INT, 0xFF, 1, 0),
			SShaderParameterDef("Shine", ESPT_CONSTANT, ESPVT_FLOAT, 0xFF, 1, 0),
			SShaderParameterDef("Pair", ESPT_CONSTANT, ESPVT_FLOAT2, 0xFF, 2, 0),
			SShaderParameterDef("World", ESPT_CONSTANT, ESPVT_FLOAT4X4, 0xFF, 2, 0),
			SShaderParameterDef("Sun", ESPT_LIGHT, ESPVT_LIGHT, 0, 1, 0),
		};
		CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
		// A null result is caught by the assertion on Renderer in SetUp.
		if (!manager->beginMaterialRenderer("settings", true) || !manager->beginTechnique("t", true))
			return nullptr;
		manager->addRenderPass(test::TestShader::create(1, Driver, std::vector<SShaderParameterDef>(
																		std::begin(uniforms), std::end(uniforms))),
							   video::detail::renderpass::SRenderState());
		// The bindings name the technique by this temporary id, so the technique has to be closed
		// before the parameters are bound.
		CMaterialRendererManager::STemporaryID technique = manager->endTechnique(false, 0);
		for (u16 i = 0; i < 5; ++i)
		{
			// Sun alone passes its own type here; the other four pass 255 and name their type in
			// bindParameter.
			const u16 type = uniforms[i].Type == ESPT_LIGHT ? ESPT_LIGHT : 255;
			CMaterialRendererManager::STemporaryID p =
				manager->addParameterInternal(uniforms[i].Name.c_str(), type, 255, 0xFFFFFFFFu);
			manager->bindParameter(p, uniforms[i].Type, technique, 0, i, ESS_VERTEX);
		}
		const u16 id = manager->endMaterialRenderer();
		// The id 0xFFFF stands for a renderer that could not be finished and must not be looked
		// up.
		boost::intrusive_ptr<CMaterialRenderer> renderer = id != 0xFFFF ? manager->get(id) : nullptr;
		if (renderer)
		{
			// Materials made from the renderer start with these values. Pair gets a default at
			// index 1 only, so its element 0 reads (0, 0), and World at index 0 only.
			renderer->setParameter(param(*renderer, "Shine"), 0, 0.5f);
			renderer->setParameter(param(*renderer, "Pair"), 1, core::vector2df(1, 2));
			renderer->setParameter(param(*renderer, "World"), 0, DefaultWorld);
		}
		return renderer;
	}
	static u16 param(const video::CMaterialRenderer& renderer, const char* name)
	{
		// Parameter ids are looked up by name, so the tests do not depend on the order in which
		// the renderer numbers them.
		return renderer.getParameterID(name, 0);
	}
	u16 param(const char* name) const { return param(*Renderer, name); }

	io::IFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	CResFileManager* Manager = nullptr;
	CColladaDatabase Db;
	boost::intrusive_ptr<video::CMaterialRenderer> Renderer;
};

} // namespace

// The record "set" holds five settings that end differently: Count is converted, Shine and Pair
// are refused with an error, World is taken for one of its two matrices, and the light url "#" is
// passed over.
TEST_F(MaterialSettings, SettingsAreConvertedCheckedOrSkippedByTheParameterType)
{
	ASSERT_EQ(5u, Renderer->getParameterCount());
	// The capture has to stand before createMaterial runs, since the messages are written during
	// that call.
	test::LogCapture log;
	boost::intrusive_ptr<video::CMaterial> material =
		collada::createMaterial(Db, Driver, Renderer, Db.getMaterial("set"), nullptr);
	ASSERT_TRUE(material);
	EXPECT_STREQ("set", material->getName().c_str());

	s32 count = 0;
	// The record holds the float 3 and the parameter is an int, so a numeric conversion takes
	// place instead of a type error.
	ASSERT_TRUE(material->getParameter(param("Count"), 0, count));
	EXPECT_EQ(3, count);

	// int2 may not feed a float: the renderer's default stays.
	EXPECT_TRUE(log.contains("parameter type mismatch when setting \"set/Shine\": want float, got int2", ELL_ERROR))
		<< log.text();
	f32 shine = 0;
	ASSERT_TRUE(material->getParameter(param("Shine"), 0, shine));
	EXPECT_EQ(0.5f, shine);

	// One element for an array of two sets nothing.
	EXPECT_TRUE(log.contains("Not enough elements in parameter array \"set/Pair\"", ELL_ERROR)) << log.text();
	core::vector2df pair;
	ASSERT_TRUE(material->getParameter(param("Pair"), 0, pair));
	EXPECT_EQ(core::vector2df(0, 0), pair);
	// Element 1 still has the renderer's (1, 2), so the short array was refused as a whole and not
	// filled as far as it went.
	ASSERT_TRUE(material->getParameter(param("Pair"), 1, pair));
	EXPECT_EQ(core::vector2df(1, 2), pair);

	// An identity within 1e-6 leaves the default; any other matrix is taken.
	core::CMatrix4<f32> world;
	ASSERT_TRUE(material->getParameter(param("World"), 0, world));
	EXPECT_EQ(DefaultWorld, world);
	ASSERT_TRUE(material->getParameter(param("World"), 1, world));
	EXPECT_EQ(2.f, world[0]);
	// Elements 12 to 14 hold the translation, here 10, 20 and 30, so index 14 is its z.
	EXPECT_EQ(30.f, world[14]);
	// The two errors are those of Shine and Pair; the skipped identity and the "#" light url must
	// stay silent.
	EXPECT_EQ(2, log.count(ELL_ERROR)) << log.text();
}

TEST_F(MaterialSettings, LightSettingsAreQueuedOnTheRootUnlessTheUrlIsAHashAlone)
{
	CRootSceneNode* root = new CRootSceneNode(Db);
	test::LogCapture log;
	// The queue holds its materials by plain pointer, as the root's own materials list keeps them.
	boost::intrusive_ptr<video::CMaterial> set = collada::createMaterial(Db, Driver, Renderer, Db.getMaterial("set"), root);
	ASSERT_TRUE(set);
	// Links are followed here and not in createMaterial, so a missing light can be reported no
	// earlier than this call.
	root->resolveURLs();
	EXPECT_FALSE(log.contains("failed to resolve light parameter", ELL_ERROR)) << log.text();

	// "#sun" names no light of this scene and none outside it: the queued link is reported.
	boost::intrusive_ptr<video::CMaterial> lit = collada::createMaterial(Db, Driver, Renderer, Db.getMaterial("lit"), root);
	ASSERT_TRUE(lit);
	// The log had no such message after the first call, so one that appears now comes from "lit".
	root->resolveURLs();
	EXPECT_TRUE(log.contains("failed to resolve light parameter", ELL_ERROR)) << log.text();
	root->drop();
}

// Neither "Other" nor "Mode" is a parameter of the renderer. Such settings are dropped without an
// error, unlike one that names a parameter but has the wrong type.
TEST_F(MaterialSettings, SettingsNamingNoParameterKeepTheDefaults)
{
	test::LogCapture log;
	boost::intrusive_ptr<video::CMaterial> material =
		collada::createMaterial(Db, Driver, Renderer, Db.getMaterial("foreign"), nullptr);
	ASSERT_TRUE(material);
	f32 shine = 0;
	ASSERT_TRUE(material->getParameter(param("Shine"), 0, shine));
	EXPECT_EQ(0.5f, shine);
	core::CMatrix4<f32> world;
	ASSERT_TRUE(material->getParameter(param("World"), 0, world));
	EXPECT_EQ(DefaultWorld, world);
	EXPECT_EQ(0, log.count(ELL_ERROR)) << log.text();
	// Without a renderer there is nothing to make a material from, and the result is null.
	EXPECT_FALSE(collada::createMaterial(Db, Driver, nullptr, Db.getMaterial("foreign"), nullptr));
}

TEST_F(MaterialSettings, FactoryReusesTheMaterialTheRootHolds)
{
	CRootSceneNode* root = new CRootSceneNode(Db);
	const SMaterial* record = Db.getMaterial("plain");
	// The root must hold the material before the factory is asked, because the factory looks there
	// for the same record.
	boost::intrusive_ptr<video::CMaterial> held = root->addMaterial(record, Driver);
	ASSERT_TRUE(held);
	EXPECT_EQ(held, CColladaDatabase::DefaultFactory.createMaterial(Db, Driver, record, root));
	boost::intrusive_ptr<video::CMaterial> fresh = CColladaDatabase::DefaultFactory.createMaterial(Db, Driver, record, nullptr);
	ASSERT_TRUE(fresh);
	EXPECT_NE(held, fresh);
	// Without a root the factory makes a new material, yet both share one renderer, so the effect
	// is not built twice.
	EXPECT_EQ(held->getMaterialRenderer(), fresh->getMaterialRenderer());
	root->drop();
}
