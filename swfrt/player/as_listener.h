#ifndef SWFRT_PLAYER_AS_LISTENER_H
#define SWFRT_PLAYER_AS_LISTENER_H

#include "swfrt/base/array.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"
#include "swfrt/player/listener.h"

namespace swfrt
{

//! The "_listeners" of an object that AsBroadcaster initialised: its listener list, read by
//! scripts as "length" and numbered members, and its broadcasts, one at a time. A broadcast
//! that arrives while one is being delivered waits in a queue until that one is done.
class as_listener : public as_object
{
public:
	enum { class_id = AS_LISTENER };

	explicit as_listener(player* p);
	~as_listener() override;

	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
	//! "length" (any case) is the number of live listeners; any other name is the listener at
	//! the name's leading digits, or null. Always found.
	bool get_member(const kx_stringi& name, as_value* out) override;
	using as_object::get_member;
	void enumerate(as_environment* env) override;

	void add(as_object* obj) { m_listeners.add(obj); }
	void remove(as_object* obj) { m_listeners.remove(obj); }
	int size() const { return m_listeners.size(); }
	//! Calls the method named by argument 0 on every listener with the other arguments.
	void broadcast(const fn_call& fn);

private:
	//! The arguments of one broadcast that came during a delivery, event name first.
	struct pending_broadcast : public player_allocated
	{
		array<as_value> m_args;
		pending_broadcast* m_next = nullptr;
	};

	//! Pushes args[count - 1] .. args[1] and notifies the listeners of the event args[0].
	void deliver(const fn_call& fn, const as_value* args, int count);

	listener m_listeners;
	bool m_delivering;
	pending_broadcast* m_head;
	pending_broadcast* m_tail;
};

// AsBroadcaster's "initialize" and the methods it gives an object.
void as_broadcaster_initialize(const fn_call& fn);
void as_broadcast_addlistener(const fn_call& fn);
void as_broadcast_removelistener(const fn_call& fn);
void as_broadcast_sendmessage(const fn_call& fn);

} // namespace swfrt

#endif
