/*
 * Tests the canvas that turns pen operations into shape paths, first directly and then through the
 * factory and a movie clip's drawing methods. Most path checks run a short operation string
 * through canvasRun and compare the text from canvasDump, so a new case is usually one more table
 * row. Other tests look at the style lists and at the cached tessellation, which each tested edit
 * must drop. The factory has to be registered before a drawing API is created or a clip draws.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <vector>
#include <string>

#include "swfrt/base/allocator.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/render/shapes/canvas.h"
#include "swfrt/base/cxform.h"
#include "swfrt/base/matrix.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/player.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/render/shapes/mesh_set.h"

using swfrt::canvas;
using swfrt::rgba;

namespace
{

// Runs pen operations written as "F r,g,b,a" (begin fill), "E" (end fill), "S w,r,g,b,a" (line
// style), "M x,y", "L x,y", "C cx,cy,ax,ay", separated by ';'.
void canvasRun(canvas* c, const std::string& ops)
{
	std::istringstream in(ops);
	std::string op;
	while (std::getline(in, op, ';'))
	{
		std::istringstream args(op);
		char code = 0;
		args >> code;
		// Numbers that an operation leaves out remain 0.
		float v[5] = {0, 0, 0, 0, 0};
		char comma;
		for (int i = 0; i < 5 && args >> v[i]; ++i)
			args >> comma;
		// Both colours are built for each operation, pen moves included, so the numbers in a
		// string should stay within 0 to 255.
		const rgba fill_color{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
		// The width comes first in a line style, so its colour starts one number later.
		const rgba line_color{uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3]), uint8_t(v[4])};
		switch (code)
		{
		case 'F': c->begin_fill(fill_color); break;
		case 'E': c->end_fill(); break;
		case 'S': c->set_line_style(uint16_t(v[0]), line_color); break;
		case 'M': c->move_to(v[0], v[1]); break;
		case 'L': c->line_to(v[0], v[1]); break;
		case 'C': c->curve_to(v[0], v[1], v[2], v[3]); break;
		// 'X' takes no numbers and removes the line style.
		case 'X': c->clear_line_style(); break;
		// FAIL returns from the function, so the operations after a bad one do not run. It also
		// requires the function to return void.
		default: FAIL() << "bad op " << op;
		}
	}
}

// One line per path: "fill0/fill1/line @x,y [n]" then its edges "cx,cy>ax,ay" (straight edges
// as "ax,ay").
std::string canvasDump(const canvas& c)
{
	std::ostringstream out;
	for (const swfrt::path& p : c.get_paths())
	{
		// Styles are numbered from 1, and 0 means none. The "n" marks a path that starts a new
		// shape.
		out << p.m_fill0 << "/" << p.m_fill1 << "/" << p.m_line << " @" << p.m_ax << "," << p.m_ay
			<< (p.m_new_shape ? " n" : "") << ":";
		for (const swfrt::edge& e : p.m_edges)
		{
			out << " ";
			if (!e.is_straight())
				out << e.m_cx << "," << e.m_cy << ">";
			out << e.m_ax << "," << e.m_ay;
		}
		out << "\n";
	}
	return out.str();
}

struct CanvasCase
{
	// Also becomes the test's name once other characters are replaced, so two cases must not
	// differ in punctuation alone.
	const char* name;
	const char* ops;
	const char* paths;
};

// Closing a figure adds an edge back to its start but does not move the pen: after F, L 20,0, L
// 20,20 and E the path ends with 0,0, yet the next path starts at 20,20. An "n" appears on paths
// opened by a fill, after a fill ends, or by the first line on a new canvas. Paths opened by a
// move or a style change belong to the shape already begun and have none.
const CanvasCase k_canvas_cases[] = {
	{"line on a new canvas opens a new shape at the origin", "L 100,0", "0/0/0 @0,0 n: 100,0\n"},
	{"move to the pen adds no path", "M 0,0;L 5,5", "0/0/0 @0,0 n: 5,5\n"},
	{"end fill closes the figure", "F 255,0,0,255;L 20,0;L 20,20;E", "1/0/0 @0,0 n: 20,0 20,20 0,0\n"},
	{"end fill on a closed figure adds no edge", "F 255,0,0,255;L 20,0;L 0,0;E", "1/0/0 @0,0 n: 20,0 0,0\n"},
	{"begin fill closes the open filled path", "F 1,2,3,4;L 20,0;L 20,20;F 5,6,7,8;L 0,40",
		"1/0/0 @0,0 n: 20,0 20,20 0,0\n2/0/0 @20,20 n: 0,40\n"},
	{"second line style makes line style 2", "S 20,0,0,0,255;L 10,0;S 40,255,0,0,255;L 10,10",
		"0/0/1 @0,0: 10,0\n0/0/2 @10,0: 10,10\n"},
	{"move keeps the fill and closes the filled path", "F 255,0,0,255;L 20,0;L 20,20;M 50,50;L 60,50",
		"1/0/0 @0,0 n: 20,0 20,20 0,0\n1/0/0 @50,50: 60,50\n"},
	{"curve stores its control point", "M 10,10;C 20,0,30,10", "0/0/0 @10,10: 20,0>30,10\n"},
	{"style change mid figure continues at the pen", "L 10,0;S 20,0,0,0,255;L 10,10",
		"0/0/0 @0,0 n: 10,0\n0/0/1 @10,0: 10,10\n"},
	{"clearing the line style opens a path without line", "S 20,0,0,0,255;L 10,0;X;L 10,10",
		"0/0/1 @0,0: 10,0\n0/0/0 @10,0: 10,10\n"},
	{"lines after end fill open a new unfilled shape", "F 255,0,0,255;L 20,0;L 20,20;E;L 0,0",
		"1/0/0 @0,0 n: 20,0 20,20 0,0\n0/0/0 @20,20 n: 0,0\n"},
};

// Empty, since it only ties the parameter type to the suite.
class CanvasPaths : public testing::TestWithParam<CanvasCase>
{
};

TEST_P(CanvasPaths, PenOperationsBuildThesePaths)
{
	const swfrt::smart_ptr<canvas> c(new (swf::MEMHINT_DEFAULT) canvas(nullptr));
	canvasRun(c.get_ptr(), GetParam().ops);
	EXPECT_EQ(GetParam().paths, canvasDump(*c));
}

INSTANTIATE_TEST_SUITE_P(Canvas, CanvasPaths, testing::ValuesIn(k_canvas_cases),
	[](const testing::TestParamInfo<CanvasCase>& info) {
		std::string name;
		// GoogleTest accepts only letters, digits and underscores in these names, so "move to the
		// pen adds no path" becomes move_to_the_pen_adds_no_path. The cast matters because isalnum
		// is undefined for negative values.
		for (const char* p = info.param.name; *p; ++p)
			name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
		return name;
	});

TEST(Canvas, StylesKeepTheirColoursAndWidths)
{
	const swfrt::smart_ptr<canvas> c(new (swf::MEMHINT_DEFAULT) canvas(nullptr));
	c->begin_fill(rgba(255, 0, 0, 127));
	c->set_line_style(5100, rgba(0, 0, 255, 255));
	ASSERT_EQ(1, c->get_fill_styles().size());
	EXPECT_EQ(swfrt::fill_style::SOLID, c->get_fill_styles()[0].m_type);
	EXPECT_EQ(127, c->get_fill_styles()[0].m_color.m_a);
	EXPECT_EQ(255, c->get_fill_styles()[0].m_color.m_r);
	ASSERT_EQ(1, c->get_line_styles().size());
	EXPECT_EQ(5100, c->get_line_styles()[0].m_width);
	EXPECT_EQ(255, c->get_line_styles()[0].m_color.m_b);
	// The current style is counted from 1, so 1 means entry 0 of the list.
	EXPECT_EQ(1, c->get_current_fill());
	EXPECT_EQ(1, c->get_current_line());
	EXPECT_EQ(1, c->get_current_path());
	EXPECT_TRUE(c->is(swfrt::AS_CANVAS));
	EXPECT_TRUE(c->is(swfrt::AS_CHARACTER_DEF));
	EXPECT_FALSE(c->is(swfrt::AS_OBJECT));
}

TEST(Canvas, EveryEditDropsTheCachedTessellation)
{
	const swfrt::smart_ptr<canvas> c(new (swf::MEMHINT_DEFAULT) canvas(nullptr));
	const swfrt::matrix identity;
	const swfrt::cxform none;
	// Displaying the canvas is what builds and caches its tessellation.
	const auto draw = [&]() { c->display(identity, none, 1.0f, c->get_fill_styles(), c->get_line_styles()); };
	c->begin_fill(rgba(255, 0, 0, 255));
	c->line_to(200, 0);
	c->line_to(200, 200);
	draw();
	ASSERT_EQ(1, c->get_cached_mesh_count());
	c->line_to(0, 200);
	EXPECT_EQ(0, c->get_cached_mesh_count());
	// Draws again before the next edit. Without this the cache would already be empty, and the
	// next check would pass whatever the edit did.
	draw();
	c->curve_to(0, 100, 0, 0);
	EXPECT_EQ(0, c->get_cached_mesh_count());
	draw();
	// Even a move without a line counts as an edit.
	c->move_to(300, 300);
	EXPECT_EQ(0, c->get_cached_mesh_count());
}

TEST(Canvas, RegisteredFactoryMakesCanvasPens)
{
	swfrt::register_canvas();
	swfrt::drawing_api* pen = swfrt::create_drawing_api(nullptr);
	ASSERT_NE(nullptr, pen);
	// Holds a reference to the definition for as long as the pen is used below.
	const swfrt::smart_ptr<swfrt::character_def> def(pen->get_definition());
	EXPECT_TRUE(def->is(swfrt::AS_CANVAS));
	pen->line_to(20, 0);
	EXPECT_EQ(1, static_cast<canvas*>(pen)->get_paths().size());
}

//! Calls a clip method with the arguments, the first on top of the stack.
void canvasClipCall(swfrt::as_c_function_ptr fn, swfrt::sprite_instance* clip, swfrt::as_environment* env,
	const std::vector<swfrt::as_value>& args)
{
	// Pushed from last to first: for the arguments 10, 0 the 0 goes down first and 10 ends on top,
	// where the call's first argument index points.
	for (auto it = args.rbegin(); it != args.rend(); ++it)
		env->push(*it);
	swfrt::as_value result;
	const swfrt::as_value self(clip);
	fn(swfrt::fn_call{&result, clip, &self, env, static_cast<int>(args.size()), env->get_top_index(), "test"});
	// Takes the arguments off again, so each call leaves the stack at the depth it found.
	env->drop(static_cast<int>(args.size()));
}

TEST(Canvas, ClipDrawingMethodsDrawIntoTheRegisteredCanvas)
{
	swfrt::register_canvas();
	const swfrt::smart_ptr<swfrt::player> p(new (swf::MEMHINT_DEFAULT) swfrt::player(nullptr));
	swfrt::as_environment env(p.get_ptr());
	swfrt::as_value made;
	// There are no arguments, so the first argument index is -1. The result in made keeps the new
	// clip alive for the rest of the test.
	swfrt::as_global_movieclip_ctor(swfrt::fn_call{&made, nullptr, nullptr, &env, 0, -1, "MovieClip"});
	swfrt::sprite_instance* clip = swfrt::cast_to<swfrt::sprite_instance>(made.to_object());
	ASSERT_NE(nullptr, clip);
	canvasClipCall(swfrt::sprite_begin_fill, clip, &env, {swfrt::as_value(0xFF0000), swfrt::as_value(50)});
	canvasClipCall(swfrt::sprite_line_style, clip, &env, {swfrt::as_value(300)});
	canvasClipCall(swfrt::sprite_line_to, clip, &env, {swfrt::as_value(10), swfrt::as_value(0)});
	canvasClipCall(swfrt::sprite_curve_to, clip, &env,
		{swfrt::as_value(10), swfrt::as_value(10), swfrt::as_value(0), swfrt::as_value(10)});
	canvasClipCall(swfrt::sprite_end_fill, clip, &env, {});
	// All five calls draw into the same child, which the clip added to its display list by itself.
	ASSERT_EQ(1, clip->get_display_list().size());
	const canvas* c = swfrt::cast_to<canvas>(clip->get_display_list().get_character(0)->get_character_def());
	ASSERT_NE(nullptr, c);
	// Coordinates are multiplied by 20, so 10 becomes 200. Setting the line style after the fill
	// opens a second path, which leaves the first without edges. Ending the fill then adds the
	// edge back to 0,0.
	EXPECT_EQ("1/0/0 @0,0 n:\n1/0/1 @0,0: 200,0 200,200>0,200 0,0\n", canvasDump(*c));
	// An alpha of 50 percent is 127.5 out of 255, cut down to 127.
	EXPECT_EQ(127, c->get_fill_styles()[0].m_color.m_a);
	// The width of 300 is limited to 255 before scaling: 255 x 20 = 5100.
	EXPECT_EQ(5100, c->get_line_styles()[0].m_width);
}

} // namespace
