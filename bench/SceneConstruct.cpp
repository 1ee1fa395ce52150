// Model scenes on the null driver: building a 5,000-node scene (1,000 of its nodes holding an
// instance of one shared two-group geometry) through the static constructScene, and one
// frame's registration of 1,000 mesh nodes (2,000 entries, an opaque and a blended one each)
// in front of the camera. The model files are written by kvmodel into the build tree first.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CColladaFactory.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CSceneManager.h"
#include "video/driver/CNullDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

using namespace pelune;

namespace
{

namespace mrm = video::detail::material_renderer_manager;

// Six vertices in one position stream, 18 floats, shared by two buffers of one triangle each.
// Indices count from the start of the stream, so the second buffer uses 3 4 5 and not 0 1 2;
// firstVertex and lastVertex must match that range. The two buffers are what gives a mesh node its
// two material bindings.
const std::string Geometry =
	"<geometries><SGeometry id=\"ground\"><mesh><SMesh streamCount=\"1\" boundingBox=\"0 0 0 2 1 0\"><streams>"
	"<SStreamEntry valueType=\"6\" componentCount=\"3\" valueCount=\"18\"><values><blob type=\"f32\">"
	"0 0 0 1 0 0 0 1 0 1 0 0 2 0 0 1 1 0</blob></values></SStreamEntry></streams><buffers>"
	"<SMeshBuffer streamIndex=\"0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\" firstVertex=\"0\" "
	"lastVertex=\"2\" indexCount=\"3\"><indices><blob type=\"u16\">0 1 2</blob></indices></SMeshBuffer>"
	"<SMeshBuffer streamIndex=\"0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\" firstVertex=\"3\" "
	"lastVertex=\"5\" indexCount=\"3\"><indices><blob type=\"u16\">3 4 5</blob></indices></SMeshBuffer>"
	"</buffers></SMesh></mesh></SGeometry></geometries>";

//! groups top nodes of children each; every meshEvery-th child holds the ground geometry
//! with stone and glass. Children sit on a grid in front of a camera at z -60.
std::string sceneXml(int groups, int children, int meshEvery)
{
	// The file holds groups * (children + 1) nodes. For 50, 99 and 5 that is 50 * 100 = 5,000, and
	// children 0, 5, ... 95 carry geometry, 20 a group or 1,000 in all. For 10, 100 and 1 it is
	// 1,010 nodes, of which 1,000 are mesh nodes.
	std::ostringstream nodes;
	for (int g = 0; g < groups; ++g)
	{
		nodes << "<SNode id=\"g" << g << "\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\"><children>";
		for (int c = 0; c < children; ++c)
		{
			// Twenty children to a row, two units apart, with further rows going back in z. Group
			// 3, child 45 lands at x 5 * 2 - 20 = -10, y 3 - 10 = -7, z 45 / 20 = 2. Groups 20
			// apart share the same y, so their children coincide.
			nodes << "<SNode id=\"n" << g << "_" << c << "\" translation=\"" << (c % 20) * 2 - 20 << " "
				  << g % 20 - 10 << " " << c / 20 << "\" rotation=\"0 0 0 1\" scale=\"1 1 1\" visible=\"1\">";
			// Tests the remainder, so meshEvery must not be 0; child 0 of a group gets geometry
			// whatever the value.
			if (c % meshEvery == 0)
				nodes << "<instances><SInstanceEntry kind=\"3\"><instance><SInstanceGeometry url=\"#ground\">"
						 "<materialBindings><SInstanceMaterial material=\"0\"/><SInstanceMaterial material=\"1\"/>"
						 "</materialBindings></SInstanceGeometry></instance></SInstanceEntry></instances>";
			nodes << "</SNode>";
		}
		nodes << "</children></SNode>";
	}
	return "<bdae><SCollada version=\"0,0,0,773\" upAxis=\"1\">\n"
		   "<materials><SMaterial id=\"stone\" effect=\"-1\"/><SMaterial id=\"glass\" effect=\"-1\"/></materials>" +
		   Geometry + "<visualScenes><SVisualScene id=\"vs\" name=\"bench\"><nodes>" + nodes.str() +
		   "</nodes></SVisualScene></visualScenes>\n<scene><SInstanceEntry kind=\"6\"><instance><SInstanceUrl "
		   "url=\"#vs\"/></instance></SInstanceEntry></scene>\n</SCollada></bdae>\n";
}

// Writes the XML and has kvmodel turn it into a .bdae of the same name beside it. Any failing
// command aborts the process, since the benchmarks cannot run without their models.
void buildModel(const std::string& name, const std::string& xml)
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/data/benchscene/";
	if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0)
		std::abort();
	// The stream is a temporary, destroyed at the end of this statement. That flushes and closes
	// the file before kvmodel reads it.
	std::ofstream(dir + name + ".xml") << xml;
	const std::string command =
		std::string(KV_BINARY_DIR) + "/kvmodel build '" + dir + name + ".xml' '" + dir + name + ".bdae'";
	if (std::system(command.c_str()) != 0)
		std::abort();
}

//! One-pass materials without effects: "glass" blends, everything else is solid.
class CBenchMaterialFactory : public collada::CColladaFactory
{
public:
	boost::intrusive_ptr<video::CMaterial> createMaterial(const collada::CColladaDatabase& database,
														  video::IVideoDriver* driver,
														  const collada::SMaterial* material,
														  collada::CRootSceneNode*) override
	{
		const char* id = database.getText(material->Id);
		// The null test comes first because a std::string must not be constructed from a null
		// pointer; a material without an id ends up solid.
		const bool blend = id && std::string(id) == "glass";
		// One technique with a single pass, differing between the two kinds only in the blend flag
		// and the renderer's name. That is what splits a mesh node into an opaque and a blended
		// entry.
		mrm::SPassDesc pass[1];
		pass[0].RenderState.BlendEnable = blend ? 1 : 0;
		const mrm::STechniqueDesc technique = {"t", 1, pass};
		const mrm::STechniqueList list = {1, &technique};
		return video::CMaterial::allocate(video::CMaterialRenderer::allocate(
			driver, 0, blend ? "blend" : "solid", list, 0, nullptr, 0, nullptr));
	}
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> createMaterialVertexAttributeMap(
		const collada::CColladaDatabase&, const collada::SInstanceMaterial*, collada::IMesh*,
		const boost::intrusive_ptr<video::CMaterial>&, u32, bool) override
	{
		// The null driver draws nothing, so the materials go without an attribute map.
		return nullptr;
	}
};

// Holds what both benchmarks share: the model files, the file system, the null driver, the
// resource manager and the material factory.
struct SBenchWorld
{
	SBenchWorld()
	{
		// Comes first because the benchmarks name their models relative to the build tree, where
		// buildModel puts them under data/.
		if (::chdir(KV_BINARY_DIR) != 0)
			std::abort();
		buildModel("nodes5000", sceneXml(50, 99, 5));
		buildModel("meshes1000", sceneXml(10, 100, 1));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = video::createNullDriver(nullptr);
		Manager = new collada::CResFileManager(FileSystem, Driver);
	}
	// Reverse of the construction order: the resource manager was given the driver and the file
	// system, so it goes before them.
	~SBenchWorld()
	{
		Manager->drop();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}
	io::IFileSystem* FileSystem;
	video::IVideoDriver* Driver;
	collada::CResFileManager* Manager;
	CBenchMaterialFactory Factory;
};

// Made on the first call and kept until the program ends. The library may enter a benchmark
// function several times while it settles the iteration count; the models are still built only
// once. Both callers fetch it before their timed loop.
SBenchWorld& world()
{
	static SBenchWorld w;
	return w;
}

// Counts the node passed in as well as its descendants, so the scene_nodes counter includes the
// root above the 5,000 nodes of the file.
u32 countNodes(const scene::ISceneNode* node)
{
	u32 n = 1;
	for (const scene::ISceneNode* child : node->getChildren())
		n += countNodes(child);
	return n;
}

void BM_ConstructSceneOf5000Nodes(benchmark::State& state)
{
	SBenchWorld& w = world();
	u32 nodes = 0;
	for (auto _ : state)
	{
		// The file stays loaded between rounds: this times construction, not the read.
		collada::CRootSceneNode* root =
			collada::CColladaDatabase::constructScene(w.Driver, "benchscene/nodes5000.bdae", &w.Factory);
		if (!root)
			std::abort();
		// Counting and releasing the tree stay out of the time. Dropping root in each round also
		// keeps the scenes from piling up in memory.
		state.PauseTiming();
		nodes = countNodes(root);
		root->drop();
		state.ResumeTiming();
	}
	state.counters["scene_nodes"] = nodes;
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 5000);
}
BENCHMARK(BM_ConstructSceneOf5000Nodes)->Unit(benchmark::kMillisecond);

void BM_RegisterFrameOf1000MeshNodes(benchmark::State& state)
{
	SBenchWorld& w = world();
	io::IFileSystem* const& fileSystem = w.FileSystem;
	scene::CSceneManager* scene = new scene::CSceneManager(w.Driver, fileSystem, nullptr, nullptr, nullptr);
	collada::CRootSceneNode* root =
		collada::CColladaDatabase::constructScene(w.Driver, "benchscene/meshes1000.bdae", &w.Factory);
	if (!root)
		std::abort();
	scene->getRootSceneNode()->addChild(root);
	// The scene manager's tree now holds the model, so the reference from constructScene can go;
	// the camera is handed over the same way below.
	root->drop();
	scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, core::vector3d<f32>(0, 0, -60),
																  core::vector3d<f32>(0, 0, 0), false);
	scene->getRootSceneNode()->addChild(camera);
	scene->setActiveCamera(camera);
	camera->drop();
	// One full frame ahead of the loop keeps first-frame work out of the measurements.
	scene->update(16.0f, false);
	scene->drawAll();
	// Drawing from an empty start registers nothing and empties the lists of the frame.
	scene::CEmptySceneNode* nothing = new scene::CEmptySceneNode();
	camera->onRegisterSceneNode();
	for (auto _ : state)
	{
		const auto t0 = std::chrono::steady_clock::now();
		scene->registerSceneNodes(scene->getRootSceneNode());
		const auto t1 = std::chrono::steady_clock::now();
		// Sits after t1, so it is not timed, yet it is needed: without it the entries of one round
		// would still be listed when the next one registers.
		scene->drawAll(nothing);
		state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
	}
	// One more untimed round, so that the "calls" parameter read below belongs to a full
	// registration followed by its draw.
	scene->registerSceneNodes(scene->getRootSceneNode());
	scene->drawAll(nothing);
	state.counters["entries"] = scene->getParameters()->getInt("calls");
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
	nothing->drop();
	scene->drop();
}
// Manual time makes the library use the t0 to t1 span given to SetIterationTime. Wall time would
// also include the drawAll that empties the lists.
BENCHMARK(BM_RegisterFrameOf1000MeshNodes)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
