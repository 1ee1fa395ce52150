#ifndef SWFRT_PLAYER_ACTION_RUN_H
#define SWFRT_PLAYER_ACTION_RUN_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/player/action_buffer.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_value.h"
#include "swfrt/base/nesting_limits.h"
#include "swfrt/player/with_stack_entry.h"

namespace swfrt
{

class action_run;
struct action_table;

//! One action's body; it may move pc (branches) or end the run.
typedef void (*action_handler)(action_run& run);

//! The state of one run of a range of an action buffer: its with-stack, the target it started
//! with and its position. Handlers work on the environment's stack in place; the loop makes
//! sure the stack holds the operands each code reads, padding missing ones with undefined at
//! the bottom, so no handler reads outside it.
class action_run
{
public:
	static constexpr int k_max_with_depth = nesting_limits::k_max_with_depth;

	action_run(action_buffer* buffer, as_environment* env, as_value* retval, const array<with_stack_entry>& with_stack,
		bool is_function2);
	~action_run();

	void run(int start, int length);
	//! A script started by the host gets nesting_limits::k_max_actions_per_script actions for
	//! all its runs together; once they are spent, every run of the script stops.
	static void start_script();

	//! The value dist places below the top.
	as_value& top(int dist) { return m_env->top(dist); }
	//! Removes the top count values.
	void drop(int count) { m_env->drop(count); }
	//! The stack holds at least count values afterwards.
	void ensure_stack(int count)
	{
		if (m_env->m_stack.size() < count)
			pad_stack(count);
	}
	//! count clamped to the entries of width values each that the stack holds below the depth
	//! operands already read.
	int clamp_count(double count, int depth, int width = 1) const;

	int payload_length() const { return m_next_pc - m_pc - 3; }
	const unsigned char* payload() const { return m_code + m_pc + 3; }
	int read_u16(int at) const { return m_code[at] | (m_code[at + 1] << 8); }
	//! Moves to target, ending the run with a log line when it lies outside the range.
	void branch_to(int target);
	//! Ends the run through the normal end of its range.
	void stop() { m_pc = m_end; }
	//! Ends the run at once: the target the actions set stays.
	void end_now() { m_pc = m_end; m_ended_by_end_action = true; }

	//! The local register r of the running function, or null when r lies outside its block.
	as_value* local_register(int r);
	//! Pushes the string table entry, or logs and pushes 0 for an index beyond it.
	void push_dictionary_entry(int index);

	action_buffer* m_buffer;
	as_environment* m_env;
	const unsigned char* m_code;
	int m_code_size;
	as_value* m_retval;
	array<with_stack_entry> m_with_stack;
	smart_ptr<as_object> m_start_target;
	int m_start;
	int m_pc;
	int m_end;
	int m_next_pc;
	bool m_is_function2;
	bool m_pc_moved;
	bool m_ended_by_end_action;
	kx_string m_scratch;

private:
	const action_table* m_table;
	action_run(const action_run&) = delete;
	action_run& operator=(const action_run&) = delete;

	void pad_stack(int count);
	void pop_finished_with_blocks();
	bool spend_action();
	void step();
	//! Takes the variable lookup steps this action took from the actions left, a step each.
	void pay_lookup_steps();
	void run_long_action(uint8_t action_id);
};

//! The int32 conversion of the action machine: NaN gives 0, out-of-range values the nearest limit.
int32_t to_int32(double d);

//! The dispatch of every action code: codes below 0x80 by code, long codes 0x80 to 0x9F by
//! code - 0x80; each entry with the number of stack operands the action reads.
struct action_table
{
	struct entry
	{
		action_handler handler;
		int operands;
	};
	entry short_codes[0x80];
	entry long_codes[0x20];

	void set(int code, action_handler handler, int operands);
};

// The parts of the table, each filled by the file that holds those actions.
void add_value_actions(action_table* table);
void add_object_actions(action_table* table);

} // namespace swfrt

#endif
