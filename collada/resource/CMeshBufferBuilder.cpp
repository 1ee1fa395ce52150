/*
 * Turns one mesh record of a model image into a drawable mesh buffer. An SRecordPlan is filled
 * first: the record's slots become streams, the interleaved or the split checks work out where
 * each stream's bytes lie, and the vertex range and indices are tested against the result. Only a
 * complete plan reaches the second half of build, which creates or reuses GPU buffers, describes
 * the streams and copies the quantisation pairs. The image's slots hold the created buffers, so
 * they outlive a single build and are shared by records that read the same source.
 */
#include "collada/resource/CMeshBufferBuilder.h"

#include <cstring>

#include "collada/resource/SBufferConfig.h"
#include "collada/resource/SCollada.h"
#include "core/os.h"
#include "core/vector3d.h"
#include "scene/CMeshBuffer.h"
#include "scene/IResourceImage.h"
#include "video/driver/EVertexAttributes.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace collada
{

namespace
{

const u32 MaxStreams = video::EVA_COUNT;

//! One attribute of a record as the file describes it, checked against the image.
struct SStreamSource
{
	u32 Attribute;
	// Signed because a negative slot in the record means the attribute is absent; a stream in a
	// plan holds zero or more.
	s8 Slot;
	//! The record's slot field caching the vertex buffer the stream reads.
	const void* BufferField;
	u8* Data;
	// Bytes of the whole buffer behind the stream, not just of the vertices this record draws.
	u32 Size;
	// Byte offset of the element inside one vertex; split sources leave it at the zero set by
	// addSlot.
	u32 Offset;
	u32 ValueType;
	u16 Components;
	u16 Stride;
	// Null when the slot has no quantisation record, which includes every split source.
	const SQuantisation* Quantisation;
};

//! A record's attributes in stream order, each source filled in by the checks.
struct SRecordPlan
{
	SStreamSource Streams[MaxStreams];
	u32 StreamCount;
	// Bit n is set when attribute n has a stream.
	u32 Mask;
	u32 VertexCount;
	// Set for interleaved meshes only; build uses it to decide whether the streams get a vertex
	// count.
	const SSingleStream* Single;
	u8* Indices;
	u32 IndexBytes;
};

// Returns false so that a check can log and fail in one return statement.
bool refuse(const char* what)
{
	os::Printer::log("Mesh buffer record refused", what, ELL_ERROR);
	return false;
}

// Appends without a bounds test: collectSlots adds an attribute at most once, so the streams
// cannot outnumber EVA_COUNT.
void addSlot(SRecordPlan& plan, u32 attribute, s8 slot)
{
	SStreamSource& s = plan.Streams[plan.StreamCount++];
	std::memset(&s, 0, sizeof(s));
	s.Attribute = attribute;
	s.Slot = slot;
	plan.Mask |= 1u << attribute;
}

// Up to four consecutive slots, stopping at the first absent one.
void addSlotRun(SRecordPlan& plan, const SMeshBuffer& r, u32 firstIndex, u32 firstAttribute)
{
	// A gap ends the run: slots 2, 5, -1, 7 give two streams, and the 7 is ignored.
	for (u32 i = 0; i < 4 && r.StreamIndex[firstIndex + i] >= 0; ++i)
		addSlot(plan, firstAttribute + i, r.StreamIndex[firstIndex + i]);
}

// Position goes first and without a test: planSplit takes the vertex count from stream 0, and
// planRecord has already refused a record without a position slot. The remaining order matters
// too, because build passes the descriptions in this order without giving them an attribute
// number.
void collectSlots(SRecordPlan& plan, const SMeshBuffer& r)
{
	addSlot(plan, video::EVA_POSITION, r.StreamIndex[ESI_POSITION]);
	addSlotRun(plan, r, ESI_TEXCOORD0, video::EVA_TEXCOORD0);
	if (r.StreamIndex[ESI_NORMAL] >= 0)
		addSlot(plan, video::EVA_NORMAL, r.StreamIndex[ESI_NORMAL]);
	if (r.StreamIndex[ESI_COLOR0] >= 0)
		addSlot(plan, video::EVA_COLOR0, r.StreamIndex[ESI_COLOR0]);
	if (r.StreamIndex[ESI_COLOR1] >= 0)
		addSlot(plan, video::EVA_COLOR1, r.StreamIndex[ESI_COLOR1]);
	addSlotRun(plan, r, ESI_TANGENT0, video::EVA_TANGENT0);
	addSlotRun(plan, r, ESI_BINORMAL0, video::EVA_BINORMAL0);
	if (r.StreamIndex[ESI_SKIN_WEIGHTS] >= 0)
		addSlot(plan, video::EVA_SKIN_WEIGHTS, r.StreamIndex[ESI_SKIN_WEIGHTS]);
	if (r.StreamIndex[ESI_SKIN_INDICES] >= 0)
		addSlot(plan, video::EVA_SKIN_INDICES, r.StreamIndex[ESI_SKIN_INDICES]);
}

// Starting at zero is enough, as a plan holds a position slot that is not negative. Callers use
// the result to size arrays: slots 0, 3 and 1 give 3, so four entries must be present.
u32 highestSlot(const SRecordPlan& plan)
{
	s8 highest = 0;
	for (u32 i = 0; i < plan.StreamCount; ++i)
		if (plan.Streams[i].Slot > highest)
			highest = plan.Streams[i].Slot;
	return static_cast<u32>(highest);
}

// The cast drops const because buffer creation takes a writable pointer; the bytes are still those
// of the image.
u8* bytesAt(const core::COffsetSpace& space, core::ROffset<u8> at, u32 size)
{
	if (at.isNull())
		return nullptr;
	return const_cast<u8*>(space.resolve(at.Value, size));
}

// A size of zero marks a value type that cannot be laid out. Passing this test keeps element sizes
// above zero and components within four.
bool checkElement(u32 valueType, u32 components)
{
	return video::detail::getValueTypeSize(valueType) != 0 && components >= 1 && components <= 4;
}

bool planInterleaved(SRecordPlan& plan, const core::COffsetSpace& space, const SMesh& mesh)
{
	// Streams has two meanings, chosen by mesh.SingleStream: here it leads to one shared
	// description, in planSplit to an array of entries.
	const SSingleStream* ss = space.get(core::ROffset<SSingleStream>{mesh.Streams.Value});
	if (!ss)
		return refuse("vertex description outside the file");
	// The description's arrays are indexed by slot, so they must reach the highest slot used, not
	// merely the number of streams.
	const u32 attributes = highestSlot(plan) + 1;
	const u32* offsets = space.getArray(ss->Offsets, attributes);
	const u32* types = space.getArray(ss->ValueTypes, attributes);
	const u32* counts = space.getArray(ss->ComponentCounts, attributes);
	if (!offsets || !types || !counts)
		return refuse("slot outside the vertex description");
	const core::ROffset<SQuantisation>* quantisation = nullptr;
	// The table is optional, so a null offset is accepted; an offset that is set but does not
	// resolve refuses the record.
	if (!ss->Quantisation.isNull() && !(quantisation = space.getArray(ss->Quantisation, attributes)))
		return refuse("quantisation outside the file");
	// For an interleaved mesh StreamCount holds the number of vertices. The upper limit lets the
	// stride fit the 16-bit Stride field.
	if (mesh.StreamCount < 0 || ss->Stride == 0 || ss->Stride > 0xFFFF)
		return refuse("vertex count or stride");
	// Multiplied in 64 bits: 100000 vertices of 65535 bytes are 6553500000 bytes, which 32 bits
	// would wrap to a smaller size that could pass the check.
	const u64 size = u64(static_cast<u32>(mesh.StreamCount)) * ss->Stride;
	u8* data = size <= 0xFFFFFFFFu ? bytesAt(space, ss->Data, static_cast<u32>(size)) : nullptr;
	if (!data)
		return refuse("vertex data outside the file");
	plan.VertexCount = static_cast<u32>(mesh.StreamCount);
	plan.Single = ss;
	for (u32 i = 0; i < plan.StreamCount; ++i)
	{
		SStreamSource& s = plan.Streams[i];
		const u32 slot = static_cast<u32>(s.Slot);
		s.ValueType = types[slot];
		s.Components = static_cast<u16>(counts[slot] & 0xFFFF);
		s.Offset = offsets[slot];
		// The element must end inside the vertex: with a stride of 24, three 4-byte components at
		// offset 12 end at 24 and pass, while at offset 16 they end at 28 and are refused.
		if (!checkElement(s.ValueType, s.Components) ||
			u64(s.Offset) + s.Components * video::detail::getValueTypeSize(s.ValueType) > ss->Stride)
			return refuse("vertex element outside the stride");
		s.Stride = static_cast<u16>(ss->Stride);
		// Every stream names the same field, data and size, so cachedBuffer creates one vertex
		// buffer and the later streams find it.
		s.BufferField = &ss->VertexBuffer;
		s.Data = data;
		s.Size = static_cast<u32>(size);
		if (quantisation && !quantisation[slot].isNull() && !(s.Quantisation = space.get(quantisation[slot])))
			return refuse("quantisation record outside the file");
	}
	return true;
}

bool planSplit(SRecordPlan& plan, const core::COffsetSpace& space, const SMesh& mesh)
{
	const SStreamEntry* entries = mesh.StreamCount > 0
		? space.getArray(core::ROffset<SStreamEntry>{mesh.Streams.Value}, static_cast<u32>(mesh.StreamCount))
		: nullptr;
	if (!entries)
		return refuse("vertex sources outside the file");
	// entries is set only for a positive StreamCount, so the cast cannot turn a negative count
	// into a large one.
	if (highestSlot(plan) >= static_cast<u32>(mesh.StreamCount))
		return refuse("slot outside the vertex sources");
	// ValueCount counts single values, not vertices: 300 position values make 100 vertices. The
	// position source sets the count that the others must reach.
	plan.VertexCount = entries[plan.Streams[0].Slot].ValueCount / 3;
	for (u32 i = 0; i < plan.StreamCount; ++i)
	{
		SStreamSource& s = plan.Streams[i];
		const SStreamEntry& e = entries[s.Slot];
		if (!checkElement(e.ValueType, e.ComponentCount))
			return refuse("vertex source value type or component count");
		const u32 elementSize = video::detail::getValueTypeSize(e.ValueType) * e.ComponentCount;
		const u64 needed = u64(elementSize) * plan.VertexCount;
		// The buffer is the whole source, as every record sharing it reads it; it must hold
		// the vertices of this record.
		const u64 size = u64(e.ValueCount) * video::detail::getValueTypeSize(e.ValueType);
		// With 100 vertices a two-component source needs 200 values: 150 are refused, while 400
		// pass and the buffer covers all 400.
		if (needed > size || size > 0xFFFFFFFFu)
			return refuse("vertex source shorter than the vertices");
		s.Data = bytesAt(space, e.Values, static_cast<u32>(size));
		// An empty source may resolve to null without being an error.
		if (!s.Data && size)
			return refuse("vertex source outside the file");
		s.ValueType = e.ValueType;
		s.Components = static_cast<u16>(e.ComponentCount);
		s.Stride = static_cast<u16>(elementSize);
		s.Size = static_cast<u32>(size);
		s.BufferField = &e.VertexBuffer;
	}
	return true;
}

// Copies each index out, so the data need not be aligned for T. A count of zero passes without
// touching data, which planIndices relies on when a record has no indices.
template <class T>
bool indicesWithin(const u8* data, u32 count, u32 lastVertex)
{
	for (u32 i = 0; i < count; ++i)
	{
		T v;
		std::memcpy(&v, data + i * sizeof(T), sizeof(T));
		if (v > lastVertex)
			return false;
	}
	return true;
}

bool planIndices(SRecordPlan& plan, const core::COffsetSpace& space, const SMeshBuffer& r)
{
	const u32 indexSize = r.getIndexSize();
	// Dividing the limit keeps the product below from overflowing: 4-byte indices allow at most
	// 0x3FFFFFFF of them.
	if (r.IndexCount > 0xFFFFFFFFu / indexSize)
		return refuse("index count");
	plan.IndexBytes = r.IndexCount * indexSize;
	plan.Indices = bytesAt(space, r.Indices, plan.IndexBytes);
	if (r.IndexCount && !plan.Indices)
		return refuse("index data outside the file");
	const bool within = indexSize == 2 ? indicesWithin<u16>(plan.Indices, r.IndexCount, r.LastVertex)
	                                   : indicesWithin<u32>(plan.Indices, r.IndexCount, r.LastVertex);
	return within || refuse("index past the last vertex");
}

// The order matters: slots are collected before either layout check reads them, the layout check
// sets the vertex count that the range test needs, and the indices are compared with a LastVertex
// that has already passed that test.
bool planRecord(SRecordPlan& plan, const core::COffsetSpace& space, const SMesh& mesh, const SMeshBuffer& r)
{
	std::memset(&plan, 0, sizeof(plan));
	if (r.PrimitiveType > 4)
		return refuse("primitive kind");
	if (r.StreamIndex[ESI_POSITION] < 0)
		return refuse("no position slot");
	collectSlots(plan, r);
	if (!(mesh.SingleStream ? planInterleaved(plan, space, mesh) : planSplit(plan, space, mesh)))
		return false;
	if (r.FirstVertex > r.LastVertex || r.LastVertex >= plan.VertexCount)
		return refuse("vertex range outside the vertices");
	return planIndices(plan, space, r);
}

// Indexed by the record's PrimitiveType. planRecord refuses values above 4, the last entry, so the
// table and that limit must change together.
const u16 PrimitiveTypes[5] = {video::EPT_TRIANGLES, video::EPT_TRIANGLE_STRIP, video::EPT_LINES,
	video::EPT_LINE_STRIP, video::EPT_LINE_LOOP};

// Binds when the configuration asks for it, unless nothing changed since or the buffer
// stays in client memory.
void prepare(video::IBuffer* buffer, const SBufferConfig& config)
{
	if (!config.BindAtOnce || buffer->getUsage() == video::EBU_CLIENT)
		return;
	if (!buffer->hasGLObject() || buffer->isDirty())
		buffer->bindImpl(config.BindArgument != 0);
}

// The buffer a slot caches, created on the first use and held by the slot.
video::IBuffer* cachedBuffer(video::IVideoDriver* driver, scene::IResourceImage& image, const void* field,
	video::E_BUFFER_TYPE type, u8* data, u32 size, const SBufferConfig& config)
{
	const video::E_BUFFER_USAGE usage = static_cast<video::E_BUFFER_USAGE>(config.Usage);
	// The slot stores an IReferenceCounted pointer, so reading and writing both go through that
	// type; casting the raw pointer straight to IBuffer could give a wrong address.
	IReferenceCounted* held = static_cast<IReferenceCounted*>(image.getSlot(field));
	video::IBuffer* buffer = static_cast<video::IBuffer*>(held);
	// On a hit data and size are ignored and only the usage follows the current configuration, so
	// callers must pass the same extent for the same field.
	if (buffer)
		buffer->setUsage(usage);
	else
	{
		boost::intrusive_ptr<video::IBuffer> made = driver->createBuffer(type, usage, size, data, false);
		if (!made)
			return nullptr;
		buffer = made.get();
		// This reference belongs to the slot: made drops its own at the end of the block, and
		// without the grab the slot could be left pointing at a destroyed buffer.
		buffer->grab();
		image.setSlot(field, static_cast<IReferenceCounted*>(buffer));
	}
	prepare(buffer, config);
	return buffer;
}

} // namespace

boost::intrusive_ptr<scene::CMeshBuffer> CMeshBufferBuilder::build(video::IVideoDriver* driver,
	scene::IResourceImage& image, const SMesh& mesh, u32 index, const SBufferConfig& vertexConfig,
	const SBufferConfig& indexConfig)
{
	const core::COffsetSpace& space = image.getSpace();
	const SMeshBuffer* records =
		mesh.BufferCount > 0 ? space.getArray(mesh.Buffers, static_cast<u32>(mesh.BufferCount)) : nullptr;
	if (!driver || !records || index >= static_cast<u32>(mesh.BufferCount))
	{
		refuse(!driver ? "no driver" : "record outside the mesh");
		return nullptr;
	}
	const SMeshBuffer& r = records[index];
	SRecordPlan plan;
	if (!planRecord(plan, space, mesh, r))
		return nullptr;

	boost::intrusive_ptr<scene::CMeshBuffer> mb(new scene::CMeshBuffer());
	video::CPrimitiveStream& ps = mb->PrimitiveStream;
	ps.PrimitiveType = PrimitiveTypes[r.PrimitiveType];
	ps.IndexCount = r.IndexCount;
	ps.VertexStart = r.FirstVertex;
	// The record's last vertex is inclusive and VertexEnd is exclusive: 10 to 19 becomes 10 and
	// 20. The increment cannot wrap, as LastVertex is below the vertex count.
	ps.VertexEnd = r.LastVertex + 1;
	ps.Offset = 0;
	ps.IndexType = r.getIndexSize() == 2 ? video::EIT_16BIT : video::EIT_32BIT;
	ps.IndexBuffer = cachedBuffer(driver, image, &r.IndexBuffer, video::EBT_INDEX, plan.Indices, plan.IndexBytes,
		indexConfig);

	video::SVertexStreamData descriptions[MaxStreams];
	for (u32 i = 0; i < plan.StreamCount; ++i)
	{
		const SStreamSource& s = plan.Streams[i];
		video::SVertexStreamData& d = descriptions[i];
		d.Buffer = cachedBuffer(driver, image, s.BufferField, video::EBT_VERTEX, s.Data, s.Size, vertexConfig);
		d.Offset = s.Offset;
		d.ValueType = s.ValueType;
		d.ValueCount = s.Components;
		d.Stride = s.Stride;
	}
	mb->VertexStreams = video::CVertexStreams::allocate(plan.Mask);
	mb->VertexStreams->setupStreams(descriptions, plan.Mask, false);
	// Split sources leave the count at zero; readers can then fall back on
	// PrimitiveStream.VertexEnd, as modularVertexCount does.
	mb->VertexStreams->setVertexCount(plan.Single ? plan.VertexCount : 0);

	// Quantised positions and texture coordinates: stored × scale + offset.
	u16 flags = mb->VertexStreams->getFlags();
	core::vector3d<f32>* pairs = mb->VertexStreams->getScaleOffsets();
	for (u32 i = 0; i < plan.StreamCount; ++i)
	{
		const SStreamSource& s = plan.Streams[i];
		const bool texCoord = s.Attribute >= video::EVA_TEXCOORD0 && s.Attribute <= video::EVA_TEXCOORD3;
		if (!s.Quantisation || (s.Attribute != video::EVA_POSITION && !texCoord))
			continue;
		// A pair is two vectors, scale then offset. Position uses pair 0 and a texture coordinate
		// uses its attribute number, so attribute n writes entries 2n and 2n + 1.
		const u32 pair = s.Attribute == video::EVA_POSITION ? 0 : s.Attribute;
		pairs[2 * pair].set(s.Quantisation->Scale[0], s.Quantisation->Scale[1], s.Quantisation->Scale[2]);
		pairs[2 * pair + 1].set(s.Quantisation->Offset[0], s.Quantisation->Offset[1], s.Quantisation->Offset[2]);
		// Texture coordinate 2, for example, sets EF_QUANTIZED_TEXCOORD0 shifted left by 2.
		flags |= s.Attribute == video::EVA_POSITION
			? static_cast<u16>(video::CVertexStreams::EF_QUANTIZED_POSITION)
			: static_cast<u16>(video::CVertexStreams::EF_QUANTIZED_TEXCOORD0 << (s.Attribute - video::EVA_TEXCOORD0));
	}
	// flags began as the value setupStreams left, so earlier bits survive this write.
	mb->VertexStreams->setFlags(flags);
	return mb;
}

} // namespace collada
} // namespace pelune
