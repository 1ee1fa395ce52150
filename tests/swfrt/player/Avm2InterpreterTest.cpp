// ActionScript 3 methods: the u30 decoder, the interpreter's instructions on hand-made bodies,
// its guards against operands, registers and stack values that are not there, and the
// methods of haxe's movies.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/abc_def.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/avm2_function.h"
#include "swfrt/player/avm2_vu30.h"
#include "tests/swfrt/player/AbcTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

// Each byte carries seven bits, lowest group first, and its high bit says that another byte
// follows. So 0x80, 0x01 is 0 + (1 << 7) = 128.
TEST(Avm2Vu30, DecodesOneToFiveBytesAndRefusesACutNumber)
{
	struct Case
	{
		std::vector<uint8_t> bytes;
		uint32_t value;
		// Bytes consumed, which can be fewer than were offered: 0x7F has no high bit, so the 0xFF
		// after it is not read.
		int used;
	};
	const std::vector<Case> cases = {
		{{0x00}, 0, 1},
		{{0x7F, 0xFF}, 127, 1},
		{{0x80, 0x01}, 128, 2},
		{{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu, 5},
		{{0xFB, 0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFFFFFBu, 5}, // the bits above 31 are lost
		{{0x80, 0x80, 0x80, 0x80, 0x81, 0x01}, 0x10000000u, 5}, // the fifth byte ends the number
	};
	for (const Case& c : cases)
	{
		// The odd start value shows that the result is really written, even in the case that
		// decodes to 0.
		uint32_t v = 12345;
		EXPECT_EQ(c.used, read_vu30(&v, c.bytes.data(), static_cast<int>(c.bytes.size())));
		EXPECT_EQ(c.value, v);
	}
	// Both bytes announce a successor, so the input ends inside the number. The decoder then
	// reports 0 bytes used and leaves the caller's value alone, as it does for empty input.
	const uint8_t cut[] = {0x80, 0x80};
	uint32_t v = 7;
	EXPECT_EQ(0, read_vu30(&v, cut, 2));
	EXPECT_EQ(0, read_vu30(&v, cut, 0));
	EXPECT_EQ(7u, v);
}

//! A one-class block with method 0 running code, read for a player of its own.
class Avm2Method : public ::testing::Test
{
protected:
	// Call this before giving self any members: every load makes a new block, a new method and a
	// new self. local_count is the number of registers the body declares.
	void load(const std::vector<uint8_t>& code, int local_count = 1)
	{
		block = test::readAbc(test::oneClassBlock(code, local_count).block(), p.get_ptr());
		ASSERT_TRUE(block);
		// A plain pointer into the block's method table. It stays valid only while the block, or
		// another counted reference, holds the method.
		method = block->m_method[0].get_ptr();
		self = test::makeObject(p.get_ptr());
	}
	//! Runs the code directly with self in register 0 and the scope given.
	void execute(std::vector<as_value> scope_values = {})
	{
		// The arrays are emptied before the run and not after it, so a test can inspect what the
		// body left. The result is not reset and shows whether the body wrote to it.
		registers.resize(0);
		registers.push_back(as_value(self.get_ptr()));
		stack.resize(0);
		scope.resize(0);
		for (const as_value& v : scope_values)
			scope.push_back(v);
		// Nothing is added to the scope here, unlike in call(), where the method sets up its
		// registers and scope itself.
		method->execute(registers, stack, scope, &result);
	}
	//! Calls the method the way every function is called, on self.
	void call()
	{
		as_environment env(p.get_ptr());
		const as_value this_value(self.get_ptr());
		(*method)(fn_call{&result, self.get_ptr(), &this_value, &env, 0, env.get_top_index(), "test"});
	}
	// Tests build cycles, such as a self whose "run" is the method under test, and counted
	// references alone would not free those.
	void TearDown() override { p->clear_heap(); }

	// Declared first, so it is created before the objects that need it and destroyed after the
	// members below.
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<abc_def> block;
	as_3_function* method = nullptr;
	smart_ptr<as_object> self;
	array<as_value> registers;
	array<as_value> stack;
	array<as_value> scope;
	// Starts at 5, so a body that never sets the result can be told from one that sets it to
	// undefined.
	as_value result = as_value(5);
};

//! What the recording native saw of its last call.
struct Avm2Seen
{
	int calls = 0;
	std::vector<std::string> args;
	as_object* self = nullptr;
};
// The native is a plain function without state of its own, so it records here. Tests that read the
// record reset it before they run the code.
Avm2Seen s_avm2_seen;

void avm2RecordCall(const fn_call& fn)
{
	++s_avm2_seen.calls;
	// The arguments are those of the last call only, while the call count goes on adding up.
	s_avm2_seen.args.clear();
	for (int i = 0; i < fn.nargs; ++i)
		s_avm2_seen.args.push_back(test::text(fn.arg(i)));
	s_avm2_seen.self = fn.this_ptr;
}

TEST_F(Avm2Method, GetlocalPushscopeReturnvoidPutsThisAboveTheGlobalScope)
{
	load({0xD0, 0x30, 0x47});
	execute({as_value(p->get_global()), as_value()});
	// Two scope values were given, and the undefined one counts as well, so the pushed this is the
	// third and topmost.
	ASSERT_EQ(3, scope.size());
	EXPECT_EQ(p->get_global(), scope[0].to_object());
	EXPECT_EQ(self.get_ptr(), scope[2].to_object());
	EXPECT_EQ(0, stack.size());
	EXPECT_TRUE(result.is_undefined());
}

TEST_F(Avm2Method, PushesSignedBytesAndTheBlocksConstants)
{
	// The operand of pushbyte is signed, so 0xFF becomes -1. The other pushes name an entry in the
	// block's constant tables by its index.
	load({0x24, 0xFF, 0x24, 0x05, 0x2D, 0x01, 0x2D, 0x02, 0x2F, 0x01, 0x2C, 0x04, 0xD0});
	execute();
	ASSERT_EQ(7, stack.size());
	EXPECT_EQ(-1.0, stack[0].to_number());
	EXPECT_EQ(5.0, stack[1].to_number());
	EXPECT_EQ(-5.0, stack[2].to_number()); // stored from its five-byte form
	EXPECT_EQ(100.0, stack[3].to_number());
	EXPECT_EQ(2.5, stack[4].to_number());
	EXPECT_TRUE(stack[5].is_string());
	EXPECT_EQ("hello", test::text(stack[5]));
	EXPECT_EQ(self.get_ptr(), stack[6].to_object());
	EXPECT_EQ(5.0, result.to_number()); // no returnvoid: the result keeps its value
}

TEST_F(Avm2Method, CallpropvoidPassesTheDeeperValueAsTheFirstArgument)
{
	// Before the call the stack holds self, 1 and "hello", with "hello" on top. The native must
	// get them in the order they were pushed, not in the order they come off.
	load({0xD0, 0x24, 0x01, 0x2C, 0x04, 0x4F, 0x02, 0x02, 0x24, 0x07});
	self->set_member("run", test::native(avm2RecordCall));
	s_avm2_seen = Avm2Seen();
	execute();
	ASSERT_EQ(1, s_avm2_seen.calls);
	EXPECT_EQ((std::vector<std::string>{"1", "hello"}), s_avm2_seen.args);
	EXPECT_EQ(self.get_ptr(), s_avm2_seen.self);
	ASSERT_EQ(1, stack.size()); // receiver and arguments are gone, the 7 pushed after stays
	EXPECT_EQ(7.0, stack[0].to_number());
}

TEST_F(Avm2Method, CallpropvoidOnANonObjectOrAMissingNameCallsNothing)
{
	// The first receiver is the number 3, the second is self with a name it lacks. Both calls
	// still take their receiver off the stack, or later instructions would find it shifted.
	load({0x24, 0x03, 0x4F, 0x02, 0x00, 0xD0, 0x4F, 0x03, 0x00});
	self->set_member("run", test::native(avm2RecordCall));
	s_avm2_seen = Avm2Seen();
	execute();
	EXPECT_EQ(0, s_avm2_seen.calls);
	EXPECT_EQ(0, stack.size());
}

TEST_F(Avm2Method, GetpropertyReadsMembersOfObjectsOnly)
{
	// Each getproperty replaces its receiver by one value, so three of them leave three entries,
	// even where the receiver is a number or the member does not exist.
	load({0x24, 0x05, 0x66, 0x02, 0xD0, 0x66, 0x03, 0xD0, 0x66, 0x02});
	self->set_member("run", as_value(8));
	execute();
	ASSERT_EQ(3, stack.size());
	EXPECT_TRUE(stack[0].is_undefined());
	EXPECT_TRUE(stack[1].is_undefined());
	EXPECT_EQ(8.0, stack[2].to_number());
}

TEST_F(Avm2Method, FindpropertyAndGetlexSearchTheScopeFromTheTop)
{
	// The first two instructions push the object that holds the name, the last two the value found
	// there. The search passes over the number 3 on top, then meets upper before lower, hence 2
	// and not 1.
	load({0x5D, 0x02, 0x5E, 0x03, 0x60, 0x02, 0x60, 0x03});
	smart_ptr<as_object> lower = test::makeObject(p.get_ptr());
	smart_ptr<as_object> upper = test::makeObject(p.get_ptr());
	lower->set_member("run", as_value(1));
	upper->set_member("run", as_value(2));
	execute({as_value(lower.get_ptr()), as_value(upper.get_ptr()), as_value(3)});
	ASSERT_EQ(4, stack.size());
	EXPECT_EQ(upper.get_ptr(), stack[0].to_object());
	EXPECT_TRUE(stack[1].is_object()); // nobody has "missing": a null object
	EXPECT_EQ(nullptr, stack[1].to_object());
	EXPECT_EQ(2.0, stack[2].to_number());
	EXPECT_TRUE(stack[3].is_undefined());
}

TEST_F(Avm2Method, InitpropertyAndConstructsuperTakeTheirValues)
{
	// initproperty takes the object and the value. constructsuper with two arguments takes those
	// and the object beneath them, three entries in all, so the stack ends empty.
	load({0xD0, 0x24, 0x09, 0x68, 0x03, 0xD0, 0x24, 0x01, 0x24, 0x02, 0x49, 0x02});
	execute();
	EXPECT_EQ(9.0, test::member(self.get_ptr(), "missing").to_number());
	EXPECT_EQ(0, stack.size());
}

TEST_F(Avm2Method, AnUnknownOpcodeIsLoggedAndEndsTheRun)
{
	load({0x24, 0x05, 0xD0, 0x48, 0x24, 0x06});
	// Made before the run, so that it is in place when the interpreter logs.
	test::LogLines log;
	execute();
	EXPECT_EQ("TODO opcode 0x48\n", test::logText(log));
	// The 5 and self were pushed before the unknown opcode and stay; the 6 after it is never
	// pushed.
	ASSERT_EQ(2, stack.size());
	EXPECT_EQ(5.0, stack[0].to_number());
}

TEST_F(Avm2Method, ReturnvoidEndsTheBodyWithAnUndefinedResult)
{
	// The push behind returnvoid must not run, which the empty stack shows.
	load({0x47, 0x24, 0x05});
	execute();
	EXPECT_EQ(0, stack.size());
	EXPECT_TRUE(result.is_undefined());
}

TEST_F(Avm2Method, ACallPutsThisInRegisterZeroAndFlashEventsInScope)
{
	// findpropstrict run; callpropvoid run 0; getlocal_1 (undefined); ...: the scope holds the
	// global object, then flash.Events, which has "run".
	load({0x5D, 0x02, 0x4F, 0x02, 0x00, 0xD0, 0x4F, 0x02, 0x00, 0x47});
	// The scope is put together when the method is called, so flash.Events has to hang on the
	// global object before call().
	smart_ptr<as_object> flash = test::makeObject(p.get_ptr());
	smart_ptr<as_object> events = test::makeObject(p.get_ptr());
	p->get_global()->set_member("flash", as_value(flash.get_ptr()));
	flash->set_member("Events", as_value(events.get_ptr()));
	events->set_member("run", test::native(avm2RecordCall));
	self->set_member("run", test::native(avm2RecordCall));
	s_avm2_seen = Avm2Seen();
	call();
	// The first call finds "run" through the scope, on events; the second goes to self from
	// register 0. The record keeps the last receiver, so it shows self.
	EXPECT_EQ(2, s_avm2_seen.calls);
	EXPECT_EQ(self.get_ptr(), s_avm2_seen.self);
	EXPECT_TRUE(result.is_undefined());
}

TEST_F(Avm2Method, OperandsRegistersAndValuesThatAreNotThereStopTheRun)
{
	struct Case
	{
		std::vector<uint8_t> code;
		const char* message;
	};
	// In the first case the push fills bytes 0 and 1, the pushscope at byte 2 takes the only
	// value, and the one at byte 3 finds none. 0x81 as an operand announces a further byte that is
	// not there. A call with one argument needs two values, because the receiver counts too.
	const std::vector<Case> cases = {
		{{0x24, 0x01, 0x30, 0x30}, "stops at byte 3: pushscope on an empty stack"},
		{{0xD2}, "stops at byte 0: getlocal past the method's registers"},
		{{0x2C, 0x06}, "pushstring without a string"},
		{{0x2D, 0x03}, "pushint without an integer"},
		{{0x2F, 0x02}, "pushdouble without a double"},
		{{0x24}, "pushbyte without its byte"},
		{{0x2C, 0x81}, "pushstring without a string"},
		{{0x66, 0x02}, "getproperty on an empty stack"},
		{{0xD0, 0x66, 0x04}, "getproperty without a name"},
		{{0x24, 0x01, 0x68, 0x02}, "initproperty without an object and a value"},
		{{0xD0, 0x4F, 0x02, 0x01}, "callpropvoid with fewer values than arguments"},
		{{0xD0, 0x4F, 0x02}, "callpropvoid without its operands"},
		{{0x49, 0x00}, "constructsuper with fewer values than arguments"},
		{{0x5D, 0x09}, "findproperty without a name"},
		{{0x60}, "getlex without a name"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.message);
		// Loading anew gives each case its own block and method, so a stopped run cannot affect
		// the next.
		load(c.code);
		test::LogLines log;
		execute();
		EXPECT_NE(std::string::npos, test::logText(log).find(c.message)) << test::logText(log);
		EXPECT_NE(std::string::npos, test::logText(log).find("avm2: method 0 stops at byte"));
	}
}

TEST_F(Avm2Method, RegistersBeyondTheLocalCountAreRefusedEvenWhenTheCallerGaveMore)
{
	// The body declares no registers but asks for register 1. The caller supplies four, so only
	// the declared count can be the reason for the refusal; the registers are filled by hand
	// because execute() would supply just self.
	load({0xD1}, 0);
	test::LogLines log;
	registers.resize(0);
	for (int i = 0; i < 4; ++i)
		registers.push_back(as_value(i));
	method->execute(registers, stack, scope, &result);
	EXPECT_EQ(0, stack.size());
	EXPECT_NE(std::string::npos, test::logText(log).find("getlocal past the method's registers"));
}

TEST_F(Avm2Method, CallsThatRecurseStopAtTheNestingLimit)
{
	load({0xD0, 0x4F, 0x02, 0x00, 0x47});
	// The method is its own "run" member, so each call starts another inside it. The nesting limit
	// ends this before the native stack runs out.
	self->set_member("run", as_value(method));
	test::LogLines log;
	call();
	EXPECT_NE(std::string::npos, test::logText(log).find("nested deeper than 128"));
}

TEST_F(Avm2Method, CallsThatFanOutStopWhenTheScriptRanTooManyInstructions)
{
	// Every body calls itself four times, so the number of calls grows fourfold with each level.
	// The nesting limit bounds only the depth; the instruction budget is what ends such a run in
	// reasonable time.
	load({0xD0, 0x4F, 0x02, 0x00, 0xD0, 0x4F, 0x02, 0x00, 0xD0, 0x4F, 0x02, 0x00, 0xD0, 0x4F, 0x02, 0x00, 0x47});
	self->set_member("run", as_value(method));
	test::LogLines log;
	call();
	EXPECT_NE(std::string::npos, test::logText(log).find("the script ran too many instructions"));
	// The budget belongs to one outermost run: the next call starts afresh.
	load({0x24, 0x01});
	execute();
	EXPECT_EQ(1, stack.size());
}

TEST_F(Avm2Method, AMethodWhoseBlockIsGoneDoesNothing)
{
	load({0x24, 0x01});
	// Taken before the block is released: the method must outlive its block here, and the plain
	// pointer used by execute() would otherwise dangle.
	const smart_ptr<as_3_function> kept(method);
	block = nullptr;
	test::LogLines log;
	execute();
	EXPECT_EQ(0, stack.size());
	EXPECT_NE(std::string::npos, test::logText(log).find("is called after its block is gone"));
}

TEST_F(Avm2Method, AMethodWithoutABodyDoesNothing)
{
	load({0x47});
	// Method 1 of this block has no body. Calling it is not an error: the result keeps its 5 and
	// nothing is logged.
	method = block->m_method[1].get_ptr();
	test::LogLines log;
	call();
	EXPECT_EQ(5.0, result.to_number());
	EXPECT_TRUE(log.lines().empty());
}

TEST(Avm2HaxeMethods, EveryMethodOfEveryFixtureRunsToItsEnd)
{
	for (const test::HaxeFixture& f : test::haxeFixtures())
	{
		SCOPED_TRACE(f.name);
		smart_ptr<player> p = test::makePlayer();
		smart_ptr<abc_def> b = test::readAbc(f.block, p.get_ptr());
		ASSERT_TRUE(b);
		smart_ptr<as_object> self = test::makeObject(p.get_ptr());
		test::LogLines log;
		int unknown = 0;
		for (const smart_ptr<as_3_function>& m : b->m_method)
		{
			as_environment env(p.get_ptr());
			// The argument has to be on the stack before the call is described, since
			// get_top_index() tells the callee where its arguments begin.
			env.push(as_value(1));
			const as_value this_value(self.get_ptr());
			as_value result;
			(*m)(fn_call{&result, self.get_ptr(), &this_value, &env, 1, env.get_top_index(), "test"});
		}
		for (const std::string& line : log.lines())
		{
			// A line must start with one of two texts: the unknown opcode notice, which is
			// counted, or the interpreter's own report. Whatever else gets logged fails the test.
			unknown += line.rfind("TODO opcode 0x", 0) == 0 ? 1 : 0;
			EXPECT_TRUE(line.rfind("TODO opcode 0x", 0) == 0 || line.find("avm2: method") == 0) << line;
		}
		// Haxe's code reaches far beyond the few instructions known here.
		EXPECT_GT(unknown, 0);
		// This test has no fixture, so each round clears the heap of its own player.
		p->clear_heap();
	}
}

} // namespace
} // namespace swfrt
