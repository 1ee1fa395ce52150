/*
 * Fills a player's global object with its built-in names from one fixed table. Each row yields a
 * native function bound to the player, an object built by its initialiser or, when it names
 * neither, an interned string. Without a global object only the start time is recorded.
 */
#include "swfrt/player/player.h"

#include <new>

#include "swfrt/base/kx_timer.h"
#include "swfrt/player/as_object_builtins.h"
#include "swfrt/player/builtin_natives.h"

namespace swfrt
{

namespace
{

typedef as_object* (*object_init)(player* p);

//! One global: a native function, or the object an initialiser makes.
struct global_entry
{
	const char* name;
	as_c_function_ptr function;
	object_init object;
};

// The order in which scripts' _global scope receives its members.
const global_entry k_globals[] = {{"trace", as_global_trace, nullptr}, {"Object", as_global_object_ctor, nullptr},
	{"Sound", as_global_sound_ctor, nullptr}, {"Array", nullptr, array_init},
	{"MovieClip", as_global_movieclip_ctor, nullptr}, {"TextField", as_global_textfield_ctor, nullptr},
	{"TextFormat", as_global_textformat_ctor, nullptr}, {"MovieClipLoader", as_global_mcloader_ctor, nullptr},
	{"String", as_global_string_ctor, nullptr}, {"Number", as_global_number_ctor, nullptr},
	{"Boolean", as_global_boolean_ctor, nullptr}, {"Color", as_global_color_ctor, nullptr},
	{"Date", as_global_date_ctor, nullptr}, {"Selection", nullptr, selection_init},
	{"ASSetPropFlags", as_global_assetpropflags, nullptr}, {"NetStream", as_global_netstream_ctor, nullptr},
	{"NetConnection", as_global_netconnection_ctor, nullptr}, {"math", nullptr, math_init},
	{"Key", nullptr, key_init}, {"AsBroadcaster", nullptr, broadcaster_init}, {"flash", nullptr, flash_init},
	{"setInterval", as_global_setinterval, nullptr}, {"clearInterval", as_global_clearinterval, nullptr},
	{"getVersion", as_global_get_version, nullptr}, {"parseFloat", as_global_parse_float, nullptr},
	{"parseInt", as_global_parse_int, nullptr}, {"isNaN", as_global_isnan, nullptr}, {"$version", nullptr, nullptr},
	{"getActiveController", as_global_get_active_controller, nullptr}};

// The table above holds 29 names, so 32 covers them with three to spare; keep it at or above the
// row count.
const int k_global_room = 32;

} // namespace

void player::action_init()
{
	m_start_time = kx_timer::get_ticks();
	if (!m_global)
		return;
	// ref_marker skips objects that already carry its generation. set_as_garbage raises the number
	// before each collection, so this mark does not stop the next one from walking the global
	// object.
	m_global->set_generation(m_garbage_generation);
	m_global->resize_members(k_global_room);
	for (const global_entry& g : k_globals)
	{
		as_value value;
		// The function wins over the initialiser. $version has neither and takes the interned
		// text; if interning answers null, the name is still registered with a default value.
		if (g.function)
			value.set_as_c_function(g.function, this);
		else if (g.object)
			value.set_as_object(g.object(this));
		else if (const kx_string* version = get_const_string("swfRT"))
			value.set_kx_string(*version);
		m_global->builtin_member(g.name, value);
	}
}

} // namespace swfrt
