/*
 * Stores, resolves and lists the members of script objects. A write through set_member goes to a
 * property's setter if the own member is a property; otherwise it passes the watch callback and
 * notify_set_member before it reaches the table. A read goes from built-in methods to own members
 * and then up the prototypes, and a property found on the way is bound to the object the read
 * began at. Script code can run in the middle of both paths, so the methods copy out what they
 * need and look slots up again afterwards. Prototype, constructor and watches hang beside the
 * table, and visit_refs shows them to the collector.
 */
#include "swfrt/player/as_object.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "swfrt/base/array.h"
#include "swfrt/player/as_c_function.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_object_builtins.h"
#include "swfrt/player/as_property.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/permanent_string_cache.h"
#include "swfrt/player/ref_marker.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_sweep.h"
#include "swfrt/player/root.h"
#include "swfrt/player/standard_method_map.h"
#include "swfrt/player/string_to_number.h"

namespace swfrt
{

namespace
{

//! One member copied out of a table, so that callers may change the table meanwhile.
struct member_copy
{
	// The interned key, so the pointer does not depend on the slot it was read from.
	const kx_string* name;
	as_value value;
};

} // namespace

as_object::as_object(player* p) : m_watch(nullptr), m_player(p), m_generation(0), m_sweep(0), m_in_heap(false), m_swept_now(false)
{
	// Without a player the object joins no heap, and only the references others hold keep it
	// alive.
	if (p)
		p->add_to_heap(this);
}

as_object::~as_object()
{
	// The watch table is a raw pointer owned by this object: watch() allocates it and nothing else
	// frees it.
	destructp(m_watch);
	m_watch = nullptr;
	m_player = nullptr;
	m_proto = nullptr;
	m_instance = nullptr;
	m_ctor.drop_refs();
	m_members.clear();
}

player* as_object::get_player() const
{
	return m_player.get_ptr();
}

const char* as_object::to_string()
{
	return "[object Object]";
}

double as_object::to_number()
{
	// Parses what the virtual to_string gives, so a subclass with its own text gets its own
	// number; a null text ends as NaN.
	double d = 0;
	const char* text = to_string();
	return text && string_to_number(&d, text) ? d : std::numeric_limits<double>::quiet_NaN();
}

bool as_object::to_bool()
{
	return true;
}

const char* as_object::_typeof()
{
	return "object";
}

const kx_string* as_object::intern(const kx_stringi& name)
{
	// The table stores only a pointer to the key, so the string must outlive the caller's name. A
	// permanent name can serve as it is; another is swapped for the player's shared string, or for
	// a static one when there is no player.
	if (name.is_permanent())
		return &name;
	player* p = get_player();
	return p ? p->get_const_string(name) : get_static_string(name);
}

const as_value* as_object::find_own_member(const kx_stringi& name) const
{
	// The result points into the table and holds only until the table changes.
	const int index = m_members.find_index(stringi_pointer(&name));
	return index < 0 ? nullptr : &m_members.get_slot(index).second;
}

bool as_object::set_member(const kx_stringi& name, const as_value& value)
{
	// A member found by the name itself keeps its key: only a new member needs the interned one.
	const stringi_pointer k(&name);
	const int index = m_members.find_index(k);
	const as_value* member = index < 0 ? nullptr : &m_members.get_slot(index).second;
	const kx_string* found_key = index < 0 ? nullptr : m_members.get_slot(index).first.m_string;
	if (member && member->is_property())
	{
		// get_member binds the property to this object before the value is handed to it. The slot
		// itself, the watch and notify_set_member are all left out on this path.
		as_value prop;
		get_member(name, &prop);
		prop.set_property(value);
		return true;
	}
	// Copying runs the getter of a bound property, which may change this table: never into a slot.
	const as_value resolved(value);
	// Runs before the store, so the callback still finds the old value in the table. It cannot
	// replace what is stored: its result is not taken.
	if (m_watch)
		call_watch(name, resolved);
	notify_set_member(name, resolved);
	// The watch callback may have changed the table: find the member again, unless its slot still
	// holds its key.
	as_value* stored = nullptr;
	// The count is tested first because the callback may have shrunk the table: with index 5 and 4
	// slots left, the slot must not be read and the search by name decides. Comparing key pointers
	// is enough, as a kept member keeps its interned key.
	if (found_key && index < m_members.slot_count() && m_members.get_slot(index).is_live()
		&& m_members.get_slot(index).first.m_string == found_key)
		stored = const_cast<as_value*>(&m_members.get_slot(index).second);
	else
		stored = m_members.find(k);
	if (stored)
	{
		// Tested after the watch and notify_set_member, so both run even when a read-only member
		// then keeps its value.
		if (!(stored->get_flags() & as_value::READ_ONLY))
			*stored = resolved;
		return true;
	}
	const kx_string* key = intern(name);
	if (!key)
		return false;
	m_members.add(stringi_pointer(key), resolved);
	return true;
}

void as_object::call_watch(const kx_stringi& name, const as_value& value)
{
	// Needs a watch table; set_member tests m_watch before it calls.
	const as_watch* found = m_watch->find(name);
	// A teardown may have cut the callback.
	if (!found || !found->m_func)
		return;
	// The callback may unwatch: keep what the call needs.
	const smart_ptr<as_function> fn = found->m_func;
	const as_value user = found->m_user;
	// Looks only at own members, so a value inherited from the prototype is reported as an empty
	// old value.
	const as_value* member = find_own_member(name);
	const as_value old = member ? *member : as_value();
	as_environment env(get_player());
	// Pushed last argument first: the callback receives the name, the old value, the new value and
	// the user value, in that order.
	env.push(user);
	env.push(value);
	env.push(old);
	env.push(as_value(name.c_str()));
	const as_value this_value(this);
	(*fn)(fn_call{nullptr, this, &this_value, &env, 4, env.get_top_index(), name.c_str()});
}

bool as_object::get_member(const kx_stringi& name, as_value* out)
{
	// A built-in method hides an own member of the same name on this path.
	if (get_builtin(BUILTIN_OBJECT_METHOD, name, out))
		return true;
	if (const as_value* member = find_own_member(name))
	{
		if (out)
		{
			*out = *member;
			if (out->is_property())
				out->set_property_target(this);
		}
		return true;
	}
	as_object* proto = get_proto();
	if (!proto || !proto->get_member(name, out))
		return false;
	// The prototype has bound the property to itself. Binding it again on the way out, once per
	// level, makes the getter run for the object the read started at, not for the prototype that
	// holds the property.
	if (out && out->is_property())
		out->set_property_target(this);
	return true;
}

// A plain object has no members by number, so both int overloads report failure and do nothing.
bool as_object::set_member(int, const as_value&)
{
	return false;
}

bool as_object::get_member(int, as_value*)
{
	return false;
}

bool as_object::on_event(const event_id& id)
{
	const kx_string& name = id.get_function_name();
	as_value method;
	// Names as_object's own lookup, so a subclass's get_member override is not asked for handlers.
	if (!as_object::get_member(kx_stringi(name), &method))
		return false;
	as_environment env(get_player());
	const int nargs = id.m_args ? id.m_args->size() : 0;
	// Backwards, so that the first argument ends on top: for (a, b) it pushes b, then a.
	for (int i = nargs - 1; i >= 0; --i)
		env.push((*id.m_args)[i]);
	call_method(method, &env, as_value(this), nargs, env.get_top_index(), "???");
	return true;
}

void as_object::enumerate(as_environment* env)
{
	if (!env)
		return;
	for (const auto& e : m_members)
	{
		// builtin_member sets this flag to keep a member out of the listing.
		if (e.second.get_flags() & as_value::DONT_ENUM)
			continue;
		as_value name;
		name.set_kx_string(*e.first.m_string);
		env->push(name);
	}
}

as_object* as_object::get_proto()
{
	return m_proto.get_ptr();
}

bool as_object::watch(const kx_string& name, as_function* fn, const as_value& user)
{
	if (!fn)
		return false;
	// Made on the first watch, so an object without watches costs set_member only a null test.
	if (!m_watch)
		m_watch = new (swf::MEMHINT_DEFAULT) stringi_hash<as_watch>();
	if (!m_watch)
		return false;
	m_watch->set(kx_stringi(name), as_watch{fn, user});
	return true;
}

bool as_object::unwatch(const kx_string& name)
{
	// A table emptied here stays allocated until the destructor.
	return m_watch && m_watch->remove(kx_stringi(name));
}

void as_object::clear_refs(ref_sweep* sweep)
{
	sweep->walk(this);
}

void as_object::this_alive()
{
	if (player* p = get_player())
		ref_marker(p->get_garbage_generation()).mark(this);
}

// The weak links to instance and player are left out, since they keep nothing alive. A visitor may
// change the references it is given.
void as_object::visit_refs(ref_visitor& v)
{
	// Values change in place here; the tables' layouts do not.
	for (int i = 0; i < m_members.slot_count(); ++i)
		if (m_members.get_slot(i).is_live())
			v.visit(const_cast<as_value&>(m_members.get_slot(i).second));
	v.visit(m_proto);
	v.visit(m_ctor);
	if (!m_watch)
		return;
	for (int i = 0; i < m_watch->slot_count(); ++i)
	{
		if (!m_watch->get_slot(i).is_live())
			continue;
		// A visitor that cuts the callback leaves the entry in the table, which is why call_watch
		// tests m_func.
		as_watch& w = const_cast<as_watch&>(m_watch->get_slot(i).second);
		v.visit(w.m_func);
		v.visit(w.m_user);
	}
}

void as_object::copy_to(as_object* target)
{
	if (!target)
		return;
	// Storing into target can run setters and watches that change this table, or target may be
	// this object, so the members are gathered before the first store.
	array<member_copy> members;
	for (const auto& e : m_members)
		members.push_back(member_copy{e.first.m_string, e.second});
	for (const member_copy& m : members)
		target->set_member(kx_stringi(*m.name), m.value);
}

void as_object::dump_member(const kx_string& tabs, const kx_string& name, const as_value& value)
{
	const char* t = tabs.c_str();
	const char* n = name.c_str();
	as_object* obj = value.to_object();
	// Tested before the plain object case, because a function is an object too.
	if (value.is_function())
	{
		const char* kind = obj->is(AS_S_FUNCTION) ? "as_s_function" : obj->is(AS_3_FUNCTION) ? "as_3_function" : "as_c_function";
		std::printf("%s%s: <%s 0x%p>\n", t, n, kind, static_cast<void*>(obj));
	}
	else if (obj)
		std::printf("%s%s: <as_object 0x%p>\n", t, n, static_cast<void*>(obj));
	else
		std::printf("%s%s: %s\n", t, n, value.to_string());
}

void as_object::dump(kx_string& tabs)
{
	// Each prototype level indents two spaces further, and the end takes them off again, so the
	// caller's string comes back as it was.
	tabs += "  ";
	std::printf("%s*** object 0x%p ***\n", tabs.c_str(), static_cast<void*>(this));
	for (const auto& e : m_members)
	{
		if (!e.second.is_property())
			dump_member(tabs, *e.first.m_string, e.second);
	}
	if (m_proto)
		m_proto->dump(tabs);
	tabs.erase(tabs.size() - 2, 2);
}

void as_object::dump()
{
	kx_string tabs;
	dump(tabs);
}

root* as_object::get_root()
{
	player* p = get_player();
	return p ? p->get_root() : nullptr;
}

as_environment* as_object::get_environment()
{
	// Null makes a script function called on this object keep the environment it already has.
	return nullptr;
}

void as_object::advance(float) {}

void as_object::notify_set_member(const kx_stringi&, const as_value&) {}

void as_object::builtin_member(const kx_stringi& name, as_value& value)
{
	value.set_flags(as_value::DONT_ENUM);
	set_member(name, value);
}

bool as_object::get_ctor(as_value* out) const
{
	if (!m_ctor.is_function())
		return false;
	if (out)
		*out = m_ctor;
	return true;
}

bool as_object::is_instance_of(const as_function* fn) const
{
	// An object without a constructor function counts as made by the global Object constructor.
	smart_ptr<as_function> ctor(m_ctor.to_function());
	if (!ctor)
		ctor = new (swf::MEMHINT_DEFAULT) as_c_function(nullptr, as_global_object_ctor);
	if (fn && fn->is(AS_S_FUNCTION) && ctor.get_ptr() == fn)
		return true;
	// Native functions match by the C function they wrap, not by object identity, so the temporary
	// wrapper made above can match.
	const as_c_function* a = cast_to<as_c_function>(fn);
	const as_c_function* b = cast_to<as_c_function>(ctor.get_ptr());
	if (a && b && a->m_func == b->m_func)
		return true;
	return m_proto && m_proto->is_instance_of(fn);
}

as_object* as_object::create_proto(const as_value& ctor)
{
	smart_ptr<as_object> proto(new (swf::MEMHINT_DEFAULT) as_object(get_player()));
	if (!proto)
		return nullptr;
	// The prototype shares this object's instance, so a method called on it can find the real
	// object.
	proto->set_instance(get_instance());
	m_proto = proto;
	as_value class_proto_value;
	as_object* ctor_obj = ctor.to_object();
	if (ctor_obj && ctor_obj->get_member("prototype", &class_proto_value) && class_proto_value.to_object())
	{
		as_object* class_proto = class_proto_value.to_object();
		// copy_to puts the class members on this object itself and overwrites equal names, so the
		// own values are saved and put back. With own x = 1 and class x = 5, y = 2, the copy gives
		// 5 and 2, and the loop below restores x to 1.
		array<member_copy> own;
		for (const auto& e : m_members)
			own.push_back(member_copy{e.first.m_string, e.second});
		class_proto->copy_to(this);
		for (const member_copy& m : own)
		{
			const kx_stringi name(*m.name);
			as_value now;
			get_member(name, &now);
			// The class may define a property where this object had a plain value; that value then
			// goes to the property and does not replace it.
			if (now.is_property() && !m.value.is_property())
				now.set_property(m.value);
			else if (now != m.value)
				set_member(name, m.value);
		}
		// The new prototype takes the constructor kept on the class prototype, so is_instance_of
		// finds the parent class one level up.
		as_value class_ctor;
		if (class_proto->get_ctor(&class_ctor))
			proto->set_ctor(class_ctor);
	}
	set_ctor(ctor);
	return proto.get_ptr();
}

as_object* as_object::find_target(const char* path)
{
	if (!path)
		return nullptr;
	// Also ends a path with a trailing separator: "a/" resolves to a.
	if (!*path)
		return this;
	if (*path == '/')
	{
		root* r = get_root();
		as_object* movie = r ? r->get_root_movie() : nullptr;
		return movie ? movie->find_target(path + 1) : nullptr;
	}
	const char* separator = std::strchr(path, '/');
	if (!separator)
	{
		// A dot separates only when the path has no slash, and not when another dot follows, so
		// ".." stays one name. "a.b" splits into "a" and "b"; "../a" splits at the slash into ".."
		// and "a".
		const char* dot = std::strchr(path, '.');
		if (dot && dot[1] != '.')
			separator = dot;
	}
	as_value member;
	if (!separator)
		return get_member(path, &member) ? member.to_object() : nullptr;
	const kx_stringi head(kx_string(path, static_cast<int>(separator - path)));
	as_object* next = get_member(head, &member) ? member.to_object() : nullptr;
	return next ? next->find_target(separator + 1) : nullptr;
}

as_object* as_object::find_target(const as_value& target)
{
	if (target.is_string())
		return find_target(target.to_string());
	return target.to_object();
}

as_object* as_object::get_global()
{
	player* p = get_player();
	return p ? p->get_global() : nullptr;
}

} // namespace swfrt
