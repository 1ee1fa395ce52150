// A movie compiled by haxe (compressed, with ActionScript 3 blocks) loads and plays through the
// player; the root's class constructor is found in its ActionScript 3 block and run.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/Requirement.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{

TEST(HaxeMovies, LoadAndAdvanceWithoutErrors)
{
	const std::string out = std::string(KV_BINARY_DIR) + "/haxe_player_" + std::to_string(::getpid()) + ".swf";
	const std::string command = "cd " KV_SOURCE_DIR "/tests/fixtures/swf_haxe && haxe -swf " + out
		+ " -swf-version 10 -main Main > /dev/null 2>&1";
	KV_REQUIRE(std::system(command.c_str()) == 0) << "haxe could not compile the fixture";
	smart_ptr<player> p = test::makePlayer();
	register_file_opener_callback(test::recordingOpener);
	test::LogLines log;
	{
		const smart_ptr<root> r = p->load_file(out.c_str());
		ASSERT_TRUE(r);
		EXPECT_GT(r->get_movie_width(), 0);
		for (int i = 0; i < 10; ++i)
			r->advance(1.0f / 30, true);
		EXPECT_TRUE(r->is_loaded());
		// The root's symbol class (haxe's boot class) came from the byte code block.
		ASSERT_NE(r->get_movie_definition(), nullptr);
		EXPECT_NE(r->get_movie_definition()->get_registered_class_constructor(), nullptr);
		r->display();
	}
	for (const std::string& line : log.lines())
		EXPECT_EQ(std::string::npos, line.find("error")) << line;
	std::remove(out.c_str());
}

} // namespace swfrt
