#ifndef KV_TESTS_SWFRT_PLAYER_BUILTINCLASSTESTSUPPORT_H
#define KV_TESTS_SWFRT_PLAYER_BUILTINCLASSTESTSUPPORT_H

#include <string>
#include <vector>

#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/player.h"
#include "tests/swfrt/player/ActionTestSupport.h"

namespace swfrt
{
namespace test
{

//! The value at a dotted path from the player's global object ("flash.geom.Matrix").
as_value globalPath(player* p, const std::string& dotted);
//! Calls the native constructor at a dotted path from the globals with the arguments.
as_value constructGlobal(player* p, const std::string& dotted, const std::vector<as_value>& args);
//! Calls the native method member name of obj with the arguments; undefined when obj has none.
as_value callMember(as_object* obj, const char* name, const std::vector<as_value>& args, player* p);
//! Actions that push the value at a dotted path from the globals.
std::string pushPath(const std::string& dotted);
//! Runs the actions on the stage; the value left on top of the stack, or undefined.
as_value runActions(Stage& stage, const std::string& name, const std::string& actions);

} // namespace test
} // namespace swfrt

#endif
