// Function objects: script functions with their locals and preloaded registers, natives, "call".
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_array.h"
#include "swfrt/player/as_c_function.h"
#include "swfrt/player/as_s_function.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;

//! What the probe saw of the innermost call: its locals and the registers of its block.
struct Probe
{
	// Runs parallel to local_values: locals[i] is the name of the value in local_values[i], in the
	// order the slots were made.
	std::vector<std::string> locals;
	// The index is the register number. An entry is "object" for a non-null object, whose address
	// would differ from run to run, and the describe() text otherwise.
	std::vector<std::string> registers;
	std::vector<as_value> local_values;
};
// Overwritten as a whole by each probe call. A function that never reaches the probe leaves the
// previous call's record here, so a test that expects nothing to run has to reset it first.
Probe s_probe;

// Runs as a native called from inside the function under test and reads the environment it was
// called with, so it sees that function's frame while it is still in place.
void probe(const fn_call& fn)
{
	s_probe = Probe();
	const array<as_environment::frame_slot>& frames = fn.env->m_local_frames;
	int barrier = frames.size() - 1;
	// A slot with an empty name marks where a call's locals begin. With the slots "", "n", "this"
	// the walk goes from 2 to 1 to 0 and stops there, so n and this are recorded. Without a marker
	// barrier ends at -1 and all slots are taken.
	while (barrier >= 0 && !frames[barrier].m_name.empty())
		--barrier;
	for (int i = barrier + 1; i < frames.size(); ++i)
	{
		s_probe.locals.push_back(frames[i].m_name.c_str());
		s_probe.local_values.push_back(frames[i].m_value);
	}
	const array<as_value>& regs = fn.env->m_local_register;
	// Registers count backwards from the end of the array: with 5 entries and a block of 4,
	// register 0 is entry 4 and register 3 is entry 1. The test against the size keeps the index
	// from going below zero.
	for (int r = 0; r < fn.env->m_local_register_block && r < regs.size(); ++r)
	{
		const as_value& v = regs[regs.size() - 1 - r];
		// A null object goes to describe() and reads "null:null", so it can be told from a real
		// object.
		s_probe.registers.push_back(v.is_object() && v.to_object() ? "object" : describe(v));
	}
}

//! A stage whose target holds the functions the script defines and the global probe.
struct FunctionStage : test::Stage
{
	// Running the script defines its functions as members of the target clip, where function()
	// finds them. Their bodies run later, through call().
	FunctionStage(const char* name, const std::string& script)
	{
		p->get_global()->set_member("probe", test::native(probe));
		ab = test::assemble(name, script);
		run(ab);
	}
	as_function* function(const char* name) { return test::member(movie.get_ptr(), name).to_function(); }
	//! Calls the function with this_obj (may be null) and the arguments, first argument first.
	as_value call(const char* name, as_object* this_obj, const std::vector<as_value>& args)
	{
		// Pushed last to first, so that the first argument ends on top, at the index handed to the
		// function. For {1, 2} the 2 goes down first and the 1 lies above it.
		for (int i = static_cast<int>(args.size()) - 1; i >= 0; --i)
			env->push(args[i]);
		const as_value this_value(this_obj);
		as_value result;
		// The smart pointer keeps the function alive during the call, whatever its body does to
		// the member that held it.
		smart_ptr<as_function> f(function(name));
		if (f)
			(*f)(fn_call{&result, this_obj, &this_value, env, static_cast<int>(args.size()), env->get_top_index(), name});
		// The arguments are still on the stack after the call. Whoever pushed them takes them off,
		// also when no function was found.
		env->drop(static_cast<int>(args.size()));
		return result;
	}

	// Kept so that a test can run the same definitions a second time.
	action_buffer ab;
};

// The argument count lies under the name, as CallFunction takes the name first. Pop removes the
// probe's result, so the stack is as deep after the call as before.
const char* const k_probe_call = "Push 0 \"probe\"\nCallFunction\nPop\n";

TEST(FunctionObjects, Flags0105PreloadThisArgumentsAndGlobal)
{
	FunctionStage stage("flags_0105",
		std::string("DefineFunction2 \"f\" regs 3 flags PreloadThis,PreloadArguments,PreloadGlobal params 0:n\n")
			+ k_probe_call + "EndFunction");
	smart_ptr<as_object> obj = test::makeObject(stage.p.get_ptr());
	stage.call("f", obj.get_ptr(), {as_value(1), as_value(2)});
	// regs 3 gives the four registers 0 to 3. The preloads fill them from 1 on, in the order this,
	// arguments, global, and register 0 stays undefined.
	ASSERT_EQ(4u, s_probe.registers.size());
	EXPECT_EQ("undefined:undefined", s_probe.registers[0]);
	EXPECT_EQ("object", s_probe.registers[1]);
	EXPECT_EQ("object", s_probe.registers[2]);
	EXPECT_EQ("object", s_probe.registers[3]);
	// A parameter given register 0 becomes a local by name, so n is listed first. The second
	// argument has no parameter and is no local. This and arguments are locals here although they
	// are preloaded into registers too.
	EXPECT_EQ((std::vector<std::string>{"n", "this", "arguments", "super"}), s_probe.locals);
	EXPECT_EQ(obj.get_ptr(), s_probe.local_values[1].to_object());

	// Without arguments n is missing altogether: a parameter that got no value makes no local.
	stage.call("f", nullptr, {});
	EXPECT_EQ((std::vector<std::string>{"this", "arguments"}), s_probe.locals) << "no super without a this object";
	EXPECT_EQ(stage.movie.get_ptr(), s_probe.local_values[0].to_object()) << "this is the target";
	EXPECT_EQ(0, stage.env->m_local_register.size()) << "the block is released";
	EXPECT_EQ(0, stage.env->m_local_frames.size());
}

TEST(FunctionObjects, RegistersHoldWhatThePreloadsPut)
{
	// The 3 on top is the count for InitArray; below it lie the values of registers 3, 2 and 1.
	FunctionStage stage("preload_values",
		"DefineFunction2 \"f\" regs 3 flags 0x0105\nPush r:1 r:2 r:3 3\nInitArray\nReturn\nEndFunction");
	smart_ptr<as_object> obj = test::makeObject(stage.p.get_ptr());
	const as_value result = stage.call("f", obj.get_ptr(), {as_value(7)});
	as_array* regs = cast_to<as_array>(result.to_object());
	ASSERT_NE(nullptr, regs);
	as_value r1, r2, r3;
	// InitArray takes its elements from the top of the stack, so the register pushed last, number
	// 3, is element 0.
	regs->get_member(0, &r3);
	regs->get_member(1, &r2);
	regs->get_member(2, &r1);
	EXPECT_EQ(obj.get_ptr(), r1.to_object());
	ASSERT_NE(nullptr, cast_to<as_array>(r2.to_object()));
	EXPECT_EQ(1, cast_to<as_array>(r2.to_object())->size());
	EXPECT_EQ(stage.p->get_global(), r3.to_object());
}

TEST(FunctionObjects, Flags002ACreateNoLocalsAndNoArgumentsArray)
{
	FunctionStage stage("flags_002a",
		std::string("DefineFunction2 \"f\" regs 1 flags 0x002A\n") + k_probe_call + "EndFunction");
	smart_ptr<as_object> obj = test::makeObject(stage.p.get_ptr());
	// Measured after obj exists, so that a difference can come only from the call.
	const int heap = stage.p->get_heap_size();
	stage.call("f", obj.get_ptr(), {as_value(1), as_value(2)});
	// With these flags none of this, arguments and super becomes a local, and as no parameter is
	// declared, the two values passed leave no local either.
	EXPECT_TRUE(s_probe.locals.empty());
	EXPECT_EQ(heap, stage.p->get_heap_size()) << "no arguments array was made";
}

TEST(FunctionObjects, ThreeArgumentsToOneParameter)
{
	// The first function sends a to register 1, so a is not among its locals; the second has no
	// registers to name and makes a a local.
	FunctionStage stage("three_to_one",
		std::string("DefineFunction2 \"f2\" regs 2 params 1:a\n") + k_probe_call + "EndFunction\n" +
			"DefineFunction \"f1\" params a\n" + k_probe_call + "EndFunction");
	stage.call("f2", nullptr, {as_value(10), as_value(20), as_value(30)});
	ASSERT_EQ(3u, s_probe.registers.size()) << "register count + 1";
	EXPECT_EQ("number:10", s_probe.registers[1]);
	ASSERT_EQ((std::vector<std::string>{"this", "arguments"}), s_probe.locals);
	as_array* arguments = cast_to<as_array>(s_probe.local_values[1].to_object());
	ASSERT_NE(nullptr, arguments);
	// The array holds all the values passed, not just the one that has a parameter.
	EXPECT_STREQ("10,20,30", arguments->to_string());

	smart_ptr<as_object> obj = test::makeObject(stage.p.get_ptr());
	stage.call("f1", obj.get_ptr(), {as_value(10), as_value(20), as_value(30)});
	EXPECT_EQ((std::vector<std::string>{"a", "this", "super"}), s_probe.locals) << "DefineFunction has no arguments";
	EXPECT_EQ("number:10", describe(s_probe.local_values[0]));
}

TEST(FunctionObjects, RegisterNumbersBeyondTheBlockAreRefused)
{
	test::LogLines log;
	// regs 1 gives registers 0 and 1, so parameter register 5, the store to 4 and the read of 6
	// all miss the block. The store to 3 happens outside the function and goes to the global
	// registers.
	FunctionStage stage("beyond_block",
		"Push 99\nStoreRegister 3\nDefineFunction2 \"f\" regs 1 params 5:a\nPush 1\nStoreRegister 4\nPush r:6\n"
		"Return\nEndFunction");
	// Lies right below the function's block. With 3 entries in all, register 2 counted from the
	// end would be entry 0, this one, so a number past the block could reach the caller's
	// registers.
	stage.env->m_local_register.push_back(as_value("caller's"));
	const as_value result = stage.call("f", nullptr, {as_value(1)});
	EXPECT_TRUE(result.is_undefined());
	EXPECT_EQ("string:caller's", describe(stage.env->m_local_register[0]));
	// The global register still holds what the outer code put there, untouched by the call.
	EXPECT_EQ("number:99", describe(stage.env->m_global_register[3]));
}

TEST(FunctionObjects, TheCallBuiltIn)
{
	FunctionStage stage("call_builtin", std::string("DefineFunction \"f\" params a,b\n") + k_probe_call + "EndFunction");
	as_function* f = stage.function("f");
	ASSERT_NE(nullptr, f);
	as_value call;
	ASSERT_TRUE(f->get_member("call", &call));
	smart_ptr<as_object> obj = test::makeObject(stage.p.get_ptr());
	// The built-in gets the function to run as its own this. Its first argument becomes the this
	// of f and the rest become the parameters.
	const as_value f_value(f);

	auto invoke = [&](const std::vector<as_value>& args) {
		// Needed because a call without arguments never reaches the probe and would show the
		// record of an earlier one.
		s_probe = Probe();
		for (int i = static_cast<int>(args.size()) - 1; i >= 0; --i)
			stage.env->push(args[i]);
		as_value result;
		(*call.to_function())(fn_call{&result, f, &f_value, stage.env, static_cast<int>(args.size()),
			stage.env->get_top_index(), "call"});
		stage.env->drop(static_cast<int>(args.size()));
	};
	invoke({});
	EXPECT_TRUE(s_probe.locals.empty()) << "no arguments: nothing runs";
	invoke({as_value(obj.get_ptr()), as_value(1), as_value(2)});
	ASSERT_EQ((std::vector<std::string>{"a", "b", "this", "super"}), s_probe.locals);
	EXPECT_EQ("number:1", describe(s_probe.local_values[0]));
	EXPECT_EQ("number:2", describe(s_probe.local_values[1]));
	EXPECT_EQ(obj.get_ptr(), s_probe.local_values[2].to_object());
	invoke({as_value(5)});
	ASSERT_EQ((std::vector<std::string>{"this"}), s_probe.locals) << "5 is no object: a call without this";
	EXPECT_EQ("null:null", describe(s_probe.local_values[0])) << "the fresh environment has no target";
}

TEST(FunctionObjects, PrototypeTypeofAndText)
{
	smart_ptr<player> p = test::makePlayer();
	// Has no C function behind it. The call that ends the test passes null for everything and must
	// simply return.
	smart_ptr<as_c_function> native(new (swf::MEMHINT_DEFAULT) as_c_function(p.get_ptr(), nullptr));
	as_value proto;
	// Read as PROTOTYPE, written as Prototype and read again as prototype: member names ignore
	// case.
	ASSERT_TRUE(native->get_member("PROTOTYPE", &proto));
	EXPECT_NE(nullptr, proto.to_object());
	native->set_member("Prototype", as_value(5));
	ASSERT_TRUE(native->get_member("prototype", &proto));
	EXPECT_TRUE(proto.is_object());
	// Assigning a number leaves a value that is still of object type but holds null.
	EXPECT_EQ(nullptr, proto.to_object());
	EXPECT_STREQ("function", as_value(native.get_ptr())._typeof());
	char expected[50];
	// Formatted here instead of being a fixed text, as the address changes from run to run and the
	// form of %p depends on the C library.
	std::snprintf(expected, sizeof(expected), "<function 0x%p>", static_cast<void*>(native.get_ptr()));
	EXPECT_STREQ(expected, native->to_string());
	(*native)(fn_call{nullptr, nullptr, nullptr, nullptr, 0, -1, "nothing"});
}

TEST(FunctionObjects, ANamedFunctionDefinedAgainIsKept)
{
	FunctionStage stage("defined_twice", "DefineFunction \"f\"\nEndFunction\nDefineFunction \"\"\nEndFunction");
	as_function* first = stage.function("f");
	ASSERT_NE(nullptr, first);
	first->set_member("mark", as_value(1));
	stage.run(stage.ab);
	EXPECT_EQ(first, stage.function("f"));
	// The named function goes to a member and leaves nothing on the stack; the one with the empty
	// name is left there, one for each of the two runs.
	ASSERT_EQ(2, stage.env->stack_size());
	EXPECT_NE(stage.env->top(0).to_object(), stage.env->top(1).to_object()) << "anonymous ones are new each run";
}

//! A clip with an environment of its own, as movie clips have.
class ClipWithEnvironment : public character
{
public:
	ClipWithEnvironment(player* p, character* parent, uint16_t depth) : character(p, parent, parent ? 1 : -1), own(p)
	{
		set_depth(depth);
		own.set_target(this);
	}
	// Points into the clip itself, so it is valid only as long as the clip lives.
	as_environment* get_environment() override { return &own; }
	as_environment own;
};

TEST(FunctionObjects, ATimelineClipRunsItsFunctionsInItsOwnEnvironment)
{
	test::Stage stage;
	stage.p->get_global()->set_member("probe", test::native(probe));
	// The clip with a parent at depth 0 has its function run in the caller's environment. The one
	// at depth 16385 and the one without a parent run it in their own.
	const struct
	{
		bool has_parent;
		uint16_t depth;
		bool own_environment;
	} cases[] = {{true, 16385, true}, {false, 0, true}, {true, 0, false}};
	for (const auto& c : cases)
	{
		smart_ptr<ClipWithEnvironment> clip(new (swf::MEMHINT_DEFAULT)
				ClipWithEnvironment(stage.p.get_ptr(), c.has_parent ? stage.movie.get_ptr() : nullptr, c.depth));
		// Makes the two environments tell themselves apart: a call without a this object falls
		// back to the target, which is null in the clip's own and the clip in the stage's.
		clip->own.set_target(nullptr);
		// DefineFunction puts f on the target, so the clip has to be the target while the buffer
		// runs.
		stage.env->set_target(clip.get_ptr());
		action_buffer ab = test::assemble("clip_env", std::string("DefineFunction \"f\"\n") + k_probe_call + "EndFunction");
		stage.run(ab);
		as_function* f = test::member(clip.get_ptr(), "f").to_function();
		ASSERT_NE(nullptr, f);
		(*f)(fn_call{nullptr, nullptr, nullptr, stage.env, 0, stage.env->get_top_index(), "f"});
		// Without a this object, this is the running environment's target: none in the clip's own.
		ASSERT_EQ(1u, s_probe.locals.size());
		const bool ran_on_own = s_probe.local_values[0].to_object() == nullptr;
		EXPECT_EQ(c.own_environment, ran_on_own) << "depth " << c.depth << " parent " << c.has_parent;
		// Set back before the clip goes out of scope at the end of this round.
		stage.env->set_target(stage.movie.get_ptr());
	}
}

TEST(FunctionObjects, RecursionWithoutEndStops)
{
	test::LogLines log;
	// Each call of f makes the next one without any condition, so only the player's own limit can
	// end it.
	FunctionStage stage("recursion", "DefineFunction \"f\"\nPush 0 \"f\"\nCallFunction\nEndFunction");
	stage.call("f", nullptr, {});
	// The stop is reported; the wording is left open here. That no frame remains shows that all
	// the nested calls were unwound.
	EXPECT_FALSE(log.lines().empty());
	EXPECT_EQ(0, stage.env->m_local_frames.size());
}

} // namespace
} // namespace swfrt
