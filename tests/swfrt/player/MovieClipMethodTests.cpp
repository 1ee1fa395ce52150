// The native methods of movie clips: depths, swaps, bounds, points and the drawing methods.
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/bitmap_character.h"
#include "swfrt/base/texture_substitution.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/drawing_api.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/CoreClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::callOn;

// Calls recorded by the pens, in call order. The factory is a plain function pointer and the
// player creates the pen, so a test has no pen object to ask and reads this list instead. It
// outlives a single test, which is why the fixture empties it first.
std::vector<std::string> s_pen_calls;

std::string penColor(const rgba& c)
{
	return std::to_string(c.m_r) + "," + std::to_string(c.m_g) + "," + std::to_string(c.m_b) + "," +
		std::to_string(c.m_a);
}

// With %g a whole number loses its decimals, so 20.0f is written "20" and the expected strings can
// stay short.
std::string penNumber(float f)
{
	char text[32];
	std::snprintf(text, sizeof(text), "%g", f);
	return text;
}

//! A pen that writes down what it is asked to draw.
class RecordingPen : public character_def, public drawing_api
{
public:
	// The pen is its own character definition: the same object takes the drawing calls and is
	// handed out as the thing to display.
	character_def* get_definition() override { return this; }
	void begin_fill(const rgba& c) override { s_pen_calls.push_back("fill " + penColor(c)); }
	void end_fill() override { s_pen_calls.push_back("end"); }
	void set_line_style(uint16_t width, const rgba& c) override
	{
		s_pen_calls.push_back("line " + std::to_string(width) + " " + penColor(c));
	}
	void clear_line_style() override { s_pen_calls.push_back("no line"); }
	void move_to(float x, float y) override { s_pen_calls.push_back("move " + penNumber(x) + "," + penNumber(y)); }
	void line_to(float x, float y) override { s_pen_calls.push_back("to " + penNumber(x) + "," + penNumber(y)); }
	void curve_to(float cx, float cy, float ax, float ay) override
	{
		s_pen_calls.push_back(
			"curve " + penNumber(cx) + "," + penNumber(cy) + " " + penNumber(ax) + "," + penNumber(ay));
	}
};

// Matches the factory signature of set_drawing_api_factory. Nothing in this test code deletes the
// pen.
drawing_api* makeRecordingPen(player*)
{
	return new (swf::MEMHINT_DEFAULT) RecordingPen();
}

// Clips a and b share the empty sprite 1, and b is shifted by 100 twips, which is 5 pixels. The
// Stop in the first frame keeps the playhead there, so only the gotos of a test move it. The label
// "second" belongs to the second of the three frames.
const std::string k_method_movie = "movie fws size 0,9600,0,6400 rate 30 frames 3\n"
								   "sprite id 1\nshow\nendsprite\n"
								   "place2 depth 1 id 1 name a\nplace2 depth 2 id 1 name b matrix 100,0\n"
								   "doaction\nStop\nendactions\nshow\nlabel second\nshow\nshow\nend\n";

// Runs native functions directly against a small loaded movie while a recording pen stands behind
// the drawing methods.
struct ClipMethods : public ::testing::Test
{
	test::LoadedMovie m{"clip_methods", k_method_movie};

	// The factory has to be in place before a drawing call asks for a canvas. The one frame run
	// here puts a and b on the display list, so the tests can find them at once.
	ClipMethods()
	{
		s_pen_calls.clear();
		set_drawing_api_factory(makeRecordingPen);
		m.frame();
	}
	// The factory is global, so it is taken back here; otherwise a later test in the same process
	// would still get recording pens.
	~ClipMethods() override { set_drawing_api_factory(nullptr); }

	// Goes straight to the native with the clip as its receiver, without looking up a member by
	// name. The environment is the root's, whichever clip is passed.
	as_value call(as_c_function_ptr fn, character* clip, const std::vector<as_value>& args)
	{
		return callOn(fn, as_value(clip), args, m.clip()->get_environment());
	}
};

// Depths seen by scripts start 16384 below the internal ones. Script depth 0 is stored as 16384,
// and a, placed by the timeline at 1, reads as 1 - 16384 = -16383.
TEST_F(ClipMethods, ScriptDepthsAreInternalDepthsLess16384)
{
	sprite_instance* host = cast_to<sprite_instance>(
		call(sprite_create_empty_movieclip, m.clip(), {as_value("host"), as_value(0)}).to_object());
	ASSERT_TRUE(host);
	EXPECT_EQ(16384, host->get_depth());
	EXPECT_EQ(0, call(sprite_get_depth, host, {}).to_number());
	// An empty clip offers 0 as its next depth; once "kid" sits at 0 the answer becomes 1.
	EXPECT_EQ(0, call(sprite_getnexthighestdepth, host, {}).to_number());
	call(sprite_create_empty_movieclip, host, {as_value("kid"), as_value(0)});
	EXPECT_EQ(1, call(sprite_getnexthighestdepth, host, {}).to_number());
	// The fractional depth 0.7 is cut to 0, where "kid" is.
	EXPECT_EQ("kid", std::string(cast_to<character>(call(sprite_instance_at_depth, host, {as_value(0.7)})
												.to_object())
										->get_name()
										.c_str()));
	EXPECT_TRUE(call(sprite_instance_at_depth, host, {}).to_object() == nullptr);
	EXPECT_EQ(-16383, call(sprite_get_depth, m.find("a"), {}).to_number()) << "timeline depths read negative";

	// Opened only now, so the comparison below sees just the messages of the two failing calls.
	test::LogLines log;
	EXPECT_TRUE(call(sprite_create_empty_movieclip, host, {as_value("x")}).is_undefined());
	// Five arguments where six are needed, so a message is logged and no field is made.
	EXPECT_TRUE(call(sprite_create_text_field, host, {as_value("t"), 1, 2, 3, 4}).to_object() == nullptr);
	EXPECT_EQ((std::vector<std::string>{"createEmptyMovieClip needs 2 args\n",
				  "createTextField: the number of arguments must be 6\n"}),
		log.lines());
}

// Checks the conversion from script units to pen units. Coordinates and widths are multiplied by
// 20, alpha is a percentage limited to 0..100 and scaled to 0..255, and a call with too few
// arguments draws nothing.
TEST_F(ClipMethods, DrawingArgumentsReachThePenInTwips)
{
	sprite_instance* a = m.find("a");
	const struct
	{
		as_c_function_ptr fn;
		std::vector<as_value> args;
		// The last pen call expected for the row; an empty text means the pen must not be called.
		// Alpha 50 gives 127 because 127.5 is cut. Width 300 is limited to 255, and 255 * 20 =
		// 5100; a NaN width ends at the same limit, while -4 becomes 0.
		const char* pen;
	} cases[] = {{sprite_begin_fill, {as_value(0xFF0000), as_value(50)}, "fill 255,0,0,127"},
		{sprite_begin_fill, {as_value(0xFF0000), as_value(150)}, "fill 255,0,0,255"},
		{sprite_begin_fill, {as_value(0x123456), as_value(-3)}, "fill 18,52,86,0"},
		{sprite_begin_fill, {}, "fill 0,0,0,255"}, {sprite_line_style, {as_value(300)}, "line 5100 0,0,0,255"},
		{sprite_line_style, {as_value(2), as_value(0x00FF00), as_value(50)}, "line 40 0,255,0,127"},
		{sprite_line_style, {as_value(std::nan("")), as_value(0x0000FF), as_value(500)}, "line 5100 0,0,255,255"},
		{sprite_line_style, {as_value(-4)}, "line 0 0,0,0,255"}, {sprite_line_style, {}, "no line"},
		{sprite_move_to, {as_value(1), as_value(2.5)}, "move 20,50"}, {sprite_line_to, {as_value(-1), as_value(0)}, "to -20,0"},
		{sprite_curve_to, {as_value(1), as_value(2), as_value(3), as_value(4)}, "curve 20,40 60,80"},
		{sprite_end_fill, {}, "end"}, {sprite_line_to, {as_value(1)}, ""}, {sprite_move_to, {}, ""},
		{sprite_curve_to, {as_value(1), as_value(2), as_value(3)}, ""}};
	for (const auto& c : cases)
	{
		// Emptied for each row, so a row that draws nothing can't pass or fail on the call of the
		// row before.
		s_pen_calls.clear();
		call(c.fn, a, c.args);
		// back() on an empty vector is undefined, hence the check for empty first.
		EXPECT_EQ(c.pen, s_pen_calls.empty() ? std::string() : s_pen_calls.back()) << c.pen;
	}
}

// Follows the life of the canvas in the display list. It has no name, so it shows as "16388:", one
// above the kid at 3 + 16384 = 16387.
TEST_F(ClipMethods, TheCanvasIsMadeOnceAboveTheChildren)
{
	sprite_instance* host = cast_to<sprite_instance>(
		call(sprite_create_empty_movieclip, m.clip(), {as_value("host"), as_value(10)}).to_object());
	call(sprite_create_empty_movieclip, host, {as_value("kid"), as_value(3)});
	// One argument is too few for a line, yet the canvas is created before that matters.
	call(sprite_line_to, host, {as_value(1)});
	EXPECT_EQ("16387:kid 16388:", test::displayList(host)) << "even a call that draws nothing makes the canvas";
	// A complete line reuses the canvas; a second one would show up as another entry in the list.
	call(sprite_line_to, host, {as_value(1), as_value(1)});
	EXPECT_EQ("16387:kid 16388:", test::displayList(host));
	// Clearing takes the canvas out of the display list instead of just emptying it.
	call(sprite_clear, host, {});
	EXPECT_EQ("16387:kid", test::displayList(host));
	// This clear finds no canvas. The end of a fill after it is enough to create a new one at the
	// same depth.
	call(sprite_clear, host, {});
	call(sprite_end_fill, host, {});
	EXPECT_EQ("16387:kid 16388:", test::displayList(host)) << "the next drawing call starts a new canvas";
}

// The first half swaps successfully and must log nothing; the second half makes five calls that
// are refused, each with its own message.
TEST_F(ClipMethods, SwapDepthsByNumberAndByClip)
{
	sprite_instance* a = m.find("a");
	sprite_instance* b = m.find("b");
	test::LogLines log;
	// -16383 + 16384 = 1 is the depth a already has, so nothing moves.
	call(sprite_swap_depths, a, {as_value(-16383)});
	EXPECT_EQ("1:a 2:b", test::displayList(m.clip()));
	// Depth 5 + 16384 = 16389 is free, so a simply moves there and leaves 1 empty.
	call(sprite_swap_depths, a, {as_value(5)});
	EXPECT_EQ("2:b 16389:a", test::displayList(m.clip()));
	// Given a clip, the two exchange depths: a takes 2 from b, and b takes 16389.
	call(sprite_swap_depths, a, {as_value(b)});
	EXPECT_EQ("2:a 16389:b", test::displayList(m.clip()));
	EXPECT_EQ(2, a->get_depth());
	EXPECT_EQ(16389, b->get_depth());
	// -16382 means internal depth 2, which is again a's own.
	call(sprite_swap_depths, a, {as_value(-16382)});
	EXPECT_EQ("2:a 16389:b", test::displayList(m.clip()));

	// The field occupies 16400, which is script depth 16. A text field is no movie clip to swap
	// with, so the next call is refused although the depth is taken.
	m.clip()->create_text_field("field", 16400, 0, 0, 10, 10);
	call(sprite_swap_depths, a, {as_value(16)});
	call(sprite_swap_depths, a, {as_value("x")});
	call(sprite_swap_depths, a, {});
	call(sprite_swap_depths, m.clip(), {as_value(3)});
	sprite_instance* nested = m.clip()->add_empty_movieclip("nested", 16500);
	sprite_instance* inner = nested->add_empty_movieclip("inner", 16384);
	// inner is a child of nested and a is a child of the root; depths only compare within one
	// parent.
	call(sprite_swap_depths, a, {as_value(inner)});
	// The messages come in the order of the calls. Because the log was opened before the first
	// swap, this also proves that the successful swaps were silent.
	EXPECT_EQ((std::vector<std::string>{"It is impossible to swap NULL character\n",
				  "swapDepths has received invalid arg\n", "swapDepths needs one arg\n",
				  "can't do _root.swapDepths\n", "MovieClips should have the same parent\n"}),
		log.lines());
	EXPECT_EQ(2, a->get_depth());
}

// Points are given in pixels and changed in place, in the object passed to the call.
TEST_F(ClipMethods, BoundsAndPointsInPixels)
{
	sprite_instance* b = m.find("b");
	smart_ptr<as_object> pt = test::makeObject(m.p.get_ptr());
	pt->set_member("x", as_value(1));
	pt->set_member("y", as_value(2));
	// x goes from 1 pixel to 20 twips, plus b's offset of 100 makes 120, which is 6 pixels. y has
	// no offset and stays 2.
	call(sprite_local_global, b, {as_value(pt.get_ptr())});
	EXPECT_EQ(6, test::member(pt.get_ptr(), "x").to_number()) << "b sits 100 twips right";
	EXPECT_EQ(2, test::member(pt.get_ptr(), "y").to_number());
	// The inverse brings 6 back to 1. The comparison allows float rounding, since the value has
	// passed through a matrix and its inverse.
	call(sprite_global_local, b, {as_value(pt.get_ptr())});
	EXPECT_FLOAT_EQ(1, test::member(pt.get_ptr(), "x").to_number());
	call(sprite_local_global, b, {as_value(pt.get_ptr()), as_value(1)});
	EXPECT_FLOAT_EQ(1, test::member(pt.get_ptr(), "x").to_number()) << "two arguments do nothing";
	// With neither x nor y set, both coordinates must read as NaN after the call.
	smart_ptr<as_object> empty = test::makeObject(m.p.get_ptr());
	call(sprite_local_global, b, {as_value(empty.get_ptr())});
	EXPECT_TRUE(std::isnan(test::member(empty.get_ptr(), "x").to_number()));
	EXPECT_TRUE(std::isnan(test::member(empty.get_ptr(), "y").to_number()));

	const as_value bounds = call(sprite_get_bounds, b, {});
	ASSERT_TRUE(bounds.to_object());
	// The sprite is empty, so only the type of the four members is checked and not their values.
	for (const char* name : {"xMin", "yMin", "xMax", "yMax"})
		EXPECT_TRUE(test::member(bounds.to_object(), name).is_number()) << name;
	// Asking for the bounds in the clip's own space gives the same xMin as asking without an
	// argument.
	const as_value self = call(sprite_get_bounds, b, {as_value(b)});
	EXPECT_EQ(test::member(bounds.to_object(), "xMin").to_number(), test::member(self.to_object(), "xMin").to_number());
}

// Scripts count frames from 1 and get_current_frame() from 0, so "3" ends on 2.
TEST_F(ClipMethods, GotosAcceptTextOrNumbersAndStayStoppedOnTheSameFrame)
{
	sprite_instance* clip = m.clip();
	call(sprite_goto_and_stop, clip, {as_value("3")});
	EXPECT_EQ(2, clip->get_current_frame());
	// A boolean and a NaN name no frame, so both calls leave the playhead where it was.
	call(sprite_goto_and_stop, clip, {as_value(true)});
	call(sprite_goto_and_stop, clip, {as_value(std::nan(""))});
	EXPECT_EQ(2, clip->get_current_frame());
	call(sprite_goto_and_play, clip, {as_value(3)});
	EXPECT_EQ(character::STOP, clip->get_play_state()) << "a jump to the current frame fails";
	call(sprite_goto_and_play, clip, {as_value("nolabel")});
	EXPECT_EQ(character::STOP, clip->get_play_state());
	// A label that exists moves the playhead to index 1 and, unlike the two failed jumps before,
	// sets the clip playing.
	call(sprite_goto_and_play, clip, {as_value("second")});
	EXPECT_EQ(1, clip->get_current_frame());
	EXPECT_EQ(character::PLAY, clip->get_play_state());
	// The first step goes from 1 to 2, the last frame; the second has nowhere to go. Afterwards
	// the clip is stopped although it was playing before.
	call(sprite_next_frame, clip, {});
	call(sprite_next_frame, clip, {});
	EXPECT_EQ(2, clip->get_current_frame());
	EXPECT_EQ(character::STOP, clip->get_play_state());
}

// Kept outside the loader because the callback is a plain function pointer and can't carry state.
// The test empties it before use.
std::vector<std::string>& askedTextures()
{
	static std::vector<std::string> s_asked;
	return s_asked;
}

//! Knows one texture, "bg.png" in any folder.
pelune::video::ITexture* recordingTextureLoader(const char* name, int width, int height)
{
	// Only its address is used, as a non-null handle that can be told from a failed load.
	static int texture;
	askedTextures().push_back(std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height));
	const std::string path(name);
	// The length is tested first because size() - 6 would wrap around for a shorter name and
	// compare() would throw.
	const bool known = path.size() >= 6 && path.compare(path.size() - 6, 6, "bg.png") == 0;
	return known ? reinterpret_cast<pelune::video::ITexture*>(&texture) : nullptr;
}

// Loading an image onto a clip replaces the clip: the new character takes over its parent, name
// and depth.
TEST(ClipLoading, LoadFileOfAnotherPathAsksTheHostsTextureLoaderForAnImage)
{
	test::LoadedMovie m("load_texture", "movie fws size 0,9600,0,6400 rate 30 frames 1\nshow\nend\n");
	ASSERT_NE(nullptr, m.clip());
	character* pic = cast_to<character>(
		test::callMember(m.clip(), "createEmptyMovieClip", {as_value("pic"), as_value(3)}, m.p.get_ptr()).to_object());
	ASSERT_NE(nullptr, pic);
	// Read before the load, since pic is replaced by it and should not be used afterwards.
	const int depth = pic->get_depth();
	as_environment* env = m.clip()->get_environment();
	test::LogLines log;
	askedTextures().clear();
	register_texture_loader_callback(&recordingTextureLoader);
	character* image = env->load_file("bg.png", as_value("pic"));
	// This load targets the image that has just taken the name "pic". It fails, and the checks
	// further down show that the image stayed in place.
	character* none = env->load_file("none.png", as_value("pic"));
	// Taken back before the assertions, so one that fails and leaves the test can't leave the
	// loader registered.
	register_texture_loader_callback(nullptr);
	ASSERT_EQ(2u, askedTextures().size());
	// Searched for and not compared whole, because the name may arrive with a folder in front. The
	// loader is asked with width and height 0.
	EXPECT_NE(std::string::npos, askedTextures()[0].find("bg.png 0x0"));
	ASSERT_NE(nullptr, image);
	EXPECT_NE(nullptr, cast_to<bitmap_character>(image->get_character_def()));
	EXPECT_EQ(m.clip(), image->get_parent());
	EXPECT_EQ("pic", std::string(image->get_name().c_str()));
	EXPECT_EQ(depth, image->get_depth());
	EXPECT_EQ(image, cast_to<character>(test::member(m.clip(), "pic").to_object()));
	EXPECT_EQ(nullptr, none);
	// Only the failed load logs, and its message names the file.
	ASSERT_EQ(1u, log.lines().size());
	EXPECT_NE(std::string::npos, log.lines()[0].find("none.png"));
}

} // namespace
} // namespace swfrt
