// A skinned glTF made by a python script (a bent arm of three joints) through kvmodel import
// and build: the engine's software skinning matches the script's numpy reference.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "ModelSceneFixture.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/CSkinnedMesh.h"
#include "collada/resource/CSkinnedMeshSceneNode.h"
#include "core/Initialization.h"
#include "core/io/IFileSystem.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/CNullDriver.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// The folder carries this test's own name, so its files stay apart from those of other tests.
// Set-up, both tests and tear-down all derive their paths from it.
std::string skinImportFolder() { return modeltest::onDisk(modeltest::ownName("skinimport")); }

//! The numbers of the script's line of that kind.
std::vector<f32> skinImportExpected(const std::string& path, const std::string& wanted)
{
	// A file that can't be opened fails the first getline, so the result is empty, just as when no
	// line has the wanted kind. The callers check the size before they index into the numbers.
	std::ifstream in(path);
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		std::string kind, name;
		words >> kind >> name;
		if (kind != wanted)
			continue;
		std::vector<f32> values;
		f32 v;
		// The first two words of the line, kind and name, are already consumed; reading stops at
		// the end of the line or at the first word that isn't a number.
		while (words >> v)
			values.push_back(v);
		return values;
	}
	return {};
}

//! Prepares buffer 0 for a draw and reads its first count positions.
std::vector<f32> skinImportPositions(IMesh& mesh, video::IVideoDriver* driver, u32 count)
{
	std::vector<f32> out;
	// Without EPBR_PROCESS_BUFFER in the answer there are no processed vertices to read, and the
	// empty result fails the caller's size check. After a successful prepare the order is map,
	// copy, unmap, release.
	if (!(mesh.onPrepareBufferForRendering(EPBS_RENDERING, driver, 0) & EPBR_PROCESS_BUFFER))
		return out;
	const video::SVertexStream* s = mesh.getMeshBuffer(0)->VertexStreams->getStream(video::EVA_POSITION);
	if (const u8* p = static_cast<const u8*>(s->mapBuffer<void>(video::EBRMA_READ)))
	{
		for (u32 v = 0; v < count; ++v)
		{
			f32 xyz[3];
			// Positions may be interleaved with other attributes, so each vertex is found by the
			// stride, and the 12 bytes of its three f32 are copied without relying on alignment.
			std::memcpy(xyz, p + v * s->Stride, 12);
			out.insert(out.end(), xyz, xyz + 3);
		}
		s->unmapBuffer();
	}
	mesh.releaseProcessBuffer(driver, 0);
	return out;
}

// Depth-first search for the first skinned node. The children of a skinned node are not searched,
// and a null result from one child lets the search go on with its siblings.
CSkinnedMesh* skinImportFind(scene::ISceneNode* node)
{
	if (CSkinnedMeshSceneNode* s = dynamic_cast<CSkinnedMeshSceneNode*>(node))
		return dynamic_cast<CSkinnedMesh*>(s->getColladaMesh());
	for (scene::ISceneNode* child : node->getChildren())
		if (CSkinnedMesh* found = skinImportFind(child))
			return found;
	return nullptr;
}

class KvmodelSkinImport : public modeltest::ModelSceneFixture
{
protected:
	static void SetUpTestSuite()
	{
		const std::string dir = skinImportFolder();
		// Each step reads what the one before wrote: the script makes arm.gltf and its .expect
		// file, import turns the glTF into XML, and build turns the XML into the arm.bdae that
		// both tests load.
		ASSERT_EQ(0, modeltest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/gltf_skinned_arm.py '" + dir + "'"));
		ASSERT_EQ(0, modeltest::runKvmodel("import '" + dir + "/arm.gltf' '" + dir + "/arm.xml'"));
		ASSERT_EQ(0, modeltest::runKvmodel("build '" + dir + "/arm.xml' '" + dir + "/arm.bdae'"));
	}
	static void TearDownTestSuite() { modeltest::run("rm -rf '" + skinImportFolder() + "'"); }
};

} // namespace

TEST_F(KvmodelSkinImport, SoftwareSkinningOfTheBentArmMatchesTheNumpyReference)
{
	const std::vector<f32> expected = skinImportExpected(skinImportFolder() + "/arm.gltf.expect", "skinned");
	// Ten vertices of three components each.
	ASSERT_EQ(30u, expected.size());
	Root = CColladaDatabase::constructScene(
		Driver, modeltest::enginePath(modeltest::ownName("skinimport") + "/arm.bdae").c_str(),
		&CColladaDatabase::DefaultFactory);
	ASSERT_NE(Root, nullptr);
	// The joints' absolute transforms have to be current before the mesh is animated and skinned
	// from them.
	Root->updateAbsolutePosition(true);
	CSkinnedMesh* mesh = skinImportFind(Root);
	ASSERT_NE(mesh, nullptr);
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	mesh->onAnimate(0);
	ASSERT_EQ(10u, mesh->getMeshBuffer(0)->PrimitiveStream.VertexEnd);
	const std::vector<f32> skinned = skinImportPositions(*mesh, Driver, 10);
	ASSERT_EQ(30u, skinned.size());
	for (u32 i = 0; i < 30; ++i)
		EXPECT_NEAR(expected[i], skinned[i], 1e-4f) << "vertex " << i / 3 << " component " << i % 3;
	// The joint boxes come along: the posed box spans the arm's reach, not a point.
	const core::aabbox3d<f32>& box = mesh->getBoundingBox();
	EXPECT_GT(box.MaxEdge.X - box.MinEdge.X, 0.5f);
	EXPECT_GT(box.MaxEdge.Y - box.MinEdge.Y, 0.5f);
}

TEST_F(KvmodelSkinImport, MorphTargetsBlendAtTheFilesDefaultWeight)
{
	const std::vector<f32> expected = skinImportExpected(skinImportFolder() + "/arm.gltf.expect", "morphed");
	ASSERT_EQ(9u, expected.size());
	Root = CColladaDatabase::constructScene(
		Driver, modeltest::enginePath(modeltest::ownName("skinimport") + "/arm.bdae").c_str(),
		&CColladaDatabase::DefaultFactory);
	ASSERT_NE(Root, nullptr);
	// The test sets no weight and animates nothing before reading the positions, so the blend can
	// only use the weight that came with the file.
	IMesh* morph = Root->getMorphingMesh("morph1");
	ASSERT_NE(morph, nullptr);
	const std::vector<f32> blended = skinImportPositions(*morph, Driver, 3);
	ASSERT_EQ(9u, blended.size());
	for (u32 i = 0; i < 9; ++i)
		EXPECT_NEAR(expected[i], blended[i], 1e-5f) << "vertex " << i / 3 << " component " << i % 3;
}
