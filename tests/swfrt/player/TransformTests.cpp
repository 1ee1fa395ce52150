// flash.geom.Transform and ColorTransform: reading and changing a display object's transforms.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_color_transform.h"
#include "swfrt/player/as_matrix.h"
#include "swfrt/player/as_transform.h"
#include "swfrt/player/sprite_instance.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;
using test::member;

//! A clip "parent" on the root holding a clip "clip".
const char* const k_nested_clips = "movie fws\nsprite id 1\nshow\nendsprite\n"
								   "sprite id 2\nplace2 depth 1 id 1 name clip\nshow\nendsprite\n"
								   "place2 depth 1 id 2 name parent\nshow\nend\n";

class TransformClass : public ::testing::Test
{
protected:
	// Must stay the first member: the two pointers below are looked up in it during
	// initialisation. They are raw pointers and do not keep the clips alive.
	test::LoadedMovie m_movie{"transform_nested_clips", k_nested_clips};
	character* m_parent = m_movie.find("parent");
	character* m_clip = m_movie.find("parent.clip");

	void SetUp() override { ASSERT_TRUE(m_parent && m_clip); }
	as_value make(const char* cls, const std::vector<as_value>& args)
	{
		return test::constructGlobal(m_movie.p.get_ptr(), std::string("flash.geom.") + cls, args);
	}
	as_value call(const as_value& obj, const char* method, const std::vector<as_value>& args)
	{
		return test::callMember(obj.to_object(), method, args, m_movie.p.get_ptr());
	}
	static const cxform& colors(const as_value& v)
	{
		// Stands in when the value is of another kind, so that a check fails on its numbers
		// instead of through a null pointer. It is static because a reference to it is returned.
		static const cxform none;
		const as_color_transform* ct = cast_to<as_color_transform>(v.to_object());
		return ct ? ct->get_cxform() : none;
	}
	static const matrix& entries(const as_value& v)
	{
		// The same fallback for matrices, static for the same reason.
		static const matrix none;
		const as_matrix* m = cast_to<as_matrix>(v.to_object());
		return m ? m->get_matrix() : none;
	}
};

//! The eight channel values in hundredths, multipliers first: "r g b a / r g b a".
std::string cxformChannels(const cxform& cx)
{
	// Slot 0 holds the multipliers and slot 1 the offsets. Rounding to hundredths gives whole
	// numbers that compare exactly: a multiplier of 0.5 prints as 50, an offset of 20 as 2000. The
	// separator is a blank inside a group, a slash after the fourth multiplier and nothing after
	// the last offset.
	std::string out;
	for (int slot = 0; slot < 2; ++slot)
		for (int i = 0; i < 4; ++i)
			out += std::to_string(static_cast<int>(std::lround(cx.m_[i][slot] * 100)))
				+ (i < 3       ? " "
						: slot ? ""
							   : " / ");
	return out;
}

TEST_F(TransformClass, AMatrixReadChangesNothingUntilItIsAssignedBack)
{
	const as_value t = make("Transform", {as_value(m_clip)});
	ASSERT_TRUE(cast_to<as_transform>(t.to_object()));
	const as_value m = member(t.to_object(), "matrix");
	ASSERT_TRUE(cast_to<as_matrix>(m.to_object()));
	// This moves only the matrix object that the transform handed out; the clip's own entry
	// [0][2], the horizontal shift, is still 0.
	call(m, "translate", {as_value(100), as_value(0)});
	EXPECT_EQ(0, m_clip->get_matrix().m_[0][2]);

	// Assigning writes the entries through to the clip, and the transform keeps m as its member.
	// The later translate by 5 therefore changes m but leaves the clip at 100.
	t.to_object()->set_member("matrix", m);
	EXPECT_EQ(100, m_clip->get_matrix().m_[0][2]);
	call(m, "translate", {as_value(5), as_value(0)});
	EXPECT_EQ(100, m_clip->get_matrix().m_[0][2]) << "the assignment copied the matrix";
	EXPECT_EQ(m.to_object(), member(t.to_object(), "MATRIX").to_object()) << "names match in any case";
}

TEST_F(TransformClass, AClipsTransformMemberIsOneObjectReadAfreshAndAssignable)
{
	sprite_instance* clip = cast_to<sprite_instance>(m_clip);
	ASSERT_TRUE(clip);
	const as_value first = member(clip, "transform");
	ASSERT_TRUE(cast_to<as_transform>(first.to_object()));
	matrix moved;
	moved.m_[0][2] = 60;
	// The clip moves after the first read, so the 60 seen below can only come from the transform
	// being filled again by the second read, although the object is the same.
	clip->set_matrix(moved);
	const as_value second = member(clip, "transform");
	EXPECT_EQ(first.to_object(), second.to_object());
	EXPECT_EQ(60, entries(member(second.to_object(), "matrix")).m_[0][2]) << "initialised on every read";

	const as_value other = make("Transform", {as_value(m_parent)});
	// The last two arguments, 7 and 9, are the translation, held in entries [0][2] and [1][2].
	const as_value shifted = make("Matrix", {as_value(1), as_value(0), as_value(0), as_value(1), as_value(7), as_value(9)});
	other.to_object()->set_member("matrix", shifted);
	// The assigned transform targets the parent. Its matrix is copied to the clip, which is why
	// the clip's entries are compared with those of shifted.
	clip->set_member("transform", other);
	EXPECT_EQ(entries(shifted).m_[0][2], clip->get_matrix().m_[0][2]);
	EXPECT_EQ(entries(shifted).m_[1][2], clip->get_matrix().m_[1][2]);
}

TEST_F(TransformClass, WritesOfTheWrongKindAndOfConcatenatedMembersAreIgnored)
{
	matrix moved;
	moved.m_[0][2] = 40;
	// The parent is moved before the transform is made, so the 40 is part of the concatenated
	// matrix captured at that moment.
	m_parent->set_matrix(moved);
	const as_value t = make("Transform", {as_value(m_clip)});
	const as_value held = member(t.to_object(), "matrix");
	// set_member still reports true for a Point, so only the unchanged matrix object shows that
	// the write was ignored.
	EXPECT_TRUE(t.to_object()->set_member("matrix", make("Point", {})));
	EXPECT_EQ(held.to_object(), member(t.to_object(), "matrix").to_object());
	t.to_object()->set_member("colorTransform", make("Matrix", {}));
	EXPECT_TRUE(cast_to<as_color_transform>(member(t.to_object(), "colorTransform").to_object()));

	const as_value world = member(t.to_object(), "concatenatedMatrix");
	EXPECT_EQ(40, entries(world).m_[0][2]);
	t.to_object()->set_member("concatenatedMatrix", make("Matrix", {as_value(9)}));
	t.to_object()->set_member("concatenatedColorTransform", make("ColorTransform", {}));
	EXPECT_EQ(world.to_object(), member(t.to_object(), "concatenatedMatrix").to_object());
	// Resetting the parent does not reach the captured matrix. It stays at 40 until init() reads
	// the world matrix again and gives 0.
	m_parent->set_matrix(matrix::identity);
	EXPECT_EQ(40, entries(member(t.to_object(), "concatenatedMatrix")).m_[0][2]) << "captured at the last init";
	cast_to<as_transform>(t.to_object())->init();
	EXPECT_EQ(0, entries(member(t.to_object(), "concatenatedMatrix")).m_[0][2]);
}

TEST_F(TransformClass, TheWorldColourTransformIsReadFresh)
{
	// The transform is made before either tint is set, so its own colorTransform still shows the
	// defaults, while the concatenated one is worked out when it is read.
	const as_value t = make("Transform", {as_value(m_clip)});
	cxform tint;
	tint.m_[0][0] = 0.5f;
	tint.m_[1][1] = 20.0f;
	m_parent->set_cxform(tint);
	cxform own;
	own.m_[0][0] = 0.5f;
	own.m_[1][1] = 10.0f;
	m_clip->set_cxform(own);
	// The red multipliers combine to 0.5 * 0.5 = 0.25, printed as 25. The clip's green offset
	// passes through the parent's multiplier of 1 and gains the parent's offset, 10 * 1 + 20 = 30,
	// printed as 3000.
	EXPECT_EQ(
		"25 100 100 100 / 0 3000 0 0", cxformChannels(colors(member(t.to_object(), "concatenatedColorTransform"))));
	EXPECT_EQ("100 100 100 100 / 0 0 0 0", cxformChannels(colors(member(t.to_object(), "colorTransform"))))
		<< "the own colour transform as it was at the last init";
}

TEST_F(TransformClass, AssigningAColorTransformTintsTheTarget)
{
	const as_value t = make("Transform", {as_value(m_clip)});
	// Four multipliers come first, so the fifth argument, 10, is the red offset and prints as
	// 1000.
	const as_value ct = make("ColorTransform", {as_value(0.5), as_value(1), as_value(1), as_value(1), as_value(10)});
	t.to_object()->set_member("colortransform", ct);
	EXPECT_EQ("50 100 100 100 / 1000 0 0 0", cxformChannels(m_clip->get_cxform()));
	// The clip received a copy of the channels, so changing the object afterwards does not alter
	// its tint.
	ct.to_object()->set_member("redOffset", as_value(0));
	EXPECT_EQ("50 100 100 100 / 1000 0 0 0", cxformChannels(m_clip->get_cxform()));
}

TEST_F(TransformClass, OnlyADisplayObjectMakesATransform)
{
	// One argument of the wrong kind gives null, while a wrong number of arguments, none or two,
	// gives undefined even when both are clips.
	EXPECT_EQ("null:null", describe(make("Transform", {as_value(5)})));
	EXPECT_EQ("null:null", describe(make("Transform", {make("Point", {})})));
	EXPECT_TRUE(make("Transform", {}).is_undefined());
	EXPECT_TRUE(make("Transform", {as_value(m_clip), as_value(m_clip)}).is_undefined());
	as_object* t = make("Transform", {as_value(m_clip)}).to_object();
	EXPECT_TRUE(t->is(27) && t->is(0) && !t->is(28));
}

TEST_F(TransformClass, ATransformOfARemovedClipKeepsWhatItHolds)
{
	const as_value t = make("Transform", {as_value(m_clip)});
	const as_value held = member(t.to_object(), "concatenatedColorTransform");
	// The clip is first taken off its parent, then the player is told to drop what is no longer
	// used. After that m_clip may not be used, so it is cleared.
	cast_to<sprite_instance>(m_parent)->remove_display_object(m_clip);
	m_movie.p->clear_heap();
	m_movie.p->clear_unused_instances();
	m_clip = nullptr;
	// With its target gone, init() has nothing to read and must leave the held objects in place. A
	// matrix assigned later is still kept by the transform itself.
	cast_to<as_transform>(t.to_object())->init();
	EXPECT_EQ(held.to_object(), member(t.to_object(), "concatenatedColorTransform").to_object());
	const as_value m = make("Matrix", {as_value(3)});
	t.to_object()->set_member("matrix", m);
	EXPECT_EQ(m.to_object(), member(t.to_object(), "matrix").to_object());
}

TEST(ColorTransformClass, ArgumentsFillMultipliersThenOffsets)
{
	smart_ptr<player> p = test::makePlayer();
	auto make = [&](const std::vector<as_value>& args)
	{
		return cxformChannels(cast_to<as_color_transform>(
			test::constructGlobal(p.get_ptr(), "flash.geom.ColorTransform", args).to_object())
								  ->get_cxform());
	};
	EXPECT_EQ("100 100 100 100 / 0 0 0 0", make({}));
	EXPECT_EQ("50 25 100 100 / 0 0 0 0", make({as_value(0.5), as_value(0.25)}));
	std::vector<as_value> eight;
	// Eight different values show the order: 1 to 4 land in the multipliers and 5 to 8 in the
	// offsets. A ninth argument discards them all and leaves the defaults, and a NaN is stored as
	// 0.
	for (int i = 1; i <= 8; ++i)
		eight.push_back(as_value(i));
	EXPECT_EQ("100 200 300 400 / 500 600 700 800", make(eight));
	eight.push_back(as_value(9));
	EXPECT_EQ("100 100 100 100 / 0 0 0 0", make(eight)) << "nine arguments are all ignored";
	EXPECT_EQ("0 100 100 100 / 0 0 0 0", make({as_value(std::nan(""))}));
}

TEST(ColorTransformClass, MembersReadAndWriteTheChannelsInAnyCase)
{
	smart_ptr<player> p = test::makePlayer();
	const as_value v = test::constructGlobal(p.get_ptr(), "flash.geom.ColorTransform", {});
	as_object* ct = v.to_object();
	const char* const names[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier", "redOffset",
		"greenOffset", "blueOffset", "alphaOffset"};
	// Adding 0.5 gives each channel its own value, one that a float holds exactly: redOffset, at
	// index 4, gets 4.5 and prints as 450.
	for (int i = 0; i < 8; ++i)
		ct->set_member(names[i], as_value(i + 0.5));
	EXPECT_EQ("50 150 250 350 / 450 550 650 750", cxformChannels(cast_to<as_color_transform>(ct)->get_cxform()));
	EXPECT_EQ(0.5, member(ct, "redmultiplier").to_number());
	EXPECT_EQ(7.5, member(ct, "ALPHAOFFSET").to_number());
	ct->set_member("greenOffset", as_value(std::nan("")));
	EXPECT_EQ("number:0", describe(member(ct, "greenOffset")));

	// A name that is no channel is kept as an ordinary member.
	ct->set_member("other", as_value(3));
	EXPECT_EQ("number:3", describe(member(ct, "other")));
	EXPECT_TRUE(ct->is(28) && ct->is(0) && !ct->is(27));
}

TEST(ColorTransformClass, RgbSetsTheOffsetsAndZeroesTheMultipliers)
{
	smart_ptr<player> p = test::makePlayer();
	const as_value v = test::constructGlobal(p.get_ptr(), "flash.geom.ColorTransform", {as_value(0.5)});
	as_object* ct = v.to_object();
	// 16744448 is 0xFF8000: red 255, green 128 and blue 0. The alpha offset becomes 255 although
	// the number's top byte is 0.
	ct->set_member("rgb", as_value(16744448));
	EXPECT_EQ("0 0 0 0 / 25500 12800 0 25500", cxformChannels(cast_to<as_color_transform>(ct)->get_cxform()));
	// Starts as 5 so that the undefined found afterwards must have been written by get_member,
	// which also reports the name as known.
	as_value rgb(5);
	EXPECT_TRUE(ct->get_member("RGB", &rgb));
	EXPECT_TRUE(rgb.is_undefined()) << "written only";
	ct->set_member("rgb", as_value(-1));
	EXPECT_EQ("0 0 0 0 / 25500 25500 25500 25500", cxformChannels(cast_to<as_color_transform>(ct)->get_cxform()));
	// The whole name has to match: "rgbx" begins like "rgb" but is not taken for it.
	EXPECT_EQ(CT_OTHER, get_color_transform_member("rgbx"));
	EXPECT_EQ(CT_ALPHA_OFFSET, get_color_transform_member("alphaoffset"));
}

} // namespace
} // namespace swfrt
