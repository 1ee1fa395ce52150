/*
 * Builds and edits the table that tells, for each vertex attribute, the index of the stream
 * feeding it. Constructors fill the table from raw bytes, from a stream set or from another map,
 * and set() then redirects single attributes by pairs.
 */
#include "video/driver/CVertexAttributeMap.h"

#include <cstring>

#include "video/driver/CVertexStreams.h"

namespace pelune
{
namespace video
{

// The count starts at 0, so the first intrusive_ptr to take the object brings it to 1.
CVertexAttributeMap::CVertexAttributeMap(const u8* entries) : ReferenceCounter(0)
{
	std::memcpy(Entries, entries, EVA_COUNT);
}

CVertexAttributeMap::CVertexAttributeMap(const boost::intrusive_ptr<const CVertexStreams>& streams)
	: ReferenceCounter(0)
{
	std::memset(Entries, 255, EVA_COUNT);
	if (!streams)
		return;
	u8 index = 0;
	// The index counts every stream, including those whose attribute is out of range and gets no
	// entry.
	for (const SVertexStream* s = streams->getStreams(); s != streams->getStreamsEnd(); ++s, ++index)
		if (s->Attribute < EVA_COUNT)
			Entries[s->Attribute] = index;
}

CVertexAttributeMap::CVertexAttributeMap(const boost::intrusive_ptr<const CVertexStreams>& streams, u32 pairCount,
	const u8* pairs, bool sorted)
	: ReferenceCounter(0)
{
	std::memset(Entries, 255, EVA_COUNT);
	if (streams)
		set(streams, pairCount, pairs, sorted);
}

CVertexAttributeMap::CVertexAttributeMap(const CVertexAttributeMap& other) : ReferenceCounter(0)
{
	std::memcpy(Entries, other.Entries, EVA_COUNT);
}

CVertexAttributeMap& CVertexAttributeMap::operator=(const CVertexAttributeMap& other)
{
	std::memcpy(Entries, other.Entries, EVA_COUNT);
	return *this;
}

void CVertexAttributeMap::set(const boost::intrusive_ptr<const CVertexStreams>& streams, u32 pairCount,
	const u8* pairs, bool sorted)
{
	if (!streams || !pairs)
		return;
	const SVertexStream* begin = streams->getStreams();
	const SVertexStream* end = streams->getStreamsEnd();
	const SVertexStream* from = begin;
	for (u32 i = 0; i < pairCount; ++i)
	{
		const u8 target = pairs[2 * i];
		const u8 source = pairs[2 * i + 1];
		// With sorted, the search resumes at the last stream found, so source attributes must not
		// decrease from pair to pair; an earlier one would be missed.
		const SVertexStream* s = streams->getStream(static_cast<E_VERTEX_ATTRIBUTE>(source), sorted ? from : begin, end);
		// A missing source leaves both the target's entry and the resume point as they were.
		if (s == end)
			continue;
		if (target < EVA_COUNT)
			Entries[target] = static_cast<u8>(s - begin);
		from = s;
	}
}

} // namespace video
} // namespace pelune
