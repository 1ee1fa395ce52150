/*
 * Checks single precision twice: the assertion covers the Lua headers, the chunk the library that
 * was linked.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <type_traits>

// The game's scripts expect single-precision numbers.
TEST(LuaNumbers, AreSinglePrecisionFloats)
{
    static_assert(std::is_same<lua_Number, float>::value, "lua_Number must be float");
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    // A float holds 24 significant bits, so 2^24 + 1 rounds back to 2^24; with doubles the
    // comparison would be false.
    const char* chunk =
        "local big = 2^24\n"
        "return big + 1 == big, 0.1 + 0.2, tostring(1/3)";
    ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -3));
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -2)), 0.1f + 0.2f);
    EXPECT_STREQ(lua_tostring(L, -1), "0.3333333");
    lua_close(L);
}
