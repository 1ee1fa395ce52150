/*
 * Builds and reads a table of vertex attribute maps with one slot per pass, placed in the same
 * memory block right behind the header object. Each allocate overload gets a block from
 * allocateBase and runs a constructor in it that fills the slots. Block size and MapCount are
 * computed separately from the same renderer, so both must use totalMapCount. Lookups check their
 * range and fall back to a shared empty pointer.
 */
#include "video/driver/CMaterialVertexAttributeMap.h"

#include <new>

#include "core/os.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace video
{

namespace
{
// Lets the lookups return a reference even when there is no slot to refer to.
const CMaterialVertexAttributeMap::MapPtr NoMap;
} // namespace

u32 CMaterialVertexAttributeMap::totalMapCount(const CMaterialRenderer& renderer)
{
	const u8 count = renderer.getTechniqueCount();
	if (count == 0)
		return 0;
	// With techniques of 2, 1 and 3 passes the last one starts at index 3, which gives 3 + 3 = 6
	// slots.
	return renderer.getPassIndex(static_cast<u8>(count - 1), 0) + renderer.getPassCount(static_cast<u8>(count - 1));
}

void* CMaterialVertexAttributeMap::allocateBase(const boost::intrusive_ptr<CMaterialRenderer>& renderer)
{
	// Without a renderer the block holds the header alone.
	const u32 count = renderer ? totalMapCount(*renderer) : 0;
	return ::operator new[](sizeof(CMaterialVertexAttributeMap) + count * sizeof(MapPtr));
}

CMaterialVertexAttributeMap::CMaterialVertexAttributeMap(const boost::intrusive_ptr<CMaterialRenderer>& renderer)
	: MapCount(renderer ? totalMapCount(*renderer) : 0), Renderer(renderer)
{
	for (u32 i = 0; i < MapCount; ++i)
		new (slots() + i) MapPtr();
}

CMaterialVertexAttributeMap::CMaterialVertexAttributeMap(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
	const MapPtr* maps, bool deepCopy)
	: MapCount(renderer ? totalMapCount(*renderer) : 0), Renderer(renderer)
{
	for (u32 i = 0; i < MapCount; ++i)
	{
		const MapPtr& source = maps ? maps[i] : NoMap;
		// The slot is raw memory, so it is constructed, not assigned; assignment would try to
		// release a garbage pointer. A shallow copy shares the map objects between both tables,
		// and an empty source stays empty in either mode.
		new (slots() + i) MapPtr(deepCopy && source ? MapPtr(new CVertexAttributeMap(*source)) : source);
	}
}

CMaterialVertexAttributeMap::CMaterialVertexAttributeMap(const boost::intrusive_ptr<CMaterialRenderer>& renderer,
	const boost::intrusive_ptr<const CVertexStreams>& streams)
	: MapCount(renderer ? totalMapCount(*renderer) : 0), Renderer(renderer)
{
	// Each pass gets its own map object, so changing one leaves the other passes alone.
	for (u32 i = 0; i < MapCount; ++i)
		new (slots() + i) MapPtr(new CVertexAttributeMap(streams));
}

CMaterialVertexAttributeMap::~CMaterialVertexAttributeMap()
{
	// The slots are not members, so the language does not destroy them; without this loop their
	// maps would leak.
	for (u32 i = 0; i < MapCount; ++i)
		slots()[i].~MapPtr();
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CMaterialVertexAttributeMap::allocate(
	const boost::intrusive_ptr<CMaterialRenderer>& renderer)
{
	return boost::intrusive_ptr<CMaterialVertexAttributeMap>(new (allocateBase(renderer)) CMaterialVertexAttributeMap(renderer));
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CMaterialVertexAttributeMap::allocate(
	const boost::intrusive_ptr<CMaterialRenderer>& renderer, const boost::intrusive_ptr<const CVertexStreams>& streams)
{
	return boost::intrusive_ptr<CMaterialVertexAttributeMap>(
		new (allocateBase(renderer)) CMaterialVertexAttributeMap(renderer, streams));
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CMaterialVertexAttributeMap::allocate(
	const boost::intrusive_ptr<CMaterialRenderer>& renderer, const MapPtr* maps, bool deepCopy)
{
	return boost::intrusive_ptr<CMaterialVertexAttributeMap>(
		new (allocateBase(renderer)) CMaterialVertexAttributeMap(renderer, maps, deepCopy));
}

boost::intrusive_ptr<CMaterialVertexAttributeMap> CMaterialVertexAttributeMap::clone(bool deepCopy) const
{
	// The same renderer yields the same slot count, so this table's slots can serve as the source
	// array.
	return allocate(Renderer, slots(), deepCopy);
}

s64 CMaterialVertexAttributeMap::slotOf(u8 technique, u8 pass) const
{
	if (!Renderer || technique >= Renderer->getTechniqueCount() || pass >= Renderer->getPassCount(technique))
		return -1;
	// The result is 64 bits wide so that -1 cannot collide with a valid unsigned slot number.
	const u32 slot = Renderer->getPassIndex(technique, pass);
	return slot < MapCount ? static_cast<s64>(slot) : -1;
}

void CMaterialVertexAttributeMap::set(u8 technique, u8 pass, const MapPtr& map)
{
	const s64 slot = slotOf(technique, pass);
	if (slot < 0)
	{
		os::Printer::log("No such pass for a vertex attribute map", ELL_ERROR);
		return;
	}
	slots()[slot] = map;
}

const CMaterialVertexAttributeMap::MapPtr& CMaterialVertexAttributeMap::get(u8 technique, u8 pass) const
{
	const s64 slot = slotOf(technique, pass);
	return slot < 0 ? NoMap : slots()[slot];
}

const CMaterialVertexAttributeMap::MapPtr& CMaterialVertexAttributeMap::getMap(u32 slot) const
{
	return slot < MapCount ? slots()[slot] : NoMap;
}

const CMaterialVertexAttributeMap::MapPtr* CMaterialVertexAttributeMap::getDriverMaps(const CMaterialRenderer* renderer,
	u8 technique) const
{
	if (!renderer || renderer != Renderer.get() || technique >= renderer->getTechniqueCount() || MapCount == 0)
		return nullptr;
	const u32 end = renderer->getPassIndex(technique, 0) + renderer->getPassCount(technique);
	// A technique whose 2 passes start at index 3 needs 5 slots, yet the pointer returned is to
	// slot 0.
	return end <= MapCount ? slots() : nullptr;
}

} // namespace video
} // namespace pelune
