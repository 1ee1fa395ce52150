// kvmodel import against files and values a python script computes on its own: the engine
// builds the imported scene, and its node matrices, materials, camera, light, vertex streams
// and deep node chains match what the source says.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "ModelSceneFixture.h"
#include "collada/resource/CCameraSceneNode.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CLightSceneNode.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "video/driver/CLight.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;
using modeltest::onDisk;
using modeltest::ownName;

namespace
{

//! The script's facts: the words after the kind and name of each line.
struct SExpected
{
	// The key is the kind and the name joined by one space, such as "camera cam", and the value is
	// the rest of that line. A map keeps keys sorted, so names() returns them in that order and
	// not in the order of the file.
	std::map<std::string, std::vector<std::string> > Facts;

	// An unknown key gives an empty vector and adds nothing to the map, so a caller that indexes
	// the result relies on the script having written that line. A word that is no number makes
	// std::stof throw.
	std::vector<f32> numbers(const std::string& key) const
	{
		std::vector<f32> out;
		const auto it = Facts.find(key);
		if (it != Facts.end())
			for (const std::string& w : it->second)
				out.push_back(std::stof(w));
		return out;
	}
	// The space is part of the compared prefix, so a kind matches only as a whole word. For
	// "light" the key "light lamp" gives "lamp".
	std::vector<std::string> names(const std::string& kind) const
	{
		std::vector<std::string> out;
		for (const auto& f : Facts)
			if (f.first.compare(0, kind.size() + 1, kind + " ") == 0)
				out.push_back(f.first.substr(kind.size() + 1));
		return out;
	}
};

// Words are split at white space, so a name cannot contain any. A file that cannot be opened gives
// no facts.
SExpected readExpected(const std::string& path)
{
	SExpected e;
	std::ifstream in(path);
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		std::string kind, name, w;
		words >> kind >> name;
		// The entry is created even when no words follow the name, so names() still finds it.
		// Lines that repeat a kind and name add to the same entry.
		std::vector<std::string>& facts = e.Facts[kind + " " + name];
		while (words >> w)
			facts.push_back(w);
	}
	return e;
}

std::string folder() { return onDisk(ownName("import")); }

// A file that cannot be opened gives an empty string.
std::string readText(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

//! Imports and builds a source of the script's folder; its name as the engine names it.
std::string imported(const std::string& source)
{
	const std::string xml = folder() + "/" + source + ".xml";
	const std::string bdae = folder() + "/" + source + ".bdae";
	// The build runs only if the import returned 0. Either failure gives an empty path, which
	// callers check before opening anything.
	if (modeltest::runKvmodel("import '" + folder() + "/" + source + "' '" + xml + "'") != 0 ||
		modeltest::runKvmodel("build '" + xml + "' '" + bdae + "'") != 0)
		return "";
	return modeltest::enginePath(ownName("import") + "/" + source + ".bdae");
}

// Searches depth first, the node itself before its children, and returns the first camera or null.
// The node still belongs to the scene.
CCameraSceneNode* findCamera(scene::ISceneNode* node)
{
	if (CCameraSceneNode* c = dynamic_cast<CCameraSceneNode*>(node))
		return c;
	for (scene::ISceneNode* child : node->getChildren())
		if (CCameraSceneNode* c = findCamera(child))
			return c;
	return nullptr;
}

// The python script writes the sources and their expected values once for the suite; each test
// then imports and builds the ones it needs.
class KvmodelImport : public modeltest::ModelSceneFixture
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_EQ(0, modeltest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/import_sources.py '" +
									folder() + "'"));
	}
	static void TearDownTestSuite() { modeltest::run("rm -rf '" + folder() + "'"); }
	// Overwrites Root, so a test that builds several scenes has to drop the previous one first.
	// Null means that the import, the build or the load failed.
	CRootSceneNode* construct(const std::string& source)
	{
		Path = imported(source);
		if (Path.empty())
			return nullptr;
		Root = CColladaDatabase::constructScene(Driver, Path.c_str(), &CColladaDatabase::DefaultFactory);
		// Nothing is drawn here, so the absolute transformations are brought up to date by hand
		// before a test reads them.
		if (Root)
			Root->updateAbsolutePosition(true);
		return Root;
	}

	// Kept so that a test can open the same file again as a database, as the camera test does to
	// read the record beside the node.
	std::string Path;
};

const char* const Sources[] = {"scene.gltf", "crate.obj"};

} // namespace

TEST_F(KvmodelImport, NodeMatricesAreTheSourcesWorldMatrices)
{
	for (const std::string source : Sources)
	{
		const SExpected expected = readExpected(folder() + "/" + source + ".expect");
		ASSERT_NE(construct(source), nullptr) << source;
		for (const std::string& name : expected.names("node"))
		{
			const scene::ISceneNode* node = Root->getSceneNodeFromUID(name.c_str());
			ASSERT_NE(node, nullptr) << source << " " << name;
			const std::vector<f32> m = expected.numbers("node " + name);
			// Sixteen numbers are compared one by one in memory order, so the script has to write
			// a matrix in the order the engine stores it.
			ASSERT_EQ(m.size(), 16u);
			for (u32 i = 0; i < 16; ++i)
				EXPECT_NEAR(node->getAbsoluteTransformation().pointer()[i], m[i], 1e-4f)
					<< source << " " << name << " element " << i;
		}
		// The next construct() overwrites Root, so the scene is dropped first; clearing the
		// pointer leaves no dropped scene in it after the last source.
		Root->drop();
		Root = nullptr;
	}
}

TEST_F(KvmodelImport, MaterialsNameABuiltInEffectWithOneColourAndTheirTexture)
{
	// The effects are checked against the text of their XML source, so the searches below depend
	// on how that file writes its attributes.
	const std::string effects = readText(KV_SOURCE_DIR "/content/effects/DefaultEffects.xml");
	for (const std::string source : Sources)
	{
		const SExpected expected = readExpected(folder() + "/" + source + ".expect");
		const std::string path = imported(source);
		ASSERT_FALSE(path.empty()) << source;
		CColladaDatabase db(path.c_str(), &CColladaDatabase::DefaultFactory);
		ASSERT_NE(db.getFile(), nullptr) << source;
		for (const std::string& name : expected.names("material"))
		{
			const SMaterial* m = db.getMaterial(name.c_str());
			ASSERT_NE(m, nullptr) << source << " " << name;
			// The words are four colour components, then the texture's file name if there is one,
			// so five words mean a textured material.
			const std::vector<std::string>& facts = expected.Facts.at("material " + name);
			const bool textured = facts.size() == 5;
			const char* url = db.getText(m->EffectUrl);
			ASSERT_NE(url, nullptr) << name << " names an effect";
			EXPECT_STREQ(db.getText(m->EffectFile), "DefaultEffects.bdae");
			// The url starts with "#", which is skipped: "#x" is looked up as the element with id
			// "x".
			const std::string effect = std::string("<SEffect id=\"") + (url + 1) + "\">";
			const std::size_t at = effects.find(effect);
			ASSERT_NE(at, std::string::npos) << url << " is a built-in effect";
			// Cut off at this effect's closing tag, so that a parameter declared by a later effect
			// is not taken for one of its own.
			const std::string declared = effects.substr(at, effects.find("</SEffect>", at) - at);
			EXPECT_EQ(textured, declared.find("name=\"texture0\"") != std::string::npos) << name << " " << url;

			const SParam* params = db.getArray(m->Parameters);
			// One colour, plus one sampler when textured; nothing else may be written.
			ASSERT_EQ(m->Parameters.Count, textured ? 2 : 1) << name;
			bool sawColour = false;
			for (s32 k = 0; k < m->Parameters.Count; ++k)
			{
				const SParam& p = params[k];
				const std::string pname = db.getText(p.Name);
				const u32* count = db.get(p.ElementCount);
				ASSERT_NE(count, nullptr) << name << "/" << pname << " has an element count";
				EXPECT_EQ(*count, 1u);
				// Name and kind are searched as one piece of text, so the parameter has to carry
				// the very kind that the effect declares for it.
				const std::string declaration = "name=\"" + pname + "\" valueKind=\"" + std::to_string(p.ValueKind) + "\"";
				EXPECT_NE(declared.find(declaration), std::string::npos)
					<< name << "/" << pname << " kind " << p.ValueKind << " as " << url << " declares it";
				if (pname == "DiffuseColor")
				{
					sawColour = true;
					// The value is a bare offset whose type depends on the parameter; for the
					// colour it leads to four floats.
					const f32* c = db.getFile()->getData().getArray(core::ROffset<f32>{p.Value.Value}, 4);
					ASSERT_NE(c, nullptr);
					for (u32 i = 0; i < 4; ++i)
						EXPECT_FLOAT_EQ(c[i], std::stof(facts[i])) << name << " colour " << i;
				}
				else
				{
					ASSERT_TRUE(p.isSampler()) << name << "/" << pname;
					// A sampler is reached in steps: the value leads to an offset, that offset to
					// a slot, and getSlot() gives the image bound to the slot.
					const core::ROffset<s32>* slot = db.get(core::ROffset<core::ROffset<s32> >{p.Value.Value});
					ASSERT_NE(slot, nullptr);
					const SImage* image = static_cast<const SImage*>(db.getFile()->getSlot(db.get(*slot)));
					ASSERT_NE(image, nullptr) << name << " texture";
					EXPECT_EQ(db.getText(image->File), facts[4]);
				}
			}
			// Without this a material whose parameters hold no colour could pass the loop
			// unnoticed.
			EXPECT_TRUE(sawColour) << name;
		}
	}
}

TEST_F(KvmodelImport, CameraKeepsItsVerticalFieldOfViewAndLightItsIntensity)
{
	const SExpected expected = readExpected(folder() + "/scene.gltf.expect");
	ASSERT_NE(construct("scene.gltf"), nullptr);
	const std::vector<f32> cam = expected.numbers("camera cam");
	CCameraSceneNode* camera = findCamera(Root);
	ASSERT_NE(camera, nullptr);
	// The camera's words are the field of view, the aspect ratio, the near and the far distance,
	// in that order.
	EXPECT_NEAR(camera->getFOV(), cam[0], 1e-5f) << "vertical field of view";
	// A perspective camera node takes the screen's aspect: the record keeps the source's.
	const CColladaDatabase db(Path.c_str(), &CColladaDatabase::DefaultFactory);
	ASSERT_NE(db.getCamera("cam"), nullptr);
	EXPECT_NEAR(db.getCamera("cam")->AspectRatio, cam[1], 1e-6f);
	EXPECT_NEAR(camera->getNearValue(), cam[2], 1e-6f);
	EXPECT_NEAR(camera->getFarValue(), cam[3], 1e-3f);

	const std::vector<f32> colour = expected.numbers("light lamp");
	collada::CLightSceneNode* lamp = Root->getLight("lamp");
	ASSERT_NE(lamp, nullptr);
	const video::SColorf& c = lamp->getLight()->DiffuseColor;
	// The hue is kept in bytes: within a step of 1/255 of the intensity.
	const f32 step = 3.0f / 255.0f;
	EXPECT_NEAR(c.r, colour[0], step);
	EXPECT_NEAR(c.g, colour[1], step);
	EXPECT_NEAR(c.b, colour[2], step);
}

TEST_F(KvmodelImport, VertexColoursAndSecondTextureCoordinatesReachTheMeshBuffer)
{
	const SExpected expected = readExpected(folder() + "/scene.gltf.expect");
	const std::string path = imported("scene.gltf");
	ASSERT_FALSE(path.empty());
	CColladaDatabase db(path.c_str(), &CColladaDatabase::DefaultFactory);
	ASSERT_NE(db.getFile(), nullptr);
	const SGeometry* g = db.getGeometry("mesh0");
	ASSERT_NE(g, nullptr);
	const SMesh* mesh = db.get(g->Mesh);
	const SMeshBuffer* buffer = db.get(mesh->Buffers);
	const SStreamEntry* streams = db.getFile()->getData().getArray(core::ROffset<SStreamEntry>{mesh->Streams.Value},
																   static_cast<u32>(mesh->StreamCount));
	ASSERT_NE(streams, nullptr);
	// Gives null for a slot that is negative or past the stream count, and for a stream with
	// another number of components, so a missing stream and a misshapen one both stop at the
	// asserts below.
	auto values = [&](s8 slot, u32 components) -> const f32* {
		if (slot < 0 || slot >= mesh->StreamCount || streams[slot].ComponentCount != components)
			return nullptr;
		return db.getFile()->getData().getArray(core::ROffset<f32>{streams[slot].Values.Value},
												streams[slot].ValueCount);
	};
	// Positions are at index 0 of StreamIndex, colours at 2 and the two texture coordinate sets at
	// 4 and 5.
	const f32* position = values(buffer->StreamIndex[0], 3);
	const f32* colour = values(buffer->StreamIndex[2], 4);
	const f32* uv[2] = {values(buffer->StreamIndex[4], 2), values(buffer->StreamIndex[5], 2)};
	ASSERT_NE(position, nullptr);
	ASSERT_NE(colour, nullptr) << "Color0 stream";
	ASSERT_NE(uv[0], nullptr) << "TexCoord0 stream";
	ASSERT_NE(uv[1], nullptr) << "TexCoord1 stream";
	const std::vector<f32> sourcePositions = expected.numbers("positions quad");
	const std::vector<f32> colours = expected.numbers("colours quad");
	const std::vector<f32> sets[2] = {expected.numbers("uv0 quad"), expected.numbers("uv1 quad")};
	// ValueCount counts floats, not vertices: 12 values of three components are 4 vertices.
	const u32 vertices = streams[buffer->StreamIndex[0]].ValueCount / 3;
	ASSERT_EQ(vertices, sourcePositions.size() / 3);
	for (u32 v = 0; v < vertices; ++v)
	{
		// The built buffer may order its vertices differently, so each is matched to the source by
		// position. The match is exact, and it needs source positions that all differ. Reaching
		// the vertex count means that none matched.
		u32 s = 0;
		while (s < vertices && (sourcePositions[3 * s] != position[3 * v] || sourcePositions[3 * s + 1] != position[3 * v + 1] ||
								sourcePositions[3 * s + 2] != position[3 * v + 2]))
			++s;
		ASSERT_LT(s, vertices) << "vertex " << v << " is a source vertex";
		for (u32 c = 0; c < 4; ++c)
			EXPECT_FLOAT_EQ(colour[4 * v + c], colours[4 * s + c]) << "vertex " << v;
		for (u32 set = 0; set < 2; ++set)
			for (u32 c = 0; c < 2; ++c)
				EXPECT_FLOAT_EQ(uv[set][2 * v + c], sets[set][2 * s + c]) << "set " << set << " vertex " << v;
	}
}

TEST_F(KvmodelImport, DeepChainsReachTheEnginesDepthAndDeeperOnesAreReported)
{
	const SExpected expected = readExpected(folder() + "/scene.gltf.expect");
	ASSERT_NE(construct("scene.gltf"), nullptr);
	// at() throws if the script listed no such node, so the test cannot pass without one.
	const std::string deepest = expected.names("deep").at(0);
	EXPECT_NE(Root->getSceneNodeFromUID(deepest.c_str()), nullptr) << deepest << " is kept";

	const std::string log = folder() + "/chain.log";
	// The command goes through a shell, which is what sends the messages to the log. Leaving nodes
	// out still counts as success, so the result has to be 0.
	ASSERT_EQ(0, modeltest::runKvmodel("import '" + folder() + "/chain.gltf' '" + folder() + "/chain.xml' 2> '" + log + "'"));
	const std::string said = readText(log);
	// With "link0" at level 1, "link255" is at level 256, the last one kept; the 44 below it make
	// a chain of 300.
	EXPECT_NE(said.find("\"link255\" is 256 levels deep: its 44 descendants are left out"), std::string::npos) << said;
	const std::string xml = readText(folder() + "/chain.xml");
	EXPECT_NE(xml.find("\"link255\""), std::string::npos);
	EXPECT_EQ(xml.find("\"link256\""), std::string::npos);
}
