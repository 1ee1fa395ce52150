#ifndef PELUNE_VIDEO_CVERTEXATTRIBUTEMAP_H
#define PELUNE_VIDEO_CVERTEXATTRIBUTEMAP_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "video/driver/EVertexAttributes.h"

namespace pelune
{
namespace video
{

class CVertexStreams;

//! Which stream of a CVertexStreams feeds each vertex attribute of a pass (255: none).
class CVertexAttributeMap
{
public:
	//! Copies EVA_COUNT entries.
	explicit CVertexAttributeMap(const u8* entries);
	//! The identity map of streams (all 255 for null).
	explicit CVertexAttributeMap(const boost::intrusive_ptr<const CVertexStreams>& streams);
	//! All 255, then set(streams, pairCount, pairs, sorted) when streams is not null.
	CVertexAttributeMap(const boost::intrusive_ptr<const CVertexStreams>& streams, u32 pairCount, const u8* pairs,
		bool sorted);
	CVertexAttributeMap(const CVertexAttributeMap& other);
	//! Copies the entries; the reference count stays.
	CVertexAttributeMap& operator=(const CVertexAttributeMap& other);

	//! pairs holds pairCount (target attribute, source attribute) byte pairs: the target's
	//! entry becomes the index of the source attribute's stream when the set has one.
	void set(const boost::intrusive_ptr<const CVertexStreams>& streams, u32 pairCount, const u8* pairs, bool sorted);

	u8 operator[](u32 attribute) const { return attribute < EVA_COUNT ? Entries[attribute] : 255; }
	const u8* getEntries() const { return Entries; }

	friend void intrusive_ptr_add_ref(const CVertexAttributeMap* p) { ++p->ReferenceCounter; }
	friend void intrusive_ptr_release(const CVertexAttributeMap* p)
	{
		if (--p->ReferenceCounter == 0)
			delete p;
	}
	u32 getReferenceCount() const { return ReferenceCounter; }

private:
	mutable u32 ReferenceCounter;
	u8 Entries[EVA_COUNT];
};

} // namespace video
} // namespace pelune

#endif
