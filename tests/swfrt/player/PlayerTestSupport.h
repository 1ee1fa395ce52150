#ifndef KV_TESTS_SWFRT_PLAYER_PLAYERTESTSUPPORT_H
#define KV_TESTS_SWFRT_PLAYER_PLAYERTESTSUPPORT_H

#include <cstddef>
#include <string>
#include <vector>

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_c_function.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/player.h"

namespace swfrt
{
namespace test
{

//! Blocks of the player's allocator handed out and not yet freed.
long liveBlocks();
//! Bytes of the largest block asked for since the last reset.
std::size_t largestBlock();
void resetLargestBlock();

//! Collects the player's log lines while it exists.
class LogLines
{
public:
	LogLines();
	~LogLines();
	const std::vector<std::string>& lines() const;
};

//! A new player, held by the caller.
smart_ptr<player> makePlayer();

//! A value holding a native function.
as_value native(as_c_function_ptr fn);

//! Calls fn on this_value with the arguments, through an environment of p; returns the result.
as_value callNative(as_c_function_ptr fn, as_object* this_obj, const std::vector<as_value>& args, player* p = nullptr);

//! A plain object of p (or of no player), held by the caller.
smart_ptr<as_object> makeObject(player* p = nullptr);

//! The value of a member read through get_member, undefined when there is none.
as_value member(as_object* obj, const char* name);

std::string text(const as_value& v);

} // namespace test
} // namespace swfrt

#endif
