/*
 * Loads small movies and checks what the bitmap and sound tags hand to the renderer and the sound
 * handler. A movie is mostly written as text, turned into bytes by swftest and loaded; its pixels
 * are then read back from the StubBitmap objects, and its sounds from the calls that
 * RecordingSoundHandler noted. The handlers are consulted during loading, so a test sets them up
 * first. SwfLog collects the loader's messages, which is how the tests tell refused data from an
 * image that merely came out empty.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SwfTestSupport.h"
#include "swfrt/base/bitmap_character_def.h"
#include "swfrt/base/bitmap_info.h"
#include "swfrt/base/execute_tag.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/sound_handler.h"
#include "swfrt/base/sound_sample.h"
#include "swfrt/base/start_sound_tag.h"
#include "swfrt/base/texture_substitution.h"
#include "tests/support/RenderHandlerStub.h"
#include "tools/swfwrite/SwfBits.h"

using namespace swfrt;
using swftest::SwfLog;

namespace
{

// Gives the stored bytes of a bitmap, or an empty string if the id has no bitmap or no image. The
// cast needs a RenderHandlerStub to have been active while the movie loaded.
std::string pixelsOf(movie_def_impl* movie, int id)
{
	bitmap_character_def* bitmap = movie->get_bitmap_character(id);
	if (!bitmap || !bitmap->get_bitmap_info())
		return "";
	const std::vector<uint8_t>& data = static_cast<swfrttest::StubBitmap*>(bitmap->get_bitmap_info())->pixels;
	return std::string(data.begin(), data.end());
}

//! The loaders' stand-in for an image they could not make: the front end's empty bitmap.
bool isEmptyBitmap(movie_def_impl* movie, int id)
{
	// Follows the pointers unchecked, so the id must belong to a bitmap that exists; where that is
	// in doubt a test asserts it first.
	const swfrttest::StubBitmap* b = static_cast<swfrttest::StubBitmap*>(movie->get_bitmap_character(id)->get_bitmap_info());
	return b->kind == swfrttest::StubBitmap::ALPHA && b->width == 2 && b->height == 2
		&& b->pixels == std::vector<uint8_t>({255, 0, 0, 0});
}

std::string hex(const std::string& bytes)
{
	static const char* digits = "0123456789abcdef";
	std::string out;
	// The loop variable is unsigned so that bytes from 0x80 up give a digit index from 0 to 15 and
	// not a negative one.
	for (unsigned char c : bytes)
		out += std::string(1, digits[c >> 4]) + digits[c & 15];
	return out;
}

//! Records the calls a movie makes on the sound handler.
class RecordingSoundHandler : public sound_handler
{
public:
	// Copies the data, since the caller's buffer need not outlive the call, and notes missing data
	// as an empty string. Ids run from 1 in order of creation, so created[0] is sound 1.
	int create_sound(const void* data, int bytes, int count, int format, int rate, bool stereo) override
	{
		created.push_back({std::string(static_cast<const char*>(data ? data : ""), data ? bytes : 0), count, format,
			rate, stereo});
		return static_cast<int>(created.size());
	}
	// Notes the id, a colon and the raw bytes, as in "4:" followed by the block.
	void append_sound_data(int id, const void* data, int bytes) override
	{
		appended.push_back(std::to_string(id) + ":" + std::string(static_cast<const char*>(data), bytes));
	}
	void play_sound(int id, int loops) override { calls.push_back("play " + std::to_string(id) + " " + std::to_string(loops)); }
	void stop_sound(int id) override { calls.push_back("stop " + std::to_string(id)); }
	void release_sound(int id) override { calls.push_back("release " + std::to_string(id)); }
	bool is_sound_available() override { return true; }

	struct Sound
	{
		std::string data;
		int count, format, rate;
		bool stereo;
	};
	std::vector<Sound> created;
	std::vector<std::string> appended, calls;
};

// Reads the i-th 16-bit sample, low byte first. The bytes go through uint8_t because a negative
// char would otherwise spread its sign over the high half.
int16_t sampleAt(const std::string& data, int i)
{
	return static_cast<int16_t>(static_cast<uint8_t>(data[2 * i]) | (static_cast<uint8_t>(data[2 * i + 1]) << 8));
}

} // namespace

TEST(SwfBitmapTags, LosslessFormatsDecodeToKnownPixels)
{
	swfrttest::RenderHandlerStub renderer;
	SwfLog log;
	smart_ptr<movie_def_impl> movie = swftest::loadBytes(swftest::readFile(swftest::writeMovie("bitmaps")));
	EXPECT_EQ(1, movie->get_frame_count());
	// Premultiplied alpha 0 gives 0000; alpha 128 over colour 64 gives 127.
	EXPECT_EQ("000000007f7f7f80", hex(pixelsOf(movie.get_ptr(), 1)));
	// Three bytes a pixel make six hex digits, so pixel 0 is at offset 0 and the tenth pixel, the
	// last of row two, at 9 * 6 = 54.
	EXPECT_EQ("ff0000", hex(pixelsOf(movie.get_ptr(), 2)).substr(0, 6));
	// Width 5: index rows of 8 bytes; the last pixel of the second row is white.
	EXPECT_EQ("ffffff", hex(pixelsOf(movie.get_ptr(), 2)).substr(54, 6));
	EXPECT_EQ("f800f8", hex(pixelsOf(movie.get_ptr(), 3)));
	EXPECT_EQ("102030405060708090a0b0c0", hex(pixelsOf(movie.get_ptr(), 4)));
	EXPECT_EQ("000102030405060708090a0b0c0d0e0f", hex(pixelsOf(movie.get_ptr(), 5)));
	EXPECT_EQ("deadbeef", hex(pixelsOf(movie.get_ptr(), 6)));
	// The JPEG cannot be decoded, yet its id still gets a character with the substitute image, so
	// whatever refers to it finds something. It also counts among the seven bitmap infos below.
	EXPECT_TRUE(isEmptyBitmap(movie.get_ptr(), 7));
	EXPECT_EQ(1, log.count("swfrt is not linked to jpeglib -- can't load jpeg image data!"));
	// The export name leads to the same object as the id, not to a copy.
	EXPECT_EQ(movie->get_bitmap_character(1), movie->get_exported_resource("pic"));
	EXPECT_EQ(7, movie->get_bitmap_info_count());
}

TEST(SwfBitmapTags, LosslessBitmapsMatchImageMagick)
{
	swfrttest::RenderHandlerStub renderer;
	const std::string dir = swftest::fixtureDir();
	// Needs ImageMagick's convert on the path. Its raw RGBA output serves both as the source of
	// the three bitmaps and as the expected result.
	ASSERT_TRUE(swftest::run("convert -size 7x5 gradient:red-blue -alpha off " + dir + "/grad.png && convert " + dir
		+ "/grad.png -depth 8 rgba:" + dir + "/grad.rgba"));
	const std::string expected = swftest::readFile(dir + "/grad.rgba");
	ASSERT_EQ(7u * 5 * 4, expected.size());
	smart_ptr<movie_def_impl> movie = swftest::loadBytes(swftest::readFile(swftest::writeMovieText("grad",
		"movie fws frames 1\nlossless id 1 format 5 width 7 height 5 alpha file " + dir
			+ "/grad.rgba\nlossless id 2 format 3 width 7 height 5 file " + dir
			+ "/grad.rgba\nlossless id 3 format 4 width 7 height 5 alpha file " + dir + "/grad.rgba\nshow\nend\n")));
	EXPECT_EQ(hex(expected), hex(pixelsOf(movie.get_ptr(), 1)));
	std::string rgb;
	std::string masked;
	for (std::size_t i = 0; i < expected.size(); i += 4)
	{
		rgb += expected.substr(i, 3);
		// Format 4 keeps 5, 6 and 5 bits a colour, and the lost low bits read back as zero: 0xAF
		// becomes 0xA8 in red or blue and 0xAC in green. The pixels come back opaque.
		masked += std::string{static_cast<char>(expected[i] & 0xF8), static_cast<char>(expected[i + 1] & 0xFC),
			static_cast<char>(expected[i + 2] & 0xF8), static_cast<char>(0xFF)};
	}
	// Format 3 was loaded without alpha, so each pixel is compared by its first three bytes.
	EXPECT_EQ(hex(rgb), hex(pixelsOf(movie.get_ptr(), 2)));
	EXPECT_EQ(hex(masked), hex(pixelsOf(movie.get_ptr(), 3)));
}

TEST(SwfBitmapTags, OversizedOrShortDataStaysBounded)
{
	swfrttest::RenderHandlerStub renderer;
	SwfLog log;
	// A native image whose length passes its tag, and a lossless one claiming 65535 x 65535.
	smart_ptr<movie_def_impl> movie = swftest::loadBytes(swftest::readFile(swftest::writeMovieText("bad_bitmaps",
		"movie fws frames 1\nnative id 1 width 2 height 2 length 1000 data 00010203\n"
		"tag 36 020005ffffffff789c030000000001\nshow\nend\n")));
	// The tag declares 1000 bytes but carries four.
	EXPECT_TRUE(log.contains("native image of 1000 bytes does not fit its tag"));
	EXPECT_TRUE(isEmptyBitmap(movie.get_ptr(), 1));
	// At four bytes a pixel the claimed size is 17,179,344,900 bytes, more than 32 bits can hold,
	// so a product taken in int would wrap and could pass the check.
	EXPECT_TRUE(log.contains("does not fit its tag; image left empty"));
	EXPECT_NE(nullptr, movie->get_bitmap_character(2));
}

TEST(SwfBitmapTags, PaletteIndicesPastTheTableTakeItsLastEntry)
{
	swfrttest::RenderHandlerStub renderer;
	// One colour in the table; the second pixel's index 5 lies past it. Rows pad to 4 bytes.
	const unsigned char raw[] = {0x10, 0x20, 0x30, 0x00, 0x05, 0x00, 0x00};
	// compressBound() gives room for the worst case; compress() then sets size to the bytes
	// written, so the loop below runs to size and not to the length of packed.
	uLongf size = compressBound(sizeof(raw));
	std::vector<unsigned char> packed(size);
	compress(packed.data(), &size, raw, sizeof(raw));
	std::string data;
	for (uLongf i = 0; i < size; ++i)
		data += "0123456789abcdef"[packed[i] >> 4], data += "0123456789abcdef"[packed[i] & 15];
	// The hex is id 8, format 3, width 2, height 1 and a table size of 0, stored as one less than
	// the number of colours, followed by the zlib data.
	smart_ptr<movie_def_impl> movie = swftest::loadBytes(swftest::readFile(swftest::writeMovieText("palette_past",
		"movie fws\nlongtag 20 0800" "03" "0200" "0100" "00" + data + "\nshow\nend\n")));
	// Index 0 and the out-of-range index 5 both give the single colour 102030.
	EXPECT_EQ("102030102030", hex(pixelsOf(movie.get_ptr(), 8)).substr(0, 12));
}

namespace
{

//! The movie of the text with its one long tag's length set to 2 MB, plain and compressed.
std::vector<std::string> claimingTwoMegabytes(const std::string& name, const std::string& text)
{
	// The text must hold one tag with a long header, because just the first one found is patched.
	std::string plain = swftest::readFile(swftest::writeMovieText(name, "movie fws frames 1\n" + text + "\n"));
	// A long header's first byte is 3F when the tag code is a multiple of 4, as 36 is. The search
	// starts at 21 to pass over the file header, and the length begins two bytes after the match.
	const std::size_t header = plain.find('\x3F', 21) + 2;
	// Low byte first this is 0x001E8480 = 2,000,000.
	plain.replace(header, 4, "\x80\x84\x1E\x00", 4);
	uLongf size = compressBound(static_cast<uLong>(plain.size()));
	std::string packed(size, '\0');
	compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(plain.data() + 8),
		static_cast<uLong>(plain.size() - 8));
	// In a compressed movie the signature, version and file length, eight bytes in all, stay plain
	// and zlib data follows. So the version and length are copied from the plain form, and packed
	// is cut to the size compress() reported.
	return {plain, "CWS" + plain.substr(3, 5) + packed.substr(0, size)};
}

} // namespace

TEST(SwfBitmapTags, TagLengthsPastTheDataMakeNoBuffers)
{
	swfrttest::RenderHandlerStub renderer;
	// Tags that claim 2 MB while the file ends a few bytes later: a 16384 x 16384 lossless bitmap
	// (1 GiB) and a raw native image of 2 MB.
	for (const std::string& bytes : claimingTwoMegabytes("long_lossless", "longtag 36 0300050040004078"))
	{
		SwfLog log;
		smart_ptr<movie_def_impl> movie = swftest::loadBytes(bytes);
		EXPECT_TRUE(log.contains("bitmap data of 1073741824 bytes does not fit its tag; image left empty"));
		// Must come before isEmptyBitmap(), which follows the pointer without a check.
		ASSERT_NE(nullptr, movie->get_bitmap_character(3));
		EXPECT_TRUE(isEmptyBitmap(movie.get_ptr(), 3));
	}
	for (const std::string& bytes :
		claimingTwoMegabytes("long_native", "native id 4 width 1 height 1 length 2000000 data 00"))
	{
		SwfLog log;
		// The movie is dropped at once; the log is what matters here.
		swftest::loadBytes(bytes);
		EXPECT_TRUE(log.contains("native image of 2000000 bytes does not fit its tag"));
	}
}

TEST(SwfBitmapTags, InflatingEndsTheFileRightAfterTheStreamWhateverItsBlocks)
{
	// 200 KB that deflate packs into many blocks, then bytes that belong to whatever follows.
	const std::string dir = swftest::fixtureDir();
	ASSERT_TRUE(swftest::run("/usr/bin/python3 -c \"import zlib,sys; d=bytes((i*7^i>>11)&255 for i in range(200000)); "
							 "open(sys.argv[1],'wb').write(zlib.compress(d,6)+b'NEXTTAG'); open(sys.argv[2],'wb').write(d)\" "
		+ dir + "/stream.z " + dir + "/stream.raw"));
	std::string packed = swftest::readFile(dir + "/stream.z");
	const std::string raw = swftest::readFile(dir + "/stream.raw");
	ASSERT_EQ(200000u, raw.size());
	// Takes off the seven bytes of NEXTTAG, which leaves the position where the zlib stream ends.
	const int stream_size = static_cast<int>(packed.size()) - 7;
	// Offered is how much of the file exists and MaxInput how much of it may be read. The last two
	// cases run out of one or the other, must fail, and must stop exactly at that limit.
	const struct
	{
		const char* Name;
		int Offered;
		int MaxInput;
		bool Ok;
		int EndsAt;
	} cases[] = {{"whole", static_cast<int>(packed.size()), 0x7FFFFFFF, true, stream_size},
		{"input capped before the end", static_cast<int>(packed.size()), stream_size / 2, false, stream_size / 2},
		{"file cut short", stream_size / 3, 0x7FFFFFFF, false, stream_size / 3}};
	for (const auto& c : cases)
	{
		SwfLog log;
		std::vector<uint8_t> out(raw.size(), 0);
		kx_file in(kx_file::memory_buffer, c.Offered, &packed[0]);
		EXPECT_EQ(c.Ok, inflate_wrapper(&in, out.data(), static_cast<int>(out.size()), c.MaxInput)) << c.Name;
		// Inflating reads ahead in blocks, so whatever it took beyond the stream has to be given
		// back; otherwise the next tag would be read from the wrong place.
		EXPECT_EQ(c.EndsAt, in.get_position()) << c.Name;
		if (c.Ok)
		{
			// Compared as a bool, so a mismatch prints the case name and not 200 KB of data.
			EXPECT_TRUE(std::string(out.begin(), out.end()) == raw) << c.Name;
			char next[7] = {};
			EXPECT_EQ(7, in.read_bytes(next, 7));
			EXPECT_EQ("NEXTTAG", std::string(next, 7));
		}
	}
}

TEST(SwfSoundTags, NothingIsRegisteredWithoutAHandler)
{
	SwfLog log;
	// The handler is global and may have been set by an earlier test.
	set_sound_handler(nullptr);
	smart_ptr<movie_def_impl> movie = swftest::loadBytes(swftest::readFile(swftest::writeMovieText("sound_none",
		"movie fws frames 1\nsound id 1 format 3 rate 3 16bit count 2 data 01000200\nstartsound 1\n"
		"streamhead format 3 count 10\nstreamblock 0102\nshow\nend\n")));
	EXPECT_EQ(nullptr, movie->get_sound_sample(1));
	EXPECT_EQ(0, movie->get_playlist(0).size());
	// Playing without sound is a normal setup, so the skipped tags leave no message, not even for
	// the start of sound 1.
	EXPECT_TRUE(SwfLog::lines().empty());
}

TEST(SwfSoundTags, RecordingHandlerSeesDecodedAdpcmStartsAndStreamBlocks)
{
	RecordingSoundHandler handler;
	set_sound_handler(&handler);
	// Mono 2-bit ADPCM from sample 0, index 0: codes 1 then 3 give +10 and then 10 - 13.
	SwfBits small;
	// The fields are the code size (0 for 2 bits), the first sample, the step index and the codes.
	// At index 0 the step is 7, so code 1 adds 7 + 3 = 10. That raises the index by 2 to step 9,
	// and code 3 subtracts 9 + 4 = 13, which gives -3.
	small.ub(0, 2), small.sb(0, 16), small.ub(0, 6), small.ub(1, 2), small.ub(3, 2);
	small.flush();
	// 5000 frames: a block of 4096 and one of 904, each with its own header.
	SwfBits big;
	big.ub(0, 2);
	for (int block : {4096, 904})
	{
		// The header carries the block's first sample, so codes follow for the other block - 1
		// frames. The different start values, 100 and -200, show whether the second header was
		// read as a header.
		big.sb(block == 4096 ? 100 : -200, 16), big.ub(88, 6);
		for (int i = 1; i < block; ++i)
			big.ub(0, 2);
	}
	big.flush();
	const std::string hexSmall = hex(std::string(small.Bytes.begin(), small.Bytes.end()));
	const std::string hexBig = hex(std::string(big.Bytes.begin(), big.Bytes.end()));
	{
		SwfLog log;
		smart_ptr<movie_def_impl> movie = swftest::loadBytes(swftest::readFile(swftest::writeMovieText("sound_adpcm",
			"movie fws frames 1\nsound id 1 format 1 rate 1 count 3 data " + hexSmall + "\nsound id 2 format 1 count 5000 data "
				+ hexBig + "\nsound id 3 format 3 rate 3 16bit stereo count 1 data 01020304\nstartsound 1\nstartsound 3 stop\nstartsound 9\n"
				+ "streamhead format 3 rate 2 count 10\nstreamblock 0a0b0c\nshow\nend\n")));
		// Three sound definitions and the stream head, which creates a sound of its own as number
		// 4.
		ASSERT_EQ(4u, handler.created.size());
		EXPECT_EQ(sound_handler::FORMAT_NATIVE16, handler.created[0].format);
		EXPECT_EQ(11025, handler.created[0].rate);
		// ADPCM is decoded while loading, so the handler gets three 16-bit samples and not the
		// packed codes.
		ASSERT_EQ(6u, handler.created[0].data.size());
		EXPECT_EQ(0, sampleAt(handler.created[0].data, 0));
		EXPECT_EQ(10, sampleAt(handler.created[0].data, 1));
		EXPECT_EQ(-3, sampleAt(handler.created[0].data, 2));
		ASSERT_EQ(10000u, handler.created[1].data.size());
		EXPECT_EQ(100, sampleAt(handler.created[1].data, 0));
		EXPECT_EQ(-200, sampleAt(handler.created[1].data, 4096));
		EXPECT_EQ(sound_handler::FORMAT_NATIVE16, handler.created[2].format);
		EXPECT_TRUE(handler.created[2].stereo);
		EXPECT_EQ("\x01\x02\x03\x04", handler.created[2].data);
		EXPECT_EQ(22050, handler.created[3].rate);
		ASSERT_EQ(1u, handler.appended.size());
		EXPECT_EQ("4:\x0a\x0b\x0c", handler.appended[0]);
		// A start tag for an unknown sound is reported and dropped, which is why the playlist
		// below holds two tags and not three.
		EXPECT_TRUE(log.contains("start_sound_loader: sound_id 9 is not defined"));
		ASSERT_EQ(2, movie->get_playlist(0).size());
		// Loading just queues the start tags; the handler hears of them when they are executed.
		// They use no movie, so null will do.
		for (execute_tag* tag : movie->get_playlist(0))
			tag->execute(nullptr);
		ASSERT_EQ(2u, handler.calls.size());
		EXPECT_EQ("play 1 0", handler.calls[0]);
		EXPECT_EQ("stop 3", handler.calls[1]);
		EXPECT_EQ(0, movie->m_stream_sound_start_frame);
	}
	// The sound definitions let their handler sounds go with the movie.
	EXPECT_NE(handler.calls.end(), std::find(handler.calls.begin(), handler.calls.end(), "release 1"));
	// The movie died at the end of the block above, and the stream's sound 4 must be released
	// along with the defined ones.
	EXPECT_NE(handler.calls.end(), std::find(handler.calls.begin(), handler.calls.end(), "release 4"));
	// The handler is a local object, so the global pointer has to be cleared before it goes out of
	// scope.
	set_sound_handler(nullptr);
}
