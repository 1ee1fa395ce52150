#ifndef SWFRT_PLAYER_AS_OBJECT_BUILTINS_H
#define SWFRT_PLAYER_AS_OBJECT_BUILTINS_H

#include "swfrt/player/fn_call.h"

namespace swfrt
{

// The Object methods every object answers, and the Object constructor.
void as_object_addproperty(const fn_call& fn);
void as_object_registerclass(const fn_call& fn);
void as_object_hasownproperty(const fn_call& fn);
void as_object_watch(const fn_call& fn);
void as_object_unwatch(const fn_call& fn);
void as_object_add_event_listener(const fn_call& fn);
void as_global_object_ctor(const fn_call& fn);
//! Prints the this object (debugging).
void as_object_dump(const fn_call& fn);

} // namespace swfrt

#endif
