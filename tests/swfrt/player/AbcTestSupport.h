#ifndef KV_TESTS_SWFRT_PLAYER_ABCTESTSUPPORT_H
#define KV_TESTS_SWFRT_PLAYER_ABCTESTSUPPORT_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/abc_def.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
class player;

namespace test
{

//! Bytes of an ABC block written field by field in the block's encodings.
class AbcBytes
{
public:
	AbcBytes& u8(int v);
	AbcBytes& u16(int v);
	//! The shortest variable-length form of v.
	AbcBytes& u30(uint32_t v);
	//! A signed integer in the five-byte form a negative number takes.
	AbcBytes& s32(int32_t v);
	AbcBytes& d64(double v);
	AbcBytes& str(const std::string& text);
	AbcBytes& raw(const AbcBytes& other);

	std::vector<uint8_t> bytes;
};

//! A block in its sections, each with its own counts; the defaults are all empty.
struct AbcSections
{
	AbcSections();
	std::vector<uint8_t> block() const;

	AbcBytes cpool;
	AbcBytes methods;
	AbcBytes metadata;
	AbcBytes classes;
	AbcBytes scripts;
	AbcBytes bodies;
};

//! A block of one class "game.Main" (multiname 1; multiname 2 is "run", multiname 3 "missing";
//! strings 1 to 5: "Main", "game", "run", "hello", "missing"; integers 1 and 2: -5 and 100;
//! double 1: 2.5), methods 0 (its instance initializer, whose body is code with local_count)
//! and 1 (class and script initializer, no body).
AbcSections oneClassBlock(const std::vector<uint8_t>& code, int local_count = 1);

//! Every line of the log, joined.
std::string logText(const LogLines& log);

//! The bytes read as one block; null when the reader refuses them.
smart_ptr<abc_def> readAbc(const std::vector<uint8_t>& bytes, player* p = nullptr);

//! A movie compiled by haxe from a program of tests/fixtures/abc, with what the independent
//! reader of the published format says about its last block.
struct HaxeFixture
{
	std::string name;
	std::string movie;
	std::vector<uint8_t> block;
	std::map<std::string, int> tables;
	std::vector<std::pair<std::string, int> > classes;
	std::map<int, std::string> symbols;
	int blockEnd = 0;
};

//! Every haxe fixture, compiled once for this test process.
const std::vector<HaxeFixture>& haxeFixtures();

} // namespace test
} // namespace swfrt

#endif
