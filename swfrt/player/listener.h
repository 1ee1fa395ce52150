#ifndef SWFRT_PLAYER_LISTENER_H
#define SWFRT_PLAYER_LISTENER_H

#include "swfrt/base/array.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"

namespace swfrt
{

struct event_id;

// stand-in until listener lists are built
//! A weak list of objects that something notifies; slots of members that are gone are cleared
//! when met and reused by add.
class listener
{
public:
	~listener() { m_members.release_buffer(); }

	//! Ignores null and an object already listed.
	void add(as_object* obj);
	void remove(as_object* obj);
	void clear() { m_members.release_buffer(); }
	void advance(float dt);
	//! Marks every living member for the collector.
	void alive();
	//! Sends the event to every living member; members may leave or join meanwhile.
	void notify(const event_id& ev);
	int size() const { return m_members.size(); }

private:
	array<weak_ptr<as_object> > m_members;
};

} // namespace swfrt

#endif
