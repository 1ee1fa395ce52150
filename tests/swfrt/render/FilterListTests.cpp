/*
 * Checks how a filter list is read from a movie stream into an effect. Each case is a hex string
 * made of a count byte and records that begin with a kind byte; it is turned into bytes, wrapped
 * in a memory file and a stream, and given to read_filter_list. The tests look both at the filters
 * that were kept and at where the reader stopped, because a record skipped by the wrong size would
 * shift everything after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "swfrt/base/effect.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/stream.h"

namespace
{

// Turns each pair of hex digits into one byte; a single digit left at the end is ignored.
std::vector<uint8_t> filterListHex(const std::string& hex)
{
	std::vector<uint8_t> bytes;
	for (size_t i = 0; i + 1 < hex.size(); i += 2)
		bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
	return bytes;
}

// Reads a filter list from the bytes; the byte after it tells where the reader stopped.
swfrt::effect filterListRead(const std::string& hex, int* next = nullptr)
{
	// The added 5A is no part of the list. Reading it back through next proves that the list was
	// consumed to its last byte and no further.
	std::vector<uint8_t> bytes = filterListHex(hex + "5A");
	swfrt::kx_file file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data());
	swfrt::stream in(&file, false);
	swfrt::effect fx;
	swfrt::read_filter_list(&in, fx);
	if (next)
		*next = in.read_u8();
	return fx;
}

// Blur sizes are 16.16 fixed point with the low byte first, so 00000400 is 0x00040000, or 4.0.
const char* const k_glow = "02" "11223344" "00000400" "00000400" "80" "05" "00";
// 00800300 is 0x00038000, or 3.5. The last byte keeps the pass count above its low three bits:
// 0x18 >> 3 = 3.
const char* const k_blur = "01" "00000200" "00800300" "18";
const char* const k_shadow = "00" "0A141E28" "00000100" "00000200" "00000300" "00000400" "FF" "C7" "A5";
const char* const k_bevel = "03" "000000000000000000000000000000000000000000000000000000";

} // namespace

TEST(FilterList, RecordsReadByTypeIntoTheirFields)
{
	int next = 0;
	swfrt::effect fx = filterListRead(std::string("03") + k_glow + k_blur + k_shadow, &next);
	EXPECT_EQ(next, 0x5A);
	ASSERT_EQ(fx.m_filters.size(), 3);
	const swfrt::filter& glow = fx.m_filters[0];
	EXPECT_EQ(glow.m_type, 2u);
	// The stream has 11 22 33 44. The first and third byte change places in the filter, and alpha
	// stays last.
	EXPECT_EQ(glow.m_color[0], 0x33);
	EXPECT_EQ(glow.m_color[1], 0x22);
	EXPECT_EQ(glow.m_color[2], 0x11);
	EXPECT_EQ(glow.m_color[3], 0x44);
	EXPECT_EQ(glow.m_blur_x, 4);
	EXPECT_EQ(glow.m_blur_y, 4);
	EXPECT_EQ(glow.m_strength, 5) << "the low 5 bits of the second strength byte";
	EXPECT_EQ(glow.m_passes, 1);
	const swfrt::filter& blur = fx.m_filters[1];
	EXPECT_EQ(blur.m_type, 1u);
	EXPECT_EQ(blur.m_blur_x, 2);
	EXPECT_EQ(blur.m_blur_y, 3.5f);
	EXPECT_EQ(blur.m_passes, 3);
	const swfrt::filter& shadow = fx.m_filters[2];
	EXPECT_EQ(shadow.m_type, 0u);
	EXPECT_EQ(shadow.m_color[0], 0x1E);
	EXPECT_EQ(shadow.m_color[3], 0x28);
	EXPECT_EQ(shadow.m_blur_x, 1);
	EXPECT_EQ(shadow.m_blur_y, 2);
	EXPECT_EQ(shadow.m_angle, 3);
	EXPECT_EQ(shadow.m_distance, 4);
	// The byte FF is taken as signed, hence -1. The next one, C7, is 1100 0111: the top two bits
	// set inner and knockout, the third is clear, and the low five give the count 7. A5 is kept
	// whole as the flags.
	EXPECT_EQ(shadow.m_strength, -1);
	EXPECT_TRUE(shadow.m_inner);
	EXPECT_TRUE(shadow.m_knockout);
	EXPECT_FALSE(shadow.m_composite_source);
	EXPECT_EQ(shadow.m_count, 7u);
	EXPECT_EQ(shadow.m_flags, 0xA5u);
}

TEST(FilterList, BevelsAndOtherKindsAreSkippedByTheirSizes)
{
	struct Case
	{
		std::string Records;
		int Kept;
	};
	// Each record of a kind that isn't kept is followed by a blur, which is read correctly only if
	// the skipped size was exact. For the two-colour gradient that is 5 bytes a colour and 19
	// more; for the 2 x 1 convolution it is 8 bytes, 4 for each of the two cells, and 5 more.
	const Case cases[] = {
		{std::string("02") + k_bevel + k_blur, 1},
		// gradient glow of two colours, convolution 2 x 1, colour matrix, gradient bevel of one colour
		{std::string("02") + "04" "02" + std::string(10 * 2, 'A') + std::string(38, '0') + k_blur, 1},
		{std::string("02") + "05" "0201" + std::string(2 * (8 + 8 + 5), '0') + k_blur, 1},
		{std::string("02") + "06" + std::string(160, '0') + k_blur, 1},
		{std::string("02") + "07" "01" + std::string(10 + 38, '0') + k_blur, 1},
		{"00", 0},
	};
	for (const Case& c : cases)
	{
		int next = 0;
		swfrt::effect fx = filterListRead(c.Records, &next);
		EXPECT_EQ(fx.m_filters.size(), c.Kept) << c.Records;
		if (c.Kept)
		{
			EXPECT_EQ(fx.m_filters[0].m_type, 1u) << c.Records;
		}
		EXPECT_EQ(next, 0x5A) << "the reader ends on the list's last byte: " << c.Records;
	}
}

TEST(FilterList, AnUnknownKindEndsTheListAndAShortStreamKeepsWhatIsWhole)
{
	// The size of kind 09 isn't known, so the start of the next record can't be found. The glow is
	// lost although its bytes are complete, and only the blur before it stays.
	swfrt::effect unknown = filterListRead(std::string("03") + k_blur + "09" + k_glow);
	ASSERT_EQ(unknown.m_filters.size(), 1);
	EXPECT_EQ(unknown.m_filters[0].m_type, 1u);
	// Twelve digits are six bytes: the glow's kind, its colour and one byte of its first blur. The
	// stream is built by hand here because filterListRead would add its marker byte.
	const std::string cut = std::string("02") + k_blur + std::string(k_glow).substr(0, 12);
	std::vector<uint8_t> bytes = filterListHex(cut);
	swfrt::kx_file file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data());
	swfrt::stream in(&file, false);
	swfrt::effect fx;
	swfrt::read_filter_list(&in, fx);
	EXPECT_EQ(fx.m_filters.size(), 1);
}

TEST(FilterList, TheListEndsWithItsTag)
{
	// A blur and the first bytes of a glow in a tag; the glow's other bytes, and a shadow, lie in
	// the tag after it.
	const std::string glow(k_glow);
	const std::string inside = std::string("03") + k_blur + glow.substr(0, 12);
	const std::string after = glow.substr(12) + k_shadow;
	const int length = static_cast<int>(inside.size() / 2);
	char header[16];
	// BF11 is 0x11BF: type 70 in the upper bits and 0x3F in the low six, which announces a 32-bit
	// length. The length follows low byte first; the 17 bytes here are written as 11 00 00 00.
	std::snprintf(header, sizeof header, "BF11%02X%02X0000", length & 0xFF, length >> 8);
	std::vector<uint8_t> bytes = filterListHex(std::string(header) + inside + "BF11" "20000000" + after);
	swfrt::kx_file file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data());
	swfrt::stream in(&file, false);
	// Opening the tag gives the stream the end that the reader must respect. The count says three
	// records, and more bytes do follow, so without that end the reader would go on into the next
	// tag.
	in.open_tag();
	swfrt::effect fx;
	swfrt::read_filter_list(&in, fx);
	in.close_tag();
	ASSERT_EQ(fx.m_filters.size(), 1);
	EXPECT_EQ(fx.m_filters[0].m_type, 1u);
}
