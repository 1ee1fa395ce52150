// The flash package: flash.geom's Point and Matrix, and flash.Events.MouseEvent.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_matrix.h"
#include "swfrt/player/as_mouse_event.h"
#include "swfrt/player/as_point.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::callMember;
using test::constructGlobal;
using test::describe;
using test::member;

// Checks the script classes Point, Matrix and MouseEvent by calling them as a script would. The
// fixture holds a player; make() constructs through the global flash.geom path, call() invokes a
// member, and entries() and xy() turn results into values that can be compared. Wrong operands are
// expected to give undefined and change nothing. The last test runs real action scripts on a Stage
// instead, which covers path lookup and the order of arguments on the stack.
class FlashGeom : public ::testing::Test
{
protected:
	// The test framework builds a new fixture for each test, so no test sees objects or globals
	// changed by another.
	smart_ptr<player> m_player = test::makePlayer();

	as_value make(const char* cls, const std::vector<as_value>& args)
	{
		return constructGlobal(m_player.get_ptr(), std::string("flash.geom.") + cls, args);
	}
	as_value call(const as_value& obj, const char* method, const std::vector<as_value>& args)
	{
		return callMember(obj.to_object(), method, args, m_player.get_ptr());
	}
	// A value that is not an as_matrix gives a default matrix instead of a failure.
	static matrix entries(const as_value& v)
	{
		const as_matrix* m = cast_to<as_matrix>(v.to_object());
		return m ? m->get_matrix() : matrix();
	}
	// The type is part of the text, as in "number:3,number:4", so an undefined or string
	// coordinate does not pass for a number.
	static std::string xy(const as_value& v)
	{
		return describe(member(v.to_object(), "x")) + "," + describe(member(v.to_object(), "y"));
	}
};

//! The six entries row by row, to three decimals; -0 prints as 0.
std::string matrixRows(const matrix& m)
{
	// Five characters are kept for each entry, so larger or negative values show fewer decimals:
	// 10 prints as 10.00 and -3 as -3.00.
	std::string out;
	for (int r = 0; r < 2; ++r)
		for (int c = 0; c < 3; ++c)
			out += (out.empty() ? "" : " ") + std::to_string(m.m_[r][c] + 0.0).substr(0, 5);
	return out;
}

TEST_F(FlashGeom, PointsTakeTwoArgumentsOrNone)
{
	// One or three arguments are not taken in part: the point stays at 0,0.
	EXPECT_EQ("number:0,number:0", xy(make("Point", {as_value(3)})));
	EXPECT_EQ("number:0,number:0", xy(make("Point", {as_value(1), as_value(2), as_value(3)})));
	const as_value p = make("Point", {as_value(3), as_value(4)});
	ASSERT_TRUE(cast_to<as_point>(p.to_object()));
	EXPECT_EQ("number:3,number:4", xy(p));
	// The length is worked out from the coordinates: the root of 9 + 16 is 5.
	EXPECT_EQ(5, member(p.to_object(), "length").to_number());

	// "length" written goes to the plain members and never reads back.
	p.to_object()->set_member("length", as_value(99));
	EXPECT_EQ(5, member(p.to_object(), "LENGTH").to_number());
	p.to_object()->set_member("X", as_value(0.1));
	// 0.1 has no exact binary form, so the float read back as a double differs from the double
	// 0.1; the expected value takes the same detour.
	EXPECT_EQ(static_cast<double>(0.1f), member(p.to_object(), "x").to_number()) << "stored as a float";
	p.to_object()->set_member("other", as_value("kept"));
	EXPECT_EQ("string:kept", describe(member(p.to_object(), "other")));
}

TEST_F(FlashGeom, PointArithmeticNeedsAPoint)
{
	const as_value a = make("Point", {as_value(3), as_value(4)});
	const as_value b = make("Point", {as_value(1), as_value(10)});
	EXPECT_EQ("number:4,number:14", xy(call(a, "add", {b})));
	EXPECT_EQ("number:2,number:-6", xy(call(a, "subtract", {b})));
	EXPECT_EQ("number:3,number:4", xy(a)) << "the operands are not changed";
	EXPECT_TRUE(call(a, "add", {}).is_undefined());
	EXPECT_TRUE(call(a, "add", {make("Matrix", {})}).is_undefined());
	EXPECT_TRUE(call(a, "subtract", {as_value(5)}).is_undefined());
	// The native function is called with a Matrix as its this object, which shows that it checks
	// the receiver as well as the argument.
	EXPECT_TRUE(test::callNative(as_point_add, make("Matrix", {}).to_object(), {b}, m_player.get_ptr()).is_undefined());
}

TEST_F(FlashGeom, NormalizeScalesToTheLengthGiven)
{
	const as_value p = make("Point", {as_value(3), as_value(4)});
	// The point has length 5, so normalising to 10 doubles both coordinates. The result is written
	// into the point and the call returns undefined.
	EXPECT_TRUE(call(p, "normalize", {as_value(10)}).is_undefined());
	EXPECT_EQ("number:6,number:8", xy(p));
	call(p, "normalize", {as_value(0)});
	EXPECT_EQ("number:6,number:8", xy(p)) << "normalising to 0 leaves the point";
	call(p, "normalize", {});
	EXPECT_EQ("number:6,number:8", xy(p));

	const as_value zero = make("Point", {as_value(0), as_value(0)});
	// A point of length 0 has no direction to scale, and dividing by that length makes both
	// coordinates NaN.
	call(zero, "normalize", {as_value(1)});
	EXPECT_TRUE(std::isnan(member(zero.to_object(), "x").to_number()));
	EXPECT_TRUE(std::isnan(member(zero.to_object(), "y").to_number()));
}

TEST_F(FlashGeom, MatrixArgumentsFillTheEntriesInTheirPinnedOrder)
{
	EXPECT_EQ("1.000 0.000 0.000 0.000 1.000 0.000", matrixRows(entries(make("Matrix", {}))));
	// A missing argument keeps its identity value, so a single 2 changes the first entry alone.
	EXPECT_EQ("2.000 0.000 0.000 0.000 1.000 0.000", matrixRows(entries(make("Matrix", {as_value(2)}))));
	const as_value m = make("Matrix", {as_value(1), as_value(2), as_value(3), as_value(4), as_value(5), as_value(6)});
	// The fifth and sixth arguments are the translation and end up in the third column, so the
	// rows read 1 2 5 and 3 4 6.
	EXPECT_EQ("1.000 2.000 5.000 3.000 4.000 6.000", matrixRows(entries(m)));
	EXPECT_EQ(matrixRows(entries(m)),
		matrixRows(entries(make("Matrix",
			{as_value(1), as_value(2), as_value(3), as_value(4), as_value(5), as_value(6), as_value(7), as_value(8)}))))
		<< "arguments after the sixth are ignored";
	// x is 1 + 2 + 5 = 8 and y is 3 + 4 + 6 = 13.
	EXPECT_EQ("number:8,number:13", xy(call(m, "transformPoint", {make("Point", {as_value(1), as_value(1)})})));

	const double inf = std::numeric_limits<double>::infinity();
	// Infinity and NaN both become 0, here in the first two entries.
	EXPECT_EQ("0.000 0.000 0.000 0.000 1.000 0.000",
		matrixRows(entries(make("Matrix", {as_value(inf), as_value(std::nan(""))}))))
		<< "arguments are made finite";
}

TEST_F(FlashGeom, ScaleAndTranslateComposeInCallOrder)
{
	const as_value a = make("Matrix", {});
	call(a, "scale", {as_value(2), as_value(2)});
	call(a, "translate", {as_value(10), as_value(0)});
	EXPECT_EQ("2.000 0.000 10.00 0.000 2.000 0.000", matrixRows(entries(a)));

	const as_value b = make("Matrix", {});
	call(b, "translate", {as_value(10), as_value(0)});
	// The scale applies to what is already in the matrix, so the earlier translation of 10 becomes
	// 20; in the other order above it stays 10.
	call(b, "scale", {as_value(2), as_value(2)});
	EXPECT_EQ("2.000 0.000 20.00 0.000 2.000 0.000", matrixRows(entries(b))) << "scale also scales the translation";

	// Too few arguments change nothing.
	call(b, "translate", {as_value(1)});
	call(b, "scale", {as_value(3)});
	call(b, "rotate", {});
	EXPECT_EQ("2.000 0.000 20.00 0.000 2.000 0.000", matrixRows(entries(b)));
}

TEST_F(FlashGeom, RotateTurnsAboutTheOrigin)
{
	const as_value m = make("Matrix", {});
	call(m, "rotate", {as_value(M_PI / 2)});
	// A quarter turn takes (1, 0) to (0, 1). The tolerance allows for the rounded sine and cosine.
	const as_value p = call(m, "transformPoint", {make("Point", {as_value(1), as_value(0)})});
	EXPECT_NEAR(0, member(p.to_object(), "x").to_number(), 1e-6);
	EXPECT_NEAR(1, member(p.to_object(), "y").to_number(), 1e-6);
}

TEST_F(FlashGeom, InvertConcatAndClone)
{
	const as_value singular =
		make("Matrix", {as_value(0), as_value(0), as_value(0), as_value(0), as_value(3), as_value(4)});
	call(singular, "invert", {});
	// A matrix with determinant 0 has no inverse; the result is the identity with the translation
	// negated, 3 and 4 giving -3 and -4.
	EXPECT_EQ("1.000 0.000 -3.00 0.000 1.000 -4.00", matrixRows(entries(singular))) << "det 0";

	const as_value m = make("Matrix", {as_value(2), as_value(0), as_value(0), as_value(4), as_value(10), as_value(20)});
	const as_value copy = call(m, "clone", {});
	ASSERT_NE(m.to_object(), copy.to_object());
	call(copy, "invert", {});
	// The scales become 1/2 and 1/4, and the translation -10 / 2 = -5 and -20 / 4 = -5.
	EXPECT_EQ("0.500 0.000 -5.00 0.000 0.250 -5.00", matrixRows(entries(copy)));
	EXPECT_EQ("2.000 0.000 10.00 0.000 4.000 20.00", matrixRows(entries(m))) << "the clone is its own matrix";

	// m x inverse applied to m: concat puts the argument last.
	call(m, "concat", {copy});
	EXPECT_EQ("1.000 0.000 0.000 0.000 1.000 0.000", matrixRows(entries(m)));
	EXPECT_EQ("0.500 0.000 -5.00 0.000 0.250 -5.00", matrixRows(entries(copy))) << "the argument is not changed";

	const as_value t = make("Matrix", {as_value(1), as_value(0), as_value(0), as_value(1), as_value(5), as_value(0)});
	const as_value s = make("Matrix", {as_value(2), as_value(0), as_value(0), as_value(2)});
	call(t, "concat", {s});
	// The argument is applied after the matrix itself, so the translation of 5 is doubled to 10;
	// the other order would leave it at 5.
	EXPECT_EQ("2.000 0.000 10.00 0.000 2.000 0.000", matrixRows(entries(t)));
}

TEST_F(FlashGeom, OverflowingProductsAreStoredAsZero)
{
	// 3e38 still fits a float, but ten times that does not. The product is stored as 0 instead of
	// infinity, and the other entries keep their values.
	const as_value m = make("Matrix", {as_value(3e38)});
	call(m, "scale", {as_value(10), as_value(1)});
	EXPECT_EQ("0.000 0.000 0.000 0.000 1.000 0.000", matrixRows(entries(m)));
}

TEST_F(FlashGeom, WrongOperandsLeaveEverythingUntouched)
{
	const as_value m = make("Matrix", {as_value(2)});
	EXPECT_TRUE(call(m, "concat", {make("Point", {})}).is_undefined());
	EXPECT_TRUE(call(m, "concat", {}).is_undefined());
	EXPECT_TRUE(call(m, "transformPoint", {make("Matrix", {})}).is_undefined());
	EXPECT_TRUE(call(m, "transformPoint", {}).is_undefined());
	EXPECT_EQ("2.000 0.000 0.000 0.000 1.000 0.000", matrixRows(entries(m)));
	const as_value point = make("Point", {as_value(1), as_value(2)});
	// Both matrix functions get a Point as their this object; they return undefined and leave it
	// as it was.
	EXPECT_TRUE(test::callNative(as_matrix_invert, point.to_object(), {}, m_player.get_ptr()).is_undefined());
	EXPECT_TRUE(test::callNative(as_matrix_clone, point.to_object(), {}, m_player.get_ptr()).is_undefined());
	EXPECT_EQ("number:1,number:2", xy(point));
}

TEST_F(FlashGeom, TypeQueriesAnswerTheirOwnIdAndPlainObject)
{
	as_object* point = make("Point", {}).to_object();
	as_object* m = make("Matrix", {}).to_object();
	// Each object answers to its own id and to 0, and not to the id of the other class tested with
	// it.
	EXPECT_TRUE(point->is(25) && point->is(0) && !point->is(26));
	EXPECT_TRUE(m->is(26) && m->is(0) && !m->is(25));
	as_object* events = test::globalPath(m_player.get_ptr(), "flash.Events").to_object();
	as_object* mouse = test::globalPath(m_player.get_ptr(), "flash.Events.MouseEvent").to_object();
	ASSERT_TRUE(events && mouse);
	EXPECT_TRUE(events->is(39) && events->is(0) && !events->is(40));
	EXPECT_TRUE(mouse->is(40) && mouse->is(0) && !mouse->is(39));
}

TEST(FlashPackage, ScriptsReachTheClickNameInAnyCase)
{
	test::Stage stage;
	const as_value click = test::runActions(stage, "click_name", test::pushPath("flash.Events.MouseEvent.CLICK"));
	EXPECT_EQ("string:click", describe(click));
	// Addresses are compared, so the script must receive the player's own string and not an equal
	// copy.
	EXPECT_EQ(stage.p->get_const_string("click"), &click.to_kx_string()) << "the player's interned string";
	EXPECT_EQ("string:click",
		describe(test::runActions(stage, "click_lower", test::pushPath("flash.events.mouseevent.click"))));

	// new flash.geom.Matrix(1, 2, 3, 4, 5, 6).transformPoint(new flash.geom.Point(1, 1)).y
	const std::string script = "Push 1 1 2\n" + test::pushPath("flash.geom") + "Push \"Point\"\nNewMethod\nPush 1\n"
		+ "Push 6 5 4 3 2 1 6\n" + test::pushPath("flash.geom") + "Push \"Matrix\"\nNewMethod\n"
		+ "Push \"transformPoint\"\nCallMethod\nPush \"y\"\nGetMember";
	// Arguments are pushed last to first, followed by their count: "6 5 4 3 2 1 6" is six
	// arguments starting with 1. The Point is built first and stays on the stack as the argument
	// of transformPoint, and y comes out as 3 + 4 + 6.
	EXPECT_EQ("number:13", describe(test::runActions(stage, "matrix_point", script)));
}

} // namespace
} // namespace swfrt
