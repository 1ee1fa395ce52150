/*
 * Checks the mesh quantizer and the copying of material parameters. QuantizedMesh builds a
 * four-vertex interleaved float mesh, passes it to createQuantizedBuffer and decodes the resulting
 * streams by hand, comparing them with the source table. The expected error is one quantization
 * step, with the scale and offset read from the result itself. MaterialParameterCopy compares two
 * materials of the same shader before and after a copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "batch/BatchUtilities.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "scene/CMeshBuffer.h"
#include "tests/batch/BatchShaderFixture.h"
#include "tests/support/DriverFixture.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CVertexStreams.h"

namespace pelune
{
namespace video
{
namespace
{

// Interleaved position (3 f32), normal (3 f32) and texture coordinate (2 f32).
const u32 SourceStride = 32;
// The y position is 7 in every row, which gives that axis no extent to quantize. The normals have
// unit length and include the components 1 and -1, the ends of the signed range.
const f32 Vertices[][8] = {
	{-3.25f, 7.f, 10.f, 0.f, 0.f, 1.f, 0.1f, 0.9f},
	{5.125f, 7.f, 10.5f, 0.6f, 0.8f, 0.f, 0.9f, 0.1f},
	{0.3333f, 7.f, 10.1234f, -0.48f, 0.6f, 0.64f, 0.4567f, 0.25f},
	{-1.77f, 7.f, 10.4999f, 0.f, -1.f, 0.f, 0.31f, 0.77f},
};
const u32 VertexCount = sizeof(Vertices) / sizeof(Vertices[0]);

// Reads one 16-bit component, counting offset and stride in bytes: with offset 0 and stride 8,
// component 1 of vertex 2 lies at byte 2 * 8 + 2 = 18. memcpy avoids any demand on alignment. The
// stream's buffer must have data.
s16 shortAt(const SVertexStream& s, u32 vertex, u32 component)
{
	s16 v;
	std::memcpy(&v, static_cast<const u8*>(s.Buffer->getData()) + s.Offset + vertex * s.Stride + 2 * component, 2);
	return v;
}

class QuantizedMesh : public test::NullDriverFixture<>
{
protected:
	// Makes an unindexed strip of the four vertices, with all three streams reading the same
	// 128-byte buffer.
	boost::intrusive_ptr<scene::CMeshBuffer> sourceMesh()
	{
		boost::intrusive_ptr<IBuffer> buffer =
			Driver->createBuffer(EBT_VERTEX, EBU_CLIENT, sizeof(Vertices), new u8[sizeof(Vertices)], true);
		std::memcpy(buffer->getData(), Vertices, sizeof(Vertices));
		boost::intrusive_ptr<scene::CMeshBuffer> mesh(new scene::CMeshBuffer());
		mesh->VertexStreams = CVertexStreams::allocate(1, EVAM_NORMAL);
		mesh->VertexStreams->setVertexCount(VertexCount);
		SVertexStream* s = mesh->VertexStreams->getStreams();
		for (u32 k = 0; k < 3; ++k)
		{
			s[k].Buffer = buffer;
			s[k].Stride = SourceStride;
			s[k].ValueType = EVAVT_FLOAT;
		}
		s[0].Attribute = EVA_POSITION;
		s[0].ValueCount = 3;
		s[0].Offset = 0;
		// The stream order differs from the byte order in a vertex: the texture coordinate is the
		// second stream but starts at byte 24, after the normal at byte 12.
		s[1].Attribute = EVA_TEXCOORD0;
		s[1].ValueCount = 2;
		s[1].Offset = 24;
		s[2].Attribute = EVA_NORMAL;
		s[2].ValueCount = 3;
		s[2].Offset = 12;
		mesh->PrimitiveStream = CPrimitiveStream(nullptr, 0, VertexCount, 0, VertexCount, static_cast<E_INDEX_TYPE>(0xFF),
												 EPT_TRIANGLE_STRIP);
		// Set so that the test can see the flag carried over to the quantized mesh.
		mesh->IsDynamic = 1;
		return mesh;
	}
};

TEST_F(QuantizedMesh, EveryValueDecodesWithinOneStep)
{
	boost::intrusive_ptr<scene::CMeshBuffer> source = sourceMesh();
	// With both flags true, positions, texture coordinates and normals come out as shorts. Passing
	// false twice, as the next test does, gives float positions and byte normals.
	boost::intrusive_ptr<scene::CMeshBuffer> quantized = core::createQuantizedBuffer(*source, true, true, Driver);
	ASSERT_TRUE(quantized);
	EXPECT_EQ(1, quantized->IsDynamic);
	EXPECT_EQ(EPT_TRIANGLE_STRIP, quantized->PrimitiveStream.PrimitiveType);
	const CVertexStreams& q = *quantized->VertexStreams;
	ASSERT_EQ(VertexCount, q.getVertexCount());
	EXPECT_TRUE(q.getFlags() & CVertexStreams::EF_QUANTIZED_POSITION);
	EXPECT_TRUE(q.getFlags() & CVertexStreams::EF_QUANTIZED_TEXCOORD0);
	const SVertexStream* position = q.getStream(EVA_POSITION);
	const SVertexStream* uv = q.getStream(EVA_TEXCOORD0);
	const SVertexStream* normal = q.getStream(EVA_NORMAL);
	// getStream answers with the end pointer for an attribute that is absent, so this must hold
	// before the streams are read.
	ASSERT_TRUE(position != q.getStreamsEnd() && uv != q.getStreamsEnd() && normal != q.getStreamsEnd());
	for (const SVertexStream* s : {position, uv, normal})
	{
		EXPECT_EQ(EVAVT_SHORT, s->ValueType);
		ASSERT_TRUE(s->Buffer && s->Buffer->getData());
		EXPECT_NE(source->VertexStreams->getStreams()[0].Buffer, s->Buffer);
	}
	// The vectors come in pairs, scale before offset: 0 and 1 belong to the position, 2 and 3 to
	// the texture coordinate, whose Z is not used.
	const core::vector3d<f32>* pairs = q.getScaleOffsets();
	const f32 positionScale[3] = {pairs[0].X, pairs[0].Y, pairs[0].Z};
	const f32 positionOffset[3] = {pairs[1].X, pairs[1].Y, pairs[1].Z};
	const f32 uvScale[2] = {pairs[2].X, pairs[2].Y};
	const f32 uvOffset[2] = {pairs[3].X, pairs[3].Y};
	// The flat y axis keeps its value exactly.
	EXPECT_EQ(0.f, positionScale[1]);
	EXPECT_EQ(7.f, positionOffset[1]);
	for (u32 v = 0; v < VertexCount; ++v)
	{
		for (u32 c = 0; c < 3; ++c)
		{
			const f32 decoded = positionOffset[c] + shortAt(*position, v, c) * positionScale[c];
			// One step is the axis extent spread over the 16-bit range: x runs from -3.25 to
			// 5.125, so its step is about 8.375 / 65535 = 0.00013. On the flat axis the step is 0
			// and only the 1e-6 is left as slack.
			EXPECT_LE(std::fabs(decoded - Vertices[v][c]), positionScale[c] * 1.001f + 1e-6f)
				<< "position " << v << "." << c;
			// Normals have no scale and offset pair; 32767 stands for 1. A component of 0.6 is
			// 19660.2 steps, so a stored 19660 is well within the limit.
			const f32 n = shortAt(*normal, v, c) / 32767.f;
			EXPECT_LE(std::fabs(n - Vertices[v][3 + c]), 1.f / 32767) << "normal " << v << "." << c;
		}
		for (u32 c = 0; c < 2; ++c)
		{
			const f32 decoded = uvOffset[c] + shortAt(*uv, v, c) * uvScale[c];
			EXPECT_LE(std::fabs(decoded - Vertices[v][6 + c]), uvScale[c] * 1.001f) << "uv " << v << "." << c;
		}
	}
}

TEST_F(QuantizedMesh, ByteNormalsAndFloatPositionsWhenAsked)
{
	// The source mesh is a temporary that is released at the end of this statement, so the checks
	// below rely only on what the result itself holds.
	boost::intrusive_ptr<scene::CMeshBuffer> quantized = core::createQuantizedBuffer(*sourceMesh(), false, false, Driver);
	ASSERT_TRUE(quantized);
	const CVertexStreams& q = *quantized->VertexStreams;
	EXPECT_FALSE(q.getFlags() & CVertexStreams::EF_QUANTIZED_POSITION);
	const SVertexStream* position = q.getStream(EVA_POSITION);
	const SVertexStream* normal = q.getStream(EVA_NORMAL);
	EXPECT_EQ(EVAVT_FLOAT, position->ValueType);
	EXPECT_EQ(EVAVT_BYTE, normal->ValueType);
	const u8* data = static_cast<const u8*>(normal->Buffer->getData());
	for (u32 v = 0; v < VertexCount; ++v)
	{
		f32 xyz[3];
		std::memcpy(xyz, static_cast<const u8*>(position->Buffer->getData()) + position->Offset + v * position->Stride, 12);
		for (u32 c = 0; c < 3; ++c)
		{
			// Unquantized positions must match bit for bit, hence no tolerance.
			EXPECT_EQ(Vertices[v][c], xyz[c]);
			// The components are single signed bytes with 127 for 1: 0.6 is 76.2 steps, and -1 is
			// -127.
			const s8 n = static_cast<s8>(data[normal->Offset + v * normal->Stride + c]);
			EXPECT_LE(std::fabs(n / 127.f - Vertices[v][3 + c]), 1.f / 127) << v << "." << c;
		}
	}
}

TEST_F(QuantizedMesh, StreamReachingPastItsBufferIsRefused)
{
	boost::intrusive_ptr<scene::CMeshBuffer> source = sourceMesh();
	// Five vertices of 32 bytes need 160 bytes, but the buffer has 128. The answer must be null,
	// not a shortened mesh.
	source->VertexStreams->setVertexCount(VertexCount + 1);
	EXPECT_FALSE(core::createQuantizedBuffer(*source, true, true, Driver));
	source->VertexStreams = nullptr;
	EXPECT_FALSE(core::createQuantizedBuffer(*source, true, true, Driver));
}

const u32 PositionOnly[] = {EVA_POSITION};

// Adds nothing to the driver fixture but a name of its own for the test below.
class MaterialParameterCopy : public test::NullDriverFixture<>
{
};

TEST_F(MaterialParameterCopy, BoundParametersAreCopiedAndOthersKept)
{
	boost::intrusive_ptr<IShader> shader = new test::BatchShader(41, PositionOnly, 1);
	boost::intrusive_ptr<CMaterial> source = test::makeBatchMaterial(Driver, shader.get(), 2.5f);
	boost::intrusive_ptr<CMaterial> destination = test::makeBatchMaterial(Driver, shader.get(), 1.f);
	const SColor red(0xFFFF0000u), blue(0xFF0000FFu);
	source->setParameter(1, 0, ESPVT_COLOR, &red);
	destination->setParameter(1, 0, ESPVT_COLOR, &blue);
	// The two k values, 2.5 and 1, must differ beforehand, or the comparison after the copy would
	// prove nothing.
	EXPECT_FALSE(core::compareParameter(*destination, 0, *source, 0));

	core::copyMaterialParameters(*destination, *source);
	EXPECT_TRUE(core::compareParameter(*destination, 0, *source, 0));
	f32 k = 0;
	destination->getParameter(0, 0, k);
	EXPECT_EQ(2.5f, k);
	// The colour is bound by no pass: it stays the destination's own.
	SColor colour;
	destination->getParameter(1, 0, colour);
	EXPECT_EQ(blue, colour);
}

} // namespace
} // namespace video
} // namespace pelune
