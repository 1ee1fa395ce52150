#ifndef SWFRT_PLAYER_BUILTIN_CLASS_NATIVES_H
#define SWFRT_PLAYER_BUILTIN_CLASS_NATIVES_H

#include "swfrt/player/fn_call.h"

namespace swfrt
{

class as_object;
class player;

// stand-in until the built-in classes are built
// The constructors and methods of Sound, TextFormat, MovieClipLoader, Color, NetStream and
// NetConnection: placeholders with their final names, bound by the global object.
#define SWFRT_STAND_IN_CLASS_NATIVES(X) \
	X(as_global_sound_ctor) X(as_global_textformat_ctor) X(as_global_mcloader_ctor) X(as_global_color_ctor) \
	X(as_global_netstream_ctor) X(as_global_netconnection_ctor) X(set_textformat) X(get_textformat)

#define SWFRT_DECLARE_CLASS_NATIVE(name) void name(const fn_call& fn);
SWFRT_STAND_IN_CLASS_NATIVES(SWFRT_DECLARE_CLASS_NATIVE)
#undef SWFRT_DECLARE_CLASS_NATIVE

// The built-in objects Selection, Key and flash, bound to globals.
as_object* selection_init(player* p);
as_object* key_init(player* p);
as_object* flash_init(player* p);

} // namespace swfrt

#endif
