#ifndef PELUNE_VIDEO_CVERTEXSTREAMS_H
#define PELUNE_VIDEO_CVERTEXSTREAMS_H

#include <boost/intrusive_ptr.hpp>

#include "core/ISharedMemoryBlockHeader.h"
#include "core/Types.h"
#include "video/driver/SVertexStream.h"

namespace pelune
{
namespace core
{
template <class T> class aabbox3d;
} // namespace core

namespace video
{

//! The vertex layout of a mesh: one stream per attribute of the mask, sorted by attribute,
//! plus a scale/offset pair for the positions and for each texture-coordinate stream.
//! Header, streams and pairs live in one shared block, held through intrusive_ptr.
class CVertexStreams : public core::ISharedMemoryBlockHeader<CVertexStreams>
{
public:
	//! Flag bits.
	enum E_FLAG
	{
		//! The streams share one buffer.
		EF_HOMOGENEOUS = 0x1,
		//! Every stream with a buffer has its client copy.
		EF_CLIENT_COPIES = 0x2,
		//! Positions are quantised: offset + value * scale with pair 0.
		EF_QUANTIZED_POSITION = 0x4,
		//! Bit of texture-coordinate stream 0; stream k uses this << k and pair k + 1.
		EF_QUANTIZED_TEXCOORD0 = 0x8
	};

	static boost::intrusive_ptr<CVertexStreams> allocate(u32 vertexCount, u32 attributeMask, u8 texCoordCount,
		u8 streamCount, const SVertexStream* streams, const core::vector3d<float>* scaleOffsets);
	//! The mask with Position added; empty streams, zero pairs.
	static boost::intrusive_ptr<CVertexStreams> allocate(u32 attributeMask);
	//! Position, TexCoord0 to TexCoord(texCoordCount - 1) and the other attributes.
	static boost::intrusive_ptr<CVertexStreams> allocate(u8 texCoordCount, u32 otherAttributes);

	//! A copy sharing the buffers.
	boost::intrusive_ptr<CVertexStreams> clone() const;

	SVertexStream* getStreams() { return reinterpret_cast<SVertexStream*>(this + 1); }
	const SVertexStream* getStreams() const { return reinterpret_cast<const SVertexStream*>(this + 1); }
	SVertexStream* getStreamsEnd() { return EndOfStreams; }
	const SVertexStream* getStreamsEnd() const { return EndOfStreams; }

	//! The stream of attribute in [first, last), or getStreamsEnd(). Searches over ascending
	//! attributes resume after the previous find.
	SVertexStream* getStream(E_VERTEX_ATTRIBUTE attribute, SVertexStream* first, SVertexStream* last);
	const SVertexStream* getStream(E_VERTEX_ATTRIBUTE attribute, const SVertexStream* first, const SVertexStream* last) const;
	SVertexStream* getStream(E_VERTEX_ATTRIBUTE attribute) { return getStream(attribute, getStreams(), EndOfStreams); }
	const SVertexStream* getStream(E_VERTEX_ATTRIBUTE attribute) const
	{
		return getStream(attribute, getStreams(), EndOfStreams);
	}

	//! Scale then offset of pair k (0: positions, k + 1: texture-coordinate stream k).
	core::vector3d<float>* getScaleOffsets();
	const core::vector3d<float>* getScaleOffsets() const;

	u32 getAttributeMask() const { return AttributeMask; }
	//! Attributes whose stream has a buffer.
	u32 getActiveAttributeMask() const;
	u32 getVertexCount() const { return VertexCount; }
	void setVertexCount(u32 count) { VertexCount = count; }
	u8 getTexCoordCount() const { return TexCoordCount; }
	u8 getStreamCount() const { return StreamCount; }
	u16 getFlags() const { return Flags; }
	void setFlags(u16 flags) { Flags = flags; }
	bool isHomogeneousFlag() const { return (Flags & EF_HOMOGENEOUS) != 0; }

	void addOffset(s32 delta);
	//! True when the streams of the attributes in mask that have buffers share one buffer.
	bool isHomogeneous(u32 mask) const;
	void updateHomogeneityInternal(bool forceNotHomogeneous);
	void updateStates(bool forceNotHomogeneous) { updateStatesInternal(forceNotHomogeneous); }

	//! Takes buffer, offset (+ offsetDelta), value type, count and stride of the source's
	//! streams; returns the attributes taken.
	u32 setStreams(const boost::intrusive_ptr<CVertexStreams>& source, u32 mask, s32 offsetDelta,
		bool forceNotHomogeneous);
	//! Copies vertices [first, last) of the source's streams to destinationFirst on;
	//! returns the attributes copied (equal value type and count, ranges inside the buffers).
	u32 copyStreams(const boost::intrusive_ptr<const CVertexStreams>& source, u32 first, u32 last,
		s32 destinationFirst, u32 mask);
	//! Interleaves the attributes of mask in buffer with their default types; returns the stride.
	u16 setupStreams(const boost::intrusive_ptr<IBuffer>& buffer, u32 mask);
	//! Stream k takes record k when its attribute is in mask, else is emptied; returns the attributes set.
	u32 setupStreams(const SVertexStreamData* data, u32 mask, bool forceNotHomogeneous);

	//! Box of the positions of vertices [first, last), dequantised when flagged.
	void computeBoundingBox(u32 first, u32 last, core::aabbox3d<float>& box) const;

	CVertexStreams(const CVertexStreams&) = delete;
	CVertexStreams& operator=(const CVertexStreams&) = delete;

private:
	//! Constructs in a block from allocateBlock.
	CVertexStreams(u32 vertexCount, u32 attributeMask, u8 texCoordCount, u8 streamCount,
		const SVertexStream* streams, const core::vector3d<float>* scaleOffsets);
	~CVertexStreams();
	friend class core::ISharedMemoryBlockHeader<CVertexStreams>;

	void updateStatesInternal(bool forceNotHomogeneous);

	u32 AttributeMask;
	u32 VertexCount;
	u8 TexCoordCount;
	u8 StreamCount;
	u16 Flags;
	SVertexStream* EndOfStreams;
};

static_assert(sizeof(CVertexStreams) % alignof(SVertexStream) == 0, "streams follow the header");

} // namespace video
} // namespace pelune

#endif
