/*
 * Builds small movies with the swfwrite tool and the haxe compiler, loads them and checks the
 * resulting frames, labels, sprites, class records, clip events and cache data. Helpers above the
 * tests write the fixtures, inflate compressed ones and split them into tags, so that a movie can
 * be compared with a second parser's listing or cut at chosen places. Log messages are part of the
 * expected results: a SwfLog has to exist before the load whose messages a test looks up. The
 * display list tests run the loaded tags against a RecordingTarget and compare the strings it
 * collects.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SwfTestSupport.h"
#include "swfrt/base/cache_options.h"
#include "swfrt/base/display_target.h"
#include "swfrt/base/rgba.h"
#include "swfrt/base/execute_tag.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/place_object_2.h"
#include "swfrt/base/remove_object_2.h"
#include "swfrt/base/sprite_definition.h"
#include "swfrt/base/swf_event.h"
#include "swfrt/base/tag_loaders.h"

using namespace swfrt;
using swftest::SwfLog;

namespace
{

smart_ptr<movie_def_impl> loadFile(const std::string& path)
{
	return swftest::loadBytes(swftest::readFile(path));
}

std::string haxeMovie()
{
	const std::string out = swftest::fixtureDir() + "/haxe_main.swf";
	// The compiler's own messages are thrown away so that they don't mix with the test output; a
	// movie that could not be built shows up later, as an empty read.
	swftest::run("cd " KV_SOURCE_DIR "/tests/fixtures/swf_haxe && haxe -swf " + out
		+ " -swf-version 10 -main Main > /dev/null 2>&1");
	return out;
}

//! The fixtures of the SWF writer's own tests, written here too.
std::vector<std::string> writerFixtures()
{
	std::vector<std::string> paths;
	// The "writer_" prefix keeps these files apart from the other movies written to the same
	// fixture folder.
	for (const char* name : {"shapes", "definitions", "actions"})
		paths.push_back(swftest::writeMovieText(
			std::string("writer_") + name, swftest::readFile(std::string(KV_SOURCE_DIR "/tests/fixtures/swfwrite/") + name + ".txt")));
	return paths;
}

//! Every fixture movie: ours, the writer's and haxe's.
std::vector<std::string> allFixtures()
{
	std::vector<std::string> paths = writerFixtures();
	paths.push_back(swftest::writeMovie("timeline"));
	paths.push_back(swftest::writeMovie("bitmaps"));
	paths.push_back(haxeMovie());
	return paths;
}

//! The movie as an uncompressed file, so that cuts can land on tag boundaries.
std::string plainMovie(const std::string& bytes)
{
	if (bytes.size() < 8 || bytes[0] != 'C')
		return bytes;
	uLongf size = 0;
	// The header holds the inflated length in little-endian order, its own 8 bytes included. Bytes
	// E8 03 00 00 give 1000, so the result has 1000 bytes, of which 992 come from the inflater.
	for (int i = 0; i < 4; ++i)
		size |= static_cast<uLongf>(static_cast<uint8_t>(bytes[4 + i])) << (8 * i);
	std::string out(size, '\0');
	size -= 8;
	uncompress(reinterpret_cast<Bytef*>(&out[8]), &size, reinterpret_cast<const Bytef*>(bytes.data() + 8),
		static_cast<uLong>(bytes.size() - 8));
	// The version and length bytes are carried over unchanged, since the length already counted
	// inflated bytes; only the first letter has to change to mark the body as plain.
	out.replace(0, 8, bytes.substr(0, 8));
	out[0] = 'F';
	return out;
}

//! Where each top-level tag of a plain movie starts, and where the last one ends.
std::vector<std::size_t> tagBoundaries(const std::string& fws)
{
	std::vector<std::size_t> out;
	// The top five bits of byte 8 give the width of the four rectangle fields. With 15-bit fields
	// the rectangle takes 5 + 60 = 65 bits, rounded up to 9 bytes; the frame rate and frame count
	// add 4, so the first tag is at 8 + 9 + 4 = 21. A movie shorter than 9 bytes makes at() throw.
	std::size_t at = 8 + (5 + 4 * (static_cast<uint8_t>(fws.at(8)) >> 3) + 7) / 8 + 4;
	while (at + 2 <= fws.size())
	{
		out.push_back(at);
		// The low six bits of the header are the length and the rest is the type. Bytes 43 02 read
		// as 0x0243, which is type 9 with 3 bytes, so the next tag starts 5 bytes on. A length of
		// 63 announces a 32-bit length after the header.
		std::size_t length = (static_cast<uint8_t>(fws[at]) | static_cast<uint8_t>(fws[at + 1]) << 8) & 63;
		at += 2;
		if (length == 63 && at + 4 <= fws.size())
		{
			length = 0;
			for (int i = 0; i < 4; ++i)
				length |= static_cast<std::size_t>(static_cast<uint8_t>(fws[at + i])) << (8 * i);
			at += 4;
		}
		at += length;
	}
	// The last tag may declare more bytes than the file has, so the end is held to the file size.
	out.push_back(std::min(at, fws.size()));
	return out;
}

//! (type, length) of every top-level tag as our reader logs them with verbose parsing on.
std::vector<std::pair<int, int> > ourTagList(const std::string& path)
{
	// Must come before the load: it empties the shared line list and starts collecting. Verbose
	// parsing is a global switch and is turned off again so that later loads don't log each tag.
	SwfLog log;
	set_verbose_parse(true);
	smart_ptr<movie_def_impl> movie = loadFile(path);
	set_verbose_parse(false);
	std::vector<std::pair<int, int> > tags;
	for (const std::string& line : SwfLog::lines())
	{
		int type, length;
		// Other messages are collected too; only a line from which both numbers can be read counts
		// as a tag.
		if (std::sscanf(line.c_str(), "tag type = %d, tag length = %d", &type, &length) == 2)
			tags.push_back({type, length});
	}
	return tags;
}

// Runs the Python lister into a file and reads it back as pairs of type and length. A length of
// "-" becomes -1, which tells the comparing test that there is no length to check.
std::vector<std::pair<int, int> > yaswfpTagList(const std::string& path)
{
	const std::string listing = swftest::fixtureDir() + "/taglist.txt";
	swftest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/swf_taglist.py " + path + " > " + listing);
	std::istringstream in(swftest::readFile(listing));
	std::vector<std::pair<int, int> > tags;
	int type;
	std::string length;
	while (in >> type >> length)
		tags.push_back({type, length == "-" ? -1 : std::atoi(length.c_str())});
	return tags;
}

//! Records what the timeline tags ask of a clip.
class RecordingTarget : public display_target
{
public:
	// The matrix is recorded only by its m_[0][2] entry, cut to an integer, and left out when
	// there is none. An empty name leaves two spaces in a row, as in "add 1  @1 tx=100".
	void add_display_object(int id, const char* name, const array<swf_event*>&, int depth, bool, const cxform*,
		const matrix* m, const effect*, float, int) override
	{
		calls.push_back("add " + std::to_string(id) + " " + name + " @" + std::to_string(depth)
			+ (m ? " tx=" + std::to_string(static_cast<int>(m->m_[0][2])) : ""));
	}
	// Records whether a colour transform and a matrix were passed at all, because a forward move
	// and its reversal differ in that. std::to_string prints the ratio with six decimals, so 0
	// appears as "0.000000".
	void move_display_object(int depth, const cxform* c, const matrix* m, const effect*, float ratio, int) override
	{
		calls.push_back("move @" + std::to_string(depth) + (c ? " cx" : " nocx")
			+ (m ? " tx=" + std::to_string(static_cast<int>(m->m_[0][2])) : " nom") + " r=" + std::to_string(ratio));
	}
	void replace_display_object(int id, const char*, int depth, const cxform*, const matrix*, const effect*, float,
		int) override
	{
		calls.push_back("replace " + std::to_string(id) + " @" + std::to_string(depth));
	}
	void remove_display_object(int depth, int id) override
	{
		calls.push_back("remove @" + std::to_string(depth) + " id=" + std::to_string(id));
	}
	// Answers with whatever the test put into previous, whatever depth and id are asked for, so
	// the test decides whether reversing a remove finds an earlier place.
	execute_tag* find_previous_replace_or_add_tag(int, int, int) override { return previous; }
	void set_background_color(const rgba& c) override { calls.push_back("bg a=" + std::to_string(c.m_a)); }
	float get_background_alpha() const override { return 0.5f; }

	std::vector<std::string> calls;
	execute_tag* previous = nullptr;
};

} // namespace

TEST(SwfTagLoaders, TableIsFilledOnceWithTheRegisteredTypes)
{
	// Starts from an empty table, so the result doesn't depend on whether an earlier test has
	// registered the loaders.
	clears_tag_loaders();
	EXPECT_FALSE(get_tag_loader(0, nullptr));
	ensure_loaders_registered();
	EXPECT_EQ(256, get_tag_loader_slot_count());
	// A second call must leave the table as it is; loadBytes makes this call before each movie it
	// loads.
	ensure_loaders_registered();
	EXPECT_EQ(256, get_tag_loader_slot_count());
	// Type 1, the ShowFrame tag, has no entry in the table although the movies here do advance by
	// it, so a missing loader does not by itself mean that a tag is ignored.
	for (int type : {1, 3, 16, 201})
		EXPECT_FALSE(get_tag_loader(type, nullptr)) << type;
	for (int type : {0, 2, 26, 39, 43, 56, 70, 76, 82, 86, 88, 200})
		EXPECT_TRUE(get_tag_loader(type, nullptr)) << type;
}

TEST(SwfMovieLoading, WrittenMovieLoadsFramesLabelsExportsAndSprites)
{
	const std::string path = swftest::writeMovie("timeline");
	SwfLog log;
	smart_ptr<movie_def_impl> movie = loadFile(path);
	EXPECT_EQ(8, movie->get_version());
	EXPECT_EQ(3, movie->get_frame_count());
	EXPECT_FLOAT_EQ(24.5f, movie->get_frame_rate());
	EXPECT_FLOAT_EQ(552.0f, movie->get_width_pixels());
	EXPECT_FLOAT_EQ(400.0f, movie->get_height_pixels());
	int frame = -1;
	EXPECT_TRUE(movie->get_labeled_frame("intro", &frame));
	EXPECT_EQ(0, frame);
	EXPECT_TRUE(movie->get_labeled_frame("MIDDLE", &frame));
	EXPECT_EQ(1, frame);
	// Labels belong to the timeline that holds them: "inner" is a label of the sprite, checked
	// below, and must not be visible from the movie.
	EXPECT_FALSE(movie->get_labeled_frame("inner", &frame));
	// Background, place, place2 on frame 0; move and remove on 1; place3 and remove on 2.
	EXPECT_EQ(3, movie->get_playlist(0).size());
	EXPECT_EQ(2, movie->get_playlist(1).size());
	EXPECT_EQ(2, movie->get_playlist(2).size());
	// A tag of an unregistered type is logged and passed over, and the frames and exports checked
	// here are still read.
	EXPECT_TRUE(log.contains("*** no tag loader for type 777"));

	sprite_definition* sprite = cast_to<sprite_definition>(movie->get_character_def(2));
	ASSERT_NE(nullptr, sprite);
	EXPECT_EQ(sprite, movie->get_exported_resource("myclip"));
	EXPECT_EQ(2, sprite->get_frame_count());
	EXPECT_EQ(1, sprite->get_playlist(0).size());
	EXPECT_TRUE(sprite->get_labeled_frame("INNER", &frame));
	EXPECT_EQ(1, frame);
	// The sprite gives the same label to two frames. The later one wins, which is why the lookup
	// above answers 1 and not 0; the lookup also ignores case.
	EXPECT_TRUE(log.contains("add_frame_name(1, 'inner') -- frame name already assigned to frame 0; overriding"));
	EXPECT_EQ(8, sprite->get_version());

	// Tags are stored as execute_tag pointers, and the PlaceObject3 tag is read into the same
	// class as PlaceObject2, so the cast relies on this being the first tag of frame 2.
	const place_object_2* p3 = static_cast<const place_object_2*>(movie->get_playlist(2)[0]);
	ASSERT_TRUE(p3->is_place_tag());
	EXPECT_STREQ("Foo.Bar", p3->get_class_name());
	EXPECT_EQ(2, p3->get_character_id());
	EXPECT_EQ(3, p3->get_depth());
	EXPECT_TRUE(movie->get_playlist(2)[1]->is_remove_tag());
}

TEST(SwfMovieLoading, CompressedAndPlainReadAlike)
{
	std::string text = swftest::readFile(KV_SOURCE_DIR "/tests/fixtures/swf_movies/timeline.txt");
	// Only the container kind changes, so both files hold the same tags. If the fixture lost its
	// "movie fws" text, find would return npos and replace would throw.
	text.replace(text.find("movie fws"), 9, "movie cws");
	smart_ptr<movie_def_impl> cws = loadFile(swftest::writeMovieText("timeline_cws", text));
	smart_ptr<movie_def_impl> fws = loadFile(swftest::writeMovie("timeline"));
	EXPECT_EQ(fws->get_frame_count(), cws->get_frame_count());
	// Positions in a compressed movie are counted in the inflated body, which leaves out the 8
	// header bytes, while a plain movie counts from the start of the file.
	EXPECT_EQ(fws->get_file_bytes() - 8, cws->get_file_bytes());
	EXPECT_EQ(fws->get_loaded_bytes() - 8, cws->get_loaded_bytes());
	for (int f = 0; f < 3; ++f)
		EXPECT_EQ(fws->get_playlist(f).size(), cws->get_playlist(f).size());
}

TEST(SwfMovieLoading, HeaderEdgeCases)
{
	{
		// A header length of 1000 on a compressed movie ends the tag loop at inflated position 992.
		smart_ptr<movie_def_impl> m = loadFile(swftest::writeMovieText("len1000",
			"movie cws frames 0 length 1000\nshow\nend\n"));
		EXPECT_EQ(992u, m->get_file_bytes());
		EXPECT_EQ(1, m->get_frame_count());
	}
	{
		SwfLog log;
		smart_ptr<movie_def_impl> m
			= loadFile(swftest::writeMovieText("early_end", "movie fws frames 2\nend\nshow\nlabel late\nshow\n"));
		// The End tag stops the read even though the header promised two frames and more tags
		// follow, so the label behind it is not found.
		EXPECT_TRUE(log.contains("hit stream-end tag, but not at the end of the file yet"));
		EXPECT_FALSE(m->get_labeled_frame("late", nullptr));
	}
	{
		SwfLog log;
		smart_ptr<movie_def_impl> m = swftest::loadBytes("XWS\x08\x10\x00\x00\x00");
		EXPECT_TRUE(log.contains("file does not start with a SWF header!"));
		EXPECT_EQ(0, m->get_frame_count());
	}
	{
		// More frames than the header says: the extra tags are dropped, never stored outside.
		SwfLog log;
		smart_ptr<movie_def_impl> m = loadFile(swftest::writeMovieText("extra_frames",
			"movie fws frames 1\nshow\nbackground 1 2 3\nshow\nremove2 4\nend\n"));
		EXPECT_EQ(1, m->get_frame_count());
		// Nothing precedes the first show, so frame 0 stays empty. The background and the remove
		// come after it, in frames 1 and 2 of a movie that has only frame 0, and must not slip
		// into frame 0 either.
		EXPECT_EQ(0, m->get_playlist(0).size());
		EXPECT_TRUE(log.contains("dropped"));
	}
}

TEST(SwfMovieLoading, HaxeMovieKeepsItsAbcAndSymbolClasses)
{
	const std::string path = haxeMovie();
	smart_ptr<movie_def_impl> movie = loadFile(path);
	EXPECT_EQ(10, movie->get_version());
	EXPECT_EQ(1, movie->get_frame_count());
	// Only a lower bound is checked, because the size of the block depends on the haxe compiler
	// that built the movie.
	EXPECT_GT(movie->get_abc_bytes().size(), 100);
	kx_string name;
	EXPECT_TRUE(movie->get_symbol_class(0, &name));
	EXPECT_FALSE(name.empty());
	EXPECT_TRUE(movie->get_scene(0, &name));
	EXPECT_STREQ("Scene1", name.c_str());
	// FileAttributes comes first and is read through.
	const auto tags = ourTagList(path);
	ASSERT_FALSE(tags.empty());
	EXPECT_EQ(69, tags[0].first);
	EXPECT_EQ(4, tags[0].second);
}

TEST(SwfMovieLoading, ClassIndexStaysInsideTheAbcInstanceList)
{
	smart_ptr<movie_def_impl> haxe = loadFile(haxeMovie());
	kx_string name;
	// The root movie (id -1) takes the class of character 0.
	EXPECT_EQ(0, haxe->find_class_instance(-1, 1, &name));
	EXPECT_FALSE(name.empty());
	EXPECT_EQ(-1, haxe->find_class_instance(7, 1, &name)); // no symbol class: nothing to say
	{
		SwfLog log;
		// Character 0 does have a class, but with a count of 0 instances not even index 0 is in
		// range, so the answer is -1 and the reason is logged.
		EXPECT_EQ(-1, haxe->find_class_instance(0, 0, &name));
		EXPECT_TRUE(log.contains("has no instance record (0 in the ABC block)"));
	}
	// A symbol class without any DoABC block reaches no instance record, whatever the count.
	smart_ptr<movie_def_impl> plain =
		loadFile(swftest::writeMovieText("symbol_class_only", "movie fws\nsymbolclass 3 Menu\nshow\nend\n"));
	SwfLog log;
	EXPECT_EQ(-1, plain->find_class_instance(3, 10, &name));
	// The class name is still handed back when the search for an instance record fails.
	EXPECT_STREQ("Menu", name.c_str());
	EXPECT_TRUE(log.contains("class Menu of character 3 has no instance record (0 in the ABC block)"));
}

TEST(SwfMovieLoading, TagListsEqualThoseOfAnIndependentParser)
{
	for (const std::string& path : allFixtures())
	{
		// Our verbose lines are those of the top-level loop only, as are yaswfp's.
		const auto flat = ourTagList(path);
		const auto theirs = yaswfpTagList(path);
		// Has to be fatal, since the loop below indexes both lists by the same position.
		ASSERT_EQ(theirs.size(), flat.size()) << path;
		for (std::size_t i = 0; i < flat.size(); ++i)
		{
			EXPECT_EQ(theirs[i].first, flat[i].first) << path << " tag " << i;
			if (theirs[i].second >= 0)
			{
				EXPECT_EQ(theirs[i].second, flat[i].second) << path << " tag " << i;
			}
		}
	}
}

TEST(SwfMovieLoading, TruncationsAndByteFlipsLoadOrFailCleanly)
{
	// Takes in the messages of all the damaged loads, which would otherwise go to the standard
	// logger. The results of the loads are not looked at: the test passes if each one returns.
	SwfLog log;
	for (const std::string& path : allFixtures())
	{
		const std::string bytes = swftest::readFile(path);
		const std::string plain = plainMovie(bytes);
		// At every tag boundary, one byte into the next header, and inside the header and rect.
		for (std::size_t cut : tagBoundaries(plain))
			for (std::size_t n : {cut, cut + 1})
				swftest::loadBytes(plain.substr(0, n));
		// 21 bytes cover the file header, a rectangle of 15-bit fields, the frame rate and the
		// frame count; substr copes with movies that are shorter.
		for (std::size_t n = 0; n < 21; ++n)
			swftest::loadBytes(plain.substr(0, n));
		// A compressed file cut anywhere stops the inflater at the end of its input.
		if (bytes[0] == 'C')
			for (std::size_t n = 8; n < bytes.size(); n += 61)
				swftest::loadBytes(bytes.substr(0, n));
		// The fixed seed, set anew for each movie, makes a failing round repeatable as long as the
		// movie's bytes stay the same.
		std::mt19937 rng(7);
		for (int round = 0; round < 200; ++round)
		{
			std::string mutated = plain;
			for (int k = 0; k < 3; ++k)
				mutated[rng() % mutated.size()] = static_cast<char>(rng());
			swftest::loadBytes(mutated);
		}
	}
	SUCCEED();
}

TEST(SwfDisplayListTags, PlaceMoveRemoveAndTheirReversal)
{
	SwfLog log;
	smart_ptr<movie_def_impl> movie = loadFile(swftest::writeMovie("timeline"));
	RecordingTarget clip;
	for (execute_tag* tag : movie->get_playlist(0))
		tag->execute(&clip);
	ASSERT_EQ(3u, clip.calls.size());
	EXPECT_EQ("bg a=128", clip.calls[0]);
	EXPECT_EQ("add 1  @1 tx=100", clip.calls[1]);
	EXPECT_EQ("add 2 clip @2 tx=0", clip.calls[2]);

	// A move with only a matrix passes no colour transform and ratio 0; its reverse goes back to
	// the matrix of the earlier place at that depth.
	execute_tag* move = movie->get_playlist(1)[0];
	clip.calls.clear();
	move->execute(&clip);
	move->execute_state_reverse(&clip, 1);
	EXPECT_EQ("move @2 nocx tx=60 r=0.000000", clip.calls[0]);
	EXPECT_EQ("move @2 cx tx=0 r=0.000000", clip.calls[1]);

	// Reversing the first place of a depth removes it (id -1 for PlaceObject2).
	clip.calls.clear();
	// This is the place at depth 2. Frame 0 is the first, so there is no earlier state to go back
	// to and the object itself has to go.
	movie->get_playlist(0)[2]->execute_state_reverse(&clip, 0);
	EXPECT_EQ("remove @2 id=-1", clip.calls[0]);

	// Reversing a remove re-runs the place found; without one it logs.
	execute_tag* remove = movie->get_playlist(1)[1];
	clip.calls.clear();
	clip.previous = movie->get_playlist(0)[1];
	remove->execute_state_reverse(&clip, 1);
	EXPECT_EQ("add 1  @1 tx=100", clip.calls.at(0));
	clip.previous = nullptr;
	remove->execute_state_reverse(&clip, 1);
	EXPECT_TRUE(log.contains("reverse REMOVE can't find previous replace or add tag(1, 1)"));
	// The depth and the character, both 1 here, are packed into one integer with 16 bits for the
	// lower one: 65536 + 1 = 65537.
	EXPECT_EQ((1 << 16) | 1, movie->get_playlist(0)[1]->get_depth_id_of_replace_or_add_tag());
}

TEST(SwfDisplayListTags, ClipEventsShareOneBlockAndLengthMismatchEndsTheList)
{
	SwfLog log;
	smart_ptr<movie_def_impl> movie = loadFile(swftest::writeMovieText("clip_events",
		"movie fws version 6 frames 1\n"
		"place2 depth 1 id 5 actions events 0xC00 code 070600\n"
		"place2 depth 2 id 5 actions events 0x1 code 0700 lengthdelta 1\n"
		"show\nend\n"));
	// Even the place whose events can't be read in full stays in the playlist; only its event list
	// ends up empty.
	ASSERT_EQ(2, movie->get_playlist(0).size());
	const array<swf_event*>* events = static_cast<place_object_2*>(movie->get_playlist(0)[0])->get_events();
	ASSERT_NE(nullptr, events);
	ASSERT_EQ(2, events->size());
	// 0xC00 has two bits set, so a single record yields two events, with codes 1 and 2. Both hold
	// the same handler object, and its length is that of the three code bytes 07 06 00.
	EXPECT_EQ(1, (*events)[0]->m_event_code);
	EXPECT_EQ(2, (*events)[1]->m_event_code);
	EXPECT_EQ((*events)[0]->m_handler.get_ptr(), (*events)[1]->m_handler.get_ptr());
	EXPECT_EQ(3, (*events)[0]->m_handler->get_length());
	// The second place has two code bytes, 07 00, but lengthdelta 1 makes its record declare 3.
	// The mismatch drops that event and ends the list.
	EXPECT_TRUE(log.contains("swf_event::read(), event_length = 3, but read 2"));
	EXPECT_EQ(0, static_cast<place_object_2*>(movie->get_playlist(0)[1])->get_events()->size());
}

TEST(SwfMovieCache, ReadsWhatItWritesAndStopsOnBadFiles)
{
	smart_ptr<movie_def_impl> movie = loadFile(swftest::writeMovie("timeline"));
	auto readCache = [&](const std::string& bytes) {
		// The file needs a writable buffer, so it gets a copy. The copy is declared first and
		// therefore outlives the file that reads from it.
		std::string copy = bytes;
		kx_file in(kx_file::memory_buffer, static_cast<int>(copy.size()), &copy[0]);
		movie->input_cached_data(&in);
	};
	{
		SwfLog log;
		kx_file out(kx_file::memory_buffer);
		movie->output_cached_data(&out, cache_options());
		EXPECT_EQ(8, out.get_position());
		std::string written(8, '\0');
		// Writing left the position at 8, so it has to be set back before the same bytes can be
		// read.
		out.set_position(0);
		out.read_bytes(&written[0], 8);
		EXPECT_EQ(std::string("gsc\x06\x02\x00\xFF\xFF", 8), written);
		readCache(written);
		EXPECT_TRUE(SwfLog::lines().empty());
	}
	struct Case
	{
		// The strings are built with explicit lengths because two of them contain a zero byte, at
		// which a plain literal would end.
		std::string bytes;
		const char* message;
	} cases[] = {{std::string("gsc\x05", 4), "cached data is version 5, but we require version 6"},
		{std::string("gsx\x06", 4), "cache file does not have the correct format"},
		{std::string("gsc\x06\x02\x00", 6), "unexpected eof reading cache file"},
		{std::string("gsc\x06\x00\x80\xFF\xFF", 8), "sync error in cache file"}};
	for (const Case& c : cases)
	{
		SwfLog log;
		readCache(c.bytes);
		EXPECT_TRUE(log.contains(c.message)) << c.message;
	}
}
