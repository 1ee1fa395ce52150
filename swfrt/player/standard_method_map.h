#ifndef SWFRT_PLAYER_STANDARD_METHOD_MAP_H
#define SWFRT_PLAYER_STANDARD_METHOD_MAP_H

#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/fn_call.h"
#include "swfrt/player/stringi_hash.h"

namespace swfrt
{

//! The kinds of built-in value, each with its own process-wide method table.
enum builtin_object
{
	BUILTIN_OBJECT_METHOD = 0,
	BUILTIN_SPRITE_METHOD = 1,
	BUILTIN_NUMBER_METHOD = 2,
	BUILTIN_BOOLEAN_METHOD = 3,
	BUILTIN_STRING_METHOD = 4,
	BUILTIN_FUNCTION_METHOD = 5,
	BUILTIN_EDIT_TEXT_METHOD = 6,
	BUILTIN_ARRAY_METHOD = 7,
	BUILTIN_COUNT = 8
};

//! The table of a kind, made empty on first use; null for a kind out of range or when the heap
//! gave no block.
stringi_hash<as_value>* new_standard_method_map(builtin_object kind);
//! Fills every kind's table with its methods (host start-up).
void standard_method_map_init();
//! Makes fn callable by name on every object; a name differing only in case replaces the entry.
void register_as_native_function(const char* name, as_c_function_ptr fn);
namespace detail
{
//! The tables of every kind, null until made.
extern stringi_hash<as_value>* standard_method_maps[BUILTIN_COUNT];
} // namespace detail

//! Copies the method of that kind and name into *value (when not null); false when there is none.
//! Inline: every member read asks first, and nearly always misses on a free slot.
inline bool get_builtin(builtin_object kind, const kx_stringi& name, as_value* value)
{
	if (kind < 0 || kind >= BUILTIN_COUNT)
		return false;
	const stringi_hash<as_value>* table = detail::standard_method_maps[kind];
	const int index = table ? table->find_index(name) : -1;
	if (index < 0)
		return false;
	if (value)
		*value = table->get_slot(index).second;
	return true;
}
//! Frees every table, then the process-wide interned strings (host shutdown).
void clear_standard_method_map();

} // namespace swfrt

#endif
