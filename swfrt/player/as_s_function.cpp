/*
 * Runs functions defined in script bytecode. A call picks an environment, binds this and the
 * arguments as named locals or registers, executes the body, then takes its locals, registers and
 * surplus stack values off again. This clean-up matters because the environment is shared with
 * other code and not made for the call. The native at the end implements a script's "call", which
 * invokes a function with a this object of the script's choice.
 */
#include "swfrt/player/as_s_function.h"

#include "swfrt/player/as_array.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/character.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_visitor.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_method_map.h"

namespace swfrt
{

namespace
{

as_value proto_of(as_object* obj)
{
	return as_value(obj ? obj->get_proto() : nullptr);
}

//! Hands out the registers of a DefineFunction2 call in order; those past its block are dropped.
class register_block
{
public:
	register_block(as_environment* env, int count) : m_env(env), m_count(count), m_next(1) {}

	void set(int r, const as_value& v)
	{
		// An index outside the block would reach registers belonging to an outer call.
		if (r < 0 || r >= m_count)
			return;
		array<as_value>& registers = m_env->m_local_register;
		// Registers count back from the end of the array: with 10 entries, register 0 is entry 9
		// and register 1 is entry 8.
		registers[registers.size() - 1 - r] = v;
	}
	// Counting starts at 1, so register 0 is not preloaded.
	void preload(const as_value& v) { set(m_next++, v); }

private:
	as_environment* m_env;
	int m_count;
	int m_next;
};

} // namespace

as_s_function::as_s_function(player* p, const action_buffer& ab, int start, const array<with_stack_entry>& with_stack)
	: as_function(p), m_action_buffer(ab), m_with_stack(with_stack), m_start_pc(start), m_length(0),
	  m_is_function2(false), m_local_register_count(0), m_function2_flags(0)
{
	// Lets as_s_function_call get back to the function through get_instance.
	set_instance(this);
}

as_s_function::~as_s_function()
{
	m_target = nullptr;
	m_args.release_buffer();
	m_with_stack.release_buffer();
}

bool as_s_function::get_member(const kx_stringi& name, as_value* out)
{
	if (get_builtin(BUILTIN_FUNCTION_METHOD, name, out))
		return true;
	return get_prototype_member(name, out) || as_object::get_member(name, out);
}

as_environment* as_s_function::choose_environment(const fn_call& fn, as_object* target) const
{
	// Later choices win: the caller's environment, then that of the this object, then that of the
	// target clip.
	as_environment* env = fn.env;
	if (fn.this_ptr)
	{
		if (as_environment* own = fn.this_ptr->get_environment())
			env = own;
	}
	// A clip placed on a timeline, or the root clip, runs its functions in its own environment.
	character* clip = cast_to<character>(target);
	if (clip && (clip->get_depth() != 0 || (!clip->get_parent() && clip->get_id() == -1)))
	{
		if (as_environment* own = clip->get_environment())
			env = own;
	}
	return env;
}

void as_s_function::bind_arguments(const fn_call& fn, const as_value& this_value, as_environment* env)
{
	// Surplus arguments get no name, and a parameter without an argument gets no local.
	const int n = fn.nargs < m_args.size() ? fn.nargs : m_args.size();
	for (int i = 0; i < n; ++i)
		env->add_local(m_args[i].m_name, fn.arg(i));
	env->set_local("this", this_value);
	if (fn.this_ptr)
		env->add_local("super", proto_of(fn.this_ptr));
}

void as_s_function::bind_function2_arguments(const fn_call& fn, const as_value& this_value, as_environment* env)
{
	// One more than the declared count, to make room for register 0. The call operator removes the
	// same number afterwards, so the two must agree.
	const int count = m_local_register_count + 1;
	env->m_local_register.resize(env->m_local_register.size() + count);
	register_block registers(env, count);
	const int n = fn.nargs < m_args.size() ? fn.nargs : m_args.size();
	for (int i = 0; i < n; ++i)
	{
		// Register 0 marks a parameter that is passed as a named local.
		if (m_args[i].m_register != 0)
			registers.set(m_args[i].m_register, fn.arg(i));
		else
			env->add_local(m_args[i].m_name, fn.arg(i));
	}
	const uint16_t flags = m_function2_flags;
	// Each preload flag that is set takes the next register, so the order of these tests is fixed:
	// this, arguments, super, root, parent, global. With only this and root set, they land in
	// registers 1 and 2.
	if (flags & PRELOAD_THIS)
		registers.preload(this_value);
	if (!(flags & SUPPRESS_THIS))
		env->add_local("this", this_value);
	smart_ptr<as_array> arguments;
	if ((flags & PRELOAD_ARGUMENTS) || !(flags & SUPPRESS_ARGUMENTS))
	{
		arguments = new (swf::MEMHINT_DEFAULT) as_array(env->get_player());
		// Holds all the arguments passed, those beyond the named parameters included.
		for (int i = 0; arguments && i < fn.nargs; ++i)
			arguments->set_member(i, fn.arg(i));
	}
	if (flags & PRELOAD_ARGUMENTS)
		registers.preload(as_value(arguments.get_ptr()));
	if (!(flags & SUPPRESS_ARGUMENTS))
		env->add_local("arguments", as_value(arguments.get_ptr()));
	// Without a this object an empty value still uses up the register, or the later preloads would
	// move down by one.
	if (flags & PRELOAD_SUPER)
		registers.preload(fn.this_ptr ? proto_of(fn.this_ptr) : as_value());
	if (!(flags & SUPPRESS_SUPER) && fn.this_ptr)
		env->add_local("super", proto_of(fn.this_ptr));
	player* p = get_player();
	if (flags & PRELOAD_ROOT)
	{
		root* r = p ? p->get_root() : nullptr;
		registers.preload(as_value(r ? r->get_root_movie() : nullptr));
	}
	if (flags & PRELOAD_PARENT)
	{
		static const array<with_stack_entry> s_no_with_stack;
		registers.preload(env->get_variable("_parent", s_no_with_stack));
	}
	if (flags & PRELOAD_GLOBAL)
		registers.preload(as_value(p ? p->get_global() : nullptr));
}

void as_s_function::operator()(const fn_call& fn)
{
	// Holds the target for the whole call, since the body may drop other references to it.
	const smart_ptr<as_object> target_guard(m_target.get_ptr());
	as_environment* env = choose_environment(fn, target_guard.get_ptr());
	if (!env)
		return;
	as_value this_value;
	if (fn.this_ptr)
	{
		// A prototype from create_proto carries the instance of its object, so a method reached
		// through it still gets the real object as this.
		as_object* self = fn.this_ptr->get_instance();
		this_value.set_as_object(self ? self : fn.this_ptr);
	}
	else
		this_value.set_as_object(env->get_target_object());

	// Taken before the first local is added, so that drop_locals removes all the locals of this
	// call.
	const int frames = env->m_local_frames.size();
	env->add_local(kx_string(), as_value());
	const int saved_block = env->m_local_register_block;
	if (m_is_function2)
	{
		bind_function2_arguments(fn, this_value, env);
		env->m_local_register_block = m_local_register_count + 1;
	}
	else
		bind_arguments(fn, this_value, env);

	// The body may leave values behind; only those above this height are dropped.
	const int stack_size = env->stack_size();
	m_action_buffer.execute(env, m_start_pc, m_length, fn.result, m_with_stack, m_is_function2);
	if (env->stack_size() > stack_size)
		env->drop(env->stack_size() - stack_size);

	env->drop_locals(frames);
	if (m_is_function2)
	{
		const int registers = env->m_local_register.size() - (m_local_register_count + 1);
		env->m_local_register.resize(registers > 0 ? registers : 0);
		env->m_local_register_block = saved_block;
	}
}

void as_s_function_call(const fn_call& fn)
{
	if (fn.nargs < 1 || !fn.this_ptr || !fn.env)
		return;
	const smart_ptr<as_object> function(fn.this_ptr->get_instance());
	if (!function)
		return;
	as_environment env(fn.env->get_player());
	// Argument 0 is the this value and is not passed on: call(obj, a, b) pushes b, then a, and
	// calls with 2 arguments.
	for (int i = fn.nargs - 1; i >= 1; --i)
		env.push(fn.arg(i));
	const as_value& first = fn.arg(0);
	// A first argument that is not an object becomes a null object.
	const as_value this_value(first.is_object() ? first.to_object() : nullptr);
	const as_value result =
		call_method(as_value(function.get_ptr()), &env, this_value, fn.nargs - 1, env.get_top_index(), "call");
	if (fn.result)
		*fn.result = result;
}

void as_s_function::visit_refs(ref_visitor& v)
{
	// The base class visits its own references; the objects of the stored with blocks are added
	// here.
	as_function::visit_refs(v);
	for (with_stack_entry& entry : m_with_stack)
		v.visit(entry.m_object);
}

} // namespace swfrt
