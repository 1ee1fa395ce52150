// Mesh buffers built from model-file records in hand-made images: index width, primitive
// kinds, attribute masks, shared GPU buffers, quantised positions, clones, and the records
// refused because they do not fit the image.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelImage.h"
#include "collada/resource/CMeshBufferBuilder.h"
#include "collada/resource/SBufferConfig.h"
#include "scene/CMesh.h"
#include "scene/CMeshBuffer.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestShader.h"
#include "video/driver/CDriverBinding.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"

using namespace scenetest;
using collada::ESI_NORMAL;
using collada::ESI_POSITION;
using collada::ESI_TEXCOORD0;
using collada::SMesh;
using collada::SMeshBuffer;
using collada::SStreamEntry;
using scene::CMesh;
using scene::CMeshBuffer;

namespace
{

// Default config of the fixture's build(), used for both config arguments. Its last two members
// are zero; the upload test sets them to 1 to have buffers bound at once.
const collada::SBufferConfig ClientConfig = {video::EBU_CLIENT, 0, 0};

// Copies the raw bytes of the values in the host's own layout, so T must be trivially copyable.
// Three u16 give 6 bytes, nine f32 give 36.
template <class T>
std::vector<u8> bytesOf(const std::vector<T>& values)
{
	std::vector<u8> out(values.size() * sizeof(T));
	// An empty vector's data() may be null, and memcpy needs valid pointers even for a size of
	// zero.
	if (!out.empty())
		std::memcpy(out.data(), values.data(), out.size());
	return out;
}

// One vertex source before it has a place in an image. The type and the counts are stored apart
// from the bytes, so a test can make them disagree with the data on purpose.
struct SSource
{
	u32 ValueType;
	u32 Components;
	// Counts single values, not vertices: three positions of three floats give 9.
	u32 ValueCount;
	std::vector<u8> Values;
};

SSource floats(u32 components, const std::vector<f32>& values)
{
	return SSource{video::EVAVT_FLOAT, components, static_cast<u32>(values.size()), bytesOf(values)};
}

// Keeps the index bytes beside the record because their offset is known only once addSplitMesh()
// has put them into the image. Plain bytes let the same type carry 16-bit and 32-bit indices.
struct SRecord
{
	SMeshBuffer Record;
	std::vector<u8> Indices;
};

// Fills a record with 16-bit indices whose positions come from source 0; the other slots stay as
// emptyRecord() leaves them. The vertex range includes its last vertex, so a single triangle is 0
// to 2.
SRecord record(u32 kind, u32 first, u32 last, const std::vector<u16>& indices)
{
	SRecord r{emptyRecord(), bytesOf(indices)};
	r.Record.PrimitiveType = kind;
	r.Record.FirstVertex = first;
	r.Record.LastVertex = last;
	// Counts indices, not bytes. A test that swaps in other index data of a different length has
	// to set this again.
	r.Record.IndexCount = static_cast<u32>(indices.size());
	r.Record.StreamIndex[ESI_POSITION] = 0;
	return r;
}

//! A split mesh: one vertex source per attribute. Returns the mesh record's offset.
u32 addSplitMesh(CModelImage& image, const std::vector<SSource>& sources, std::vector<SRecord> records)
{
	// Data goes in before whatever refers to it: values, then the entries with their offsets, then
	// indices and records, and last the mesh record, whose offset is returned. The caller seals
	// the image afterwards.
	std::vector<SStreamEntry> entries;
	for (const SSource& s : sources)
	{
		SStreamEntry e = {s.ValueType, s.Components, s.ValueCount, {0}, {0}};
		// A source without values gets offset 0 and adds nothing to the image.
		e.Values.Value = s.Values.empty() ? 0 : image.add(s.Values.data(), static_cast<u32>(s.Values.size()));
		entries.push_back(e);
	}
	std::vector<SMeshBuffer> recs;
	// The records were passed by value, so writing offsets into them leaves the caller's records
	// unchanged.
	for (SRecord& r : records)
	{
		r.Record.Indices.Value = r.Indices.empty() ? 0 : image.add(r.Indices.data(), static_cast<u32>(r.Indices.size()));
		recs.push_back(r.Record);
	}
	SMesh mesh;
	// Clears the fields that are not set below, among them SingleStream, which the interleaved
	// tests set to 1.
	std::memset(&mesh, 0, sizeof(mesh));
	mesh.StreamCount = static_cast<s32>(entries.size());
	mesh.Streams.Value = entries.empty() ? 0 : image.addArray(entries);
	mesh.BufferCount = static_cast<s32>(recs.size());
	mesh.Buffers.Value = recs.empty() ? 0 : image.addArray(recs);
	return image.add(mesh);
}

// Runs the builder with the fixture's driver on a mesh given by its offset. Tests seal the image
// first, and a null result means that the record was refused.
class MeshBuffer : public pelune::test::NullDriverFixture<>
{
protected:
	boost::intrusive_ptr<CMeshBuffer> build(CModelImage& image, u32 mesh, u32 index,
		const collada::SBufferConfig& config = ClientConfig)
	{
		return collada::CMeshBufferBuilder::build(Driver, image, image.at<SMesh>(mesh), index, config, config);
	}
};

// Vertices (0,0,0), (1,0,0) and (0,1,0). A last vertex of 2 just fits this source; a last vertex
// of 3 does not.
const std::vector<f32> Triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};

} // namespace

// Two records sit on either side of the 16-bit limit. Last vertex 65535 still fits a u16, so three
// indices take 6 bytes; last vertex 65536 needs 32 bits, so three take 12.
TEST_F(MeshBuffer, IndexWidthFollowsTheLastVertex)
{
	CModelImage image;
	// 65537 vertices, so that index 65536 exists and the wide record is not refused for its range.
	std::vector<f32> positions(65537 * 3, 0.0f);
	SRecord narrow = record(1, 0, 65535, {0, 1, 65535});
	SRecord wide = record(0, 0, 65536, {});
	const std::vector<u32> wideIndices = {0, 65536, 2};
	// record() packs u16 only, where 65536 would wrap to 0, so the bytes and the count are
	// replaced by hand.
	wide.Indices = bytesOf(wideIndices);
	wide.Record.IndexCount = 3;
	const u32 mesh = addSplitMesh(image, {floats(3, positions)}, {narrow, wide});
	image.seal();

	boost::intrusive_ptr<CMeshBuffer> a = build(image, mesh, 0);
	boost::intrusive_ptr<CMeshBuffer> b = build(image, mesh, 1);
	ASSERT_TRUE(a && b);
	EXPECT_EQ(video::EIT_16BIT, a->PrimitiveStream.IndexType);
	EXPECT_EQ(6u, a->PrimitiveStream.IndexBuffer->getSize());
	EXPECT_EQ(video::EPT_TRIANGLE_STRIP, a->PrimitiveStream.PrimitiveType);
	// VertexEnd is one past the record's last vertex: 65535 becomes 65536.
	EXPECT_EQ(65536u, a->PrimitiveStream.VertexEnd);
	EXPECT_EQ(video::EIT_32BIT, b->PrimitiveStream.IndexType);
	EXPECT_EQ(12u, b->PrimitiveStream.IndexBuffer->getSize());
	EXPECT_EQ(65537u, b->PrimitiveStream.VertexEnd);
	EXPECT_EQ(3u, b->PrimitiveStream.IndexCount);
	EXPECT_EQ(0u, b->PrimitiveStream.Offset);
	EXPECT_EQ(video::EBT_INDEX, b->PrimitiveStream.IndexBuffer->getType());
	EXPECT_EQ(nullptr, b->DriverBinding);
	EXPECT_EQ(0, b->IsDynamic);
}

// The record's kinds 0 to 4 index the expected table directly, so its order is the mapping under
// test. Only the primitive type is compared, which is why the same three indices serve for lines
// and strips too.
TEST_F(MeshBuffer, PrimitiveKindsBecomeDriverPrimitives)
{
	CModelImage image;
	std::vector<SRecord> records;
	for (u32 kind = 0; kind < 5; ++kind)
		records.push_back(record(kind, 0, 2, {0, 1, 2}));
	const u32 mesh = addSplitMesh(image, {floats(3, Triangle)}, records);
	image.seal();
	const u16 expected[5] = {video::EPT_TRIANGLES, video::EPT_TRIANGLE_STRIP, video::EPT_LINES, video::EPT_LINE_STRIP,
		video::EPT_LINE_LOOP};
	for (u32 kind = 0; kind < 5; ++kind)
	{
		boost::intrusive_ptr<CMeshBuffer> mb = build(image, mesh, kind);
		ASSERT_TRUE(mb) << kind;
		EXPECT_EQ(expected[kind], mb->PrimitiveStream.PrimitiveType) << kind;
	}
}

// Slots hold source numbers, and the sources lie in another order than the streams that come out:
// the normal is source 3, yet it follows both texture coordinates because its attribute is the
// higher one.
TEST_F(MeshBuffer, SplitSlotsGiveTheMaskAndStreamsInAttributeOrder)
{
	CModelImage image;
	SRecord r = record(0, 0, 2, {0, 1, 2});
	r.Record.StreamIndex[ESI_TEXCOORD0] = 1;
	r.Record.StreamIndex[ESI_TEXCOORD0 + 1] = 2;
	r.Record.StreamIndex[ESI_NORMAL] = 3;
	// A third texture-coordinate slot is absent, so the fourth is not read.
	r.Record.StreamIndex[ESI_TEXCOORD0 + 3] = 4;
	const std::vector<f32> uv = {0, 0, 1, 0, 0, 1};
	// Five sources go in but only four may be used. The last one is named by the slot after the
	// gap, so a fifth stream would mean the gap had been skipped over.
	const u32 mesh = addSplitMesh(image,
		{floats(3, Triangle), floats(2, uv), floats(2, uv), floats(3, {0, 0, 1, 0, 0, 1, 0, 0, 1}), floats(2, uv)}, {r});
	image.seal();

	boost::intrusive_ptr<CMeshBuffer> mb = build(image, mesh, 0);
	ASSERT_TRUE(mb);
	const video::CVertexStreams& vs = *mb->VertexStreams;
	// Bits 0, 1, 2 and 17: position, two texture coordinates and the normal.
	EXPECT_EQ(0x20007u, vs.getAttributeMask());
	ASSERT_EQ(4, vs.getStreamCount());
	const u16 attributes[4] = {video::EVA_POSITION, video::EVA_TEXCOORD0, video::EVA_TEXCOORD1, video::EVA_NORMAL};
	// In a split mesh a stride is just one element: three floats are 12 bytes, two are 8. Offsets
	// are therefore 0, and each buffer holds three strides.
	const u16 strides[4] = {12, 8, 8, 12};
	for (u32 i = 0; i < 4; ++i)
	{
		const video::SVertexStream& s = vs.getStreams()[i];
		EXPECT_EQ(attributes[i], s.Attribute) << i;
		EXPECT_EQ(strides[i], s.Stride) << i;
		EXPECT_EQ(0u, s.Offset) << i;
		EXPECT_EQ(video::EVAVT_FLOAT, s.ValueType) << i;
		ASSERT_TRUE(s.Buffer) << i;
		EXPECT_EQ(3u * strides[i], s.Buffer->getSize()) << i;
	}
	// Split streams are expected to report no common vertex count, though each buffer holds three
	// vertices. The interleaved mesh further down reports its count.
	EXPECT_EQ(0u, vs.getVertexCount());
	// The streams read the file's bytes in place.
	EXPECT_EQ(0, std::memcmp(vs.getStreams()[3].Buffer->getData(), bytesOf(std::vector<f32>{0, 0, 1}).data(), 12));
}

// Builds the same record twice with different usages. The image keeps the GPU buffers in slots, so
// the second build has to find them there and not create its own.
TEST_F(MeshBuffer, BuffersOfOneRecordShareTheCachedGPUBuffers)
{
	CModelImage image;
	const u32 mesh = addSplitMesh(image, {floats(3, Triangle)}, {record(0, 0, 2, {0, 1, 2})});
	image.seal();
	boost::intrusive_ptr<CMeshBuffer> a = build(image, mesh, 0);
	const size_t slots = image.slotCount();
	// One slot for the index data and one for the position source.
	EXPECT_EQ(2u, slots);
	const collada::SBufferConfig dynamic = {video::EBU_DYNAMIC, 0, 0};
	boost::intrusive_ptr<CMeshBuffer> b = build(image, mesh, 0, dynamic);
	ASSERT_TRUE(a && b);
	EXPECT_EQ(slots, image.slotCount());
	EXPECT_EQ(a->PrimitiveStream.IndexBuffer, b->PrimitiveStream.IndexBuffer);
	EXPECT_EQ(a->VertexStreams->getStreams()[0].Buffer, b->VertexStreams->getStreams()[0].Buffer);
	// The slot, both primitive streams.
	EXPECT_EQ(3, a->PrimitiveStream.IndexBuffer->getReferenceCount());
	// The later construction only changed the usage.
	EXPECT_EQ(video::EBU_DYNAMIC, a->PrimitiveStream.IndexBuffer->getUsage());
}

TEST_F(MeshBuffer, SharedSplitSourceHoldsEveryRecordsVertices)
{
	// Two records read one texture-coordinate source; the first has 3 vertices, the second 6.
	CModelImage image;
	const std::vector<f32> six = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 0, 0, 2, 1, 0};
	const std::vector<f32> uv = {0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.25f, 0.75f};
	SRecord small = record(0, 0, 2, {0, 1, 2});
	small.Record.StreamIndex[ESI_TEXCOORD0] = 2;
	SRecord large = record(0, 0, 5, {3, 4, 5});
	// Each record has its own positions, sources 0 and 1; only source 2 is common to both.
	large.Record.StreamIndex[ESI_POSITION] = 1;
	large.Record.StreamIndex[ESI_TEXCOORD0] = 2;
	const u32 mesh = addSplitMesh(image, {floats(3, Triangle), floats(3, six), floats(2, uv)}, {small, large});
	image.seal();

	boost::intrusive_ptr<CMeshBuffer> a = build(image, mesh, 0);
	boost::intrusive_ptr<CMeshBuffer> b = build(image, mesh, 1);
	ASSERT_TRUE(a && b);
	const video::SVertexStream* shared = b->VertexStreams->getStream(video::EVA_TEXCOORD0);
	ASSERT_TRUE(shared && shared->Buffer);
	EXPECT_EQ(a->VertexStreams->getStream(video::EVA_TEXCOORD0)->Buffer, shared->Buffer);
	// The size has to come from the source's 12 floats, six vertices of 8 bytes. Sizing by the
	// record built first would give 24 bytes and leave vertices 3 to 5 of the second outside the
	// buffer.
	EXPECT_EQ(6u * 8u, shared->Buffer->getSize());
}

// Follows short positions from an interleaved block, through their scale and offset, to the
// bounding box of a mesh. The image is put together by hand because addSplitMesh() writes separate
// sources only.
TEST_F(MeshBuffer, QuantisedInterleavedPositionsGiveTheScaledBox)
{
	CModelImage image;
	// Three vertices of short positions and short texture coordinates, 10 bytes each.
	const std::vector<s16> vertices = {0, 0, 0, 0, 0, 1000, 1000, 1000, 512, 512, 500, 20, 7, 1024, 0};
	const u32 data = image.addArray(vertices);
	// Byte offsets inside a vertex: three short position components fill bytes 0 to 5, so the
	// texture coordinate starts at 6 and ends at the stride of 10. This array, the types and the
	// counts run in parallel, one entry per element.
	const u32 offsets = image.addArray(std::vector<u32>{0, 6});
	const u32 types = image.addArray(std::vector<u32>{video::EVAVT_SHORT, video::EVAVT_SHORT});
	const u32 counts = image.addArray(std::vector<u32>{3, 2});
	// Scale first, then offset: a stored X of 1000 becomes 1000 * 0.01 - 5 = 5.
	const collada::SQuantisation position = {{0.01f, 0.01f, 0.01f}, {-5.0f, 0.0f, 5.0f}};
	const collada::SQuantisation uv = {{1.0f / 1024, 1.0f / 1024, 1.0f}, {0.0f, 0.0f, 0.0f}};
	const u32 q0 = image.add(position);
	const u32 q1 = image.add(uv);
	// The table holds offsets of the quantisation records, not the records themselves, so both
	// have to be in the image already.
	const u32 quantisation = image.addArray(std::vector<u32>{q0, q1});
	collada::SSingleStream single;
	std::memset(&single, 0, sizeof(single));
	single.Stride = 10;
	single.Offsets.Value = offsets;
	single.ValueTypes.Value = types;
	single.ComponentCounts.Value = counts;
	single.Quantisation.Value = quantisation;
	single.Data.Value = data;
	const u32 singleAt = image.add(single);
	SRecord r = record(0, 0, 2, {0, 1, 2});
	// Here the slot names an element of the interleaved vertex, not a separate source.
	r.Record.StreamIndex[ESI_TEXCOORD0] = 1;
	r.Record.Indices.Value = image.add(r.Indices.data(), 6);
	const u32 recordAt = image.add(r.Record);
	SMesh mesh;
	std::memset(&mesh, 0, sizeof(mesh));
	mesh.SingleStream = 1;
	// For an interleaved mesh this is the number of vertices, 3, whereas addSplitMesh() stores the
	// number of sources. Streams likewise points at one SSingleStream and not at an array of
	// entries.
	mesh.StreamCount = 3;
	mesh.Streams.Value = singleAt;
	mesh.BufferCount = 1;
	mesh.Buffers.Value = recordAt;
	const u32 meshAt = image.add(mesh);
	image.seal();

	boost::intrusive_ptr<CMeshBuffer> mb = build(image, meshAt, 0);
	ASSERT_TRUE(mb);
	const video::CVertexStreams& vs = *mb->VertexStreams;
	EXPECT_EQ(3u, vs.getVertexCount());
	EXPECT_TRUE(vs.getFlags() & video::CVertexStreams::EF_QUANTIZED_POSITION);
	EXPECT_TRUE(vs.getFlags() & video::CVertexStreams::EF_QUANTIZED_TEXCOORD0);
	// Both attributes read one buffer of 3 * 10 bytes and differ only in their offset.
	EXPECT_EQ(vs.getStreams()[0].Buffer, vs.getStreams()[1].Buffer);
	EXPECT_EQ(30u, vs.getStreams()[0].Buffer->getSize());
	EXPECT_EQ(6u, vs.getStreams()[1].Offset);
	EXPECT_EQ(10, vs.getStreams()[1].Stride);
	// Entry 1 is the offset of the positions and entry 2 the scale of the first texture
	// coordinate.
	EXPECT_EQ(core::vector3d<f32>(-5, 0, 5), vs.getScaleOffsets()[1]);
	EXPECT_FLOAT_EQ(1.0f / 1024, vs.getScaleOffsets()[2].X);

	boost::intrusive_ptr<CMesh> m(new CMesh());
	m->addMeshBuffer(mb, nullptr, nullptr);
	m->recalculateBoundingBox();
	const core::aabbox3d<f32>& box = m->getBoundingBox();
	// Stored X values 0, 1000 and 500 become -5, 5 and 0; Y values 0, 1000 and 20 become 0, 10 and
	// 0.2; Z values 0, 1000 and 7 become 5, 15 and 5.07. A box over the raw shorts would reach
	// 1000.
	EXPECT_NEAR(-5.0f, box.MinEdge.X, 1e-5);
	EXPECT_NEAR(0.0f, box.MinEdge.Y, 1e-5);
	EXPECT_NEAR(5.0f, box.MinEdge.Z, 1e-5);
	EXPECT_NEAR(5.0f, box.MaxEdge.X, 1e-5);
	EXPECT_NEAR(10.0f, box.MaxEdge.Y, 1e-5);
	EXPECT_NEAR(15.0f, box.MaxEdge.Z, 1e-5);
}

TEST_F(MeshBuffer, CloneDrawsFromTheSameBuffersWithoutTheBinding)
{
	CModelImage image;
	const u32 mesh = addSplitMesh(image, {floats(3, Triangle)}, {record(0, 0, 2, {0, 1, 2})});
	image.seal();
	boost::intrusive_ptr<CMeshBuffer> mb = build(image, mesh, 0);
	ASSERT_TRUE(mb);
	// A built buffer starts with IsDynamic 0 and no binding. Both are changed before cloning, so
	// the checks can tell a copied member from one left at its default.
	mb->IsDynamic = 1;
	mb->DriverBinding = new video::CDriverBinding(Driver);
	boost::intrusive_ptr<CMeshBuffer> copy = mb->clone();
	EXPECT_EQ(nullptr, copy->DriverBinding);
	EXPECT_EQ(1, copy->IsDynamic);
	EXPECT_EQ(mb->PrimitiveStream.IndexBuffer, copy->PrimitiveStream.IndexBuffer);
	// The copy has its own stream description, but the streams in it point at the same GPU
	// buffers.
	EXPECT_NE(mb->VertexStreams, copy->VertexStreams);
	EXPECT_EQ(mb->VertexStreams->getStreams()[0].Buffer, copy->VertexStreams->getStreams()[0].Buffer);
	// Another index range on the copy leaves the source alone.
	copy->PrimitiveStream.IndexCount = 1;
	EXPECT_EQ(3u, mb->PrimitiveStream.IndexCount);
}

// Each case starts from a valid triangle and breaks one thing, so a refusal can be traced to that
// one rule. The data has to be spoiled before addSplitMesh() copies it into the image.
TEST_F(MeshBuffer, RecordsThatDoNotFitTheImageGiveNoBuffer)
{
	struct SCase
	{
		const char* Name;
		// A plain function pointer, so the lambdas in the table cannot capture anything.
		void (*Spoil)(std::vector<SSource>& sources, SRecord& r);
		// The record asked for. It is 1 in one case only, where the data stays intact and the mesh
		// has just record 0.
		u32 Index;
	};
	// The values sit close to the limit where they can: index 3 and last vertex 3 are one past the
	// three vertices. An index count of 4000 would need 8000 bytes of 16-bit indices where 6 are
	// stored.
	const SCase cases[] = {
		{"index past the last vertex", [](std::vector<SSource>&, SRecord& r) { r.Indices = bytesOf(std::vector<u16>{0, 1, 3}); }, 0},
		{"last vertex past the vertices", [](std::vector<SSource>&, SRecord& r) { r.Record.LastVertex = 3; }, 0},
		{"first vertex after the last", [](std::vector<SSource>&, SRecord& r) { r.Record.FirstVertex = 3; }, 0},
		{"slot outside the sources", [](std::vector<SSource>&, SRecord& r) { r.Record.StreamIndex[ESI_NORMAL] = 5; }, 0},
		{"source shorter than the vertices",
			[](std::vector<SSource>& s, SRecord& r) {
				// Two normals for three vertices: the source is sound by itself but too short for
				// the record's range.
				s.push_back(floats(3, {0, 0, 1, 0, 0, 1}));
				r.Record.StreamIndex[ESI_NORMAL] = 1;
			}, 0},
		{"value type unknown",
			[](std::vector<SSource>& s, SRecord&) { s[0].ValueType = 9; }, 0},
		{"no components", [](std::vector<SSource>& s, SRecord&) { s[0].Components = 0; }, 0},
		{"primitive kind", [](std::vector<SSource>&, SRecord& r) { r.Record.PrimitiveType = 7; }, 0},
		{"no position", [](std::vector<SSource>&, SRecord& r) { r.Record.StreamIndex[ESI_POSITION] = -1; }, 0},
		{"record outside the mesh", [](std::vector<SSource>&, SRecord&) {}, 1},
		{"index count past the data", [](std::vector<SSource>&, SRecord& r) { r.Record.IndexCount = 4000; }, 0},
	};
	for (const SCase& c : cases)
	{
		// A fresh log and image for each case, so neither an earlier message nor an earlier slot
		// can affect its checks.
		pelune::test::LogCapture log;
		CModelImage image;
		std::vector<SSource> sources = {floats(3, Triangle)};
		SRecord r = record(0, 0, 2, {0, 1, 2});
		c.Spoil(sources, r);
		const u32 mesh = addSplitMesh(image, sources, {r});
		image.seal();
		EXPECT_FALSE(build(image, mesh, c.Index)) << c.Name;
		EXPECT_TRUE(log.contains("Mesh buffer record refused", ELL_ERROR)) << c.Name;
		// A refused record must leave no cached GPU buffer behind, not even for the parts of it
		// that were valid.
		EXPECT_EQ(0u, image.slotCount()) << c.Name;
	}
}

TEST_F(MeshBuffer, InterleavedElementPastTheStrideIsRefused)
{
	pelune::test::LogCapture log;
	CModelImage image;
	const u32 data = image.addArray(Triangle);
	collada::SSingleStream single;
	std::memset(&single, 0, sizeof(single));
	single.Stride = 12;
	// The element starts at byte 4 and takes three floats, so it ends at 16, past the stride of
	// 12. The data itself is long enough for three vertices, which leaves the stride as the reason
	// for refusal.
	single.Offsets.Value = image.addArray(std::vector<u32>{4});
	single.ValueTypes.Value = image.addArray(std::vector<u32>{video::EVAVT_FLOAT});
	single.ComponentCounts.Value = image.addArray(std::vector<u32>{3});
	single.Data.Value = data;
	SRecord r = record(0, 0, 2, {0, 1, 2});
	r.Record.Indices.Value = image.add(r.Indices.data(), 6);
	SMesh mesh;
	std::memset(&mesh, 0, sizeof(mesh));
	mesh.SingleStream = 1;
	mesh.StreamCount = 3;
	mesh.Streams.Value = image.add(single);
	mesh.BufferCount = 1;
	mesh.Buffers.Value = image.add(r.Record);
	const u32 meshAt = image.add(mesh);
	image.seal();
	EXPECT_FALSE(build(image, meshAt, 0));
	EXPECT_TRUE(log.contains("vertex element outside the stride"));
}

TEST_F(MeshBuffer, MeshBoxIsTheUnionOfItsBuffersOverTheirVertexRanges)
{
	CModelImage image;
	// Four vertices in one source; the first record covers vertices 0 and 1, the second 2 and 3.
	const u32 mesh = addSplitMesh(image, {floats(3, {0, 0, 0, 1, 1, 1, -1, 2, 0, 0, 3, 1})},
		{record(2, 0, 1, {0, 1}), record(2, 2, 3, {2, 3})});
	image.seal();
	boost::intrusive_ptr<CMesh> m(new CMesh());
	// With no buffers the box becomes the point at the origin, not an inverted or unset box.
	m->recalculateBoundingBox();
	EXPECT_EQ(core::aabbox3d<f32>(0, 0, 0, 0, 0, 0), m->getBoundingBox());
	// A null buffer is ignored and creates no entry.
	m->addMeshBuffer(boost::intrusive_ptr<CMeshBuffer>(), nullptr, nullptr);
	EXPECT_EQ(0u, m->getMeshBufferCount());
	m->addMeshBuffer(build(image, mesh, 0), nullptr, nullptr);
	m->addMeshBuffer(build(image, mesh, 1), nullptr, nullptr);
	ASSERT_EQ(2u, m->getMeshBufferCount());
	// Adding leaves the box as it was.
	EXPECT_EQ(core::aabbox3d<f32>(0, 0, 0, 0, 0, 0), m->getBoundingBox());
	m->recalculateBoundingBox();
	// The first range spans (0,0,0) to (1,1,1), the second (-1,2,0) to (0,3,1); together they give
	// (-1,0,0) to (1,3,1).
	EXPECT_EQ(core::aabbox3d<f32>(-1, 0, 0, 1, 3, 1), m->getBoundingBox());
	// Index 2 is one past the last entry; the getters answer with null.
	EXPECT_FALSE(m->getMeshBuffer(2));
	EXPECT_FALSE(m->getMaterial(2));
	EXPECT_FALSE(m->getMaterialVertexAttributeMap(2));
	// Clearing removes the entries but keeps the last computed box.
	m->clear();
	EXPECT_EQ(0u, m->getMeshBufferCount());
	EXPECT_EQ(core::aabbox3d<f32>(-1, 0, 0, 1, 3, 1), m->getBoundingBox());
}

namespace
{

//! A material of a one-pass renderer with one colour parameter.
boost::intrusive_ptr<video::CMaterial> colourMaterial(video::IVideoDriver* driver, const char* name)
{
	using namespace video;
	const SShaderParameterDef colour("color", ESPT_COLOR, ESPVT_COLOR, 0xFF, 1, 0);
	detail::material_renderer_manager::SPassDesc pass;
	pass.Shader = pelune::test::TestShader::create(3, driver, {colour});
	// The technique and the list point at locals of this function, which have to stay alive until
	// addMaterialRenderer() returns.
	detail::material_renderer_manager::STechniqueDesc technique = {"Main", 1, &pass};
	detail::material_renderer_manager::STechniqueList list = {1, &technique};
	const SShaderParameterDef* defs[] = {&colour};
	const u16 map[] = {0};
	CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	const u16 id = manager->addMaterialRenderer(name, list, 1, defs, 4, map);
	return CMaterial::allocate(manager->get(id));
}

} // namespace

TEST_F(MeshBuffer, ClonedMeshSharesEntriesButNotTheirReplacement)
{
	CModelImage image;
	const u32 mesh = addSplitMesh(image, {floats(3, Triangle)}, {record(0, 0, 2, {0, 1, 2})});
	image.seal();
	boost::intrusive_ptr<video::CMaterial> stone = colourMaterial(Driver, "stone");
	boost::intrusive_ptr<video::CMaterial> moss = colourMaterial(Driver, "moss");
	ASSERT_TRUE(stone && moss);
	boost::intrusive_ptr<CMesh> source(new CMesh());
	source->addMeshBuffer(build(image, mesh, 0), stone, nullptr);
	// A box unrelated to the triangle, so finding it in the copy shows that it was copied and not
	// recalculated.
	source->setBoundingBox(core::aabbox3d<f32>(1, 2, 3, 4, 5, 6));
	boost::intrusive_ptr<scene::IMesh> copy = source->clone();
	EXPECT_EQ(source->getBoundingBox(), copy->getBoundingBox());
	EXPECT_EQ(source->getMeshBuffer(0), copy->getMeshBuffer(0));
	// A parameter set through the copy is seen by the source: the material is shared.
	ASSERT_TRUE(copy->getMaterial(0)->setParameter(0, 0, video::SColor(255, 1, 2, 3)));
	video::SColor seen;
	ASSERT_TRUE(source->getMaterial(0)->getParameter(0, 0, seen));
	EXPECT_EQ(video::SColor(255, 1, 2, 3), seen);
	// Replacing the entry's material in the copy does not reach the source.
	copy->setMaterial(0, moss, nullptr);
	// The mesh has one entry, so index 5 must change nothing.
	copy->setMaterial(5, moss, nullptr);
	EXPECT_EQ(stone, source->getMaterial(0));
	EXPECT_EQ(moss, copy->getMaterial(0));
	// Held by the test and the source's entry only.
	EXPECT_EQ(2, stone->getReferenceCount());
}

namespace
{

//! Counts the uploads asked of its buffers.
class CUploadCountingDriver : public video::CNullDriver
{
public:
	// Adds its binds to the driver's counter through a pointer, so one number covers the index and
	// vertex buffers. The driver has to outlive its buffers for that pointer to stay valid.
	class CCountingBuffer : public video::CNullDriver::CBuffer
	{
	public:
		CCountingBuffer(video::E_BUFFER_TYPE type, video::E_BUFFER_USAGE usage, u32 size, void* data, int* binds)
			: CBuffer(type, usage, size, data, false), Binds(binds)
		{
		}
		// Stands in for a real upload: it counts, remembers the drop request and reports the
		// upload as done. The test's last build relies on that report, as it expects no further
		// bind.
		void bindImpl(bool dropClientCopy) override
		{
			++*Binds;
			LastDrop = dropClientCopy;
			onUploaded(false);
		}
		int* Binds;
		bool LastDrop = false;
	};

	CUploadCountingDriver() : CNullDriver(static_cast<IDevice*>(nullptr)) {}
	// Every buffer of this driver is a counting one, which is what allows the static_cast in the
	// test. The last argument is ignored.
	boost::intrusive_ptr<video::IBuffer> createBuffer(video::E_BUFFER_TYPE type, video::E_BUFFER_USAGE usage, u32 size,
		void* data, bool) override
	{
		return boost::intrusive_ptr<video::IBuffer>(new CCountingBuffer(type, usage, size, data, &Binds));
	}
	int Binds = 0;
};

class MeshBufferUpload : public pelune::test::NullDriverFixture<CUploadCountingDriver>
{
};

} // namespace

// Three builds of one record share cached buffers, so their order matters: client usage binds
// nothing, the change to static binds two, and repeating static adds none.
TEST_F(MeshBufferUpload, BindAtOnceUploadsOnlyWhatNeedsIt)
{
	CModelImage image;
	const u32 mesh = addSplitMesh(image, {floats(3, Triangle)}, {record(0, 0, 2, {0, 1, 2})});
	image.seal();
	const SMesh& m = image.at<SMesh>(mesh);
	// Asks for binding at once, but client buffers have nothing to upload.
	const collada::SBufferConfig client = {video::EBU_CLIENT, 1, 1};
	ASSERT_TRUE(collada::CMeshBufferBuilder::build(Driver, image, m, 0, client, client));
	EXPECT_EQ(0, Driver->Binds);
	const collada::SBufferConfig upload = {video::EBU_STATIC, 1, 1};
	boost::intrusive_ptr<CMeshBuffer> mb = collada::CMeshBufferBuilder::build(Driver, image, m, 0, upload, upload);
	ASSERT_TRUE(mb);
	// The usage change marks both cached buffers for upload: each is bound once.
	EXPECT_EQ(2, Driver->Binds);
	// LastDrop starts as false, so true shows that the bind came with a request to drop the client
	// copy.
	EXPECT_TRUE(static_cast<CUploadCountingDriver::CCountingBuffer*>(mb->PrimitiveStream.IndexBuffer.get())->LastDrop);
	// Bound and unchanged since (the same usage again): nothing more to upload.
	ASSERT_TRUE(collada::CMeshBufferBuilder::build(Driver, image, m, 0, upload, upload));
	EXPECT_EQ(2, Driver->Binds);
}
