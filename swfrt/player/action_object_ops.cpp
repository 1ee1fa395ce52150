// The actions that reach variables, members, functions, objects and targets.
#include <cmath>
#include <cstring>
#include <new>

#include "swfrt/base/log.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_array.h"
#include "swfrt/player/as_c_function.h"
#include "swfrt/player/as_s_function.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"
#include "swfrt/player/standard_member.h"
#include "swfrt/player/string_to_number.h"

namespace swfrt
{

namespace
{

// The caller lends the buffer for the conversion and must keep it alive as long as it uses the
// returned reference.
const kx_string& name_of(const as_value& v, kx_string* buffer)
{
	return v.to_string(*buffer);
}

void get_variable(action_run& run)
{
	kx_string buffer;
	// The name is copied because the slot it comes from is overwritten by the result.
	const kx_string name = name_of(run.top(0), &buffer);
	run.top(0) = run.m_env->get_variable(name, run.m_with_stack);
}

// The value is on top and the name below it. Both stay on the stack until the assignment is done,
// since the arguments refer to them.
void set_variable(action_run& run)
{
	kx_string buffer;
	run.m_env->set_variable(name_of(run.top(1), &buffer), run.top(0), run.m_with_stack);
	run.drop(2);
}

// Same operand order as set_variable, but the value goes to a local and the with-stack is not
// consulted.
void define_local(action_run& run)
{
	kx_string buffer;
	run.m_env->set_local(name_of(run.top(1), &buffer), run.top(0));
	run.drop(2);
}

void declare_local(action_run& run)
{
	kx_string buffer;
	run.m_env->declare_local(name_of(run.top(0), &buffer));
	run.drop(1);
}

// Stack from the top: name, object. Deleting means overwriting an existing member with a default
// value, and the result is true only when the member was there and could be set. The answer takes
// the object's slot, so one drop leaves the stack right.
void delete_member(action_run& run)
{
	const kx_stringi name(run.top(0).to_kx_string());
	as_object* obj = run.top(1).to_object();
	const bool deleted = obj && obj->get_member(name, nullptr) && obj->set_member(name, as_value());
	run.top(1).set_bool(deleted);
	run.drop(1);
}

// A name whose value is undefined answers false at once. Otherwise a local is tried before a
// member of the environment, and the first match is cleared. A name that is visible in some other
// way is left alone and answers false.
void delete_variable(action_run& run)
{
	const kx_string name(run.top(0).to_kx_string());
	as_environment* env = run.m_env;
	bool deleted = false;
	if (!env->get_variable_raw(name, run.m_with_stack).is_undefined())
	{
		const int local = env->find_local(name, true);
		if (local >= 0)
		{
			env->m_local_frames[local].m_value = as_value();
			deleted = true;
		}
		else if (env->get_member(kx_stringi(name), nullptr))
		{
			env->set_member(kx_stringi(name), as_value());
			deleted = true;
		}
	}
	run.top(0).set_bool(deleted);
}

void type_of(action_run& run)
{
	const char* type = run.top(0)._typeof();
	// A missing type name becomes an empty string, so a null pointer never reaches set_string.
	run.top(0).set_string(type ? type : "");
}

// The constructor is on top and the object below it, the reverse of cast_op.
void instance_of(action_run& run)
{
	const bool result = run.top(1).is_instance_of(run.top(0).to_function());
	run.top(1).set_bool(result);
	run.drop(1);
}

void cast_op(action_run& run)
{
	as_object* obj = run.top(0).to_object();
	const bool is = obj && obj->is_instance_of(run.top(1).to_function());
	// Built before top(1) is overwritten; the operand at top(0) still refers to the object until
	// the drop.
	const as_value result(is ? obj : nullptr);
	run.top(1) = result;
	run.drop(1);
}

// Stack from the top: count, then the elements, with element 0 nearest the count: 2, a, b makes
// [a, b]. The 1 passed to clamp_count is the number of operands above the elements.
void init_array(action_run& run)
{
	const int n = run.clamp_count(run.top(0).to_number(), 1);
	smart_ptr<as_array> arr(new (swf::MEMHINT_DEFAULT) as_array(run.m_env->get_player()));
	// When the array could not be allocated the operands are still dropped and a null object is
	// pushed, so the stack keeps its balance.
	for (int i = 0; arr && i < n; ++i)
		arr->set_member(i, run.top(1 + i));
	run.drop(1 + n);
	run.m_env->push(as_value(arr.get_ptr()));
}

void init_object(action_run& run)
{
	// The 2 says that each counted item takes two stack values, a name and the value above it.
	const int pairs = run.clamp_count(run.top(0).to_number(), 1, 2);
	run.drop(1);
	smart_ptr<as_object> obj(new (swf::MEMHINT_DEFAULT) as_object(run.m_env->get_player()));
	for (int i = 0; obj && i < pairs; ++i)
	{
		// The count is already gone, so each round finds the value at the top and its name
		// beneath, then drops both.
		obj->set_member(kx_stringi(run.top(1).to_kx_string()), run.top(0));
		run.drop(2);
	}
	// Without an object the loop did not run, and the pairs have to be removed in one go.
	if (!obj)
		run.drop(pairs * 2);
	run.m_env->push(as_value(obj.get_ptr()));
}

//! Replaces the operands (depth values from the top) by the result.
void finish_call(action_run& run, int depth, const as_value& result)
{
	run.drop(depth);
	run.m_env->push(result);
}

bool is_number_key(const as_value& key)
{
	// NaN has no integer index, so it is treated as a name like a non-numeric key.
	return key.is_number() && !std::isnan(key.to_number());
}

//! The member key names on obj; a name the object lacks goes to its "__resolve" function.
as_value member_of(action_run& run, as_object* obj, const as_value& key)
{
	as_value result;
	if (is_number_key(key))
	{
		// Number keys go to the indexed lookup and never reach "__resolve"; a miss gives the
		// default value.
		obj->get_member(to_int32(key.to_number()), &result);
		return result;
	}
	kx_string buffer;
	const kx_stringi name(key.to_string(buffer));
	if (obj->get_member(name, &result))
		return result;
	as_value resolve;
	if (!obj->get_member("__resolve", &resolve) || !resolve.is_function())
		return as_value();
	// The function may pop more than its argument: only the key pushed here is taken back.
	const int depth = run.m_env->stack_size();
	run.m_env->push(key);
	// The key just pushed is the single argument, so the first argument's index is the top of the
	// stack, and obj is passed as this.
	result = call_method(resolve, run.m_env, as_value(obj), 1, run.m_env->get_top_index(), "__resolve");
	if (run.m_env->stack_size() > depth)
		run.drop(run.m_env->stack_size() - depth);
	return result;
}

void get_member(action_run& run)
{
	// Key and target are copied and the object is held, because "__resolve" can run script that
	// changes the stack or lets go of the object.
	const as_value key(run.top(0));
	const as_value target(run.top(1));
	const smart_ptr<as_object> obj(target.to_object());
	as_value r;
	if (obj)
		r = member_of(run, obj.get_ptr(), key);
	else
	{
		// A target that is no object, such as a plain string, is asked for the member directly. If
		// that yields a property, its value is fetched with the target as the owner.
		target.get_member(key.to_kx_string(), &r);
		if (r.is_property())
		{
			as_value got;
			r.get_property(target, &got);
			r = got;
		}
	}
	// The stack may have changed under the call: the result replaces what is left of the operands.
	finish_call(run, 2, r);
}

// Stack from the top: value, key, object. Without an object nothing is stored, but the three
// operands are still removed.
void set_member(action_run& run)
{
	if (as_object* obj = run.top(2).to_object())
	{
		// Keeps the object alive until set_member returns, whatever happens to the stack slot it
		// came from.
		const smart_ptr<as_object> hold(obj);
		if (is_number_key(run.top(1)))
			obj->set_member(to_int32(run.top(1).to_number()), run.top(0));
		else
			obj->set_member(kx_stringi(run.top(1).to_kx_string()), run.top(0));
	}
	run.drop(3);
}

void enumerate_variable(action_run& run)
{
	// The value is taken before its name is dropped, since the end marker and the member names are
	// pushed where the name was.
	const as_value v = run.m_env->get_variable(run.top(0).to_kx_string(), run.m_with_stack);
	run.drop(1);
	action_buffer::enumerate(run.m_env, v.to_object());
}

void enumerate_object(action_run& run)
{
	// A copy, so the object outlives the drop of its operand.
	const as_value v(run.top(0));
	run.drop(1);
	action_buffer::enumerate(run.m_env, v.to_object());
}

// Stack from the top: superclass, subclass. The subclass gets a fresh prototype object whose own
// prototype is that of the superclass, so members added to it later do not show up in the
// superclass. The superclass is also recorded as its constructor. If either operand is no object,
// nothing changes beyond the drop.
void extends(action_run& run)
{
	const as_value super_class(run.top(0));
	as_object* sub = run.top(1).to_object();
	as_object* super_obj = super_class.to_object();
	if (sub && super_obj)
	{
		as_value p;
		super_obj->get_member("prototype", &p);
		smart_ptr<as_object> proto(new (swf::MEMHINT_DEFAULT) as_object(run.m_env->get_player()));
		if (proto)
		{
			proto->set_proto(p.to_object());
			proto->set_ctor(super_class);
			sub->set_member("prototype", as_value(proto.get_ptr()));
		}
	}
	run.drop(2);
}

//! Reads a NUL-terminated name inside the record; false when it has no terminator there.
bool read_record_string(const action_run& run, int* at, kx_string* out)
{
	// The search is confined to the current record, so a missing terminator cannot pull in bytes
	// of the next one. The position moves only on success.
	const int end = run.m_next_pc;
	const unsigned char* start = run.m_code + *at;
	const void* nul = *at < end ? std::memchr(start, 0, end - *at) : nullptr;
	if (!nul)
		return false;
	const int length = static_cast<int>(static_cast<const unsigned char*>(nul) - start);
	*out = kx_string(reinterpret_cast<const char*>(start), length);
	*at += length + 1;
	return true;
}

//! The parameters and code size of a DefineFunction (function2 false) or DefineFunction2 record.
struct function_record
{
	kx_string name;
	array<as_s_function::arg_spec> args;
	// Register count and flags stay 0 for a DefineFunction record, which does not store them.
	uint8_t register_count = 0;
	uint16_t flags = 0;
	// The size of the body that begins right after the record.
	int code_size = 0;

	bool read(const action_run& run, bool function2)
	{
		// Skips the opcode and the u16 payload length. For a DefineFunction at 10 named "f"
		// without parameters, the name is at 13, the parameter count at 15 and the code size at
		// 17, and the body starts at 19.
		int at = run.m_pc + 3;
		const int end = run.m_next_pc;
		if (!read_record_string(run, &at, &name) || at + 2 > end)
			return false;
		const int count = run.read_u16(at);
		at += 2;
		if (function2)
		{
			// One byte of register count and two of flags.
			if (at + 3 > end)
				return false;
			register_count = run.m_code[at];
			flags = static_cast<uint16_t>(run.read_u16(at + 1));
			at += 3;
		}
		for (int i = 0; i < count; ++i)
		{
			as_s_function::arg_spec spec{0, kx_string()};
			if (function2)
			{
				// In a DefineFunction2 record a register byte precedes each parameter name.
				if (at >= end)
					return false;
				spec.m_register = run.m_code[at++];
			}
			if (!read_record_string(run, &at, &spec.m_name))
				return false;
			args.push_back(spec);
		}
		if (at + 2 > end)
			return false;
		code_size = run.read_u16(at);
		return true;
	}
};

// Creates the function object for a definition and moves the run past its body. The object keeps
// the buffer, the body's start and length and the with-stack in force here, so the body can run
// later on the shared byte code.
void define_function_of(action_run& run, bool function2)
{
	function_record record;
	if (!record.read(run, function2))
	{
		log_error("define_function: malformed record at %d\n", run.m_pc);
		return;
	}
	const int body = run.m_next_pc;
	as_value existing;
	if (!record.name.empty() && run.m_env->get_member(kx_stringi(record.name), &existing))
	{
		// The frame ran before: keep the function object (and its members) made then.
		as_s_function* f = cast_to<as_s_function>(existing.to_object());
		// The same code block and the same start mean the same definition. Anything else stored
		// under that name is replaced below.
		if (f && f->get_action_buffer().get_code_block() == run.m_buffer->get_code_block() && f->get_start() == body)
		{
			run.branch_to(body + record.code_size);
			return;
		}
	}
	smart_ptr<as_s_function> f(
		new (swf::MEMHINT_DEFAULT) as_s_function(run.m_env->get_player(), *run.m_buffer, body, run.m_with_stack));
	if (f)
	{
		// The target at the time of definition is kept with the function.
		f->m_target = run.m_env->get_target_object();
		f->m_is_function2 = function2;
		f->m_local_register_count = record.register_count;
		f->m_function2_flags = record.flags;
		f->m_args = record.args;
		f->m_length = record.code_size;
		// A nameless function is an expression, so its object is left on the stack; a named one is
		// stored as a member and pushes nothing.
		if (record.name.empty())
			run.m_env->push(as_value(f.get_ptr()));
		else
			run.m_env->set_member(kx_stringi(record.name), as_value(f.get_ptr()));
	}
	// The body must not run as part of the enclosing code. With a body at 19 and a size of 40 the
	// run goes on at 59. This happens even when no object could be made.
	run.branch_to(body + record.code_size);
}

void define_function(action_run& run)
{
	define_function_of(run, false);
}

void define_function2(action_run& run)
{
	define_function_of(run, true);
}

// Stack from the top: the callee (a name or a function value), the argument count, the arguments.
// A name is looked up through the with-stack; any other value is called as it is.
void call_function(action_run& run)
{
	as_environment* env = run.m_env;
	const as_value callee(run.top(0));
	const int n = run.clamp_count(run.top(1).to_number(), 2);
	as_value f;
	as_value this_value(static_cast<as_object*>(nullptr));
	// Stands in for the name when the callee is no string.
	kx_string name("?");
	smart_ptr<as_object> saved_target;
	bool target_changed = false;
	if (!callee.is_string())
		f = callee;
	else
	{
		name = callee.to_kx_string();
		int with_index = -1;
		f = env->get_variable(name, run.m_with_stack, &with_index);
		// The function was found on a with-object. If that object is a character it becomes the
		// target during the call, and the old target is held here so that it can be put back.
		if (with_index >= 0)
		{
			saved_target = env->get_target_object();
			target_changed = true;
			if (character* c = cast_to<character>(run.m_with_stack[with_index].m_object.get_ptr()))
				env->set_target(c);
		}
	}
	if (as_object* obj = f.to_object())
	{
		as_value ctor;
		// An object that carries a constructor is replaced by that constructor. For a call to
		// "super" the object also becomes this and gets its prototype set up first, so the parent
		// constructor works on the existing object.
		if (obj->get_ctor(&ctor))
		{
			// Assigning to f below may drop the last reference to obj, which is still needed.
			const smart_ptr<as_object> hold(obj);
			f = ctor;
			if (name == "super")
			{
				this_value.set_as_object(obj);
				obj->create_proto(ctor);
			}
		}
	}
	if (callee.is_string() && !f.is_function())
		log_error("error in call_function: '%s' is not a function\n", name.c_str());
	// The first argument lies under the callee and the count: with the top at index 9 it is at 7.
	const as_value result = call_method(f, env, this_value, n, env->get_top_index() - 2, name.c_str());
	finish_call(run, 2 + n, result);
	// Restored once the call has returned, even if the target was not replaced by a character.
	if (target_changed)
		env->set_target(saved_target.get_ptr());
}

// Stack from the top: method name, object, argument count, arguments. An empty or undefined name
// means that the object itself is to be called, which is how a parent constructor is reached.
void call_method_action(action_run& run)
{
	as_environment* env = run.m_env;
	const int n = run.clamp_count(run.top(2).to_number(), 3);
	const as_value name_value(run.top(0));
	// A name that is no string is treated as empty.
	const kx_string name(name_value.is_string() ? name_value.to_kx_string() : kx_string());
	const as_value object(run.top(1));
	// Three operands lie above the first argument. The index is taken now, while the stack is
	// still untouched.
	const int first_arg = env->get_top_index() - 3;
	as_value method;
	as_value result;
	if (object.get_member(name, &method))
		result = call_method(method, env, object, n, first_arg, name.c_str());
	else if (!name_value.is_undefined() && !name.empty())
		log_error("error: can't find method %s\n", name.c_str());
	else
	{
		// No member was found and there is no name to report: a function object is called
		// directly, while an object with an instance has its constructor called.
		as_object* o = object.to_object();
		as_value ctor;
		if (o && o->is(AS_FUNCTION))
			result = call_method(object, env, object, n, first_arg, name.c_str());
		else if (o && o->get_instance() && o->get_ctor(&ctor))
		{
			// The prototype is set up before the constructor runs, so the constructor can already
			// use inherited members.
			o->create_proto(ctor);
			result = call_method(ctor, env, object, n, first_arg, name.c_str());
		}
		else if (!(o && o->get_instance()))
			log_error("error: call_method can't call constructor 0x%p.%s\n", static_cast<void*>(o), name.c_str());
	}
	// Failed lookups also arrive here, so the operands are replaced by exactly one value in every
	// case.
	finish_call(run, 3 + n, result);
}

//! Stamps a new object so that the next garbage pass spares it.
void stamp(as_environment* env, as_object* obj)
{
	player* p = env->get_player();
	if (obj && p)
		obj->set_generation(p->get_garbage_generation());
}

//! Constructs with f: a native is called for its result, a script function on a new object.
as_value construct(action_run& run, const as_value& f, int n, int first_arg, const char* name, bool record_ctor)
{
	as_environment* env = run.m_env;
	if (as_c_function* native = cast_to<as_c_function>(f.to_object()))
	{
		// A native makes its own object and delivers it through result; it gets no this value, and
		// record_ctor does not apply to it.
		as_value result;
		(*native)(fn_call{&result, nullptr, nullptr, env, n, first_arg, name});
		return result;
	}
	// A value that is neither a native nor a script function gives a null object.
	if (!cast_to<as_s_function>(f.to_object()))
		return as_value(static_cast<as_object*>(nullptr));
	smart_ptr<as_object> obj(new (swf::MEMHINT_DEFAULT) as_object(env->get_player()));
	if (!obj)
		return as_value();
	// The object is its own instance and has its prototype before the constructor is called, so
	// methods are available inside it.
	obj->set_instance(obj.get_ptr());
	obj->create_proto(f);
	// What the constructor returns is ignored; the new object is the result.
	call_method(f, env, as_value(obj.get_ptr()), n, first_arg, name);
	if (record_ctor)
		obj->set_ctor(f);
	return as_value(obj.get_ptr());
}

// Stack from the top: class name, argument count, arguments. The class is looked up as a variable
// first, and a plug-in library is tried only when that finds no function.
void new_object(action_run& run)
{
	as_environment* env = run.m_env;
	kx_string buffer;
	const kx_string class_name(run.top(0).to_string(buffer));
	const int n = run.clamp_count(run.top(1).to_number(), 2);
	const as_value f = env->get_variable(class_name, run.m_with_stack);
	as_value result;
	if (f.is_function())
		result = construct(run, f, n, env->get_top_index() - 2, f.to_object()->is(AS_S_FUNCTION) ? class_name.c_str() : "new", true);
	else
	{
		// The arguments from the top down, for a plug-in that may provide the class.
		array<as_value> args;
		// Argument i lies under the name and the count, so args[0] is the first one below them.
		for (int i = 0; i < n; ++i)
			args.push_back(run.top(2 + i));
		result.set_as_object(action_buffer::load_as_plugin(env->get_player(), class_name, args));
		if (!result.to_object())
		{
			// Turns a null object from the plug-in loader into a default value.
			result = as_value();
			log_error("can't create object with unknown class '%s'\n", class_name.c_str());
		}
	}
	// Done before the push, so the object already carries the current generation when it reaches
	// the stack.
	stamp(env, result.to_object());
	finish_call(run, 2 + n, result);
}

// Stack from the top: method name or function, object, argument count, arguments. A function in
// the name slot is used as the constructor at once; otherwise the name is looked up on the object.
void new_method(action_run& run)
{
	as_environment* env = run.m_env;
	const as_value method_name(run.top(0));
	const as_value object(run.top(1));
	const int n = run.clamp_count(run.top(2).to_number(), 3);
	const int first_arg = env->get_top_index() - 3;
	as_value f = method_name;
	if (!f.is_function())
	{
		f = as_value();
		if (as_object* o = object.to_object())
			o->get_member(kx_stringi(method_name.to_kx_string()), &f);
	}
	as_value result(static_cast<as_object*>(nullptr));
	if (f.is_function())
		result = construct(run, f, n, first_arg, "???", false);
	// Every failure ends as a null object here, unlike new_object, which gives a default value for
	// an unknown class.
	if (!result.to_object())
		result = as_value(static_cast<as_object*>(nullptr));
	stamp(env, result.to_object());
	finish_call(run, 3 + n, result);
}

void set_target_action(action_run& run)
{
	kx_string path;
	// The path starts after the opcode and the u16 length. If it has no terminator within the
	// record, the target stays as it was.
	int at = run.m_pc + 3;
	if (!read_record_string(run, &at, &path))
		return;
	run.m_env->set_target(as_value(path.c_str()), run.m_start_target.get_ptr());
}

void set_target2(action_run& run)
{
	const as_value target(run.top(0));
	run.drop(1);
	// The target the run started with goes along with the new one, as it does in
	// set_target_action.
	run.m_env->set_target(target, run.m_start_target.get_ptr());
}

void trace(action_run& run)
{
	// The one argument is read in place at the top of the stack, so it is dropped only afterwards.
	as_global_trace(fn_call{nullptr, nullptr, nullptr, run.m_env, 1, run.m_env->get_top_index(), "trace"});
	run.drop(1);
}

// Stack from the top: property number, target path. The result replaces the path; a target that is
// no character gives a default value.
void get_property_action(action_run& run)
{
	character* clip = cast_to<character>(run.m_env->find_target(run.top(1)));
	const int index = to_int32(run.top(0).to_number());
	run.top(1) = clip ? get_property(clip, index) : as_value();
	run.drop(1);
}

// Stack from the top: value, property number, target. An unknown target is ignored, but the
// operands still go.
void set_property_action(action_run& run)
{
	if (character* clip = cast_to<character>(run.m_env->find_target(run.top(2))))
		set_property(clip, to_int32(run.top(1).to_number()), run.top(0));
	run.drop(3);
}

//! The target as a clip for the timeline actions; null without one.
character* action_timeline_target(action_run& run)
{
	return run.m_env->get_target();
}

void action_next_frame(action_run& run)
{
	// The new number is not checked here, so on the last frame goto_frame is handed a number past
	// it.
	if (character* clip = action_timeline_target(run))
		clip->goto_frame(clip->get_current_frame() + 1);
}

void action_prev_frame(action_run& run)
{
	if (character* clip = action_timeline_target(run))
		clip->goto_frame(clip->get_current_frame() - 1);
}

void action_play(action_run& run)
{
	if (character* clip = action_timeline_target(run))
		clip->set_play_state(character::PLAY);
}

void action_stop(action_run& run)
{
	if (character* clip = action_timeline_target(run))
		clip->set_play_state(character::STOP);
}

void action_stop_sounds(action_run&)
{
	// No sound handler is registered in this player: there is nothing to stop.
}

void action_goto_frame(action_run& run)
{
	// The frame number is a u16 in the payload; a record too short to hold it is ignored.
	if (run.payload_length() < 2)
		return;
	if (character* clip = action_timeline_target(run))
		clip->goto_frame(run.read_u16(run.m_pc + 3));
}

void action_goto_label(action_run& run)
{
	kx_string label;
	int at = run.m_pc + 3;
	character* clip = action_timeline_target(run);
	if (clip && read_record_string(run, &at, &label))
		clip->goto_labeled_frame(kx_stringi(label));
}

void action_goto_frame2(action_run& run)
{
	// The first payload byte decides whether the clip plays or stops afterwards; an empty payload
	// counts as stop.
	const bool play_after = run.payload_length() >= 1 && run.payload()[0] != 0;
	const as_value frame(run.top(0));
	run.drop(1);
	character* clip = action_timeline_target(run);
	if (!clip)
		return;
	bool moved = false;
	if (frame.is_string())
	{
		// A string is tried as a label first, so a frame labelled "12" wins over frame number 12;
		// only when no label fits is the text converted to a number.
		moved = clip->goto_labeled_frame(kx_stringi(frame.to_kx_string()));
		double number = 0;
		if (!moved && string_to_number(&number, frame.to_string()))
		{
			clip->goto_frame(to_int32(number));
			moved = true;
		}
	}
	else if (frame.is_number() && !std::isnan(frame.to_number()))
	{
		clip->goto_frame(to_int32(frame.to_number()));
		moved = true;
	}
	// A frame that could not be resolved leaves the play state as it was.
	if (moved)
		clip->set_play_state(play_after ? character::PLAY : character::STOP);
}

void action_call_frame(action_run& run)
{
	const as_value frame(run.top(0));
	// The operand is removed before the frame's actions are called, so they do not find it on the
	// stack.
	run.drop(1);
	if (character* clip = action_timeline_target(run))
		clip->call_frame_actions(frame);
}

void action_wait_for_frame2(action_run& run)
{
	// Every frame is loaded when a movie runs: nothing is skipped.
	run.drop(1);
}

// Stack from the top: depth, new name, source. The source is either a clip object or a path that
// is looked up as a variable.
void action_clone_sprite(action_run& run)
{
	kx_string buffer;
	const kx_string name(run.top(1).to_string(buffer));
	const int depth = to_int32(run.top(0).to_number());
	character* source = cast_to<character>(run.top(2).to_object());
	if (!run.top(2).is_object())
	{
		kx_string path_buffer;
		const kx_string path(run.top(2).to_string(path_buffer));
		source = cast_to<character>(run.m_env->get_variable(path, run.m_with_stack).to_object());
	}
	// Dropping the operands may release the source, so it is held until the clone is made.
	const smart_ptr<character> hold(source);
	run.drop(3);
	if (source)
		source->clone_display_object(name, depth);
}

void action_remove_sprite(action_run& run)
{
	character* clip = cast_to<character>(run.m_env->find_target(run.top(0)));
	// Held because removal from the parent may give up the last reference to the clip.
	const smart_ptr<character> hold(clip);
	run.drop(1);
	character* parent = clip ? clip->get_parent() : nullptr;
	// A clip without a parent, or with one that is no sprite, is not removed.
	if (parent && parent->is(AS_SPRITE))
		parent->remove_display_object(clip);
}

void action_start_drag(action_run& run)
{
	const bool bound = run.top(2).to_bool();
	// The action table asks for three operands; the four bounds are needed only when the flag is
	// set, so the deeper stack is ensured here, before top(3) to top(6) are read.
	if (bound)
		run.ensure_stack(7);
	character* clip = cast_to<character>(run.m_env->find_target(run.top(0)));
	if (!clip)
	{
		kx_string buffer;
		log_error("error: start_drag of invalid target '%s'.\n", run.top(0).to_string(buffer).c_str());
	}
	drag_state state;
	state.m_character = clip;
	state.m_lock_centre = run.top(1).to_bool();
	state.m_bound = bound;
	if (bound)
	{
		// The bounds were pushed as xmin, ymin, xmax, ymax, so the last one lies nearest the top.
		state.m_xmin = static_cast<float>(run.top(6).to_number());
		state.m_ymin = static_cast<float>(run.top(5).to_number());
		state.m_xmax = static_cast<float>(run.top(4).to_number());
		state.m_ymax = static_cast<float>(run.top(3).to_number());
	}
	run.drop(bound ? 7 : 3);
	// The drag is kept by the root movie of the current target, not by the dragged clip. Without a
	// valid clip an earlier drag goes on unchanged.
	character* target = run.m_env->get_target();
	character* movie = target ? target->get_root_movie() : nullptr;
	if (clip && movie)
		movie->set_drag_state(state);
}

void action_end_drag(action_run& run)
{
	character* target = run.m_env->get_target();
	if (character* movie = target ? target->get_root_movie() : nullptr)
		movie->stop_drag();
}

//! "FSCommand:" URLs go to the host's callback (command without the prefix, the target text as
//! its arguments); any other URL loads into the target.
void action_open_url(action_run& run, const kx_string& url, const kx_string& target_text, const as_value& target)
{
	static const char k_fscommand_prefix[] = "FSCommand:";
	// The array's size includes the terminator, so the length is 10, and "FSCommand:quit" passes
	// "quit" on. The comparison is case-sensitive.
	const int prefix_length = sizeof k_fscommand_prefix - 1;
	if (std::strncmp(url.c_str(), k_fscommand_prefix, prefix_length) == 0)
	{
		fscommand_callback handler = get_fscommand_callback();
		character* clip = run.m_env->get_target();
		if (handler)
			handler(clip ? clip->get_root_movie() : nullptr, url.c_str() + prefix_length, target_text.c_str());
		// Such a URL is never loaded, even when no handler is registered.
		return;
	}
	run.m_env->load_file(url.c_str(), target);
}

void action_get_url(action_run& run)
{
	kx_string url;
	kx_string target;
	int at = run.m_pc + 3;
	// The URL and the target follow each other in the record; the first read moves the position on
	// to the second.
	if (!read_record_string(run, &at, &url) || !read_record_string(run, &at, &target))
		return;
	action_open_url(run, url, target, as_value(target.c_str()));
}

void action_get_url2(action_run& run)
{
	kx_string target_buffer;
	kx_string url_buffer;
	// Target and URL are copied out before the drop, and the target is also kept as a value
	// because load_file takes it in that form.
	const as_value target(run.top(0));
	const kx_string target_text(target.to_string(target_buffer));
	const kx_string url(run.top(1).to_string(url_buffer));
	run.drop(2);
	action_open_url(run, url, target_text, target);
}

} // namespace

// Registers each handler under its opcode. The last argument is the number of stack values the
// handler takes at fixed positions, so it must change together with the top and drop calls in the
// handler. Operands that depend on a count are bounded by clamp_count instead, and the drag bounds
// by ensure_stack.
void add_object_actions(action_table* t)
{
	t->set(0x04, action_next_frame, 0);
	t->set(0x05, action_prev_frame, 0);
	t->set(0x06, action_play, 0);
	t->set(0x07, action_stop, 0);
	t->set(0x09, action_stop_sounds, 0);
	t->set(0x1C, get_variable, 1);
	t->set(0x1D, set_variable, 2);
	t->set(0x20, set_target2, 1);
	t->set(0x22, get_property_action, 2);
	t->set(0x23, set_property_action, 3);
	t->set(0x24, action_clone_sprite, 3);
	t->set(0x25, action_remove_sprite, 1);
	t->set(0x26, trace, 1);
	t->set(0x27, action_start_drag, 3);
	t->set(0x28, action_end_drag, 0);
	t->set(0x2B, cast_op, 2);
	t->set(0x3A, delete_member, 2);
	t->set(0x3B, delete_variable, 1);
	t->set(0x3C, define_local, 2);
	t->set(0x3D, call_function, 2);
	t->set(0x40, new_object, 2);
	t->set(0x41, declare_local, 1);
	t->set(0x42, init_array, 1);
	t->set(0x43, init_object, 1);
	t->set(0x44, type_of, 1);
	t->set(0x46, enumerate_variable, 1);
	t->set(0x4E, get_member, 2);
	t->set(0x4F, set_member, 3);
	t->set(0x52, call_method_action, 3);
	t->set(0x53, new_method, 3);
	t->set(0x54, instance_of, 2);
	t->set(0x55, enumerate_object, 1);
	t->set(0x69, extends, 2);
	t->set(0x81, action_goto_frame, 0);
	t->set(0x83, action_get_url, 0);
	t->set(0x8B, set_target_action, 0);
	t->set(0x8C, action_goto_label, 0);
	t->set(0x8D, action_wait_for_frame2, 1);
	t->set(0x8E, define_function2, 0);
	t->set(0x9A, action_get_url2, 2);
	t->set(0x9B, define_function, 0);
	t->set(0x9E, action_call_frame, 1);
	t->set(0x9F, action_goto_frame2, 1);
}

} // namespace swfrt
