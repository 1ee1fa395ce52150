#ifndef SWFRT_PLAYER_REF_SWEEP_H
#define SWFRT_PLAYER_REF_SWEEP_H

#include <cstdint>

#include "swfrt/base/hash.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

class as_object;
class as_value;

//! One walk that cuts references so that objects about to be freed do not keep each other alive.
//! Every object is entered once per walk, however the objects link, so a walk costs what the
//! objects it reaches hold. Aimed at one target, it cuts every reference to it that it meets.
//! Aimed at the heap, it cuts the references to heap objects (those the collector left unmarked,
//! or all of them) that close a cycle: those that lead back to an object whose walk has not
//! ended. Removing them leaves no cycle among those objects.
class ref_sweep
{
public:
	explicit ref_sweep(const as_object* target);
	//! Aimed at the heap objects whose generation mark differs from generation.
	static ref_sweep unmarked_heap(uint32_t generation);
	//! Aimed at every heap object.
	static ref_sweep whole_heap();

	//! False when obj was entered before in this walk; counts the visit otherwise.
	bool enter(as_object* obj);
	//! The walk of obj's references has ended.
	void leave(as_object* obj);
	//! Cuts v (it becomes cut_to) when it leads to a cut object, unbinds a property bound to
	//! one, and walks on through any other object it holds.
	void sweep(as_value& v, const as_value& cut_to);
	void sweep(as_value& v);
	//! Drops the reference when it is cut, walks through it otherwise.
	template <typename T>
	void sweep(smart_ptr<T>& held)
	{
		if (!held)
			return;
		if (cuts(held.get_ptr()))
			held = nullptr;
		else
			walk(held.get_ptr());
	}
	//! Whether a reference to obj is cut now.
	bool cuts(const as_object* obj) const;
	//! Walks through obj without cutting the reference to it.
	void walk(as_object* obj);
	//! Objects entered so far.
	int get_visits() const { return m_visits; }

private:
	enum aim
	{
		AIM_TARGET,
		AIM_UNMARKED_HEAP,
		AIM_WHOLE_HEAP
	};

	ref_sweep(aim a, uint32_t generation);

	aim m_aim;
	const as_object* m_target;
	uint32_t m_generation;
	//! Entered objects: true while their walk lasts.
	hash<as_object*, bool> m_entered;
	int m_visits;
};

} // namespace swfrt

#endif
