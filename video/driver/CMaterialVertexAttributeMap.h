#ifndef PELUNE_VIDEO_CMATERIALVERTEXATTRIBUTEMAP_H
#define PELUNE_VIDEO_CMATERIALVERTEXATTRIBUTEMAP_H

#include <boost/intrusive_ptr.hpp>

#include "core/ISharedMemoryBlockHeader.h"
#include "core/Types.h"
#include "video/driver/CVertexAttributeMap.h"

namespace pelune
{
namespace video
{

class CMaterialRenderer;
class CVertexStreams;

//! One attribute map per pass of every technique of a material renderer, slot = the pass's
//! renderer-wide index. A shared block held through intrusive_ptr; keeps its renderer alive.
class CMaterialVertexAttributeMap : public core::ISharedMemoryBlockHeader<CMaterialVertexAttributeMap>
{
public:
	typedef boost::intrusive_ptr<CVertexAttributeMap> MapPtr;

	//! Number of slots: index of the last technique's first pass plus its pass count.
	static u32 totalMapCount(const CMaterialRenderer& renderer);
	//! An uninitialised block for the header and the renderer's slots.
	static void* allocateBase(const boost::intrusive_ptr<CMaterialRenderer>& renderer);

	//! Every slot empty.
	static boost::intrusive_ptr<CMaterialVertexAttributeMap> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer);
	//! Every slot a new identity map of streams.
	static boost::intrusive_ptr<CMaterialVertexAttributeMap> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
		const boost::intrusive_ptr<const CVertexStreams>& streams);
	//! Slot i from maps[i] (one per pass), copied when deepCopy (then every map must be present).
	static boost::intrusive_ptr<CMaterialVertexAttributeMap> allocate(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
		const MapPtr* maps, bool deepCopy);
	boost::intrusive_ptr<CMaterialVertexAttributeMap> clone(bool deepCopy) const;

	//! Ignored (with a log line) for a technique or pass the renderer lacks.
	void set(u8 technique, u8 pass, const MapPtr& map);
	//! The map of a pass; null when unset or out of range.
	const MapPtr& get(u8 technique, u8 pass) const;
	const MapPtr& getMap(u32 slot) const;
	//! The maps to hand the driver with a material of renderer drawn with technique: the
	//! whole table, which the driver indexes by the renderer-wide pass index. Null when the
	//! table belongs to another renderer, the technique is not one of its own or the table
	//! lacks a slot of the technique's passes.
	const MapPtr* getDriverMaps(const CMaterialRenderer* renderer, u8 technique) const;
	u32 getMapCount() const { return MapCount; }
	const boost::intrusive_ptr<CMaterialRenderer>& getRenderer() const { return Renderer; }

	CMaterialVertexAttributeMap(const CMaterialVertexAttributeMap&) = delete;
	CMaterialVertexAttributeMap& operator=(const CMaterialVertexAttributeMap&) = delete;

private:
	explicit CMaterialVertexAttributeMap(const boost::intrusive_ptr<CMaterialRenderer>& renderer);
	CMaterialVertexAttributeMap(const boost::intrusive_ptr<CMaterialRenderer>& renderer, const MapPtr* maps, bool deepCopy);
	CMaterialVertexAttributeMap(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
		const boost::intrusive_ptr<const CVertexStreams>& streams);
	~CMaterialVertexAttributeMap();
	friend class core::ISharedMemoryBlockHeader<CMaterialVertexAttributeMap>;

	MapPtr* slots() { return reinterpret_cast<MapPtr*>(this + 1); }
	const MapPtr* slots() const { return reinterpret_cast<const MapPtr*>(this + 1); }
	s64 slotOf(u8 technique, u8 pass) const;

	u32 MapCount;
	boost::intrusive_ptr<CMaterialRenderer> Renderer;
};

static_assert(sizeof(CMaterialVertexAttributeMap) % alignof(boost::intrusive_ptr<CVertexAttributeMap>) == 0,
	"slots follow the header");

} // namespace video
} // namespace pelune

#endif
