// Material renderers built from the effects of a kvmodel-built file on the null driver, the
// factory's defaults, and the tables the effect code translates records with.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CEffectSource.h"
#include "collada/resource/CMaterialRendererFromEffect.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/SEffectList.h"
#include "collada/resource/SProfileNullTraits.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IEffectSource.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// Order matters: "fx" is effect 0 and "extra" effect 1, and the tests ask for both by index as
// well as by id. "fx" has three passes in two techniques, a binding whose semantic, 255, has no
// symbol, and a parameter of two dimensions, so one build also raises an error and a warning.
// "lost" has index -1 and a url that matches no effect here.
const char* const EffectModel = R"(<bdae><SCollada version="0,0,0,773">
  <effects>
    <SEffect id="fx"><nullTechniques>
      <STechniqueNull name="a"><passes><SPassNull/><SPassNull/></passes></STechniqueNull>
      <STechniqueNull name="b"><passes><SPassNull>
        <bindings><SBindingNull semantic="255" targetValue="0"/></bindings>
      </SPassNull></passes></STechniqueNull>
    </nullTechniques><nullParams>
      <SNewParam name="Shine" valueKind="4" dimensions="2"><arraySize><blob type="u32">1</blob></arraySize></SNewParam>
    </nullParams></SEffect>
    <SEffect id="extra"><nullTechniques>
      <STechniqueNull name="a"><passes><SPassNull/></passes></STechniqueNull>
      <STechniqueNull name="c"><passes><SPassNull/></passes></STechniqueNull>
    </nullTechniques></SEffect>
  </effects>
  <materials>
    <SMaterial id="plain" effect="0" effectUrl="#fx"/>
    <SMaterial id="lost" effect="-1" effectUrl="#nothing"/>
  </materials>
</SCollada></bdae>)";

//! Adds the file's effect "extra" to every renderer it builds.
class CExtraEffectFactory : public CColladaFactory
{
public:
	// The requested effect is not looked at, so "extra" is appended whichever effect is being
	// built.
	void getAdditionalEffects(const CColladaDatabase& database, const SEffect*, SEffectList& list) override
	{
		list.add(database, database.getEffect("extra"));
	}
	// The name tells the combined renderer from one built of the requested effect alone: "fx"
	// becomes "fx+extra".
	core::stringc getEffectName(const CColladaDatabase&, const char* id, const char*) override
	{
		return core::stringc(id) + "+extra";
	}
};

// The model file is built once for the suite and only read by the tests, while each test gets its
// own engine, file system, driver and resource manager.
class EffectProfile : public ::testing::Test
{
protected:
	// The suite hooks and open() each call this, so it has to give the same name for the whole
	// run.
	static std::string fileName() { return modeltest::ownName("effects"); }
	static void SetUpTestSuite() { ASSERT_TRUE(modeltest::buildModel(fileName(), EffectModel)); }
	static void TearDownTestSuite() { modeltest::removeModel(fileName()); }
	void SetUp() override
	{
		// Comes before the file system is created, because the engine paths used here, such as
		// "modeltest/none.bdae", are relative to the working directory.
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = video::createNullDriver(nullptr);
		// Takes the file system and the driver, so both have to exist by now and are dropped only
		// after it in TearDown.
		Manager = new CResFileManager(FileSystem, Driver);
	}
	void TearDown() override
	{
		// Teardown runs against the order of SetUp: the manager first, then what it was built on,
		// and the engine's exit last.
		Manager->drop();
		CResFileManager::resetStatics();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}
	// The database keeps to the given factory, so a test with its own factory declares it before
	// the database and it is destroyed after it. A failed load shows as a null getFile().
	CColladaDatabase open(CColladaFactory* factory)
	{
		return CColladaDatabase(modeltest::enginePath(fileName() + ".bdae").c_str(), factory);
	}

	io::IFileSystem* FileSystem = nullptr;
	video::IVideoDriver* Driver = nullptr;
	CResFileManager* Manager = nullptr;
};

// Walks the renderer's passes as one flat list across its techniques, so "fx" gives three entries:
// the two passes of "a", then the one of "b". A pass without a shader gives an empty string, which
// keeps positions in step with pass numbers.
std::vector<std::string> programNames(const video::CMaterialRenderer& renderer)
{
	std::vector<std::string> names;
	for (u32 i = 0; i < renderer.getTotalPassCount(); ++i)
	{
		const video::IShader* shader = renderer.getPasses()[i].Shader.get();
		names.push_back(shader ? shader->getName().c_str() : "");
	}
	return names;
}

} // namespace

TEST_F(EffectProfile, NullDriverNamesProgramsByBuildOrderAndSharesTheRendererByName)
{
	// Capturing starts before the file is opened, so the messages of both the load and the build
	// are in it.
	test::LogCapture log;
	CColladaDatabase db = open(&CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, db.getFile()) << log.text();
	// The counter is static and the programs are named from it, so it is reset here; otherwise the
	// names would depend on which tests ran before in the same process.
	SProfileNullTraits::ProgramCount = 0;
	boost::intrusive_ptr<video::CMaterialRenderer> renderer = db.constructEffect(Driver, "fx", nullptr);
	ASSERT_TRUE(renderer);
	EXPECT_STREQ("fx", renderer->getName());
	ASSERT_EQ(2, renderer->getTechniqueCount());
	EXPECT_EQ(0, renderer->getTechniqueID("a"));
	EXPECT_EQ(1, renderer->getTechniqueID("b"));
	// Numbering runs on across techniques: "a" takes "0" and "1" for its two passes and "b" goes
	// on with "2".
	EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), programNames(*renderer));
	// The binding with semantic 255 is reported as an error, yet technique "b" is still there with
	// its pass, as the checks above show.
	EXPECT_TRUE(log.contains("fx/b: invalid bind symbol: unknown", ELL_ERROR)) << log.text();
	// An unsupported parameter shape is only a warning and does not stop the renderer from being
	// made.
	EXPECT_TRUE(log.contains("fx/Shine: multidimensional parameters not supported yet", ELL_WARNING));

	// A second request, by index or through a material, reads nothing and builds nothing.
	EXPECT_EQ(renderer, db.constructEffect(Driver, 0, nullptr));
	boost::intrusive_ptr<video::CMaterial> material = db.constructMaterial(Driver, "plain", nullptr);
	ASSERT_TRUE(material);
	EXPECT_EQ(renderer, material->getMaterialRenderer());
	EXPECT_STREQ("plain", material->getName().c_str());
	// The counter still stands at the three passes of the first build; one rebuild of "fx" would
	// have taken it to 6.
	EXPECT_EQ(3u, SProfileNullTraits::ProgramCount);
}

TEST_F(EffectProfile, RepeatedTechniqueNameOfAnAddedEffectAddsNoTechnique)
{
	CExtraEffectFactory factory;
	CColladaDatabase db = open(&factory);
	boost::intrusive_ptr<video::CMaterialRenderer> renderer = db.constructEffect(Driver, "fx", nullptr);
	ASSERT_TRUE(renderer);
	EXPECT_STREQ("fx+extra", renderer->getName());
	// "fx" brings "a" and "b", "extra" brings "a" and "c"; the second "a" is left out, so 2 + 2 -
	// 1 = 3.
	ASSERT_EQ(3, renderer->getTechniqueCount());
	// The pass count tells which "a" was kept: that of "fx" has two passes, that of "extra" only
	// one.
	EXPECT_EQ(2, renderer->getPassCount(renderer->getTechniqueID("a")));
	EXPECT_EQ(1, renderer->getPassCount(renderer->getTechniqueID("c")));
}

// Two outcomes are kept apart: a material record whose effect cannot be found still gives a usable
// material, while a request for a record that does not exist gives null.
TEST_F(EffectProfile, MissingEffectGivesThePinkWireFrameAndNullRecordsGiveNothing)
{
	CColladaDatabase db = open(&CColladaDatabase::DefaultFactory);
	test::LogCapture log;
	boost::intrusive_ptr<video::CMaterial> material = db.constructMaterial(Driver, "lost", nullptr);
	ASSERT_TRUE(material);
	EXPECT_STREQ("Material PinkWireFrame", material->getMaterialRenderer()->getName());
	EXPECT_TRUE(log.contains("Effect could not be loaded, using pink wireframe.", ELL_ERROR));
	EXPECT_FALSE(db.constructEffect(Driver, "nothing", nullptr));
	EXPECT_FALSE(db.constructMaterial(Driver, "nothing", nullptr));
	// The file has effects 0 and 1, so index 7 is out of range and has to give null like an
	// unknown id.
	EXPECT_FALSE(db.constructEffect(Driver, 7, nullptr));
}

TEST_F(EffectProfile, EffectSourceOpensAFileAndBuildsItsEffects)
{
	// Registration comes first, since getEffectSourceOpener() below is expected to return the
	// opener set here.
	CEffectSource::registerAsEffectSourceOpener();
	video::IEffectSource* source = video::getEffectSourceOpener()(modeltest::enginePath(fileName() + ".bdae").c_str(), nullptr);
	ASSERT_NE(nullptr, source);
	EXPECT_TRUE(source->constructEffect(Driver, "extra"));
	EXPECT_FALSE(source->constructEffect(Driver, "nothing"));
	// The opener hands over ownership, so the source is deleted here, while the driver and file
	// system it worked with are still alive.
	delete source;
	// A file that does not exist gives a null source, so callers have to check before using it.
	EXPECT_EQ(nullptr, video::getEffectSourceOpener()("modeltest/none.bdae", nullptr));
}

TEST_F(EffectProfile, FactoryDefaults)
{
	CColladaFactory factory;
	CColladaDatabase db = open(&factory);
	// Null is passed in place of a record, so the defaults have to come out without reading one.
	const SBufferConfig vertex = factory.getVertexBufferConfig(db, nullptr);
	const SBufferConfig index = factory.getIndexBufferConfig(db, nullptr);
	EXPECT_EQ(4u, vertex.Usage);
	EXPECT_EQ(0, vertex.BindAtOnce);
	EXPECT_EQ(0, vertex.BindArgument);
	EXPECT_EQ(4u, index.Usage);
	EXPECT_TRUE(factory.isSharingMeshBuffers(db, nullptr));
	// The third argument plays no part in the default name: an effect said to come from
	// "other.bdae" is still called "fx".
	EXPECT_EQ("fx", factory.getEffectName(db, "fx", "other.bdae"));
	// Even with a valid effect record the default returns null, so a caller has to be ready for a
	// factory that makes no renderer of its own.
	EXPECT_FALSE(factory.createMaterialRenderer(db, Driver, db.getEffect(0), nullptr));

	// The null driver (type 0) has no binding list; OpenGL ES 2 (8) takes the one at offset 36.
	EXPECT_EQ(-1, CColladaFactory::getVertexInputListIndex(0));
	// The types asked for are single bits and the result does not follow their order: 0x20 gives
	// 0, 1 gives 1, 8 gives 2 and 0x100 gives 3.
	EXPECT_EQ(2, CColladaFactory::getVertexInputListIndex(8));
	EXPECT_EQ(1, CColladaFactory::getVertexInputListIndex(1));
	EXPECT_EQ(0, CColladaFactory::getVertexInputListIndex(0x20));
	EXPECT_EQ(3, CColladaFactory::getVertexInputListIndex(0x100));

	boost::intrusive_ptr<video::CMaterial> material = db.constructMaterial(Driver, "plain", nullptr);
	ASSERT_TRUE(material);
	EXPECT_FALSE(factory.createMaterialVertexAttributeMap(db, nullptr, nullptr, material, 0, false));

	// No scene manager is reachable from a driver without a device.
	for (const char* url : {"#sun", "sun", "#", ""})
	{
		// The urls cover an id with and without "#", a bare "#" and an empty string; both
		// overloads have to get through each one and return null.
		EXPECT_EQ(nullptr, factory.getExternalLightSceneNode(db, material, 0, 0, url));
		EXPECT_EQ(nullptr, factory.getExternalLightSceneNode(db, material->getMaterialRenderer(), 0, 0, url));
	}
}

TEST(EffectTables, AcceptedSourceKindsByValueType)
{
	using namespace video;
	struct SCase
	{
		u32 ValueType;
		std::vector<u32> Accepted;
	};
	// Each row is the complete list of accepted kinds, so a change to the rules has to be made
	// here too. Numeric vectors take their own kind and wider ones but not narrower: ESPVT_INT3
	// takes 2 and 3, ESPVT_INT4 only 3. An empty list means that no kind is accepted.
	const SCase cases[] = {
		{ESPVT_UBYTE, {}},
		{ESPVT_INT, {0, 1, 2, 3, 4}},
		{ESPVT_INT2, {1, 2, 3}},
		{ESPVT_INT3, {2, 3}},
		{ESPVT_INT4, {3}},
		{ESPVT_FLOAT, {0, 4, 5, 6, 7}},
		{ESPVT_FLOAT2, {5, 6, 7}},
		{ESPVT_FLOAT3, {6, 7}},
		{ESPVT_FLOAT4, {7, 15, 16}},
		{ESPVT_FLOAT2X2, {8}},
		{ESPVT_FLOAT3X3, {9}},
		{ESPVT_FLOAT4X4, {10}},
		{ESPVT_SAMPLER2D, {11}},
		{ESPVT_SAMPLER3D, {12}},
		{ESPVT_SAMPLERCUBE, {13}},
		{ESPVT_SAMPLERRECT, {14}},
		{ESPVT_COLOR, {2, 3, 6, 7, 15, 16}},
		{ESPVT_COLORF, {2, 3, 6, 7, 15, 16}},
		{ESPVT_LIGHT, {17, 19}},
		{ESPVT_NONE, {}},
	};
	// Every kind from 0 to 23 is tried, so kinds missing from a row are checked to be refused,
	// among them 21 to 23, which lie past the last named kind, 20.
	for (const SCase& c : cases)
		for (u32 kind = 0; kind < 24; ++kind)
		{
			const bool expected = std::find(c.Accepted.begin(), c.Accepted.end(), kind) != c.Accepted.end();
			EXPECT_EQ(expected, isParameterTypeValidSourceFor(c.ValueType, kind))
				<< "value type " << c.ValueType << ", kind " << kind;
		}
	EXPECT_STREQ("samplerCube", getParamKindName(13));
	EXPECT_STREQ("technique", getParamKindName(20));
	EXPECT_STREQ("unknown", getParamKindName(21));
}

TEST(EffectTables, RenderStateFieldsFromTheirBits)
{
	typedef video::detail::renderpass::SRenderState State;
	// Word is written at byte Offset of an otherwise zero record, and Read picks the one field to
	// compare. Read is a plain function pointer, which the lambdas convert to because they capture
	// nothing.
	struct SCase
	{
		const char* Field;
		u32 Offset;
		u32 Word;
		u32 (*Read)(const State&);
		u32 Expected;
	};
	// Neighbouring fields share a word, and the values show where each is cut. In 0x5A the low
	// four bits give BlendFactorSrc 0xA and the next four BlendFactorDest 0x5; in 0x00770000 bits
	// 16 to 23 give 0x77; in 0x3C000000 the top byte gives 0x3C.
	const SCase cases[] = {
		{"BlendFactorSrc", 0, 0x5A, [](const State& s) -> u32 { return s.BlendFactorSrc; }, 0xA},
		{"BlendFactorDest", 0, 0x5A, [](const State& s) -> u32 { return s.BlendFactorDest; }, 0x5},
		{"StencilFuncRef", 0, 0x00770000, [](const State& s) -> u32 { return s.StencilFuncRef; }, 0x77},
		{"StencilFuncMask", 0, 0x3C000000, [](const State& s) -> u32 { return s.StencilFuncMask; }, 0x3C},
		{"BlendEquation", 8, 5u << 12, [](const State& s) -> u32 { return s.BlendEquation; }, 5},
		{"StencilFunc", 8, 6u << 18, [](const State& s) -> u32 { return s.StencilFunc; }, 6},
		{"StencilOpFail", 8, 3u << 21, [](const State& s) -> u32 { return s.StencilOpFail; }, 3},
		{"StencilOpZFail", 8, 7u << 24, [](const State& s) -> u32 { return s.StencilOpZFail; }, 7},
		{"StencilOpZPass", 8, 2u << 27, [](const State& s) -> u32 { return s.StencilOpZPass; }, 2},
		{"CullFace", 8, 2u << 30, [](const State& s) -> u32 { return s.CullFace; }, 2},
		{"DepthFunc", 12, 4u << 12, [](const State& s) -> u32 { return s.DepthFunc; }, 4},
		{"PolygonModeFront", 12, 2u << 15, [](const State& s) -> u32 { return s.PolygonModeFront; }, 2},
		{"PolygonModeBack", 12, 1u << 17, [](const State& s) -> u32 { return s.PolygonModeBack; }, 1},
		{"BlendEnable", 12, 1u << 19, [](const State& s) -> u32 { return s.BlendEnable; }, 1},
		{"CullFaceEnable", 12, 1u << 20, [](const State& s) -> u32 { return s.CullFaceEnable; }, 1},
		{"FrontFace", 12, 1u << 21, [](const State& s) -> u32 { return s.FrontFace; }, 1},
		{"DepthTestEnable", 12, 1u << 22, [](const State& s) -> u32 { return s.DepthTestEnable; }, 1},
		{"DepthMask", 12, 1u << 23, [](const State& s) -> u32 { return s.DepthMask; }, 1},
		{"PolygonOffsetFillEnable", 12, 1u << 25, [](const State& s) -> u32 { return s.PolygonOffsetFillEnable; }, 1},
		{"PolygonOffsetLineEnable", 12, 1u << 26, [](const State& s) -> u32 { return s.PolygonOffsetLineEnable; }, 1},
		{"PolygonOffsetPointEnable", 12, 1u << 27, [](const State& s) -> u32 { return s.PolygonOffsetPointEnable; }, 1},
		{"SampleAlphaToCoverageEnable", 12, 1u << 28,
		 [](const State& s) -> u32 { return s.SampleAlphaToCoverageEnable; }, 1},
		{"SampleCoverageEnable", 12, 1u << 29, [](const State& s) -> u32 { return s.SampleCoverageEnable; }, 1},
		{"SampleCoverageInvert", 12, 1u << 30, [](const State& s) -> u32 { return s.SampleCoverageInvert; }, 1},
		{"StencilTestEnable", 16, 1u, [](const State& s) -> u32 { return s.StencilTestEnable; }, 1},
		{"BlendColor", 20, 0x80402010u, [](const State& s) -> u32 { return s.BlendColor.color; }, 0x80402010u},
	};
	for (const SCase& c : cases)
	{
		// Only one word is set and no expected value is 0, so a field read from another word comes
		// out as 0 and fails.
		u8 block[60] = {};
		std::memcpy(block + c.Offset, &c.Word, 4);
		const State state = translateRenderState(block);
		EXPECT_EQ(c.Expected, c.Read(state)) << c.Field;
	}
	// The five floats fill bytes 40 to 59, up to the end of the 60-byte record. They all differ,
	// so two swapped fields would show, and each is exact in binary, so plain equality is enough.
	const f32 floats[5] = {2.f, 3.f, 0.5f, 4.f, 0.25f};
	u8 block[60] = {};
	std::memcpy(block + 40, floats, sizeof(floats));
	const State state = translateRenderState(block);
	EXPECT_EQ(2.f, state.LineWidth);
	EXPECT_EQ(3.f, state.PointSize);
	EXPECT_EQ(0.5f, state.PolygonOffsetFactor);
	EXPECT_EQ(4.f, state.PolygonOffsetUnits);
	EXPECT_EQ(0.25f, state.SampleCoverageValue);
}
