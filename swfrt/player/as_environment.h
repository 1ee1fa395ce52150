#ifndef SWFRT_PLAYER_AS_ENVIRONMENT_H
#define SWFRT_PLAYER_AS_ENVIRONMENT_H

#include "swfrt/base/array.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/hash_functors.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/player_allocated.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/with_stack_entry.h"

namespace swfrt
{

class player;
class ref_sweep;
class ref_visitor;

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
		//! The newer slot hides this one: the slot of the same name before it (for a frame's
		//! start, the start of the frame before), -1 when there is none.
		int m_hidden = -1;
	};

	static const int k_global_registers = 4;

	explicit as_environment(player* p);
	~as_environment();

	//! Null once the player is gone (the link is cleared then).
	player* get_player() const;

	//! The target when it is a display character, else null.
	character* get_target() const;
	as_object* get_target_object() const { return m_target.get_ptr(); }
	void set_target(as_object* target) { m_target = target; }
	//! A string names a path from the target (the empty string: start_target); an object value
	//! is taken when it resolves to a character. Anything else keeps the target.
	void set_target(const as_value& target, as_object* start_target);
	//! Resolved from the target, a leading "this" ("this", "this.a", "this/a") naming the target
	//! itself; null without a target.
	as_object* find_target(const char* path) const;
	as_object* find_target(const as_value& target) const;

	bool push(const as_value& v) { return m_stack.push_back(v); }
	//! The top value, removed; undefined for an empty stack.
	as_value pop();
	//! Removes the top count values (fewer when the stack is shorter).
	void drop(int count) { m_stack.resize(count < m_stack.size() ? m_stack.size() - count : 0); }
	//! The value dist places below the top.
	as_value& top(int dist) { return m_stack[m_stack.size() - 1 - dist]; }
	//! The value at index counted from the bottom.
	as_value& bottom(int index) { return m_stack[index]; }
	int get_top_index() const { return m_stack.size() - 1; }
	int stack_size() const { return m_stack.size(); }

	//! The target's member; false without a target.
	bool get_member(const kx_stringi& name, as_value* out) const;
	void set_member(const kx_stringi& name, const as_value& value);

	//! Index of the newest local of that name (case-sensitive); a frame barrier ends the search
	//! unless ignore_barrier is set. -1 when there is none.
	int find_local(const kx_string& name, bool ignore_barrier) const;
	//! Pushes a local; the empty name starts a call's frame.
	void add_local(const kx_string& name, const as_value& value);
	//! Drops the locals from index count on (a call's frame when it returns).
	void drop_locals(int count);
	//! Scopes that variable lookups have looked into, in every environment so far.
	static long get_lookup_steps();
	//! Adds an undefined local unless the innermost call has one of that name.
	void declare_local(const kx_string& name);
	//! Assigns the innermost call's local of that name, adding it when missing.
	void set_local(const kx_string& name, const as_value& value);

	//! A variable by name: a path ('a/b:c', 'a.b') from the target and then from _global;
	//! else the with-stack, the locals, the target, the standard names and _global.
	//! with_index receives the index of the with-stack entry that supplied the value.
	as_value get_variable(const kx_string& name, const array<with_stack_entry>& with_stack,
		int* with_index = nullptr) const;
	as_value get_variable_raw(const kx_string& name, const array<with_stack_entry>& with_stack,
		int* with_index = nullptr) const;
	//! A path is written only to a character found from the target (no _global fallback).
	void set_variable(const kx_string& name, const as_value& value, const array<with_stack_entry>& with_stack);
	void set_variable_raw(const kx_string& name, const as_value& value, const array<with_stack_entry>& with_stack);
	//! Splits a path into its path and variable parts; false (outputs unchanged) for a plain name.
	static bool parse_path(const kx_string& name, kx_string* path, kx_string* var);

	//! Loads a movie or an image into the clip that target names, or unloads the clip for an
	//! empty url; the new character or null.
	character* load_file(const char* url, const as_value& target);

	//! Hands the target, stack, registers and locals to v.
	void visit_refs(ref_visitor& v);
	//! Cuts what the sweep aims at out of what visit_refs hands over and what that reaches.
	void clear_refs(ref_sweep* sweep);

	array<as_value> m_stack;
	as_value m_global_register[k_global_registers];
	array<as_value> m_local_register;
	//! Size of the innermost running DefineFunction2 call's register block; register numbers
	//! at or beyond it are refused.
	int m_local_register_block;
	//! Read and assigned in place; grown and dropped only through add_local and drop_locals.
	array<frame_slot> m_local_frames;

private:
	as_environment(const as_environment&) = delete;
	as_environment& operator=(const as_environment&) = delete;

	//! An engine texture of the host's, named full, as a bitmap in the clip's place; null (and a
	//! log line) when the clip is the root or the host has no such texture.
	character* load_texture(character* clip, const kx_string& full) const;
	//! The standard names (this, _root, _level0, _global, Stage); false for any other name.
	bool get_standard_variable(const kx_string& name, as_value* out) const;

	smart_ptr<as_object> m_target;
	mutable weak_ptr<player> m_player;
	//! The newest local slot of each name, so that a lookup costs the same however many calls
	//! are running and however many locals they have.
	hash<kx_string, int, string_hash_functor> m_local_index;
	//! The start of the innermost call's frame, -1 outside every call.
	int m_frame_start;
};

//! url when it is absolute (a slash first or a colon second), else base followed by url.
kx_string get_full_url(const kx_string& base, const char* url);
//! 1 for ".swf", 2 for ".jpg", 3 for ".3ds" (any case), else 0.
int get_file_type(const char* path);
//! The first slash or single dot of path (a ".." is stepped over), or null.
const char* next_slash_or_dot(const char* path);

} // namespace swfrt

#endif
