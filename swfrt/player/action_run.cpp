/*
 * Runs a range of SWF action bytecode against the value stack of an environment. run() loops over
 * the range: each turn takes one action from a budget shared with nested runs, drops with-blocks
 * that have ended, and has step() look the code up in a table, pad the stack to its operand count
 * and call its handler. Handlers steer the loop through m_pc, by branching or by setting it to
 * m_end. Push records go to push_reader, which also rewrites inline strings in the bytecode into
 * table indices for later passes. The budget lives in file-level statics, so start_script() must
 * come before a script's first run.
 */
#include "swfrt/player/action_run.h"

#include <cmath>
#include <cstring>

#include "swfrt/base/log.h"
#include "swfrt/player/player.h"
#include "swfrt/player/unaligned_double.h"

namespace swfrt
{

namespace
{

const int k_global_register_count = as_environment::k_global_registers;
//! String table indices are 16 bits wide.
const int k_max_dictionary_entries = 0x10000;

//! What the script started last may still run (-1: spent and reported).
int s_actions_left = nesting_limits::k_max_actions_per_script;
//! The lookup steps already paid for out of the actions left.
long s_lookup_steps_paid = 0;

void skip_action(action_run&) {}

void todo_action(action_run& run)
{
	log_error("todo opcode: %02X\n", run.m_code[run.m_pc]);
}

void end_action(action_run& run)
{
	run.end_now();
}

void return_action(action_run& run)
{
	if (run.m_retval)
		*run.m_retval = run.top(0);
	run.drop(1);
	// stop() leaves m_ended_by_end_action unset, so run() puts the starting target back;
	// end_action keeps the target the script chose.
	run.stop();
}

void store_register(action_run& run)
{
	if (run.payload_length() < 1)
		return;
	const int r = run.payload()[0];
	if (run.m_is_function2)
	{
		// The value stays on the stack. An index outside the block gives null, which
		// local_register has already logged.
		if (as_value* reg = run.local_register(r))
			*reg = run.top(0);
		return;
	}
	if (r < k_global_register_count)
		run.m_env->m_global_register[r] = run.top(0);
	else
		log_error("store_register[%d] -- register out of bounds!", r);
}

void constant_pool(action_run& run)
{
	run.m_buffer->process_decl_dict(run.m_pc, run.m_next_pc, run.m_env->get_player());
}

void with_action(action_run& run)
{
	const int block_size = run.payload_length() >= 2 ? run.read_u16(run.m_pc + 3) : 0;
	// Beyond the depth limit the object is still popped and the body still runs, only without the
	// extra scope. The block end is an absolute position: a record at 10 with a two-byte payload
	// ends at 15, so a block size of 20 gives 35.
	if (run.m_with_stack.size() < action_run::k_max_with_depth)
		run.m_with_stack.push_back(with_stack_entry(run.top(0).to_object(), run.m_next_pc + block_size));
	run.drop(1);
}

int branch_offset(const action_run& run)
{
	// The offset is signed and counts from the record after the branch. Bytes FB FF give -5, which
	// leads a five-byte jump back to itself.
	return run.payload_length() >= 2 ? static_cast<int16_t>(run.read_u16(run.m_pc + 3)) : 0;
}

void jump_action(action_run& run)
{
	run.branch_to(run.m_next_pc + branch_offset(run));
}

void if_action(action_run& run)
{
	const bool taken = run.top(0).to_bool();
	run.drop(1);
	if (!taken)
		return;
	const int target = run.m_next_pc + branch_offset(run);
	if (target > run.m_end)
	{
		log_error("branch to offset %d -- this section only runs to %d\n", target, run.m_end);
		run.stop();
		return;
	}
	run.branch_to(target);
}

//! Reads push items; every read stays inside [at, end), the record's payload.
class push_reader
{
public:
	push_reader(action_run& run, int at, int end) : m_run(run), m_at(at), m_end(end) {}

	void read_all()
	{
		while (m_at < m_end)
			read_item();
	}

private:
	// m_at stands on the type byte, so the item's data starts one further on. With m_at 15 and
	// m_end 20, has(4) holds and has(5) does not.
	bool has(int bytes) const { return m_at + 1 + bytes <= m_end; }
	const unsigned char* data() const { return m_run.m_code + m_at + 1; }

	void push(const as_value& v) { m_run.m_env->push(v); }

	//! A short item ends the record: nothing after it can be read as an item.
	void truncated()
	{
		log_error("push_data: item at %d runs past the record\n", m_at);
		m_at = m_end;
	}

	void read_item()
	{
		// Each case must move m_at forward, or read_all would never finish. An unknown type is
		// stepped over as a single byte.
		const int type = m_run.m_code[m_at];
		switch (type)
		{
		case 0:
			read_string();
			return;
		case 1:
			read_float();
			return;
		case 2:
			push(as_value(static_cast<as_object*>(nullptr)));
			++m_at;
			return;
		case 3:
			push(as_value());
			++m_at;
			return;
		case 4:
			read_register();
			return;
		case 5:
			if (!has(1))
				return truncated();
			push(as_value(data()[0] != 0));
			m_at += 2;
			return;
		case 6:
			read_double();
			return;
		case 7:
			read_int();
			return;
		case 8:
			if (!has(1))
				return truncated();
			m_run.push_dictionary_entry(data()[0]);
			m_at += 2;
			return;
		case 9:
			if (!has(2))
				return truncated();
			m_run.push_dictionary_entry(data()[0] | (data()[1] << 8));
			m_at += 3;
			return;
		case 10:
			read_interned();
			return;
		default:
			++m_at;
			return;
		}
	}

	void read_float()
	{
		if (!has(4))
			return truncated();
		float f;
		// Payload bytes have no alignment, so the value is copied out rather than read through a
		// float pointer.
		std::memcpy(&f, data(), 4);
		push(as_value(static_cast<double>(f)));
		m_at += 5;
	}

	void read_double()
	{
		if (!has(8))
			return truncated();
		// The high half comes first, each half little-endian.
		unsigned char bytes[8];
		// 1.0 is stored as 00 00 F0 3F 00 00 00 00; swapping the halves gives 00 00 00 00 00 00 F0
		// 3F, its little-endian form.
		std::memcpy(bytes, data() + 4, 4);
		std::memcpy(bytes + 4, data(), 4);
		double d;
		std::memcpy(&d, bytes, 8);
		push(as_value(d));
		m_at += 9;
	}

	void read_int()
	{
		if (!has(4))
			return truncated();
		int32_t i;
		std::memcpy(&i, data(), 4);
		push(as_value(static_cast<double>(i)));
		m_at += 5;
	}

	void read_register()
	{
		if (!has(1))
			return truncated();
		const int r = data()[0];
		// Stepping on first covers all three exits below.
		m_at += 2;
		if (m_run.m_is_function2)
		{
			as_value* reg = m_run.local_register(r);
			push(reg ? *reg : as_value());
			return;
		}
		if (r < k_global_register_count)
		{
			push(m_run.m_env->m_global_register[r]);
			return;
		}
		log_error("push register[%d] -- register out of bounds!\n", r);
		push(as_value());
	}

	void read_string()
	{
		const unsigned char* text = data();
		// The search is limited to the payload, so a string without a terminator cannot lead into
		// the next record.
		const void* nul = m_at + 1 < m_end ? std::memchr(text, 0, m_end - m_at - 1) : nullptr;
		if (!nul)
			return truncated();
		const int length = static_cast<int>(static_cast<const unsigned char*>(nul) - text);
		player* p = m_run.m_env->get_player();
		const kx_string* interned =
			p ? p->get_const_string(kx_string(reinterpret_cast<const char*>(text), length)) : nullptr;
		if (interned)
		{
			as_value v;
			v.set_kx_string(*interned);
			push(v);
			// The rewritten item needs three bytes. An empty string has only two, type and
			// terminator; one character is just enough.
			if (length > 0)
				rewrite(interned);
		}
		else
			push(as_value(kx_string(reinterpret_cast<const char*>(text), length).c_str()));
		m_at += 2 + length;
	}

	//! Turns the type-0 item into an index of the string table; its length stays the same.
	void rewrite(const kx_string* interned)
	{
		array<const kx_string*>& dictionary = m_run.m_buffer->get_code_block()->get_dictionary();
		const int n = dictionary.size();
		// When the table is full or cannot grow, the item stays type 0 and is simply read as text
		// again next time.
		if (n >= k_max_dictionary_entries || !dictionary.push_back(interned))
			return;
		unsigned char* item = m_run.m_buffer->get_code() + m_at;
		item[0] = 10;
		// Low byte first, as read_interned expects: index 300 becomes 2C 01.
		item[1] = static_cast<unsigned char>(n & 0xFF);
		item[2] = static_cast<unsigned char>(n >> 8);
	}

	void read_interned()
	{
		if (!has(2))
			return truncated();
		const int index = data()[0] | (data()[1] << 8);
		const array<const kx_string*>& dictionary = m_run.m_buffer->get_dictionary();
		const kx_string* s = index < dictionary.size() ? dictionary[index] : nullptr;
		if (!s)
		{
			// Not one of ours: the former item's length is unknown, so only the index is stepped over.
			log_error("error: string index %d is out of bounds!\n", index);
			push(as_value());
			m_at += 3;
			return;
		}
		as_value v;
		v.set_kx_string(*s);
		push(v);
		// The rest of the old text still lies behind the index, so the step is that of the former
		// item: "abc" took 5 bytes. The minimum of 1 covers the type and index bytes.
		m_at += 2 + (s->size() > 1 ? s->size() : 1);
	}

	action_run& m_run;
	int m_at;
	int m_end;
};

void push_action(action_run& run)
{
	push_reader(run, run.m_pc + 3, run.m_next_pc).read_all();
}

const action_table& get_action_table()
{
	static const action_table s_table = [] {
		action_table t;
		// Every slot gets a handler first, so step() can call through the table without a null
		// test and unknown codes do nothing.
		for (int i = 0; i < 0x80; ++i)
			t.short_codes[i] = {skip_action, 0};
		for (int i = 0; i < 0x20; ++i)
			t.long_codes[i] = {skip_action, 0};
		t.set(0x00, end_action, 0);
		for (int code : {0x08, 0x2A, 0x2C, 0x31, 0x35, 0x37, 0x45})
			t.set(code, todo_action, 0);
		t.set(0x3E, return_action, 1);
		t.set(0x87, store_register, 1);
		t.set(0x88, constant_pool, 0);
		t.set(0x94, with_action, 1);
		t.set(0x96, push_action, 0);
		t.set(0x99, jump_action, 0);
		t.set(0x9D, if_action, 1);
		add_value_actions(&t);
		add_object_actions(&t);
		return t;
	}();
	return s_table;
}

} // namespace

void action_table::set(int code, action_handler handler, int operands)
{
	// The mask keeps the index inside the 32 long entries, so a code above 0x9F would wrap: 0xA1
	// lands on the slot of 0x81.
	entry& e = code < 0x80 ? short_codes[code] : long_codes[(code - 0x80) & 0x1F];
	e.handler = handler;
	e.operands = operands;
}

int32_t to_int32(double d)
{
	// NaN fails both comparisons below, and converting it or an out-of-range double to int is
	// undefined in C++, so these tests precede the cast. The cast truncates toward zero: -3.7
	// gives -3.
	if (std::isnan(d))
		return 0;
	if (d >= 2147483647.0)
		return 2147483647;
	if (d <= -2147483648.0)
		return static_cast<int32_t>(-2147483647 - 1);
	return static_cast<int32_t>(d);
}

action_run::action_run(action_buffer* buffer, as_environment* env, as_value* retval,
	const array<with_stack_entry>& with_stack, bool is_function2)
	: m_buffer(buffer), m_env(env), m_code(buffer->get_code()), m_code_size(buffer->get_length()), m_retval(retval),
	  m_with_stack(with_stack), m_start_target(env->get_target_object()), m_start(0), m_pc(0), m_end(0),
	  m_next_pc(0), m_is_function2(is_function2), m_pc_moved(false), m_ended_by_end_action(false),
	  m_table(&get_action_table())
{
}

action_run::~action_run()
{
	m_with_stack.release_buffer();
}

void action_run::pad_stack(int count)
{
	array<as_value>& stack = m_env->m_stack;
	const int have = stack.size();
	if (!stack.resize(count))
		return;
	// Missing operands read as undefined: shift what is there up over the new slots.
	for (int i = have - 1; i >= 0; --i)
		stack[i + count - have] = std::move(stack[i]);
	for (int i = 0; i < count - have; ++i)
		stack[i] = as_value();
}

int action_run::clamp_count(double count, int depth, int width) const
{
	// With 7 values on the stack, depth 1 and width 2, three entries are available, so a count of
	// 5 becomes 3. Negative and NaN counts give 0.
	const int available = (m_env->stack_size() - depth) / width;
	const int n = to_int32(count);
	if (n < 0 || available <= 0)
		return 0;
	return n < available ? n : available;
}

as_value* action_run::local_register(int r)
{
	array<as_value>& registers = m_env->m_local_register;
	if (r < 0 || r >= m_env->m_local_register_block || r >= registers.size())
	{
		log_error("local register[%d] -- register out of bounds!\n", r);
		return nullptr;
	}
	// Registers count down from the end of a shared array: with 10 entries, register 2 is index 7.
	// The block test above keeps a function from reaching entries below its own block.
	return &registers[registers.size() - 1 - r];
}

void action_run::push_dictionary_entry(int index)
{
	const array<const kx_string*>& dictionary = m_buffer->get_dictionary();
	if (index >= dictionary.size())
	{
		log_error("error: dict_lookup(%d) is out of bounds!\n", index);
		m_env->push(as_value(0));
		return;
	}
	as_value v;
	// A null entry leaves v undefined, unlike an index past the table, which pushes 0.
	if (dictionary[index])
		v.set_kx_string(*dictionary[index]);
	m_env->push(v);
}

void action_run::branch_to(int target)
{
	// A target equal to m_end is allowed and ends the run normally.
	if (target < m_start || target > m_end)
	{
		log_error("branch to offset %d -- outside the section %d to %d\n", target, m_start, m_end);
		stop();
		return;
	}
	m_pc = target;
	m_pc_moved = true;
}

void action_run::pop_finished_with_blocks()
{
	// Nested blocks may end at the same position, and a forward jump may leave several at once,
	// hence the loop.
	while (!m_with_stack.empty() && m_pc >= m_with_stack.back().m_block_end)
		m_with_stack.pop_back();
}

void action_run::run(int start, int length)
{
	m_start = start < 0 ? 0 : start;
	// The sum is taken in 64 bits so that a large start and length cannot overflow. It uses the
	// unclamped start: -5 with length 20 runs from 0 to 15.
	const int64_t end = static_cast<int64_t>(start) + (length > 0 ? length : 0);
	m_end = end < m_code_size ? static_cast<int>(end) : m_code_size;
	m_pc = m_start;
	// The position is tested first, so a run that has reached its end costs no action.
	while (m_pc < m_end && spend_action())
	{
		if (!m_with_stack.empty())
			pop_finished_with_blocks();
		step();
	}
	if (!m_ended_by_end_action)
		m_env->set_target(m_start_target.get_ptr());
}

void action_run::start_script()
{
	s_actions_left = nesting_limits::k_max_actions_per_script;
	// Lookup steps counted before this script are not charged to it.
	s_lookup_steps_paid = as_environment::get_lookup_steps();
}

bool action_run::spend_action()
{
	if (s_actions_left > 0)
	{
		--s_actions_left;
		return true;
	}
	if (s_actions_left == 0)
	{
		log_error("error: script ran %d actions without finishing; it is stopped\n",
			nesting_limits::k_max_actions_per_script);
		// With -1, the enclosing runs also stop at their next action, but the message is not
		// logged again.
		s_actions_left = -1;
	}
	stop();
	return false;
}

void action_run::step()
{
	const uint8_t action_id = m_code[m_pc];
	if (action_id >= 0x80)
		run_long_action(action_id);
	else
	{
		const action_table::entry& e = m_table->short_codes[action_id];
		ensure_stack(e.operands);
		e.handler(*this);
		// After stop() m_pc equals m_end and must not move past it.
		if (!m_ended_by_end_action && m_pc < m_end)
			++m_pc;
	}
	pay_lookup_steps();
}

void action_run::pay_lookup_steps()
{
	// Runs nested in this action have paid for theirs already.
	const long steps = as_environment::get_lookup_steps();
	const long unpaid = steps - s_lookup_steps_paid;
	s_lookup_steps_paid = steps;
	if (s_actions_left <= 0 || unpaid <= 0)
		return;
	// With 5000 actions left, 900 steps paid and a counter at 1200, 300 are unpaid and 4700
	// remain. The floor is 0, not below, so spend_action() still reports the stop.
	s_actions_left = unpaid < s_actions_left ? static_cast<int>(s_actions_left - unpaid) : 0;
}

void action_run::run_long_action(uint8_t action_id)
{
	if (m_pc + 3 > m_code_size)
	{
		log_error("action 0x%02X at %d has no length\n", action_id, m_pc);
		stop();
		return;
	}
	// The length excludes the three header bytes: a record at 10 with length 4 has its payload at
	// 13 to 16 and the next record at 17.
	m_next_pc = m_pc + 3 + read_u16(m_pc + 1);
	if (m_next_pc > m_code_size)
	{
		log_error("action 0x%02X at %d runs past the block\n", action_id, m_pc);
		stop();
		return;
	}
	if (action_id <= 0x9F)
	{
		const action_table::entry& e = m_table->long_codes[action_id - 0x80];
		ensure_stack(e.operands);
		m_pc_moved = false;
		const int pc = m_pc;
		e.handler(*this);
		// Both tests are needed: stop() changes m_pc without setting the flag, while a jump to its
		// own record sets the flag but leaves m_pc as it was.
		if (m_pc_moved || m_pc != pc)
			return;
	}
	m_pc = m_next_pc;
}

} // namespace swfrt
