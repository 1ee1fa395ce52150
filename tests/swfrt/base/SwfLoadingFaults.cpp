// Faults of malformed movies that the loaders mend: import cycles, button sounds on other
// characters, sprites with more frames than they declare.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwfTestSupport.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/movie_host.h"
#include "swfrt/base/sprite_definition.h"

using namespace swfrt;
using swftest::SwfLog;

namespace
{

//! Reads imported movies from the fixture folder and keeps them, as the player's library does.
class FixtureHost : public movie_host
{
public:
	movie_definition_sub* create_movie(const char* url) override
	{
		requests.push_back(url);
		const std::string bytes = swftest::readFile(swftest::fixtureDir() + "/" + url);
		if (bytes.empty())
			return nullptr;
		library.push_back(swftest::loadBytes(bytes, this));
		return library.back().get_ptr();
	}
	const char* get_workdir() const override { return ""; }
	root* create_root(movie_def_impl*) override { return nullptr; }
	void start_root(root*) override {}
	character* create_sprite_character(movie_definition_sub*, character*, int) override { return nullptr; }

	std::vector<std::string> requests;
	std::vector<smart_ptr<movie_def_impl> > library;
};

} // namespace

TEST(SwfLoadingFaults, AnImportCycleStopsAtAMovieBeingImported)
{
	// a imports b's clip; b imports a's clip: reading a reads b, which reads a once more, whose
	// import of b finds b still being read.
	swftest::writeMovieText("cycle_a", "movie fws\nsprite id 1\nshow\nendsprite\nexport 1 a_clip\n"
		"import cycle_b.swf 9 b_clip\nshow\nend\n");
	swftest::writeMovieText("cycle_b", "movie fws\nsprite id 1\nshow\nendsprite\nexport 1 b_clip\n"
		"import cycle_a.swf 8 a_clip\nshow\nend\n");
	FixtureHost host;
	SwfLog log;
	smart_ptr<movie_def_impl> a = swftest::loadBytes(swftest::readFile(swftest::fixtureDir() + "/cycle_a.swf"), &host);
	EXPECT_EQ((std::vector<std::string>{"cycle_b.swf", "cycle_a.swf"}), host.requests);
	EXPECT_EQ(1, log.count("can't import movie from url cycle_b.swf"));
	// The imports that could be read still arrive.
	EXPECT_NE(nullptr, a->get_character_def(9));
	// The library keeps the inner a first (it was read while b was), then b.
	ASSERT_EQ(2u, host.library.size());
	EXPECT_NE(nullptr, host.library[1]->get_character_def(8));
}

TEST(SwfLoadingFaults, ButtonSoundsForCharactersThatAreNoButtonsAreRefused)
{
	SwfLog log;
	smart_ptr<movie_def_impl> m = swftest::loadBytes(swftest::readFile(swftest::writeMovieText("sound_on_shape",
		"movie fws\nshape id 1 rect 0,20,0,20 fill 1,2,3 edges 20,0;0,20;-20,0;0,-20\n"
		"sprite id 2\nshow\nendsprite\nsound id 3 format 3 count 2 data 00000000\n"
		"buttonsound id 1 overuptoidle 3\nbuttonsound id 2 idletooverup 3/stop\nbuttonsound id 4 overuptoidle 3\n"
		"background 1 2 3\nshow\nend\n")));
	EXPECT_TRUE(log.contains("button_sound_loader: id 1 is not a button"));
	EXPECT_TRUE(log.contains("button_sound_loader: id 2 is not a button"));
	EXPECT_TRUE(log.contains("button_sound_loader: id 4 is not a button"));
	// The tag stream stays in step: the background after them is read.
	EXPECT_EQ(1, m->get_playlist(0).size());
}

TEST(SwfLoadingFaults, SpriteFramesPastItsCountAreDroppedNotStoredOutside)
{
	SwfLog log;
	smart_ptr<movie_def_impl> m = swftest::loadBytes(swftest::readFile(swftest::writeMovieText("sprite_extra",
		"movie fws\nsprite id 2 frames 1\nplace2 depth 1 id 1\nshow\nplace2 depth 2 id 1\nlabel late\nshow\n"
		"remove2 1\nshow\nendsprite\nshow\nend\n")));
	sprite_definition* sprite = cast_to<sprite_definition>(m->get_character_def(2));
	ASSERT_NE(nullptr, sprite);
	EXPECT_EQ(1, sprite->get_frame_count());
	EXPECT_EQ(1, sprite->get_playlist(0).size());
	EXPECT_TRUE(log.contains("dropped"));
	EXPECT_EQ(1, m->get_frame_count());
}
