/*
 * Turns action lists written as text into buffers that tests can run. The text is wrapped as a
 * one-frame movie, written to a folder of this process, converted by the swfwrite program and read
 * back through the movie reader, so the buffers come from real tags. The buffers of frame 0 are
 * then copied out of its playlist. Stage supplies what they run on: a player, a root, a clip as
 * target and an environment, which have to be built and released in a set order.
 */
#include "tests/swfrt/player/ActionTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "swfrt/base/execute_tag.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/player/do_action.h"
#include "swfrt/player/root.h"

namespace swfrt
{
namespace test
{

namespace
{

// Tests run in parallel processes and remake the same files: each process writes its own.
std::string fixtureDir()
{
	// KV_BINARY_DIR comes from the build. The process id gives each test process its own folder,
	// and mkdir -p accepts one that already exists.
	const std::string dir = std::string(KV_BINARY_DIR) + "/avm1_fixtures/" + std::to_string(::getpid());
	std::system(("mkdir -p " + dir).c_str());
	return dir;
}

// Binary mode keeps every byte as it is. A file that can't be opened gives an empty string.
std::string readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

} // namespace

std::string writeMovieText(const std::string& name, const std::string& text)
{
	const std::string base = fixtureDir() + "/" + name;
	// The stream is a temporary that closes at the end of this statement, so the text is complete
	// on disk before swfwrite reads it. Using a name again in the same process replaces the
	// earlier files.
	std::ofstream(base + ".txt") << text;
	std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + base + ".txt " + base + ".swf").c_str());
	return base + ".swf";
}

std::string writeActionMovie(const std::string& name, const std::vector<std::string>& blocks)
{
	// The blocks are put before the "show" line, which closes the frame, so all of them belong to
	// frame 0, where frameActions looks.
	std::string text = "movie fws\n";
	for (const std::string& b : blocks)
		text += "doaction\n" + b + "\nendactions\n";
	text += "show\nend\n";
	return writeMovieText(name, text);
}

smart_ptr<movie_def_impl> loadMovie(const std::string& path)
{
	return loadMovieBytes(readFile(path));
}

smart_ptr<movie_def_impl> loadMovieBytes(const std::string& bytes)
{
	// Has to come before read(), which finds the loader for each action tag in the tag table.
	register_action_loaders();
	// The file reads the bytes in place: they live until read() returns.
	kx_file* file = new (swf::MEMHINT_DEFAULT)
		kx_file(kx_file::memory_buffer, static_cast<int>(bytes.size()), const_cast<char*>(bytes.data()));
	smart_ptr<movie_def_impl> movie = new (swf::MEMHINT_DEFAULT) movie_def_impl(nullptr, 0, 1);
	movie->read(file);
	return movie;
}

std::vector<action_buffer> frameActions(movie_def_impl* movie)
{
	std::vector<action_buffer> out;
	for (execute_tag* tag : movie->get_playlist(0))
	{
		// The playlist holds other tags too; the check makes the cast to do_action valid.
		if (tag->is_action_tag())
			out.push_back(static_cast<do_action*>(tag)->m_buf);
	}
	return out;
}

action_buffer assemble(const std::string& name, const std::string& actions)
{
	smart_ptr<movie_def_impl> movie = loadMovie(writeActionMovie(name, {actions}));
	std::vector<action_buffer> blocks = frameActions(movie.get_ptr());
	// The buffer returned is a copy that outlives the movie, which is released here. If no block
	// was read, the caller gets an empty buffer, so a length of 0 shows the failure.
	return blocks.empty() ? action_buffer() : blocks[0];
}

// The player comes first because everything else is created from it. The clip must be the root
// movie and the target before a script runs, since plain names are written to the target.
Stage::Stage() : p(new (swf::MEMHINT_DEFAULT) player(nullptr))
{
	r = new (swf::MEMHINT_DEFAULT) root(p.get_ptr(), 1024, 600);
	movie = new (swf::MEMHINT_DEFAULT) character(p.get_ptr());
	r->set_root_movie(movie.get_ptr());
	env = new (swf::MEMHINT_DEFAULT) as_environment(p.get_ptr());
	env->set_target(movie.get_ptr());
}

Stage::~Stage()
{
	// A plain pointer, so it must be deleted by hand. It goes first, while the clip and the player
	// it was given still exist; the player goes last.
	delete env;
	movie = nullptr;
	r = nullptr;
	p = nullptr;
}

character* Stage::addClip(character* parent, const char* name)
{
	smart_ptr<character> clip(new (swf::MEMHINT_DEFAULT) character(p.get_ptr(), parent, 1));
	// After this the parent's member is what keeps the clip alive. The returned pointer is
	// borrowed, so overwriting the member may leave it dangling.
	parent->set_member(name, as_value(clip.get_ptr()));
	return clip.get_ptr();
}

std::string describe(const as_value& v)
{
	kx_string buffer;
	// The type name can be null, and "?" stands in for it.
	const char* type = v._typeof();
	return std::string(type ? type : "?") + ":" + v.to_string(buffer).c_str();
}

} // namespace test
} // namespace swfrt
