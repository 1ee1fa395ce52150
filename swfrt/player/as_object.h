#ifndef SWFRT_PLAYER_AS_OBJECT_H
#define SWFRT_PLAYER_AS_OBJECT_H

#include <cstdint>

#include "swfrt/base/as_object_interface.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/stringi_hash.h"
#include "swfrt/player/stringi_pointer.h"

namespace swfrt
{

class as_environment;
class as_function;
class player;
class ref_sweep;
class ref_visitor;
class root;
struct event_id;

//! The ActionScript object: case-insensitive members with attributes, a prototype, a
//! constructor value, optional watches and a weak link to its player.
class as_object : public as_object_interface
{
public:
	enum { class_id = AS_OBJECT };

	//! A watch callback and the user value handed to it.
	struct as_watch
	{
		smart_ptr<as_function> m_func;
		as_value m_user;
	};

	//! With a player the object joins the player's heap, which keeps it until collected.
	explicit as_object(player* p);
	~as_object() override;

	bool is(int type_id) const override { return type_id == AS_OBJECT; }
	virtual const char* to_string();
	//! The text parsed as a whole number text; NaN when it does not parse.
	virtual double to_number();
	virtual bool to_bool();
	virtual const char* _typeof();
	//! Always true, a write to a read-only member included.
	virtual bool set_member(const kx_stringi& name, const as_value& value);
	//! Built-in methods first, then own members, then the prototype; property values come
	//! back bound to this object.
	virtual bool get_member(const kx_stringi& name, as_value* out);
	virtual bool set_member(int property, const as_value& value);
	virtual bool get_member(int property, as_value* out);
	//! Calls the event's handler member; false when there is none.
	virtual bool on_event(const event_id& id);
	//! Pushes the names of the own members not hidden from enumeration.
	virtual void enumerate(as_environment* env);
	virtual as_object* get_proto();
	virtual bool watch(const kx_string& name, as_function* fn, const as_value& user);
	virtual bool unwatch(const kx_string& name);
	//! Cuts what the sweep aims at out of everything reachable from here, once per sweep.
	void clear_refs(ref_sweep* sweep);
	//! Marks this object and what it reaches with the player's garbage generation.
	void this_alive();
	//! Hands every reference this object holds to v: members, prototype, constructor, watches.
	//! Subclasses add what they hold besides.
	virtual void visit_refs(ref_visitor& v);
	virtual void copy_to(as_object* target);
	virtual void dump(kx_string& tabs);
	virtual void dump();
	virtual root* get_root();
	virtual as_environment* get_environment();
	virtual void advance(float dt);
	virtual void notify_set_member(const kx_stringi& name, const as_value& value);

	//! Stores value hidden from enumeration (the value's flags become exactly that).
	void builtin_member(const kx_stringi& name, as_value& value);
	void set_ctor(const as_value& ctor) { m_ctor = ctor; }
	//! False when the constructor value is not a function.
	bool get_ctor(as_value* out) const;
	bool is_instance_of(const as_function* fn) const;
	as_object* create_proto(const as_value& ctor);
	as_object* find_target(const char* path);
	as_object* find_target(const as_value& target);
	as_object* get_global();

	//! Null once the player is gone (the link is cleared then).
	player* get_player() const;
	//! The own member of that name, or null; no built-in or prototype is consulted.
	const as_value* find_own_member(const kx_stringi& name) const;
	//! Releases every member value (a pooled instance keeps no references).
	void clear_members() { m_members.clear(); }
	//! Room for n members without growing.
	void resize_members(int n) { m_members.resize(n); }
	void set_proto(as_object* proto) { m_proto = proto; }
	as_object* get_instance() const { return m_instance.get_ptr(); }
	void set_instance(as_object* obj) { m_instance = obj; }
	uint32_t get_generation() const { return m_generation; }
	//! Whether the player's heap holds a reference to this object.
	bool is_in_heap() const { return m_in_heap; }
	void set_in_heap(bool in_heap) { m_in_heap = in_heap; }
	void set_generation(uint32_t generation) { m_generation = generation; }
	//! The sweep that entered this object last, and whether that sweep's walk through it lasts.
	uint32_t get_sweep() const { return m_sweep; }
	bool is_swept_now() const { return m_swept_now; }
	void set_sweep(uint32_t sweep, bool now)
	{
		m_sweep = sweep;
		m_swept_now = now;
	}

private:
	as_object(const as_object&) = delete;
	as_object& operator=(const as_object&) = delete;

	typedef hash<stringi_pointer, as_value, stringi_pointer_hash> member_table;

	const kx_string* intern(const kx_stringi& name);
	void call_watch(const kx_stringi& name, const as_value& value);
	void dump_member(const kx_string& tabs, const kx_string& name, const as_value& value);

	member_table m_members;
	as_value m_ctor;
	stringi_hash<as_watch>* m_watch;
	mutable weak_ptr<as_object> m_instance;
	smart_ptr<as_object> m_proto;
	mutable weak_ptr<player> m_player;
	uint32_t m_generation;
	uint32_t m_sweep;
	bool m_in_heap;
	bool m_swept_now;
};

} // namespace swfrt

#endif
