// Every script function of the game ("KV" and "TT") called with hostile names and values in
// the real game state: empty and huge names, NaN, infinities, negative and huge numbers, the
// wrong types and missing arguments. Each call either works or fails with a script error; under
// ASan and UBSan none may touch freed or foreign memory. A named case: a dead object stays
// unreachable under the empty name.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/GameGlueFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

class GlueHostile : public gluetest::GameGlueFixture
{
protected:
	//! The sorted names of a table's functions.
	static std::vector<std::string> functions(const char* table)
	{
		lua_State* L = host()->GetState();
		std::vector<std::string> names;
		lua_getglobal(L, table);
		if (lua_istable(L, -1))
		{
			lua_pushnil(L);
			while (lua_next(L, -2) != 0)
			{
				if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1))
					names.push_back(lua_tostring(L, -2));
				lua_pop(L, 1);
			}
		}
		lua_pop(L, 1);
		std::sort(names.begin(), names.end());
		return names;
	}
};

// The argument lists each function receives: none, six of each hostile value, and a real name
// or the empty one followed by hostile numbers and texts.
const char* const GlueHostileCalls = R"(
local huge = string.rep("x", 70000)
local values = {false, "", huge, 0/0, 1/0, -1/0, -1, -2147483649, 4294967296, 1e30, {}, true,
	function() end, 2.5, "zadozod", "data/none.bdae"}
local tails = {0/0, -1, "", huge, 1e30, {}}
local lists = {{n = 0}}
for _, v in ipairs(values) do
	if v == false then v = nil end
	lists[#lists + 1] = {n = 6, v, v, v, v, v, v}
end
for _, head in ipairs({"zadozod", "", "lysty"}) do
	for _, v in ipairs(tails) do
		lists[#lists + 1] = {n = 6, head, v, v, v, v, v}
		lists[#lists + 1] = {n = 6, head, "zadozod", v, v, v, v}
	end
end
hostile_calls = hostile_calls or 0
function hostile_call(table_name, name)
	local f = _G[table_name][name]
	for _, args in ipairs(lists) do
		pcall(f, unpack(args, 1, args.n))
		hostile_calls = hostile_calls + 1
	end
end
)";

// Functions that end or stop the run itself are left to their own tests.
bool glueHostileSkipped(const std::string& table, const std::string& name)
{
	static const char* const Skipped[] = {"KV.Quit", "KV.ExitGame"};
	for (const char* skipped : Skipped)
		if (table + "." + name == skipped)
			return true;
	return false;
}

TEST_F(GlueHostile, AnObjectDeletedUnderTheEmptyNameIsNotFoundByIt)
{
	pelune::test::LogCapture log;
	ASSERT_TRUE(run("KV.AddAniObject('', 'data/none.bdae')"));
	EXPECT_TRUE(log.contains("empty name is refused")) << log.text();
	ASSERT_TRUE(run("KV.DeleteObject('')"));
	frames(2);
	EXPECT_EQ(nullptr, CBaseObjectIndex::GetInstance()->GetBaseObject(""));
	error("KV.DirToTarget('', 'zadozod')");
	error("KV.DirToTarget('zadozod', '')");
	error("KV.SetPosition('', 0, 0, 0)");
}

TEST_F(GlueHostile, EveryScriptFunctionSurvivesHostileArguments)
{
	ASSERT_TRUE(run(GlueHostileCalls));
	std::size_t count = 0;
	for (const char* table : {"KV", "TT"})
	{
		const std::vector<std::string> names = functions(table);
		EXPECT_FALSE(names.empty()) << table;
		for (const std::string& name : names)
		{
			if (glueHostileSkipped(table, name))
				continue;
			SCOPED_TRACE(std::string(table) + "." + name);
			testing::internal::CaptureStdout();
			const std::string failed = error(std::string("hostile_call('") + table + "', '" + name + "')");
			testing::internal::GetCapturedStdout();
			EXPECT_EQ("", failed);
			// What the calls started runs for a few frames too.
			frames(3);
			++count;
		}
	}
	EXPECT_GT(count, 60u);
	EXPECT_GT(number("hostile_calls"), 2000.0f);
}

} // namespace
