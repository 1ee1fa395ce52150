/*
 * Builds ABC blocks byte by byte for the reader tests and prepares compiled haxe movies together
 * with an independent reader's account of them. AbcBytes appends encoded values, AbcSections joins
 * the finished sections in block order, and readAbc hands the result to the player's reader. For
 * the movies, haxe writes the file, a Python script extracts the block and describes it in text,
 * and that text is parsed into a HaxeFixture. The fixtures are made once and then shared by the
 * tests.
 */
#include "tests/swfrt/player/AbcTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "swfrt/base/membuf.h"

namespace swfrt
{
namespace test
{

AbcBytes& AbcBytes::u8(int v)
{
	bytes.push_back(static_cast<uint8_t>(v));
	return *this;
}

AbcBytes& AbcBytes::u16(int v)
{
	return u8(v & 0xFF).u8((v >> 8) & 0xFF);
}

// Writes seven bits at a time, lowest first, with the top bit set while more follow: 300 becomes
// AC 02. The loop body runs before the test, so 0 still takes one byte, and a full 32-bit value
// such as 0xFFFFFFFF takes five.
AbcBytes& AbcBytes::u30(uint32_t v)
{
	do
	{
		const uint8_t low = v & 0x7F;
		v >>= 7;
		u8(v ? (low | 0x80) : low);
	} while (v);
	return *this;
}

// Uses five bytes whatever the value, so -5 becomes FB FF FF FF 0F. The unsigned copy makes the
// shifts bring in zeros, and the last byte holds just the four bits that remain.
AbcBytes& AbcBytes::s32(int32_t v)
{
	uint32_t u = static_cast<uint32_t>(v);
	for (int i = 0; i < 4; ++i, u >>= 7)
		u8((u & 0x7F) | 0x80);
	return u8(u & 0x0F);
}

// Copies the double in the host's byte order, which on a little-endian machine is the order the
// format stores.
AbcBytes& AbcBytes::d64(double v)
{
	uint8_t b[8];
	std::memcpy(b, &v, 8);
	for (uint8_t x : b)
		u8(x);
	return *this;
}

AbcBytes& AbcBytes::str(const std::string& text)
{
	u30(static_cast<uint32_t>(text.size()));
	bytes.insert(bytes.end(), text.begin(), text.end());
	return *this;
}

AbcBytes& AbcBytes::raw(const AbcBytes& other)
{
	bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
	return *this;
}

// The default is the smallest complete block: seven empty pool tables and a zero count for each
// other section. The classes need one count only, as instance and class records share it.
AbcSections::AbcSections()
{
	for (int i = 0; i < 7; ++i)
		cpool.u30(0);
	methods.u30(0);
	metadata.u30(0);
	classes.u30(0);
	scripts.u30(0);
	bodies.u30(0);
}

std::vector<uint8_t> AbcSections::block() const
{
	AbcBytes b;
	// The minor version 16 comes before the major version 46, and the sections must follow in this
	// order because nothing in the block marks where one starts.
	b.u16(16).u16(46).raw(cpool).raw(methods).raw(metadata).raw(classes).raw(scripts).raw(bodies);
	return b.bytes;
}

// Makes a block with class game.Main, whose instance initializer is method 0 and runs the given
// code. Method 1 serves as static and script initializer and has no body. Multinames 1 to 3 are
// game.Main, game.run and game.missing; integers 1 and 2 are -5 and 100, and double 1 is 2.5.
// Tests replace single sections, so changing these indices affects them.
AbcSections oneClassBlock(const std::vector<uint8_t>& code, int local_count)
{
	AbcSections s;
	s.cpool = AbcBytes();
	s.cpool.u30(3).s32(-5).u30(100);
	s.cpool.u30(0);
	s.cpool.u30(2).d64(2.5);
	s.cpool.u30(6).str("Main").str("game").str("run").str("hello").str("missing");
	s.cpool.u30(2).u8(0x16).u30(2);
	s.cpool.u30(0);
	s.cpool.u30(4).u8(0x07).u30(1).u30(1).u8(0x07).u30(1).u30(3).u8(0x07).u30(1).u30(5);
	s.methods = AbcBytes();
	s.methods.u30(2);
	for (int i = 0; i < 2; ++i)
		s.methods.u30(0).u30(0).u30(0).u8(0);
	s.classes = AbcBytes();
	s.classes.u30(1).u30(1).u30(0).u8(0).u30(0).u30(0).u30(0); // instance: name, super, flags, interfaces, iinit, traits
	s.classes.u30(1).u30(0);                                     // class: cinit, traits
	s.scripts = AbcBytes();
	s.scripts.u30(1).u30(1).u30(0);
	s.bodies = AbcBytes();
	// Body header: method 0, stack 4, the local count, then scope depths 0 and 1.
	s.bodies.u30(1).u30(0).u30(4).u30(static_cast<uint32_t>(local_count)).u30(0).u30(1);
	s.bodies.u30(static_cast<uint32_t>(code.size()));
	s.bodies.bytes.insert(s.bodies.bytes.end(), code.begin(), code.end());
	s.bodies.u30(0).u30(0);
	return s;
}

std::string logText(const LogLines& log)
{
	std::string all;
	for (const std::string& line : log.lines())
		all += line;
	return all;
}

smart_ptr<abc_def> readAbc(const std::vector<uint8_t>& bytes, player* p)
{
	const membuf buffer(membuf::READ_ONLY, bytes.data(), static_cast<int>(bytes.size()));
	return abc_def::read_block(buffer, p);
}

namespace
{

std::string abcFileText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string abcFixtureDir()
{
	// The process id in the path keeps test programs running at the same time from overwriting
	// each other's movies.
	const std::string dir = std::string(KV_BINARY_DIR) + "/abc_fixtures/" + std::to_string(::getpid());
	std::system(("mkdir -p " + dir).c_str());
	return dir;
}

void readIndependentAnswer(const std::string& text, HaxeFixture* f)
{
	std::istringstream lines(text);
	std::string word;
	while (lines >> word)
	{
		if (word == "block")
		{
			// Only the last block counts: the movie keeps the last one.
			int n;
			lines >> n;
			// The symbols are left alone, as they belong to the movie and not to one block.
			f->tables.clear();
			f->classes.clear();
		}
		else if (word == "table")
		{
			std::string name;
			int count;
			lines >> name >> count;
			f->tables[name] = count;
		}
		else if (word == "class")
		{
			std::string name;
			int iinit;
			lines >> name >> iinit;
			f->classes.emplace_back(name, iinit);
		}
		else if (word == "end")
		{
			int size;
			// The size is read only to move past it; blockEnd is the value kept.
			lines >> f->blockEnd >> size;
		}
		else if (word == "symbol")
		{
			int id;
			std::string name;
			lines >> id >> name;
			f->symbols[id] = name;
		}
	}
}

HaxeFixture compileFixture(const std::string& name, const std::string& folder, const std::string& flags)
{
	HaxeFixture f;
	f.name = name;
	const std::string dir = abcFixtureDir();
	f.movie = dir + "/" + name + ".swf";
	const std::string source = std::string(KV_SOURCE_DIR) + "/tests/fixtures/abc/";
	// The exit statuses are not looked at here or below. A run that yields no block leaves f.block
	// empty, and the tests check for that.
	std::system(("cd " + source + folder + " && haxe -swf " + f.movie + " -swf-version 10 " + flags
		+ " > /dev/null 2>&1").c_str());
	const std::string answer = dir + "/" + name + ".txt";
	const std::string block = dir + "/" + name + ".abc";
	std::system(("/usr/bin/python3 " + source + "abc_read.py " + f.movie + " --block " + block + " > " + answer).c_str());
	readIndependentAnswer(abcFileText(answer), &f);
	const std::string bytes = abcFileText(block);
	f.block.assign(bytes.begin(), bytes.end());
	return f;
}

} // namespace

const std::vector<HaxeFixture>& haxeFixtures()
{
	// Built on the first call and kept for the life of the process, so the compiler runs once per
	// fixture however many tests ask.
	static const std::vector<HaxeFixture> s_fixtures = {
		compileFixture("packaged", "packaged", "-main game.ui.Main"),
		compileFixture("packaged_debug", "packaged", "-debug -main game.ui.Main"),
		compileFixture("plain", "plain", "-main Main"),
	};
	return s_fixtures;
}

} // namespace test
} // namespace swfrt
