#ifndef SWFRT_PLAYER_AS_NETCONNECTION_H
#define SWFRT_PLAYER_AS_NETCONNECTION_H

#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! A NetConnection: "connect" connects nothing; it answers true for null alone.
class as_netconnection : public as_object
{
public:
	// The type id of NetConnection.
	enum
	{
		class_id = AS_NETCONNECTION
	};

	explicit as_netconnection(player* p);
	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
};

//! The "NetConnection" constructor.
void as_global_netconnection_ctor(const fn_call& fn);
void as_netconnection_connect(const fn_call& fn);

} // namespace swfrt

#endif
