/*
 * Fills and owns the process-wide tables that give each kind of built-in value its native methods.
 * At start-up the static name and function lists are copied into one table per kind, string and
 * array also get a "length" property, and the tables are then spread out for quick misses. Tables
 * are made on demand by new_standard_method_map, and member reads reach them through the inline
 * get_builtin in the header. Clearing sets the slots back to null, after which lookups miss until
 * the tables are filled again.
 */
#include "swfrt/player/standard_method_map.h"

#include <new>

#include "swfrt/player/as_object_builtins.h"
#include "swfrt/player/as_property.h"
#include "swfrt/player/as_s_function.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/permanent_string_cache.h"

namespace swfrt
{

namespace
{

typedef stringi_hash<as_value> method_table;

// A reference to the array that get_builtin reads, not a second array, so a table made or freed
// here is seen there at once.
method_table* (&s_standard_method_map)[BUILTIN_COUNT] = detail::standard_method_maps;

// Trades memory for quick misses: the 34 sprite methods ask for 34 * 8 = 272 slots.
const int k_sparse_slots_per_method = 8;

struct method_entry
{
	const char* name;
	as_c_function_ptr fn;
};

const method_entry k_object_methods[] = {{"addProperty", as_object_addproperty},
	{"registerClass", as_object_registerclass}, {"hasOwnProperty", as_object_hasownproperty},
	{"watch", as_object_watch}, {"unwatch", as_object_unwatch},
	{"addEventListener", as_object_add_event_listener}};

const method_entry k_number_methods[] = {{"toString", as_number_to_string}, {"valueOf", as_number_valueof}};

const method_entry k_boolean_methods[] = {{"toString", as_boolean_to_string}, {"valueOf", as_boolean_valueof}};

const method_entry k_string_methods[] = {{"toString", string_to_string}, {"fromCharCode", string_from_char_code},
	{"charCodeAt", string_char_code_at}, {"concat", string_concat}, {"indexOf", string_index_of},
	{"lastIndexOf", string_last_index_of}, {"slice", string_slice}, {"split", string_split},
	{"substring", string_substring}, {"substr", string_substr}, {"toLowerCase", string_to_lowercase},
	{"toUpperCase", string_to_uppercase}, {"charAt", string_char_at}};

const method_entry k_function_methods[] = {{"call", as_s_function_call}};

const method_entry k_sprite_methods[] = {{"play", sprite_play}, {"stop", sprite_stop},
	{"gotoAndStop", sprite_goto_and_stop}, {"gotoAndPlay", sprite_goto_and_play}, {"nextFrame", sprite_next_frame},
	{"prevFrame", sprite_prev_frame}, {"getBytesLoaded", sprite_get_bytes_loaded},
	{"getBytesTotal", sprite_get_bytes_total}, {"swapDepths", sprite_swap_depths},
	{"duplicateMovieClip", sprite_duplicate_movieclip}, {"getDepth", sprite_get_depth},
	{"createEmptyMovieClip", sprite_create_empty_movieclip}, {"removeMovieClip", sprite_remove_movieclip},
	{"hitTest", sprite_hit_test}, {"getBounds", sprite_get_bounds}, {"localToGlobal", sprite_local_global},
	{"globalToLocal", sprite_global_local}, {"startDrag", sprite_start_drag}, {"stopDrag", sprite_stop_drag},
	{"loadMovie", sprite_loadmovie}, {"unloadMovie", sprite_unloadmovie},
	{"getNextHighestDepth", sprite_getnexthighestdepth}, {"getInstanceAtDepth", sprite_instance_at_depth},
	{"createTextField", sprite_create_text_field}, {"attachMovie", sprite_attach_movie},
	{"beginFill", sprite_begin_fill}, {"endFill", sprite_end_fill}, {"lineTo", sprite_line_to},
	{"moveTo", sprite_move_to}, {"curveTo", sprite_curve_to}, {"clear", sprite_clear},
	{"lineStyle", sprite_line_style}, {"setFPS", sprite_set_fps}, {"addFrameScript", sprite_add_script}};

const method_entry k_edit_text_methods[] = {{"setTextFormat", set_textformat}, {"getTextFormat", get_textformat}};

const method_entry k_array_methods[] = {{"toString", as_array_tostring}, {"push", as_array_push},
	{"pop", as_array_pop}, {"concat", as_array_concat}, {"join", as_array_join}, {"reverse", as_array_reverse},
	{"sort", as_array_sort}, {"shift", as_array_shift}, {"unshift", as_array_unshift}, {"slice", as_array_slice},
	{"splice", as_array_splice}};

// Uses set where a plain add would do for the lists above, because register_as_native_function
// comes through here too and may name a method that already exists. When no table can be had the
// method is dropped without a report.
void set_native(builtin_object kind, const char* name, as_c_function_ptr fn)
{
	method_table* table = new_standard_method_map(kind);
	if (!table)
		return;
	as_value value;
	value.set_as_c_function(fn);
	table->set(kx_stringi(name), value);
}

// N is deduced from the list, so a method added to one of the arrays above is registered with no
// count to keep in step.
template <std::size_t N>
void add_methods(builtin_object kind, const method_entry (&methods)[N])
{
	for (const method_entry& m : methods)
		set_native(kind, m.name, m.fn);
}

//! A read-only "length": a property with a native getter and no setter.
void add_length(builtin_object kind, as_c_function_ptr getter)
{
	method_table* table = new_standard_method_map(kind);
	if (!table)
		return;
	// The getter is wrapped in an as_property, so that reading "length" can give the computed
	// number and not the function itself. The empty as_value stands in the setter's place.
	as_value get;
	get.set_as_c_function(getter);
	// The smart_ptr holds the property while it is handed to the value, and lets go of its own
	// reference on return. If the heap gave no block, the kind is left without a "length".
	smart_ptr<as_property> prop(new (swf::MEMHINT_DEFAULT) as_property(get, as_value()));
	if (!prop)
		return;
	as_value value;
	value.set_property(prop.get_ptr());
	table->set(kx_stringi("length"), value);
}

} // namespace

namespace detail
{
stringi_hash<as_value>* standard_method_maps[BUILTIN_COUNT];
} // namespace detail

stringi_hash<as_value>* new_standard_method_map(builtin_object kind)
{
	// kind indexes the array directly, so a value such as -1 or BUILTIN_COUNT has to be turned
	// away before the slot is touched.
	if (kind < 0 || kind >= BUILTIN_COUNT)
		return nullptr;
	// A failed allocation leaves the slot null, so the next call for that kind tries again.
	if (!s_standard_method_map[kind])
		s_standard_method_map[kind] = new (swf::MEMHINT_DEFAULT) method_table();
	return s_standard_method_map[kind];
}

// The capacity step has to come last, as it works from the final size: the array table holds 11
// methods and "length", so it asks for 12 * 8 = 96 slots. Methods registered later use up some of
// that free room.
void standard_method_map_init()
{
	add_methods(BUILTIN_OBJECT_METHOD, k_object_methods);
	add_methods(BUILTIN_NUMBER_METHOD, k_number_methods);
	add_methods(BUILTIN_BOOLEAN_METHOD, k_boolean_methods);
	add_methods(BUILTIN_STRING_METHOD, k_string_methods);
	add_length(BUILTIN_STRING_METHOD, string_length);
	add_methods(BUILTIN_FUNCTION_METHOD, k_function_methods);
	add_methods(BUILTIN_SPRITE_METHOD, k_sprite_methods);
	add_methods(BUILTIN_EDIT_TEXT_METHOD, k_edit_text_methods);
	add_methods(BUILTIN_ARRAY_METHOD, k_array_methods);
	add_length(BUILTIN_ARRAY_METHOD, as_array_length);
	// Every member read asks these tables first and mostly misses: with few slots taken a
	// miss lands on a free slot, a branch the processor then predicts.
	for (method_table* table : s_standard_method_map)
		if (table)
			table->set_raw_capacity(table->size() * k_sparse_slots_per_method);
}

// Works before or after standard_method_map_init, as the object table is made if it is not there
// yet. The order decides who wins on an equal name: init run later puts its own function back over
// a host's "watch".
void register_as_native_function(const char* name, as_c_function_ptr fn)
{
	set_native(BUILTIN_OBJECT_METHOD, name, fn);
}

void clear_standard_method_map()
{
	// The loop variable is a reference to the slot itself, so the null is stored in the shared
	// array. Without it get_builtin would go on searching a freed table.
	for (method_table*& table : s_standard_method_map)
	{
		destructp(table);
		table = nullptr;
	}
	clear_static_strings();
}

} // namespace swfrt
