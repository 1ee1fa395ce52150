/*
 * Checks when the driver collects small draws into a batch, when it draws the batch, and what the
 * baked data looks like. A recording driver copies the arguments and buffer contents of each
 * drawImpl call, so a test issues draws and then inspects the list: an empty list means the draws
 * are still pending. Draws leave the batch through flush, a large or unbatchable draw, an
 * incompatible material or a full buffer. The last test needs no batching and calls the index
 * conversion directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "batch/BatchUtilities.h"
#include "batch/CGenericBaker.h"
#include "core/CMatrix4.h"
#include "tests/batch/BatchShaderFixture.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IBatchBaker.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{
namespace
{

// A snapshot of one drawImpl call. Vertices and Indices are copies because the batch buffers are
// filled again after a flush; an unindexed draw leaves Indices empty.
struct SDraw
{
	u32 IndexCount;
	u32 VertexEnd;
	u16 PrimitiveType;
	bool WorldIsIdentity;
	std::vector<f32> Vertices;
	std::vector<u16> Indices;
};

class BatchRecordingDriver : public CNullDriver
{
public:
	BatchRecordingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) { initImplementationDependentData(); }
	// Records instead of drawing. The world transform is read at the moment of the call, which
	// shows whether the driver had set it to identity for a baked batch.
	u32 drawImpl(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& p,
				 CDriverBinding**) override
	{
		SDraw d{p.IndexCount, p.VertexEnd, p.PrimitiveType, getTransform(ETS_WORLD).isIdentity(), {}, {}};
		const SVertexStream* s = streams->getStreams();
		if (s[0].Buffer && s[0].Buffer->getData() && s[0].Stride)
		{
			const f32* v = static_cast<const f32*>(s[0].Buffer->getData());
			// Copies from the start of the buffer up to VertexEnd, in floats: six baked vertices
			// of 16 bytes give 6 * 16 / 4 = 24. Colours are copied as raw float slots too.
			d.Vertices.assign(v, v + p.VertexEnd * s[0].Stride / 4);
		}
		if (p.IndexBuffer && p.IndexBuffer->getData())
		{
			const u16* i = static_cast<const u16*>(p.IndexBuffer->getData());
			d.Indices.assign(i, i + p.IndexCount);
		}
		Draws.push_back(d);
		return 0;
	}
	std::vector<SDraw> Draws;
};

const u32 PositionColor[] = {EVA_POSITION, EVA_COLOR0};

// Provides 70000 positions, batching switched on and a material set, so a test can draw at once.
class DrawBatching : public test::NullDriverFixture<BatchRecordingDriver>
{
protected:
	void SetUp() override
	{
		test::NullDriverFixture<BatchRecordingDriver>::SetUp();
		CGenericBaker::registerAsShaderBaker();
		Shader = new test::BatchShader(40, PositionColor, 2);
		Material = test::makeBatchMaterial(Driver, Shader.get(), 1.f);
		Positions = CVertexStreams::allocate(EVAM_POSITION);
		Buffer = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, 0, nullptr, true);
		// Each vertex has its own number as x and zero for y and z, so a baked x tells which
		// source vertex it came from. The count is beyond what a 16-bit index can reach.
		std::vector<f32> xyz(3 * 70000);
		for (u32 v = 0; v < 70000; ++v)
			xyz[3 * v] = static_cast<f32>(v);
		Buffer->reset(static_cast<u32>(xyz.size() * 4), new u8[xyz.size() * 4], true);
		std::memcpy(Buffer->getData(), xyz.data(), xyz.size() * 4);
		SVertexStream& p = Positions->getStreams()[0];
		p.Buffer = Buffer;
		p.Attribute = EVA_POSITION;
		p.ValueType = EVAVT_FLOAT;
		p.ValueCount = 3;
		p.Stride = 12;
		Positions->setVertexCount(70000);
		// Batching is switched on before the material is set, so the setMaterial call below
		// already runs with it.
		Driver->setOption(EVDO_BATCHING, true);
		Driver->setMaterial(Material, 0);
	}
	void TearDown() override
	{
		// The order matters: the driver lets go of the material before the fixture does, the
		// bakers are removed while the shader still exists, and the driver itself goes last, in
		// the base class.
		Driver->setOption(EVDO_BATCHING, false);
		Driver->setMaterial(nullptr, 0);
		Material = nullptr;
		Positions = nullptr;
		Buffer = nullptr;
		Driver->getMaterialRendererManager()->removeAllBatchBaker();
		Shader = nullptr;
		test::NullDriverFixture<BatchRecordingDriver>::TearDown();
	}
	// Draws count vertices, not count triangles, starting at first and without indices: (100, 3)
	// uses vertices 100 to 102. Other primitive types can be passed as well.
	void drawTriangles(u32 first, u32 count, E_PRIMITIVE_TYPE type = EPT_TRIANGLES)
	{
		Driver->draw(Positions, CPrimitiveStream(0, 0, count, first, first + count,
												 static_cast<E_INDEX_TYPE>(0xFF), type), 0);
	}

	boost::intrusive_ptr<IShader> Shader;
	boost::intrusive_ptr<CMaterial> Material;
	boost::intrusive_ptr<CVertexStreams> Positions;
	boost::intrusive_ptr<IBuffer> Buffer;
};

TEST_F(DrawBatching, SixteenVerticesJoinTheBatchAndSeventeenDrawAtOnce)
{
	drawTriangles(0, 15);
	EXPECT_TRUE(Driver->Draws.empty());
	Driver->draw(Positions, CPrimitiveStream(0, 0, 16, 0, 16, static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLE_STRIP), 0);
	EXPECT_TRUE(Driver->Draws.empty());
	drawTriangles(0, 17);
	// The pending batch first, then the large draw itself.
	ASSERT_EQ(2u, Driver->Draws.size());
	// The 15 listed vertices make 5 triangles and the 16-vertex strip makes 14, so the batch has
	// 15 + 42 = 57 indices over 15 + 16 = 31 vertices.
	EXPECT_EQ(3u * 5 + 3 * 14, Driver->Draws[0].IndexCount);
	EXPECT_EQ(31u, Driver->Draws[0].VertexEnd);
	EXPECT_EQ(17u, Driver->Draws[1].IndexCount);
}

TEST_F(DrawBatching, BakedTrianglesAreRebasedAndColouredWithTheDiffuseDefault)
{
	// The mesh has no colour stream, so the baker has to fill the colour from renderer parameter
	// 1, the material's diffuse colour.
	SColor red(0xFFFF0000u);
	Material->setParameter(1, 0, ESPVT_COLOR, &red);
	Driver->setMaterial(Material, 0);
	drawTriangles(100, 3);
	drawTriangles(200, 3);
	Driver->flush();
	ASSERT_EQ(1u, Driver->Draws.size());
	const SDraw& d = Driver->Draws[0];
	// The second draw's vertices 200 to 202 land behind the first three, so their indices become 3
	// to 5.
	EXPECT_EQ((std::vector<u16>{0, 1, 2, 3, 4, 5}), d.Indices);
	// Position then colour: 16 bytes a vertex.
	ASSERT_EQ(24u, d.Vertices.size());
	EXPECT_EQ(100.f, d.Vertices[0]);
	// Four floats a vertex: slot 16 is the x of baked vertex 4, the second vertex of the second
	// draw, hence 201.
	EXPECT_EQ(201.f, d.Vertices[4 * 4]);
	u32 colour;
	// Slot 3 holds the colour's bits, not a number, so they are copied out rather than converted.
	std::memcpy(&colour, &d.Vertices[3], 4);
	EXPECT_EQ(0xFFFF0000u, colour);
}

TEST_F(DrawBatching, LinesBypassTheBatchAndFlushItUnlessKeptOpen)
{
	drawTriangles(0, 3);
	drawTriangles(0, 2, EPT_LINES);
	// The pending triangles are drawn before the lines, which keeps the order in which the draws
	// were issued.
	ASSERT_EQ(2u, Driver->Draws.size());
	EXPECT_EQ(EPT_TRIANGLES, Driver->Draws[0].PrimitiveType);
	EXPECT_EQ(EPT_LINES, Driver->Draws[1].PrimitiveType);

	Driver->setOption(EVDO_KEEP_BATCH_OPEN, true);
	drawTriangles(0, 3);
	drawTriangles(0, 2, EPT_LINES);
	// With the batch kept open only the lines are drawn here. The triangles issued before them
	// follow at the flush, so this option gives up the drawing order.
	ASSERT_EQ(3u, Driver->Draws.size());
	EXPECT_EQ(EPT_LINES, Driver->Draws[2].PrimitiveType);
	Driver->flush();
	ASSERT_EQ(4u, Driver->Draws.size());
	EXPECT_EQ(EPT_TRIANGLES, Driver->Draws[3].PrimitiveType);
}

TEST_F(DrawBatching, QuadsAreNeverBatchedSoNoStaleIndexIsDrawn)
{
	// Four vertices are well under the limit of 16, so it is the primitive type that keeps this
	// draw out of the batch.
	drawTriangles(0, 4, EPT_QUADS);
	ASSERT_EQ(1u, Driver->Draws.size());
	EXPECT_EQ(EPT_QUADS, Driver->Draws[0].PrimitiveType);
}

TEST_F(DrawBatching, QuadStripsAreNeverBatchedEither)
{
	drawTriangles(0, 3);
	drawTriangles(0, 6, EPT_QUAD_STRIP);
	// As with lines, the pending triangles are drawn first, and the strip then goes through with
	// its 6 vertices unconverted.
	ASSERT_EQ(2u, Driver->Draws.size());
	EXPECT_EQ(EPT_TRIANGLES, Driver->Draws[0].PrimitiveType);
	EXPECT_EQ(EPT_QUAD_STRIP, Driver->Draws[1].PrimitiveType);
	EXPECT_EQ(6u, Driver->Draws[1].IndexCount);
}

TEST_F(DrawBatching, RoomRuleFiresExactlyAtCapacity)
{
	CAppendMeshBuffer* b = Driver->getCurrentBatchBuffer();
	ASSERT_EQ(16u, b->VertexStride);
	struct SCase
	{
		// The used amounts are in bytes, the added ones in vertices and triangles.
		u32 VertexUsed, IndexUsed, Vertices, Triangles;
		bool Fits;
	};
	// Leaves room for exactly one vertex of 16 bytes.
	const u32 lastVertex = b->VertexCapacity - 16;
	// Leaves room for exactly one triangle, three 16-bit indices. Two bytes further on, only 4 of
	// the 6 bytes are left and the triangle no longer fits. Adding nothing fits even in a full
	// buffer.
	const u32 lastTriangle = b->IndexCapacity - 6;
	const SCase cases[] = {
		{lastVertex, 0, 1, 0, true},
		{lastVertex, 0, 2, 0, false},
		// A partial vertex of space left over counts as none.
		{lastVertex + 8, 0, 1, 0, false},
		{0, lastTriangle, 3, 1, true},
		{0, lastTriangle, 3, 2, false},
		{0, lastTriangle + 2, 3, 1, false},
		{b->VertexCapacity, b->IndexCapacity, 0, 0, true},
	};
	for (const SCase& c : cases)
	{
		b->VertexUsed = c.VertexUsed;
		b->IndexUsed = c.IndexUsed;
		EXPECT_EQ(c.Fits, b->fits(c.Vertices, c.Triangles))
			<< "used " << c.VertexUsed << "/" << c.IndexUsed << ", adding " << c.Vertices << "/" << c.Triangles;
	}
	// Resets the made-up amounts, so that no later flush takes them for baked vertices.
	b->clear();
}

TEST_F(DrawBatching, EveryBatchIndexStaysBelowSixteenBits)
{
	struct SCase
	{
		u32 Vertices;
		bool Switches;
	};
	// 65530 vertices pending: a draw that would reach vertex 65536 goes into the other buffer.
	const SCase cases[] = {{5, false}, {6, true}, {8, true}};
	for (const SCase& c : cases)
	{
		// Configures the buffer the last flush moved to.
		Driver->setMaterial(Material, 0);
		CAppendMeshBuffer* b = Driver->getCurrentBatchBuffer();
		// Room for 65536 vertices, so adding 6 to 65530 would still fit by size. That case
		// therefore shows that the index range, not the capacity, forces the switch.
		b->resize(16u * 0x10000, 4096);
		// Only the counters are set; nothing is baked for these 65530 vertices, and the test looks
		// at counts alone.
		b->VertexUsed = 16u * 65530;
		b->IndexUsed = 6;
		Driver->Draws.clear();
		drawTriangles(0, c.Vertices, EPT_TRIANGLE_STRIP);
		if (c.Switches)
		{
			ASSERT_EQ(1u, Driver->Draws.size()) << c.Vertices;
			// The old buffer is drawn with what was pending before; the draw that did not fit is
			// wholly in the other buffer.
			EXPECT_EQ(65530u, Driver->Draws[0].VertexEnd);
			EXPECT_NE(b, Driver->getCurrentBatchBuffer());
			EXPECT_EQ(c.Vertices, Driver->getCurrentBatchBuffer()->getVertexCount());
		}
		else
		{
			EXPECT_TRUE(Driver->Draws.empty()) << c.Vertices;
			EXPECT_EQ(b, Driver->getCurrentBatchBuffer());
			// 65530 + 5 vertices: the highest index is 65534.
			EXPECT_EQ(65535u, b->getVertexCount());
		}
		Driver->flush();
	}
}

TEST_F(DrawBatching, DrawAfterAFlushIsBakedInTheMaterialsLayout)
{
	drawTriangles(100, 3);
	Driver->flush();
	// No new material: the buffer the flush moved to still gets the baker's layout.
	drawTriangles(200, 3);
	Driver->flush();
	ASSERT_EQ(2u, Driver->Draws.size());
	for (u32 d = 0; d < 2; ++d)
	{
		EXPECT_EQ(3u, Driver->Draws[d].VertexEnd) << d;
		// Three vertices of 16 bytes give 12 floats. Slot 0 is the x of the first vertex and slot
		// 8 that of the third, so the second batch must show 200 and 202, starting again at the
		// front of its buffer.
		ASSERT_EQ(12u, Driver->Draws[d].Vertices.size()) << d;
		EXPECT_EQ(100.f + 100.f * d, Driver->Draws[d].Vertices[0]) << d;
		EXPECT_EQ(102.f + 100.f * d, Driver->Draws[d].Vertices[8]) << d;
	}
}

TEST_F(DrawBatching, FullBufferSwitchesToTheOtherBufferAndKeepsTheWorld)
{
	core::CMatrix4<f32> world;
	world.setTranslation(core::vector3d<f32>(5, 0, 0));
	Driver->setTransform(ETS_WORLD, world);
	CAppendMeshBuffer* first = Driver->getCurrentBatchBuffer();
	// Default capacity: 32768 vertex bytes of 16-byte vertices = 2048 vertices; 4096 index bytes.
	const u32 vertices = first->VertexCapacity / first->VertexStride;
	ASSERT_EQ(2048u, vertices);
	EXPECT_TRUE(first->fits(vertices, 0));
	EXPECT_FALSE(first->fits(vertices + 1, 0));
	// 4096 / 6 is 682 whole triangles; one more would need 4098 bytes.
	EXPECT_FALSE(first->fits(3, first->IndexCapacity / 6 + 1));

	// 682 triangles fill the index space exactly (2046 of 2048 indices).
	for (u32 t = 0; t < 682; ++t)
		drawTriangles(3 * t, 3);
	EXPECT_TRUE(Driver->Draws.empty());
	// Triangle 683 needs three indices where two are left, so the full batch is drawn and this one
	// starts the other buffer.
	drawTriangles(0, 3);
	ASSERT_EQ(1u, Driver->Draws.size());
	EXPECT_EQ(2046u, Driver->Draws[0].IndexCount);
	// The translation is already in the baked positions, so the batch is drawn with an identity
	// world; otherwise it would be applied twice. The caller's transform must be back afterwards.
	EXPECT_TRUE(Driver->Draws[0].WorldIsIdentity);
	EXPECT_NE(first, Driver->getCurrentBatchBuffer());
	EXPECT_EQ(world, Driver->getTransform(ETS_WORLD));
	// Baked vertices carry the world transform.
	EXPECT_EQ(5.f, Driver->Draws[0].Vertices[0]);
}

TEST_F(DrawBatching, ChangedFloatParameterOpensANewBatch)
{
	// A separate object with the same k of 1: compatibility depends on the parameter values, not
	// on which material it is.
	boost::intrusive_ptr<CMaterial> same = test::makeBatchMaterial(Driver, Shader.get(), 1.f);
	boost::intrusive_ptr<CMaterial> other = test::makeBatchMaterial(Driver, Shader.get(), 1.5f);
	const boost::intrusive_ptr<IBatchBaker> baker = Driver->getBatchBaker();
	ASSERT_TRUE(baker);
	EXPECT_TRUE(baker->isCompatible(same.get(), 0));
	EXPECT_FALSE(baker->isCompatible(other.get(), 0));

	drawTriangles(0, 3);
	Driver->setMaterial(same, 0);
	drawTriangles(0, 3);
	EXPECT_TRUE(Driver->Draws.empty());
	// Setting the incompatible material draws the pending batch by itself, before any draw is made
	// with it.
	Driver->setMaterial(other, 0);
	ASSERT_EQ(1u, Driver->Draws.size());
	EXPECT_EQ(6u, Driver->Draws[0].IndexCount);
	drawTriangles(0, 3);
	Driver->flush();
	ASSERT_EQ(2u, Driver->Draws.size());
	// Takes the driver off the material that is local to this test.
	Driver->setMaterial(Material, 0);
}

// Uses no fixture, so it starts and ends the library and the driver itself.
TEST(BatchUtilities, StripsAndFansBecomeRebasedTriangleLists)
{
	pelune::init();
	CNullDriver* driver = createNullDriver(nullptr);
	u16* source = new u16[4]{0, 1, 2, 3};
	boost::intrusive_ptr<IBuffer> in = driver->createBuffer(EBT_INDEX, EBU_CLIENT, 8, source, true);
	// Room for 12 indices, or four triangles: the strip fills the first half and the fan the
	// second.
	boost::intrusive_ptr<IBuffer> out = driver->createBuffer(EBT_INDEX, EBU_CLIENT, 24, new u16[12](), true);
	CPrimitiveStream destination(out, 0, 0, 0, 0, EIT_16BIT, EPT_TRIANGLES);
	const u16* result = static_cast<const u16*>(out->getData());

	// The strip 0 1 2 3 becomes (0, 1, 2) and (2, 1, 3), the second one turned to keep its
	// winding; adding the base vertex 10 gives the expected list.
	core::overridePrimitiveStream(CPrimitiveStream(in, 0, 4, 0, 4, EIT_16BIT, EPT_TRIANGLE_STRIP), 0, 2,
								  destination, 0, 10);
	EXPECT_EQ((std::vector<u16>{10, 11, 12, 12, 11, 13}), std::vector<u16>(result, result + 6));
	// The destination position counts triangles: 2 means index 6, so the strip's output stays in
	// place. Both fan triangles start at vertex 0.
	core::overridePrimitiveStream(CPrimitiveStream(in, 0, 4, 0, 4, EIT_16BIT, EPT_TRIANGLE_FAN), 0, 2,
								  destination, 2, 0);
	EXPECT_EQ((std::vector<u16>{0, 1, 2, 0, 2, 3}), std::vector<u16>(result + 6, result + 12));
	// Unindexed strip: 4 vertices, 2 triangles, 12 bytes written.
	EXPECT_EQ(12u, core::overridePrimitiveStream(CPrimitiveStream(0, 0, 4, 0, 4, static_cast<E_INDEX_TYPE>(0xFF),
																  EPT_TRIANGLE_STRIP),
												 0, 0, destination, 0, 5));
	// Both triangles are written although the 2 of the earlier calls is 0 here. The second comes
	// out as (1, 3, 2) plus 5, a rotation of the indexed form (2, 1, 3) with the same winding.
	EXPECT_EQ((std::vector<u16>{5, 6, 7, 6, 8, 7}), std::vector<u16>(result, result + 6));
	in = nullptr;
	out = nullptr;
	// The destination stream holds a reference of its own to the output buffer, so it too must let
	// go before the driver is dropped.
	destination.IndexBuffer = nullptr;
	driver->drop();
	pelune::exit();
}

} // namespace
} // namespace video
} // namespace pelune
