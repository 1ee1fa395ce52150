#ifndef SWFRT_PLAYER_LISTENER_H
#define SWFRT_PLAYER_LISTENER_H

#include "swfrt/base/array.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

class as_environment;
struct event_id;

//! A weak list of objects that something notifies. Slots of objects that are gone are cleared
//! when met and reused by add; slots are never compacted, so the order of notification is the
//! order of the slots.
class listener
{
public:
	~listener() { m_members.release_buffer(); }

	//! Ignores null and an object already listed; takes the last free slot, else appends.
	void add(as_object* obj);
	void remove(as_object* obj);
	void clear() { m_members.release_buffer(); }
	//! The number of living members.
	int size() const;
	//! Pushes 0 .. size() - 1, one number per living member.
	void enumerate(as_environment* env) const;
	//! The index-th living member, or null.
	as_object* operator[](int index) const;
	//! The member at the decimal value of the name's leading digits (0 without any).
	as_object* operator[](const kx_stringi& name) const;

	// The notifying passes walk a copy of the list: members that join meanwhile are not told,
	// members that leave still are, and members that die are skipped.
	void advance(float dt);
	void notify(const event_id& ev);
	//! Calls each member's method called name with the arguments of fn (on its stack, the
	//! first on top); results are dropped.
	void notify(const kx_stringi& name, const fn_call& fn);
	//! Marks every living member for the collector.
	void alive();

private:
	array<weak_ptr<as_object> > m_members;
};

} // namespace swfrt

#endif
