// Action tags of movies that lie about their sizes.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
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

//! An uncompressed version 8 movie of one frame: a long-form tag of the type declaring
//! `declared` bytes, then only the body. The header's length is that of the bytes.
std::string movieWithLongTag(int type, uint32_t declared, const std::string& body)
{
	std::string tags;
	putU16(tags, static_cast<unsigned>(type << 6) | 0x3F);
	putU32(tags, declared);
	tags += body;
	std::string rest;
	rest += '\0'; // an empty frame rectangle: five zero bits
	putU16(rest, 24 << 8);
	putU16(rest, 1);
	rest += tags;
	std::string file = "FWS";
	file += static_cast<char>(8);
	putU32(file, static_cast<uint32_t>(8 + rest.size()));
	return file + rest;
}

TEST(HostileActionTags, DeclaredLengthsAllocateNoMoreThanTheFileHolds)
{
	// Push "a", then Stop, and no end action: the file ends first.
	const std::string actions("\x96\x03\x00\x00" "a\x00\x07", 7);
	const struct
	{
		const char* tag;
		int type;
		std::string body;
	} cases[] = {{"DoAction", 12, actions}, {"DoInitAction", 59, std::string("\x01\x00", 2) + actions}};
	for (const auto& c : cases)
	{
		test::LogLines log;
		test::resetLargestBlock();
		smart_ptr<movie_def_impl> movie = test::loadMovieBytes(movieWithLongTag(c.type, 0x10000000, c.body));
		EXPECT_LT(test::largestBlock(), 64u * 1024) << c.tag;
		if (c.type != 12)
			continue;
		// What the file holds is kept, closed by an end action.
		std::vector<action_buffer> blocks = test::frameActions(movie.get_ptr());
		ASSERT_EQ(1u, blocks.size());
		ASSERT_EQ(8, blocks[0].get_length());
		EXPECT_EQ(actions, std::string(reinterpret_cast<const char*>(blocks[0].get_code()), 7));
		EXPECT_EQ(0, blocks[0].get_code()[7]);
	}
}

} // namespace
} // namespace swfrt
