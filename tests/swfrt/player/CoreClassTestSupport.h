#ifndef KV_TESTS_SWFRT_PLAYER_CORECLASSTESTSUPPORT_H
#define KV_TESTS_SWFRT_PLAYER_CORECLASSTESTSUPPORT_H

#include <string>
#include <vector>

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_array.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/fn_call.h"
#include "swfrt/player/player.h"

namespace swfrt
{
namespace test
{

//! Calls fn with this value (a primitive or an object) and the arguments pushed on env, the
//! first on top; returns the result.
as_value callOn(as_c_function_ptr fn, const as_value& this_value, const std::vector<as_value>& args,
	as_environment* env);
//! A new array of p holding the values.
smart_ptr<as_array> makeArray(player* p, const std::vector<as_value>& values);
//! The elements' texts joined with "|" ("undefined" for undefined elements).
std::string elements(const as_value& arr);

} // namespace test
} // namespace swfrt

#endif
