// The action environment: variables through paths, locals across calls, and loading into clips.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/ref_sweep.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;

// An empty With stack, for lookups that should start at the locals.
const array<with_stack_entry> k_no_with;

// Gives the "type:text" form, so a name that is not found reads "undefined:undefined" and can be
// told from an empty string.
std::string read(test::Stage& stage, const char* name)
{
	return describe(stage.env->get_variable(name, k_no_with));
}

// The clips form root / a / b with c = 3 on b. Each path spelling is read once the target is the
// root; only the first read runs with a as target.
TEST(ActionEnvironment, PathsReadFromTheTargetThenFromGlobal)
{
	test::Stage stage;
	character* a = stage.addClip(stage.movie.get_ptr(), "a");
	character* b = stage.addClip(a, "b");
	b->set_member("c", as_value(3));
	stage.movie->set_member("x", as_value("root x"));
	// A member whose name looks like a path. It tells whether "/a/b" is looked up as a plain name
	// or followed to clip b.
	stage.movie->set_member("/a/b", as_value("not a path"));
	smart_ptr<as_object> g = test::makeObject(stage.p.get_ptr());
	g->set_member("x", as_value(9));
	stage.p->get_global()->set_member("g", as_value(g.get_ptr()));
	stage.env->set_target(a);

	EXPECT_EQ("undefined:undefined", read(stage, "a/b:c")) << "paths start at the target";
	// With a as target, "a/b:c" looked for an "a" inside a and found none; from the root the same
	// text reaches b.
	stage.env->set_target(stage.movie.get_ptr());
	EXPECT_EQ("number:3", read(stage, "a/b:c"));
	// A slash just before the colon changes nothing: "/a/b/" and "/a/b" name the same clip.
	EXPECT_EQ("number:3", read(stage, "/a/b/:c"));
	EXPECT_EQ("string:root x", read(stage, "/:x"));
	EXPECT_EQ("number:3", read(stage, "a.b.c"));
	EXPECT_EQ("string:not a path", read(stage, "/a/b")) << "no colon or dot: a plain name";
	EXPECT_EQ("number:9", read(stage, "g:x")) << "a path read falls back to _global";

	// The root has no "g", so the write finds no object to change, and the object under _global
	// keeps 9.
	stage.env->set_variable("g:x", as_value(10), k_no_with);
	EXPECT_EQ("number:9", describe(test::member(g.get_ptr(), "x"))) << "a path write does not";
	stage.env->set_variable("a/b:c", as_value(4), k_no_with);
	EXPECT_EQ("number:4", describe(test::member(b, "c")));
	EXPECT_EQ("undefined:undefined", read(stage, "nowhere:x"));
}

// The same name "v" is placed on the With object, on the target and in _global, and later among
// the locals. Which text comes back shows which place was asked first.
TEST(ActionEnvironment, PlainNamesGoThroughWithLocalsTargetStandardNamesAndGlobal)
{
	test::Stage stage;
	smart_ptr<as_object> with_obj = test::makeObject(stage.p.get_ptr());
	with_obj->set_member("v", as_value("with"));
	array<with_stack_entry> with_stack;
	with_stack.push_back(with_stack_entry(with_obj.get_ptr(), 100));
	stage.movie->set_member("v", as_value("target"));
	stage.p->get_global()->set_member("v", as_value("global"));
	stage.p->get_global()->set_member("only_global", as_value(1));

	// Starts at -1 so that the 0 checked below must have been written by the lookup: it is the
	// position in the With stack of the object that had the name.
	int index = -1;
	EXPECT_EQ("string:with", describe(stage.env->get_variable("v", with_stack, &index)));
	EXPECT_EQ(0, index);
	// Locals with an empty name are the barriers between calls. After these three lines the frames
	// are 0 barrier, 1 "v", 2 barrier, so "v" belongs to the caller of the innermost call.
	stage.env->add_local("", as_value());
	stage.env->add_local("v", as_value("caller's local"));
	stage.env->add_local("", as_value());
	EXPECT_EQ("string:caller's local", read(stage, "v")) << "locals are found across barriers";
	// With false the search stops at the barrier in frame 2 and does not reach "v" in frame 1.
	EXPECT_EQ(-1, stage.env->find_local("v", false));
	// Assignment follows the same search as reading, so it changes the caller's local in frame 1
	// and makes neither a new local nor a member on the target.
	stage.env->set_variable("v", as_value("assigned"), k_no_with);
	EXPECT_EQ("string:assigned", describe(stage.env->m_local_frames[1].m_value));
	stage.env->set_variable("fresh", as_value(5), k_no_with);
	EXPECT_EQ("number:5", describe(test::member(stage.movie.get_ptr(), "fresh"))) << "a new name goes to the target";
	stage.env->declare_local("v");
	// Frames 0 to 2 were in use, so the new local gets index 3, past the last barrier.
	EXPECT_EQ(3, stage.env->find_local("v", false)) << "the innermost call gets its own";

	EXPECT_EQ("number:1", read(stage, "only_global"));
	// Standard names are matched without regard to letter case.
	EXPECT_EQ(stage.movie.get_ptr(), stage.env->get_variable("_ROOT", k_no_with).to_object());
	EXPECT_EQ(stage.movie.get_ptr(), stage.env->get_variable("_level0", k_no_with).to_object());
	EXPECT_EQ(stage.p->get_global(), stage.env->get_variable("_global", k_no_with).to_object());
	EXPECT_EQ(stage.movie.get_ptr(), stage.env->get_variable("this", k_no_with).to_object());
	EXPECT_EQ(stage.p->get_stage(), stage.env->get_variable("Stage", k_no_with).to_object());

	as_environment no_target(stage.p.get_ptr());
	no_target.set_variable("loose", as_value(2), k_no_with);
	EXPECT_EQ(0, no_target.find_local("loose", true)) << "without a target a new local is made";
}

// A colon decides the split when there is one, so "a:b.c" keeps its dot in the variable part.
// Without a colon the last dot splits: "a.b.c" gives "a.b" and "c". A slash before the colon is
// dropped unless it is the whole path, as in "/:x".
TEST(ActionEnvironment, PathSyntaxAndUrls)
{
	const struct
	{
		const char* name;
		const char* path;
		const char* var;
	} cases[] = {{"a/b:c", "a/b", "c"}, {"/a/:x", "/a", "x"}, {"/:x", "/", "x"}, {":x", "", "x"},
		{"a.b.c", "a.b", "c"}, {"a:b.c", "a", "b.c"}};
	for (const auto& c : cases)
	{
		// Filled with a marker, so an output that parse_path failed to write would show.
		kx_string path("unchanged");
		kx_string var("unchanged");
		ASSERT_TRUE(as_environment::parse_path(c.name, &path, &var)) << c.name;
		EXPECT_STREQ(c.path, path.c_str()) << c.name;
		EXPECT_STREQ(c.var, var.c_str()) << c.name;
	}
	kx_string path("unchanged");
	kx_string var("unchanged");
	// Neither colon nor dot means this is no path; the function returns false and the path output
	// keeps its old text.
	EXPECT_FALSE(as_environment::parse_path("/a/b", &path, &var));
	EXPECT_STREQ("unchanged", path.c_str());

	// Only a relative name gets the base folder in front. A leading slash or a colon leaves the
	// name as it is.
	EXPECT_STREQ("data/swf/menu.swf", get_full_url("data/swf/", "menu.swf").c_str());
	EXPECT_STREQ("/menu.swf", get_full_url("data/swf/", "/menu.swf").c_str());
	EXPECT_STREQ("C:menu.swf", get_full_url("data/swf/", "C:menu.swf").c_str());
	// The extension decides, in any letter case. An unknown extension gives 0, and so does a name
	// that is nothing but an extension.
	EXPECT_EQ(1, get_file_type("x.SWF"));
	EXPECT_EQ(2, get_file_type("photo.JPG"));
	EXPECT_EQ(3, get_file_type("m.3ds"));
	EXPECT_EQ(0, get_file_type(".swf"));
	EXPECT_EQ(0, get_file_type("bg.png"));
	const char* p = "a..b/c";
	// In "a..b/c" the pair of dots at 1 and 2 is passed over, so the first separator is the slash
	// at index 4.
	EXPECT_EQ(p + 4, next_slash_or_dot(p));
	EXPECT_EQ(nullptr, next_slash_or_dot("abc"));
}

TEST(ActionEnvironment, LoadFileRefusesWhatItCannotLoad)
{
	test::Stage stage;
	test::LogLines log;
	character* pic = stage.addClip(stage.movie.get_ptr(), "pic");
	EXPECT_EQ(nullptr, stage.env->load_file("photo.JPG", as_value("pic")));
	EXPECT_EQ(nullptr, stage.env->load_file("scene.3ds", as_value("pic")));
	EXPECT_EQ(nullptr, stage.env->load_file("bg.png", as_value("")));
	EXPECT_EQ(nullptr, stage.env->load_file("bg.png", as_value("missing")));
	// Four refused calls leave three messages, so one of the two bg.png calls returns null without
	// logging. The assertion also guards the indexing below.
	ASSERT_EQ(3u, log.lines().size());
	EXPECT_EQ("swfrt is not linked to jpeglib -- can't load jpeg image data!\n", log.lines()[0]);
	EXPECT_EQ("swfrt is not linked to lib3ds -- can't load 3DS file\n", log.lines()[1]);
	EXPECT_EQ("character can't replace _root\n", log.lines()[2]);
	// An empty URL is tried after the log checks, so they say nothing of what this call logs.
	EXPECT_EQ(nullptr, stage.env->load_file("", as_value("pic")));
	EXPECT_EQ(stage.movie.get_ptr(), pic->get_parent());
}

// The same object is referenced from the stack, a local, a global register and a member of another
// object, so that one sweep has to reach all four.
TEST(ActionEnvironment, PopOnAnEmptyStackGivesUndefinedAndClearRefsCutsCycles)
{
	test::Stage stage;
	EXPECT_TRUE(stage.env->pop().is_undefined());
	// The two smart pointers keep the objects alive while their references are cut, so holder can
	// still be read at the end.
	smart_ptr<as_object> obj = test::makeObject(stage.p.get_ptr());
	smart_ptr<as_object> holder = test::makeObject(stage.p.get_ptr());
	holder->set_member("o", as_value(obj.get_ptr()));
	stage.env->push(as_value(obj.get_ptr()));
	stage.env->push(as_value(holder.get_ptr()));
	stage.env->add_local("l", as_value(obj.get_ptr()));
	stage.env->m_global_register[0] = as_value(obj.get_ptr());
	ref_sweep sweep(obj.get_ptr());
	stage.env->clear_refs(&sweep);
	// The slot stays on the stack and only its value is cleared, so positions above it do not
	// shift.
	EXPECT_TRUE(stage.env->bottom(0).is_undefined());
	EXPECT_TRUE(stage.env->m_local_frames[0].m_value.is_undefined());
	EXPECT_TRUE(stage.env->m_global_register[0].is_undefined());
	// The sweep also goes through the holder, which is itself on the stack, and clears its member
	// "o".
	EXPECT_TRUE(test::member(holder.get_ptr(), "o").is_undefined());
}

} // namespace
} // namespace swfrt
