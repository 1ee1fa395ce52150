// kvmodel against the world: glTF and OBJ files written by a python script import through
// Assimp, build, and load with the source's vertices and indices; dumps are stable and
// build back to the same bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ModelFixtures.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;
using modeltest::onDisk;
using modeltest::ownName;

namespace
{

// Fixture that runs kvmodel as a separate process and then reads its output through an engine set
// up in the test's own process. The tests talk to the tool only through files and its exit status.
class Kvmodel : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The script runs once for the suite; the tests read its files and write their own output
		// beside the folder, not into it.
		ASSERT_EQ(0, modeltest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/model_sources.py '" +
									onDisk(ownName("sources")) + "'"));
	}
	static void TearDownTestSuite() { modeltest::run("rm -rf '" + onDisk(ownName("sources")) + "'"); }
	void SetUp() override
	{
		// The working directory is changed before the file system is created, so relative paths
		// start at the build folder.
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Manager = new CResFileManager(FileSystem, nullptr);
	}
	void TearDown() override
	{
		// Release runs against the order of creation: the manager was given the file system, so it
		// goes first, and the engine is shut down last.
		Manager->drop();
		CResFileManager::resetStatics();
		FileSystem->drop();
		pelune::exit();
	}
	static int kvmodel(const std::string& arguments)
	{
		// The assignment before the command holds for this one process. It turns off the leak
		// check at exit, which in a sanitizer build would otherwise make a successful run return a
		// failing status.
		return modeltest::run("ASAN_OPTIONS=detect_leaks=0 " + modeltest::kvmodel() + " " + arguments);
	}
	static std::string readText(const std::string& path)
	{
		// A file that can't be opened reads as empty text, so two absent files would compare
		// equal. The comparisons of dumps therefore come after asserts that the tool succeeded.
		std::ifstream in(path);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	io::IFileSystem* FileSystem = nullptr;
	CResFileManager* Manager = nullptr;
};

} // namespace

TEST_F(Kvmodel, ImportedModelsLoadWithTheSourcesVerticesAndIndices)
{
	// Both formats go through the same checks; only the node name and its translation are checked
	// for the glTF alone.
	for (const std::string model : {"shape.gltf", "shape.obj"})
	{
		const std::string src = onDisk(ownName("sources") + "/" + model);
		const std::string xml = onDisk(ownName(model) + ".xml");
		const std::string bdae = onDisk(ownName(model) + ".bdae");
		ASSERT_EQ(0, kvmodel("import '" + src + "' '" + xml + "'")) << model;
		ASSERT_EQ(0, kvmodel("build '" + xml + "' '" + bdae + "'")) << model;

		// The script's .expect file has the positions on its first line and the indices on its
		// second, as plain numbers.
		std::istringstream expect(readText(src + ".expect"));
		std::string line;
		std::vector<f32> positions;
		std::vector<u32> indices;
		std::getline(expect, line);
		// The stream turns false only after a read has failed, so the body runs once more past the
		// last number; the inner test keeps that failed read out of the list.
		for (std::istringstream in(line); in;)
		{
			f32 v;
			if (in >> v)
				positions.push_back(v);
		}
		std::getline(expect, line);
		for (std::istringstream in(line); in;)
		{
			u32 v;
			if (in >> v)
				indices.push_back(v);
		}

		CColladaDatabase db(modeltest::enginePath(ownName(model) + ".bdae").c_str(), &CColladaDatabase::DefaultFactory);
		ASSERT_NE(db.getFile(), nullptr) << model;
		const SGeometry* g = db.getGeometry("mesh0");
		ASSERT_NE(g, nullptr);
		const SMesh* mesh = db.get(g->Mesh);
		// The mesh holds its streams as an offset whose record type depends on the layout, so the
		// value is wrapped again as the type to read. One entry is asked for, the first, which is
		// taken to be the positions.
		const SStreamEntry* stream = db.getFile()->getData().getArray(core::ROffset<SStreamEntry>{mesh->Streams.Value}, 1);
		ASSERT_NE(stream, nullptr);
		// ValueCount counts single floats, not vertices: three vertices of x, y and z give 9, the
		// same way the expected list is counted.
		ASSERT_EQ(stream->ValueCount, positions.size()) << model << ": vertex count";
		const f32* loaded = db.getFile()->getData().getArray(core::ROffset<f32>{stream->Values.Value}, stream->ValueCount);
		ASSERT_NE(loaded, nullptr);
		const SMeshBuffer* buffer = db.get(mesh->Buffers);
		ASSERT_EQ(buffer->IndexCount, indices.size()) << model;
		// This has to hold before the indices are read as u16 below; with another width the array
		// would be misread.
		ASSERT_EQ(buffer->getIndexSize(), 2u);
		const u16* index = db.getFile()->getData().getArray(core::ROffset<u16>{buffer->Indices.Value}, buffer->IndexCount);
		ASSERT_NE(index, nullptr);
		for (std::size_t k = 0; k < indices.size(); ++k)
		{
			EXPECT_EQ(index[k], indices[k]) << model << " index " << k;
			// Positions are compared through the indices, so every corner of the primitive is
			// checked where it lies. For index 2 these are the floats 6, 7 and 8 on both sides.
			for (u32 c = 0; c < 3; ++c)
				EXPECT_EQ(loaded[3 * index[k] + c], positions[3 * indices[k] + c]) << model << " corner " << k;
		}
		if (model == "shape.gltf")
		{
			const SNode* node = db.getNode("tri");
			ASSERT_NE(node, nullptr) << "node names survive";
			EXPECT_EQ(node->Translation[2], 3.0f);
		}

		// dump -> build gives the same bytes, and a second dump the same text.
		ASSERT_EQ(0, kvmodel("dump '" + bdae + "' '" + xml + ".dump'"));
		// The dump is built under a new name so that the first build stays on disk for the
		// comparison.
		ASSERT_EQ(0, kvmodel("build '" + xml + ".dump' '" + bdae + ".again'"));
		EXPECT_EQ(modeltest::readBytes(bdae), modeltest::readBytes(bdae + ".again")) << model;
		ASSERT_EQ(0, kvmodel("dump '" + bdae + ".again' '" + xml + ".dump2'"));
		EXPECT_EQ(readText(xml + ".dump"), readText(xml + ".dump2")) << model;
		// The star stands outside the quotes, so the shell expands it: the XML, both dumps and the
		// rebuilt file go together with the first build.
		modeltest::run("rm -f '" + xml + "'* '" + bdae + "'*");
	}
}

TEST_F(Kvmodel, EveryRecordKindRoundTrips)
{
	// The sample names animations, clips, segments, cameras, lights, images, effects, materials,
	// geometries with streams and chunks, controllers and scenes; this adds the rest.
	const std::string extra = R"(
    <emitters><SEmitter id="em" shapeMode="2"><shape><SEmitterShape word="#deep"/></shape><at offset="8" x32="0x01020304"/></SEmitter></emitters>
    <pnpsEmitters><SPNPSEmitter id="pn" renderKind="1"><orientation><blob type="f32">1 0 0</blob></orientation></SPNPSEmitter></pnpsEmitters>
    <forces><SForce id="grav" kind="0"><params><blob type="f32">0 -9.8 0</blob></params></SForce></forces>
    <coronas><SCoronas id="cor" name="glow" width="2" height="3" rotationRate="0.5" flag="1"/></coronas>)";
	// The whole document is put together as text before anything is built. The edits below search
	// for exact pieces of the sample; if one is no longer there, find returns npos and replace or
	// insert throws std::out_of_range, which fails the test instead of silently leaving a record
	// out.
	std::string xml = modeltest::sampleModel("separateChunks=\"1\" zip=\"1\"", extra);
	const std::string effect = R"(<SEffect id="fx2">
        <glesTechniques><STechniqueGLES name="t"><passes><SPassGLES vertexShader="a.vsh" fragmentShader="a.fsh">
          <bindings><SBindingGLES symbol="u" global="1" target="WorldViewProjection"/><SBindingGLES symbol="v" targetValue="0"/></bindings>
        </SPassGLES></passes></STechniqueGLES></glesTechniques>
        <glesParams><SNewParam name="map" valueKind="11"><default><SSamplerRef><slot><blob type="s32">0</blob></slot></SSamplerRef></default></SNewParam></glesParams>
        <nullTechniques><STechniqueNull name="t"><passes><SPassNull><bindings><SBindingNull semantic="3" targetValue="0"/></bindings></SPassNull></passes></STechniqueNull></nullTechniques>
        <nullParams><SNewParam name="map" valueKind="11"><default><SSamplerRef><slot><blob type="s32">-1</blob></slot></SSamplerRef></default></SNewParam></nullParams>
      </SEffect>)";
	// 19 is the length of the self-closed element searched for, so the full effect takes its place
	// exactly. The same id is kept for the lookup further down.
	xml.replace(xml.find("<SEffect id=\"fx2\"/>"), 19, effect);
	// One joint, one identity matrix and one influence per vertex: the smallest skin with all its
	// arrays filled. The influence is written as raw 32-bit words, index 0 and then 0x3f800000,
	// which is the bit pattern of 1.0f. Its source names the geometry that is inserted next.
	const std::string skin = R"(<SController kind="0" id="skin"><data><SSkin matrixCount="1" source="#single" weightsPerVertex="1">
          <inverseBindMatrices><blob type="f32">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</blob></inverseBindMatrices>
          <joints><SText value="root"/></joints><influences><blob type="x32">0 0x3f800000</blob></influences>
        </SSkin></data></SController>
      )";
	xml.insert(xml.find("<SController kind=\"1\""), skin);
	// A mesh whose vertices lie in one block: a stride of 12 bytes is three f32, so the six floats
	// make two vertices, and the indices 0 and 1 use both.
	const std::string single = R"(<SGeometry id="single"><mesh><SMesh singleStream="1" streamCount="2"><streams><SSingleStream stride="12">
          <offsets><blob type="u32">0</blob></offsets><valueTypes><blob type="u32">6</blob></valueTypes>
          <componentCounts><blob type="u32">3</blob></componentCounts><data><blob type="f32">1 2 3 4 5 6</blob></data>
        </SSingleStream></streams>
        <buffers><SMeshBuffer primitiveType="1" streamIndex="0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1" lastVertex="1" indexCount="2"><indices><blob type="u16">0 1</blob></indices></SMeshBuffer></buffers>
        </SMesh></mesh></SGeometry>
      )";
	xml.insert(xml.find("<SGeometry id=\"target\"/>"), single);
	// The node brings user text, a billboard and a modular skin. The module's controller points at
	// the skin inserted above, so the records refer to each other across libraries.
	const std::string node = R"(<SNode id="board" name="board"><userProperties><SText value="kind=sign"/></userProperties>
            <billboard><SBillboard orientationMode="2" axisB="0 1 0"/></billboard>
            <instances><SInstanceEntry kind="13"><instance><SInstanceModularSkin extraSlots="1"><categories>
              <SModuleCategory name="body" selected="a"><modules><SModule><controller><SInstanceGeometry url="#skin"/></controller></SModule></modules></SModuleCategory>
            </categories></SInstanceModularSkin></instance></SInstanceEntry></instances></SNode>
          )";
	xml.insert(xml.find("<SNode id=\"later\""), node);
	// This animation replaces the sample's plain one under the same id and adds a sampler, a
	// default value and an offset and scale. Its keys are in the segment below, and the two must
	// fit for the track to resolve.
	const std::string anim = R"(<SAnimation id="anim">
        <samplers><SAnimationSampler interpolation="1" timeEncoding="3" keyValues="1" valueKind="6" componentCount="1"/></samplers>
        <channels><SChannel target="root" kind="12"/></channels>
        <defaultValue><SDefaultValue mask="2" componentCount="3"/></defaultValue>
        <offsetScale><SOffsetScale encoding="1"><scales><blob type="f32">0.5</blob></scales><offsets><blob type="f32">1</blob></offsets></SOffsetScale></offsetScale>
      </SAnimation>)";
	const std::string plain = "<SAnimation id=\"anim\"><channels><SChannel target=\"root\" kind=\"12\"/></channels></SAnimation>";
	xml.replace(xml.find(plain), plain.size(), anim);
	// Two vectors of two entries each, the unsigned one first and the signed one second, give the
	// animation's keys inside the segment that runs from 0 to 10.
	const std::string segment = R"(<SAnimationSegment start="0" end="10" dataCount="1"><data><SAnimationData><vectors>
        <SDataVector count="2"><values><blob type="u16">0 30</blob></values></SDataVector>
        <SDataVector count="2"><values><blob type="s16">-2 6</blob></values></SDataVector>
      </vectors></SAnimationData></data></SAnimationSegment>)";
	// 39 is the length of the self-closed segment, which is replaced whole; a wrong count would
	// leave broken XML behind.
	xml.replace(xml.find("<SAnimationSegment start=\"0\" end=\"10\"/>"), 39, segment);
	xml.insert(xml.find("<clips>"), R"(<events><SEvents encoding="4" keyCount="1"><keys><blob type="s32">5</blob></keys>
      <nameLists><SEventNames><names><SText value="hit"/></names></SEventNames></nameLists></SEvents></events>)");
	ASSERT_TRUE(modeltest::buildModel(ownName("every"), xml));
	const std::string bdae = onDisk(ownName("every") + ".bdae");
	ASSERT_EQ(0, kvmodel("dump '" + bdae + "' '" + bdae + ".xml'"));
	// Equal bytes show that dump and build agree with each other. A field that both of them lose
	// would still pass, so the loaded records are checked one by one afterwards.
	ASSERT_EQ(0, kvmodel("build '" + bdae + ".xml' '" + bdae + ".again'"));
	EXPECT_EQ(modeltest::readBytes(bdae), modeltest::readBytes(bdae + ".again"));

	CColladaDatabase db(modeltest::enginePath(ownName("every") + ".bdae").c_str(), &CColladaDatabase::DefaultFactory);
	ASSERT_NE(db.getFile(), nullptr);
	EXPECT_EQ(db.getCoronas("cor")->Height, 3.0f);
	const SResolvedAnimation* a = db.getResolvedAnimation(0);
	ASSERT_NE(a, nullptr);
	EXPECT_NE(a->Track, nullptr) << "the keys fit their segment";
	EXPECT_EQ(a->Scales[0], 0.5f);
	// The channel targets the node root, so the value used without keys is expected to come from
	// that node's own record.
	EXPECT_EQ(a->DefaultValue, db.getNode("root")->Scale) << "a component track reads the whole rest vector";
	EXPECT_NE(db.getResidentAnimationData(db.getAnimationSegment(0)), nullptr);
	ASSERT_NE(db.getEvents(), nullptr);
	EXPECT_STREQ(db.getEvents()->Lists[0].Names[0], "hit");
	// A controller's data offset carries no record type, since controllers differ in kind, so it
	// is wrapped as SSkin before it is followed.
	const SSkin* skinRecord = db.get(core::ROffset<SSkin>{db.getController("skin")->Data.Value});
	ASSERT_NE(skinRecord, nullptr);
	EXPECT_EQ(skinRecord->WeightsPerVertex, 1u);
	EXPECT_STREQ(db.getText(*db.get(skinRecord->Joints)), "root");
	const SMesh* singleMesh = db.get(db.getGeometry("single")->Mesh);
	const SSingleStream* stream = db.get(core::ROffset<SSingleStream>{singleMesh->Streams.Value});
	ASSERT_NE(stream, nullptr);
	// The last of the six floats, the z of the second vertex, is reached only if the whole block
	// was written.
	EXPECT_EQ(db.getFile()->getData().getArray(core::ROffset<f32>{stream->Data.Value}, 6)[5], 6.0f);
	const SNode* board = db.getNode("board");
	ASSERT_NE(board, nullptr);
	EXPECT_STREQ(db.getText(db.get(board->UserProperties)->Text), "kind=sign");
	EXPECT_EQ(db.get(board->Billboard)->AxisB[1], 1.0f);
	EXPECT_EQ(db.getForce("grav")->Kind, 0u);
	EXPECT_EQ(db.getPNPSEmitter(0)->RenderKind, 1u);
	const SEmitter* em = db.getEmitter("em");
	ASSERT_NE(em, nullptr);
	// The mesh emitter's slot holds the first instance record of its node.
	const SInstanceEntry* first = db.getArray(db.getNode("deep")->Instances);
	EXPECT_EQ(db.getFile()->getSlot(&db.get(em->Shape)->NodeInstance), db.get(first->Instance));
	const SEffect* fx = db.getEffect("fx2");
	ASSERT_NE(fx, nullptr);
	const STechnique* t = db.get(fx->GLES2Profile.Techniques);
	const SPassGLES* pass = db.get(core::ROffset<SPassGLES>{t->Passes.Value});
	EXPECT_STREQ(db.getText(pass->VertexShader), "a.vsh");
	// Both bindings are asked for, as the pass declares two; the first is the one with a named
	// target, the second has only a target value.
	const SBindingGLES* b = db.getFile()->getData().getArray(pass->Bindings, 2);
	EXPECT_STREQ(db.getText(res::String{b[0].Target}), "WorldViewProjection");
	// Effect sampler declarations are resolved like material parameters.
	const SNewParam* p = db.get(fx->GLES2Profile.Params);
	// The default leads through two offsets: the first reaches the sampler record, whose only
	// content is the offset of an s32. The file's slot for that s32 then gives the resolved
	// object, here image 0 because the XML wrote 0.
	const core::ROffset<s32>* slot = db.get(core::ROffset<core::ROffset<s32> >{p->Default.Value});
	EXPECT_EQ(db.getFile()->getSlot(db.get(*slot)), db.getImage(0));
	modeltest::run("rm -f '" + bdae + "'*");
	modeltest::removeModel(ownName("every"));
}

TEST_F(Kvmodel, ZipWrappedImagesOfOutsideToolsDumpAsTheirImageAndOursOpenInThem)
{
	const std::string name = ownName("zipped");
	ASSERT_TRUE(modeltest::buildModel(name, modeltest::sampleModel()));
	const std::string plain = onDisk(name + ".bdae");
	const std::string folder = onDisk(name + "_zips");
	// The copy takes the name the archive entry must have, and the folder is emptied first so that
	// no archive of an earlier run is picked up.
	ASSERT_EQ(0, modeltest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && cp '" + plain + "' '" + folder +
								"/little_endian_not_quantized.bdae'"));
	// The dump of the unwrapped file is the reference for both archives, and later the source text
	// of the engine's own zip.
	ASSERT_EQ(0, kvmodel("dump '" + plain + "' '" + folder + "/plain.xml'"));
	const std::string expected = readText(folder + "/plain.xml");

	// python3's zipfile deflating, and zip writing to a pipe: sizes after the data.
	const std::string entry = "little_endian_not_quantized.bdae";
	// Changing into the folder first keeps the folder out of the entry's name. The compression is
	// asked for by name because zipfile stores entries uncompressed by default.
	ASSERT_EQ(0, modeltest::run("cd '" + folder + "' && /usr/bin/python3 -c \"import zipfile; zipfile.ZipFile('deflated.zip', "
								"'w', zipfile.ZIP_DEFLATED).write('" + entry + "')\""));
	// A pipe can't be rewound to fill in the local header once the sizes are known, so this
	// archive differs from the first in structure and not just in its writer.
	ASSERT_EQ(0, modeltest::run("cd '" + folder + "' && zip -q - " + entry + " | cat > streamed.zip"));
	for (const char* zip : {"deflated.zip", "streamed.zip"})
	{
		const std::string xml = folder + "/" + zip + ".xml";
		ASSERT_EQ(0, kvmodel("dump '" + folder + "/" + zip + "' '" + xml + "'")) << zip;
		std::string dumped = readText(xml);
		const std::size_t mark = dumped.find(" zip=\"1\"");
		ASSERT_NE(mark, std::string::npos) << zip << " dumps as a zip";
		// The attribute with its leading space is 8 characters long. With it cut out, the dump
		// must equal that of the plain file, so the wrapping is the one permitted difference.
		EXPECT_EQ(dumped.erase(mark, 8), expected) << zip;
	}

	// Our own zip: the outside tools find the image in it, byte for byte.
	std::string wrapped = readText(folder + "/plain.xml");
	// 5 is the length of the opening tag's start, so the attribute lands right after the element's
	// name.
	wrapped.insert(wrapped.find("<bdae") + 5, " zip=\"1\"");
	ASSERT_TRUE(modeltest::buildModel(name + "_ours", wrapped));
	const std::string ours = onDisk(name + "_ours.bdae");
	EXPECT_EQ(0, modeltest::run("unzip -tq '" + ours + "' > /dev/null"));
	// testzip returns None when every checksum holds, and the second half compares the entry with
	// the plain build. Python's exit turns False into status 0 and True into 1, so 0 means both
	// checks passed.
	EXPECT_EQ(0, modeltest::run("/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
								"sys.exit(z.testzip() is not None or z.read('" + entry + "') != open(sys.argv[2], 'rb').read())\" '" +
								ours + "' '" + plain + "'"));
	modeltest::removeModel(name);
	modeltest::removeModel(name + "_ours");
	modeltest::run("rm -rf '" + folder + "'");
}
