/*
 * Feeds hand-made bytes to the stream and to the records that read themselves from it, and checks
 * the arithmetic of matrices, colour transforms and rectangles. Bit fields are taken from the top
 * of each byte downwards, while whole values begin at a byte boundary and have their low byte
 * first. The reader keeps its position between calls, so the expectations in a test depend on the
 * order of the reads before them.
 */
#include <gtest/gtest.h>

#include <string>

#include "SwfTestSupport.h"
#include "tools/swfwrite/SwfBits.h"
#include "swfrt/base/cxform.h"
#include "swfrt/base/kx_file.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/point.h"
#include "swfrt/base/rect.h"
#include "swfrt/base/rgba.h"
#include "swfrt/base/stream.h"

using namespace swfrt;

namespace
{

//! A stream over fixed bytes.
struct Bytes
{
	// The members must stay in this order: file points into data and in points at file, so each is
	// built after what it refers to. For the same reason a Bytes is used where it was made and not
	// copied.
	explicit Bytes(std::string b)
		: data(std::move(b)), file(kx_file::memory_buffer, static_cast<int>(data.size()), &data[0]), in(&file, false)
	{
	}
	std::string data;
	kx_file file;
	stream in;
};

} // namespace

TEST(SwfBitStream, FieldsReadMostSignificantBitFirstAndSignExtend)
{
	// The bits are 10110 101000 01111 11111 000, then 01111 000. The fields give 22, 40 and 15;
	// the signed 11111 is -1, align() drops three bits, and the signed 01111 stays 15 because its
	// top bit is clear.
	Bytes b(std::string("\xB5\x0F\xF8\x78", 4));
	EXPECT_EQ(22u, b.in.read_uint(5));
	EXPECT_EQ(40u, b.in.read_uint(6));
	EXPECT_EQ(15u, b.in.read_uint(5));
	EXPECT_EQ(-1, b.in.read_sint(5));
	b.in.align();
	EXPECT_EQ(15, b.in.read_sint(5));
	EXPECT_EQ(0u, b.in.read_uint(0));
}

TEST(SwfBitStream, WholeValuesStartAtTheNextByte)
{
	Bytes b(std::string("\xE0\x34\x12\x00\x80\x01\x00\x00\x3C\x00\x40\x80\x01\xFF\xFF\xFF\xFF\x0F", 18));
	// Leaves five unread bits in the first byte; read_u16() must drop them and start at the
	// second.
	b.in.read_uint(3);
	EXPECT_EQ(0x1234, b.in.read_u16());
	// 16.16 fixed point: 0x00018000 / 65536 = 1.5.
	EXPECT_FLOAT_EQ(1.5f, b.in.read_fixed());
	// 0x3C00 has exponent field 15 and gives 0.5, so the bias is 16; an IEEE half float, with bias
	// 15, would read it as 1.
	EXPECT_FLOAT_EQ(0.5f, b.in.read_float16());
	EXPECT_FLOAT_EQ(1.0f, b.in.read_float16());
	// Seven bits a byte, lowest group first, the top bit meaning that more follow: 80 01 is 0 + (1
	// << 7) = 128.
	EXPECT_EQ(128u, b.in.read_vu32());
	EXPECT_EQ(4294967295u, b.in.read_vu32());
}

TEST(SwfBitStream, ReadsPastTheEndGiveZeroAndMarkTheEnd)
{
	Bytes b(std::string("\x07", 1));
	EXPECT_EQ(7u, b.in.read_u8());
	// Having used up the last byte is not yet the end; the flag comes with a read that finds
	// nothing.
	EXPECT_FALSE(b.in.is_at_end());
	EXPECT_EQ(0u, b.in.read_u32());
	EXPECT_EQ(0u, b.in.read_uint(7));
	EXPECT_TRUE(b.in.is_at_end());
}

TEST(SwfBitStream, TagHeadersShortLongAndRefused)
{
	// 0x033F is code 12 with all six length bits set, so a 32-bit length of 16 follows. 0x0045 is
	// code 1 with its length, 5, in the low six bits. The last header is a long one whose length
	// has just the top bit set.
	Bytes b(std::string("\x3F\x03\x10\x00\x00\x00", 6) + std::string(16, 'x') + std::string("\x45\x00", 2)
		+ std::string(5, 'y') + std::string("\x3F\x03\x00\x00\x00\x80", 6));
	int length = 0;
	EXPECT_EQ(12, b.in.open_tag(&length));
	EXPECT_EQ(16, length);
	// Three of the 16 bytes are read; close_tag() skips the rest, to 6 + 16 = 22.
	b.in.read_u16();
	b.in.read_u8();
	b.in.close_tag();
	EXPECT_EQ(22, b.in.get_position());
	EXPECT_EQ(1, b.in.open_tag(&length));
	EXPECT_EQ(5, length);
	EXPECT_EQ(29, b.in.get_tag_end_position());
	b.in.close_tag();
	{
		swftest::SwfLog log;
		EXPECT_EQ(12, b.in.open_tag(&length));
		EXPECT_EQ(0, length);
		b.in.close_tag();
		EXPECT_TRUE(log.contains("bad length"));
	}
	// A length of 2^31 never moves the stream back.
	EXPECT_EQ(35, b.in.get_position());
	EXPECT_TRUE(b.in.is_at_end());
}

TEST(SwfBitStream, StringsCountedAndTerminated)
{
	// The second counted string includes its closing zero in its length of 2. The three take 4 + 4
	// + 3 = 11 bytes, which the position confirms.
	Bytes b(std::string("abc\0\x03xyz\x02q\0", 11));
	kx_string s;
	b.in.read_string(&s);
	EXPECT_STREQ("abc", s.c_str());
	b.in.read_string_with_length(&s);
	EXPECT_STREQ("xyz", s.c_str());
	b.in.read_string_with_length(&s);
	EXPECT_STREQ("q", s.c_str());
	EXPECT_EQ(11, b.in.get_position());
}

TEST(SwfGeometry, RecordsReadAsTheirBitLayoutsSay)
{
	// RECT of field size 0; MATRIX identity; MATRIX with scale 0x10000 / 0x8000 (18-bit fields).
	SwfBits bits;
	// Each record starts on a byte boundary, hence the flush after each one.
	bits.ub(0, 5);
	bits.flush();
	bits.ub(0, 1), bits.ub(0, 1), bits.ub(0, 5);
	bits.flush();
	bits.ub(1, 1), bits.ub(18, 5), bits.sb(0x10000, 18), bits.sb(0x8000, 18), bits.ub(0, 1), bits.ub(0, 5);
	bits.flush();
	// CXFORM with multipliers 256, 128, 0 and no offsets.
	bits.ub(0, 1), bits.ub(1, 1), bits.ub(10, 4), bits.sb(256, 10), bits.sb(128, 10), bits.sb(0, 10);
	bits.flush();
	bits.u8(1), bits.u8(2), bits.u8(3), bits.u8(4), bits.u8(5), bits.u8(6), bits.u8(7);
	Bytes b(std::string(bits.Bytes.begin(), bits.Bytes.end()));
	// Starts with other values, so the zeros must come from read().
	rect r(1, 2, 3, 4);
	r.read(&b.in);
	EXPECT_EQ(0.0f, r.m_x_min + r.m_x_max + r.m_y_min + r.m_y_max);
	matrix m;
	m.read(&b.in);
	EXPECT_EQ(1.0f, m.m_[0][0]);
	EXPECT_EQ(0.0f, m.m_[0][2]);
	m.read(&b.in);
	EXPECT_FLOAT_EQ(1.0f, m.m_[0][0]);
	EXPECT_FLOAT_EQ(0.5f, m.m_[1][1]);
	cxform c;
	c.read_rgb(&b.in);
	EXPECT_FLOAT_EQ(1.0f, c.m_[0][0]);
	// Multipliers are 8.8 fixed point: 128 / 256 = 0.5. The record has no alpha term, so alpha
	// keeps multiplier 1 and offset 0.
	EXPECT_FLOAT_EQ(0.5f, c.m_[1][0]);
	EXPECT_FLOAT_EQ(0.0f, c.m_[2][0]);
	EXPECT_FLOAT_EQ(1.0f, c.m_[3][0]);
	EXPECT_FLOAT_EQ(0.0f, c.m_[3][1]);
	rgba rgb, with_alpha;
	// The second argument decides the layout: with 22 three bytes are read (1, 2, 3) and alpha
	// becomes 255; with 32 four are read (4 to 7), so alpha is 7.
	rgb.read(&b.in, 22);
	with_alpha.read(&b.in, 32);
	EXPECT_EQ(255, rgb.m_a);
	EXPECT_EQ(7, with_alpha.m_a);
}

TEST(SwfGeometry, InverseTransformsAndClamps)
{
	matrix m;
	// x' = 2x + 20 inverts to x = 0.5x' - 10, and y' = 4y + 40 to y = 0.25y' - 10.
	m.m_[0][0] = 2, m.m_[1][1] = 4, m.m_[0][2] = 20, m.m_[1][2] = 40;
	matrix inv;
	inv.set_inverse(m);
	EXPECT_FLOAT_EQ(0.5f, inv.m_[0][0]);
	EXPECT_FLOAT_EQ(0.25f, inv.m_[1][1]);
	EXPECT_FLOAT_EQ(-10.0f, inv.m_[0][2]);
	EXPECT_FLOAT_EQ(-10.0f, inv.m_[1][2]);
	matrix singular;
	// With a zero determinant there is no inverse; the result is then unit scale with the
	// translation negated.
	singular.m_[0][0] = 0, singular.m_[1][1] = 0, singular.m_[0][2] = 20, singular.m_[1][2] = 40;
	inv.set_inverse(singular);
	EXPECT_EQ(1.0f, inv.m_[0][0]);
	EXPECT_EQ(-20.0f, inv.m_[0][2]);
	EXPECT_EQ(-40.0f, inv.m_[1][2]);

	cxform c;
	c.m_[0][0] = 2;
	c.m_[2][1] = -60;
	// Red is 200 * 2 = 400, cut to 255; blue is 50 - 60 = -10, cut to 0.
	const rgba out = c.transform(rgba(200, 100, 50, 255));
	EXPECT_EQ(255, out.m_r);
	EXPECT_EQ(0, out.m_b);
	c.m_[0][0] = 1.5f, c.m_[1][1] = -300;
	c.clamp();
	EXPECT_EQ(1.0f, c.m_[0][0]);
	EXPECT_EQ(-255.0f, c.m_[1][1]);

	rgba mid;
	mid.set_lerp(rgba(0, 0, 0, 0), rgba(255, 255, 255, 255), 0.5f);
	// Halfway is 127.5, which rounds up instead of being truncated.
	EXPECT_EQ(128, mid.m_r);
	// 0 and -0 compare equal as floats but differ in the sign bit, and the bits are what counts
	// here.
	EXPECT_FALSE(point(0, 0).bitwise_equal(point(-0.0f, 0)));

	// A quarter turn takes (x, y) to (-y, x), so x from 0 to 20 and y from 0 to 10 become x from
	// -10 to 0 and y from 0 to 20.
	rect r(0, 20, 0, 10);
	matrix rot;
	rot.set_scale_rotation(1, 1, 3.14159265f / 2);
	rot.transform(&r);
	EXPECT_NEAR(-10.0f, r.m_x_min, 1e-3);
	EXPECT_NEAR(20.0f, r.m_y_max, 1e-3);
}
