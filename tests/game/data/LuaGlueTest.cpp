/*
 * Checks the script library as Lua sees it: the registration table, the argument checks, number
 * conversion, object lookup and the cut-scene skip flag. The fixture provides a script host and a
 * fake game whose fields the tests set directly. Statements run through attempt(), which turns a
 * Lua error into text, or through waits(), which starts them as a coroutine and reports whether
 * they are still waiting. The order inside a library call matters throughout: arguments are
 * checked first, then the skip flag, and only then does the function do its work.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <string>

extern "C" {
#include <lua.h>
}

#include "game/data/LuaGlue.h"
#include "game/data/VariableRes.h"
#include "tests/game/data/ScriptHostFixture.h"

namespace
{

using gamedata::TaggedObject;

class ScriptLibrary : public gamedata::ScriptHostFixture
{
protected:
	void SetUp() override
	{
		ScriptHostFixture::SetUp();
		// Defines a global Lua function that turns a raised error into a return value, so one
		// failing statement does not end the test. It needs the host, so the base SetUp runs
		// first.
		host()->CallString("function try(f) local ok, e = pcall(f) return ok and 'ok' or e end", nullptr, false,
			nullptr);
	}

	//! "ok", or the Lua error the statement raised.
	static std::string attempt(const std::string& statement)
	{
		return text("try(function() " + statement + " end)");
	}

	//! Whether the call, started as a coroutine, is left waiting.
	static bool waits(const std::string& call)
	{
		// A call that finishes at once leaves handle 0, one that yields leaves a nonzero handle.
		// The handle is kept before the state is refreshed and the listener cleaned up, which
		// stops a waiting coroutine from carrying over into the next check.
		const unsigned handle = host()->CallString(call.c_str(), nullptr, true, nullptr);
		host()->ReFreshState();
		listener()->CleanUp();
		return handle != 0;
	}
};

std::size_t entryCount()
{
	std::size_t count = 0;
	// The table ends with an entry whose name is null, which is not counted.
	while (LuaGlue::regLuaGlue[count].name)
		++count;
	return count;
}

TEST_F(ScriptLibrary, TheTableRegistersEveryFunctionInItsOrder)
{
	const LuaGlue::Function* table = LuaGlue::regLuaGlue;
	// Stops the test on a wrong size, because the fixed indices below, up to 203, would otherwise
	// read past the table.
	ASSERT_EQ(entryCount(), 204u);
	EXPECT_STREQ(table[0].name, "WaitTime");
	EXPECT_STREQ(table[8].name, "rand");
	EXPECT_STREQ(table[9].name, "rest");
	EXPECT_STREQ(table[87].name, "GetObject");
	EXPECT_STREQ(table[141].name, "LoadDefaultAnimation");
	EXPECT_STREQ(table[142].name, "LoadDefaultAnimation");
	EXPECT_STREQ(table[183].name, "CheckPoint");
	EXPECT_STREQ(table[192].name, "GetDeviceCapability");
	EXPECT_STREQ(table[203].name, "PlayLevelAmbient_Script");

	std::map<int, int> families;
	std::set<std::string> withBody;
	for (std::size_t i = 0; i < 204; ++i)
	{
		// Counts entries, not names, so LoadDefaultAnimation at 141 and 142 counts twice and the
		// families add up to 204.
		++families[table[i].family];
		if (table[i].body)
			withBody.insert(table[i].name);
	}
	const std::map<int, int> expected = {{LuaGlue::FAM_FRAME, 15}, {LuaGlue::FAM_FLOW, 20},
		{LuaGlue::FAM_CAMERA, 23}, {LuaGlue::FAM_QUEST, 17}, {LuaGlue::FAM_PARTY, 20}, {LuaGlue::FAM_ITEM, 13},
		{LuaGlue::FAM_DIALOGUE, 22}, {LuaGlue::FAM_MOTION, 18}, {LuaGlue::FAM_NPC, 9},
		{LuaGlue::FAM_MAP_OBJECT, 12}, {LuaGlue::FAM_BATTLE, 5}, {LuaGlue::FAM_RACE, 20}, {LuaGlue::FAM_SOUND, 10}};
	EXPECT_EQ(families, expected);
	// Only these fifteen entries have a body. The others are still registered and check their
	// arguments, but return nothing.
	const std::set<std::string> frame = {"WaitTime", "WaitMove", "WaitAniEvent", "WaitTalkEnd", "WaitBattle",
		"WaitUIEvent", "DoSubRoutineString", "PrintLog", "rand", "rest", "VecNormalize", "VecDot", "GetObject",
		"GetDeviceCapability", "CheckPoint"};
	EXPECT_EQ(withBody, frame);

	// 203 functions under their names; the twice-listed one is one function.
	EXPECT_EQ(text("(function() local n = 0 for k, v in pairs(KV) do if type(v) == 'function' then n = n + 1 end "
				   "end return n end)()"),
		"203");
	EXPECT_EQ(text("type(KV.ShowPopUpDialog_voice)"), "function");
}

TEST_F(ScriptLibrary, ExactlyThirteenFunctionsTestTheSkipFlag)
{
	std::set<std::string> returning;
	std::set<std::string> own;
	for (const LuaGlue::Function* f = LuaGlue::regLuaGlue; f->name; ++f)
	{
		// SKIP_RETURNS and SKIP_OWN entries are collected apart: nine of the first and four of the
		// second make the thirteen.
		if (f->skip == LuaGlue::SKIP_RETURNS)
			returning.insert(f->name);
		else if (f->skip == LuaGlue::SKIP_OWN)
			own.insert(f->name);
	}
	const std::set<std::string> expectedReturning = {"WaitTime", "WaitMove", "WaitUIEvent", "WaitTalkEnd", "SetFade",
		"SetUIVisible", "SetNpcTalkUIVisible", "PlaySound_Script", "PlayEventSound_Script"};
	const std::set<std::string> expectedOwn = {"CheckPoint", "SetDialog_voice", "MoveTo", "MoveToEx"};
	EXPECT_EQ(returning, expectedReturning);
	EXPECT_EQ(own, expectedOwn);

	// CheckPoint ends a skip, and does nothing without one.
	host()->CallString("KV.CheckPoint()", nullptr, false, nullptr);
	EXPECT_EQ(game.stops, 0);
	// CheckPoint reaches the fake's StopCutSceneSkip, which clears the flag and counts the call.
	// The count stays 0 on the first run and becomes 1 on this one.
	game.skip = true;
	host()->CallString("KV.CheckPoint()", nullptr, false, nullptr);
	EXPECT_EQ(game.stops, 1);
	EXPECT_FALSE(game.skip);
}

TEST_F(ScriptLibrary, EveryFunctionChecksItsArgumentsBeforeTheSkipTest)
{
	game.skip = true;
	for (const LuaGlue::Function* f = LuaGlue::regLuaGlue; f->name; ++f)
	{
		// Position, from 1, of the first argument that may not be left out, or 0 if there is none.
		// The letters o, t, N and S accept an absent argument, so if the third letter is the first
		// one outside that set, the error must name argument 3.
		int first = 0;
		for (int i = 0; f->arguments[i] && !first; ++i)
			if (!std::strchr("otNS", f->arguments[i]))
				first = i + 1;
		// Keeps whatever the library prints out of the test output.
		testing::internal::CaptureStdout();
		const std::string result = attempt(std::string("KV.") + f->name + "()");
		testing::internal::GetCapturedStdout();
		if (first)
			EXPECT_NE(result.find("bad argument #" + std::to_string(first) + " to '" + f->name + "'"),
				std::string::npos)
				<< f->name << ": " << result;
		else
			EXPECT_EQ(result, "ok") << f->name;
		// CheckPoint clears the flag during its call, so it is set again for the functions after
		// it.
		game.skip = true;
	}
}

// Runs one Lua statement per case against its expected outcome. rest cuts both numbers before
// dividing, so rest(-7.9, 2) is -7 modulo 2 = -1, and a divisor of 0.5 becomes 0 and is refused.
// VecNormalize(3, 0, 4, 10) scales a vector of length 5 to length 10, giving 6 0 8, and a zero
// vector gives NaN, the one value that differs from itself.
TEST_F(ScriptLibrary, ArgumentRules)
{
	// Registration order fixes the indices the cases expect: hero gets 1 and leader gets 2. The
	// leader has no name and is reached only through "char".
	TaggedObject hero(GOT_PLAYER, "hero");
	TaggedObject leader(GOT_PLAYER);
	game.leader = &leader;
	VariableRes::s_DeviceCapability = 2;
	struct Case
	{
		const char* statement;
		// Either "ok", the text of the Lua global out, or the part of an error message that starts
		// with "bad argument".
		const char* result;
	} const cases[] = {
		// Numbers are cut toward zero; the remainder's sign follows a.
		{"out = KV.rest(-7, 3)", "-1"},
		{"out = KV.rest(7.9, 2)", "1"},
		{"out = KV.rest(-7.9, 2)", "-1"},
		{"out = KV.rest(7, -3)", "1"},
		{"out = KV.rest('9', 4)", "1"},
		{"out = KV.rest(1, 0)", "bad argument #2 to 'rest'"},
		{"out = KV.rest(1, 0.5)", "bad argument #2 to 'rest'"},
		{"out = KV.rest(1)", "bad argument #2 to 'rest'"},
		{"out = KV.rest(1, {})", "bad argument #2 to 'rest'"},
		{"out = KV.VecDot(1, 2, 3, 4, 5, 6)", "32"},
		{"out = table.concat({KV.VecNormalize(3, 0, 4, 10)}, ' ')", "6 0 8"},
		{"out = (function() local x = KV.VecNormalize(0, 0, 0, 1) return x ~= x end)()", "true"},
		{"out = KV.GetDeviceCapability()", "2"},
		{"out = KV.rand() < 32768 and KV.rand() >= 0", "true"},
		// Objects by name, "char" or nothing.
		{"out = KV.GetObject('hero')", "1"},
		{"out = KV.GetObject('char')", "2"},
		{"out = KV.GetObject('nobody')", "0"},
		{"out = KV.GetObject(1)", "0"},
		{"out = KV.GetObject()", "bad argument #1 to 'GetObject'"},
		// Stand-ins check what their families will read and give nothing back.
		{"out = select('#', KV.SetCameraPos(1, 2, 3))", "0"},
		{"KV.SetCameraPos(1, 2)", "bad argument #3 to 'SetCameraPos'"},
		{"KV.SetGameState(300)", "ok"},
		{"KV.GetPosition(nil) KV.GetPosition({}) KV.GetPosition(true)", "ok"},
		{"KV.SetPosition(true, 1, 2)", "bad argument #4 to 'SetPosition'"},
		{"KV.SetNPCTendency(3, 1)", "ok"},
		{"KV.SetNPCTendency('taric', 1)", "bad argument #1 to 'SetNPCTendency'"},
		{"KV.SetNormalTalkList(7, 100, 101, 102, 103, 0, 0)", "ok"},
		{"KV.SetNormalTalkList(7, 100, 101)", "bad argument #4 to 'SetNormalTalkList'"},
		{"KV.SetNormalTalkList(7, 0, 5)", "bad argument #4 to 'SetNormalTalkList'"},
		{"KV.SetNPCRoutes('npc', 0, 0, 0)", "ok"},
		{"KV.SetNPCRoutes('npc', 1, 2, 3, 0, 0)", "bad argument #7 to 'SetNPCRoutes'"},
		{"KV.AddLimitTime('plain1', 1, 60000, 2, 101, 102)", "ok"},
		{"KV.AddLimitTime('plain1', 1, 60000, 2, 101)", "bad argument #6 to 'AddLimitTime'"},
		{"KV.AddLimitTime('forest', 2, 90000, 0)", "ok"},
		{"KV.AddLimitTime('forest', 2, 90000, -4)", "ok"},
		{"KV.RegTrophy(3, 10, 500, 0, 1, 2, 'x', 4)", "ok"},
		{"KV.RegTrophy(3, 10, 500)", "bad argument #4 to 'RegTrophy'"},
		{"KV.SetVendorItemTable('npc', 1, 'a', 'b', 5)", "ok"},
		{"KV.SetVendorItemTable('npc')", "bad argument #2 to 'SetVendorItemTable'"},
		{"KV.SetRideImpossibleMap('desert') KV.SetRideImpossibleMap('desert', 1, 2)", "ok"},
		{"KV.QuestDic_AddTarget(1, 2, {}, 3) KV.QuestDic_AddTarget(1, 2, 'wolf', 3)", "ok"},
		{"KV.QuestDic_AddTarget(1, 2, 'wolf')", "bad argument #4 to 'QuestDic_AddTarget'"},
		{"KV.MoveToEx('char', 1, 2, 3, 'walk', 1)", "bad argument #7 to 'MoveToEx'"},
		{"KV.JumpNextMap() out = 'after'", "ok"},
	};
	for (const Case& c : cases)
	{
		const std::string result = attempt(c.statement);
		// Only a statement that begins with "out =" is judged by the value of out. One that sets
		// it later, such as the JumpNextMap case, is judged by "ok" alone.
		const std::string value = result == "ok" && std::string(c.statement).rfind("out =", 0) == 0 ? text("out")
																									: result;
		// Lua puts more text around the message, so errors are searched for the expected part
		// while values must match exactly.
		if (std::string(c.result).rfind("bad argument", 0) == 0)
			EXPECT_NE(value.find(c.result), std::string::npos) << c.statement << " gave " << value;
		else
			EXPECT_EQ(value, c.result) << c.statement;
		// Clears the global so that a later case cannot pass on the value of an earlier one.
		host()->CallString("out = nil", nullptr, false, nullptr);
	}
	// The capability is a static that outlives the test, so it is put back to 0.
	VariableRes::s_DeviceCapability = 0;
}

// Converting an out-of-range float to an integer is undefined in C++, so ToInt and ToUInt clamp
// first. 3.0e9 is too large for a signed value and gives INT32_MAX, yet fits an unsigned one.
// 5.0e9 gives the maximum of both, negative values give 0 when unsigned, and NaN gives 0 in both.
TEST_F(ScriptLibrary, NumbersAreCutTowardZeroAndNegativeUnsignedValuesGiveZero)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case
	{
		float value;
		pelune::s32 asInt;
		pelune::u32 asUInt;
	} const cases[] = {
		{7.9f, 7, 7u},
		{-7.9f, -7, 0u},
		{-0.5f, 0, 0u},
		{0.99f, 0, 0u},
		{-1.0f, -1, 0u},
		{3.0e9f, INT32_MAX, 3000000000u},
		{-3.0e9f, INT32_MIN, 0u},
		{5.0e9f, INT32_MAX, UINT32_MAX},
		{nan, 0, 0u},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(LuaGlue::ToInt(c.value), c.asInt) << c.value;
		EXPECT_EQ(LuaGlue::ToUInt(c.value), c.asUInt) << c.value;
	}
	// A negative index is index 0, which names the cinematic camera here: no wait.
	EXPECT_FALSE(waits("KV.WaitAniEvent(-3, 'x')"));
	EXPECT_TRUE(waits("KV.WaitAniEvent(3.7, 'x')"));
	// -2.5 becomes 0 as an unsigned value, and the call still waits on it.
	EXPECT_TRUE(waits("KV.WaitUIEvent(-2.5)"));
}

TEST_F(ScriptLibrary, ObjectsAreAddressedByNameCharOrIndex)
{
	TaggedObject hero(GOT_PLAYER, "hero");
	// Has no name, so the cases reach it by index only.
	TaggedObject npc(GOT_CHAR_NPC);
	TaggedObject fighter(GOT_CHARACTER + 5u, "fighter");
	TaggedObject lever(GOT_SWITCH, "lever");
	TaggedObject leader(GOT_PLAYER);
	// Every object is marked as moving, so a call that does not wait was stopped by its argument
	// or by the object's type, not by a lack of movement.
	for (const IGameBase* object : std::initializer_list<const IGameBase*>{&hero, &npc, &fighter, &lever, &leader})
		game.movement[object] = IScriptGame::MoveToBit;
	game.leader = &leader;
	const std::string npcIndex = std::to_string(npc.GetObjectIndex());
	const std::string leverIndex = std::to_string(lever.GetObjectIndex());
	struct Case
	{
		std::string argument;
		// An index may carry a fraction, which is cut off, but the same digits in quotes are a
		// name and match nothing. Names are case-sensitive. The switch and the fighter are found,
		// yet WaitMove does not wait for objects of their types.
		bool waits;
	} const cases[] = {
		{"'hero'", true},
		{"'char'", true},
		{npcIndex, true},
		{npcIndex + ".9", true},
		{"'" + npcIndex + "'", false},
		{"'lever'", false},
		{leverIndex, false},
		{"'fighter'", false},
		{"'Hero'", false},
		{"'nobody'", false},
		{"0", false},
		{"-1", false},
		{"nil", false},
		{"true", false},
		{"{}", false},
		{"", false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(waits("KV.WaitMove(" + c.argument + ")"), c.waits) << c.argument;

	// State 1 carries neither move bit, so there is nothing to wait for. Either of the two bits
	// alone is enough.
	game.movement[&hero] = 1u;
	EXPECT_FALSE(waits("KV.WaitMove('hero')"));
	game.movement[&hero] = IScriptGame::MoveToKeepFacingBit;
	EXPECT_TRUE(waits("KV.WaitMove('hero')"));
	// The hero is still moving, but the skip flag makes WaitMove return at once.
	game.skip = true;
	EXPECT_FALSE(waits("KV.WaitMove('hero')"));
	game.skip = false;

	// A registered object called "char" comes before the leader; without a leader "char" is nothing.
	TaggedObject impostor(GOT_SWITCH, "char");
	// The leader is still moving, but the name now finds the switch, which WaitMove does not wait
	// for.
	EXPECT_FALSE(waits("KV.WaitMove('char')"));
	EXPECT_EQ(LuaGlue::GetBaseObject("char"), &impostor);
	// Takes the name out of the index so that "char" falls back to the leader, which is then
	// removed as well.
	impostor.UnRegistObject();
	game.leader = nullptr;
	EXPECT_EQ(LuaGlue::GetBaseObject("char"), nullptr);
	EXPECT_EQ(LuaGlue::GetBaseObject(0u), nullptr);
	EXPECT_EQ(LuaGlue::GetBaseObject(1000u), nullptr);
	EXPECT_EQ(LuaGlue::GetBaseObject(hero.GetObjectIndex()), &hero);
	// Without a game there is no movement state to ask for, so the call returns at once even
	// though the hero is marked as moving.
	LuaGlue::SetGame(nullptr);
	EXPECT_FALSE(waits("KV.WaitMove('hero')"));
}

TEST_F(ScriptLibrary, PrintLogWritesTheTextAsItIs)
{
	testing::internal::CaptureStdout();
	// The percent sign must come out unchanged, so the text cannot be used as a printf format. No
	// line end is added either, as the second call shows.
	host()->CallString("KV.PrintLog('50% done\\n') KV.PrintLog('no end')", nullptr, false, nullptr);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "50% done\nno end");
}

} // namespace
