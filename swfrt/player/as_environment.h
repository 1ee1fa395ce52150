#ifndef SWFRT_PLAYER_AS_ENVIRONMENT_H
#define SWFRT_PLAYER_AS_ENVIRONMENT_H

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"

namespace swfrt
{

class player;

//! The context AVM1 actions and native functions run in: operand stack, registers, local
//! frames, the current target and a weak link to the player. It has exactly one owner.
class as_environment : public player_allocated
{
public:
	//! A local variable; an empty name marks the start of a call's frame.
	struct frame_slot
	{
		kx_string m_name;
		as_value m_value;
	};

	static const int k_global_registers = 4;

	explicit as_environment(player* p);
	~as_environment();

	//! Null once the player is gone (the link is cleared then).
	player* get_player() const;
	character* get_target() const { return m_target.get_ptr(); }
	void set_target(character* target) { m_target = target; }

	bool push(const as_value& v) { return m_stack.push_back(v); }
	//! Removes the top count values (fewer when the stack is shorter).
	void drop(int count) { m_stack.resize(count < m_stack.size() ? m_stack.size() - count : 0); }
	//! The value dist places below the top.
	as_value& top(int dist) { return m_stack[m_stack.size() - 1 - dist]; }
	//! The value at index counted from the bottom.
	as_value& bottom(int index) { return m_stack[index]; }
	int get_top_index() const { return m_stack.size() - 1; }
	int stack_size() const { return m_stack.size(); }

	array<as_value> m_stack;
	as_value m_global_register[k_global_registers];
	array<as_value> m_local_register;
	array<frame_slot> m_local_frames;

private:
	as_environment(const as_environment&) = delete;
	as_environment& operator=(const as_environment&) = delete;

	smart_ptr<character> m_target;
	mutable weak_ptr<player> m_player;
};

} // namespace swfrt

#endif
