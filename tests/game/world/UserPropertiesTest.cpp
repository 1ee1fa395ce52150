/*
 * Checks how UserProperties turns a text of key=value words into a map of strings, and how it
 * answers for keys that are absent. A table of texts runs through one parameterised test that
 * compares the whole map, so an unexpected pair fails just as a missing one does.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/world/UserProperties.h"

namespace
{

typedef std::map<std::string, std::string> Pairs;

struct SCase
{
	const char* Text;
	Pairs Expected;
};

class UserPropertyParsing : public ::testing::TestWithParam<SCase>
{
};

TEST_P(UserPropertyParsing, GivesThePairsOfTheText)
{
	const UserProperties p(GetParam().Text);
	EXPECT_EQ(GetParam().Expected, Pairs(p.GetProperties().begin(), p.GetProperties().end()));
}

// The odd rows fix the parser's edges: a repeated key keeps its last value, a carriage return
// stays in the value, %22 acts as a quote, and one leading underscore is dropped from a key.
INSTANTIATE_TEST_SUITE_P(Texts, UserPropertyParsing,
	::testing::Values(
		SCase{"type=visual\nname=hall_a\n", {{"type", "visual"}, {"name", "hall_a"}}},
		SCase{"type=skybox", {{"type", "skybox"}}},
		SCase{"type = skybox", {{"type", " skybox"}}},
		SCase{"visual", {{"visual", ""}}},
		SCase{"=skybox\n\n\n", {}},
		SCase{"type=a\ntype=b", {{"type", "b"}}},
		SCase{"name=%22old oak%22 rest", {{"name", "old oak"}}},
		SCase{"name=%22unclosed word", {{"name", "unclosed word"}}},
		SCase{"name=%22%22", {{"name", ""}}},
		SCase{"type=obstacle\r\nname=x\r\n", {{"type", "obstacle\r"}, {"name", "x\r"}}},
		SCase{"_hidden=1", {{"hidden", "1"}}},
		SCase{"2g area=700", {{"2g", "700"}}},
		SCase{"npc_1=wolf==pack", {{"npc_1", "wolf==pack"}}},
		SCase{"  \t=x\n--", {}},
		SCase{"target=a=b%22c", {{"target", "c"}}},
		SCase{"", {}}));

TEST(UserProperties, AbsentKeysAndNullTextAnswerEmptyStrings)
{
	const UserProperties none(nullptr);
	EXPECT_TRUE(none.GetProperties().empty());
	const char* v = none.GetProperty("type");
	ASSERT_NE(nullptr, v);
	EXPECT_STREQ("", v);

	UserProperties p("dist=6000");
	EXPECT_STREQ("6000", p.GetProperty("dist"));
	EXPECT_STREQ("", p.GetProperty("Dist"));
	p.AddProperty("dist", "100");
	EXPECT_STREQ("100", p.GetProperty("dist"));
}

TEST(UserProperties, LeavesTheCallersTextAsItWas)
{
	// A writable array, so that a parser cutting the text in place would show up as a changed
	// buffer.
	char text[] = "type=switch\nname=gate";
	const std::string before(text);
	const UserProperties p(text);
	EXPECT_EQ(before, std::string(text));
	EXPECT_STREQ("gate", p.GetProperty("name"));
}

} // namespace
