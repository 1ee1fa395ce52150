#ifndef SWFRT_PLAYER_REF_SWEEP_H
#define SWFRT_PLAYER_REF_SWEEP_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/player/ref_visitor.h"

namespace swfrt
{

class as_object;

//! One walk that cuts references so that objects about to be freed do not keep each other alive.
//! Every object is entered once per walk, however the objects link, so a walk costs what the
//! objects it reaches hold. Aimed at one target, it cuts every reference to it that it meets.
//! Aimed at the heap, it cuts the references to heap objects (those the collector left unmarked,
//! or all of them) that close a cycle: those that lead back to an object whose walk has not
//! ended. Removing them leaves no cycle among those objects. The walk keeps its own work list,
//! so no chain of links, however long, deepens the call stack.
class ref_sweep : public ref_visitor
{
public:
	explicit ref_sweep(const as_object* target);
	//! Aimed at the heap objects whose generation mark differs from generation.
	static ref_sweep unmarked_heap(uint32_t generation);
	//! Aimed at every heap object.
	static ref_sweep whole_heap();

	//! Whether a reference to obj is cut now.
	bool cuts(const as_object* obj) const;
	//! Walks through obj and everything it reaches that this walk has not entered yet.
	void walk(as_object* obj);
	//! Walks through what a holder that is no object (an environment) holds.
	template <typename H>
	void walk_held(H& holder)
	{
		const int bottom = m_frames.size();
		m_frames.push_back(frame{nullptr, m_edges.size()});
		holder.visit_refs(*this);
		queued();
		run(bottom);
	}
	//! Objects entered so far.
	int get_visits() const { return m_visits; }

protected:
	//! Queues a reference of the object being entered.
	void visit_edge(const edge& e) override;

private:
	enum aim
	{
		AIM_TARGET,
		AIM_UNMARKED_HEAP,
		AIM_WHOLE_HEAP
	};

	//! An object whose walk lasts: the references it has left to follow are those of m_edges
	//! from m_begin up to the next frame's start, the next one to follow last.
	struct frame
	{
		as_object* m_obj;
		int m_begin;
	};

	ref_sweep(aim a, uint32_t generation);

	//! False when obj was entered before in this walk; otherwise counts the visit and queues
	//! the references obj holds.
	bool enter(as_object* obj);
	//! Cuts the reference or walks on through it.
	void follow(const edge& e);
	//! Follows the references queued above frame bottom until their walks have all ended.
	void run(int bottom);
	//! Turns the references the top frame has queued so that the first comes off first.
	void queued();

	aim m_aim;
	const as_object* m_target;
	uint32_t m_generation;
	//! This walk's own number, which the objects it enters keep.
	uint32_t m_id;
	array<frame> m_frames;
	array<edge> m_edges;
	int m_visits;
};

} // namespace swfrt

#endif
