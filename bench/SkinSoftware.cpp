// Software skinning: vertices skinned per second on the CPU at 1 to 4 influences a vertex,
// over a kvmodel-built strip of 20000 vertices on four joints, each pass into a fresh
// process buffer as a draw gets it.

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/CSkinnedMesh.h"
#include "collada/resource/CSkinnedMeshSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;

namespace
{

// Measures the CPU cost of skinning one mesh buffer, with a null driver so that no graphics work
// is mixed in. For each influence count, the code writes a model as XML, has kvmodel build it,
// loads it through the resource manager and searches the scene for its skinned mesh. The joints
// are posed once before timing; each iteration then animates, prepares buffer 0 and releases it.
// The resource manager must exist before the scene is constructed.
const unsigned SkinBenchVertices = 20000;

// Puts the document together from two long number lists, positions and influences, which one loop
// fills so that they stay in the same vertex order.
std::string skinBenchXml(unsigned k)
{
	std::ostringstream xml, positions, influences;
	for (unsigned v = 0; v < SkinBenchVertices; ++v)
	{
		// A flat grid of 200 columns and 100 rows, 0.01 apart. The last vertex, 19999, is at
		// (1.99, 0.99), inside the 2 by 1 bounding box written below.
		positions << (v % 200) * 0.01f << " " << (v / 200) * 0.01f << " 0 ";
		// Each vertex gets one joint word and then k weight words, so a record is 1 + k words
		// long; k = 3 gives 4. This must agree with weightsPerVertex below.
		influences << "0x03020100";
		for (unsigned i = 0; i < k; ++i)
			influences << (i == 0 ? " 0x3f000000" : " 0x3e2aaaab");
		influences << " ";
	}
	// valueCount counts floats, not vertices: 3 * 20000 = 60000. One triangle is enough for the
	// index list, as nothing is drawn; lastVertex is what makes the buffer span all the vertices.
	xml << "<bdae><SCollada version=\"0,0,0,773\" upAxis=\"1\"><geometries><SGeometry id=\"g\"><mesh>"
		   "<SMesh streamCount=\"1\" boundingBox=\"0 0 0 2 1 0\"><streams><SStreamEntry valueType=\"6\" "
		   "componentCount=\"3\" valueCount=\""
		<< 3 * SkinBenchVertices << "\"><values><blob type=\"f32\">" << positions.str()
		<< "</blob></values></SStreamEntry></streams><buffers><SMeshBuffer streamIndex=\"0 -1 -1 -1 -1 -1 -1 -1 -1 "
		   "-1 -1 -1 -1 -1 -1 -1 -1 -1\" lastVertex=\""
		<< SkinBenchVertices - 1
		<< "\" indexCount=\"3\"><indices><blob type=\"u16\">0 1 2</blob></indices></SMeshBuffer></buffers></SMesh>"
		   "</mesh></SGeometry></geometries><controllers><SController kind=\"0\" id=\"s\"><data><SSkin "
		   "matrixCount=\"4\" source=\"#g\" weightsPerVertex=\""
		<< k << "\" bindShapeMatrix=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"><inverseBindMatrices><blob type=\"f32\">";
	// Each joint below sits one unit along x from its parent, so joint j is undone by a shift of
	// -j; for the fourth joint that is -3. The matrix count must match matrixCount and the joint
	// list.
	for (int j = 0; j < 4; ++j)
		xml << "1 0 0 0 0 1 0 0 0 0 1 0 " << -j << " 0 0 1 ";
	// The joint names are in the order of the inverse bind matrices and match the scopeId values
	// of the nodes. Nodes a and b are rotated, so the pose differs from the bind pose.
	xml << "</blob></inverseBindMatrices><joints><SText value=\"a\"/><SText value=\"b\"/><SText value=\"c\"/>"
		   "<SText value=\"d\"/></joints><influences><blob type=\"x32\">"
		<< influences.str()
		<< "</blob></influences></SSkin></data></SController></controllers><visualScenes><SVisualScene id=\"vs\">"
		   "<nodes><SNode id=\"a\" scopeId=\"a\" rotation=\"0 0 0.2 0.98\" scale=\"1 1 1\"><children><SNode id=\"b\" "
		   "scopeId=\"b\" translation=\"1 0 0\" rotation=\"0 0 0.3 0.95\" scale=\"1 1 1\"><children><SNode id=\"c\" "
		   "scopeId=\"c\" translation=\"1 0 0\" rotation=\"0 0 0 1\" scale=\"1 1 1\"><children><SNode id=\"d\" "
		   "scopeId=\"d\" translation=\"1 0 0\" rotation=\"0 0 0 1\" scale=\"1 1 1\"/></children></SNode></children>"
		   "</SNode></children></SNode><SNode id=\"body\" rotation=\"0 0 0 1\" scale=\"1 1 1\"><instances>"
		   "<SInstanceEntry kind=\"2\"><instance><SInstanceGeometry url=\"#s\"/></instance></SInstanceEntry>"
		   "</instances></SNode></nodes></SVisualScene></visualScenes><scene><SInstanceEntry kind=\"6\"><instance>"
		   "<SInstanceUrl url=\"#vs\"/></instance></SInstanceEntry></scene></SCollada></bdae>";
	return xml.str();
}

//! The model with k influences, built once per k into the build tree's data folder.
std::string skinBenchModel(unsigned k)
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/data/benchskin";
	const std::string name = "skin" + std::to_string(k);
	const std::string xmlPath = dir + "/" + name + ".xml";
	if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0)
		std::abort();
	// Mode "w" replaces any earlier text, so a change to the generator takes effect without
	// deleting files.
	FILE* f = std::fopen(xmlPath.c_str(), "w");
	if (!f)
		std::abort();
	const std::string xml = skinBenchXml(k);
	std::fwrite(xml.data(), 1, xml.size(), f);
	// Closing flushes the buffered text, which has to be on disk before kvmodel reads it.
	std::fclose(f);
	const std::string build = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(KV_BINARY_DIR) + "/kvmodel' build '" +
							  xmlPath + "' '" + dir + "/" + name + ".bdae'";
	if (std::system(build.c_str()) != 0)
		std::abort();
	return "benchskin/" + name + ".bdae";
}

// Depth-first search for the first skinned mesh, or null if there is none. The search does not go
// below a skinned mesh node, even when its mesh is of another type. The node must not be null,
// which is why the caller tests root first.
collada::CSkinnedMesh* skinBenchFind(scene::ISceneNode* node)
{
	if (collada::CSkinnedMeshSceneNode* s = dynamic_cast<collada::CSkinnedMeshSceneNode*>(node))
		return dynamic_cast<collada::CSkinnedMesh*>(s->getColladaMesh());
	for (scene::ISceneNode* child : node->getChildren())
		if (collada::CSkinnedMesh* found = skinBenchFind(child))
			return found;
	return nullptr;
}

void SoftwareSkinning(benchmark::State& state)
{
	if (::chdir(KV_BINARY_DIR) != 0)
		std::abort();
	const unsigned k = static_cast<unsigned>(state.range(0));
	const std::string path = skinBenchModel(k);
	pelune::init();
	io::IFileSystem* files = io::createFileSystem();
	video::IVideoDriver* driver = video::createNullDriver(nullptr);
	collada::CResFileManager* manager = new collada::CResFileManager(files, driver);
	collada::CRootSceneNode* root =
		collada::CColladaDatabase::constructScene(driver, path.c_str(), &collada::CColladaDatabase::DefaultFactory);
	collada::CSkinnedMesh* mesh = root ? skinBenchFind(root) : nullptr;
	if (!mesh)
	{
		state.SkipWithError("the skinned model did not load");
		return;
	}
	// Works out the joint transforms once, outside the timing; the pose then stays the same for
	// the whole run.
	root->updateAbsolutePosition(true);
	for (auto _ : state)
	{
		mesh->onAnimate(0);
		benchmark::DoNotOptimize(mesh->onPrepareBufferForRendering(collada::EPBS_RENDERING, driver, 0));
		// Pairs with the prepare call above, so that a buffer is never held from one iteration
		// into the next.
		mesh->releaseProcessBuffer(driver, 0);
	}
	// Items are vertices: 100 iterations count as 2,000,000.
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SkinBenchVertices);
	state.counters["influences"] = k;
	// The scene goes first, then the manager, and last the driver and file system that the manager
	// was built on.
	root->drop();
	manager->drop();
	driver->drop();
	files->drop();
	pelune::exit();
}

// The argument is k itself, with both ends included.
BENCHMARK(SoftwareSkinning)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
