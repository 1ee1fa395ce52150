// Compiling scenes into batches on the null driver: the batch driver's recording and
// clustering, the batch mesh's sort and reserves, the batch node's lists and attributes,
// and baked batch files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/BatchUtilities.h"
#include "batch/CBatchDriver.h"
#include "batch/CSceneCompiler.h"
#include "batch/CBatchMesh.h"
#include "batch/CBatchSceneNode.h"
#include "batch/CGenericBaker.h"
#include "core/attributes/CAttributes.h"
#include "core/io/CMemoryReadFile.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/os.h"
#include "core/randomString.h"
#include "scene/CMesh.h"
#include "scene/CMeshBuffer.h"
#include "scene/CMeshSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IEndOfBatchCallback.h"
#include "scene/ISegmentCompileCallback.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "tests/batch/BatchShaderFixture.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IShaderManager.h"

using namespace pelune;
using namespace pelune::scene;

namespace
{

const u32 CompilePosition[] = {video::EVA_POSITION};

//! Counts the draws that reach the null driver.
class CCompileCountingDriver : public video::CNullDriver
{
public:
	// Passes no device, typed as IDevice*, and then fills the implementation data itself, so the
	// driver is ready as soon as it is constructed.
	CCompileCountingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) { initImplementationDependentData(); }
	// Draws nothing and returns 0; it adds the call and its index count to running totals. The
	// totals carry on from frame to frame, so a test that measures one frame sets them to 0 right
	// before drawAll.
	u32 drawImpl(const boost::intrusive_ptr<video::CVertexStreams>&, const video::CPrimitiveStream& p,
		video::CDriverBinding**) override
	{
		++Draws;
		Indices += p.IndexCount;
		// Keeps the address rather than a copy, because the map table test compares it with the
		// address of the table's first entry.
		DrawnMaps = getCurrentAttributeMap();
		return 0;
	}
	u32 Draws = 0;
	u32 Indices = 0;
	//! The attribute maps current at the last draw.
	const boost::intrusive_ptr<video::CVertexAttributeMap>* DrawnMaps = nullptr;
};

//! Positions (float3) and 16-bit triangle-list indices.
boost::intrusive_ptr<CMeshBuffer> compileGeometry(video::IVideoDriver* driver, const std::vector<f32>& xyz,
	const std::vector<u16>& indices, video::E_INDEX_TYPE indexType = video::EIT_16BIT,
	video::E_PRIMITIVE_TYPE type = video::EPT_TRIANGLES)
{
	// Builds a position-only mesh buffer in client memory. The primitive stream spans the whole
	// vertex array, including vertices that no index names.
	boost::intrusive_ptr<CMeshBuffer> mb(new CMeshBuffer());
	// Four bytes for each f32. The array is not deleted here; it goes to createBuffer below, and
	// the index array is handled the same way.
	u8* vertices = new u8[xyz.size() * 4];
	std::memcpy(vertices, xyz.data(), xyz.size() * 4);
	mb->VertexStreams = video::CVertexStreams::allocate(video::EVAM_POSITION);
	video::SVertexStream& p = mb->VertexStreams->getStreams()[0];
	p.Buffer = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, static_cast<u32>(xyz.size() * 4), vertices, true);
	p.Attribute = video::EVA_POSITION;
	p.ValueType = video::EVAVT_FLOAT;
	p.ValueCount = 3;
	// Three floats of 4 bytes, tightly packed. recorder() sizes its append buffer with the same 12
	// bytes a vertex, so a change of layout has to be made in both places.
	p.Stride = 12;
	// Three floats make a vertex: the 36 floats of four separate triangles give 12 vertices. The
	// size of xyz should be a multiple of three, as the division drops a remainder.
	const u32 vertexCount = static_cast<u32>(xyz.size() / 3);
	mb->VertexStreams->setVertexCount(vertexCount);
	const u32 indexBytes = indexType == video::EIT_32BIT ? 4 : 2;
	u8* data = new u8[indices.size() * indexBytes];
	for (size_t i = 0; i < indices.size(); ++i)
	{
		if (indexBytes == 4)
		{
			// Widens the 16-bit input, so a 32-bit buffer differs in its type and element size but
			// still holds values up to 65535.
			const u32 v = indices[i];
			std::memcpy(data + 4 * i, &v, 4);
		}
		else
			std::memcpy(data + 2 * i, &indices[i], 2);
	}
	// The arguments after the buffer are the byte offset, the index count, the vertex range from
	// start to end, the index type and the primitive type.
	mb->PrimitiveStream = video::CPrimitiveStream(
		driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, static_cast<u32>(indices.size() * indexBytes), data, true),
		0, static_cast<u32>(indices.size()), 0, vertexCount, indexType, type);
	return mb;
}

//! n separate triangles, the k-th around (k * spacing, 0, 0).
boost::intrusive_ptr<CMeshBuffer> compileTriangles(video::IVideoDriver* driver, u32 n, f32 spacing, f32 y = 0.0f)
{
	// No vertex is shared, so n triangles give 3 * n vertices and as many indices. The indices are
	// cast to u16, which holds up to n = 21845, whose last index is 65534; one more triangle would
	// wrap around to 0.
	std::vector<f32> xyz;
	std::vector<u16> indices;
	for (u32 k = 0; k < n; ++k)
	{
		const f32 x = k * spacing;
		// Each triangle reaches half a unit along x and y. With a spacing of 1 neighbours do not
		// touch, and the last of n ends at (n - 1) * spacing + 0.5.
		const f32 corners[9] = {x, y, 0, x + 0.5f, y, 0, x, y + 0.5f, 0};
		xyz.insert(xyz.end(), corners, corners + 9);
		for (u16 j = 0; j < 3; ++j)
			indices.push_back(static_cast<u16>(3 * k + j));
	}
	return compileGeometry(driver, xyz, indices);
}

// One appended piece as the compile callback saw it. VertexCount is the length of the vertex
// range, not the number of different indices.
struct SRecordedSegment
{
	u32 VertexCount;
	u32 IndexCount;
	std::vector<u16> Indices;
};

// Keeps a copy of each segment the batch driver reports. The indices are copied during the call,
// so the record does not depend on what later happens to the append buffer.
class CRecordingSegments : public ISegmentCompileCallback
{
public:
	void operator()(CBatchMesh*, void*, const SCompileInfo& info) override
	{
		const video::CPrimitiveStream& p = *info.PrimitiveStream;
		SRecordedSegment s{p.VertexEnd - p.VertexStart, p.IndexCount, {}};
		if (p.IndexBuffer && p.IndexBuffer->getData())
		{
			// Offset counts bytes, so it is added before the cast to u16. The indices are read as
			// 16-bit without a look at the stream's index type.
			const u16* i = reinterpret_cast<const u16*>(static_cast<const u8*>(p.IndexBuffer->getData()) + p.Offset);
			s.Indices.assign(i, i + p.IndexCount);
		}
		Segments.push_back(s);
	}
	std::vector<SRecordedSegment> Segments;
};

// Notes the size of each batch as it is closed. A batch that is still being filled has no entry,
// so tests call flush() when they want the last one counted.
class CRecordingBatches : public IEndOfBatchCallback
{
public:
	void operator()(const video::CAppendMeshBuffer& buffer, const boost::intrusive_ptr<video::CMaterial>&) override
	{
		// VertexUsed is in bytes; dividing by the stride gives vertices.
		VertexCounts.push_back(buffer.VertexUsed / buffer.VertexStride);
	}
	std::vector<u32> VertexCounts;
};

// Sets up a null driver, a one-attribute shader with a material, a scene manager and a compiler.
// Tests either record draws straight into the batch driver through recorder() and record(), or
// place nodes with meshNode() and compile the scene. Segments and Batches gather what the
// callbacks report and are not emptied between recorder() calls.
class BatchCompile : public test::NullDriverFixture<CCompileCountingDriver>
{
protected:
	void SetUp() override
	{
		// The base set-up comes first, because all the steps below use its Driver.
		NullDriverFixture::SetUp();
		video::CGenericBaker::registerAsShaderBaker();
		Shader = new test::BatchShader(40, CompilePosition, 1);
		Driver->getShaderManager()->insert("batch", Shader);
		Material = test::makeBatchMaterial(Driver, Shader.get(), 1.0f);
		io::IFileSystem* noFiles = nullptr;
		Manager = new CSceneManager(Driver, noFiles, nullptr, nullptr, nullptr);
		Compiler = new CSceneCompiler(Manager);
	}
	void TearDown() override
	{
		// Takes things down in reverse: the compiler before the manager it was built on, the
		// material before the bakers and shaders are removed, and the base last, since Driver is
		// used until then.
		delete Compiler;
		Compiler = nullptr;
		Manager->drop();
		Material = nullptr;
		Driver->getMaterialRendererManager()->removeAllBatchBaker();
		Driver->getShaderManager()->removeAll(true);
		Shader = nullptr;
		NullDriverFixture::TearDown();
	}
	//! The batch driver recording into a buffer of this many vertices and indices.
	video::CBatchDriver* recorder(u32 vertices = 70000, u32 indices = 300000)
	{
		// The driver belongs to the compiler, so each call sets up the same object again with a
		// new append buffer. It has room for 12 bytes a vertex and 2 bytes an index. Tests end
		// their recording with releaseCompileState().
		video::CBatchDriver* d = Compiler->getBatchDriver();
		d->setCallbacks(&Batches, &Segments, nullptr);
		d->setAppendBuffer(boost::intrusive_ptr<video::CAppendMeshBuffer>(
			new video::CAppendMeshBuffer(vertices * 12, indices * 2, d, video::EBU_DYNAMIC, 0xFFFFFFFFu), false));
		// Set here because record() passes geometry only; the draws that follow use this material.
		d->setMaterial(Material, 0);
		return d;
	}
	void record(video::CBatchDriver* d, const boost::intrusive_ptr<CMeshBuffer>& mb)
	{
		d->draw(mb->VertexStreams, mb->PrimitiveStream, nullptr);
	}
	// Adds a mesh node under the root and returns it as a borrowed pointer: the root holds the
	// reference that keeps it alive, so callers must not drop it.
	CMeshSceneNode* meshNode(const boost::intrusive_ptr<CMeshBuffer>& mb, const boost::intrusive_ptr<video::CMaterial>& m,
		const core::vector3d<f32>& at)
	{
		boost::intrusive_ptr<CMesh> mesh(new CMesh());
		mesh->addMeshBuffer(mb, m, nullptr);
		mesh->recalculateBoundingBox();
		CMeshSceneNode* node = new CMeshSceneNode(mesh, -1, at, core::quaternion(), core::vector3d<f32>(1, 1, 1));
		Manager->getRootSceneNode()->addChild(node);
		// Gives up the reference from new; the parent took its own in addChild.
		node->drop();
		// Runs after addChild so that the node's world transform is up to date with its parent
		// before a compile bakes it into the vertices.
		node->updateAbsolutePosition(false);
		return node;
	}
	boost::intrusive_ptr<video::IShader> Shader;
	boost::intrusive_ptr<video::CMaterial> Material;
	CSceneManager* Manager = nullptr;
	CSceneCompiler* Compiler = nullptr;
	CRecordingSegments Segments;
	CRecordingBatches Batches;
};

} // namespace

// Three settings under which a draw of four triangles, 10 units apart, stays one segment of 12
// vertices. In the last row the draw is 12 vertices of 12 bytes, 144 bytes in all: equal to the
// budget and below the 288 from which it would be split.
TEST_F(BatchCompile, UnclusteredDrawsAreAppendedWhole)
{
	const struct
	{
		const char* What;
		bool KdTree;
		u32 Budget;
		core::vector3d<f32> Cell;
	} rows[] = {{"kd-tree, budget 0", true, 0, {0, 0, 0}}, {"grid, cell (0, 0, 0)", false, 0, {0, 0, 0}},
		{"kd-tree, draw below twice the budget", true, 12 * 12, {0, 0, 0}}};
	for (const auto& r : rows)
	{
		// The recorder outlives a row, so the segments of the row before would be counted too.
		Segments.Segments.clear();
		video::CBatchDriver* d = recorder();
		if (r.KdTree)
			d->setSegmentByteBudget(r.Budget);
		else
			d->setGridCellSize(r.Cell);
		record(d, compileTriangles(Driver, 4, 10.0f));
		ASSERT_EQ(1u, Segments.Segments.size()) << r.What;
		EXPECT_EQ(12u, Segments.Segments[0].VertexCount) << r.What;
		d->releaseCompileState();
	}
}

// Checks how a cluster renumbers its vertices: each vertex gets the next free number the first
// time an index names it.
TEST_F(BatchCompile, ClustersCopySharedVerticesOnceInOrderOfFirstUse)
{
	video::CBatchDriver* d = recorder();
	// With cells of 4 units the quad at x = 0 to 1 and the triangle at x = 9 to 9.5 fall into
	// different cells.
	d->setGridCellSize(core::vector3d<f32>(4, 4, 4));
	// A quad of two triangles sharing an edge in one cell, a triangle in another.
	const std::vector<f32> xyz = {9, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 9, 1, 0, 9.5f, 0, 0};
	// The first cluster reads 1, 3, 2, 2, 3, 4. Numbered by first use, 1 becomes 0, 3 becomes 1, 2
	// stays 2 and 4 becomes 3, which gives 0, 1, 2, 2, 1, 3 over four vertices. The second reads
	// 0, 6, 5 and becomes 0, 1, 2.
	const std::vector<u16> indices = {1, 3, 2, 2, 3, 4, 0, 6, 5};
	record(d, compileGeometry(Driver, xyz, indices));
	ASSERT_EQ(2u, Segments.Segments.size());
	EXPECT_EQ(4u, Segments.Segments[0].VertexCount);
	EXPECT_EQ((std::vector<u16>{0, 1, 2, 2, 1, 3}), Segments.Segments[0].Indices);
	EXPECT_EQ(3u, Segments.Segments[1].VertexCount);
	EXPECT_EQ((std::vector<u16>{0, 1, 2}), Segments.Segments[1].Indices);
	d->releaseCompileState();
}

TEST_F(BatchCompile, ABudgetBelowOneVertexStillClusters)
{
	video::CBatchDriver* d = recorder();
	// One byte is less than the 12 of a single vertex, yet it is not the 0 that turns clustering
	// off, so each triangle ends up in a segment of its own.
	d->setSegmentByteBudget(1);
	record(d, compileTriangles(Driver, 3, 10.0f));
	EXPECT_EQ(3u, Segments.Segments.size()) << "one triangle a cluster, no division by zero";
	d->releaseCompileState();
}

// Each draw brings 30000 vertices. Two make 60000 and still fit; a third would make 90000, past
// what 16-bit indices reach and past the recorder's 70000, so the open batch is closed with 60000
// and the third draw starts the next one.
TEST_F(BatchCompile, ADrawPastSixteenBitsOfVerticesFlushesTheBatchFirst)
{
	video::CBatchDriver* d = recorder();
	d->setSegmentByteBudget(0);
	const boost::intrusive_ptr<CMeshBuffer> big = compileTriangles(Driver, 10000, 1.0f);
	record(d, big);
	record(d, big);
	EXPECT_TRUE(Batches.VertexCounts.empty());
	record(d, big);
	ASSERT_EQ(1u, Batches.VertexCounts.size());
	EXPECT_EQ(60000u, Batches.VertexCounts[0]);
	// Closes the batch that holds the third draw alone.
	d->flush();
	EXPECT_EQ(30000u, Batches.VertexCounts.back());
	d->releaseCompileState();
}

// A small first draw leaves 6 vertices in a buffer for 20. The strip of 24 does not fit beside
// them, so that batch is closed, and it does not fit the empty buffer either, so it is dropped
// with an error.
TEST_F(BatchCompile, APieceTooLargeForAnEmptyBatchIsRefusedAfterTheFlush)
{
	video::CBatchDriver* d = recorder(20, 60);
	d->setSegmentByteBudget(0);
	record(d, compileTriangles(Driver, 2, 1.0f));
	// Made after the first draw, so the captured lines come from the strip.
	test::LogCapture log;
	// Unclusterable (strip), and larger than the whole buffer.
	std::vector<f32> xyz(3 * 24, 0.0f);
	std::vector<u16> strip;
	for (u16 i = 0; i < 24; ++i)
		strip.push_back(i);
	record(d, compileGeometry(Driver, xyz, strip, video::EIT_16BIT, video::EPT_TRIANGLE_STRIP));
	EXPECT_EQ(1u, Batches.VertexCounts.size()) << "the batch before it was closed";
	EXPECT_EQ(1u, Segments.Segments.size()) << "no segment for the refused piece";
	EXPECT_TRUE(log.contains("does not fit a batch", ELL_ERROR));
	d->releaseCompileState();
}

// Twelve separate triangles are 36 vertices against room for 20. At most 6 whole triangles, 18
// vertices, fit a batch, so at least two batches are needed.
TEST_F(BatchCompile, TriangleListsTooLargeForOneBatchAreSplit)
{
	video::CBatchDriver* d = recorder(20, 60);
	d->setSegmentByteBudget(0);
	record(d, compileTriangles(Driver, 12, 1.0f));
	// Without it the last batch would still be open and missing from VertexCounts.
	d->flush();
	u32 vertices = 0;
	for (const SRecordedSegment& s : Segments.Segments)
	{
		EXPECT_LE(s.VertexCount, 20u);
		vertices += s.VertexCount;
	}
	// No vertex is shared between triangles, so the sum over the segments must equal the 36 that
	// went in, however the pieces were cut.
	EXPECT_EQ(36u, vertices) << "every triangle went into some batch";
	EXPECT_GE(Batches.VertexCounts.size(), 2u);
	d->releaseCompileState();
}

// Each draw breaks one condition: the first is a triangle list with 32-bit indices, the second has
// 16-bit indices but draws lines. Neither may leave a segment.
TEST_F(BatchCompile, DrawsNotOfSixteenBitTrianglesAreLeftOutWithALine)
{
	video::CBatchDriver* d = recorder();
	d->setGridCellSize(core::vector3d<f32>(1, 1, 1));
	test::LogCapture log;
	const std::vector<f32> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5, 6, 5, 5, 5, 6, 5};
	record(d, compileGeometry(Driver, xyz, {0, 1, 2, 3, 4, 5}, video::EIT_32BIT));
	record(d, compileGeometry(Driver, xyz, {0, 1, 2, 3}, video::EIT_16BIT, video::EPT_LINES));
	EXPECT_TRUE(Segments.Segments.empty());
	EXPECT_TRUE(log.contains("not of 16-bit indexed triangles"));
	d->releaseCompileState();
}

// The basic compile: neighbouring nodes of one material share a mesh buffer, and each node keeps a
// segment of its own in it.
TEST_F(BatchCompile, TwoNodesOfOneMaterialBecomeOneBatchOfTwoSegments)
{
	meshNode(compileTriangles(Driver, 2, 1.0f), Material, core::vector3d<f32>(0, 0, 0));
	meshNode(compileTriangles(Driver, 3, 1.0f), Material, core::vector3d<f32>(10, 0, 0));
	CBatchSceneNode* batch = Compiler->compile(Manager->getRootSceneNode(), nullptr, false, nullptr, nullptr, 0u);
	ASSERT_NE(nullptr, batch);
	EXPECT_EQ(-1, batch->getID());
	const CBatchMesh& mesh = *batch->getBatchMesh();
	ASSERT_EQ(1u, mesh.getBatchCount());
	EXPECT_EQ(2u, mesh.getSegmentCount());
	// Two and three triangles of three indices each: 3 * (2 + 3) = 15.
	EXPECT_EQ(15u, mesh.getBatch(0).MeshBuffer->PrimitiveStream.IndexCount);
	EXPECT_NE(Material->getMaterialRenderer(), mesh.getBatch(0).Material->getMaterialRenderer())
		<< "each batch has a renderer of its own";
	// Baked to world space: the second node's triangles start at x = 10.
	const core::aabbox3d<f32>& box = mesh.getBoundingBox();
	EXPECT_FLOAT_EQ(0.0f, box.MinEdge.X);
	// The second node stands at x = 10 and its third triangle starts 2 further on and is half a
	// unit wide: 10 + 2 + 0.5.
	EXPECT_FLOAT_EQ(12.5f, box.MaxEdge.X);
	// The compile has to leave the manager with the driver and the compiling flag it had before;
	// otherwise the next frame would be recorded instead of drawn.
	EXPECT_EQ(Driver, Manager->getVideoDriver());
	EXPECT_FALSE(Manager->isCompiling());
	// compile() returns a new node with a reference that belongs to the caller.
	batch->drop();
}

// The first and third nodes share a material, but the nodes are drawn in scene order. The change
// to the other material and back closes a batch each time, so the result is three batches, not
// two.
TEST_F(BatchCompile, EachChangeOfMaterialClosesABatch)
{
	boost::intrusive_ptr<video::CMaterial> other = test::makeBatchMaterial(Driver, Shader.get(), 2.0f);
	meshNode(compileTriangles(Driver, 2, 1.0f), Material, core::vector3d<f32>(0, 0, 0));
	meshNode(compileTriangles(Driver, 2, 1.0f), other, core::vector3d<f32>(5, 0, 0));
	meshNode(compileTriangles(Driver, 2, 1.0f), Material, core::vector3d<f32>(9, 0, 0));
	CBatchSceneNode* batch = Compiler->compile(Manager->getRootSceneNode(), nullptr, false, nullptr, nullptr, 0u);
	EXPECT_EQ(3u, batch->getBatchMesh()->getBatchCount()) << "mesh nodes register without a material to sort by";
	batch->drop();
}

// A compile that starts with the flag already set must put back the value it found instead of
// clearing it.
TEST_F(BatchCompile, ANestedCompileKeepsTheFlagSet)
{
	meshNode(compileTriangles(Driver, 1, 1.0f), Material, core::vector3d<f32>(0, 0, 0));
	Manager->setCompiling(true);
	CBatchSceneNode* batch = Compiler->compile(Manager->getRootSceneNode(), nullptr, false, nullptr, nullptr, 0u);
	EXPECT_TRUE(Manager->isCompiling());
	Manager->setCompiling(false);
	// Given an existing batch node, compile() fills and returns that node, so a single drop() at
	// the end is enough.
	CBatchSceneNode* again = Compiler->compile(Manager->getRootSceneNode(), batch, false, nullptr, nullptr, 0u);
	EXPECT_EQ(batch, again);
	batch->drop();
}

TEST_F(BatchCompile, ABatchHandsTheDriverItsWholeMapTableWhateverTheTechnique)
{
	// Two techniques of one pass each over the batch shader.
	namespace mrm = video::detail::material_renderer_manager;
	// The pass, the techniques and the list refer to each other by pointer, so all of them must
	// live until addMaterialRenderer returns.
	mrm::SPassDesc pass;
	pass.Shader = Shader;
	const mrm::STechniqueDesc techniques[2] = {{"first", 1, &pass}, {"second", 1, &pass}};
	const mrm::STechniqueList list = {2, techniques};
	const u16 parameterMaps[2] = {0xFFFF, 0xFFFF};
	video::CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
	const boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(
		manager->get(manager->addMaterialRenderer("two", list, 0, nullptr, 0, parameterMaps)));
	for (u32 i = 0; i < 2; ++i)
		meshNode(compileTriangles(Driver, 2, 1.0f), material, core::vector3d<f32>(i * 3.0f, 0, 0));
	CBatchSceneNode* batch = Compiler->compile(Manager->getRootSceneNode(), nullptr, false, nullptr, nullptr, 0u);
	ASSERT_NE(nullptr, batch);
	// The batch replaces the nodes it was compiled from; left in the scene, they would draw as
	// well and overwrite DrawnMaps.
	Manager->getRootSceneNode()->removeAll();
	Manager->getRootSceneNode()->addChild(batch);
	batch->drop();
	batch->setSegmentCulling(EAC_OFF);
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap> maps =
		video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer());
	// One map for each pass of the renderer: two techniques of one pass give two, numbered across
	// the techniques.
	ASSERT_EQ(2u, maps->getMapCount());
	batch->getMesh()->setMaterial(0, material, maps);
	// The driver picks the technique's slots by their renderer-wide pass index.
	for (u8 technique = 0; technique < 2; ++technique)
	{
		material->setBaseTechnique(technique);
		ASSERT_EQ(technique, material->getTechnique());
		// Cleared so that the pointer from the previous round cannot satisfy the check below.
		Driver->DrawnMaps = nullptr;
		// Segments are listed once a tick.
		os::Timer::tick();
		Manager->drawAll();
		// The expected address is that of entry 0 for both techniques: the batch passes on the
		// start of the table, not the entry of the current technique.
		EXPECT_EQ(&maps->getMap(0), Driver->DrawnMaps) << "technique " << int(technique);
	}
	// A table of another renderer is not handed over.
	batch->getMesh()->setMaterial(0, material, video::CMaterialVertexAttributeMap::allocate(Material->getMaterialRenderer()));
	os::Timer::tick();
	Manager->drawAll();
	// DrawnMaps still held the table's address from the loop, so null here also shows that a draw
	// took place.
	EXPECT_EQ(nullptr, Driver->DrawnMaps);
}

// Twenty nodes cost twenty draws before compiling and one afterwards. The index count shows that
// nothing was lost: 20 nodes * 2 triangles * 3 indices = 120.
TEST_F(BatchCompile, CompiledNodesDrawInOneCallPerBatch)
{
	for (u32 i = 0; i < 20; ++i)
		meshNode(compileTriangles(Driver, 2, 1.0f), Material, core::vector3d<f32>(i * 3.0f, 0, 0));
	Driver->Draws = 0;
	Manager->drawAll();
	const u32 before = Driver->Draws;
	EXPECT_EQ(20u, before);
	CBatchSceneNode* batch = Compiler->compile(Manager->getRootSceneNode(), nullptr, false, nullptr, nullptr, 0u);
	Manager->getRootSceneNode()->removeAll();
	Manager->getRootSceneNode()->addChild(batch);
	batch->drop();
	// The segments are not to be culled, so the count covers all twenty.
	batch->setSegmentCulling(EAC_OFF);
	Driver->Draws = 0;
	Driver->Indices = 0;
	Manager->drawAll();
	EXPECT_EQ(1u, Driver->Draws);
	EXPECT_EQ(120u, Driver->Indices);
}

// Transparent segments are drawn by depth, so only neighbours in that order can share a call. With
// a segment of another batch at x = 20, the ones at 30 and 10 have to be drawn apart.
TEST_F(BatchCompile, TransparentSegmentsOfOneBatchInARowDrawInOneCall)
{
	struct SCase
	{
		const char* What;
		bool MiddleIsOtherBatch;
		u32 Draws;
	} cases[] = {{"A, A: one run of one batch", false, 1u}, {"A, B, A: three runs", true, 3u}};
	for (const SCase& c : cases)
	{
		boost::intrusive_ptr<video::CMaterial> a = test::makeBatchMaterial(Driver, Shader.get(), 1.0f, true);
		boost::intrusive_ptr<video::CMaterial> b = test::makeBatchMaterial(Driver, Shader.get(), 2.0f, true);
		// Back to front from a camera at the origin looking along +x: 30, 20, 10.
		meshNode(compileTriangles(Driver, 1, 1.0f), a, core::vector3d<f32>(30, 0, 0));
		if (c.MiddleIsOtherBatch)
			meshNode(compileTriangles(Driver, 1, 1.0f), b, core::vector3d<f32>(20, 0, 0));
		meshNode(compileTriangles(Driver, 1, 1.0f), a, core::vector3d<f32>(10, 0, 0));
		CBatchSceneNode* batch = Compiler->compile(Manager->getRootSceneNode(), nullptr, false, nullptr, nullptr, 0u);
		ASSERT_NE(batch, nullptr) << c.What;
		Manager->getRootSceneNode()->removeAll();
		Manager->getRootSceneNode()->addChild(batch);
		batch->drop();
		// Keeps culling from removing a segment and changing the number of runs.
		batch->setSegmentCulling(EAC_OFF);
		ISceneNode* camera = Manager->addSceneNode("camera", Manager->getRootSceneNode());
		ASSERT_NE(camera, nullptr);
		static_cast<ICameraSceneNode*>(camera)->setTarget(core::vector3d<f32>(100, 0, 0));
		Manager->setActiveCamera(static_cast<ICameraSceneNode*>(camera));
		os::Timer::tick();
		Driver->Draws = 0;
		Manager->drawAll();
		EXPECT_EQ(c.Draws, Driver->Draws) << c.What;
		// The camera is taken off the manager before removeAll takes its node out of the scene,
		// and the next round starts with an empty root.
		Manager->setActiveCamera(nullptr);
		Manager->getRootSceneNode()->removeAll();
	}
}

namespace
{

//! A batch of three segments (3, 4 and 5 vertices, one triangle fan-out each) whose middle
//! one is dynamic.
boost::intrusive_ptr<CBatchMesh> sortFixture(video::IVideoDriver* driver, CMeshBuffer* source,
	const boost::intrusive_ptr<video::CMaterial>& material)
{
	// Vertex v sits at x = v, so after a sort the x value of a vertex tells which one it was
	// before.
	boost::intrusive_ptr<CBatchMesh> mesh(new CBatchMesh());
	std::vector<f32> xyz;
	for (u32 v = 0; v < 12; ++v)
	{
		xyz.push_back(static_cast<f32>(v));
		xyz.push_back(0.0f);
		xyz.push_back(0.0f);
	}
	// Segment k: triangles over its own vertices.
	const std::vector<u16> indices = {0, 1, 2, 3, 4, 5, 3, 5, 6, 7, 8, 9, 7, 9, 10, 7, 10, 11};
	mesh->addBatch();
	// Vertices, then indices. The three segments add up to 12 vertices and 18 indices, exactly
	// what the buffer set below holds; their ids are 0, 1 and 2 in the order added.
	mesh->addSegment(3, 3, 0);
	mesh->addSegment(4, 6, 0);
	mesh->addSegment(5, 9, 0);
	mesh->setBuffer(0, compileGeometry(driver, xyz, indices), material);
	// A segment with a source buffer is a dynamic one; the other two stay static.
	mesh->setSegmentSource(1, source, nullptr);
	return mesh;
}

} // namespace

// The stored order becomes ids 0, 2, 1. Segment 2 moves from vertices 7-11 to 3-7, so its indices
// drop by 4 and 7, 8, 9 become 3, 4, 5. Segment 1 moves from 3-6 to 8-11, so its indices rise by 5
// and 3, 4, 5 become 8, 9, 10.
TEST_F(BatchCompile, SortPutsDynamicSegmentsLastAndRebasesTheGeometry)
{
	boost::intrusive_ptr<CMeshBuffer> source = compileTriangles(Driver, 1, 1.0f);
	boost::intrusive_ptr<CBatchMesh> mesh = sortFixture(Driver, source.get(), Material);
	EXPECT_EQ(1u, mesh->sort(Driver));
	const CBatchMesh::SBatch& b = mesh->getBatch(0);
	EXPECT_EQ(2u, b.StaticSegmentCount);
	EXPECT_EQ(1u, mesh->getDynamicBatchCount());
	const u32 ids[3] = {0, 2, 1};
	const u32 vertexStarts[3] = {0, 3, 8};
	const u32 vertexEnds[3] = {3, 8, 12};
	for (u32 k = 0; k < 3; ++k)
	{
		const CBatchMesh::SSegment& r = mesh->getSegmentRecord(k);
		EXPECT_EQ(ids[k], r.Id) << k;
		EXPECT_EQ(vertexStarts[k], r.VertexStart) << k;
		EXPECT_EQ(vertexEnds[k], r.VertexEnd) << k;
		// Records are stored by position while ids stay fixed; the segment info leads from an id
		// back to the position.
		EXPECT_EQ(k, mesh->getSegmentInfo(r.Id).IndexInBatch);
	}
	const u16* indices = static_cast<const u16*>(b.MeshBuffer->PrimitiveStream.IndexBuffer->getData());
	const f32* xyz = static_cast<const f32*>(b.MeshBuffer->VertexStreams->getStreams()[0].Buffer->getData());
	EXPECT_EQ((std::vector<u16>{0, 1, 2, 3, 4, 5, 3, 5, 6, 3, 6, 7, 8, 9, 10, 8, 10, 11}),
		std::vector<u16>(indices, indices + 18));
	EXPECT_EQ(7.0f, xyz[3 * 3]) << "the third segment's vertices moved down";
	EXPECT_EQ(3.0f, xyz[3 * 8]) << "the dynamic segment's vertices follow";
	// The source buffer points back to its mesh and segment id. It outlives the mesh's contents
	// here, so clear() has to undo the link or the pointer would be left dangling.
	EXPECT_EQ(mesh.get(), source->BatchLink.Mesh);
	EXPECT_EQ(1u, source->BatchLink.Id);
	mesh->clear();
	EXPECT_EQ(nullptr, source->BatchLink.Mesh);
}

// Segment 1 has room for the 4 vertices and 6 indices it was added with. Three triangles need 9 of
// each and are refused before anything is written; one triangle with 3 of each goes in.
TEST_F(BatchCompile, ADynamicSegmentStaysWithinItsReserve)
{
	boost::intrusive_ptr<CMeshBuffer> source = compileTriangles(Driver, 1, 1.0f);
	boost::intrusive_ptr<CBatchMesh> mesh = sortFixture(Driver, source.get(), Material);
	mesh->sort(Driver);
	const std::vector<u16> before(static_cast<const u16*>(mesh->getBatch(0).MeshBuffer->PrimitiveStream.IndexBuffer->getData()),
		static_cast<const u16*>(mesh->getBatch(0).MeshBuffer->PrimitiveStream.IndexBuffer->getData()) + 18);
	boost::intrusive_ptr<CMeshBuffer> tooBig = compileTriangles(Driver, 3, 1.0f);
	// Built from the large mesh but used for both updates, as both meshes have the same
	// position-only layout.
	boost::intrusive_ptr<video::CVertexAttributeMap> map(new video::CVertexAttributeMap(
		boost::intrusive_ptr<const video::CVertexStreams>(tooBig->VertexStreams)));
	test::LogCapture log;
	EXPECT_FALSE(mesh->updateSegmentContent(1, *tooBig, 1, false, Material, map, Driver));
	EXPECT_TRUE(log.contains("reserved", ELL_ERROR));
	const u16* after = static_cast<const u16*>(mesh->getBatch(0).MeshBuffer->PrimitiveStream.IndexBuffer->getData());
	EXPECT_EQ(before, std::vector<u16>(after, after + 18)) << "the next segments are untouched";
	EXPECT_TRUE(mesh->updateSegmentContent(1, *source, 1, false, Material, map, Driver));
	// The segment's range shrinks to the 3 vertices now in use, although 4 are reserved.
	// getSegment takes the id, not the stored position, which is 2 after the sort.
	EXPECT_EQ(3u, mesh->getSegment(1).VertexEnd - mesh->getSegment(1).VertexStart);
}

// Writes each mode to attributes and reads it into a fresh node, so the value can only have come
// through the attributes.
TEST_F(BatchCompile, CullingModesTravelByName)
{
	for (E_CULLING_TYPE mode : {EAC_OFF, EAC_BOX, EAC_FRUSTUM_BOX, EAC_FRUSTUM_SPHERE, EAC_FRUSTUM_BOX_3})
	{
		CBatchSceneNode* node = new CBatchSceneNode(-1);
		node->setSegmentCulling(mode);
		io::CAttributes attributes;
		node->serializeAttributes(&attributes);
		CBatchSceneNode* back = new CBatchSceneNode(-1);
		back->deserializeAttributes(&attributes);
		EXPECT_EQ(mode, back->getSegmentCulling()) << attributes.getEnum("SegmentAutomaticCulling");
		node->drop();
		back->drop();
	}
}

TEST_F(BatchCompile, SegmentsAreListedOncePerTickAndNeverWhenHidden)
{
	for (u32 i = 0; i < 3; ++i)
		meshNode(compileTriangles(Driver, 1, 1.0f), Material, core::vector3d<f32>(i * 3.0f, 0, 0));
	CBatchSceneNode* batch = Compiler->compile(Manager->getRootSceneNode(), nullptr, false, nullptr, nullptr, 0u);
	Manager->getRootSceneNode()->removeAll();
	Manager->getRootSceneNode()->addChild(batch);
	batch->drop();
	batch->setSegmentCulling(EAC_OFF);
	batch->setVisibleIndexCache(false);
	// One of the three segments is hidden, which leaves two to list.
	batch->getBatchMesh()->getSegment(1).Visible = 0;
	// Starts a new tick, so the first registration below fills the list and the second falls into
	// the same tick.
	os::Timer::tick();
	batch->onRegisterSceneNode();
	EXPECT_EQ(2u, batch->getVisibleCount(0)) << "without the cache the list is filled too";
	batch->onRegisterSceneNode();
	EXPECT_EQ(0u, batch->getVisibleCount(0)) << "a second registration in the tick lists nothing";
	EXPECT_TRUE(Manager->isCullingEnabled()) << "the culling switch is restored";
	Manager->getRootSceneNode()->removeAll();
}

namespace
{

// Saves the mesh to memory and returns a copy of the bytes. The order argument picks the byte
// order: 1 writes swapped values, 0 and 2 write the same file. A failed save marks the test as
// failed but still returns what was written.
std::vector<u8> bakedBytes(CBatchMesh& mesh, video::IVideoDriver* driver, u32 order, bool streaming)
{
	io::CMemoryWriteFile file;
	EXPECT_TRUE(mesh.save(&file, driver, order, false, streaming));
	return std::vector<u8>(file.getBuffer(), file.getBuffer() + file.getBufferSize());
}

// Returns null if the load fails. The bytes are taken by value because the read file works on this
// array without owning it, so it has to live until load() is done.
boost::intrusive_ptr<CBatchMesh> bakedLoad(std::vector<u8> bytes, video::IVideoDriver* driver)
{
	boost::intrusive_ptr<CBatchMesh> mesh(new CBatchMesh());
	io::CMemoryReadFile file(bytes.data(), static_cast<long>(bytes.size()), "baked.zip", false);
	return mesh->load(&file, driver) ? mesh : nullptr;
}

// Has the system's unzip check the archive and returns its output with the exit result added. If
// the command cannot be started the result is empty, so a search for the success text fails.
std::string bakedUnzipTest(const std::vector<u8>& bytes)
{
	test::OwnFolder folder("bakedzip");
	const std::string path = folder.file("mesh.zip");
	// The temporary stream is closed at the end of this statement, so the whole file is on disk
	// before unzip opens it.
	std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
	const std::string command = "unzip -t '" + path + "' 2>&1";
	std::string out;
	if (FILE* p = popen(command.c_str(), "r"))
	{
		char line[512];
		while (std::fgets(line, sizeof(line), p))
			out += line;
		out += pclose(p) == 0 ? "exit 0" : "exit failed";
	}
	return out;
}

//! Offset of the first occurrence of needle in bytes.
size_t bakedFind(const std::vector<u8>& bytes, const std::string& needle)
{
	auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
	return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

} // namespace

// Adds a compiled scene to the fixture, to be saved, damaged and loaded again.
class BakedBatchFile : public BatchCompile
{
protected:
	// Two nodes of one material and then one of another: two batches and three segments. The order
	// matters, since the other material in the middle would make three batches. The caller drops
	// the node.
	CBatchSceneNode* compiled()
	{
		meshNode(compileTriangles(Driver, 2, 1.0f), Material, core::vector3d<f32>(0, 0, 0));
		meshNode(compileTriangles(Driver, 3, 1.0f), Material, core::vector3d<f32>(10, 0, 0));
		boost::intrusive_ptr<video::CMaterial> other = test::makeBatchMaterial(Driver, Shader.get(), 2.0f);
		meshNode(compileTriangles(Driver, 1, 1.0f), other, core::vector3d<f32>(0, 10, 0));
		return Compiler->compile(Manager->getRootSceneNode(), nullptr, false, nullptr, nullptr, 0u);
	}
};

TEST_F(BakedBatchFile, OrderTwoWritesTheBytesOfOrderZero)
{
	CBatchSceneNode* node = compiled();
	CBatchMesh& mesh = *node->getBatchMesh();
	const std::vector<u8> zero = bakedBytes(mesh, Driver, 0, false);
	EXPECT_EQ(zero, bakedBytes(mesh, Driver, 2, false));
	EXPECT_NE(zero, bakedBytes(mesh, Driver, 1, false));
	node->drop();
}

// Covers both byte orders, with and without streaming data. The loaded mesh must hold native
// values again, so records, boxes and index bytes are compared exactly.
TEST_F(BakedBatchFile, ASwappedFileLoadsBackTheSameMesh)
{
	CBatchSceneNode* node = compiled();
	CBatchMesh& mesh = *node->getBatchMesh();
	for (u32 order : {0u, 1u})
		for (bool streaming : {false, true})
		{
			boost::intrusive_ptr<CBatchMesh> back = bakedLoad(bakedBytes(mesh, Driver, order, streaming), Driver);
			ASSERT_NE(nullptr, back) << order << streaming;
			ASSERT_EQ(mesh.getBatchCount(), back->getBatchCount());
			ASSERT_EQ(mesh.getSegmentCount(), back->getSegmentCount());
			EXPECT_EQ(mesh.getDynamicBatchCount(), back->getDynamicBatchCount());
			EXPECT_EQ(mesh.getStaticBoundingBox().MaxEdge, back->getStaticBoundingBox().MaxEdge);
			for (u32 i = 0; i < mesh.getSegmentCount(); ++i)
			{
				const CBatchMesh::SSegment& a = mesh.getSegmentRecord(i);
				const CBatchMesh::SSegment& b = back->getSegmentRecord(i);
				EXPECT_EQ(a.Id, b.Id);
				EXPECT_EQ(a.IndexStart, b.IndexStart);
				EXPECT_EQ(a.IndexEnd, b.IndexEnd);
				EXPECT_EQ(a.VertexStart, b.VertexStart);
				EXPECT_EQ(a.VertexEnd, b.VertexEnd);
				EXPECT_EQ(a.Box->MinEdge, b.Box->MinEdge);
				// A source is a pointer into the running scene and does not come back from a file.
				EXPECT_EQ(nullptr, b.Source);
			}
			for (u32 i = 0; i < mesh.getBatchCount(); ++i)
			{
				const CMeshBuffer& a = *mesh.getBatch(i).MeshBuffer;
				const CMeshBuffer& b = *back->getBatch(i).MeshBuffer;
				ASSERT_EQ(a.PrimitiveStream.IndexCount, b.PrimitiveStream.IndexCount);
				EXPECT_EQ(0, std::memcmp(a.PrimitiveStream.IndexBuffer->getData(), b.PrimitiveStream.IndexBuffer->getData(),
								 2 * a.PrimitiveStream.IndexCount));
				ASSERT_TRUE(back->getBatch(i).Material);
				f32 k = 0.0f;
				back->getBatch(i).Material->getParameter(0, 0, video::ESPVT_FLOAT, &k);
				f32 expected = 0.0f;
				mesh.getBatch(i).Material->getParameter(0, 0, video::ESPVT_FLOAT, &expected);
				EXPECT_EQ(expected, k) << "the material values travel with the file";
			}
		}
	node->drop();
}

// The streaming entry is the optional sixth: it must be missing from the plain archive and present
// in the one saved with streaming.
TEST_F(BakedBatchFile, TheArchiveIsCleanForUnzipWithFiveOrSixEntries)
{
	CBatchSceneNode* node = compiled();
	const std::string five = bakedUnzipTest(bakedBytes(*node->getBatchMesh(), Driver, 0, false));
	EXPECT_NE(std::string::npos, five.find("No errors detected")) << five;
	EXPECT_NE(std::string::npos, five.find("exit 0")) << five;
	EXPECT_EQ(std::string::npos, five.find("segment_streaming_info.bin"));
	const std::string six = bakedUnzipTest(bakedBytes(*node->getBatchMesh(), Driver, 1, true));
	EXPECT_NE(std::string::npos, six.find("segment_streaming_info.bin")) << six;
	EXPECT_NE(std::string::npos, six.find("materials.xml")) << six;
	node->drop();
}

TEST_F(BakedBatchFile, BatchesReorderedBySortLoadAtTheirRunningPositions)
{
	// Batch 0: a dynamic record before a static one, so that sort stores id 1 first.
	boost::intrusive_ptr<CMeshBuffer> source = compileTriangles(Driver, 1, 1.0f);
	boost::intrusive_ptr<CBatchMesh> mesh(new CBatchMesh());
	mesh->addBatch();
	mesh->addSegment(3, 3, 0);
	mesh->addSegment(3, 3, 0);
	mesh->setBuffer(0, compileTriangles(Driver, 2, 1.0f), Material);
	// Makes id 0 dynamic, so sort stores batch 0 as ids 1, 0. The segment of the second batch has
	// id 2.
	mesh->setSegmentSource(0, source.get(), nullptr);
	mesh->addBatch();
	mesh->addSegment(3, 3, 0);
	mesh->setBuffer(1, compileTriangles(Driver, 1, 1.0f), Material);
	mesh->sort(Driver);
	mesh->updateBoundingBox();
	mesh->initStaticSegmentBoundingBoxes();
	core::aabbox3d<f32> dynamicBox(0, 0, 0, 1, 1, 1);
	// The dynamic segment gets its box by hand. The mesh holds only a pointer to this local, which
	// is destroyed before the mesh, hence the reset to null at the end.
	mesh->getSegment(0).Box = &dynamicBox;
	ASSERT_EQ(1u, mesh->getSegmentRecord(0).Id);
	boost::intrusive_ptr<CBatchMesh> back = bakedLoad(bakedBytes(*mesh, Driver, 0, false), Driver);
	ASSERT_NE(nullptr, back);
	EXPECT_EQ(1u, back->getSegmentRecord(0).Id);
	EXPECT_EQ(0u, back->getSegmentRecord(1).Id);
	EXPECT_EQ(2u, back->getSegmentRecord(2).Id) << "the second batch's record is not overwritten";
	// Batch 0 has two records, so the next batch starts at position 2. Ids cannot give that
	// position, because sort has changed their order within the batch.
	EXPECT_EQ(2u, back->getBatch(1).FirstSegment);
	mesh->getSegment(0).Box = nullptr;
}

// Changes one byte at a time in a good file and expects a refusal with an error, then cuts the
// file short at three places.
TEST_F(BakedBatchFile, DamagedFilesAreRefusedWithALine)
{
	CBatchSceneNode* node = compiled();
	const std::vector<u8> good = bakedBytes(*node->getBatchMesh(), Driver, 0, false);
	node->drop();
	// Finds the first "BAT" in the raw archive. "ABAT" contains the same letters, so this relies
	// on the header being stored ahead of the first batch record.
	const size_t header = bakedFind(good, "BAT");
	const size_t batchRecord = bakedFind(good, "ABAT");
	ASSERT_NE(std::string::npos, header);
	ASSERT_NE(std::string::npos, batchRecord);
	// The offsets follow the layout of the header and the batch record and must change with it.
	// The counts are far from the real ones: 200 for 2 batches and 99 for 3 segments.
	const struct
	{
		const char* What;
		size_t At;
		u8 Value;
	} damage[] = {{"magic", header, 'X'}, {"byte order", header + 3, 7}, {"batch count", header + 32, 200},
		{"segment count", header + 36, 99}, {"batch magic", batchRecord, 'Z'},
		{"material number", batchRecord + 10, 60}, {"attribute table size", batchRecord + 8, 1}};
	for (const auto& d : damage)
	{
		// A fresh copy for each row, so that a refusal is due to this one byte.
		std::vector<u8> bad = good;
		bad[d.At] = d.Value;
		test::LogCapture log;
		EXPECT_EQ(nullptr, bakedLoad(bad, Driver)) << d.What;
		EXPECT_TRUE(log.contains("not valid", ELL_ERROR)) << d.What;
	}
	for (size_t cut : {size_t(10), good.size() / 3, good.size() / 2})
	{
		// A zip archive keeps its central directory at the end, so each of these cuts loses it.
		std::vector<u8> truncated(good.begin(), good.begin() + cut);
		EXPECT_EQ(nullptr, bakedLoad(truncated, Driver)) << cut;
	}
}

TEST_F(BatchCompile, ABatchRendererNameThatIsTakenIsDrawnAgain)
{
	// The name the next draw gives, registered already: the new renderer must not be it.
	std::srand(1234);
	// With the seed fixed, this is the name that the next draw of 20 characters after the same
	// seed gives again.
	const core::stringc taken = core::randomString(20);
	video::detail::material_renderer_manager::SPassDesc pass;
	pass.Shader = Shader;
	video::detail::material_renderer_manager::STechniqueDesc technique = {"Default", 1, &pass};
	video::detail::material_renderer_manager::STechniqueList list = {1, &technique};
	video::CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
	const video::SShaderParameterDef k("k", video::ESPT_CONSTANT, video::ESPVT_FLOAT, 0xFF, 1, 0);
	const video::SShaderParameterDef* defs[1] = {&k};
	const u16 map[1] = {0};
	// Registers a renderer under that name, with one float parameter of 4 bytes.
	const u16 existing = manager->addMaterialRenderer(taken.c_str(), list, 1, defs, 4, map);
	ASSERT_NE(core::InvalidId16, existing);
	// Starts the sequence over, so the first name drawn by buildBatchRenderer is the taken one and
	// it has to draw again.
	std::srand(1234);
	const u16 built = video::buildBatchRenderer(*manager, Shader, video::detail::renderpass::SRenderState(), 0);
	EXPECT_NE(core::InvalidId16, built);
	EXPECT_NE(existing, built);
	// The name still leads to the first renderer; the new one has not replaced it.
	EXPECT_EQ(existing, manager->getId(taken.c_str()));
}
