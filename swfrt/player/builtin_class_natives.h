#ifndef SWFRT_PLAYER_BUILTIN_CLASS_NATIVES_H
#define SWFRT_PLAYER_BUILTIN_CLASS_NATIVES_H

#include "swfrt/player/as_color.h"
#include "swfrt/player/as_key.h"
#include "swfrt/player/as_mcloader.h"
#include "swfrt/player/as_netconnection.h"
#include "swfrt/player/as_netstream.h"
#include "swfrt/player/as_selection.h"
#include "swfrt/player/as_sound.h"
#include "swfrt/player/as_textformat.h"
#include "swfrt/player/fn_call.h"
#include "swfrt/player/flash_package.h"

namespace swfrt
{

// The constructors and init functions of Sound, TextFormat, MovieClipLoader, Color, NetStream,
// NetConnection, Selection, Key and flash come from the class headers above.

//! The TextField method "setTextFormat": one TextFormat argument is applied to the field;
//! ranges are not supported.
void set_textformat(const fn_call& fn);
//! The TextField method "getTextFormat": a new TextFormat with the field's current format.
void get_textformat(const fn_call& fn);

} // namespace swfrt

#endif
