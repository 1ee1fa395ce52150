/*
 * Reads ActionScript 3 methods from an abc block and interprets their bytecode. read and read_body
 * fill in the signature, code, handlers and traits. A call enters at operator(), which prepares
 * the registers, the stack and the scope chain, and goes on to execute, which guards the run and
 * hands it to avm2_run. There step carries out one opcode at a time on the three arrays and
 * returns false to end the run, be it a normal return or an error. Called code can come back into
 * execute, so nesting depth and remaining steps are counted across runs.
 */
#include "swfrt/player/avm2_function.h"

#include <climits>

#include "swfrt/base/log.h"
#include "swfrt/base/nesting_limits.h"
#include "swfrt/player/abc_def.h"
#include "swfrt/player/abc_input.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/avm2_vu30.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/character.h"

namespace swfrt
{

namespace
{

// Only registers 0 to 3 are reachable by the instructions the interpreter knows.
const int k_avm2_reachable_registers = 4;

// A body runs straight through, but its calls may nest and fan out: the runs share these.
int s_avm2_nested_runs = 0;
int s_avm2_steps_left = 0;

// Keeps a large unsigned count from turning negative as an int: 0xFFFFFFFF becomes 2147483647.
int avm2_clamped(uint32_t v)
{
	return v > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

//! One run of a method body: the position in the code and the three arrays of the call.
class avm2_run
{
public:
	// Stores plain references and a raw pointer into the method's code, so method, block and
	// arrays must outlive the run; execute sees to that for the first two.
	avm2_run(as_3_function* method, const abc_def& block, array<as_value>& registers, array<as_value>& stack,
		array<as_value>& scope, as_value* result)
		: m_method(method), m_block(block), m_code(static_cast<const uint8_t*>(method->m_code.data())),
		  m_size(method->m_code.size()), m_pc(0), m_registers(registers), m_stack(stack), m_scope(scope),
		  m_result(result)
	{
	}

	void run()
	{
		while (m_pc < m_size)
		{
			// A budget of 3 lets three instructions through and stops at the fourth. As nested
			// runs draw on the same budget, a caller also stops at its next instruction once an
			// inner run has used it up.
			if (s_avm2_steps_left-- <= 0)
			{
				stop("the script ran too many instructions");
				return;
			}
			const uint8_t op = m_code[m_pc++];
			if (!step(op))
				return;
		}
	}

private:
	bool step(uint8_t op);

	//! Logs why the run ends here; always false.
	bool stop(const char* why)
	{
		// m_pc - 1 is the last byte consumed, which is the opcode itself only while no operand has
		// been read.
		log_error("avm2: method %d stops at byte %d: %s\n", m_method->get_method_index(), m_pc - 1, why);
		return false;
	}

	bool operand(uint32_t* out)
	{
		const int used = read_vu30(out, m_code + m_pc, m_size - m_pc);
		m_pc += used;
		return used > 0;
	}
	//! An operand that indexes a table of table_size entries.
	bool index(int table_size, uint32_t* out)
	{
		// The operand is consumed even when it is out of range; *out may be used as an index only
		// after true.
		return operand(out) && *out < static_cast<uint32_t>(table_size);
	}
	bool name(kx_string* out)
	{
		uint32_t i;
		if (!index(m_block.m_multiname.size(), &i))
			return false;
		*out = m_block.get_multiname_name(static_cast<int>(i));
		return true;
	}
	bool has(int values) const { return values >= 0 && m_stack.size() >= values; }
	as_value pop()
	{
		// Copied out first, because pop_back destroys the element that back() refers to. Callers
		// check beforehand that the stack is not empty.
		as_value v = m_stack.back();
		m_stack.pop_back();
		return v;
	}

	bool push_byte();
	bool push_scope();
	bool construct_super();
	bool call_prop_void();
	bool find_property();
	bool get_lex();
	bool get_property();
	bool init_property();
	bool get_local(int r);

	as_3_function* m_method;
	const abc_def& m_block;
	const uint8_t* m_code;
	int m_size;
	int m_pc;
	array<as_value>& m_registers;
	array<as_value>& m_stack;
	array<as_value>& m_scope;
	as_value* m_result;
};

bool avm2_run::step(uint8_t op)
{
	uint32_t i = 0;
	switch (op)
	{
	case 0x24:
		return push_byte();
	case 0x2C:
		if (!index(m_block.m_string.size(), &i))
			return stop("pushstring without a string");
		m_stack.push_back(as_value());
		m_stack.back().set_string(m_block.m_string[static_cast<int>(i)].c_str());
		return true;
	case 0x2D:
		if (!index(m_block.m_integer.size(), &i))
			return stop("pushint without an integer");
		m_stack.push_back(as_value(m_block.m_integer[static_cast<int>(i)]));
		return true;
	case 0x2F:
		if (!index(m_block.m_double.size(), &i))
			return stop("pushdouble without a double");
		m_stack.push_back(as_value(m_block.m_double[static_cast<int>(i)]));
		return true;
	case 0x30:
		return push_scope();
	case 0x47:
		// The only place that writes the result; a run that ends in another way leaves it as the
		// caller passed it. The false below ends the run without logging.
		if (m_result)
			*m_result = as_value();
		return false;
	case 0x49:
		return construct_super();
	case 0x4F:
		return call_prop_void();
	case 0x5D:
	case 0x5E:
		return find_property();
	case 0x60:
		return get_lex();
	case 0x66:
		return get_property();
	case 0x68:
		return init_property();
	case 0xD0:
	case 0xD1:
	case 0xD2:
	case 0xD3:
		return get_local(op - 0xD0);
	default:
		log_msg("TODO opcode 0x%02X\n", op);
		return false;
	}
}

bool avm2_run::push_byte()
{
	if (m_pc >= m_size)
		return stop("pushbyte without its byte");
	// The byte is signed: 0xFF pushes -1 and 0x80 pushes -128.
	m_stack.push_back(as_value(static_cast<int>(static_cast<int8_t>(m_code[m_pc++]))));
	return true;
}

bool avm2_run::push_scope()
{
	if (!has(1))
		return stop("pushscope on an empty stack");
	m_scope.push_back(pop());
	return true;
}

bool avm2_run::construct_super()
{
	uint32_t n;
	// The n arguments lie above one more value, so n + 1 values come off. With three on the stack,
	// n = 2 empties it and n = 3 is refused.
	if (!operand(&n) || n >= static_cast<uint32_t>(m_stack.size()))
		return stop("constructsuper with fewer values than arguments");
	m_stack.resize(m_stack.size() - static_cast<int>(n) - 1);
	return true;
}

bool avm2_run::call_prop_void()
{
	kx_string method_name;
	uint32_t n;
	if (!name(&method_name) || !operand(&n))
		return stop("callpropvoid without its operands");
	if (n >= static_cast<uint32_t>(m_stack.size()))
		return stop("callpropvoid with fewer values than arguments");
	const int nargs = static_cast<int>(n);
	as_environment env(m_method->get_player());
	// Copied from the top down, so the first argument ends up on top of the environment: for a
	// stack of obj, a, b this pushes b, then a. The top index handed to call_method thus marks the
	// first argument.
	for (int k = 0; k < nargs; ++k)
		env.push(m_stack[m_stack.size() - 1 - k]);
	m_stack.resize(m_stack.size() - nargs);
	// Its own copy holds a reference, so the receiver survives the call even if the called code
	// drops the others.
	const as_value receiver = pop();
	as_value found;
	as_object* obj = receiver.to_object();
	if (obj && obj->get_member(kx_stringi(method_name), &found))
		call_method(found, &env, receiver, nargs, env.get_top_index(), "???");
	return true;
}

bool avm2_run::find_property()
{
	kx_string property;
	if (!name(&property))
		return stop("findproperty without a name");
	// Searches from the innermost scope outwards, so later entries shadow earlier ones. The scope
	// object that has the name is pushed, not the value; if none has it, a null object takes its
	// place and the stack depth stays the same.
	for (int k = m_scope.size() - 1; k >= 0; --k)
	{
		as_value unused;
		if (m_scope[k].get_member(property, &unused))
		{
			m_stack.push_back(as_value(m_scope[k].to_object()));
			return true;
		}
	}
	m_stack.push_back(as_value(static_cast<as_object*>(nullptr)));
	return true;
}

bool avm2_run::get_lex()
{
	kx_string property;
	if (!name(&property))
		return stop("getlex without a name");
	as_value value;
	for (int k = m_scope.size() - 1; k >= 0; --k)
	{
		if (m_scope[k].get_member(property, &value))
			break;
	}
	// Still undefined when no scope has the name, so exactly one value is pushed either way.
	m_stack.push_back(value);
	return true;
}

bool avm2_run::get_property()
{
	kx_string property;
	if (!name(&property))
		return stop("getproperty without a name");
	if (!has(1))
		return stop("getproperty on an empty stack");
	// The lookup writes to a local, because the stack slot may hold the last reference to obj
	// until the lookup is done.
	as_value value;
	as_object* obj = m_stack.back().to_object();
	if (!obj || !obj->get_member(kx_stringi(property), &value))
		value = as_value();
	m_stack.back() = value;
	return true;
}

bool avm2_run::init_property()
{
	kx_string property;
	if (!name(&property))
		return stop("initproperty without a name");
	if (!has(2))
		return stop("initproperty without an object and a value");
	// The value lies above its target and comes off first. Both are gone from the stack even when
	// the target is no object and nothing is set.
	const as_value value = pop();
	const as_value target = pop();
	if (as_object* obj = target.to_object())
		obj->set_member(kx_stringi(property), value);
	return true;
}

bool avm2_run::get_local(int r)
{
	if (r > m_method->m_local_count || r >= m_registers.size())
		return stop("getlocal past the method's registers");
	m_stack.push_back(m_registers[r]);
	return true;
}

//! Counts one nested run for as long as it lasts; the outermost run refills the step budget.
class avm2_nesting
{
public:
	avm2_nesting()
	{
		// Refilling only at depth zero bounds the script as a whole; if each nested run refilled
		// the budget, calls could fan out without limit.
		if (s_avm2_nested_runs == 0)
			s_avm2_steps_left = nesting_limits::k_max_actions_per_script;
		++s_avm2_nested_runs;
	}
	~avm2_nesting() { --s_avm2_nested_runs; }
	// The count already includes this run, so exactly k_max_nested_runs may be active at once.
	bool too_deep() const { return s_avm2_nested_runs > nesting_limits::k_max_nested_runs; }

	// Destroying a copy would lower the counter once too often.
	avm2_nesting(const avm2_nesting&) = delete;
	avm2_nesting& operator=(const avm2_nesting&) = delete;
};

} // namespace

as_3_function::as_3_function(abc_def* block, int method_index, player* p)
	: as_function(p), m_return_type(0), m_name(0), m_flags(0), m_max_stack(0), m_local_count(0),
	  m_init_scope_depth(0), m_max_scope_depth(0), m_abc(block), m_method_index(method_index)
{
	set_instance(this);
}

as_3_function::~as_3_function() {}

bool as_3_function::read(abc_input& in, const abc_def& block)
{
	const int names = block.m_multiname.size();
	const int params = in.count(1, "method with more parameters than bytes");
	m_return_type = in.optional_index(names, "return type outside the multinames");
	if (!m_param_type.resize(params))
		in.fail("no memory for parameter types", static_cast<uint32_t>(params));
	// Bounded by the array's actual size, not by params, so a failed resize cannot lead to writes
	// past its end.
	for (int i = 0; i < m_param_type.size(); ++i)
		m_param_type[i] = in.optional_index(names, "parameter type outside the multinames");
	m_name = in.optional_index(block.m_string.size(), "method name outside the strings");
	m_flags = in.u8();
	if (m_flags & HAS_OPTIONAL)
	{
		// An option takes at least two bytes, a u30 and its kind, hence the 2.
		const int n = in.count(2, "method with more options than bytes");
		if (!m_options.resize(n))
			in.fail("no memory for options", static_cast<uint32_t>(n));
		for (option_detail& option : m_options)
		{
			option.m_value = avm2_clamped(in.u30());
			option.m_kind = in.u8();
			check_constant_index(in, block, option.m_value, option.m_kind);
		}
	}
	// Parameter names are not kept, but they are read over so that what follows stays in step.
	if (m_flags & HAS_PARAM_NAMES)
		for (int i = 0; i < params; ++i)
			in.optional_index(block.m_string.size(), "parameter name outside the strings");
	return !in.failed();
}

bool as_3_function::read_body(abc_input& in, const abc_def& block)
{
	m_max_stack = avm2_clamped(in.u30());
	m_local_count = avm2_clamped(in.u30());
	m_init_scope_depth = avm2_clamped(in.u30());
	m_max_scope_depth = avm2_clamped(in.u30());
	const int length = in.count(1, "code longer than the bytes left");
	// The code has to be read before the handlers, since each of them is given its size.
	in.bytes(length, &m_code);
	const int n = in.count(5, "more exception handlers than bytes");
	m_exceptions.resize(0);
	if (!m_exceptions.resize(n))
		in.fail("no memory for exception handlers", static_cast<uint32_t>(n));
	for (int i = 0; i < m_exceptions.size() && !in.failed(); ++i)
	{
		m_exceptions[i] = new (swf::MEMHINT_DEFAULT) except_info();
		if (!m_exceptions[i])
			in.fail("no memory for an exception handler", static_cast<uint32_t>(i));
		else
			m_exceptions[i]->read(in, block, m_code.size());
	}
	m_traits.resize(0);
	return read_traits(in, block, &m_traits);
}

void as_3_function::operator()(const fn_call& fn)
{
	as_environment* env = fn.env;
	if (fn.this_ptr)
	{
		if (as_environment* own = fn.this_ptr->get_environment())
			env = own;
	}
	as_value this_value;
	if (fn.this_ptr)
	{
		// The instance is preferred, then the object itself; without this_ptr it is the
		// environment's target, and with neither the value stays undefined.
		as_object* self = fn.this_ptr->get_instance();
		this_value.set_as_object(self ? self : fn.this_ptr);
	}
	else if (env)
		this_value.set_as_object(env->get_target());

	array<as_value> registers;
	// One register more than m_local_count, capped at four: counts of 0, 1 and 7 give 1, 2 and 4
	// registers.
	const int reachable = m_local_count < k_avm2_reachable_registers ? m_local_count + 1 : k_avm2_reachable_registers;
	registers.resize(reachable);
	if (!registers.empty())
		registers[0] = this_value;
	array<as_value> stack;
	array<as_value> scope;
	as_object* global = get_global();
	scope.push_back(as_value(global));
	as_value flash;
	as_value events;
	if (global && global->get_member(kx_stringi("flash"), &flash))
		flash.get_member("Events", &events);
	// Pushed after the global object, so names are looked up in Events first. If it was not found,
	// the undefined entry has no members and the search moves on to global.
	scope.push_back(events);
	execute(registers, stack, scope, fn.result);
}

void as_3_function::execute(array<as_value>& registers, array<as_value>& stack, array<as_value>& scope, as_value* result)
{
	if (m_code.size() == 0)
		return;
	// Held for the whole run, as avm2_run keeps only a plain reference to the block.
	const smart_ptr<abc_def> block(m_abc.get_ptr());
	if (!block)
	{
		log_error("avm2: method %d is called after its block is gone\n", m_method_index);
		return;
	}
	// Created before the depth test, so its destructor takes the count back on the early return as
	// well.
	const avm2_nesting nesting;
	if (nesting.too_deep())
	{
		log_error("avm2: method runs nested deeper than %d; the call is skipped\n", nesting_limits::k_max_nested_runs);
		return;
	}
	// The method may lose its last reference during a call it makes.
	const smart_ptr<as_3_function> self(this);
	avm2_run(this, *block, registers, stack, scope, result).run();
}

} // namespace swfrt
