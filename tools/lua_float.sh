#!/usr/bin/env bash
# Switches a Lua 5.1 luaconf.h to a 32-bit float lua_Number.
set -euo pipefail
f="$1"
sed -i \
  -e 's/^#define LUA_NUMBER_DOUBLE/#define LUA_NUMBER_FLOAT/' \
  -e 's/^#define LUA_NUMBER\tdouble/#define LUA_NUMBER\tfloat/' \
  -e 's/^#define LUAI_UACNUMBER\tdouble/#define LUAI_UACNUMBER\tdouble/' \
  -e 's/^#define LUA_NUMBER_SCAN\t\t"%lf"/#define LUA_NUMBER_SCAN\t\t"%f"/' \
  -e 's/^#define LUA_NUMBER_FMT\t\t"%.14g"/#define LUA_NUMBER_FMT\t\t"%.7g"/' \
  -e 's/^#define lua_str2number(s,p)\tstrtod((s), (p))/#define lua_str2number(s,p)\tstrtof((s), (p))/' \
  "$f"
grep -qP "^#define LUA_NUMBER\tfloat" "$f" || { echo "lua_float: could not switch lua_Number in $f" >&2; exit 1; }
grep -q 'strtof' "$f" || { echo "lua_float: could not switch lua_str2number in $f" >&2; exit 1; }
