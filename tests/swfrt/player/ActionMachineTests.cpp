// The action machine: value actions, pushes and registers, control flow, With and the target.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{
namespace actionmachine {


using test::describe;
using test::LogLines;

// Adds at most one per line, so a result of 1 below means that just one logged line holds the
// text.
int count(const std::vector<std::string>& lines, const std::string& text)
{
	int n = 0;
	for (const std::string& l : lines)
		n += l.find(text) != std::string::npos;
	return n;
}

// One row: an action list in swfwrite's text, and the "type:text" that describe gives for the
// value left. Some rows need their numbers: ToInteger takes -1.5 down to -2; shift counts are not
// cut to five bits, so 1 shifted left by 32 is 0; AsciiToChar keeps the low byte, 321 - 256 = 65,
// "A"; CharToAscii reads one signed byte, 0xC3 = 195 - 256 = -61, while StringLength and
// StringExtract count whole UTF-8 characters.
struct EdgeCase
{
	const char* actions;
	const char* expected;
};

// Each row leaves exactly one value.
const EdgeCase k_edge_cases[] = {
	{"Push \"5\" 3\nAdd2", "string:53"},
	{"Push 5 3\nAdd2", "number:8"},
	{"Push \"5\" 3\nAdd", "number:8"},
	{"Push 5 true\nAdd2", "number:6"},
	{"Push 5 \"x\"\nAdd2", "string:5x"},
	{"Push \"10\" \"9\"\nLess2", "boolean:true"},
	{"Push 10 \"9\"\nLess2", "boolean:false"},
	{"Push \"a\" 5\nLess2", "boolean:false"},
	{"Push \"b\" \"a\"\nGreater", "boolean:true"},
	{"Push -1.5\nToInteger", "number:-2"},
	{"Push undefined\nToInteger", "number:0"},
	{"Push 5 0\nModulo", "undefined:undefined"},
	{"Push -7 3\nModulo", "number:-1"},
	{"Push -1 0\nBitURShift", "number:0"},
	{"Push 4294967295.0 0\nBitURShift", "number:-1"},
	{"Push 8 33\nBitURShift", "number:0"},
	{"Push 1 31\nBitLShift", "number:-2147483648"},
	{"Push 1 32\nBitLShift", "number:0"},
	{"Push -8 40\nBitRShift", "number:-1"},
	{"Push 0\nRandomNumber", "number:0"},
	{"Push -4\nRandomNumber", "number:0"},
	{"Push \"\xC3\xA9t\xC3\xA9\"\nCharToAscii", "number:-61"},
	{"Push 321\nAsciiToChar", "string:A"},
	{"Push \"h\xC3\xA9llo\"\nStringLength", "number:5"},
	{"Push \"h\xC3\xA9llo\" 2 2\nStringExtract", "string:\xC3\xA9"},
	{"Push \"abc\" 2 -1\nStringExtract", "string:"},
	{"Push 5 \"x\"\nStringAdd", "string:x"},
	{"Push 12345\nStringLength", "number:0"},
	{"Push 5 \"5\"\nStringEquals", "boolean:false"},
	{"Push \"a\" \"b\"\nStringLess", "boolean:true"},
	{"Push \"a\" \"b\"\nStringGreater", "boolean:false"},
	{"Push 1 \"1\"\nEquals2", "boolean:true"},
	{"Push 7\nStoreRegister 2\nPop\nPush r:2", "number:7"},
	{"Push 7\nStoreRegister 1", "number:7"},
	{"Action 0x96 0B 03", "undefined:undefined"},
	{"Push 6 true\nAnd", "boolean:true"},
	{"Push 0 \"x\"\nOr", "boolean:true"},
	{"Push 2 3\nStackSwap\nSubtract", "number:1"},
	{"Push \"a\" 7 \"b\" 8 2\nInitObject\nPush \"a\"\nGetMember", "number:7"},
	{"Push \"a\" 7 \"b\" 8 2\nInitObject\nPush \"b\"\nGetMember", "number:8"},
	{"Push 0\nInitObject\nTypeOf", "string:object"},
};

// All rows become blocks of one movie, so swfwrite runs once, and block i belongs to row i.
TEST(ActionMachine, EdgeCasesOfTheValueActions)
{
	std::vector<std::string> blocks;
	for (const EdgeCase& c : k_edge_cases)
		blocks.push_back(c.actions);
	smart_ptr<movie_def_impl> movie = test::loadMovie(test::writeActionMovie("edge_cases", blocks));
	std::vector<action_buffer> buffers = test::frameActions(movie.get_ptr());
	// Stops here if a block is lost, because the later results would then be compared with the
	// wrong rows.
	ASSERT_EQ(blocks.size(), buffers.size());
	test::Stage stage;
	for (size_t i = 0; i < buffers.size(); ++i)
	{
		// The rows share one stage, so only the stack is emptied between them. Registers and
		// variables last, and a row that reads one must set it first.
		stage.env->drop(stage.env->stack_size());
		stage.run(buffers[i]);
		// Checked before the value is read: a row that leaves nothing or too much ends the test
		// and names its actions.
		ASSERT_EQ(1, stage.env->stack_size()) << k_edge_cases[i].actions;
		EXPECT_EQ(k_edge_cases[i].expected, describe(stage.env->top(0))) << k_edge_cases[i].actions;
	}
}

// SetTarget changes the environment's target. What happens to it afterwards depends on how
// execution stops: at the End action the clip stays the target, at the end of a given range the
// earlier target comes back.
TEST(ActionMachine, EndKeepsTheSetTargetTargetAndARangeEndRestoresIt)
{
	test::Stage stage;
	character* clip = stage.addClip(stage.movie.get_ptr(), "clip");
	action_buffer ab = test::assemble("set_target", "SetTarget \"clip\"\nPush \"v\" 1\nSetVariable\nEnd");
	stage.run(ab);
	EXPECT_EQ(clip, stage.env->get_target());
	EXPECT_EQ("number:1", describe(test::member(clip, "v")));

	// Puts the root back first, so that the next check can tell a restored target from one that
	// never changed.
	stage.env->set_target(stage.movie.get_ptr());
	const array<with_stack_entry> none;
	// The range stops one byte short of the block, leaving out the End action, so this run
	// finishes by reaching its limit.
	ab.execute(stage.env, 0, ab.get_length() - 1, nullptr, none, false);
	EXPECT_EQ(stage.movie.get_ptr(), stage.env->get_target());

	action_buffer reset = test::assemble("set_target_back", "SetTarget \"clip\"\nSetTarget \"\"\nEnd");
	stage.run(reset);
	EXPECT_EQ(stage.movie.get_ptr(), stage.env->get_target()) << "the empty path is the starting target";
}

// Object oN has depth N, and each With opens inside the one before. Reading "depth" then tells
// which object is innermost.
TEST(ActionMachine, TheNinthWithIsDroppedAndBlocksEndWhereTheySay)
{
	test::Stage stage;
	std::string script;
	for (int i = 1; i <= 9; ++i)
	{
		smart_ptr<as_object> obj = test::makeObject(stage.p.get_ptr());
		obj->set_member("depth", as_value(i));
		stage.movie->set_member(("o" + std::to_string(i)).c_str(), as_value(obj.get_ptr()));
		script += "Push \"o" + std::to_string(i) + "\"\nGetVariable\nWith\n";
	}
	// Read once inside all nine blocks and once after all nine EndWith lines. The root has no
	// member "depth", so the second read finds nothing unless a With object is still in force.
	script += "Push \"depth\"\nGetVariable\n";
	for (int i = 0; i < 9; ++i)
		script += "EndWith\n";
	script += "Push \"depth\"\nGetVariable\n";
	action_buffer ab = test::assemble("nine_withs", script);
	stage.run(ab);
	ASSERT_EQ(2, stage.env->stack_size());
	// top(1) is the earlier push, from inside the blocks. It reads 8 and not 9, because the ninth
	// object was not entered while the eighth was kept.
	EXPECT_EQ("number:8", describe(stage.env->top(1)));
	EXPECT_EQ("undefined:undefined", describe(stage.env->top(0))) << "outside every block";
}

TEST(ActionMachine, UnsupportedCodesLogAndTryRunsItsSectionsInTurn)
{
	test::Stage stage;
	LogLines log;
	action_buffer ab = test::assemble("todo_codes",
		"ToggleQuality\nThrow\nImplementsOp\nMBStringLength\nMBStringExtract\nMBAsciiToChar\nTargetPath\n"
		"MBCharToAscii\nAction 0x01\nAction 0xA5 01 02\n"
		"Try name \"e\"\nPush 1\nCatch\nPush 2\nFinally\nPush 3\nEndTry");
	stage.run(ab);
	for (const char* code : {"08", "2A", "2C", "31", "35", "37", "45"})
		EXPECT_EQ(1, count(log.lines(), std::string("todo opcode: ") + code)) << code;
	// Ten actions stand before Try but only seven log a line: MBCharToAscii and the codes 0x01 and
	// 0xA5 pass without a message.
	EXPECT_EQ(7u, log.lines().size());
	// Each section pushes one number, so three values with 3 on top mean that all sections ran,
	// the Finally part last.
	ASSERT_EQ(3, stage.env->stack_size());
	EXPECT_EQ("number:3", describe(stage.env->top(0)));
}

// Each block breaks one kind of rule, and reaching the end of the loop is part of the test. The
// messages are counted over all blocks together, so a new block that logs one of these texts again
// breaks a count of 1.
TEST(ActionMachine, BrokenScriptsRunCleanAndSayWhatWentWrong)
{
	test::Stage stage;
	LogLines log;
	const std::vector<std::string> blocks = {
		// Underflow: every operand missing reads as undefined.
		"Add\nStringExtract\nPop\nPop\nCallFunction\nCallMethod\nInitObject\nInitArray\nNewObject\nPop\nPop",
		"Push c:5\nPush c16:700",
		"Action 0x96 0A 09 00",
		"Action 0x96 00 41 42",
		"Push r:7 r:3\nStoreRegister 9",
		"Push true\nIf 50",
		"Jump -100",
		"Push 1\nAction 0x99 length 1 05",
		// A jump into a push payload whose bytes read as a record longer than the block.
		"Jump 4\nPush i:0x00FFFF96",
	};
	smart_ptr<movie_def_impl> movie = test::loadMovie(test::writeActionMovie("broken_scripts", blocks));
	std::vector<action_buffer> buffers = test::frameActions(movie.get_ptr());
	ASSERT_EQ(blocks.size(), buffers.size());
	for (action_buffer& ab : buffers)
	{
		// What a broken block leaves on the stack must not serve as operands for the next one.
		stage.env->drop(stage.env->stack_size());
		stage.run(ab);
	}
	EXPECT_EQ(1, count(log.lines(), "error: dict_lookup(5) is out of bounds!"));
	EXPECT_EQ(1, count(log.lines(), "error: dict_lookup(700) is out of bounds!"));
	EXPECT_EQ(1, count(log.lines(), "string index 9 is out of bounds"));
	// This is the string 41 42, whose terminator is not found before its push record ends.
	EXPECT_EQ(1, count(log.lines(), "runs past the record"));
	EXPECT_EQ(1, count(log.lines(), "push register[7] -- register out of bounds!"));
	EXPECT_EQ(1, count(log.lines(), "store_register[9] -- register out of bounds!"));
	EXPECT_EQ(1, count(log.lines(), "this section only runs to"));
	EXPECT_EQ(1, count(log.lines(), "outside the section"));
	// The last block's Jump skips 96 05 00 07, the head of the push, and lands on the integer's
	// little-endian bytes 96 FF FF 00. They read as another push with a length of 0xFFFF = 65535.
	EXPECT_EQ(1, count(log.lines(), "runs past the block"));
}

// The exact time can't be known, so only a range is checked. The count is in milliseconds and the
// player is new, so it must lie under a minute; a count from some fixed date would be far larger.
TEST(ActionMachine, GetTimeCountsFromThePlayersStart)
{
	test::Stage stage;
	action_buffer ab = test::assemble("get_time", "GetTime");
	stage.run(ab);
	ASSERT_EQ(1, stage.env->stack_size());
	EXPECT_TRUE(stage.env->top(0).is_number());
	EXPECT_GE(stage.env->top(0).to_number(), 0);
	EXPECT_LT(stage.env->top(0).to_number(), 60000);
}

} // namespace actionmachine

} // namespace
} // namespace swfrt
