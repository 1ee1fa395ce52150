/*
 * Checks how the generic baker turns a shader's attributes into a vertex layout and how it writes
 * source vertices into that layout. Every test first lets configureAppendBuffer set up the streams
 * and stride of an append buffer, which bake then writes through. The baking tests read the floats
 * straight back from the buffer's memory, so their indices depend on the attribute order given to
 * the shader. World transforms reach the baker through the driver's state, not as an argument.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "batch/CGenericBaker.h"
#include "core/CMatrix4.h"
#include "tests/batch/BatchShaderFixture.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/CVertexStreams.h"

namespace pelune
{
namespace video
{
namespace
{

class GenericBaker : public test::NullDriverFixture<>
{
};

// Attributes are packed in the shader's order: three floats at 0, two floats at 12, four colour
// bytes at 20, which makes a stride of 24.
TEST_F(GenericBaker, LayoutPlacesFloatsAndByteColoursAndSkipsSkinAttributes)
{
	const u32 attributes[] = {EVA_POSITION, EVA_TEXCOORD0, EVA_COLOR0};
	boost::intrusive_ptr<IShader> shader(new test::BatchShader(1, attributes, 3));
	boost::intrusive_ptr<CGenericBaker> baker(new CGenericBaker(shader.get()), false);
	// With EVAM_ALL the buffer's streams can be indexed by attribute, as the checks below do.
	boost::intrusive_ptr<CAppendMeshBuffer> buffer(new CAppendMeshBuffer(1024, 256, Driver, EBU_CLIENT, EVAM_ALL), false);
	baker->configureAppendBuffer(*buffer);
	const SVertexStream* s = buffer->VertexStreams->getStreams();
	EXPECT_EQ(0u, s[EVA_POSITION].Offset);
	EXPECT_EQ(12u, s[EVA_TEXCOORD0].Offset);
	EXPECT_EQ(20u, s[EVA_COLOR0].Offset);
	EXPECT_EQ(24u, buffer->VertexStride);
	EXPECT_EQ(EVA_COLOR0, (*baker->getVertexAttributeMap())[EVA_COLOR0]);

	// Skin attributes get no stream in the append buffer, yet the map still sends them to their
	// own slot.
	const u32 skin[] = {EVA_SKIN_WEIGHTS, EVA_SKIN_INDICES};
	boost::intrusive_ptr<IShader> skinShader(new test::BatchShader(2, skin, 2));
	boost::intrusive_ptr<CGenericBaker> skinBaker(new CGenericBaker(skinShader.get()), false);
	// The same buffer is configured a second time on purpose: a layout left from the first shader
	// would still show a position buffer.
	skinBaker->configureAppendBuffer(*buffer);
	EXPECT_TRUE(buffer->ConfiguredStreams.empty());
	EXPECT_EQ(EVA_SKIN_WEIGHTS, (*skinBaker->getVertexAttributeMap())[EVA_SKIN_WEIGHTS]);
	// reset detached the earlier layout.
	EXPECT_FALSE(s[EVA_POSITION].Buffer);
}

// The translation must reach positions and leave normals alone: (1, 2, 3) becomes (11, 2, 3) while
// the normal stays (0, 1, 0).
TEST_F(GenericBaker, PositionsMoveWithTheWorldAndDirectionsKeepOrDefault)
{
	const u32 attributes[] = {EVA_POSITION, EVA_NORMAL, EVA_TANGENT0};
	boost::intrusive_ptr<IShader> shader(new test::BatchShader(3, attributes, 3));
	boost::intrusive_ptr<CMaterial> material = test::makeBatchMaterial(Driver, shader.get(), 1.f);
	boost::intrusive_ptr<CGenericBaker> baker(new CGenericBaker(shader.get()), false);
	boost::intrusive_ptr<CAppendMeshBuffer> buffer(new CAppendMeshBuffer(1024, 256, Driver, EBU_CLIENT, EVAM_ALL), false);
	baker->configureAppendBuffer(*buffer);

	// One vertex: float position (1, 2, 3), short normal (0, 32767, 0), no tangent.
	struct SVertex
	{
		f32 P[3];
		s16 N[3];
		s16 Pad;
	};
	// Twenty bytes a vertex with the normal at byte 12, which is the offset given to the second
	// stream below.
	SVertex* vertex = new SVertex{{1, 2, 3}, {0, 32767, 0}, 0};
	boost::intrusive_ptr<IBuffer> source = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, sizeof(SVertex), vertex, true);
	boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(EVAM_POSITION | EVAM_NORMAL);
	// These streams are packed by the mask, position at 0 and normal at 1, unlike those of the
	// append buffer.
	SVertexStream* s = streams->getStreams();
	s[0].Buffer = source;
	s[0].ValueType = EVAVT_FLOAT;
	s[0].ValueCount = 3;
	s[0].Stride = sizeof(SVertex);
	s[1].Buffer = source;
	s[1].Offset = 12;
	// Shorts are read as normalised values, so 32767 must come out as 1.
	s[1].ValueType = EVAVT_SHORT;
	s[1].ValueCount = 3;
	s[1].Stride = sizeof(SVertex);
	streams->setVertexCount(1);
	const CVertexAttributeMap identity(streams);

	core::CMatrix4<f32> world;
	world.setTranslation(core::vector3d<f32>(10, 0, 0));
	Driver->setTransform(ETS_WORLD, world);
	// The 2 near the end is the destination vertex. Three attributes of three floats take 36 bytes
	// a vertex, so the output starts at byte 72 and is read back from there.
	baker->bake(streams, CPrimitiveStream(0, 0, 1, 0, 1, static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLES),
				material.get(), 0, identity.getEntries(), buffer->VertexStreams, buffer->PrimitiveStream, nullptr,
				baker->getVertexAttributeMap()->getEntries(), Driver, 0, 1, 0, 0, 2, 0, 0xFFFFFFFFu);
	const f32* out = reinterpret_cast<const f32*>(static_cast<const u8*>(buffer->VertexBuffer->getData()) +
												  2 * buffer->VertexStride);
	EXPECT_EQ(11.f, out[0]);
	EXPECT_EQ(2.f, out[1]);
	EXPECT_EQ(3.f, out[2]);
	EXPECT_FLOAT_EQ(0.f, out[3]);
	EXPECT_FLOAT_EQ(1.f, out[4]);
	EXPECT_FLOAT_EQ(0.f, out[5]);
	// No tangent in the source: (0, 1, 0).
	EXPECT_EQ(0.f, out[6]);
	// A direction missing from the source gets a unit vector, whereas a missing component of a
	// present stream becomes 0, as the next test shows.
	EXPECT_EQ(1.f, out[7]);
	EXPECT_EQ(0.f, out[8]);
}

// Reading three floats from a two-float stream would go wrong twice. Vertex 0 would take the next
// vertex's x, 3, as its z, and vertex 2 would read bytes 16 .. 28 of a 24-byte buffer.
TEST_F(GenericBaker, StreamsOfFewerComponentsReadOnlyTheirOwnAndTheRestIsZero)
{
	const u32 attributes[] = {EVA_POSITION, EVA_NORMAL, EVA_TEXCOORD0};
	boost::intrusive_ptr<IShader> shader(new test::BatchShader(4, attributes, 3));
	boost::intrusive_ptr<CMaterial> material = test::makeBatchMaterial(Driver, shader.get(), 1.f);
	boost::intrusive_ptr<CGenericBaker> baker(new CGenericBaker(shader.get()), false);
	boost::intrusive_ptr<CAppendMeshBuffer> buffer(new CAppendMeshBuffer(1024, 256, Driver, EBU_CLIENT, EVAM_ALL), false);
	baker->configureAppendBuffer(*buffer);

	// Three vertices, each stream in a buffer of exactly its own size: two-float positions and
	// normals, one-float texture coordinates.
	const struct
	{
		E_VERTEX_ATTRIBUTE Attribute;
		u16 Count;
		std::vector<f32> Values;
	} inputs[] = {{EVA_POSITION, 2, {1, 2, 3, 4, 5, 6}}, {EVA_NORMAL, 2, {0, 1, 1, 0, 0, -1}},
				  {EVA_TEXCOORD0, 1, {0.25f, 0.5f, 0.75f}}};
	boost::intrusive_ptr<CVertexStreams> streams =
		CVertexStreams::allocate(EVAM_POSITION | EVAM_NORMAL | EVAM_TEXCOORD0);
	// The inputs are listed in the order of the packed streams, so one index serves both arrays.
	SVertexStream* s = streams->getStreams();
	for (u32 i = 0; i < 3; ++i)
	{
		const u32 bytes = static_cast<u32>(inputs[i].Values.size() * sizeof(f32));
		u8* data = new u8[bytes];
		std::memcpy(data, inputs[i].Values.data(), bytes);
		s[i].Buffer = Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, bytes, data, true);
		s[i].Attribute = static_cast<u16>(inputs[i].Attribute);
		s[i].ValueType = EVAVT_FLOAT;
		s[i].ValueCount = inputs[i].Count;
		// Tightly packed: 8 bytes for positions and normals, 4 for texture coordinates.
		s[i].Stride = static_cast<u16>(4 * inputs[i].Count);
	}
	streams->setVertexCount(3);
	const CVertexAttributeMap identity(streams);

	// Both rounds bake to vertex 0 and overwrite the same output. Only x may differ between them,
	// by 10.
	for (const bool moved : {false, true})
	{
		core::CMatrix4<f32> world;
		if (moved)
			world.setTranslation(core::vector3d<f32>(10, 0, 0));
		Driver->setTransform(ETS_WORLD, world);
		baker->bake(streams, CPrimitiveStream(0, 0, 3, 0, 3, static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLES),
					material.get(), 0, identity.getEntries(), buffer->VertexStreams, buffer->PrimitiveStream, nullptr,
					baker->getVertexAttributeMap()->getEntries(), Driver, 0, 3, 0, 1, 0, 0, 0xFFFFFFFFu);
		const f32 dx = moved ? 10.f : 0.f;
		// Eight floats a vertex: position, normal, then texture coordinates. The zeros at indices
		// 2, 5 and 7 are the components the sources lack.
		const std::vector<std::vector<f32> > want = {{1 + dx, 2, 0, 0, 1, 0, 0.25f, 0},
													 {3 + dx, 4, 0, 1, 0, 0, 0.5f, 0},
													 {5 + dx, 6, 0, 0, -1, 0, 0.75f, 0}};
		for (u32 v = 0; v < 3; ++v)
		{
			const f32* out = reinterpret_cast<const f32*>(static_cast<const u8*>(buffer->VertexBuffer->getData()) +
														  v * buffer->VertexStride);
			EXPECT_EQ(want[v], std::vector<f32>(out, out + 8)) << "vertex " << v << (moved ? " moved" : "");
		}
	}
}

} // namespace
} // namespace video
} // namespace pelune
