// TextFormat records and the Selection object's setFocus.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_selection.h"
#include "swfrt/player/as_textformat.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;
using test::member;

//! The names the object enumerates, sorted.
std::vector<std::string> textFormatMemberNames(player* p, as_object* obj)
{
	// A fresh environment starts with an empty stack, so whatever enumerate pushes is a member
	// name, and popping until it is empty collects them all. Sorting frees the tests from the
	// order of enumeration.
	as_environment env(p);
	obj->enumerate(&env);
	std::vector<std::string> names;
	while (env.stack_size() > 0)
		names.push_back(env.pop().to_string());
	std::sort(names.begin(), names.end());
	return names;
}

TEST(TextFormatClass, ArgumentsBecomeTheNamedMembersInOrder)
{
	smart_ptr<player> p = test::makePlayer();
	// Without arguments no member is created at all: nothing is enumerated, and "font" reads as
	// undefined.
	const as_value empty = test::constructGlobal(p.get_ptr(), "TextFormat", {});
	ASSERT_TRUE(cast_to<as_textformat>(empty.to_object()));
	EXPECT_TRUE(textFormatMemberNames(p.get_ptr(), empty.to_object()).empty());
	EXPECT_TRUE(member(empty.to_object(), "font").is_undefined());

	const as_value two = test::constructGlobal(p.get_ptr(), "TextFormat", {as_value("Arial"), as_value(12)});
	EXPECT_EQ((std::vector<std::string>{"font", "size"}), textFormatMemberNames(p.get_ptr(), two.to_object()));
	EXPECT_EQ("string:Arial", describe(member(two.to_object(), "FONT")));
	EXPECT_EQ("number:12", describe(member(two.to_object(), "size")));

	as_object* format = two.to_object();
	EXPECT_TRUE(format->is(35) && format->is(0) && !format->is(24));
	// A member that no constructor argument fills can still be set, and is found again in another
	// case.
	format->set_member("letterSpacing", as_value(2));
	EXPECT_EQ("number:2", describe(member(format, "letterspacing")));
}

TEST(TextFormatClass, ArgumentsBeyondTheThirteenthAreIgnored)
{
	smart_ptr<player> p = test::makePlayer();
	std::vector<as_value> args;
	// Each argument's value is its own position, so the member at index i must read i + 1. The
	// values 14, 15 and 16 must leave no member behind, hence the 13 names at the end.
	for (int i = 1; i <= 16; ++i)
		args.push_back(as_value(i));
	const as_value format = test::constructGlobal(p.get_ptr(), "TextFormat", args);
	ASSERT_TRUE(format.to_object());
	const char* const names[] = {"font", "size", "color", "bold", "italic", "underline", "url", "target", "align",
		"leftMargin", "rightMargin", "indent", "leading"};
	for (int i = 0; i < 13; ++i)
		EXPECT_EQ(i + 1, member(format.to_object(), names[i]).to_number()) << names[i];
	EXPECT_EQ(13u, textFormatMemberNames(p.get_ptr(), format.to_object()).size());
}

// File-wide because recordFocus is a plain function and cannot carry state of its own; the test
// clears it before use.
std::vector<int> s_focus_calls;

void recordFocus(const fn_call& fn)
{
	// The number of entries tells how often the event was sent, and each value how many arguments
	// came with it.
	s_focus_calls.push_back(fn.nargs);
}

TEST(SelectionObject, SetFocusSendsTheEventToTheCharacterNamed)
{
	test::Stage stage;
	character* clip = stage.addClip(stage.movie.get_ptr(), "field");
	clip->set_member("onSetFocus", test::native(recordFocus));
	s_focus_calls.clear();
	// pushArgs must end with the argument count, since the path to Selection and the method name
	// are pushed right above it.
	auto setFocus = [&](const std::string& name, const std::string& pushArgs)
	{
		return describe(
			test::runActions(stage, name, pushArgs + test::pushPath("Selection") + "Push \"setFocus\"\nCallMethod\n"));
	};
	EXPECT_EQ("boolean:false", setFocus("focus_none", "Push 0\n"));
	EXPECT_EQ("boolean:false", setFocus("focus_missing", "Push \"nothing\" 1\n"));
	EXPECT_TRUE(s_focus_calls.empty());
	EXPECT_EQ("boolean:true", setFocus("focus_path", "Push \"field\" 1\n"));
	// GetVariable replaces the name by the clip, so setFocus receives the object itself here and a
	// path in the call before.
	EXPECT_EQ("boolean:true", setFocus("focus_ref", "Push \"field\"\nGetVariable\nPush 1\n"));
	EXPECT_EQ((std::vector<int>{0, 0}), s_focus_calls);

	smart_ptr<as_object> other = test::makeObject(stage.p.get_ptr());
	// The argument is a clip that setFocus accepted above, but this is a plain object and not
	// Selection, so the answer is false.
	EXPECT_EQ("boolean:false",
		describe(test::callNative(as_selection_setfocus, other.get_ptr(), {as_value(clip)}, stage.p.get_ptr())));
	as_object* selection = test::globalPath(stage.p.get_ptr(), "Selection").to_object();
	ASSERT_TRUE(selection);
	EXPECT_TRUE(selection->is(24) && selection->is(0) && !selection->is(35));
}

} // namespace
} // namespace swfrt
