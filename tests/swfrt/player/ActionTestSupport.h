#ifndef KV_TESTS_SWFRT_PLAYER_ACTIONTESTSUPPORT_H
#define KV_TESTS_SWFRT_PLAYER_ACTIONTESTSUPPORT_H

#include <string>
#include <vector>

#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/action_buffer.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"

namespace swfrt
{
namespace test
{

//! Writes a movie from swfwrite's text into this process's fixture folder; the .swf path.
std::string writeMovieText(const std::string& name, const std::string& text);
//! A movie of one frame whose DoAction blocks are the given action lists, one block each.
std::string writeActionMovie(const std::string& name, const std::vector<std::string>& blocks);
//! The movie read with the action loaders in the tag table.
smart_ptr<movie_def_impl> loadMovie(const std::string& path);
//! The same, from the bytes of a movie file.
smart_ptr<movie_def_impl> loadMovieBytes(const std::string& bytes);
//! The action buffers of frame 0, in tag order.
std::vector<action_buffer> frameActions(movie_def_impl* movie);
//! One action list assembled by swfwrite.
action_buffer assemble(const std::string& name, const std::string& actions);

//! A player with a root whose movie clip is the environment's target.
struct Stage
{
	smart_ptr<player> p;
	smart_ptr<root> r;
	smart_ptr<character> movie;
	as_environment* env;

	Stage();
	~Stage();
	//! A child clip of parent stored as its member name.
	character* addClip(character* parent, const char* name);
	//! Runs the whole buffer on the environment.
	void run(action_buffer& ab) { ab.execute(env); }
};

//! "type:text" of a value, e.g. "number:8" or "string:53".
std::string describe(const as_value& v);

} // namespace test
} // namespace swfrt

#endif
