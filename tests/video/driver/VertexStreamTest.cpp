/*
 * Exercises vertex stream sets over client-memory buffers. allocate fixes which attributes a set
 * has, setupStreams points them into a buffer and works out offsets and stride, and the later
 * calls copy, bound or map vertices through that layout. CVertexAttributeMap turns an attribute
 * into a stream index of such a set. The last tests look at the name guess and the string tables.
 */
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "core/aabbox3d.h"
#include "core/computeBoundingBox.h"
#include "core/vector3d.h"
#include "tests/support/ClientBuffer.h"
#include "tests/support/LogCapture.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/CVertexStreams.h"

typedef core::vector3d<float> vector3df;

namespace
{
namespace vertexstream {

using namespace pelune;
using namespace pelune::video;

boost::intrusive_ptr<IBuffer> makeBuffer(u32 size)
{
	return boost::intrusive_ptr<IBuffer>(new test::ClientBuffer(EBT_VERTEX, size));
}

// Position is attribute 0 and gives 1; Normal is 17 and gives 0x20000.
u32 bit(E_VERTEX_ATTRIBUTE a)
{
	return 1u << a;
}

TEST(VertexStreams, AllocateShapes)
{
	boost::intrusive_ptr<CVertexStreams> p = CVertexStreams::allocate(0u);
	// Position has a stream even for an empty mask, with no value type until setupStreams gives it
	// one.
	EXPECT_EQ(1, p->getStreamCount());
	EXPECT_EQ(0, p->getTexCoordCount());
	EXPECT_EQ(EVA_POSITION, p->getStreams()[0].Attribute);
	EXPECT_EQ(EVAVT_NONE, p->getStreams()[0].ValueType);
	EXPECT_EQ(1, p->getReferenceCount());
	EXPECT_EQ(3, p->getFlags());

	// Bits 30 and 31 name no attribute and never reach the mask.
	boost::intrusive_ptr<CVertexStreams> s = CVertexStreams::allocate(2, bit(EVA_NORMAL) | 0xC0000000u);
	ASSERT_EQ(4, s->getStreamCount());
	EXPECT_EQ(2, s->getTexCoordCount());
	EXPECT_EQ(bit(EVA_POSITION) | bit(EVA_TEXCOORD0) | bit(EVA_TEXCOORD1) | bit(EVA_NORMAL), s->getAttributeMask());
	// Streams stand in ascending attribute order; the sorted search of CVertexAttributeMap leans
	// on this.
	const u16 attributes[] = {EVA_POSITION, EVA_TEXCOORD0, EVA_TEXCOORD1, EVA_NORMAL};
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(attributes[i], s->getStreams()[i].Attribute);
	// Three zeroed scale/offset pairs follow the streams, inside the block.
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(vector3df(0, 0, 0), s->getScaleOffsets()[i]);

	// The texture-coordinate count of allocate(mask) counts bits 1 to 16.
	boost::intrusive_ptr<CVertexStreams> m =
		CVertexStreams::allocate(bit(EVA_TEXCOORD3) | bit(EVA_TEXCOORD15) | bit(EVA_COLOR0));
	EXPECT_EQ(4, m->getStreamCount());
	EXPECT_EQ(2, m->getTexCoordCount());
}

TEST(VertexStreams, InterleavedSetupOffsetsAndStride)
{
	// Bits 0, 1, 17 and 18: Position, TexCoord0, Normal and Color0.
	boost::intrusive_ptr<CVertexStreams> s = CVertexStreams::allocate(0x60003u);
	boost::intrusive_ptr<IBuffer> buffer = makeBuffer(36 * 4);
	// Cleared first, so that the homogeneous flag seen below must come from setupStreams.
	s->setFlags(0);
	EXPECT_EQ(36, s->setupStreams(buffer, 0x60003u));
	// Each offset is the sum of the sizes before it: 3 floats end at 12, 2 more at 20, 3 more at
	// 32, and 4 bytes bring the stride to 36.
	struct { E_VERTEX_ATTRIBUTE A; u32 Offset; u16 Type; u16 Count; } expected[] = {
		{EVA_POSITION, 0, EVAVT_FLOAT, 3}, {EVA_TEXCOORD0, 12, EVAVT_FLOAT, 2},
		{EVA_NORMAL, 20, EVAVT_FLOAT, 3}, {EVA_COLOR0, 32, EVAVT_UBYTE, 4}};
	for (const auto& e : expected)
	{
		const SVertexStream* st = s->getStream(e.A);
		// A missing attribute is answered with the end pointer, not null, so this has to hold
		// before st is read.
		ASSERT_NE(s->getStreamsEnd(), st);
		EXPECT_EQ(e.Offset, st->Offset);
		EXPECT_EQ(e.Type, st->ValueType);
		EXPECT_EQ(e.Count, st->ValueCount);
		EXPECT_EQ(36, st->Stride);
		EXPECT_EQ(buffer, st->Buffer);
	}
	EXPECT_TRUE(s->isHomogeneousFlag());
	// Counts the streams that have a buffer, not those allocated: it drops to 0 below while the
	// streams remain.
	EXPECT_EQ(0x60003u, s->getActiveAttributeMask());

	// Only the attributes asked for; the rest are emptied.
	EXPECT_EQ(16, s->setupStreams(buffer, bit(EVA_POSITION) | bit(EVA_COLOR0)));
	// With TexCoord0 and Normal left out, Color0 closes up behind the position, and 12 + 4 gives
	// the stride of 16.
	EXPECT_EQ(12u, s->getStream(EVA_COLOR0)->Offset);
	EXPECT_FALSE(s->getStream(EVA_NORMAL)->Buffer);
	EXPECT_EQ(EVAVT_NONE, s->getStream(EVA_NORMAL)->ValueType);

	s->setFlags(0);
	EXPECT_EQ(0, s->setupStreams(buffer, 0));
	EXPECT_EQ(0u, s->getActiveAttributeMask());
	EXPECT_TRUE(s->isHomogeneousFlag());
}

TEST(VertexStreams, GetStreamAndHomogeneity)
{
	boost::intrusive_ptr<CVertexStreams> s = CVertexStreams::allocate(bit(EVA_TEXCOORD0) | bit(EVA_NORMAL));
	EXPECT_EQ(s->getStreamsEnd(), s->getStream(EVA_COLOR0));
	// A search that starts past the stream does not find it.
	EXPECT_EQ(s->getStreamsEnd(), s->getStream(EVA_POSITION, s->getStreams() + 1, s->getStreamsEnd()));

	// Buffers A, none, B.
	boost::intrusive_ptr<IBuffer> a = makeBuffer(64), b = makeBuffer(64);
	// One entry for each stream, in stream order; the mask leaves the middle one out.
	SVertexStreamData data[3] = {{a, 0, EVAVT_FLOAT, 3, 12}, {nullptr, 0, EVAVT_FLOAT, 2, 8}, {b, 0, EVAVT_FLOAT, 3, 12}};
	EXPECT_EQ(bit(EVA_POSITION) | bit(EVA_NORMAL), s->setupStreams(data, bit(EVA_POSITION) | bit(EVA_NORMAL), false));
	EXPECT_FALSE(s->getStream(EVA_TEXCOORD0)->Buffer);
	// The stored flag and isHomogeneous answer differently for A, none, B: the flag stays up,
	// while the query over the full mask is false. One cannot stand in for the other.
	EXPECT_TRUE(s->isHomogeneousFlag());
	EXPECT_FALSE(s->isHomogeneous(0xffffffffu));
	// A stream without a buffer before the first buffer takes nothing; after it, it differs.
	EXPECT_TRUE(s->isHomogeneous(bit(EVA_TEXCOORD0) | bit(EVA_NORMAL)));
	EXPECT_FALSE(s->isHomogeneous(bit(EVA_POSITION) | bit(EVA_TEXCOORD0)));
	EXPECT_TRUE(s->isHomogeneous(0));

	// With true, the same A, none, B layout brings the flag down.
	s->updateHomogeneityInternal(true);
	EXPECT_FALSE(s->isHomogeneousFlag());

	// Adjacent streams on different buffers.
	data[1].Buffer = b;
	s->setupStreams(data, 0xffffffffu, false);
	EXPECT_FALSE(s->isHomogeneousFlag());

	// States: a stream whose buffer dropped its client copy clears bit 1.
	s->updateStates(false);
	EXPECT_EQ(CVertexStreams::EF_CLIENT_COPIES, s->getFlags() & 3);
	b->reset(64, nullptr, true);
	s->updateStates(false);
	EXPECT_EQ(0, s->getFlags() & 3);
}

TEST(VertexStreams, CloneSharesBuffersAndCopiesFlags)
{
	boost::intrusive_ptr<CVertexStreams> s = CVertexStreams::allocate(1, 0);
	boost::intrusive_ptr<IBuffer> buffer = makeBuffer(20 * 3);
	s->setupStreams(buffer, 0xffffffffu);
	s->setVertexCount(3);
	// The quantized flag cannot be derived from the buffers, so finding it in the clone means it
	// was copied.
	s->setFlags(CVertexStreams::EF_QUANTIZED_POSITION | CVertexStreams::EF_HOMOGENEOUS);
	// One texture coordinate makes two scale/offset pairs, so index 3 is the last vector of the
	// block.
	s->getScaleOffsets()[3] = vector3df(4, 5, 6);

	boost::intrusive_ptr<CVertexStreams> c = s->clone();
	EXPECT_EQ(s->getFlags(), c->getFlags());
	EXPECT_EQ(3u, c->getVertexCount());
	EXPECT_EQ(buffer, c->getStream(EVA_TEXCOORD0)->Buffer);
	EXPECT_EQ(vector3df(4, 5, 6), c->getScaleOffsets()[3]);
	// One reference is held here and one by each of the two streams of both sets, 5 in total;
	// releasing the sets gives four back.
	EXPECT_EQ(1 + 2 + 2, buffer->getReferenceCount());
	s.reset();
	c.reset();
	EXPECT_EQ(1, buffer->getReferenceCount());
}

TEST(VertexStreams, SetStreamsTakesTheSourceLayout)
{
	boost::intrusive_ptr<CVertexStreams> source = CVertexStreams::allocate(bit(EVA_COLOR0));
	boost::intrusive_ptr<IBuffer> buffer = makeBuffer(160);
	source->setupStreams(buffer, 0xffffffffu);
	boost::intrusive_ptr<CVertexStreams> own = CVertexStreams::allocate(bit(EVA_NORMAL) | bit(EVA_COLOR0));
	// The source has no Normal, so that bit is missing from the result. The third argument is in
	// bytes and adds to the source's offset: two vertices of 16 move Color0 from 12 to 44.
	EXPECT_EQ(bit(EVA_COLOR0), own->setStreams(source, bit(EVA_COLOR0) | bit(EVA_NORMAL), 16 * 2, false));
	EXPECT_EQ(buffer, own->getStream(EVA_COLOR0)->Buffer);
	EXPECT_EQ(12u + 32u, own->getStream(EVA_COLOR0)->Offset);
	EXPECT_EQ(16, own->getStream(EVA_COLOR0)->Stride);
	EXPECT_FALSE(own->getStream(EVA_POSITION)->Buffer);
}

TEST(VertexStreams, CopyStreamsMatchingLayoutsOnly)
{
	boost::intrusive_ptr<CVertexStreams> src = CVertexStreams::allocate(bit(EVA_COLOR0));
	boost::intrusive_ptr<IBuffer> srcBuffer = makeBuffer(16 * 4);
	src->setupStreams(srcBuffer, 0xffffffffu);
	// Each byte holds its own index, so a copied colour tells where it came from: that of vertex 1
	// is 28 to 31.
	u8* bytes = static_cast<u8*>(srcBuffer->getData());
	for (u32 i = 0; i < 64; ++i)
		bytes[i] = static_cast<u8>(i);

	boost::intrusive_ptr<CVertexStreams> dst = CVertexStreams::allocate(bit(EVA_COLOR0));
	boost::intrusive_ptr<IBuffer> dstBuffer = makeBuffer(16 * 8);
	dst->setupStreams(dstBuffer, 0xffffffffu);
	// Positions as Short x 3 in the destination: a different layout is not converted.
	SVertexStream* pos = dst->getStream(EVA_POSITION);
	pos->ValueType = EVAVT_SHORT;

	// Source begin, source end (exclusive), destination begin, mask. Position is missing from the
	// result because the value types differ.
	EXPECT_EQ(bit(EVA_COLOR0), dst->copyStreams(src, 1, 3, 5, 0xffffffffu));
	const u8* out = static_cast<const u8*>(dstBuffer->getData());
	// Source vertices 1 and 2 land at destination vertices 5 and 6.
	EXPECT_EQ(0, std::memcmp(out + 5 * 16 + 12, bytes + 1 * 16 + 12, 4));
	EXPECT_EQ(0, std::memcmp(out + 6 * 16 + 12, bytes + 2 * 16 + 12, 4));
	// An inclusive end would have put 60 here, and a copied position would have put 16 at the
	// start of vertex 5.
	EXPECT_EQ(0, out[7 * 16 + 12]);
	EXPECT_EQ(0, out[5 * 16]);
	EXPECT_EQ(0u, srcBuffer->getMapCount());
	EXPECT_EQ(0u, dstBuffer->getMapCount());
}

TEST(VertexStreams, CopyOutsideTheBuffersIsRefused)
{
	test::LogCapture log;
	boost::intrusive_ptr<CVertexStreams> src = CVertexStreams::allocate(0u);
	src->setupStreams(makeBuffer(12 * 4), 0xffffffffu);
	boost::intrusive_ptr<CVertexStreams> dst = CVertexStreams::allocate(0u);
	dst->setupStreams(makeBuffer(12 * 4), 0xffffffffu);

	EXPECT_EQ(0u, dst->copyStreams(src, 2, 5, 0, 0xffffffffu)); // source has 4 vertices
	EXPECT_EQ(0u, dst->copyStreams(src, 0, 4, 1, 0xffffffffu)); // destination has 4 vertices
	EXPECT_EQ(0u, dst->copyStreams(src, 0, 1, -1, 0xffffffffu));
	EXPECT_TRUE(log.contains("outside"));
	// The full range fits exactly, so the check must not refuse the last vertex; 1 is the position
	// bit.
	EXPECT_EQ(1u, dst->copyStreams(src, 0, 4, 0, 0xffffffffu));
}

TEST(VertexStreams, BoundingBoxDequantised)
{
	boost::intrusive_ptr<CVertexStreams> s = CVertexStreams::allocate(0u);
	boost::intrusive_ptr<IBuffer> buffer = makeBuffer(12 * 3);
	s->setupStreams(buffer, 0xffffffffu);
	const float positions[] = {0, 0, 0, 1, 1, 1, 0.5f, 0.25f, 0.75f};
	std::memcpy(buffer->getData(), positions, sizeof(positions));

	core::aabbox3d<float> box;
	// The end is exclusive: 2, 3 below covers one vertex and gives a box shrunk to that point, and
	// 1, 1 covers none and gives a zero box instead of leaving the old one.
	s->computeBoundingBox(0, 3, box);
	EXPECT_EQ(core::aabbox3d<float>(0, 0, 0, 1, 1, 1), box);
	s->computeBoundingBox(2, 3, box);
	EXPECT_EQ(core::aabbox3d<float>(0.5f, 0.25f, 0.75f, 0.5f, 0.25f, 0.75f), box);
	s->computeBoundingBox(1, 1, box);
	EXPECT_EQ(core::aabbox3d<float>(0, 0, 0, 0, 0, 0), box);

	// From here positions count as value * scale + offset, scale in entry 0 and offset in entry 1:
	// x spans 0 * 2 + 1 = 1 to 1 * 2 + 1 = 3.
	s->setFlags(static_cast<u16>(s->getFlags() | CVertexStreams::EF_QUANTIZED_POSITION));
	s->getScaleOffsets()[0] = vector3df(2, 2, 2);
	s->getScaleOffsets()[1] = vector3df(1, 0, 0);
	s->computeBoundingBox(0, 3, box);
	EXPECT_EQ(core::aabbox3d<float>(1, 0, 0, 3, 2, 2), box);

	// A negative scale mirrors the axis: the box stays ordered.
	s->getScaleOffsets()[0] = vector3df(-2, 1, -1);
	// x values 0 and 1 become 1 and -1, so the ends have to be ordered after scaling.
	s->computeBoundingBox(0, 3, box);
	EXPECT_EQ(core::aabbox3d<float>(-1, 0, -1, 1, 1, 0), box);
	EXPECT_EQ(0u, buffer->getMapCount());

	test::LogCapture log;
	s->computeBoundingBox(0, 4, box);
	EXPECT_EQ(core::aabbox3d<float>(0, 0, 0, 0, 0, 0), box);
	EXPECT_TRUE(log.contains("outside"));
}

TEST(VertexStreams, ScopedMappings)
{
	boost::intrusive_ptr<CVertexStreams> s = CVertexStreams::allocate(0u);
	boost::intrusive_ptr<IBuffer> buffer = makeBuffer(24);
	s->setupStreams(buffer, 0xffffffffu);
	SVertexStream& st = *s->getStream(EVA_POSITION);
	{
		SVertexStream::SMapBuffer<vector3df> w(st, EBMA_WRITE_CLIENT);
		ASSERT_TRUE(w);
		w.get()[1] = vector3df(1, 2, 3);
		// Opened while the first mapping is still held: each one counts, and both are released by
		// their destructors at the end of the block.
		SVertexStream::SMapBuffer<const vector3df> r(st, EBRMA_READ);
		EXPECT_EQ(vector3df(1, 2, 3), r.get()[1]);
		EXPECT_EQ(2u, buffer->getMapCount());
	}
	EXPECT_EQ(0u, buffer->getMapCount());
	EXPECT_EQ(vector3df(1, 2, 3), st.getBufferData<vector3df>()[1]);

	SVertexStream empty;
	// A stream without a buffer gives a mapping that tests false.
	SVertexStream::SMapBuffer<const vector3df> none(empty, EBRMA_READ);
	EXPECT_FALSE(none);
}

TEST(VertexAttributeMap, IdentityAndRemap)
{
	boost::intrusive_ptr<const CVertexStreams> s =
		CVertexStreams::allocate(bit(EVA_TEXCOORD0) | bit(EVA_TEXCOORD1) | bit(EVA_COLOR0));
	// The streams are Position, TexCoord0, TexCoord1 and Color0 at indices 0 to 3; 255 marks an
	// attribute without one.
	CVertexAttributeMap identity(s);
	EXPECT_EQ(0, identity[EVA_POSITION]);
	EXPECT_EQ(2, identity[EVA_TEXCOORD1]);
	EXPECT_EQ(3, identity[EVA_COLOR0]);
	EXPECT_EQ(255, identity[EVA_NORMAL]);

	// TexCoord0 read from the TexCoord1 stream; Normal from a missing stream stays 255.
	const u8 pairs[] = {EVA_TEXCOORD0, EVA_TEXCOORD1, EVA_NORMAL, EVA_TANGENT0, EVA_COLOR1, EVA_COLOR0};
	// The 3 counts pairs of attribute and source, not bytes. An attribute in no pair stays 255
	// even if its stream exists, as Position shows, and the miss on Tangent0 does not stop Color0
	// from being found.
	CVertexAttributeMap remap(s, 3, pairs, true);
	EXPECT_EQ(2, remap[EVA_TEXCOORD0]);
	EXPECT_EQ(255, remap[EVA_NORMAL]);
	EXPECT_EQ(3, remap[EVA_COLOR1]);
	EXPECT_EQ(255, remap[EVA_POSITION]);

	// Sorted searches resume from the previous find: an earlier attribute is not found again.
	const u8 backwards[] = {EVA_COLOR1, EVA_COLOR0, EVA_TEXCOORD0, EVA_POSITION};
	CVertexAttributeMap sorted(s, 2, backwards, true);
	EXPECT_EQ(255, sorted[EVA_TEXCOORD0]);
	// Unsorted, the search for Position does not resume behind Color0, so it finds index 0.
	CVertexAttributeMap unsorted(s, 2, backwards, false);
	EXPECT_EQ(0, unsorted[EVA_TEXCOORD0]);

	CVertexAttributeMap none(boost::intrusive_ptr<const CVertexStreams>(), 3, pairs, false);
	for (u32 a = 0; a < EVA_COUNT; ++a)
		EXPECT_EQ(255, none[a]);

	boost::intrusive_ptr<CVertexAttributeMap> shared(new CVertexAttributeMap(identity));
	*shared = remap;
	// Assignment copies the table but leaves the target's own reference count alone.
	EXPECT_EQ(1u, shared->getReferenceCount());
	EXPECT_EQ(2, (*shared)[EVA_TEXCOORD0]);
}

TEST(VertexAttributes, GuessShaderVertexAttribute)
{
	// The numbers are attribute values, 255 for no match. Case is ignored, one dotted prefix is
	// skipped but not two, and a digit is added to the base: TEXCOORD3 is 1 + 3 = 4, Tangent3 is
	// 20 + 3 = 23.
	const struct { const char* Name; unsigned Attribute; } cases[] = {
		{"TEXCOORD3", 4}, {"in.Normal", 17}, {"a.b.normal", 255}, {"texcoord9", 255}, {"Position", 0},
		{"vertices", 0}, {"tangent", 20}, {"Tangent3", 23}, {"binormals", 24}, {"diffuse", 18},
		{"u.SecondaryColor", 19}, {"coord7", 8}, {"texcoord", 1}, {"SkinWeight", 28}, {"skinIndices", 29},
		{"", 255}, {".", 255}, {"normal ", 255}};
	for (const auto& c : cases)
		EXPECT_EQ(c.Attribute, unsigned(guessShaderVertexAttribute(c.Name))) << c.Name;
}

TEST(VertexAttributes, NameAndTypeTables)
{
	// The null pointer selects the overload by its type; both tables end with a null at their
	// count value.
	const char* const* names = getStringsInternal(static_cast<E_VERTEX_ATTRIBUTE*>(nullptr));
	EXPECT_STREQ("TexCoord15", names[EVA_TEXCOORD15]);
	EXPECT_STREQ("SkinIndices", names[EVA_SKIN_INDICES]);
	EXPECT_EQ(nullptr, names[EVA_COUNT]);
	const char* const* types = getStringsInternal(static_cast<E_VERTEX_ATTRIBUTE_VALUE_TYPE*>(nullptr));
	EXPECT_STREQ("Unsigned Short", types[EVAVT_USHORT]);
	EXPECT_EQ(nullptr, types[EVAVT_COUNT]);
	EXPECT_EQ(4u, detail::getValueTypeSize(EVAVT_FLOAT));
	EXPECT_EQ(0u, detail::getValueTypeSize(EVAVT_NONE));
}

} // namespace vertexstream
} // namespace
