/*
 * Bakes 200 small quads into the driver's batch buffer and compares the bytes with files written
 * by a Python script. The fixture prepares the material and the source streams; bakeQuads draws
 * the quads under two world matrices and flushes them as one draw. The tests then check the baked
 * data, save it in both byte orders and load it back, or read only its headers. The quads,
 * matrices and draw order here must agree with the script, or the bytes differ.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch/CGenericBaker.h"
#include "batch/StreamSerialization.h"
#include "core/CMatrix4.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/io/IReadFile.h"
#include "scene/CMeshBuffer.h"
#include "tests/batch/BatchShaderFixture.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace video
{
namespace
{

typedef std::vector<u8> SBytes;

// Notes the index count of each draw that gets as far as drawImpl and renders nothing, so the
// length of the list is the number of draws a batch turned into.
class CountingDriver : public CNullDriver
{
public:
	CountingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) { initImplementationDependentData(); }
	u32 drawImpl(const boost::intrusive_ptr<CVertexStreams>&, const CPrimitiveStream& p, CDriverBinding**) override
	{
		IndexCounts.push_back(p.IndexCount);
		return 0;
	}
	std::vector<u32> IndexCounts;
};

// A file that cannot be opened gives an empty vector, so the failure shows in the comparison of
// the bytes.
SBytes readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return SBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! The reference files of append_buffer_reference.py, by name.
SBytes reference(const char* name)
{
	// The process id keeps test processes that run side by side out of each other's folder. Both
	// values are static, so the script runs once per process.
	static const std::string folder = std::string(KV_BINARY_DIR) + "/append_buffer_" + std::to_string(::getpid());
	static const int made = std::system(("/usr/bin/python3 '" + std::string(KV_SOURCE_DIR) +
										 "/tests/batch/append_buffer_reference.py' '" + folder + "'")
											.c_str());
	// The kept status is checked on every call, so a failed script fails each test that asks for a
	// file.
	EXPECT_EQ(0, made);
	return readFile(folder + "/" + name);
}

// A buffer without data gives an empty result. The size is not checked against the buffer, so the
// caller must not ask for more than it holds.
SBytes bytesOf(const boost::intrusive_ptr<IBuffer>& buffer, u32 size)
{
	const u8* p = static_cast<const u8*>(buffer->getData());
	return p ? SBytes(p, p + size) : SBytes();
}

const u32 PositionTexColour[] = {EVA_POSITION, EVA_TEXCOORD0, EVA_COLOR0};

class AppendBufferRecord : public test::NullDriverFixture<CountingDriver>
{
protected:
	void SetUp() override
	{
		// Comes first because the material and the buffers below are made with Driver.
		test::NullDriverFixture<CountingDriver>::SetUp();
		CGenericBaker::registerAsShaderBaker();
		Shader = new test::BatchShader(41, PositionTexColour, 3);
		Material = test::makeBatchMaterial(Driver, Shader.get(), 1.f);
		// The source streams carry no colour, so the material is given one for the baked vertices.
		const SColor colour(0xFF336699u);
		Material->setParameter(1, 0, ESPVT_COLOR, &colour);
		makeQuads();
	}
	void TearDown() override
	{
		// Batching is turned off and the material unbound while both still exist. The bakers are
		// removed before Shader is let go, and the base comes last because the steps before it use
		// Driver.
		Driver->setOption(EVDO_BATCHING, false);
		Driver->setMaterial(nullptr, 0);
		Material = nullptr;
		Streams = nullptr;
		Indices = nullptr;
		Driver->getMaterialRendererManager()->removeAllBatchBaker();
		Shader = nullptr;
		test::NullDriverFixture<CountingDriver>::TearDown();
	}

	// 200 quads of the reference script, positions and texture coordinates interleaved.
	void makeQuads()
	{
		std::vector<f32> v;
		std::vector<u16> idx;
		for (u32 q = 0; q < 200; ++q)
		{
			for (u32 c = 0; c < 4; ++c)
			{
				// Corners 0 to 3 are (0,0), (1,0), (0,1) and (1,1), on a grid 20 quads wide.
				// Corner 3 of quad 27 lies at (7 + 1, 1 + 1, 6.75).
				const f32 a = f32(c & 1), b = f32(c >> 1);
				v.insert(v.end(), {f32(q % 20) + a, f32(q / 20) + b, f32(q) / 4.f, a, b});
			}
			// The triangles 0-1-2 and 2-1-3 are those a strip over the same four corners gives.
			// The largest index is 4 * 199 + 3 = 799, which fits in 16 bits.
			const u16 d = static_cast<u16>(4 * q);
			idx.insert(idx.end(), {d, u16(d + 1), u16(d + 2), u16(d + 2), u16(d + 1), u16(d + 3)});
		}
		u8* vertexBytes = new u8[v.size() * 4];
		std::memcpy(vertexBytes, v.data(), v.size() * 4);
		boost::intrusive_ptr<IBuffer> vertices =
			Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, u32(v.size() * 4), vertexBytes, true);
		u8* indexBytes = new u8[idx.size() * 2];
		std::memcpy(indexBytes, idx.data(), idx.size() * 2);
		Indices = Driver->createBuffer(EBT_INDEX, EBU_CLIENT, u32(idx.size() * 2), indexBytes, true);
		Streams = CVertexStreams::allocate(EVAM_POSITION | EVAM_TEXCOORD0);
		SVertexStream* s = Streams->getStreams();
		// Both streams lie in one buffer: three floats of position, then two of texture
		// coordinates from byte 12, so the stride is 20.
		s[0] = SVertexStream{vertices, 0, EVA_POSITION, EVAVT_FLOAT, 3, 20};
		s[1] = SVertexStream{vertices, 12, EVA_TEXCOORD0, EVAVT_FLOAT, 2, 20};
		Streams->updateHomogeneityInternal(false);
		Streams->setVertexCount(800);
	}

	static core::CMatrix4<f32> worldA()
	{
		// Scales by 2, then moves: (1, 0, 0) becomes (12, -4, 1).
		core::CMatrix4<f32> m;
		m[0] = m[5] = m[10] = 2.f;
		m[12] = 10.f;
		m[13] = -4.f;
		m[14] = 1.f;
		return m;
	}
	static core::CMatrix4<f32> worldB()
	{
		// A quarter turn about z, then a move: (1, 0, 0) becomes (-3, 6, 0).
		core::CMatrix4<f32> m;
		m[0] = 0.f;
		m[1] = 1.f;
		m[4] = -1.f;
		m[5] = 0.f;
		m[12] = -3.f;
		m[13] = 5.f;
		return m;
	}

	//! Bakes the 200 draws of the script and draws the batch; returns the buffer they went into.
	CAppendMeshBuffer* bakeQuads()
	{
		Driver->setOption(EVDO_BATCHING, true);
		Driver->setMaterial(Material, 0);
		CAppendMeshBuffer* buffer = Driver->getCurrentBatchBuffer();
		for (u32 i = 0; i < 200; ++i)
		{
			// The matrix changes at draw 100, which must not split the batch in two.
			Driver->setTransform(ETS_WORLD, i < 100 ? worldA() : worldB());
			// 7 and 200 have no common factor, so each quad is drawn exactly once but out of
			// order: 0, 7, 14 and so on, until draw 29 wraps round to quad 3.
			const u32 q = (7 * i) % 200;
			// Even draws read six 16-bit indices from byte 12 * q. Odd draws have no index buffer
			// and give their four vertices as a strip.
			if (i % 2 == 0)
				Driver->draw(Streams, CPrimitiveStream(Indices, 12 * q, 6, 4 * q, 4 * q + 4, EIT_16BIT, EPT_TRIANGLES), 0);
			else
				Driver->draw(Streams, CPrimitiveStream(nullptr, 0, 4, 4 * q, 4 * q + 4,
													   static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLE_STRIP),
							 0);
		}
		Driver->flush();
		return buffer;
	}

	boost::intrusive_ptr<IShader> Shader;
	boost::intrusive_ptr<CMaterial> Material;
	boost::intrusive_ptr<CVertexStreams> Streams;
	boost::intrusive_ptr<IBuffer> Indices;
};

TEST_F(AppendBufferRecord, TwoHundredQuadsBakeIntoTheScriptsBytesInOneDraw)
{
	CAppendMeshBuffer* buffer = bakeQuads();
	// Six indices for each of the 200 quads make 1200, so the strips have been turned into
	// triangles too; a single entry means a single draw.
	ASSERT_EQ((std::vector<u32>{1200}), Driver->IndexCounts);
	EXPECT_EQ(reference("vertices.bin"), bytesOf(buffer->VertexBuffer, 800 * 24));
	EXPECT_EQ(reference("indices.bin"), bytesOf(buffer->IndexBuffer, 1200 * 2));
	// Baking and flushing leave the world matrix that was set last in place.
	EXPECT_EQ(worldB(), Driver->getTransform(ETS_WORLD));
}

TEST_F(AppendBufferRecord, SavedBufferEqualsTheScriptsRecordInBothByteOrders)
{
	CAppendMeshBuffer* buffer = bakeQuads();
	boost::intrusive_ptr<scene::CMeshBuffer> mesh(new scene::CMeshBuffer());
	mesh->VertexStreams = buffer->VertexStreams;
	mesh->PrimitiveStream = buffer->PrimitiveStream;
	EXPECT_EQ(24u, io::getVertexStreamsStride(mesh->VertexStreams));

	const struct
	{
		bool Swap;
		const char* File;
	} orders[] = {{false, "record-le.bin"}, {true, "record-be.bin"}};
	for (const auto& order : orders)
	{
		SCOPED_TRACE(order.File);
		// With false the pointer takes over the reference the new object starts with; adding
		// another would leak the file.
		boost::intrusive_ptr<io::CMemoryWriteFile> file(new io::CMemoryWriteFile(), false);
		u32 vertexDataOffset = 0, indexHeaderSize = 0;
		io::save(mesh, file.get(), order.Swap, &vertexDataOffset, &indexHeaderSize);
		const SBytes expected = reference(order.File);
		EXPECT_EQ(expected, SBytes(file->getBuffer(), file->getBuffer() + file->getBufferSize()));
		// Header: count, three entries, the position and texture-coordinate pairs, vertex count.
		EXPECT_EQ(1u + 4 + 36 + 2 * 24 + 4, vertexDataOffset);
		EXPECT_EQ(24u, indexHeaderSize);

		// Read back into new buffers, the values are those written.
		SBytes copy = expected;
		// The last argument leaves the memory with copy, so dropping the file does not free it.
		io::IReadFile* in = io::createMemoryReadFile(copy.data(), long(copy.size()), "record", false);
		boost::intrusive_ptr<scene::CMeshBuffer> loaded = io::loadMB<scene::CMeshBuffer>(in, order.Swap, Driver);
		in->drop();
		ASSERT_TRUE(loaded);
		EXPECT_EQ(reference("vertices.bin"), bytesOf(loaded->VertexStreams->getStream(EVA_COLOR0)->Buffer, 800 * 24));
		EXPECT_EQ(reference("indices.bin"), bytesOf(loaded->PrimitiveStream.IndexBuffer, 1200 * 2));
		EXPECT_EQ(800u, loaded->VertexStreams->getVertexCount());
		EXPECT_EQ(0, loaded->VertexStreams->getFlags() & CVertexStreams::EF_QUANTIZED_POSITION);
		// 1200 indices at three per triangle.
		EXPECT_EQ(400u, loaded->PrimitiveStream.getPrimitiveCount());
	}
}

TEST_F(AppendBufferRecord, HeadersAreReadAndTheDataSkipped)
{
	CAppendMeshBuffer* buffer = bakeQuads();
	boost::intrusive_ptr<io::CMemoryWriteFile> file(new io::CMemoryWriteFile(), false);
	// Both size outputs may be null when the caller has no use for them.
	io::saveMeshBufferRecord(1, buffer->VertexStreams, buffer->PrimitiveStream, file.get(), true, nullptr, nullptr);
	// One byte behind the record shows whether the reader stops exactly at its end, at copy.size()
	// - 1.
	file->write("x", 1);
	SBytes copy(file->getBuffer(), file->getBuffer() + file->getBufferSize());
	io::IReadFile* in = io::createMemoryReadFile(copy.data(), long(copy.size()), "record", false);
	io::SPrimitiveStreamDesc desc = {};
	// The record was saved with swapped bytes, so it has to be read with the same flag.
	boost::intrusive_ptr<CVertexStreams> streams = io::loadHeadersAndSkipData(in, desc, true);
	ASSERT_TRUE(streams);
	EXPECT_EQ(long(copy.size() - 1), in->getPos());
	in->drop();
	EXPECT_EQ(800u, streams->getVertexCount());
	EXPECT_EQ(20u, streams->getStream(EVA_COLOR0)->Offset);
	// The stream knows its layout, but no vertex data was loaded, so it has no buffer.
	EXPECT_FALSE(streams->getStream(EVA_COLOR0)->Buffer);
	EXPECT_EQ(6u, desc.PrimitiveType);
	EXPECT_EQ(1u, desc.IndexType);
	EXPECT_EQ(1200u, desc.IndexCount);
	EXPECT_EQ(800u, desc.VertexEnd);
}

} // namespace
} // namespace video
} // namespace pelune
