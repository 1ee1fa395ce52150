// Model files whose records would cost or keep too much: node arrays that share their
// records, records that live in removable chunks, releasing chunks by mask, a camera aimed
// at its own ancestor, a mesh buffer without a material, and attributes without a list.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "SceneFixtures.h"
#include "collada/resource/CCameraSceneNode.h"
#include "collada/resource/CMesh.h"
#include "collada/resource/CMeshSceneNode.h"
#include "collada/resource/CResFile.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CMeshBuffer.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CNullDriver.h"

namespace
{
namespace modelrecordlimits {

using namespace pelune;
using namespace pelune::collada;

// Checks how the loader, meshes and mesh nodes treat model records that are shared, removable or
// incomplete. The suite builds its model files once, patching the ladder file's bytes afterwards,
// and each test opens what it needs through CColladaDatabase, either as a bare database or as a
// constructed scene. Outcomes are read from returned objects, captured log messages and the draw
// count of a null driver. Engine objects are made afresh for each test and dropped users first, so
// the driver and file system outlast the scene and manager built on them.
typedef core::vector3d<f32> v3;

class CDrawCountingDriver : public video::CNullDriver
{
public:
	CDrawCountingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) {}
	u32 drawImpl(const boost::intrusive_ptr<video::CVertexStreams>&, const video::CPrimitiveStream&,
				 video::CDriverBinding**) override
	{
		++Draws;
		return 0;
	}
	u32 Draws = 0;
};

const char* const Rest = "rotation=\"0 0 0 1\" scale=\"1 1 1\"";

//! Two nodes a level, "a" with the next level as children and "b" with one leaf "c".
std::string ladderNodes(int level, int depth)
{
	// The translation doubles as a search key for nodeAt: x is the level and y is 111 for "a", 222
	// for "b" and 333 for "c", so each key names one record.
	const std::string l = std::to_string(level);
	std::string a = "<SNode id=\"a" + l + "\" translation=\"" + l + " 111 0\" " + Rest + ">";
	// Recursion stops at level == depth, whose "a" has no children, so levels run from 0 to depth
	// inclusive.
	if (level < depth)
		a += "<children>" + ladderNodes(level + 1, depth) + "</children>";
	std::string b = "<SNode id=\"b" + l + "\" translation=\"" + l + " 222 0\" " + Rest + "><children><SNode id=\"c" + l +
					"\" translation=\"" + l + " 333 0\" " + Rest + "/></children></SNode>";
	return a + "</SNode>" + b;
}

//! Byte position of the node record whose translation is (x, y, 0).
size_t nodeAt(const std::vector<unsigned char>& bytes, f32 x, f32 y)
{
	const f32 key[3] = {x, y, 0.0f};
	// The translation sits 12 bytes into its record, so starting at 12 keeps i - 12 from wrapping
	// below zero. Comparing raw bytes works because the keys are small whole numbers, which f32
	// holds exactly.
	for (size_t i = 12; i + sizeof(key) <= bytes.size(); i += 4)
		if (std::memcmp(&bytes[i], key, sizeof(key)) == 0)
			return i - 12;
	// Zero means not found, which is why the caller asserts that both positions are nonzero.
	return 0;
}

// Children of a node record: the count at 56, the reference at 60.
const size_t ChildCount = 56;
const size_t ChildArray = 60;

//! The ladder with every "b" made to share the children of the "a" beside it: each level
//! then reaches the next level's two records twice.
void shareLadderArrays(const std::string& file, int depth)
{
	std::vector<unsigned char> bytes = modeltest::readBytes(file);
	// The level at depth itself is left out because its "a" has no child array to share.
	for (int level = 0; level < depth; ++level)
	{
		const size_t a = nodeAt(bytes, static_cast<f32>(level), 111.0f);
		const size_t b = nodeAt(bytes, static_cast<f32>(level), 222.0f);
		ASSERT_TRUE(a && b) << level;
		// The shared array holds the next level's "a" and "b", so the count of 1 that "b" had for
		// its leaf must become 2 along with the copied reference.
		const u32 two = 2;
		std::memcpy(&bytes[b + ChildCount], &two, 4);
		std::memcpy(&bytes[b + ChildArray], &bytes[a + ChildArray], 4);
	}
	modeltest::writeBytes(file, bytes);
}

u32 countTree(const scene::ISceneNode* node)
{
	u32 count = 1;
	for (const scene::ISceneNode* child : node->getChildren())
		count += countTree(child);
	return count;
}

std::string chunked(std::string xml)
{
	const std::string plain = "<blob type=\"f32\">";
	// The search can resume at the same position because the replacement text no longer contains
	// the plain tag. Blobs of other types stay as they are.
	for (size_t at = xml.find(plain); at != std::string::npos; at = xml.find(plain, at))
		xml.replace(at, plain.size(), "<blob type=\"f32\" chunk=\"1\">");
	return xml;
}

// If a level and all below it unfold to T nodes, the level above unfolds to 2 + 2T, as both of its
// nodes reach the same pair. The last level has 3, so the totals go 3, 8, 18, 38 and so on, up to
// 5118 at level 0 for a depth of 10.
const int LadderDepth = 10;

class ModelRecordLimits : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		using scenetest::modelXml;
		using scenetest::ownName;
		ASSERT_TRUE(modeltest::buildModel(ownName("ladder"), modelXml("", ladderNodes(0, LadderDepth))));
		// Nested text gives each node its own children, so the sharing has to be written into the
		// finished file's bytes.
		shareLadderArrays(modeltest::onDisk(ownName("ladder") + ".bdae"), LadderDepth);
		ASSERT_TRUE(modeltest::buildModel(
			ownName("chunkedevents"),
			modelXml("<events><SEvents encoding=\"4\" keyCount=\"1\"><keys><blob type=\"s32\" chunk=\"1\">5</blob></keys>"
					 "<nameLists><SEventNames><names><SText value=\"hit\"/></names></SEventNames></nameLists>"
					 "</SEvents></events>",
					 "")));
		// Only the scales lie in chunk 1 and the offsets do not, so a single such array has to be
		// enough to refuse the file.
		ASSERT_TRUE(modeltest::buildModel(
			ownName("chunkedscales"),
			modelXml("<animations><SAnimation id=\"move\"><channels><SChannel target=\"n\" kind=\"1\"/></channels>"
					 "<offsetScale><SOffsetScale encoding=\"1\"><scales><blob type=\"f32\" chunk=\"1\">0.5</blob>"
					 "</scales><offsets><blob type=\"f32\">1</blob></offsets></SOffsetScale></offsetScale>"
					 "</SAnimation></animations>",
					 "")));
		ASSERT_TRUE(modeltest::buildModel(
			ownName("chunkedgeometry"),
			modelXml("<geometries>" + chunked(scenetest::geometryXml("rock", 1)) + "</geometries>", "")));
		// The camera is instanced inside "holder" and also targets "holder", so a counted
		// reference to the target would form a cycle.
		ASSERT_TRUE(modeltest::buildModel(
			ownName("aimedup"),
			modelXml("<cameras><SCamera id=\"cam\" fov=\"1\" aspect=\"1.5\" near=\"1\" far=\"100\" target=\"#holder\"/>"
					 "</cameras>",
					 std::string("<SNode id=\"holder\" ") + Rest +
						 "><instances><SInstanceEntry kind=\"1\"><instance><SInstanceUrl url=\"#cam\"/></instance>"
						 "</SInstanceEntry></instances></SNode>")));
		ASSERT_TRUE(modeltest::buildModel(
			ownName("twobuffers"), modelXml("<geometries>" + scenetest::geometryXml("tri2", 2) + "</geometries>", "")));
	}
	static void TearDownTestSuite()
	{
		for (const char* name : {"ladder", "chunkedevents", "chunkedscales", "chunkedgeometry", "aimedup", "twobuffers"})
			modeltest::removeModel(scenetest::ownName(name));
	}
	void SetUp() override
	{
		ASSERT_EQ(0, chdir(KV_BINARY_DIR));
		pelune::init();
		FileSystem = io::createFileSystem();
		Driver = new CDrawCountingDriver();
		Manager = new CResFileManager(FileSystem, Driver);
		Scene = new scenetest::CRecordingSceneManager(Driver, FileSystem);
	}
	void TearDown() override
	{
		Scene->drop();
		Manager->drop();
		CResFileManager::resetStatics();
		Driver->drop();
		FileSystem->drop();
		pelune::exit();
	}
	static std::string path(const char* name)
	{
		return modeltest::enginePath(scenetest::ownName(name) + ".bdae");
	}

	scenetest::CPlainMaterialFactory Factory;
	io::IFileSystem* FileSystem = nullptr;
	CDrawCountingDriver* Driver = nullptr;
	CResFileManager* Manager = nullptr;
	scenetest::CRecordingSceneManager* Scene = nullptr;
};

TEST_F(ModelRecordLimits, NodeArraysThatShareTheirRecordsRefuseTheFile)
{
	test::LogCapture log;
	CRootSceneNode* root = CColladaDatabase::constructScene(Driver, path("ladder").c_str(), false, &Factory);
	// Walked in full at every level, the ladder of ten levels builds over five thousand nodes.
	EXPECT_EQ(nullptr, root) << "nodes built: " << (root ? countTree(root) - 1 : 0);
	EXPECT_TRUE(log.contains("node record reached twice", ELL_ERROR));
	if (root)
		root->drop();
}

TEST_F(ModelRecordLimits, RecordsKeptAfterLoadingMayNotLieInRemovableChunks)
{
	for (const char* name : {"chunkedevents", "chunkedscales"})
	{
		// A fresh capture for each file keeps the first file's message from satisfying the second
		// file's check.
		test::LogCapture log;
		CColladaDatabase db(path(name).c_str(), &Factory);
		EXPECT_EQ(nullptr, db.getFile()) << name;
		EXPECT_TRUE(log.contains("a record in a removable chunk", ELL_ERROR)) << name;
	}
}

TEST_F(ModelRecordLimits, ChunksStayWhileBuffersOutsideTheMaskReadThem)
{
	CColladaDatabase db(path("chunkedgeometry").c_str(), &Factory);
	ASSERT_NE(nullptr, db.getFile());
	const SBufferConfig client = {video::EBU_CLIENT, 0, 0};
	boost::intrusive_ptr<CMesh> mesh(new CMesh(db, Driver, *db.getGeometry("rock"), client, client, false));
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	video::IBuffer* vertices = mesh->getMeshBuffer(0)->VertexStreams->getStreams()[0].Buffer.get();
	ASSERT_TRUE(vertices && vertices->getData());
	const f32 expected[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
	{
		test::LogCapture log;
		// Skins only: the geometry's buffers still read the chunks.
		db.getFile()->releaseRemovableBuffer(2);
		EXPECT_TRUE(log.contains("Removable chunks kept", ELL_WARNING));
		EXPECT_EQ(0, std::memcmp(vertices->getData(), expected, sizeof(expected)));
	}
	test::LogCapture log;
	// Mask 3 adds bit 0 to the skins' bit 1, so the chunks the geometry reads are now covered and
	// may go. The vertex values must still be readable afterwards.
	db.getFile()->releaseRemovableBuffer(3);
	EXPECT_FALSE(log.contains("Removable chunks kept", ELL_WARNING));
	EXPECT_TRUE(log.contains("Buffer released is not in VRAM", ELL_WARNING));
	ASSERT_TRUE(vertices->getData());
	EXPECT_EQ(0, std::memcmp(vertices->getData(), expected, sizeof(expected)));
}

TEST_F(ModelRecordLimits, CameraAimedAtItsAncestorDoesNotHoldIt)
{
	CRootSceneNode* root = CColladaDatabase::constructScene(Driver, path("aimedup").c_str(), false, &Factory);
	ASSERT_NE(nullptr, root);
	scene::ISceneNode* holder = root->getSceneNodeFromUID("holder");
	ASSERT_NE(nullptr, holder);
	ASSERT_EQ(1u, holder->getChildren().size());
	CCameraSceneNode* camera = dynamic_cast<CCameraSceneNode*>(holder->getChildren().front());
	ASSERT_NE(nullptr, camera);
	EXPECT_EQ(holder, camera->getTargetNode());
	// Only its parent holds it, so the tree goes with the root.
	EXPECT_EQ(1, holder->getReferenceCount());
	// The extra reference keeps the camera alive through remove(), which takes it from its parent;
	// without it the next check could read a destroyed node.
	camera->grab();
	camera->remove();
	EXPECT_EQ(nullptr, camera->getTargetNode());
	camera->drop();
	root->drop();
}

TEST_F(ModelRecordLimits, ABufferWithoutAMaterialIsNotDrawn)
{
	CColladaDatabase db(path("twobuffers").c_str(), &Factory);
	ASSERT_NE(nullptr, db.getFile());
	const SBufferConfig usage = {4, 0, 0};
	boost::intrusive_ptr<CMesh> mesh(new CMesh(db, Driver, *db.getGeometry("tri2"), usage, usage, false));
	// Only buffer 1 gets a material. The pointer handed to render is the buffer index plus one, so
	// 1 asks for buffer 0 and must draw nothing, while 2 draws buffer 1.
	mesh->setMaterial(1, scenetest::makeMaterial(Driver, false), nullptr);
	CMeshSceneNode* node = new CMeshSceneNode(mesh.get(), nullptr, -1, v3(0, 0, 0), core::quaternion(), v3(1, 1, 1));
	Scene->getRootSceneNode()->addChild(node);
	node->drop();
	node->render(reinterpret_cast<void*>(1));
	EXPECT_EQ(0u, Driver->Draws);
	node->render(reinterpret_cast<void*>(2));
	EXPECT_EQ(1u, Driver->Draws);
}

TEST_F(ModelRecordLimits, RootAttributesWithoutAListAreIgnored)
{
	CColladaDatabase db(path("twobuffers").c_str(), &Factory);
	ASSERT_NE(nullptr, db.getFile());
	CRootSceneNode* root = new CRootSceneNode(db);
	// There is no value to compare here: the test passes when both calls return normally on a null
	// list.
	root->serializeAttributes(nullptr);
	root->deserializeAttributes(nullptr);
	root->drop();
}

} // namespace modelrecordlimits
} // namespace
