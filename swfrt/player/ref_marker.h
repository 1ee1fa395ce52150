#ifndef SWFRT_PLAYER_REF_MARKER_H
#define SWFRT_PLAYER_REF_MARKER_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/player/ref_visitor.h"

namespace swfrt
{

class as_object;

//! Marks what an object reaches with the collector's generation. Objects without a live player
//! are neither marked nor walked through; the marker keeps its own work list, so no chain of
//! links, however long, deepens the call stack.
class ref_marker : public ref_visitor
{
public:
	explicit ref_marker(uint32_t generation) : m_generation(generation) {}

	//! Marks obj and everything it reaches that is not marked yet.
	void mark(as_object* obj);

protected:
	void visit_edge(const edge& e) override;

private:
	//! Marks obj and queues it; false when it needs no walk.
	bool take(as_object* obj);

	uint32_t m_generation;
	array<as_object*> m_pending;
};

} // namespace swfrt

#endif
