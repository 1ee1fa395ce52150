// Terrains from ImageMagick height maps, held against numpy's reading of the same images:
// grid, heights, normals, smoothing, index sizes, patches and their level of detail.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/CAttributes.h"
#include "core/io/IReadFile.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CTerrainSceneNode.h"
#include "scene/STerrainVertexAccess.h"
#include "tests/scene/ClassicNodesTestDriver.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"

namespace
{
namespace terrain {

using namespace pelune;
using namespace pelune::scene;

typedef core::vector3d<f32> v3;

// The vertex parts each terrain is built with; the tests read positions and normals back through
// STerrainVertexAccess.
const u32 TerrainMask = video::EVAM_POSITION | video::EVAM_TEXCOORD0 | video::EVAM_NORMAL | video::EVAM_COLOR0;

//! The height maps and numpy's heights, made once per test process.
const test::OwnFolder& terrainFixtures()
{
	// Declared before made, because the command that fills the folder needs its path.
	static const test::OwnFolder folder(KV_BINARY_DIR "/fixtures/terrain_maps");
	// A static local, so the script runs on the first call only. Its result is checked on each
	// call, so every test that needs the maps reports a failed script.
	static const bool made = std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/terrain_heightmaps.py " +
											 folder.path())
											 .c_str()) == 0;
	EXPECT_TRUE(made);
	return folder;
}

// Reads n * n raw 4-byte floats, row by row: the height of row r and column c is at r * n + c.
std::vector<f32> numpyHeights(const std::string& name, u32 n)
{
	std::vector<f32> out(n * n);
	std::ifstream in(terrainFixtures().file(name + ".f32"), std::ios::binary);
	in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * 4));
	// A file shorter than n * n floats makes the read fail, so a wrong n is caught here when it is
	// too large.
	EXPECT_TRUE(in.good()) << name;
	return out;
}

//! The whole file as a read file of its own.
io::IReadFile* terrainOpenFixture(const char* image)
{
	const std::string path = terrainFixtures().file(image);
	// Opened at its end so that tellg() gives the size; the position has to go back to 0 before
	// reading.
	std::ifstream in(path, std::ios::binary | std::ios::ate);
	EXPECT_TRUE(in.good()) << path;
	// Callers must expect null. The terrain's loader refuses a null file, so load() then returns
	// false.
	if (!in.good())
		return nullptr;
	const long size = static_cast<long>(in.tellg());
	char* bytes = new char[size];
	in.seekg(0);
	in.read(bytes, size);
	// The last argument hands the array to the read file, which is why it is not deleted here.
	return io::createMemoryReadFile(bytes, size, path.c_str(), true);
}

// Fixture with a recording scene manager whose root node owns the terrains and cameras. Tests load
// a map into a terrain, and those about levels and drawing then set a camera and call drawAll(),
// which picks the levels and writes the indices.
class Terrain : public test::NullDriverFixture<test::ClassicNodesTestDriver>
{
protected:
	void SetUp() override
	{
		test::NullDriverFixture<test::ClassicNodesTestDriver>::SetUp();
		Log.reset(new test::LogCapture());
		Manager = new test::RecordingSceneManager(Driver);
	}
	void TearDown() override
	{
		Manager->drop();
		Log.reset();
		test::NullDriverFixture<test::ClassicNodesTestDriver>::TearDown();
	}
	// Returns a borrowed pointer, as the root node holds the reference. The node has no file
	// system, so maps reach it only as open files through load().
	CTerrainSceneNode* terrain(E_TERRAIN_PATCH_SIZE patch = ETPS_17, s32 maxLOD = 5, const v3& scale = v3(1, 1, 1))
	{
		io::IFileSystem* noFiles = nullptr;
		CTerrainSceneNode* node =
			new CTerrainSceneNode(noFiles, -1, TerrainMask, maxLOD, patch, v3(0, 0, 0), core::quaternion(), scale);
		Manager->getRootSceneNode()->addChild(node);
		node->drop();
		return node;
	}
	bool load(CTerrainSceneNode* node, const char* image, s32 smooth = 0)
	{
		io::IReadFile* file = terrainOpenFixture(image);
		const bool loaded = node->loadHeightMap(file, video::SColor(255, 200, 100, 50), smooth);
		// The file may be null, and the node does not need it after loading, whether that worked
		// or not.
		if (file)
			file->drop();
		return loaded;
	}
	// Makes the new camera the active one and updates its absolute position, since drawing may
	// follow without any other update.
	CCameraSceneNode* look(const v3& from, const v3& at)
	{
		CCameraSceneNode* camera = new CCameraSceneNode(-1, from, at, false);
		Manager->getRootSceneNode()->addChild(camera);
		Manager->setActiveCamera(camera);
		camera->drop();
		camera->updateAbsolutePosition(false);
		return camera;
	}

	std::unique_ptr<test::LogCapture> Log;
	test::RecordingSceneManager* Manager = nullptr;
};

TEST_F(Terrain, A257GradientHasSixteenPatchesWideIndicesAndNumpysHeights)
{
	CTerrainSceneNode* node = terrain();
	ASSERT_TRUE(load(node, "gradient257.png"));
	const CTerrainSceneNode::STerrainData& data = node->getTerrainData();
	EXPECT_EQ(257, data.Size);
	// Patches per side, not in total: 256 cells / 16 cells per patch = 16.
	EXPECT_EQ(16, data.PatchCount);
	// Five levels were asked for, but a patch of 16 cells has only four: 16, 8, 4 and 2 cells a
	// side.
	EXPECT_EQ(4, data.MaxLOD);
	const video::CPrimitiveStream& p = node->getRenderBuffer()->PrimitiveStream;
	// 257 * 257 = 66049 vertices are more than 16-bit indices can address.
	EXPECT_EQ(video::EIT_32BIT, p.IndexType);
	EXPECT_EQ(66049u, p.VertexEnd);
	// Room for every patch at full detail: 16 * 16 patches of 16 * 16 cells with two triangles
	// each.
	EXPECT_EQ(16u * 16 * 16 * 16 * 6, p.IndexCount);
	EXPECT_TRUE(Log->contains("Generated terrain data (257x257) in "));

	const std::vector<f32> expected = numpyHeights("gradient257", 257);
	// X runs along the rows of the image and Z along its columns. Both loops stop before 256, as
	// the last row and column start no cell.
	for (u32 r = 0; r < 256; r += 5)
		for (u32 c = 0; c < 256; c += 3)
			ASSERT_NEAR(expected[r * 257 + c], node->getHeight(static_cast<f32>(r), static_cast<f32>(c)), 1e-3f)
				<< r << "," << c;
	// Between vertices the height lies on the cell's triangles.
	const f32 h00 = expected[10 * 257 + 20], h01 = expected[10 * 257 + 21], h11 = expected[11 * 257 + 21];
	// The point is 0.25 into the cell along X and 0.5 along Z. With Z the larger it lies on the
	// triangle of h00, h01 and h11: half the step from h00 to h01, then a quarter of the step from
	// h01 to h11.
	EXPECT_NEAR(h00 + (h11 - h01) * 0.25f + (h01 - h00) * 0.5f, node->getHeight(10.25f, 20.5f), 1e-3f);
}

TEST_F(Terrain, A129PlasmaKeepsShortIndicesAndNumpysHeights)
{
	CTerrainSceneNode* node = terrain();
	ASSERT_TRUE(load(node, "plasma129.png"));
	// 129 * 129 = 16641 vertices fit 16-bit indices, and 128 / 16 gives the 8 patches per side
	// below.
	EXPECT_EQ(video::EIT_16BIT, node->getRenderBuffer()->PrimitiveStream.IndexType);
	EXPECT_EQ(16641u, node->getRenderBuffer()->VertexStreams->getVertexCount());
	EXPECT_EQ(8, node->getTerrainData().PatchCount);
	const std::vector<f32> expected = numpyHeights("plasma129", 129);
	STerrainVertexAccess base(*node->getMesh()->getMeshBuffer(0));
	for (u32 v = 0; v < 129 * 129; ++v)
		ASSERT_NEAR(expected[v], base.position(v).Y, 1e-3f) << v;
	// Vertex 128 * 129 + 5 is row 128 and column 5, which become X and Z.
	EXPECT_EQ(v3(128, base.position(128 * 129 + 5).Y, 5), base.position(128 * 129 + 5));
}

TEST_F(Terrain, HeightsOffTheCellsAreOutside)
{
	CTerrainSceneNode* node = terrain();
	ASSERT_TRUE(load(node, "plasma129.png"));
	// A cell includes its lower edge but not its upper one. With 128 cells a side, 128 itself is
	// already outside while 127.9 still has a height.
	const f32 points[][2] = {{128.0f, 5.0f}, {5.0f, 128.0f}, {128.5f, 0.0f}, {-0.01f, 3.0f}, {3.0f, -1.0f}};
	for (const auto& p : points)
		EXPECT_EQ(CTerrainSceneNode::OutsideHeight, node->getHeight(p[0], p[1])) << p[0] << "," << p[1];
	EXPECT_NE(CTerrainSceneNode::OutsideHeight, node->getHeight(127.9f, 127.9f));
}

TEST_F(Terrain, ScaleAndPositionMoveTheHeights)
{
	CTerrainSceneNode* node = terrain();
	ASSERT_TRUE(load(node, "plasma129.png"));
	// Taken before the scale and position change, as getHeight() works in the moved terrain's
	// coordinates afterwards.
	const f32 h = node->getHeight(30, 40);
	node->setScale(v3(2, 0.5f, 4));
	node->setPosition(v3(100, 7, -50));
	// Row 30 goes to 30 * 2 + 100 = 160 and column 40 to 40 * 4 - 50 = 110. The height is halved
	// and then raised by 7.
	EXPECT_NEAR(7 + 0.5f * h, node->getHeight(100 + 60, -50 + 160), 1e-3f);
	// The render buffer holds the vertices with scale and position applied, unlike the mesh buffer
	// read elsewhere as the base.
	STerrainVertexAccess render(*node->getRenderBuffer());
	const v3 p = render.position(30 * 129 + 40);
	EXPECT_NEAR(160.0f, p.X, 1e-3f);
	EXPECT_NEAR(110.0f, p.Z, 1e-3f);
}

TEST_F(Terrain, OneSmoothingPassOnThreeByThreeChangesOnlyTheCentre)
{
	CTerrainSceneNode* node = terrain(ETPS_9);
	ASSERT_TRUE(load(node, "smooth3.png", 1));
	const std::vector<f32> before = numpyHeights("smooth3", 3);
	EXPECT_FLOAT_EQ(77.0f, before[4]);
	STerrainVertexAccess base(*node->getMesh()->getMeshBuffer(0));
	// The centre is the only vertex with neighbours on every side, so it alone is smoothed, from
	// 77 to 5. Border heights stay as loaded.
	for (u32 v = 0; v < 9; ++v)
		EXPECT_NEAR(v == 4 ? 5.0f : before[v], base.position(v).Y, 1e-4f) << v;
}

TEST_F(Terrain, AFlatMapHasUpwardNormalsEverywhere)
{
	CTerrainSceneNode* node = terrain();
	ASSERT_TRUE(load(node, "flat33.png"));
	STerrainVertexAccess base(*node->getMesh()->getMeshBuffer(0));
	// Covers the border vertices too, which touch fewer triangles and still need normals of length
	// one.
	for (u32 v = 0; v < 33 * 33; ++v)
	{
		const v3 n = base.normal(v);
		ASSERT_NEAR(0.0f, n.X, 1e-6f) << v;
		ASSERT_NEAR(1.0f, n.Y, 1e-6f) << v;
		ASSERT_NEAR(0.0f, n.Z, 1e-6f) << v;
	}
}

TEST_F(Terrain, MapsTooSmallOrNotSquareAreRefused)
{
	// One map is below 2x2 and the other is not square. A refused first load leaves the terrain
	// empty, with size 0 and no patches.
	for (const char* image : {"one1.png", "wide4x3.png"})
	{
		CTerrainSceneNode* node = terrain();
		EXPECT_FALSE(load(node, image)) << image;
		EXPECT_EQ(0, node->getTerrainData().Size) << image;
		EXPECT_TRUE(node->getTerrainData().Patches.empty()) << image;
	}
	EXPECT_TRUE(Log->contains("a terrain needs a square of at least 2x2 pixels", ELL_WARNING));
	CTerrainSceneNode* node = terrain();
	EXPECT_FALSE(node->loadHeightMap(nullptr, video::SColor(255, 255, 255, 255), 0));
	EXPECT_FALSE(node->loadHeightMapRAW(nullptr, 16, video::SColor(255, 255, 255, 255), 0));
}

TEST_F(Terrain, AMapPastTheBudgetIsRefusedBeforeAnyVertexIsMade)
{
	struct SCase
	{
		const char* Image;
		E_TERRAIN_PATCH_SIZE Patch;
		// The counts follow from the map and the patch size: 2048 * 2048 = 4194304 vertices, and
		// 2047 / 128 rounds down to 15 patches a side, 225 in all. For 1025 with 8 cells a patch
		// it is 1024 / 8 = 128 a side, 16384 in all.
		const char* What;
	} cases[] = {
		{"flat2048.png", ETPS_129, "4194304 vertices in 225 patches"},
		{"flat1025.png", ETPS_9, "1050625 vertices in 16384 patches"},
	};
	for (const SCase& c : cases)
	{
		// A terrain already built stays as it was.
		CTerrainSceneNode* node = terrain(c.Patch);
		// Builds a valid terrain first, so that the refused load has something it could damage.
		ASSERT_TRUE(load(node, "plasma129.png"));
		const u32 vertices = node->getMesh()->getMeshBuffer(0)->VertexStreams->getVertexCount();
		EXPECT_EQ(129u * 129u, vertices);
		// Clears the first load's messages, so the text checked below comes from the refused one.
		Log->clear();
		EXPECT_FALSE(load(node, c.Image)) << c.Image;
		EXPECT_TRUE(Log->contains(std::string("would make ") + c.What, ELL_WARNING)) << Log->text();
		// The size and both vertex buffers must still be those of the 129 map; changing any of
		// them before the check would leave them out of step.
		EXPECT_EQ(129, node->getTerrainData().Size) << c.Image;
		EXPECT_EQ(vertices, node->getMesh()->getMeshBuffer(0)->VertexStreams->getVertexCount()) << c.Image;
		EXPECT_EQ(vertices, node->getRenderBuffer()->VertexStreams->getVertexCount()) << c.Image;
	}
}

TEST_F(Terrain, AMapSmallerThanAPatchIsDrawnAsOnePatchOfItsOwn)
{
	// The largest power-of-two patch that fits the map, with no more levels than it has.
	struct SCase
	{
		const char* Image;
		E_TERRAIN_PATCH_SIZE Patch;
		s32 Cells;
		s32 Levels;
		u32 Patches;
	} cases[] = {
		{"flat33.png", ETPS_65, 32, 5, 1},
		{"flat33.png", ETPS_129, 32, 5, 1},
		{"smooth3.png", ETPS_17, 2, 1, 1},
		{"flat33.png", ETPS_9, 8, 3, 16},
	};
	for (const SCase& c : cases)
	{
		CTerrainSceneNode* node = terrain(c.Patch, 7);
		ASSERT_TRUE(load(node, c.Image)) << c.Image << " " << c.Patch;
		const CTerrainSceneNode::STerrainData& data = node->getTerrainData();
		EXPECT_EQ(c.Patches, data.Patches.size()) << c.Image << " " << c.Patch;
		EXPECT_EQ(c.Cells, data.CalcPatchSize) << c.Image << " " << c.Patch;
		EXPECT_EQ(c.Levels, data.MaxLOD) << c.Image << " " << c.Patch;
		node->setMaterial(video::CMaterial::allocate(test::makeRenderer(Driver, "ground", false, false)));
		look(v3(-20, 120, -20), v3(2, 50, 2));
		Manager->drawAll();
		std::vector<s32> lods;
		node->getCurrentLODOfPatches(lods);
		s32 expected = 0;
		for (s32 lod : lods)
		{
			EXPECT_LT(lod, c.Levels) << c.Image << " " << c.Patch;
			// A patch at level l has cells >> l cells a side and 6 indices per cell; 32 cells at
			// level 1 give 16 * 16 * 6 = 1536. Level -1 marks a patch that is not drawn and adds
			// nothing.
			if (lod >= 0)
				expected += (c.Cells >> lod) * (c.Cells >> lod) * 6;
		}
		EXPECT_GT(expected, 0) << c.Image << " " << c.Patch << ": it draws";
		EXPECT_EQ(expected, node->getIndicesToRender()) << c.Image << " " << c.Patch;
		// Otherwise the terrain would be drawn again with the next case's.
		node->remove();
	}
}

TEST_F(Terrain, AFinerPatchSnapsItsEdgeToACoarserNeighbour)
{
	CTerrainSceneNode* node = terrain();
	ASSERT_TRUE(load(node, "plasma129.png"));
	node->setCurrentLODOfPatches(0);
	// Level 1 takes steps of 2 vertices and level 2 steps of 4. The two patches share column 16,
	// where the finer one would otherwise have vertices the coarser one lacks, leaving cracks.
	node->setLODOfPatch(0, 0, 1);
	node->setLODOfPatch(0, 1, 2);
	std::vector<u32> fine, coarse;
	// A level of -1 asks for the patch's current one. Snapping moves indices but removes none, so
	// the count is still that of 8 * 8 cells.
	const s32 written = node->getIndicesForPatch(fine, 0, 0, -1);
	EXPECT_EQ(8 * 8 * 6, written);
	ASSERT_EQ(4 * 4 * 6, node->getIndicesForPatch(coarse, 0, 1, -1));
	std::set<u32> fineEdge, coarseEdge;
	for (s32 i = 0; i < written; ++i)
		if (fine[i] % 129 == 16)
		{
			EXPECT_EQ(0u, (fine[i] / 129) % 4) << fine[i] / 129;
			fineEdge.insert(fine[i]);
		}
	for (s32 i = 0; i < 4 * 4 * 6; ++i)
		if (coarse[i] % 129 == 16)
			coarseEdge.insert(coarse[i]);
	EXPECT_EQ(coarseEdge, fineEdge);
	// Every other edge of the fine patch borders patches of detail 0 and keeps its step.
	std::set<u32> rows;
	for (s32 i = 0; i < written; ++i)
		if (fine[i] % 129 == 0)
			rows.insert(fine[i] / 129);
	// Column 0 keeps the step of 2: rows 0, 2, and so on up to 16.
	EXPECT_EQ(9u, rows.size());
	std::vector<s32> lods;
	EXPECT_EQ(64, node->getCurrentLODOfPatches(lods));
	EXPECT_EQ(1, lods[0]);
	// Patches are listed with the second coordinate running fastest, so entry 1 is patch (0, 1).
	EXPECT_EQ(2, lods[1]);
}

TEST_F(Terrain, PatchIndexQueriesRefuseBadPatchesAndUndrawnOnes)
{
	CTerrainSceneNode* node = terrain();
	ASSERT_TRUE(load(node, "plasma129.png"));
	std::vector<u32> out;
	// Patches run from 0 to 7 on each axis and levels from 0 to 3. A value outside gives -1, while
	// -2 below means a valid patch that is not drawn at present.
	EXPECT_EQ(-1, node->getIndicesForPatch(out, 8, 0, 0));
	EXPECT_EQ(-1, node->getIndicesForPatch(out, 0, -1, 0));
	EXPECT_EQ(-1, node->getIndicesForPatch(out, 0, 0, 4));
	node->setLODOfPatch(2, 3, -1);
	EXPECT_EQ(-2, node->getIndicesForPatch(out, 2, 3, -1));
	// An explicit level is used even when the patch itself is marked as not drawn.
	EXPECT_EQ(16 * 16 * 6, node->getIndicesForPatch(out, 2, 3, 0));
	EXPECT_FALSE(node->overrideLODDistance(4, 10.0));
	EXPECT_TRUE(node->overrideLODDistance(3, 10.0));
	// The threshold is stored squared, so 10 becomes 100.
	EXPECT_DOUBLE_EQ(100.0, node->getTerrainData().LODDistanceThreshold[3]);
}

TEST_F(Terrain, LevelsFollowTheCameraAndSmallMovesKeepThem)
{
	CTerrainSceneNode* node = terrain(ETPS_17, 5, v3(1, 0.1f, 1));
	ASSERT_TRUE(load(node, "plasma129.png"));
	node->setMaterial(video::CMaterial::allocate(test::makeRenderer(Driver, "ground", false, false)));
	CCameraSceneNode* camera = look(v3(-10, 30, -10), v3(64, 0, 64));
	Manager->drawAll();
	std::vector<s32> lods;
	node->getCurrentLODOfPatches(lods);
	EXPECT_EQ(0, lods[0]);
	// Entry 63 is patch (7, 7), the corner farthest from the camera, and gets the coarsest of the
	// four levels.
	EXPECT_EQ(3, lods[63]);
	s32 expected = 0;
	for (s32 lod : lods)
		if (lod >= 0)
			expected += (16 >> lod) * (16 >> lod) * 6;
	EXPECT_EQ(expected, node->getIndicesToRender());
	EXPECT_EQ(static_cast<u32>(expected), node->getRenderBuffer()->PrimitiveStream.IndexCount);

	// A move of less than ten units along the view changes nothing, even with the levels reset
	// by hand.
	node->setCurrentLODOfPatches(2);
	// The camera moves by 3 on X and on Z, about 4.2 units. The later move to (10, 30, 10) is
	// about 24 units, enough to bring the nearest patch back to level 0.
	camera->setPosition(v3(-7, 30, -7));
	camera->updateAbsolutePosition(false);
	Manager->drawAll();
	node->getCurrentLODOfPatches(lods);
	EXPECT_EQ(2, lods[0]);
	camera->setPosition(v3(10, 30, 10));
	camera->updateAbsolutePosition(false);
	Manager->drawAll();
	node->getCurrentLODOfPatches(lods);
	EXPECT_EQ(0, lods[0]);
}

TEST_F(Terrain, PatchesOutsideTheViewAreNotDrawn)
{
	CTerrainSceneNode* node = terrain();
	ASSERT_TRUE(load(node, "plasma129.png"));
	node->setMaterial(video::CMaterial::allocate(test::makeRenderer(Driver, "ground", false, false)));
	// Low over the first row of patches, looking away from the rest.
	look(v3(-20, 60, 64), v3(-200, 60, 64));
	Manager->drawAll();
	std::vector<s32> lods;
	node->getCurrentLODOfPatches(lods);
	// The last patch lies behind the camera, which looks along negative X, so its level is -1.
	EXPECT_EQ(-1, lods[63]);
	s32 drawn = 0;
	for (s32 lod : lods)
		drawn += lod >= 0 ? 1 : 0;
	EXPECT_LT(drawn, 64);
	// Being partly or wholly out of view does not stop the node itself from registering for its
	// pass.
	bool registered = false;
	for (const auto& r : Manager->Registrations)
		registered = registered || (r.Node == node && r.Pass == ESNRP_AUTOMATIC && r.Data == 1);
	EXPECT_TRUE(registered);
}

TEST_F(Terrain, AttributesNameTheMapAndTheSameNameDoesNotReload)
{
	CTerrainSceneNode* node = terrain();
	ASSERT_TRUE(load(node, "plasma129.png"));
	io::CAttributes attributes;
	node->serializeAttributes(&attributes);
	const std::string name = attributes.getString("Heightmap").c_str();
	// The stored name contains the path of the opened file, so only the file name is looked for.
	EXPECT_NE(std::string::npos, name.find("plasma129.png"));
	EXPECT_FLOAT_EQ(1.0f, attributes.getFloat("TextureScale1"));
	// Drops the message of the first load, which would otherwise be found below.
	Log->clear();
	node->deserializeAttributes(&attributes);
	// Either message would mean that the node had tried to load the map again. Reading attributes
	// with an unchanged name must leave the built terrain as it is.
	EXPECT_FALSE(Log->contains("Generated terrain data"));
	EXPECT_FALSE(Log->contains("could not open heightmap"));
}

} // namespace terrain
} // namespace
