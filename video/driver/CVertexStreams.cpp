/*
 * Manages a set of vertex streams held in one memory block: the object, then its stream array,
 * then pairs of scale and offset vectors. Streams are kept in ascending attribute order, and the
 * lookups and mask loops rely on that to get by with forward walks. The setup and transfer methods
 * rewrite the stream descriptions and then refresh a flag telling whether the streams share one
 * buffer. copyStreams and computeBoundingBox work on the vertex data itself.
 */
#include "video/driver/CVertexStreams.h"

#include <new>

#include "core/aabbox3d.h"
#include "core/computeBoundingBox.h"
#include "core/os.h"
#include "core/vector3d.h"

namespace pelune
{
namespace video
{

namespace
{
typedef core::vector3d<float> vector3df;

u32 countBits(u32 mask)
{
	return static_cast<u32>(__builtin_popcount(mask));
}

// One scale and offset pair is reserved for position and one for each texture coordinate: 3
// streams with 2 texture coordinates need 3 stream records and (2 + 1) * 2 = 6 vectors.
std::size_t blockSize(u8 texCoordCount, u8 streamCount)
{
	return sizeof(CVertexStreams) + streamCount * sizeof(SVertexStream) + (texCoordCount + 1u) * 2u * sizeof(vector3df);
}

// Attribute is kept on purpose, so that an emptied stream holds its place in the sorted order and
// can be found and filled again.
void emptyStream(SVertexStream& s)
{
	s.Buffer.reset();
	s.Offset = 0;
	s.ValueType = EVAVT_NONE;
	s.ValueCount = 0;
	s.Stride = 0;
}

// The stream of attribute in [first, last) with a single forward walk.
template <class Stream>
Stream* findStream(u32 attribute, Stream* first, Stream* last)
{
	// Needs ascending attributes: the walk stops at the first one not below the wanted value, and
	// anything but an exact match there gives nullptr.
	while (first != last && first->Attribute < attribute)
		++first;
	return (first != last && first->Attribute == attribute) ? first : nullptr;
}
} // namespace

CVertexStreams::CVertexStreams(u32 vertexCount, u32 attributeMask, u8 texCoordCount, u8 streamCount,
	const SVertexStream* streams, const vector3df* scaleOffsets)
	: AttributeMask(attributeMask), VertexCount(vertexCount), TexCoordCount(texCoordCount),
	  StreamCount(streamCount), Flags(EF_HOMOGENEOUS | EF_CLIENT_COPIES)
{
	// The arrays lie directly behind the object, so it must be created in a block of blockSize()
	// bytes. EndOfStreams has to be set before getScaleOffsets() is called, which derives its
	// address from it.
	SVertexStream* out = reinterpret_cast<SVertexStream*>(this + 1);
	EndOfStreams = out + streamCount;
	u32 bits = attributeMask;
	for (u32 i = 0; i < streamCount; ++i)
	{
		// Takes the set bits from the lowest up, so a mask of binary 1011 gives attributes 0, 1
		// and 3. The test for zero is needed because __builtin_ctz(0) is undefined; streams beyond
		// the last bit get EVA_NONE. Streams that are passed in bring their own attribute instead.
		const u32 attribute = bits ? static_cast<u32>(__builtin_ctz(bits)) : static_cast<u32>(EVA_NONE);
		bits &= bits - 1;
		if (streams)
			new (out + i) SVertexStream(streams[i]);
		else
		{
			new (out + i) SVertexStream();
			out[i].Attribute = static_cast<u16>(attribute);
		}
	}
	vector3df* pairs = getScaleOffsets();
	for (u32 i = 0; i < (texCoordCount + 1u) * 2u; ++i)
		new (pairs + i) vector3df(scaleOffsets ? scaleOffsets[i] : vector3df(0.f, 0.f, 0.f));
}

CVertexStreams::~CVertexStreams()
{
	// The streams were made by placement new, so their destructors have to be called by hand.
	for (SVertexStream* s = getStreams(); s != EndOfStreams; ++s)
		s->~SVertexStream();
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(u32 vertexCount, u32 attributeMask, u8 texCoordCount,
	u8 streamCount, const SVertexStream* streams, const vector3df* scaleOffsets)
{
	void* block = ::operator new[](blockSize(texCoordCount, streamCount));
	return boost::intrusive_ptr<CVertexStreams>(
		new (block) CVertexStreams(vertexCount, attributeMask, texCoordCount, streamCount, streams, scaleOffsets));
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(u32 attributeMask)
{
	// Bits past the last attribute name nothing.
	const u32 mask = (attributeMask & EVAM_ALL) | EVAM_POSITION;
	return allocate(0, mask, static_cast<u8>(countBits(mask & EVAM_TEXCOORDS)), static_cast<u8>(countBits(mask)),
		nullptr, nullptr);
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(u8 texCoordCount, u32 otherAttributes)
{
	// The limit of 16 keeps the shift in range. For a count of 2 the last term is ((1 << 2) - 1)
	// << 1, binary 110: texture coordinates take the bits right after position.
	const u32 tc = texCoordCount > 16 ? 16u : texCoordCount;
	const u32 mask = (otherAttributes & EVAM_ALL & ~EVAM_POSITION) | EVAM_POSITION | (((1u << tc) - 1u) << 1);
	return allocate(0, mask, static_cast<u8>(tc), static_cast<u8>(countBits(mask)), nullptr, nullptr);
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::clone() const
{
	boost::intrusive_ptr<CVertexStreams> copy =
		allocate(VertexCount, AttributeMask, TexCoordCount, StreamCount, getStreams(), getScaleOffsets());
	// The constructor sets only its default flags, so the others, such as the quantization bits,
	// have to be carried over here.
	copy->Flags = Flags;
	return copy;
}

vector3df* CVertexStreams::getScaleOffsets()
{
	return reinterpret_cast<vector3df*>(EndOfStreams);
}

const vector3df* CVertexStreams::getScaleOffsets() const
{
	return reinterpret_cast<const vector3df*>(EndOfStreams);
}

// A failed search returns EndOfStreams, not the last passed in, so callers searching a shorter
// range must compare with the end of the whole set.
SVertexStream* CVertexStreams::getStream(E_VERTEX_ATTRIBUTE attribute, SVertexStream* first, SVertexStream* last)
{
	SVertexStream* s = findStream(attribute, first, last);
	return s ? s : EndOfStreams;
}

const SVertexStream* CVertexStreams::getStream(E_VERTEX_ATTRIBUTE attribute, const SVertexStream* first,
	const SVertexStream* last) const
{
	const SVertexStream* s = findStream(attribute, first, last);
	return s ? s : EndOfStreams;
}

// Unlike AttributeMask, which covers the declared attributes, this reports only those with a
// buffer attached.
u32 CVertexStreams::getActiveAttributeMask() const
{
	u32 mask = 0;
	for (const SVertexStream* s = getStreams(); s != EndOfStreams; ++s)
		if (s->Buffer && s->Attribute < EVA_COUNT)
			mask |= 1u << s->Attribute;
	return mask;
}

void CVertexStreams::addOffset(s32 delta)
{
	// The cast lets a negative delta work by unsigned wrap-around: for a 32-bit offset, 100 with a
	// delta of -20 becomes 80. Nothing here stops the result from going below zero.
	for (SVertexStream* s = getStreams(); s != EndOfStreams; ++s)
		s->Offset += static_cast<u32>(delta);
}

// Answers for a chosen subset without touching Flags. Attributes outside this set are ignored, and
// an empty selection counts as homogeneous.
bool CVertexStreams::isHomogeneous(u32 mask) const
{
	u32 bits = mask & AttributeMask;
	const IBuffer* reference = nullptr;
	for (const SVertexStream* s = getStreams(); s != EndOfStreams && bits; ++s)
	{
		if (s->Attribute >= EVA_COUNT || !(bits & (1u << s->Attribute)))
			continue;
		bits &= ~(1u << s->Attribute);
		if (!reference)
			reference = s->Buffer.get();
		else if (s->Buffer.get() != reference)
			return false;
	}
	return true;
}

void CVertexStreams::updateHomogeneityInternal(bool forceNotHomogeneous)
{
	if (!forceNotHomogeneous)
	{
		const SVertexStream* s = getStreams();
		// prev starts equal to s, so the first round compares nothing. With no buffers at all the
		// set counts as homogeneous.
		for (const SVertexStream* prev = s; s != EndOfStreams; prev = s++)
		{
			if (s != prev && s->Buffer && prev->Buffer && s->Buffer != prev->Buffer)
			{
				forceNotHomogeneous = true;
				break;
			}
		}
	}
	Flags = static_cast<u16>(forceNotHomogeneous ? (Flags & ~EF_HOMOGENEOUS) : (Flags | EF_HOMOGENEOUS));
}

void CVertexStreams::updateStatesInternal(bool forceNotHomogeneous)
{
	// Both flags start out optimistic and are cleared by the first stream that contradicts them;
	// unrelated bits such as quantization pass through. Flags is written only once the walk is
	// done.
	u16 flags = static_cast<u16>((Flags & ~EF_HOMOGENEOUS) | EF_CLIENT_COPIES | (forceNotHomogeneous ? 0 : EF_HOMOGENEOUS));
	const SVertexStream* prev = nullptr;
	for (const SVertexStream* s = getStreams(); s != EndOfStreams; prev = s++)
	{
		if (!s->Buffer)
			continue;
		if (!s->Buffer->hasClientCopy())
			flags &= static_cast<u16>(~EF_CLIENT_COPIES);
		if (prev && prev->Buffer && prev->Buffer != s->Buffer)
			flags &= static_cast<u16>(~EF_HOMOGENEOUS);
	}
	Flags = flags;
}

u32 CVertexStreams::setStreams(const boost::intrusive_ptr<CVertexStreams>& source, u32 mask, s32 offsetDelta,
	bool forceNotHomogeneous)
{
	if (!source)
		return 0;
	// Only attributes present in both sets and in the mask are taken. Bits come out lowest first,
	// so both cursors only move forward and one pass over each array is enough.
	const u32 taken = mask & AttributeMask & source->AttributeMask;
	u32 bits = taken;
	SVertexStream* own = getStreams();
	const SVertexStream* src = source->getStreams();
	const SVertexStream* srcEnd = source->getStreamsEnd();
	while (bits)
	{
		const u32 attribute = static_cast<u32>(__builtin_ctz(bits));
		bits &= bits - 1;
		own = findStream(attribute, own, EndOfStreams);
		src = findStream(attribute, src, srcEnd);
		// A failed lookup leaves a null cursor that cannot be walked further, so the loop has to
		// end.
		if (!own || !src)
			break;
		// The buffer is shared, not duplicated, and the offset is shifted by the delta: 12 with a
		// delta of 256 becomes 268. Scale and offset vectors are not transferred.
		own->Buffer = src->Buffer;
		own->Offset = src->Offset + static_cast<u32>(offsetDelta);
		own->ValueType = src->ValueType;
		own->ValueCount = src->ValueCount;
		own->Stride = src->Stride;
	}
	if (taken)
		updateHomogeneityInternal(forceNotHomogeneous);
	return taken;
}

// Copies vertex data between buffers where setStreams only redirects descriptions. The returned
// mask holds the attributes that were copied; one drops out if either side has no buffer, the
// value types or counts differ, or the copy itself fails. Such a failure does not stop the
// remaining attributes.
u32 CVertexStreams::copyStreams(const boost::intrusive_ptr<const CVertexStreams>& source, u32 first, u32 last,
	s32 destinationFirst, u32 mask)
{
	if (!source)
		return 0;
	u32 result = AttributeMask & source->AttributeMask & mask;
	u32 bits = result;
	SVertexStream* own = getStreams();
	const SVertexStream* src = source->getStreams();
	while (bits)
	{
		const u32 attribute = static_cast<u32>(__builtin_ctz(bits));
		bits &= bits - 1;
		SVertexStream* o = findStream(attribute, own, EndOfStreams);
		const SVertexStream* s = findStream(attribute, src, source->getStreamsEnd());
		// The cursors advance only on a hit, so a failed lookup does not lose the place for the
		// next attribute.
		if (o)
			own = o;
		if (s)
			src = s;
		if (!o || !s || !o->Buffer || !s->Buffer || o->ValueType != s->ValueType || o->ValueCount != s->ValueCount
			|| !o->copyStream(*s, first, last, destinationFirst))
			result &= ~(1u << attribute);
	}
	return result;
}

// Lays the masked attributes out interleaved in one buffer, using the default format of each, and
// empties the other streams. With 12 bytes for the first attribute and 8 for the second, the
// offsets are 0 and 12 and the returned stride is 20.
u16 CVertexStreams::setupStreams(const boost::intrusive_ptr<IBuffer>& buffer, u32 mask)
{
	u16 stride = 0;
	for (SVertexStream* s = getStreams(); s != EndOfStreams; ++s)
	{
		if (s->Attribute < EVA_COUNT && (mask & (1u << s->Attribute)))
		{
			const detail::SVertexAttributeTypeInspection::SDefault& d =
				detail::SVertexAttributeTypeInspection::Defaults[s->Attribute];
			s->Buffer = buffer;
			s->Offset = stride;
			s->ValueType = d.ValueType;
			s->ValueCount = d.ValueCount;
			s->Stride = 0;
			stride = static_cast<u16>(stride + d.ValueCount * detail::getValueTypeSize(d.ValueType));
		}
		else
			emptyStream(*s);
	}
	// The stride is the sum of all sizes and is known only after the first pass, so a second one
	// has to fill it in.
	for (SVertexStream* s = getStreams(); s != EndOfStreams; ++s)
		if (s->Attribute < EVA_COUNT && (mask & (1u << s->Attribute)))
			s->Stride = stride;
	Flags |= EF_HOMOGENEOUS;
	return stride;
}

// data is indexed by stream position, not by attribute or by set bit, so it needs entries for
// skipped streams too. Null data empties every stream and returns 0.
u32 CVertexStreams::setupStreams(const SVertexStreamData* data, u32 mask, bool forceNotHomogeneous)
{
	const u32 taken = data ? (mask & AttributeMask) : 0;
	u32 k = 0;
	for (SVertexStream* s = getStreams(); s != EndOfStreams; ++s, ++k)
	{
		if (s->Attribute < EVA_COUNT && (taken & (1u << s->Attribute)))
		{
			s->Buffer = data[k].Buffer;
			s->Offset = data[k].Offset;
			s->ValueType = static_cast<u16>(data[k].ValueType);
			s->ValueCount = data[k].ValueCount;
			s->Stride = data[k].Stride;
		}
		else
			emptyStream(*s);
	}
	// Homogeneity depends only on the final streams: one pass does.
	updateHomogeneityInternal(forceNotHomogeneous);
	return taken;
}

// Treats the first stream as the position and last as exclusive. The box is a point at the origin
// if the range is empty or does not fit, or if the buffer is missing or cannot be mapped.
void CVertexStreams::computeBoundingBox(u32 first, u32 last, core::aabbox3d<float>& box) const
{
	box.MinEdge = vector3df(0.f, 0.f, 0.f);
	box.MaxEdge = box.MinEdge;
	const SVertexStream* s = getStreams();
	if (s == EndOfStreams || !s->Buffer || last <= first)
		return;

	const u32 count = last - first;
	if (!s->fits(first, count))
	{
		os::Printer::log("Vertex range outside its buffer", ELL_ERROR);
		return;
	}
	const u8* data = static_cast<const u8*>(s->Buffer->map(EBRMA_READ));
	if (!data)
		return;
	// The 64-bit product keeps first * Stride from overflowing. With offset 12, stride 20 and
	// first 10, reading starts at byte 212.
	core::computeBoundingBox(data + s->Offset + u64(first) * s->Stride,
		static_cast<E_VERTEX_ATTRIBUTE_VALUE_TYPE>(s->ValueType), s->ValueCount, s->Stride, count, box);
	s->Buffer->unmap();

	// So far the box is in stored units; decoding is offset + value * scale. Stored bounds 1 and 3
	// with scale -2 and offset 10 become 8 and 4, which are then ordered to 4 and 8.
	if (Flags & EF_QUANTIZED_POSITION)
	{
		const vector3df& scale = getScaleOffsets()[0];
		const vector3df& offset = getScaleOffsets()[1];
		const vector3df a(offset.X + box.MinEdge.X * scale.X, offset.Y + box.MinEdge.Y * scale.Y,
			offset.Z + box.MinEdge.Z * scale.Z);
		const vector3df b(offset.X + box.MaxEdge.X * scale.X, offset.Y + box.MaxEdge.Y * scale.Y,
			offset.Z + box.MaxEdge.Z * scale.Z);
		// A negative scale swaps the corners of that axis.
		box.MinEdge = vector3df(a.X < b.X ? a.X : b.X, a.Y < b.Y ? a.Y : b.Y, a.Z < b.Z ? a.Z : b.Z);
		box.MaxEdge = vector3df(a.X < b.X ? b.X : a.X, a.Y < b.Y ? b.Y : a.Y, a.Z < b.Z ? b.Z : a.Z);
	}
}

} // namespace video
} // namespace pelune
