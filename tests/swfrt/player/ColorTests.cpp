// The Color class: tinting a display object through its colour multipliers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_c_function.h"
#include "swfrt/player/as_color.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;
using test::member;

// Every test gets a fresh stage holding one clip. The helpers construct Color and call its methods
// as a script would, and the result is then read from the clip's own colour transform.
class ColorClass : public ::testing::Test
{
protected:
	test::Stage m_stage;
	// Initialised from m_stage, so it must stay declared after it. This is a plain pointer that
	// does not keep the clip alive.
	character* m_clip = m_stage.addClip(m_stage.movie.get_ptr(), "clip");

	as_value makeColor(const std::vector<as_value>& args)
	{
		return test::constructGlobal(m_stage.p.get_ptr(), "Color", args);
	}
	as_value call(const as_value& color, const char* method, const std::vector<as_value>& args)
	{
		return test::callMember(color.to_object(), method, args, m_stage.p.get_ptr());
	}
	// Gives the four multipliers in the order red, green, blue, alpha. std::to_string prints six
	// decimals and substr keeps five characters, so values are cut and not rounded: 128 / 255
	// would read "0.501".
	std::string multipliers() const
	{
		const cxform& cx = m_clip->get_cxform();
		std::string out;
		for (int i = 0; i < 4; ++i)
			out += (i ? " " : "") + std::to_string(cx.m_[i][0]).substr(0, 5);
		return out;
	}
};

TEST_F(ColorClass, EveryByteComesBackThroughSetAndGetRGB)
{
	const as_value color = makeColor({as_value(m_clip)});
	ASSERT_TRUE(cast_to<as_color>(color.to_object()));
	for (int b = 0; b < 256; ++b)
	{
		// Each channel passes through all 256 values as b does, and the three differ in their
		// order, so swapped channels would show. For b = 1 they are 1, 254 and 91.
		const int rgb = b << 16 | (255 - b) << 8 | (b ^ 0x5A);
		EXPECT_TRUE(call(color, "setRGB", {as_value(rgb)}).is_undefined());
		EXPECT_EQ(rgb, call(color, "getRGB", {}).to_number()) << b;
	}
	// Divided by 255 these bytes are exactly 0.2, 0.4 and 0.6, which ties the byte scale to the
	// multipliers and not just to getRGB.
	call(color, "setRGB", {as_value(51 << 16 | 102 << 8 | 153)});
	EXPECT_EQ("0.200 0.400 0.600 1.000", multipliers());
}

TEST_F(ColorClass, SetRGBChangesTheColourMultipliersOnly)
{
	// The offsets become 10, 20, 30 and 40 and alpha 0.5, all different from the identity, so a
	// setRGB that replaced the whole transform would be caught.
	cxform cx;
	for (int i = 0; i < 4; ++i)
		cx.m_[i][1] = 10.0f * (i + 1);
	cx.m_[3][0] = 0.5f;
	m_clip->set_cxform(cx);
	const as_value color = makeColor({as_value(m_clip)});
	call(color, "setRGB", {as_value(0xFF0000)});
	EXPECT_EQ("1.000 0.000 0.000 0.500", multipliers());
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(10.0f * (i + 1), m_clip->get_cxform().m_[i][1]) << "offset " << i;

	call(color, "setRGB", {as_value(-1)});
	EXPECT_EQ("1.000 1.000 1.000 0.500", multipliers()) << "all 32 bits set";
	// NaN converts to the colour 0, which blackens the clip while alpha stays at 0.5.
	call(color, "setRGB", {as_value(std::nan(""))});
	EXPECT_EQ("0.000 0.000 0.000 0.500", multipliers());
	call(color, "setRGB", {});
	EXPECT_EQ("0.000 0.000 0.000 0.500", multipliers()) << "no argument, no change";
}

TEST_F(ColorClass, ChannelBytesKeepTheLowEightBitsOfTheCeiling)
{
	cxform cx;
	// Red 2.0 gives 510, whose low eight bits are 254. Green 0.5 gives 127.5, which rounds up to
	// 128. The negative blue reads back as 0, although the low bits of -255 would be 1.
	cx.m_[0][0] = 2.0f;
	cx.m_[1][0] = 0.5f;
	cx.m_[2][0] = -1.0f;
	m_clip->set_cxform(cx);
	const as_value color = makeColor({as_value(m_clip)});
	EXPECT_EQ(254 << 16 | 128 << 8 | 0, call(color, "getRGB", {}).to_number());
}

TEST_F(ColorClass, GetTransformGivesPercentAndByteOfEachChannel)
{
	const as_value color = makeColor({as_value(m_clip)});
	as_value t = call(color, "getTransform", {});
	ASSERT_TRUE(t.to_object());
	for (const char* name : {"ra", "ga", "ba", "aa"})
		EXPECT_EQ("number:100", describe(member(t.to_object(), name))) << name;
	for (const char* name : {"rb", "gb", "bb", "ab"})
		EXPECT_EQ("number:255", describe(member(t.to_object(), name))) << name;

	call(color, "setRGB", {as_value(128 << 16)});
	t = call(color, "getTransform", {});
	// The exact comparison pins single precision: 128 / 255 * 100 is 50.19608306... as a float
	// widened to double, but 50.19607843... when worked out in double.
	EXPECT_EQ(50.196083068847656, member(t.to_object(), "ra").to_number());
	EXPECT_EQ(128, member(t.to_object(), "rb").to_number());
	EXPECT_EQ(0, member(t.to_object(), "ga").to_number());

	// Ordinary members, in the order ra, rb, ga, gb, ba, bb, aa, ab.
	as_environment env(m_stage.p.get_ptr());
	// enumerate leaves the member names on the stack of env, which starts empty, so popping until
	// it is empty collects them all. Sorting makes the check independent of their order.
	t.to_object()->enumerate(&env);
	std::vector<std::string> names;
	while (env.stack_size() > 0)
		names.push_back(env.pop().to_string());
	std::sort(names.begin(), names.end());
	EXPECT_EQ((std::vector<std::string>{"aa", "ab", "ba", "bb", "ga", "gb", "ra", "rb"}), names);
}

TEST_F(ColorClass, SetTransformBuildsOnTheSnapshot)
{
	cxform cx;
	// These values are the base that setTransform works from later: red 0.8, green 0.6, blue and
	// alpha 1, with a red offset of 7 that must survive.
	cx.m_[0][0] = 0.8f;
	cx.m_[1][0] = 0.6f;
	cx.m_[0][1] = 7.0f;
	m_clip->set_cxform(cx);
	const as_value color = makeColor({as_value(m_clip)});
	call(color, "setRGB", {as_value(0x0000FF)});
	EXPECT_EQ("0.000 0.000 1.000 1.000", multipliers());

	smart_ptr<as_object> half = test::makeObject(m_stage.p.get_ptr());
	// The percent scales the snapshot's red, 0.8 * 50 / 100 = 0.4. Green returns to 0.6 although
	// setRGB had just made it 0.
	half->set_member("ra", as_value(50));
	call(color, "setTransform", {as_value(half.get_ptr())});
	EXPECT_EQ("0.400 0.600 1.000 1.000", multipliers()) << "red halved, the rest the snapshot's";
	EXPECT_EQ(7.0f, m_clip->get_cxform().m_[0][1]);

	smart_ptr<as_object> byte = test::makeObject(m_stage.p.get_ptr());
	// A byte replaces the multiplier instead of scaling it: 51 / 255 = 0.2, not 0.2 * 0.8. The
	// earlier 50 percent does not carry over either.
	byte->set_member("rb", as_value(51));
	call(color, "setTransform", {as_value(byte.get_ptr())});
	EXPECT_EQ("0.200 0.600 1.000 1.000", multipliers());

	byte->set_member("ra", as_value(25));
	byte->set_member("aa", as_value(std::nan("")));
	call(color, "setTransform", {as_value(byte.get_ptr())});
	EXPECT_EQ("0.200 0.600 1.000 0.000", multipliers()) << "the percent wins over the byte; NaN gives 0";

	call(color, "setRGB", {as_value(0x123456)});
	// An object naming no channel puts each one back to the snapshot, so the colour set just
	// before is lost.
	smart_ptr<as_object> empty = test::makeObject(m_stage.p.get_ptr());
	call(color, "setTransform", {as_value(empty.get_ptr())});
	EXPECT_EQ("0.800 0.600 1.000 1.000", multipliers()) << "the colour transform the clip had at first";
	call(color, "setTransform", {as_value(5)});
	call(color, "setTransform", {});
	EXPECT_EQ("0.800 0.600 1.000 1.000", multipliers());
}

// The constructor wants exactly one argument and it must be a display object. A path string is not
// resolved to a clip, and a second argument spoils an otherwise good call.
TEST_F(ColorClass, OnlyOneDisplayObjectMakesAColor)
{
	EXPECT_TRUE(makeColor({}).is_undefined());
	EXPECT_TRUE(makeColor({as_value("_root")}).is_undefined());
	EXPECT_TRUE(makeColor({as_value(5)}).is_undefined());
	EXPECT_TRUE(makeColor({as_value(m_clip), as_value(m_clip)}).is_undefined());
	smart_ptr<as_object> plain = test::makeObject(m_stage.p.get_ptr());
	EXPECT_TRUE(makeColor({as_value(plain.get_ptr())}).is_undefined());

	as_object* color = makeColor({as_value(m_clip)}).to_object();
	ASSERT_TRUE(color);
	EXPECT_TRUE(color->is(17) && color->is(0) && !color->is(18));
	as_value ctor;
	ASSERT_TRUE(color->get_ctor(&ctor));
	// Comparing the native function pointer shows that the object's constructor is the built-in
	// one.
	EXPECT_EQ(as_global_color_ctor, cast_to<as_c_function>(ctor.to_function())->m_func);
}

TEST_F(ColorClass, AColorOfARemovedClipDoesNothing)
{
	const as_value color = makeColor({as_value(m_clip)});
	ASSERT_TRUE(cast_to<as_color>(color.to_object()));
	// Clearing the member and then the heap destroys the clip while the Color still exists. The
	// null target at the end shows that a Color does not keep its clip alive.
	m_stage.movie->set_member("clip", as_value());
	m_stage.p->clear_heap();
	// The pointer now dangles, so it is cleared to keep later code from using it.
	m_clip = nullptr;

	smart_ptr<as_object> half = test::makeObject(m_stage.p.get_ptr());
	half->set_member("ra", as_value(50));
	EXPECT_TRUE(call(color, "setRGB", {as_value(0xFF)}).is_undefined());
	EXPECT_TRUE(call(color, "getRGB", {}).is_undefined());
	EXPECT_TRUE(call(color, "getTransform", {}).is_undefined());
	EXPECT_TRUE(call(color, "setTransform", {as_value(half.get_ptr())}).is_undefined());
	EXPECT_EQ(nullptr, cast_to<as_color>(color.to_object())->get_target());
}

} // namespace
} // namespace swfrt
