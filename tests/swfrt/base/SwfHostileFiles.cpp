// Files that lie about their sizes or nest without end, strings that run past their tag, and
// the containers the dictionaries rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SwfTestSupport.h"
#include "TestHeap.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/sound_handler.h"
#include "swfrt/base/tag_loaders.h"
#include "swfrt/base/zlib_adapter.h"

using namespace swfrt;
using swftest::SwfLog;

namespace
{

void putU16(std::string& out, unsigned v)
{
	out += static_cast<char>(v & 0xFF);
	out += static_cast<char>((v >> 8) & 0xFF);
}

void putU32(std::string& out, uint32_t v)
{
	putU16(out, v & 0xFFFF);
	putU16(out, v >> 16);
}

//! A long-form tag header declaring `declared` bytes, whatever follows it.
void putLongTag(std::string& out, int type, uint32_t declared)
{
	putU16(out, static_cast<unsigned>(type << 6) | 0x3F);
	putU32(out, declared);
}

//! An uncompressed version 8 movie of one frame with the given tag bytes; the header's length
//! is that of the bytes.
std::string movieOf(const std::string& tags)
{
	std::string body;
	body += '\0'; // an empty frame rectangle: five zero bits
	putU16(body, 24 << 8);
	putU16(body, 1);
	body += tags;
	std::string file = "FWS";
	file += static_cast<char>(8);
	putU32(file, static_cast<uint32_t>(8 + body.size()));
	return file + body;
}

class SilentSoundHandler : public sound_handler
{
public:
	int create_sound(const void*, int, int, int, int, bool) override { return 1; }
	void append_sound_data(int, const void*, int) override {}
	void play_sound(int, int) override {}
	void stop_sound(int) override {}
	void release_sound(int) override {}
	bool is_sound_available() override { return true; }
};

} // namespace

TEST(SwfHostileFiles, DeclaredTagLengthsAllocateNoMoreThanTheFileHolds)
{
	const uint32_t k_declared = 0x10000000;
	const struct
	{
		const char* tag;
		int type;
		std::string body;
	} cases[] = {{"DoABC", 82, std::string("\1\0\0\0ab\0xy", 9)}, {"DefineSound", 14, std::string("\1\0\x3F\4\0\0\0abc", 10)},
		{"DefineSound ADPCM", 14, std::string("\1\0\x1F\0\0\1\0abc", 10)}, {"SoundStreamBlock", 19, "abcdef"}};
	SilentSoundHandler handler;
	set_sound_handler(&handler);
	for (const auto& c : cases)
	{
		std::string tags;
		if (c.type == 19)
			tags += std::string("\x84\x04\0\x02\x01\0", 6); // SoundStreamHead of 4 bytes
		putLongTag(tags, c.type, k_declared);
		tags += c.body;
		const std::string file = movieOf(tags);
		SwfLog log;
		test::TestHeap::resetLargestSize();
		swftest::loadBytes(file);
		EXPECT_LT(test::TestHeap::largestSize(), 64u * 1024) << c.tag;
	}
	set_sound_handler(nullptr);
}

TEST(SwfHostileFiles, SpritesNestNoDeeperThanTheLimit)
{
	// A megabyte of sprites, each holding the next: one level more than a thread's stack could take.
	const int k_levels = 100000;
	std::string tags;
	for (int level = 0; level < k_levels; ++level)
	{
		putLongTag(tags, 39, static_cast<uint32_t>(10 * (k_levels - level) - 6));
		putU16(tags, static_cast<unsigned>(level + 1));
		putU16(tags, 1);
	}
	tags += std::string(2, '\0');
	SwfLog log;
	smart_ptr<movie_def_impl> movie = swftest::loadBytes(movieOf(tags));
	EXPECT_NE(nullptr, movie->get_character_def(1));
	// Sprites 2 to 64 are read (and refused as characters of their sprite); 65 is not read.
	EXPECT_EQ(63, log.count("add_character tag appears in sprite tags!"));
	EXPECT_EQ(1, log.count("sprite 65 nested deeper than 64 sprites; skipped"));
}

int s_shapes_loaded = 0;

TEST(SwfHostileFiles, AHeaderCutShortEndsTheReadAndKeepsWhatCameBefore)
{
	// 0x80 alone would read as a DefineShape of no bytes, defining character 0.
	const std::string shape_header("\x80", 1);
	const std::string long_shape_header("\xBF\x00\x10\x00", 4);
	std::string sprite;
	putU16(sprite, (39 << 6) | 5);
	putU16(sprite, 7);
	putU16(sprite, 1);
	sprite += shape_header;
	sprite += std::string(2, '\0'); // the End tag after the sprite
	const struct
	{
		const char* what;
		std::string tail;
	} cases[] = {{"a short header", shape_header}, {"a long header", long_shape_header}, {"a header in a sprite", sprite}};
	ensure_loaders_registered();
	loader_function shape_loader = nullptr;
	ASSERT_TRUE(get_tag_loader(2, &shape_loader));
	register_tag_loader(2, [](stream*, int, movie_definition_sub*) { ++s_shapes_loaded; });
	for (const auto& c : cases)
	{
		std::string tags;
		putU16(tags, (9 << 6) | 3); // SetBackgroundColor
		tags += "\x10\x20\x30";
		putU16(tags, (43 << 6) | 2); // FrameLabel "a"
		tags += std::string("a\0", 2);
		tags += c.tail;
		SwfLog log;
		s_shapes_loaded = 0;
		smart_ptr<movie_def_impl> movie = swftest::loadBytes(movieOf(tags));
		EXPECT_EQ(0, s_shapes_loaded) << c.what;
		int frame = -1;
		EXPECT_TRUE(movie->get_labeled_frame("a", &frame)) << c.what;
		EXPECT_EQ(1, log.count("the data ends inside a tag header")) << c.what;
	}
	register_tag_loader(2, shape_loader);
}

TEST(SwfHostileFiles, StringsEndAtTheirTagAndCompressedMoviesNeverInflateTwice)
{
	// Labels of one byte and no terminator: the text must stop at the tag's end, not at the next
	// zero byte, from which the reader would have to seek back.
	std::string text = "movie cws frames 2001\n";
	for (int i = 0; i < 2000; ++i)
		text += "tag 43 " + std::string(i % 2 ? "62" : "61") + "\nshow\n";
	text += "lossless id 4 format 5 width 2 height 2 pixels FF0000FF,00FF00FF,0000FFFF,FFFFFFFF\n";
	text += "label tail\nshow\nend\n";
	const std::string path = swftest::writeMovieText("one_byte_labels", text);
	SwfLog log;
	const int restarts = zlib_adapter::get_restart_count();
	smart_ptr<movie_def_impl> movie = swftest::loadBytes(swftest::readFile(path));
	EXPECT_EQ(restarts, zlib_adapter::get_restart_count());
	int frame = -1;
	EXPECT_TRUE(movie->get_labeled_frame("a", &frame));
	EXPECT_TRUE(movie->get_labeled_frame("b", &frame));
	EXPECT_TRUE(movie->get_labeled_frame("tail", &frame));
	EXPECT_EQ(2000, frame);
	EXPECT_NE(nullptr, movie->get_bitmap_character(4));
}

TEST(SwfContainers, ADuplicateKeyResolvesToTheNewerEntryAfterTheTableGrows)
{
	for (int others : {0, 5, 50, 500})
	{
		hash<int, int> h;
		h.add(7, 1);
		h.add(7, 2);
		for (int k = 100; k < 100 + others; ++k)
			h.add(k, k);
		h.add(7, 3);
		for (int k = 1000; k < 1000 + others; ++k)
			h.add(k, k);
		int v = 0;
		ASSERT_TRUE(h.get(7, &v));
		EXPECT_EQ(3, v) << others << " other keys";
		const hash<int, int> copy(h);
		ASSERT_TRUE(copy.get(7, &v));
		EXPECT_EQ(3, v) << "copy, " << others << " other keys";
		h.set_raw_capacity(h.slot_count() * 4);
		ASSERT_TRUE(h.get(7, &v));
		EXPECT_EQ(3, v) << "regrown, " << others << " other keys";
	}
}

TEST(KxString, AssignedFromItsOwnBufferKeepsThoseBytes)
{
	const struct
	{
		const char* text;
		int from;
	} cases[] = {{"0123456789abcdefghijklmnopqrstuvwxyz", 20}, {"0123456789abcdefghijklmnopqrstuvwxyz", 3},
		{"0123456789abcdefghij", 10}, {"short", 2}};
	for (const auto& c : cases)
	{
		kx_string s(c.text);
		s = s.c_str() + c.from;
		EXPECT_STREQ(c.text + c.from, s.c_str()) << c.text << " from " << c.from;
	}
}
