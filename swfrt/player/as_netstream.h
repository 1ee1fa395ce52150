#ifndef SWFRT_PLAYER_AS_NETSTREAM_H
#define SWFRT_PLAYER_AS_NETSTREAM_H

#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! The "NetStream" constructor: the player plays no video, so it logs that and makes nothing.
void as_global_netstream_ctor(const fn_call& fn);

} // namespace swfrt

#endif
