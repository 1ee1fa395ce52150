// The members, variables, events and collector marks of movie clips.
#include <cstring>

#include "swfrt/base/log.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_function.h"
#include "swfrt/player/as_transform.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_visitor.h"
#include "swfrt/player/sprite_instance.h"
#include "swfrt/player/standard_member.h"
#include "swfrt/player/standard_method_map.h"

namespace swfrt
{

namespace
{

// The handler names that make a clip take the mouse.
const char* const FN_NAMES[] = {"onKeyPress", "onRelease", "onDragOver", "onDragOut", "onPress", "onReleaseOutside",
	"onRollout", "onRollover"};

// The "on" prefix is compared exactly and the whole name without case: "onrelease" matches,
// "OnRelease" does not. An empty name stops at the first comparison.
bool sprite_is_mouse_handler_name(const char* name)
{
	if (name[0] != 'o' || name[1] != 'n')
		return false;
	for (const char* fn : FN_NAMES)
		if (kx_string::stricmp(fn, name) == 0)
			return true;
	return false;
}

//! A frame count read by scripts: negative counts are undefined.
void sprite_frame_value(int count, as_value* out)
{
	if (!out)
		return;
	if (count < 0)
		*out = as_value();
	else
		out->set_double(count);
}

} // namespace

bool sprite_instance::get_script_member(const kx_stringi& name, as_value* out)
{
	// The search ignores case. A null out turns the call into a plain existence test, here and in
	// get_member().
	if (character* child = m_display_list.get_character_by_name_i(name))
	{
		if (out)
			out->set_as_object(child);
		return true;
	}
	return character::get_script_member(name, out);
}

// Searches in a fixed order: what character finds, then the built-in clip methods, then the
// standard names computed from the clip's state. An earlier find hides a later one.
bool sprite_instance::get_member(const kx_stringi& name, as_value* out)
{
	if (character::get_member(name, out))
		return true;
	if (get_builtin(BUILTIN_SPRITE_METHOD, name, out))
		return true;
	switch (get_standard_member(name))
	{
	case M_CURRENTFRAME:
		// Frames are stored from 0 and shown to scripts from 1, so stored frame 0 reads as 1.
		sprite_frame_value(m_current_frame + 1, out);
		return true;
	case M_TOTALFRAMES:
		sprite_frame_value(get_frame_count(), out);
		return true;
	case M_FRAMESLOADED:
		sprite_frame_value(get_loading_frame(), out);
		return true;
	case M_ENABLED:
		if (out)
			out->set_bool(m_enabled);
		return true;
	case M_TRANSFORM:
		if (!m_transform)
			m_transform = new (swf::MEMHINT_DEFAULT) as_transform(get_player(), this);
		// Runs on each read, not just after creation. The cast relies on m_transform holding an
		// as_transform.
		static_cast<as_transform*>(m_transform.get_ptr())->init();
		if (out)
			out->set_as_object(m_transform.get_ptr());
		return true;
	default:
		return false;
	}
}

// The two names handled here return before character::set_member(), so they are never stored as
// ordinary members by this call.
bool sprite_instance::set_member(const kx_stringi& name, const as_value& value)
{
	switch (get_standard_member(name))
	{
	case M_ENABLED:
		m_enabled = value.to_bool();
		return true;
	case M_TRANSFORM:
		// A Transform assigned to a clip gives it that Transform's matrix and colour transform.
		if (as_object* source = cast_to<as_transform>(value.to_object()))
		{
			as_value member;
			if (source->get_member("matrix", &member))
				set_transform_part("matrix", member);
			if (source->get_member("colorTransform", &member))
				set_transform_part("colorTransform", member);
		}
		// Any other value is ignored but still counts as handled, so it cannot replace the clip's
		// own Transform.
		return true;
	default:
		break;
	}
	return character::set_member(name, value);
}

// Reacts to the name alone: the value is not looked at, so assigning undefined raises the flag
// too, and nothing here lowers it again.
void sprite_instance::notify_set_member(const kx_stringi& name, const as_value&)
{
	if (std::strcmp(name.c_str(), "onEnterFrame") == 0)
	{
		m_enter_frame = true;
		notify_need_advance();
		return;
	}
	// The flag set here is what can_handle_mouse_event() reads later.
	if (sprite_is_mouse_handler_name(name.c_str()))
		set_has_mouse_handlers(true);
}

bool sprite_instance::on_event(const event_id& id)
{
	// The handler may remove this clip from its parent, so a reference is held until the stack has
	// been restored.
	const smart_ptr<sprite_instance> hold(this);
	const kx_string& name = id.get_function_name();
	as_value method;
	// Asks as_object directly, so a child, a built-in method or a computed member with the event's
	// name is not taken for a handler.
	if (!as_object::get_member(kx_stringi(name), &method))
		return false;
	as_environment* env = get_environment();
	if (!env)
		return false;
	const int nargs = id.m_args ? id.m_args->size() : 0;
	// Pushed from last to first, which leaves the first argument on top, at the index passed to
	// the call. For (a, b) the pushes are b, then a.
	for (int i = nargs - 1; i >= 0; --i)
		env->push((*id.m_args)[i]);
	// The stack size before the arguments: with 3 values already there and 2 arguments the size is
	// 5 and depth is 3. Whatever the call leaves above that is dropped, so the event leaves no
	// values behind.
	const int depth = env->stack_size() - nargs;
	swfrt::call_method(method, env, as_value(this), nargs, env->get_top_index(), name.c_str());
	if (env->stack_size() > depth)
		env->drop(env->stack_size() - depth);
	return true;
}

void sprite_instance::enumerate(as_environment* env)
{
	character::enumerate(env);
	for (int i = 0; i < m_display_list.size(); ++i)
	{
		const kx_string& name = m_display_list.get_character(i)->get_name();
		// Unnamed children are left out, since a script could not reach them by name.
		if (!name.empty())
			env->push(as_value(name.c_str()));
	}
}

kx_string sprite_instance::call_method(const char* name, const as_value* args, int n)
{
	const smart_ptr<sprite_instance> hold(this);
	as_environment* env = get_environment();
	return env ? swfrt::call_method(env, this, name, args, n) : kx_string();
}

const char* sprite_instance::call_method_args(const char* name, const char* format, va_list args)
{
	const smart_ptr<sprite_instance> hold(this);
	as_environment* env = get_environment();
	return env ? call_method_parsed(env, this, name, format, args) : "";
}

namespace
{

//! Both text forms: a missing path or value is logged and nothing is set.
template <class Text>
void set_sprite_variable(as_environment* env, const char* path, const Text* value)
{
	if (!path)
	{
		log_error("error: NULL path_to_var passed to set_variable()\n");
		return;
	}
	if (!value)
	{
		log_error("error: NULL passed to set_variable('%s', NULL)\n", path);
		return;
	}
	// An empty with-stack: paths set from outside a script are resolved without any with scope.
	static const array<with_stack_entry> s_no_with_stack;
	if (env)
		env->set_variable(kx_string(path), as_value(value), s_no_with_stack);
}

} // namespace

void sprite_instance::set_variable(const char* path, const char* value)
{
	set_sprite_variable(get_environment(), path, value);
}

void sprite_instance::set_variable(const char* path, const wchar_t* value)
{
	set_sprite_variable(get_environment(), path, value);
}

kx_string sprite_instance::get_variable(const char* path)
{
	static const array<with_stack_entry> s_no_with_stack;
	as_environment* env = get_environment();
	if (!path || !env)
		return kx_string();
	const as_value v = env->get_variable(kx_string(path), s_no_with_stack);
	// No conversion takes place: a variable holding the number 5 gives empty text, not "5".
	return v.is_string() ? v.to_kx_string() : kx_string();
}

bool sprite_instance::has_keypress_event()
{
	// A null out asks whether the member exists without fetching it.
	return get_member("onKeyPress", nullptr);
}

// Climbs the parents, so one disabled clip disables everything beneath it.
bool sprite_instance::is_enabled()
{
	if (!m_enabled)
		return false;
	character* parent = get_parent();
	return !parent || parent->is_enabled();
}

bool sprite_instance::can_handle_mouse_event()
{
	if (!is_enabled())
		return false;
	// The game's callback is asked when the clip has no mouse handlers, and not at all for a
	// disabled clip.
	return has_mouse_handlers() || sprite_can_handle_mouse_event_callback(this);
}


void sprite_instance::set_transform_part(const char* name, const as_value& value)
{
	as_value own;
	// Reading the member creates the Transform if needed and runs its init() before the one part
	// is overwritten.
	get_member(kx_stringi("transform"), &own);
	if (as_object* transform = own.to_object())
		transform->set_member(name, value);
}

void sprite_instance::visit_refs(ref_visitor& v)
{
	as_object::visit_refs(v);
	v.visit(m_transform);
	m_display_list.visit_refs(v);
	if (m_environment)
		m_environment->visit_refs(v);
	// The script table exists after first use, and its unused slots hold nothing to visit. The
	// cast is needed because the slot is read as const while the visitor takes a changeable
	// reference.
	if (m_frame_scripts)
		for (int i = 0; i < m_frame_scripts->m_table.slot_count(); ++i)
			if (m_frame_scripts->m_table.get_slot(i).is_live())
				v.visit(const_cast<smart_ptr<as_function>&>(m_frame_scripts->m_table.get_slot(i).second));
	v.visit(m_current_frame_script);
}

void sprite_instance::dump(kx_string& tabs)
{
	tabs += "  ";
	log_msg("%s*** movieclip 0x%p ***\n", tabs.c_str(), static_cast<void*>(this));
	as_object::dump(tabs);
	m_display_list.dump(tabs);
	// Removes exactly the two spaces added above, so the caller's indentation is unchanged.
	tabs = kx_string(tabs.c_str(), tabs.length() - 2);
}

} // namespace swfrt
